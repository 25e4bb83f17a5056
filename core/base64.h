// Base64 text of bytes: the standard alphabet with "+" and "/", "=" padding, no line breaks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string base64_encode(const std::vector<uint8_t>& bytes);

// The bytes of a Base64 text, or nothing when the text is not Base64: a length that is not a
// multiple of four, a character outside the alphabet (white space included) or misplaced
// padding. Bits left over in the last character are ignored.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);
