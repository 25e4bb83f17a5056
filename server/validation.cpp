// Checks of custom ids, display names and statistic names, and case folding for name uniqueness.
#include "server/validation.h"

#include <optional>
#include <vector>

namespace server {

namespace {

constexpr std::size_t kMinCustomId = 10;
constexpr std::size_t kMaxCustomId = 128;
constexpr std::size_t kMaxStatisticName = 64;
constexpr std::size_t kMinName = 3;
constexpr std::size_t kMaxName = 25;

// The code points of valid UTF-8 (no overlong forms, no surrogates), or nullopt.
std::optional<std::vector<char32_t>> decode(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Pairs of capital and small letters that sit next to each other, capital first.
bool in_paired_range(char32_t cp, char32_t first, char32_t last, bool capital_even) {
    return cp >= first && cp <= last && ((cp % 2 == 0) == capital_even);
}

char32_t fold(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') {
        return cp + 0x20;
    }
    if (cp < 0x80) {
        return cp;
    }
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        return cp + 0x20;
    }
    if (in_paired_range(cp, 0x100, 0x12F, true) || in_paired_range(cp, 0x132, 0x137, true) ||
        in_paired_range(cp, 0x139, 0x148, false) || in_paired_range(cp, 0x14A, 0x177, true) ||
        in_paired_range(cp, 0x179, 0x17E, false)) {
        return cp + 1;
    }
    if (cp == 0x178) {
        return 0xFF;
    }
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) {
        return cp + 0x20;
    }
    if (cp == 0x3C2) {
        return 0x3C3;
    }
    if (cp == 0x386) {
        return 0x3AC;
    }
    if (cp >= 0x388 && cp <= 0x38A) {
        return cp + 0x25;
    }
    if (cp == 0x38C) {
        return 0x3CC;
    }
    if (cp == 0x38E || cp == 0x38F) {
        return cp + 0x3F;
    }
    if (cp >= 0x400 && cp <= 0x40F) {
        return cp + 0x50;
    }
    if (cp >= 0x410 && cp <= 0x42F) {
        return cp + 0x20;
    }
    if (in_paired_range(cp, 0x460, 0x481, true) || in_paired_range(cp, 0x48A, 0x4BF, true) ||
        in_paired_range(cp, 0x4D0, 0x52F, true)) {
        return cp + 1;
    }
    return cp;
}

}  // namespace

bool is_valid_custom_id(std::string_view custom_id) {
    if (custom_id.size() < kMinCustomId || custom_id.size() > kMaxCustomId) {
        return false;
    }
    for (char c : custom_id) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

bool is_valid_statistic_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxStatisticName) {
        return false;
    }
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::variant<DisplayName, std::string> check_display_name(std::string_view raw) {
    const std::size_t first = raw.find_first_not_of(' ');
    const std::string_view trimmed = first == std::string_view::npos
                                         ? std::string_view{}
                                         : raw.substr(first, raw.find_last_not_of(' ') - first + 1);
    const auto points = decode(trimmed);
    if (!points) {
        return std::string("display_name must be valid UTF-8");
    }
    if (points->size() < kMinName || points->size() > kMaxName) {
        return std::string("display_name must be 3 to 25 characters once trimmed");
    }
    for (char32_t cp : *points) {
        if (is_control(cp)) {
            return std::string("display_name must not hold control characters");
        }
    }
    return DisplayName{std::string(trimmed), fold_case(trimmed)};
}

std::string fold_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : decode(text).value_or(std::vector<char32_t>{})) {
        encode(fold(cp), out);
    }
    return out;
}

}  // namespace server
