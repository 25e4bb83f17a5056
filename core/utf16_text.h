// Text measured and cut in UTF-16 code units, the unit in which saved string lengths count.
#pragma once

#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text. A byte that does not belong to a well-formed UTF-8 sequence
// becomes one U+FFFD, so every text has a length.
std::u16string to_utf16(std::string_view utf8);

// The UTF-8 form of UTF-16 text; a surrogate without its partner becomes U+FFFD.
std::string to_utf8(std::u16string_view utf16);

// The number of UTF-16 code units of UTF-8 text, counted as to_utf16 converts it.
size_t utf16_length(std::string_view utf8);
