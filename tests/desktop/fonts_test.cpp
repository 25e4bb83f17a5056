// The typeface is found through fontconfig; a machine without one draws no text and says so
// once, and never fails.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/font_files.h"
#include "desktop/fonts.h"

namespace {

namespace fs = std::filesystem;

// Looks up the regular and bold faces and draws with them, then repeats the requests where
// fontconfig knows no fonts. SDL_ttf is started before a test and shut down after it, and the
// environment variable that one test sets is cleared there too.
class FontsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override {
        unsetenv("FONTCONFIG_FILE");
        TTF_Quit();
    }
};

TEST_F(FontsTest, BothFacesAreFoundAndDrawText) {
    for (const bool bold : {false, true}) {
        std::string error;
        const std::string file = desktop::find_font_file(bold, error);
        EXPECT_TRUE(fs::is_regular_file(file)) << file << ": " << error;
    }
    desktop::Fonts fonts;
    EXPECT_NE(fonts.get(20, false), nullptr);
    EXPECT_NE(fonts.get(20, true), nullptr);
    EXPECT_NE(fonts.render("60", 20, true, 0, TTF_WRAPPED_ALIGN_LEFT), nullptr);
}

TEST_F(FontsTest, AMachineWithoutFontsDrawsNoTextAndSaysSoOnce) {
    const fs::path conf = fs::path(testing::TempDir()) / "shopstreet-no-fonts.conf";
    // The configuration names no font folder, so there is nothing to find. The unnamed stream
    // closes at the end of this statement, so the file is complete before it is read.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    desktop::Fonts fonts;
    testing::internal::CaptureStderr();
    EXPECT_EQ(fonts.get(20, false), nullptr);
    EXPECT_EQ(fonts.get(20, true), nullptr);
    EXPECT_EQ(fonts.render("60", 20, false, 0, TTF_WRAPPED_ALIGN_LEFT), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no typeface for the texts"), std::string::npos) << said;
    // Looks for a second message from one past the start of the first, after three requests in two
    // faces. Without the check above, a missing message would pass here, as npos + 1 wraps to 0.
    EXPECT_EQ(said.find("no typeface", said.find("no typeface") + 1), std::string::npos) << said;
}

}  // namespace
