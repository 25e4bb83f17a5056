// The mission manager: what generation draws, the merge of equal goods, the countdown, the
// placeholder, the orders for the time away and the restore of its own state.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "core/number_format.h"
#include "core/prefs_encoding.h"
#include "missions/gameobject_missionunlock.h"
#include "missions/mission_requests.h"
#include "tests/missions/mission_town.h"
#include "tests/support/case_names.h"

namespace {

using Item = e_ItemToProduce;

// Amounts are matched to kinds by index, and a repeated kind adds its amount to the entry of its
// first draw: Food is 30 + 50 = 80 and stays in front, Paper keeps its 40.
TEST(MissionRequests, EqualKindsMergeInTheOrderOfTheirFirstDraw) {
    std::vector<Item> kinds{Item::Food, Item::Paper, Item::Food};
    std::vector<int> amounts{30, 40, 50};
    merge_equal_kinds(kinds, amounts);
    EXPECT_EQ(kinds, (std::vector<Item>{Item::Food, Item::Paper}));
    EXPECT_EQ(amounts, (std::vector<int>{80, 40}));

    // A list of one repeated kind shrinks to a single entry, 1 + 2 + 3 + 4 = 10, and both vectors
    // are shortened together so that their indices still match.
    std::vector<Item> same{Item::Book, Item::Book, Item::Book, Item::Book};
    std::vector<int> parts{1, 2, 3, 4};
    merge_equal_kinds(same, parts);
    EXPECT_EQ(same, (std::vector<Item>{Item::Book}));
    EXPECT_EQ(parts, (std::vector<int>{10}));
}

// The draw is random, so sixty orders are checked against the bounds rather than one against fixed
// values.
TEST_F(MissionTest, LevelOneOrdersAskForOneOfTheFirstThreeGoods) {
    MissionTown t;
    t.start();
    // Each generated order takes one free slot, so the count is raised by hand to cover the sixty
    // draws.
    t.missions->m_MissionSlots = 60;
    for (int i = 0; i < 60; ++i) {
        t.missions->f_GenerateMission();
        // t_MissionInstantiate points at the row of the latest order, so it has to be read again
        // after each call.
        const auto& m = t.missions->t_MissionInstantiate->get<GameObject_MissionSlot>()->m_Missions;
        ASSERT_EQ(m.m_Requests.size(), 1u);
        EXPECT_LE(static_cast<int>(m.m_Requests[0]), 2);
        EXPECT_GE(m.m_AmountByList[0], 25);
        EXPECT_LE(m.m_AmountByList[0], 99);
        // The reward bounds grow with the level: 100 to 299 here at level 1, and 2500 up to but
        // not including 7500 at level 25 in the next test.
        EXPECT_GE(m.m_Reward, 100);
        EXPECT_LE(m.m_Reward, 299);
        EXPECT_EQ(m.m_Validation, std::vector<bool>{false});
        EXPECT_TRUE(m.m_MissionName.starts_with("Mission"));
        // The name is "Mission", 7 characters, and 16 more that tell the orders apart.
        EXPECT_EQ(m.m_MissionName.size(), 23u);
    }
    // Names are the prefixes of the orders' keys in the store, so two equal names would overwrite
    // each other's data. The copy is sorted because std::unique only finds equal neighbours, and
    // the manager's own list must keep its order.
    std::vector<std::string> names = t.missions->m_MissionNames;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(MissionTest, HigherLevelsAskForMoreKindsEachListedOnce) {
    MissionTown t;
    t.start();
    // The level is set directly, since only its effect on the draw matters here.
    t.missions->m_MissionLevel = 25;
    t.missions->m_MissionSlots = 40;
    bool saw_jewelry = false;
    for (int i = 0; i < 40; ++i) {
        t.missions->f_GenerateMission();
        const auto& m = t.missions->t_MissionInstantiate->get<GameObject_MissionSlot>()->m_Missions;
        ASSERT_GE(m.m_Requests.size(), 1u);
        // Merging can leave fewer kinds than were drawn, so the size is a range. An order must
        // still ask for at least one kind.
        ASSERT_LE(m.m_Requests.size(), 4u);
        std::vector<Item> sorted = m.m_Requests;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
        // A single order need not contain Jewelry, so the flag collects over all forty draws and
        // is checked once after the loop.
        saw_jewelry = saw_jewelry || std::count(sorted.begin(), sorted.end(), Item::Jewelry) > 0;
        EXPECT_GE(m.m_Reward, 2500);
        EXPECT_LT(m.m_Reward, 7500);
    }
    EXPECT_TRUE(saw_jewelry);
}

// One generated order is followed to three places: the texts and icons of its row, the keys in the
// store, and the placeholder beside it. No save is called here, so the stored values prove that
// generation itself saves.
TEST_F(MissionTest, GenerationShowsTheOrderAndSavesItWithTheManager) {
    MissionTown t;
    t.start();
    t.missions->f_GenerateMission();
    GameObject_MissionSlot& slot = *t.shown().at(0);
    const auto& m = slot.m_Missions;
    // The value of the enum is also the index of the kind's icon and amount text in the row. At
    // level 1 the order has one kind, so exactly one of the six icons may be active.
    const auto kind = static_cast<std::size_t>(m.m_Requests[0]);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(slot.m_ItemRequests[k]->active_self(), k == kind) << k;
    }
    EXPECT_EQ(slot.m_ItemAmountsText[kind]->text, std::to_string(m.m_AmountByList[0]));
    EXPECT_EQ(slot.m_Reward->text, "Reward : " + general_double(m.m_Reward) + " $");
    EXPECT_EQ(m.m_MissionRecepient->sprite, "portrait/" + std::to_string(m.m_PortraitIndex));
    // The town starts with 3 free slots and the order took one.
    EXPECT_EQ(t.missions->m_MissionSlots, 2);
    Prefs& p = t.prefs();
    EXPECT_EQ(p.get_int("MissionLevel"), 1);
    EXPECT_EQ(p.get_int("MaxMissionSlot"), 12);
    // An order's keys are its name followed by the field, and the reward is stored as text in the
    // same format the row shows.
    EXPECT_EQ(p.get_string(m.m_MissionName + "Reward"), general_double(m.m_Reward));
    EXPECT_EQ(p.get_int(m.m_MissionName + "Portrait"), m.m_PortraitIndex);
    engine::Log log;
    EXPECT_EQ(get_string_list(p, log, "SavedMissions").values, t.missions->m_MissionNames);
    EXPECT_EQ(get_int_list(p, log, m.m_MissionName + "Amount").values, m.m_AmountByList);
    // The placeholder follows the order while a slot is free.
    engine::GameObject& unlock = *t.missions->m_MissionUnlockSlot;
    EXPECT_TRUE(unlock.active_self());
    // The placeholder must be the last child of the container: its index counts from 0, so index +
    // 1 equals the number of children.
    EXPECT_EQ(unlock.sibling_index() + 1,
              static_cast<int>(t.missions->m_MissionContainer->child_count()));
}

TEST_F(MissionTest, TheCountdownStepsSecondsThenMinutesAndMakesAnOrderAtZero) {
    MissionTown t;
    // Only build is called, so the first frame runs under the countdown set below and not before
    // it.
    t.build();
    Manager_Mission& m = *t.missions;
    m.m_CurrentRegenMinute = 1;
    m.m_CurrentRegenSecond = 0;
    t.town.frames(1);
    // The first frame still shows the full minute. The step from 01:00 to 00:59 appears one frame
    // later, and borrowing a minute makes no order.
    EXPECT_EQ(m.m_MissionRegenTime->text, "Next Mission In : 01:00");
    t.town.frames(1);
    EXPECT_EQ(m.m_MissionRegenTime->text, "Next Mission In : 00:59");
    EXPECT_TRUE(m.m_MissionNames.empty());

    // With minutes and seconds both at 0, a single frame makes the order and puts the countdown
    // back to 3:00.
    m.m_CurrentRegenMinute = 0;
    m.m_CurrentRegenSecond = 0;
    t.town.frames(1);
    EXPECT_EQ(m.m_MissionNames.size(), 1u);
    EXPECT_EQ(m.m_CurrentRegenMinute, 3);
    EXPECT_EQ(m.m_CurrentRegenSecond, 0);
    // The order is saved with the new countdown, so a crash brings no extra order at the next
    // start.
    EXPECT_EQ(t.prefs().get_float("CurrentRegenMinute"), 3);
}

// A save can fall between any two frames: the seconds it keeps never pass 0, and a start
// takes them as they are, also the frame's overshoot an older build saved.
TEST_F(MissionTest, TheSecondsSavedBetweenTwoFramesAreACountdownTheNextStartKeeps) {
    // The store lives outside the towns, so each later town reads what was saved before it.
    MemoryPrefs store;
    {
        MissionTown t(mini::MiniTownConfig{}, store);
        t.build();
        t.missions->m_CurrentRegenMinute = 1;
        // A frame takes longer than the 0.01 seconds left, so plain subtraction would go below 0.
        // The manager has to stop at exactly 0, and that is what the save then holds.
        t.missions->m_CurrentRegenSecond = 0.01f;
        t.town.frames(1);
        EXPECT_EQ(t.missions->m_CurrentRegenSecond, 0);
        t.missions->f_SavingMissionsManager();
    }
    // Both values are read as 0 with the minute kept at 1, and no error is logged. A small
    // negative remainder is thus no damage, unlike the fractional minute in
    // ADamagedCountdownStartsAFullPeriod.
    for (const float saved : {0.0f, -0.016f}) {
        store.set_float("CurrentRegenMinute", 1);
        store.set_float("CurrentRegenSecond", saved);
        MissionTown t(mini::MiniTownConfig{}, store);
        // The capture is set up before build, because build is where the saved state is read and
        // complaints about it are logged.
        engine::LogCapture log(t.town.engine.log());
        t.build();
        EXPECT_EQ(t.missions->m_CurrentRegenMinute, 1) << saved;
        EXPECT_EQ(t.missions->m_CurrentRegenSecond, 0) << saved;
        EXPECT_TRUE(log.error_lines().empty()) << saved;
    }
}

// Stepping from a full minute to 59 seconds takes one frame, so a minute lasts about 59 seconds
// and the three of them about 177: nothing after 176 seconds, one order after 178.
TEST_F(MissionTest, AFirstStartMakesItsFirstOrderAfterAboutThreeMinutes) {
    MissionTown t;
    t.build();
    t.town.seconds(176);
    EXPECT_TRUE(t.missions->m_MissionNames.empty());
    t.town.seconds(2);
    EXPECT_EQ(t.missions->m_MissionNames.size(), 1u);
}

TEST_F(MissionTest, WithEverySlotTakenThePlaceholderHidesAndTheCountdownStartsOver) {
    MissionTown t;
    t.start();
    // Three orders use up the 3 slots the town starts with.
    for (int i = 0; i < 3; ++i) {
        t.missions->f_GenerateMission();
    }
    EXPECT_EQ(t.missions->m_MissionSlots, 0);
    EXPECT_FALSE(t.missions->m_MissionUnlockSlot->active_self());
    // A countdown that runs out with no free slot makes no order, yet it restarts at 3:00 and
    // keeps running instead of staying at zero.
    t.missions->m_CurrentRegenMinute = 0;
    t.missions->m_CurrentRegenSecond = 0;
    t.town.frames(1);
    EXPECT_EQ(t.missions->m_MissionNames.size(), 3u);
    EXPECT_EQ(t.missions->m_CurrentRegenMinute, 3);
    t.town.frames(2);
    EXPECT_EQ(t.missions->m_MissionRegenTime->text, "Next Mission In : 02:59");
}

// A returning player's store: a saved mission state and no orders.
void save_a_town(Prefs& store, int capacity = 12) {
    MissionTown first(mini::MiniTownConfig{}, store);
    first.build();
    first.missions->f_SavingMissionsManager();
    // This comes after the save, which writes MaxMissionSlot itself and would overwrite the chosen
    // capacity.
    store.set_int("MaxMissionSlot", capacity);
}

// One absence, measured in regeneration periods of 180 seconds. The field made counts the orders
// that found a slot, while report is the text shown, which counts the orders earned even when
// there was no room for them.
struct TimeAwayCase {
    float periods;
    int capacity;
    std::size_t made;
    const char* report;
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages,
// where it would otherwise print the raw bytes of the struct.
void PrintTo(const TimeAwayCase& c, std::ostream* out) {
    *out << c.periods << " periods away with room for " << c.capacity << ": makes " << c.made
         << ", reports \"" << c.report << '"';
}

class TimeAway : public MissionTest, public ::testing::WithParamInterface<TimeAwayCase> {};

TEST_P(TimeAway, MakesOneOrderPerPeriodUpToThreeAndReportsTheNumber) {
    const TimeAwayCase c = GetParam();
    MemoryPrefs store;
    save_a_town(store, c.capacity);
    // The time away is held in statics, so it is set before the town is built. The fixture resets
    // them around each test.
    Manager_TimeStamp::m_TimeCounting = true;
    // Only whole periods count: 2.5 × 180 = 450 seconds earn 2 orders, 0.9 × 180 = 162 seconds
    // earn none, and 1800 seconds would be 10 but are held to 3.
    Manager_TimeStamp::m_OfflineSecond = static_cast<int32_t>(c.periods * 180);
    MissionTown t(mini::MiniTownConfig{}, store);
    t.build();
    t.town.frames(1);
    EXPECT_EQ(t.missions->m_MissionNames.size(), c.made);
    EXPECT_EQ(t.town.gm->m_MissionOffline->text, c.report);
    EXPECT_TRUE(t.missions->m_RegenerateMission);
    // More frames must not count the same absence again.
    t.town.frames(5);
    EXPECT_EQ(t.missions->m_MissionNames.size(), c.made);
}

// The two cases with room for 1 separate the numbers: 2.5 periods earn 2 orders and the text says
// 2, but only one is made.
INSTANTIATE_TEST_SUITE_P(Periods, TimeAway,
                         ::testing::Values(TimeAwayCase{2.5f, 12, 2, "2 New Missions !"},
                                           TimeAwayCase{10, 12, 3, "3 New Missions !"},
                                           TimeAwayCase{2.5f, 1, 1, "2 New Missions !"},
                                           TimeAwayCase{10, 1, 1, "3 New Missions !"},
                                           TimeAwayCase{0.9f, 12, 0, "0 New Missions !"}),
                         [](const ::testing::TestParamInfo<TimeAwayCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique, so the values are turned into
                             // words.
                             return case_names::from_words(
                                 "away " + case_names::number(info.param.periods) +
                                 " periods room for " + std::to_string(info.param.capacity));
                         });

TEST_F(MissionTest, AnAbsenceIsCountedOnceHoweverOftenTheTownLoads) {
    MemoryPrefs store;
    save_a_town(store);
    Manager_TimeStamp::m_TimeCounting = true;
    Manager_TimeStamp::m_OfflineSecond = 10 * 180;
    {
        MissionTown t(mini::MiniTownConfig{}, store);
        t.build();
        t.town.frames(1);
        ASSERT_EQ(t.missions->m_MissionNames.size(), 3u);
    }
    // The statics still hold the same 1800 seconds, as when a scene loads again in one process.
    // The second town may only restore the three saved orders, which leaves 12 - 3 = 9 slots free.
    MissionTown again(mini::MiniTownConfig{}, store);
    again.build();
    again.town.frames(3);
    EXPECT_EQ(again.missions->m_MissionNames.size(), 3u);
    EXPECT_EQ(again.shown().size(), 3u);
    EXPECT_EQ(again.missions->m_MissionSlots, 9);
}

// Without a saved mission state the orders for the absence are held back, here 360 seconds or 2
// periods, for as many frames as it takes.
TEST_F(MissionTest, OnAFirstStartTheTimeAwayWaitsForTheFirstSavedMissionState) {
    Manager_TimeStamp::m_TimeCounting = true;
    Manager_TimeStamp::m_OfflineSecond = 2 * 180;
    MissionTown t;
    t.build();
    t.town.frames(3);
    EXPECT_TRUE(t.missions->m_MissionNames.empty());
    // Pausing saves the mission state, so the very next frame hands out the two orders that were
    // waiting.
    t.town.engine.send_pause(true);
    t.town.frames(1);
    EXPECT_EQ(t.missions->m_MissionNames.size(), 2u);
}

TEST_F(MissionTest, WithoutTheTimeServiceNoOrdersAreMadeForTheTimeAway) {
    MemoryPrefs store;
    save_a_town(store);
    // m_TimeCounting stays false from the fixture, so ten periods that would earn three orders
    // earn nothing.
    Manager_TimeStamp::m_OfflineSecond = 10 * 180;
    MissionTown t(mini::MiniTownConfig{}, store);
    t.build();
    t.town.frames(10);
    EXPECT_TRUE(t.missions->m_MissionNames.empty());
}

TEST_F(MissionTest, TheExitSaveStoresTheWholeMissionState) {
    MemoryPrefs store;
    {
        MissionTown t(mini::MiniTownConfig{}, store);
        t.start();
        t.missions->f_GenerateMission();
        // These values differ from those a fresh or repaired state gets (level 1, threshold 5,
        // 3:00), so a field that was not saved shows up.
        t.missions->m_MissionLevel = 4;
        t.missions->m_CurrentMissionTreshold = 2;
        t.missions->m_CurrentRegenMinute = 1;
        t.missions->m_CurrentRegenSecond = 17;
        // Only the quit signal is sent, so the save has to come from the manager's own reaction to
        // it.
        t.town.engine.send_quit();
    }
    MissionTown t(mini::MiniTownConfig{}, store);
    t.build();
    EXPECT_EQ(t.missions->m_MissionLevel, 4);
    EXPECT_EQ(t.missions->m_CurrentMissionTreshold, 2);
    EXPECT_EQ(t.missions->m_CurrentRegenMinute, 1);
    EXPECT_EQ(t.missions->m_CurrentRegenSecond, 17);
    EXPECT_EQ(t.missions->m_MaxMissionSlots, 12);
    // The manager's fields are back right after build, but the orders return to their rows in the
    // first frame, and only then is the free count 12 - 1 = 11.
    t.town.frames(1);
    EXPECT_EQ(t.missions->m_MissionSlots, 11);
    EXPECT_EQ(t.shown().size(), 1u);
}

// One bad value written under key, the manager's field it ends up in, and the value expected there
// after the start.
struct DamagedState {
    const char* key;
    int value;
    const char* field;
    int restored;
};

void PrintTo(const DamagedState& c, std::ostream* out) {
    *out << c.key << " stored as " << c.value << ": " << c.field << " restored to " << c.restored;
}

class DamagedManagerState : public MissionTest,
                            public ::testing::WithParamInterface<DamagedState> {};

TEST_P(DamagedManagerState, IsLoggedWithItsKeyAndReplaced) {
    const DamagedState c = GetParam();
    MemoryPrefs store;
    save_a_town(store);
    store.set_int(c.key, c.value);
    MissionTown t(mini::MiniTownConfig{}, store);
    engine::LogCapture log(t.town.engine.log());
    t.build();
    const std::string field = c.field;
    // Any label other than "level" and "threshold" reads the slot capacity, so a new field needs
    // its own branch here.
    const int restored = field == "level"       ? t.missions->m_MissionLevel
                         : field == "threshold" ? t.missions->m_CurrentMissionTreshold
                                                : t.missions->m_MaxMissionSlots;
    EXPECT_EQ(restored, c.restored);
    EXPECT_TRUE(log.contains(c.key));
}

// A level outside its range moves to the nearer end, 99 to 30 and 0 to 1. A negative threshold or
// capacity is replaced by its starting value, 5 or 12.
INSTANTIATE_TEST_SUITE_P(Keys, DamagedManagerState,
                         ::testing::Values(DamagedState{"MissionLevel", 99, "level", 30},
                                           DamagedState{"MissionLevel", 0, "level", 1},
                                           DamagedState{"CurrentMissionTreshold", -3, "threshold",
                                                        5},
                                           DamagedState{"MaxMissionSlot", -1, "slots", 12}),
                         [](const ::testing::TestParamInfo<DamagedState>& info) {
                             return case_names::from_words(std::string(info.param.key) + " " +
                                                           case_names::number(info.param.value));
                         });

TEST_F(MissionTest, ADamagedCountdownStartsAFullPeriod) {
    MemoryPrefs store;
    save_a_town(store);
    // Minutes are stored as a float but must be whole, so 0.5 is damage: the key is logged and the
    // countdown starts again at 3 minutes.
    store.set_float("CurrentRegenMinute", 0.5f);
    MissionTown t(mini::MiniTownConfig{}, store);
    engine::LogCapture log(t.town.engine.log());
    t.build();
    EXPECT_EQ(t.missions->m_CurrentRegenMinute, 3);
    EXPECT_TRUE(log.contains("CurrentRegenMinute"));
}

}  // namespace
