// A lot's countdowns with power-ups and the floor, the speed-up, shopper rows and the pool.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// Frame counts become seconds through this value, so it has to match the step that town.frames(1)
// takes.
constexpr float kFrame = 1 / 60.f;

// A grocery at level 1 on `lot` whose countdowns restart now, with one shopper template.
void open_grocery(mini::MiniTown& town, int lot) {
    town.place(lot, 2, 1);
    town.lots[lot]->f_ResetSpawnTime();
    town.lots[lot]->f_ResetProduceTime();
}

// Real seconds between the first two spawns of `lot` seen within `limit` seconds.
float spawn_interval(mini::MiniTown& town, int lot, float limit) {
    // Spawns are recorded as frame numbers. The gap between two of them leaves out the wait before
    // the first one.
    std::vector<int> spawn_frames;
    const int frames = static_cast<int>(limit / kFrame);
    for (int f = 0; f < frames && spawn_frames.size() < 2; ++f) {
        // The countdown falls from frame to frame and rises only when it restarts, so a value
        // above the previous one marks a spawn without looking at the shoppers.
        const float before = town.lots[lot]->spawn_countdown();
        town.frames(1);
        if (town.lots[lot]->spawn_countdown() > before) {
            spawn_frames.push_back(f);
        }
    }
    if (spawn_frames.size() < 2) {
        // Too few spawns within the limit give -1, which is below every expected interval and so
        // fails the caller's lower bound.
        return -1;
    }
    return static_cast<float>(spawn_frames[1] - spawn_frames[0]) * kFrame;
}

// Every level of building kind 2 gets the same single name, so the choice of shopper is fixed and
// the pool tests can rely on "Farmer".
mini::MiniTownConfig one_template() {
    mini::MiniTownConfig config;
    for (BuildingLevelData& level : config.buildings[2].levels) {
        level.people = {"Farmer"};
    }
    return config;
}

// The expected interval is the base of 5 seconds less the power-up, but at least 1: 5 - 2 = 3,
// while 5 - 4.5 = 0.5 and 5 - 9 = -4 both end at 1.
struct IntervalCase {
    float spawn_power_up;
    float expected_seconds;
};

void PrintTo(const IntervalCase& c, std::ostream* out) {
    *out << "spawn power-up " << c.spawn_power_up << ": a shopper every " << c.expected_seconds
         << " s";
}

class SpawnInterval : public testing::TestWithParam<IntervalCase> {};

TEST_P(SpawnInterval, PowerUpSubtractsDownToOneSecond) {
    mini::MiniTown town(one_template());
    town.build();
    // The power-up is set before open_grocery restarts the countdowns, so the measured interval is
    // not one begun without it.
    town.powerups->m_PowerSpawn.m_Value = GetParam().spawn_power_up;
    open_grocery(town, 0);
    const float interval = spawn_interval(town, 0, 20);
    // Spawns fall on whole frames, so the bounds leave room for rounding: for 5 seconds they
    // accept a gap of 300, 301 or 302 frames.
    EXPECT_GE(interval, GetParam().expected_seconds - kFrame / 2);
    EXPECT_LE(interval, GetParam().expected_seconds + 2.5f * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Lots, SpawnInterval,
                         testing::Values(IntervalCase{0, 5}, IntervalCase{2, 3},
                                         IntervalCase{4.5f, 1}, IntervalCase{9, 1}),
                         [](const testing::TestParamInfo<IntervalCase>& info) {
                             // GoogleTest wants parameter names of letters, digits and
                             // underscores, so the words and numbers go through case_names first.
                             return case_names::from_words(
                                 "power up " + case_names::number(info.param.spawn_power_up) +
                                 " every " + case_names::number(info.param.expected_seconds) +
                                 " s");
                         });

// With a produce time of 0.5 s, ten seconds would make about 20 units if the one-second floor were
// not applied. Nine is accepted because whole-frame steps can push the tenth unit past the end.
TEST(LotProduction, ShortProduceTimeStillMakesAtMostOneUnitPerSecond) {
    mini::MiniTownConfig config;
    config.buildings[2].levels[0].produce_time = 0.5f;
    mini::MiniTown town(config);
    town.build();
    open_grocery(town, 0);
    const int before = town.gm->m_ItemProduced[2].m_Amount;
    town.seconds(10);
    const int made = town.gm->m_ItemProduced[2].m_Amount - before;
    EXPECT_LE(made, 10);
    EXPECT_GE(made, 9);
    // No save is called here, so production itself has to keep the stored amount in step with the
    // one in memory.
    EXPECT_EQ(town.prefs.get_int("ItemProduceAmount2"), town.gm->m_ItemProduced[2].m_Amount);
}

TEST(LotProduction, EmptiedLotStopsProducing) {
    mini::MiniTown town;
    town.build();
    open_grocery(town, 0);
    // The lot is emptied after its countdowns have started, and 12 seconds is more than two
    // shopper intervals, so a countdown that kept running would show.
    town.clear(0);
    town.seconds(12);
    EXPECT_EQ(town.gm->m_ItemProduced[2].m_Amount, 0);
    EXPECT_EQ(town.shoppers_out(), 0);
}

// Countdowns run on scaled time while spawn_interval counts real frames. At a time scale of 2 the
// 5 seconds pass in 2.5, which is 150 frames.
TEST(LotSpawning, SpeedUpShortensTheIntervalByTheTimeScale) {
    mini::MiniTown town(one_template());
    town.build();
    open_grocery(town, 0);
    town.gm->f_SpeedUp();
    ASSERT_FLOAT_EQ(town.engine.time().time_scale, 2);
    const float interval = spawn_interval(town, 0, 20);
    EXPECT_GE(interval, 2.5f - kFrame / 2);
    EXPECT_LE(interval, 2.5f + 2.5f * kFrame);
}

struct RowCase {
    int lot;
    float y;
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << "lot " << c.lot << ": shoppers walk at height " << c.y;
}

class ShopperRow : public testing::TestWithParam<RowCase> {};

TEST_P(ShopperRow, ShoppersWalkAlongTheRowOfTheirLot) {
    mini::MiniTownConfig config = one_template();
    // The highest lot in the cases is 25, so the town needs more than 25 lots for that index to
    // exist.
    config.lots = 28;
    mini::MiniTown town(config);
    town.build();
    town.place(GetParam().lot, 2, 1);
    // The spawn is called directly and no frame runs afterwards, so there is exactly one shopper
    // and it still stands at its start position.
    town.lots[GetParam().lot]->f_SpawnPeople(0);
    ASSERT_EQ(town.people_container->child_count(), 1u);
    const engine::GameObject& shopper = *town.people_container->child(0);
    EXPECT_FLOAT_EQ(shopper.transform().local_position.y, GetParam().y);
    EXPECT_FLOAT_EQ(shopper.transform().local_position.x, mini::kShopperStartX);
    const GameObject_People& walker = *shopper.get<GameObject_People>();
    EXPECT_EQ(walker.m_TargetLot, town.lots[GetParam().lot]);
    EXPECT_FLOAT_EQ(walker.m_TargetX, town.lots[GetParam().lot]->transform().position().x);
}

// Lot 25 lies beyond the six rows: its first shopper keeps the starting height 0.
INSTANTIATE_TEST_SUITE_P(Lots, ShopperRow,
                         testing::Values(RowCase{0, 460}, RowCase{7, 185}, RowCase{13, -340},
                                         RowCase{23, -880}, RowCase{25, 0}),
                         [](const testing::TestParamInfo<RowCase>& info) {
                             return case_names::from_words("lot " + std::to_string(info.param.lot) +
                                                           " at " +
                                                           case_names::number(info.param.y));
                         });

// A shopper that is still active can't be taken, so the second spawn adds a copy. Once the first
// is switched off, the third spawn wakes it and the count stays at two.
TEST(ShopperPool, ActiveShoppersForceACopyAndAFreeOneIsReused) {
    mini::MiniTown town(one_template());
    town.build();
    town.place(0, 2, 1);
    GameObject_PlayingLot& lot = *town.lots[0];
    lot.f_SpawnPeople(0);
    lot.f_SpawnPeople(0);
    ASSERT_EQ(town.people_container->child_count(), 2u);
    EXPECT_EQ(town.people_container->child(1)->name(), "Farmer(Clone)");

    engine::GameObject& first = *town.people_container->child(0);
    first.set_active(false);
    lot.f_SpawnPeople(0);
    EXPECT_EQ(town.people_container->child_count(), 2u);
    EXPECT_TRUE(first.active_self());
}

TEST(ShopperPool, AnyNameHoldingTheTemplatesNameIsReused) {
    mini::MiniTown town(one_template());
    town.build();
    town.place(0, 2, 1);
    engine::GameObject& other =
        engine::GameObject::instantiate(*town.shopper_templates[4], *town.people_container);
    // The pool matches by substring: "OldFarmerJoe" contains "Farmer", so this inactive object is
    // taken and no new one is made.
    other.set_name("OldFarmerJoe");
    other.set_active(false);
    town.lots[0]->f_SpawnPeople(0);
    EXPECT_EQ(town.people_container->child_count(), 1u);
    EXPECT_TRUE(other.active_self());
}

TEST(ShopperPool, PoolIsSharedByEveryLot) {
    mini::MiniTown town(one_template());
    town.build();
    town.place(0, 2, 1);
    town.place(9, 2, 2);
    town.lots[0]->f_SpawnPeople(0);
    // Switching the shopper off hands it back to the pool, where lot 9 can take it although lot 0
    // made it.
    town.people_container->child(0)->set_active(false);
    town.lots[9]->f_SpawnPeople(0);
    ASSERT_EQ(town.people_container->child_count(), 1u);
    // The reused shopper has to move to the row of its new lot: -70 for lot 9, not the 460 it got
    // from lot 0.
    EXPECT_FLOAT_EQ(town.people_container->child(0)->transform().local_position.y, -70);
}

}  // namespace
