// Base64 text of bytes: the standard alphabet with "+" and "/", "=" padding, no line breaks.
#include "core/base64.h"

#include <array>

namespace {

// Turns bytes into padded Base64 text and back. Encoding indexes the alphabet by six-bit values,
// and decoding looks each character up in a 256-entry inverse table built from that same alphabet
// at compile time, so the two directions cannot disagree. Both work in groups of three bytes to
// four characters and handle a short last group separately.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int not_base64 = -1;

constexpr std::array<int, 256> make_digits() {
    std::array<int, 256> digits{};
    digits.fill(not_base64);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        // The cast keeps the index from going negative where char is signed.
        digits[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return digits;
}

constexpr std::array<int, 256> digits = make_digits();

}  // namespace

std::string base64_encode(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        text += alphabet[group >> 18];
        text += alphabet[group >> 12 & 63];
        text += alphabet[group >> 6 & 63];
        text += alphabet[group & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        // Missing bytes count as zero bits: the single byte 255 gives digits 63 and 48, hence
        // "/w==".
        const uint32_t group = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
        text += alphabet[group >> 18];
        text += alphabet[group >> 12 & 63];
        text += left == 2 ? alphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    size_t padding = 0;
    // Strips at most two "="; one left anywhere else fails the digit lookup below.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    const size_t digit_count = text.size() - padding;
    for (size_t i = 0; i < digit_count; ++i) {
        const int digit = digits[static_cast<unsigned char>(text[i])];
        if (digit == not_base64) {
            return std::nullopt;
        }
        group = group << 6 | static_cast<uint32_t>(digit);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
        }
    }
    // Two digits carry one byte, three carry two; a lone digit carries none.
    switch (digit_count % 4) {
        case 1:
            return std::nullopt;
        case 2:
            // Twelve bits are held and the low four dropped: "/w==" gives 63 * 64 + 48 = 4080, and
            // 4080 >> 4 = 255.
            bytes.push_back(static_cast<uint8_t>(group >> 4));
            break;
        case 3:
            bytes.push_back(static_cast<uint8_t>(group >> 10));
            bytes.push_back(static_cast<uint8_t>(group >> 2));
            break;
        default:
            break;
    }
    return bytes;
}
