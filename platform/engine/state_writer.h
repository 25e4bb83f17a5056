// What the driver's `state` line receives of a component: its data fields, nested records and
// lists.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Receives the data fields of a component for the driver's `state` line.
class StateWriter {
  public:
    virtual ~StateWriter() = default;
    virtual void field(std::string_view name, bool value) = 0;
    virtual void field(std::string_view name, int64_t value) = 0;
    virtual void field(std::string_view name, double value) = 0;
    virtual void field(std::string_view name, std::string_view value) = 0;
    void field(std::string_view name, int value) { field(name, static_cast<int64_t>(value)); }
    // A float is written as the double with its shortest digits, so 2.9f reads 2.9, not
    // 2.9000000953674316.
    void field(std::string_view name, float value) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        double widened = 0;
        std::from_chars(digits, end, widened);
        field(name, widened);
    }
    void field(std::string_view name, const char* value) { field(name, std::string_view(value)); }
    void field(std::string_view name, const std::string& value) {
        field(name, std::string_view(value));
    }
    // Nested records and lists: begin, write fields (names are ignored inside lists), end.
    virtual void begin_object(std::string_view name) = 0;
    virtual void end_object() = 0;
    virtual void begin_list(std::string_view name) = 0;
    virtual void end_list() = 0;
};

}  // namespace engine
