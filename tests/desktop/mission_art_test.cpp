// The townspeople's portraits and the missions button's icon are drawn, each its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/art.h"

namespace {

class MissionArtTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override { TTF_Quit(); }

    static std::vector<uint8_t> paint(const std::string& name) {
        desktop::Fonts fonts;
        desktop::Paint p(96, 96);
        desktop::paint_sprite(name, 0, p, fonts);
        return p.rgba_bytes();
    }
};

TEST_F(MissionArtTest, EightDifferentTownspeopleAndNoneIsThePlaceholder) {
    std::vector<std::vector<uint8_t>> faces;
    for (int i = 0; i < 8; ++i) {
        faces.push_back(paint("portrait/" + std::to_string(i)));
        EXPECT_NE(faces.back(), paint("portrait-unknown/" + std::to_string(i))) << i;
    }
    for (std::size_t a = 0; a < faces.size(); ++a) {
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            EXPECT_NE(faces[a], faces[b]) << a << " and " << b;
        }
    }
    // The round frame fills most of the box and leaves its corners clear.
    const std::vector<uint8_t>& face = faces[0];
    EXPECT_EQ(face[3], 0);
    EXPECT_EQ(face[(48 * 96 + 48) * 4 + 3], 255);
}

TEST_F(MissionArtTest, TheMissionsIconIsDrawn) {
    EXPECT_NE(paint("ui/icon/missions"), paint("ui/icon/no-such-icon"));
}

}  // namespace
