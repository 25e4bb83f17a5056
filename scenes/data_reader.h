// Reads the fields of one tuning file, refusing bad data with the file, field path and rule.
#pragma once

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

    // Reads and parses the file; refuses a missing file or text that is not JSON.
    nlohmann::json parse(const std::string& disk_path) const;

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
    std::string file_;
};
