// Readable names for the cases of parameterised suites: a case's own words become its name,
// letters and digits only, as GoogleTest requires.
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

namespace case_names {

// "partner kinds, one below its maximum" → "PartnerKindsOneBelowItsMaximum".
inline std::string from_words(std::string_view words) {
    std::string name;
    bool start = true;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return name;
}

// A number as words that keep its sign and point through from_words: -2.5 → "minus 2 point 5".
inline std::string number(double value) {
    std::ostringstream shown;
    shown << value;
    std::string words;
    for (const char c : shown.str()) {
        if (c == '-') {
            words += "minus ";
        } else if (c == '.') {
            words += " point ";
        } else {
            words += c;
        }
    }
    return words;
}

}  // namespace case_names
