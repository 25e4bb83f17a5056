// Number texts of the town screen and the save: "0", "00", the short general form, money texts.
#include "core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

std::string non_finite_text(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

// A whole number written out in full, without grouping and without a "-" before zero.
std::string whole_text(double whole, std::size_t min_digits) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(whole));
    std::string digits = buffer;
    if (digits.size() < min_digits) {
        digits.insert(0, min_digits - digits.size(), '0');
    }
    return whole < 0 ? "-" + digits : digits;
}

// Writes d1.d2d3... × 10^exponent: plain digits for exponents from -4 up to below `exponent_from`,
// otherwise d1.d2d3E+XX with at least two exponent digits, as the general form does.
std::string lay_out(bool negative, std::string digits, int exponent, int exponent_from) {
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string text = negative ? "-" : "";
    if (exponent > -5 && exponent < exponent_from) {
        if (exponent < 0) {
            text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits + std::string(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole) + "." + digits.substr(whole);
            }
        }
        return text;
    }
    text += digits.substr(0, 1);
    if (digits.size() > 1) {
        text += "." + digits.substr(1);
    }
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + power;
}

// Splits a scientific text such as "-1.2345e+03" into sign, digits and exponent.
std::string lay_out_scientific(std::string_view scientific, int exponent_from) {
    const bool negative = !scientific.empty() && scientific.front() == '-';
    if (negative) {
        scientific.remove_prefix(1);
    }
    const auto e = scientific.find_first_of("eE");
    std::string digits;
    for (char c : scientific.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    const std::string_view power = scientific.substr(e + 1);
    const char* first = power.data();
    if (*first == '+') {
        ++first;
    }
    std::from_chars(first, power.data() + power.size(), exponent);
    return lay_out(negative, digits, exponent, exponent_from);
}

std::string general(double value, int significant_digits) {
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    if (value == 0) {
        return "0";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant_digits - 1, value);
    return lay_out_scientific(buffer, significant_digits);
}

}  // namespace

std::string format_0(double value) {
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    return whole_text(std::round(value), 1);
}

std::string format_00(double value) {
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    return whole_text(std::round(value), 2);
}

std::string general_float(float value) {
    return general(value, 7);
}

std::string general_double(double value) {
    return general(value, 15);
}

double round_half_even(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) {
        return below;
    }
    if (fraction > 0.5) {
        return below + 1;
    }
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

std::string money_text(double value) {
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    if (value == 0) {
        return "0";
    }
    // The shortest digits that read back to the same double; laid out like the general form of
    // earlier builds, so sums up to 1E+15 stay plain digits.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return lay_out_scientific(std::string_view(buffer, result.ptr - buffer), 15);
}

bool parse_money_text(const std::string& text, double& value) {
    std::string invariant = text;
    if (invariant.find('.') == std::string::npos) {
        const auto comma = invariant.find(',');
        if (comma != std::string::npos) {
            invariant[comma] = '.';
        }
    }
    const char* first = invariant.data();
    const char* last = first + invariant.size();
    double parsed = 0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}
