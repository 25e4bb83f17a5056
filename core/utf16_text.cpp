// Text measured and cut in UTF-16 code units, the unit in which saved string lengths count.
#include "core/utf16_text.h"

namespace {

constexpr char32_t replacement = 0xFFFD;

// Bytes of the form 10xxxxxx, which can follow a lead byte but never start a sequence.
bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Reads the code point that starts at text[at] and moves at past it; an ill-formed sequence
// reads as U+FFFD and moves past its first byte only.
char32_t next_code_point(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    size_t length = 0;
    char32_t point = 0;
    // The lowest code point that needs this many bytes. The check after the loop rejects anything
    // below it, so C0 80, which would decode to 0, is ill-formed.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++at;
        return replacement;
    }
    // A sequence cut off by the end of the text gives up its lead byte alone. The bytes left over
    // are read again on their own, so a trailing E2 82 yields two U+FFFD.
    if (at + length > text.size()) {
        ++at;
        return replacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        // Only the lead is skipped, so a good byte after it survives: C3 41 reads as U+FFFD and
        // then "A".
        if (!is_continuation(byte)) {
            ++at;
            return replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        point = point << 6 | (byte & 0x3F);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++at;
        return replacement;
    }
    at += length;
    return point;
}

void append_utf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string to_utf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: four bytes give at most two units, and an ill-formed byte gives one.
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const char32_t point = next_code_point(utf8, at);
        if (point < 0x10000) {
            out += static_cast<char16_t>(point);
        } else {
            // For U+1F600 the offset is 0xF600, whose upper ten bits give D83D and lower ten DE00.
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // The bounds test must come before the look at the next unit. A high surrogate without a
        // low one falls to the branch below, and the unit after it is then read by itself.
        if (is_high_surrogate(unit) && i + 1 < utf16.size() && is_low_surrogate(utf16[i + 1])) {
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

size_t utf16_length(std::string_view utf8) {
    size_t length = 0;
    for (size_t at = 0; at < utf8.size();) {
        // Shares its reader with to_utf16, so the two agree on ill-formed text too.
        length += next_code_point(utf8, at) < 0x10000 ? 1 : 2;
    }
    return length;
}
