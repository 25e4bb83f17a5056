// Reads the fields of one tuning file, refusing bad data with the file, field path and rule.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A refusal of the data: "data/<file>: <path>: <rule>".
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DataReader {
  public:
    // `file` is the name the messages show ("data/buildings.json").
    explicit DataReader(std::string file) : file_(std::move(file)) {}

    // The most a tuning file may hold, as for an answer from the game's server.
    static constexpr std::size_t kMostDataBytes = 1024 * 1024;

    // Reads and parses the file; refuses a missing file, one over kMostDataBytes, or text that
    // is not JSON, or a number beyond what a double holds, naming the field where the parser
    // stopped.
    nlohmann::json parse(const std::string& disk_path) const;

    // Runs a reader of this file: a JSON error it still meets (a value of another type read
    // anyway, a missing key) stops the loading like any other refusal of the data.
    template <class Reader>
    auto read(Reader&& reader) const -> decltype(reader()) {
        try {
            return reader();
        } catch (const nlohmann::json::exception& e) {
            fail("", plain_message(e));
        }
    }

    // Stops loading with "<file>: <path>: <rule>" (or "<file>: <rule>" for an empty path).
    [[noreturn]] void fail(std::string_view path, std::string_view rule) const;
    void require(bool holds, std::string_view path, std::string_view rule) const {
        if (!holds) {
            fail(path, rule);
        }
    }

    // The path of `key` inside `owner` ("Grocery" + "levels" gives "Grocery.levels").
    static std::string path(std::string_view owner, std::string_view key);

    // The object must hold exactly these fields.
    void only_fields(const nlohmann::json& object, std::string_view owner,
                     std::initializer_list<std::string_view> fields) const;
    const nlohmann::json& object(const nlohmann::json& value, std::string_view path) const;
    const nlohmann::json& member(const nlohmann::json& object, std::string_view owner,
                                 std::string_view key) const;
    const nlohmann::json& list(const nlohmann::json& object, std::string_view owner,
                               std::string_view key) const;
    std::string text(const nlohmann::json& value, std::string_view path) const;
    std::string text(const nlohmann::json& object, std::string_view owner,
                     std::string_view key) const;
    double number(const nlohmann::json& object, std::string_view owner, std::string_view key) const;
    // A number the game keeps in single precision.
    float single(const nlohmann::json& value, std::string_view path) const;
    float single(const nlohmann::json& object, std::string_view owner, std::string_view key) const;
    int whole(const nlohmann::json& object, std::string_view owner, std::string_view key) const;

  private:
    // The library's message without its "[json.exception.…]" tag.
    static std::string plain_message(const nlohmann::json::exception& e);

    std::string file_;
};
