// Shopper kinds' progress in the store: first save, round trip, grown list, level clamp.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// The index is appended without padding, so kind 4 is stored under PeopleExperience4. Other tests
// spell such keys out in full and depend on this form.
std::string experience_key(int i) {
    return "PeopleExperience" + std::to_string(i);
}
std::string level_key(int i) {
    return "PeopleLevel" + std::to_string(i);
}

// Kind 7 alone gets its own starting values, so a value written under the wrong index shows up.
// The others start at level 1 with 0 experience. Presence is asserted before the values, because
// reading a missing key could look like a stored 0.
TEST(ShopperKinds, FirstRunWritesEveryKindsStartingValues) {
    mini::MiniTownConfig config;
    config.people[7].starting_level = 2;
    config.people[7].starting_experience = 12.5f;
    mini::MiniTown town(config);
    town.build();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(town.prefs.has_key(experience_key(i))) << i;
        ASSERT_TRUE(town.prefs.has_key(level_key(i))) << i;
        EXPECT_FLOAT_EQ(town.prefs.get_float(experience_key(i)), i == 7 ? 12.5f : 0) << i;
        EXPECT_EQ(town.prefs.get_int(level_key(i)), i == 7 ? 2 : 1) << i;
    }
    // Twelve kinds use the indexes 0 to 11, so a key for 12 would mean the save ran past the list.
    EXPECT_FALSE(town.prefs.has_key(experience_key(12)));
}

// A second build() on the same town plays the restart: the store stays and the list is loaded
// anew. Level and experience are saved by separate calls, so both are needed here. Kind 2 is
// checked to show that its neighbour's save did not spill over.
TEST(ShopperKinds, ProgressSurvivesARestart) {
    mini::MiniTown town;
    town.build();
    town.people->m_PeopleList[3].m_CurrentLevel = 3;
    town.people->m_PeopleList[3].m_CurrentExperience = 40;
    town.people->f_SaveLeveledPeople(3);
    town.people->f_SaveExperience(3);
    town.build();
    EXPECT_EQ(town.people->m_PeopleList[3].m_CurrentLevel, 3);
    EXPECT_FLOAT_EQ(town.people->m_PeopleList[3].m_CurrentExperience, 40);
    EXPECT_EQ(town.people->m_PeopleList[2].m_CurrentLevel, 1);
}

// The store holds only kinds 0 to 9, as if saved when the list was shorter. Kind 10 falls back to
// the plain level 1, while kind 11 has level 2 and 5 experience in its configuration, which proves
// that the values come from there and not from a fixed default.
TEST(ShopperKinds, KindsAddedSinceTheLastSaveStartFromTheirSceneValues) {
    mini::MiniTownConfig config;
    config.people[11].starting_level = 2;
    config.people[11].starting_experience = 5;
    mini::MiniTown town(config);
    for (int i = 0; i < 10; ++i) {
        town.memory_prefs.set_float(experience_key(i), 30);
        town.memory_prefs.set_int(level_key(i), 3);
    }
    town.build();
    EXPECT_EQ(town.people->m_PeopleList[9].m_CurrentLevel, 3);
    EXPECT_FLOAT_EQ(town.people->m_PeopleList[9].m_CurrentExperience, 30);
    EXPECT_EQ(town.people->m_PeopleList[10].m_CurrentLevel, 1);
    EXPECT_EQ(town.people->m_PeopleList[11].m_CurrentLevel, 2);
    EXPECT_FLOAT_EQ(town.people->m_PeopleList[11].m_CurrentExperience, 5);
}

struct ClampCase {
    int stored;
    int loaded;
};

void PrintTo(const ClampCase& c, std::ostream* out) {
    *out << "stored level " << c.stored << " loads as " << c.loaded;
}

class StoredLevel : public testing::TestWithParam<ClampCase> {};

TEST_P(StoredLevel, IsBroughtIntoTheKindsRange) {
    mini::MiniTown town;
    // Kind 0's experience is stored too, although kind 5 is the one checked, so the store holds
    // progress from an earlier run and not just a lone level.
    town.memory_prefs.set_float(experience_key(0), 0);
    town.memory_prefs.set_int(level_key(5), GetParam().stored);
    town.build();
    EXPECT_EQ(town.people->m_PeopleList[5].m_CurrentLevel, GetParam().loaded);
}

// The range is 1 to 3: 0 and -4 rise to 1, 2 and 3 stay as they are, and 7 drops to 3.
INSTANTIATE_TEST_SUITE_P(Shoppers, StoredLevel,
                         testing::Values(ClampCase{0, 1}, ClampCase{-4, 1}, ClampCase{2, 2},
                                         ClampCase{3, 3}, ClampCase{7, 3}),
                         [](const testing::TestParamInfo<ClampCase>& info) {
                             // Googletest allows only letters, digits and underscores in these
                             // names, so the spaces and the minus of -4 cannot go in as they are.
                             // Each pair must also give a different name.
                             return case_names::from_words(
                                 "stored " + case_names::number(info.param.stored) + " loads " +
                                 case_names::number(info.param.loaded));
                         });

// The level and experience expected after loading, with the exact text of the one error line.
struct DamagedProgress {
    std::function<void(MemoryPrefs&)> damage;
    int level;
    float experience;
    std::string log_line;
};

// Kind 5 saved at level 2 with 40 experience (it needs 200 at level 2); each case damages it.
TEST(ShopperKinds, DamagedProgressIsMendedOnceWithOneLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case spoils one key and the other must come through untouched: a mended level keeps the
    // 40 experience, and mended experience keeps level 2. Too large a value is cut to the nearest
    // limit, so 1e30 becomes 200, while NaN and -4 become 0.
    const std::vector<DamagedProgress> cases = {
        {[](MemoryPrefs& s) { s.set_int(level_key(5), 7); }, 3, 40,
         "PeopleLevel5: 7 is above the top level 3; restored as 3"},
        {[](MemoryPrefs& s) { s.set_int(level_key(5), 0); }, 1, 40,
         "PeopleLevel5: 0 is below 1; restored as 1"},
        {[nan](MemoryPrefs& s) { s.set_float(experience_key(5), nan); }, 2, 0,
         "PeopleExperience5: NaN is not a count of money paid; restored as 0"},
        {[](MemoryPrefs& s) { s.set_float(experience_key(5), -4); }, 2, 0,
         "PeopleExperience5: -4 is not a count of money paid; restored as 0"},
        {[](MemoryPrefs& s) { s.set_float(experience_key(5), 1e30f); }, 2, 200,
         "PeopleExperience5: 1E+30 is above the 200 needed at its level; restored as 200"},
    };
    for (const DamagedProgress& c : cases) {
        SCOPED_TRACE(c.log_line);
        mini::MiniTown town;
        town.memory_prefs.set_float(experience_key(0), 0);
        town.memory_prefs.set_int(level_key(5), 2);
        town.memory_prefs.set_float(experience_key(5), 40);
        // Damage comes after the good values are stored, since it overwrites one of them.
        c.damage(town.memory_prefs);
        // The capture has to exist before build(), because the mending is logged while the town
        // loads.
        engine::LogCapture log(town.engine.log());
        town.build();
        EXPECT_EQ(town.people->m_PeopleList[5].m_CurrentLevel, c.level);
        EXPECT_FLOAT_EQ(town.people->m_PeopleList[5].m_CurrentExperience, c.experience);
        // Comparing the whole list also fails on a second error line, not just on a wrong one.
        EXPECT_EQ(log.error_lines(), std::vector<std::string>{c.log_line});
    }
}

// Until the first save of every kind has landed, one kind's progress goes with all of theirs:
// alone it would make the next start take the store for damaged.
TEST(ShopperKinds, AKindsSaveBeforeTheFirstFullSaveSavesEveryKind) {
    mini::MiniTown town;
    // With 0 writes allowed, even the first one fails, so the town is built but its starting
    // values never reach the store.
    town.memory_prefs.fail_after_writes(0);
    town.build();
    town.memory_prefs.stop_failing();
    ASSERT_FALSE(town.prefs.has_key(experience_key(0)));
    town.people->m_PeopleList[4].m_CurrentExperience = 12;
    town.people->f_SaveExperience(4);
    // Only kind 4's experience was asked for. Kind 0's experience and kind 11's level, the two
    // ends of the list and both sorts of key, show that everything was written.
    EXPECT_TRUE(town.prefs.has_key(experience_key(0)));
    EXPECT_TRUE(town.prefs.has_key(level_key(11)));
    EXPECT_FLOAT_EQ(town.prefs.get_float(experience_key(4)), 12);
}

// A name holding several kinds' names takes the last kind in the list, wherever in the name it
// stands; a name holding none keeps the index it had.
TEST(ShopperKinds, ShopperFindsTheLastKindItsNameHolds) {
    mini::MiniTown town;
    town.build();
    struct Case {
        const char* object;
        int index;
    };
    // In ChefFarmerClerk the Farmer, index 4, wins although Clerk stands last in the name: the
    // order of the list decides. Swapping Reader and Student changes nothing for the same reason.
    for (const Case& c : {Case{"Reader(Clone)", 8}, Case{"Student Reader(Clone)", 8},
                          Case{"Reader Student(Clone)", 8}, Case{"ChefFarmerClerk", 4}}) {
        // Starts at -1, which is no kind's index, so a search that finds nothing cannot pass for a
        // match.
        int index = -1;
        town.people->f_FindKindIndex(c.object, index);
        EXPECT_EQ(index, c.index) << c.object;
    }
    int index = 3;
    town.people->f_FindKindIndex("Nobody", index);
    EXPECT_EQ(index, 3);
}

}  // namespace
