// Reading the time service's answer: its parts and the numbers in them.
#include "time/service_answer.h"

#include <charconv>
#include <cmath>

namespace {

// The result is a view into the caller's text, so it lives no longer than that text. Text of
// nothing but white space comes back empty, which both readers below turn into their fallback.
std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::vector<std::string> split_answer(std::string_view p_Body) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = p_Body.find(':', from);
        // After a ':' at the very end, from equals the size: find gives npos and substr a valid
        // empty view, so "12:" becomes "12" and an empty part.
        if (colon == std::string_view::npos) {
            parts.emplace_back(p_Body.substr(from));
            return parts;
        }
        parts.emplace_back(p_Body.substr(from, colon - from));
        from = colon + 1;
    }
}

float read_answer_number(std::string_view p_Part) {
    std::string_view text = trimmed(p_Part);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Group separators only ever sit between digits of the whole part.
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool between_digits = i > 0 && i + 1 < text.size() && text[i - 1] >= '0' &&
                                    text[i - 1] <= '9' && text[i + 1] >= '0' && text[i + 1] <= '9';
        // "1,234.5" becomes 1234.5. A comma that is kept, as in "1,,2" or "1.5,0", stops
        // from_chars short of the end, and the whole part reads 0.
        if (text[i] == ',' && between_digits && digits.find_first_of(".eE") == std::string::npos) {
            continue;
        }
        digits += text[i];
    }
    // from_chars would take a second '-' as well as "inf" and "nan"; asking for a digit or a point
    // first makes "--5" read 0.
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) {
        return 0;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return 0;
    }
    return static_cast<float>(negative ? -value : value);
}

std::optional<int64_t> read_unix_seconds(std::string_view p_Part) {
    const std::string_view text = trimmed(p_Part);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading '-', so it is refused here, even for "-0"; a value too large for
    // int64_t comes back as an error.
    if (text.empty() || text.front() == '-' || error != std::errc{} ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
