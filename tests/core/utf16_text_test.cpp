// UTF-16 lengths and conversions of the saved string lists, ill-formed text included.
#include "core/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf16Text, LengthsCountCodeUnits) {
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"", 0},
        {"Paper", 5},
        {"é", 1},
        {"€", 1},
        {"😀", 2},
        {"\xFF", 1},              // not UTF-8 at all
        {"\xC0\xAF", 2},          // an overlong slash
        {"\xED\xA0\x80", 3},      // a surrogate written as UTF-8
        {"\xE2\x82", 2},          // a cut-off euro sign
        {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(utf16_length(text), length) << text;
        EXPECT_EQ(to_utf16(text).size(), length) << text;
    }
}

TEST(Utf16Text, WellFormedTextRoundTrips) {
    const std::vector<std::string> texts = {"", "Café", "a|b", "😀x€", std::string("a\0b", 3)};
    for (const std::string& text : texts) {
        EXPECT_EQ(to_utf8(to_utf16(text)), text);
    }
}

TEST(Utf16Text, LoneSurrogatesAndBadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(to_utf8(u"\xD83D"), "\uFFFD");
    EXPECT_EQ(to_utf8(u"\xDE00x"), "\uFFFDx");
    EXPECT_EQ(to_utf8(to_utf16("a\xFF"
                               "b")),
              "a\uFFFDb");
}

}  // namespace
