// The procedural art: every name the scenes use paints a picture, and shops grow with level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/art.h"

namespace {

// Paints sprites by name into memory and judges them by their pixels, with no reference pictures
// to keep. paint returns the raw RGBA bytes, which tests compare whole to show that two sprites
// differ. coverage reduces the same bytes to a Coverage, how much is opaque and how high it
// reaches, for checks on size.
struct Coverage {
    double opaque_share = 0;
    int top_row = -1;  // the first row with an opaque pixel
};

class SpriteArtTest : public testing::Test {
  protected:
    // The font library must be up before paint makes its Fonts, and those are gone again when
    // paint returns, ahead of TTF_Quit.
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override { TTF_Quit(); }

    // Fonts and canvas are new on each call, so nothing carries over from one sprite to the next.
    // step selects the stride of a walker.
    std::vector<uint8_t> paint(const std::string& name, int w = 120, int h = 120, int step = 0) {
        desktop::Fonts fonts;
        desktop::Paint p(w, h);
        desktop::paint_sprite(name, step, p, fonts);
        return p.rgba_bytes();
    }
    Coverage coverage(const std::string& name, int w = 120, int h = 120) {
        const std::vector<uint8_t> px = paint(name, w, h);
        Coverage c;
        int opaque = 0;
        for (int i = 0; i < w * h; ++i) {
            // The fourth byte of each pixel is its alpha; more than half counts as opaque, which
            // leaves out faint edges and shadows.
            if (px[static_cast<std::size_t>(i) * 4 + 3] > 128) {
                ++opaque;
                if (c.top_row < 0) {
                    // Pixels run row by row from the top, so the first opaque one found lies in
                    // the highest row: index 250 at width 120 is row 2. With no opaque pixel the
                    // row stays -1.
                    c.top_row = i / w;
                }
            }
        }
        c.opaque_share = static_cast<double>(opaque) / (w * h);
        return c;
    }
};

TEST_F(SpriteArtTest, EveryNamedPicturePaintsSomething) {
    // Includes names that match no picture, such as "no/such/picture" and "shopper/x": these too
    // must paint something visible rather than leave a hole.
    std::vector<std::string> names = {"lot/empty",
                                      "coin",
                                      "ui/button",
                                      "ui/button/green",
                                      "ui/button/red",
                                      "ui/panel",
                                      "ui/topbar",
                                      "ui/badge",
                                      "ui/street",
                                      "ui/row",
                                      "ui/icon/demolish",
                                      "ui/icon/powerups",
                                      "ui/icon/speedup",
                                      "ui/icon/close",
                                      "ui/selection",
                                      "no/such/picture",
                                      "",
                                      "building/food/0",
                                      "shopper/x"};
    for (const char* g : {"Paper", "Food", "BottledWater", "BubbleTea", "Book", "Jewelry"}) {
        names.push_back(std::string("goods/") + g);
    }
    for (int i = 0; i < 12; ++i) {
        names.push_back("shopper/" + std::to_string(i));
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // At 120 × 120 the share of 0.03 is 432 pixels.
        EXPECT_GT(coverage(name).opaque_share, 0.03);
    }
}

TEST_F(SpriteArtTest, ShopsGrowWithLevelAndEachKindLooksItsOwn) {
    const std::vector<std::string> kinds = {"photocopy", "food",      "grocery",
                                            "cafe",      "bookstore", "mall"};
    std::vector<std::vector<uint8_t>> at_five;
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        Coverage previous = coverage("building/" + kind + "/1");
        for (int level = 2; level <= 10; ++level) {
            SCOPED_TRACE(level);
            const Coverage c = coverage("building/" + kind + "/" + std::to_string(level));
            // Each level is held against the one just below it, so a single level that fails to
            // grow is caught. Rows count down from the top, so a taller shop has a smaller
            // top_row.
            EXPECT_GT(c.opaque_share, previous.opaque_share);
            // Never lower, give or take the blending of a pointed roof's tip.
            EXPECT_LE(c.top_row, previous.top_row + 1);
            previous = c;
        }
        // previous now holds level 10, which must rise more than 20 of the 120 rows above level 1:
        // if level 1 starts at row 60, level 10 has to start above row 40.
        EXPECT_LT(previous.top_row + 20, coverage("building/" + kind + "/1").top_row);
        at_five.push_back(paint("building/" + kind + "/5"));
    }
    // Compares each pair once, 15 pairs for the six kinds, all at level 5 so that the kind is the
    // only difference.
    for (std::size_t a = 0; a < at_five.size(); ++a) {
        for (std::size_t b = a + 1; b < at_five.size(); ++b) {
            EXPECT_NE(at_five[a], at_five[b]) << kinds[a] << " and " << kinds[b];
        }
    }
}

TEST_F(SpriteArtTest, ShoppersAreTwelveDifferentWalkersInTwoStrides) {
    std::vector<std::vector<uint8_t>> walkers;
    for (int i = 0; i < 12; ++i) {
        walkers.push_back(paint("shopper/" + std::to_string(i), 60, 90));
        // The same walker at step 1 must differ from step 0, or it would glide along without
        // moving its legs.
        EXPECT_NE(walkers.back(), paint("shopper/" + std::to_string(i), 60, 90, 1)) << i;
    }
    for (std::size_t a = 0; a < walkers.size(); ++a) {
        for (std::size_t b = a + 1; b < walkers.size(); ++b) {
            EXPECT_NE(walkers[a], walkers[b]) << a << " and " << b;
        }
    }
}

}  // namespace
