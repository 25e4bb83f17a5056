// The damaged rects of a frame cover every pixel marked, never overlap, and become the whole
// output when most of it is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "desktop/damage.h"

namespace {

// Marks rects on a 540 by 960 output and checks the list that Damage makes of them. The first test
// compares the number of rects, then proves by pixel that the marked area is covered and by pairs
// that no two rects intersect. The second passes the point where separate rects give way to one
// for the whole output.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Right and bottom edges are exclusive: a rect at x 100 with width 30 holds 100 to 129.
bool inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

TEST(DamageTest, TheRectsCoverWhatWasMarkedWithoutOverlapping) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> marked;
        std::size_t rects;
    };
    // Rects that only touch are joined too. In the chain, the spans 0 to 20 and 60 to 80 stay
    // apart until 20 to 60 meets both edges, which leaves one rect.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"one walker", {{100, 200, 30, 47}}, 1},
        {"a walker's step: before and after, overlapping",
         {{100, 200, 30, 47}, {103, 200, 30, 47}},
         1},
        {"walkers on rows far apart",
         {{100, 200, 30, 47}, {100, 500, 30, 47}, {400, 800, 30, 47}},
         3},
        {"a chain that joins up only with its last link",
         {{0, 0, 20, 20}, {60, 0, 20, 20}, {20, 0, 40, 20}},
         1},
        {"partly off the output", {{-10, 950, 30, 30}}, 1},
        {"wholly off the output", {{kWidth + 5, 10, 30, 30}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop::Damage damage(kWidth, kHeight);
        for (const SDL_Rect& r : c.marked) {
            damage.add(r);
        }
        const std::vector<SDL_Rect>& rects = damage.rects();
        EXPECT_EQ(rects.size(), c.rects);
        EXPECT_EQ(damage.empty(), c.rects == 0);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(SDL_HasIntersection(&rects[i], &rects[j])) << i << " and " << j;
            }
        }
        // Marks are clipped to the output before the walk, so the one at x -10, y 950 asks only
        // for columns 0 to 19 and rows 950 to 959. A mark wholly outside gives an empty loop.
        for (const SDL_Rect& m : c.marked) {
            for (int y = std::max(m.y, 0); y < std::min(m.y + m.h, kHeight); ++y) {
                for (int x = std::max(m.x, 0); x < std::min(m.x + m.w, kWidth); ++x) {
                    bool covered = false;
                    for (const SDL_Rect& r : rects) {
                        covered = covered || inside(r, x, y);
                    }
                    ASSERT_TRUE(covered) << x << "," << y;
                }
            }
        }
    }
}

TEST(DamageTest, MostOfTheOutputDamagedIsTheWholeOutput) {
    desktop::Damage damage(kWidth, kHeight);
    damage.add({0, 0, kWidth, kHeight / 2});
    ASSERT_EQ(damage.rects().size(), 1u);
    // The two marks cover 480 + 200 of 960 rows, about 71 percent, and leave rows 480 to 759
    // unmarked between them. The result must still be a single rect of the full output.
    damage.add({0, kHeight - 200, kWidth, 200});
    ASSERT_EQ(damage.rects().size(), 1u);
    const SDL_Rect whole = damage.rects().front();
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 0);
    EXPECT_EQ(whole.w, kWidth);
    EXPECT_EQ(whole.h, kHeight);
}

}  // namespace
