// Base64 of the saved lists: the standard test vectors and the texts that are not Base64.
#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks encoding and decoding against known pairs, then by round trip, then with texts the
// decoder must refuse by returning nullopt. This helper makes the byte vectors from plain strings.
std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(Base64, StandardVectorsBothWays) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(base64_encode(bytes_of(plain)), text);
        EXPECT_EQ(base64_decode(text), bytes_of(plain)) << text;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<uint8_t>(i));
        // Checked after each added byte, so lengths 1 to 256 are covered, with each possible
        // padding.
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes);
    }
}

TEST(Base64, TextsThatAreNotBase64) {
    for (const char* text : {"A", "AQ=", "AQ===", "A===", "====", "AQ==AQ==", "AQ==\n",
                             " AQ=", "AQ-_", "AQ.=", "Zm9v\r\n"}) {
        EXPECT_EQ(base64_decode(text), std::nullopt) << text;
    }
}

TEST(Base64, LeftoverBitsOfTheLastCharacterAreIgnored) {
    // R is 17, binary 010001: its top two bits complete the byte 00000001 and the low four are
    // dropped. The encoder's own text would be "AQ==".
    EXPECT_EQ(base64_decode("AR=="), std::vector<uint8_t>{1});
}

}  // namespace
