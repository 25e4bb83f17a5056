// The lots' looks for each selection state: which lots a second tap may land on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// The street of every case: kind index and level per lot (-1: empty). The food store, grocery,
// photocopy store, cafe and bookstore stand at their maximum (3), the mall at its maximum (2).
constexpr int kStreet[][2] = {{1, 3},  {2, 3}, {0, 3}, {2, 1}, {3, 3},
                              {-1, 0}, {1, 2}, {1, 2}, {5, 2}, {4, 3}};
constexpr int kStreetLots = 10;

void build_street(mini::MiniTown& town) {
    town.build();
    for (int i = 0; i < kStreetLots; ++i) {
        if (kStreet[i][0] >= 0) {
            town.place(i, kStreet[i][0], kStreet[i][1]);
        }
    }
    town.frames(1);
}

// N normal, D dimmed, R demolition mark, one letter per lot of the street.
char look_of(const engine::Image& image) {
    if (image.color == engine::Color{1, 1, 1, 1} && image.accepts_taps) {
        return 'N';
    }
    if (image.color == engine::Color{0.3f, 0.3f, 0.3f, 0.75f} && !image.accepts_taps) {
        return 'D';
    }
    if (image.color == engine::Color{1, 0.15f, 0.25f, 1} && image.accepts_taps) {
        return 'R';
    }
    return '?';
}

std::string looks(const mini::MiniTown& town) {
    std::string out;
    for (int i = 0; i < kStreetLots; ++i) {
        out += look_of(*town.lots[i]->image());
    }
    return out;
}

struct TintCase {
    const char* what;
    int selected;  // lot tapped in idle state; -1 for none, -5 for demolition
    const char* expected;
};

void PrintTo(const TintCase& c, std::ostream* out) {
    *out << c.what << " (" << c.expected << ")";
}

class LotTint : public testing::TestWithParam<TintCase> {};

TEST_P(LotTint, LooksFollowTheSelection) {
    mini::MiniTown town;
    build_street(town);
    if (GetParam().selected >= 0) {
        ASSERT_TRUE(town.tap_lot(GetParam().selected));
    } else if (GetParam().selected == -5) {
        town.gm->f_BuldozeState();
    }
    town.frames(1);
    EXPECT_EQ(looks(town), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Lots, LotTint,
    testing::Values(TintCase{"idle", -1, "NNNNNNNNNN"},
                    TintCase{"food store at max: photocopy and grocery at max", 0, "DNNDDDDDDD"},
                    TintCase{"grocery at max: photocopy and food at max", 1, "NDNDDDDDDD"},
                    TintCase{"photocopy at max: food and grocery at max", 2, "NNDDDDDDDD"},
                    TintCase{"cafe at max: bookstore at max", 4, "DDDDDDDDDN"},
                    TintCase{"bookstore at max: cafe at max", 9, "DDDDNDDDDD"},
                    TintCase{"food store below max: the same shop", 6, "DDDDDDNNDD"},
                    TintCase{"mall at max: lots at max keep their look", 8, "NNNDNDDDNN"},
                    TintCase{"demolition", -5, "RRRRRDRRRR"}),
    [](const testing::TestParamInfo<TintCase>& info) {
        return case_names::from_words(info.param.what);
    });

TEST(LotTint, SelectedMallLeavesLotsAtTheirMaximumUnchanged) {
    mini::MiniTown town;
    build_street(town);
    ASSERT_TRUE(town.tap_lot(8));
    const engine::Color custom{0.5f, 0.6f, 0.7f, 0.8f};
    town.lots[0]->image()->color = custom;
    town.lots[0]->image()->accepts_taps = false;
    town.frames(1);
    EXPECT_EQ(town.lots[0]->image()->color, custom);
    EXPECT_FALSE(town.lots[0]->image()->accepts_taps);
}

TEST(LotTint, EmptyLotIgnoresTapsInEveryState) {
    mini::MiniTown town;
    build_street(town);
    EXPECT_FALSE(town.tap_lot(5));
    ASSERT_TRUE(town.tap_lot(6));
    town.frames(1);
    EXPECT_FALSE(town.tap_lot(5));
    town.gm->f_RemoveSelected();
    town.gm->f_BuldozeState();
    town.frames(1);
    EXPECT_FALSE(town.tap_lot(5));
    EXPECT_EQ(town.gm->m_SelectingState, 5);
}

}  // namespace
