// missions.json: the shipped file loads, and each broken variant is refused with its message.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "scenes/town_data.h"
#include "tests/scenes/data_copy.h"
#include "tests/support/case_names.h"

using nlohmann::json;

namespace {

// Loads the missions data through load_town_data and judges the outcome by the returned flag and
// the error text. The shipped folder is read in place and its values checked. For a refusal, a
// table row supplies one JSON edit, a DataCopy applies it in a throwaway folder, and the load must
// fail with an error that begins as the row says. The last test takes the file away instead of
// editing it.
TEST(MissionData, ShippedMissionsLoad) {
    TownData data;
    std::string error;
    ASSERT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
    const MissionsData& m = data.missions;
    EXPECT_EQ(m.starting_level, 1);
    EXPECT_EQ(m.claims_per_level, 5);
    EXPECT_EQ(m.first_start_capacity, 3);
    // An assertion that stops the test, because front() and back() below are undefined on an empty
    // vector. The table's starting level 31 is one past these 30, so that row depends on this size
    // too.
    ASSERT_EQ(m.max_requests_per_level.size(), 30u);
    EXPECT_EQ(m.max_requests_per_level.front(), 1);
    EXPECT_EQ(m.max_requests_per_level.back(), 4);
    for (std::size_t i = 1; i < m.max_requests_per_level.size(); ++i) {
        EXPECT_GE(m.max_requests_per_level[i], m.max_requests_per_level[i - 1]) << i;
    }
    // Pins only the total of 180 seconds, not how it is split between the two fields.
    EXPECT_FLOAT_EQ(m.regen_minute * 60 + m.regen_second, 180);
    EXPECT_GE(m.portraits.size(), 6u);
}

struct Broken {
    const char* what;
    std::function<void(json&)> change;
    // Only the start of the expected error, so a row may stop as soon as the field and rule are
    // clear.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Broken.
void PrintTo(const Broken& c, std::ostream* out) {
    *out << c.what << ": refused with \"" << c.message << '"';
}

class BrokenMissions : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenMissions, AreRefusedNamingTheField) {
    DataCopy copy;
    copy.edit("missions.json", GetParam().change);
    TownData data;
    std::string error;
    EXPECT_FALSE(load_town_data(copy.dir(), data, error));
    // With a start position of 0, rfind can match only at the front: 0 means the error begins with
    // the message, and anything else, an empty error included, gives npos.
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BrokenMissions,
    ::testing::Values(
        Broken{"no requests per level",
               [](json& j) { j["max_requests_per_level"] = json::array(); },
               "data/missions.json: max_requests_per_level: must hold"},
        Broken{"a level without requests", [](json& j) { j["max_requests_per_level"][4] = 0; },
               "data/missions.json: max_requests_per_level[4]: must be from 1"},
        Broken{"starting level past the last", [](json& j) { j["starting_level"] = 31; },
               "data/missions.json: starting_level: must be from 1 to the 30 levels"},
        Broken{"starting level 0", [](json& j) { j["starting_level"] = 0; },
               "data/missions.json: starting_level:"},
        Broken{"no claims per level", [](json& j) { j["claims_per_level"] = 0; },
               "data/missions.json: claims_per_level: must be at least 1"},
        Broken{"first start capacity 13", [](json& j) { j["first_start_capacity"] = 13; },
               "data/missions.json: first_start_capacity: must be from 1 to 12"},
        Broken{"regen minute not whole", [](json& j) { j["regen_minute"] = 1.5; },
               "data/missions.json: regen_minute: must be a whole number"},
        Broken{"no regen period",
               [](json& j) {
                   // Both parts go to zero, since 0 * 60 + 0 leaves no period, while one part
                   // alone could still leave a positive one.
                   j["regen_minute"] = 0;
                   j["regen_second"] = 0;
               },
               "data/missions.json: regen_second: with regen_minute must make a period"},
        Broken{"regen second 60", [](json& j) { j["regen_second"] = 60; },
               "data/missions.json: regen_second: must be from 0 to below 60"},
        Broken{"no portraits", [](json& j) { j["portraits"] = json::array(); },
               "data/missions.json: portraits: must name at least one portrait"},
        Broken{"a portrait not text", [](json& j) { j["portraits"][0] = 3; },
               "data/missions.json: portraits[0]: must be text"},
        Broken{"an unknown field", [](json& j) { j["reward_scale"] = 2; },
               "data/missions.json: reward_scale: is not a known field"},
        Broken{"claims per level missing", [](json& j) { j.erase("claims_per_level"); },
               "data/missions.json: claims_per_level: is missing"}),
    [](const ::testing::TestParamInfo<Broken>& info) {
        // GoogleTest needs a distinct name for each case, so no two rows may share their words.
        return case_names::from_words(info.param.what);
    });

TEST(MissionData, AMissingFileStopsTheStart) {
    DataCopy copy;
    copy.remove("missions.json");
    TownData data;
    std::string error;
    EXPECT_FALSE(load_town_data(copy.dir(), data, error));
    // The compared text stops before the path, which changes with each temporary folder.
    EXPECT_EQ(error.rfind("data/missions.json: cannot open", 0), 0u) << error;
}

}  // namespace
