// The tuning data: the real files load, and each broken variant is refused with its message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scenes/town_data.h"
#include "tests/scenes/data_copy.h"

using nlohmann::json;

namespace {

// Feeds load_town_data the real data folder and edited copies of it, and checks both what it
// accepts and the exact words it refuses with. This helper reaches a nested value by JSON pointer,
// so a table row can name its target in one string; writing to a member that is absent adds it,
// which is how the misspelt spwan_time row gets its unknown field. Each refusal row goes through a
// DataCopy of its own, from edit to load to comparison, so no change reaches the real files or
// another row.
json& at(json& j, const char* pointer) {
    return j[json::json_pointer(pointer)];
}

TEST(TownData, RealDataLoads) {
    TownData data;
    std::string error;
    ASSERT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
    // The size is asserted rather than expected because the lines below index up to 5, and reading
    // past the end of a short vector is undefined.
    ASSERT_EQ(data.buildings.size(), 6u);
    EXPECT_EQ(data.buildings[0].name, "Photocopy Store");
    EXPECT_EQ(data.buildings[1].name, "Food Store");
    EXPECT_EQ(data.buildings[2].name, "Grocery");
    EXPECT_EQ(data.buildings[5].item, e_ItemToProduce::Jewelry);
    // Levels count from 0 here but from 1 in the image names, so index 3 is the fourth level and
    // its picture ends in 4.
    EXPECT_EQ(data.buildings[2].levels.at(3).image, "building/grocery/4");
    ASSERT_EQ(data.people.size(), 12u);
    EXPECT_EQ(data.people[11].sprite, "shopper/11");
    EXPECT_EQ(data.powerups.building_level_up.size(), 3u);
    EXPECT_FLOAT_EQ(data.powerups.mission_reward.value, 1);
    ASSERT_EQ(data.economy.lot_prices.size(), 3u);
    // The player can buy a first shop at once.
    EXPECT_GE(data.economy.starting_money, data.economy.lot_prices[0].base_price);
}

// Building kind k sends only its own two shopper kinds, 2k and 2k + 1, so the roster's pairs
// show the shoppers a player has actually met.
TEST(TownData, EachKindSendsItsOwnShoppers) {
    TownData data;
    std::string error;
    // The loops below rely on a successful load: the loader refuses a roster that is not 12 kinds,
    // so index 2k + 1 stays in range (11 for the last building, k = 5), and it refuses an empty
    // people list, so no level passes without a name being compared.
    ASSERT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error));
    for (std::size_t k = 0; k < data.buildings.size(); ++k) {
        for (const BuildingLevelData& level : data.buildings[k].levels) {
            for (const std::string& name : level.people) {
                // Worked for Grocery, k = 2: the name must be that of people[4] or people[5].
                EXPECT_THAT(name,
                            ::testing::AnyOf(data.people[2 * k].name, data.people[2 * k + 1].name))
                    << data.buildings[k].name;
            }
        }
    }
}

// Merging finds the combined kinds by name, so they may come in any order after the buyable three.
TEST(TownData, CombinedKindsLoadInAnyOrder) {
    DataCopy copy;
    // Trades the first and last combined kinds and leaves Bookstore at 4. The buyable kinds 0 to 2
    // stay put, because their names are tied to their positions: the table below has kind 1
    // refused when it is not Food Store.
    copy.edit("buildings.json", [](json& j) { std::swap(j["kinds"][3], j["kinds"][5]); });
    TownData data;
    std::string error;
    ASSERT_TRUE(load_town_data(copy.dir(), data, error)) << error;
    // The loaded list keeps the order of the file, so Mall now sits at 3. Code that needs a
    // combined kind must look it up by name, not by index.
    EXPECT_EQ(data.buildings[3].name, "Mall");
    EXPECT_EQ(data.buildings[5].name, "Cafe");
}

struct Refusal {
    const char* file;
    std::function<void(json&)> edit;
    // The whole error, not just its start. A kind is called by its name as edited, so renaming
    // kind 1 gives Diner.name, and by its index, as in kinds[2].name, when the name itself is
    // gone.
    std::string message;
};

TEST(TownData, BrokenDataIsRefusedWithFileFieldAndRule) {
    // Some rows also pin which check speaks first: naming kind 3 "Lot" takes Cafe away as well,
    // yet the reserved name is what gets reported. The field blamed need not be the one edited:
    // raising minimum_spend to 20 is reported on maximum_spend, and renaming shopper kind 0 to
    // "Worker" is reported on Office Worker, whose name contains it. The discount rows sit just
    // past the limit: 118 - 19 and 110 - 11 both give 99, below 100.
    const std::vector<Refusal> cases = {
        {"buildings.json", [](json& j) { j["kinds"].erase(5); },
         "data/buildings.json: kinds: must hold exactly 6 kinds (has 5)"},
        {"buildings.json", [](json& j) { at(j, "/kinds/4/name") = "Cafe"; },
         "data/buildings.json: Cafe.name: must be unique (kinds 3 and 4 share it)"},
        {"buildings.json", [](json& j) { at(j, "/kinds/3/name") = "Coffee House"; },
         "data/buildings.json: kinds: must hold a kind named \"Cafe\": Food Store and Grocery "
         "combine into Cafe"},
        {"buildings.json", [](json& j) { at(j, "/kinds/5/name") = "Arcade"; },
         "data/buildings.json: kinds: must hold a kind named \"Mall\": Cafe and Bookstore "
         "combine into Mall"},
        {"buildings.json", [](json& j) { at(j, "/kinds/3/name") = "Lot"; },
         "data/buildings.json: Lot.name: must not be \"Lot\" or \"None\""},
        {"buildings.json", [](json& j) { at(j, "/kinds/5/name") = "None"; },
         "data/buildings.json: None.name: must not be \"Lot\" or \"None\""},
        {"buildings.json", [](json& j) { at(j, "/kinds/1/name") = "Diner"; },
         "data/buildings.json: Diner.name: must be \"Food Store\" (kind 1)"},
        {"buildings.json", [](json& j) { j["kinds"][2].erase("name"); },
         "data/buildings.json: kinds[2].name: is missing"},
        {"buildings.json", [](json& j) { at(j, "/kinds/2/max_level") = 0; },
         "data/buildings.json: Grocery.max_level: must be at least 1"},
        {"buildings.json", [](json& j) { at(j, "/kinds/2/max_level") = 6; },
         "data/buildings.json: Grocery.max_level: must not exceed the 5 levels given"},
        {"buildings.json", [](json& j) { at(j, "/kinds/2/levels/2/spawn_time") = 0; },
         "data/buildings.json: Grocery.levels[2].spawn_time: must be positive"},
        {"buildings.json", [](json& j) { at(j, "/kinds/3/levels/0/produce_time") = -1; },
         "data/buildings.json: Cafe.levels[0].produce_time: must be positive"},
        {"buildings.json", [](json& j) { at(j, "/kinds/0/levels/1/spawn_time") = "soon"; },
         "data/buildings.json: Photocopy Store.levels[1].spawn_time: must be a number"},
        {"buildings.json", [](json& j) { at(j, "/kinds/0/levels/1/minimum_spend") = 20; },
         "data/buildings.json: Photocopy Store.levels[1].maximum_spend: must not be below "
         "minimum_spend"},
        {"buildings.json", [](json& j) { at(j, "/kinds/4/levels/0/people") = json::array(); },
         "data/buildings.json: Bookstore.levels[0].people: must name at least one shopper kind"},
        {"buildings.json", [](json& j) { at(j, "/kinds/4/levels/0/people/0") = "Nobody"; },
         "data/buildings.json: Bookstore.levels[0].people[0]: names no shopper kind of "
         "data/shoppers.json (\"Nobody\")"},
        {"buildings.json", [](json& j) { at(j, "/kinds/5/item") = "None"; },
         "data/buildings.json: Mall.item: must name a goods kind (Paper, Food, BottledWater, "
         "BubbleTea, Book, Jewelry)"},
        {"buildings.json", [](json& j) { at(j, "/kinds/0/levels/0/spwan_time") = 3; },
         "data/buildings.json: Photocopy Store.levels[0].spwan_time: is not a known field"},
        {"shoppers.json", [](json& j) { at(j, "/kinds/1/name") = "Student Nurse"; },
         "data/shoppers.json: Student Nurse.name: contains \"Student\", the name of kind 0"},
        {"shoppers.json", [](json& j) { at(j, "/kinds/0/name") = "Worker"; },
         "data/shoppers.json: Office Worker.name: contains \"Worker\", the name of kind 0"},
        {"shoppers.json", [](json& j) { j["kinds"].erase(11); },
         "data/shoppers.json: kinds: must hold exactly 12 kinds, two per building kind (has 11)"},
        {"shoppers.json", [](json& j) { at(j, "/kinds/2/wallet_by_level").erase(9); },
         "data/shoppers.json: Hungry Kid.wallet_by_level: must hold max_level (10) entries"},
        {"shoppers.json", [](json& j) { at(j, "/kinds/3/starting_level") = 0; },
         "data/shoppers.json: Trucker.starting_level: must be from 1 to max_level (10)"},
        {"powerups.json", [](json& j) { at(j, "/building_level_up/1/max_level") = 5; },
         "data/powerups.json: building_level_up[1].max_level: lets the value reach 6, above "
         "Food Store's max level 5"},
        {"powerups.json", [](json& j) { at(j, "/building_level_up/0/value") = 0; },
         "data/powerups.json: building_level_up[0].value: must be at least 1"},
        {"powerups.json", [](json& j) { at(j, "/discount/0/max_level") = 19; },
         "data/powerups.json: discount[0].max_level: lets the discount reach 19, which brings "
         "Photocopy Store's price growth 118 below 100"},
        {"powerups.json", [](json& j) { j.erase("spawn"); },
         "data/powerups.json: spawn: is missing"},
        {"economy.json", [](json& j) { at(j, "/lot_prices/1/late_price") = 0; },
         "data/economy.json: lot_prices[1].late_price: must be positive"},
        {"economy.json", [](json& j) { at(j, "/lot_prices/2/late_growth") = 130; },
         "data/economy.json: lot_prices[2].late_growth: must not exceed growth"},
        {"economy.json", [](json& j) { j["lot_prices"][1].erase("late_growth"); },
         "data/economy.json: lot_prices[1].late_growth: is missing"},
        {"powerups.json", [](json& j) { at(j, "/discount/2/max_level") = 11; },
         "data/powerups.json: discount[2].max_level: lets the discount reach 11, which brings "
         "Grocery's price growth 110 below 100"},
        {"economy.json", [](json& j) { j["lot_prices"].erase(2); },
         "data/economy.json: lot_prices: must hold exactly 3 records, one per buyable shop kind "
         "(has 2)"},
        {"perks.json", [](json& j) { j["gain_power"] = 1; },
         "data/perks.json: gain_power: must be above 0 and below 1"},
        {"perks.json", [](json& j) { j["move_from"] = "Arcade"; },
         "data/perks.json: move_from: must name a kind of buildings.json"},
        {"perks.json", [](json& j) { at(j, "/regulars/values/2") = 0.1; },
         "data/perks.json: regulars.values[2]: must not be below the level before"},
        {"perks.json", [](json& j) { at(j, "/night_shift/values").erase(5); },
         "data/perks.json: night_shift.values: must hold one value per level of costs"},
        {"perks.json", [](json& j) { at(j, "/head_start/costs/0") = 0; },
         "data/perks.json: head_start.costs[0]: must be a whole number from 1 to 1000000"},
        {"perks.json", [](json& j) { at(j, "/night_shift/values/0") = 0.5; },
         "data/perks.json: night_shift.values[0]: must be at least 1"},
        {"perks.json", [](json& j) { j.erase("regulars"); },
         "data/perks.json: regulars: is missing"},
    };
    // The checks inside do not stop the loop, so one run shows every row that fails, and the trace
    // tells which row it was.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.message);
        // Built anew for each row, so edits never pile up and the refusal can come only from this
        // row's change.
        DataCopy copy;
        copy.edit(c.file, c.edit);
        TownData data;
        std::string error;
        EXPECT_FALSE(load_town_data(copy.dir(), data, error));
        // Compared in full, so rewording a message in the loader, or changing a real value that a
        // message quotes, means updating its row here.
        EXPECT_EQ(error, c.message);
    }
}

TEST(TownData, MissingFileAndBadJsonNameTheFile) {
    DataCopy copy;
    copy.remove("economy.json");
    TownData data;
    std::string error;
    EXPECT_FALSE(load_town_data(copy.dir(), data, error));
    // The error labels the file by its data/ name wherever the folder lies, then gives the path
    // that was really tried, which is why the copy's own directory is part of the expected text.
    EXPECT_EQ(error, "data/economy.json: cannot open " + copy.dir() + "/economy.json");

    // A second copy, because the first has lost economy.json and could be refused for that
    // instead. The error string is reused, so the load has to replace the earlier text for the
    // check below to pass.
    DataCopy broken;
    // Written as raw text, since edit() can only put back well-formed JSON. The text ends after
    // the key and before its value, so spawn is the field being read when parsing fails.
    broken.write("powerups.json", "{\"spawn\": ");
    EXPECT_FALSE(load_town_data(broken.dir(), data, error));
    // The field where the text broke off is named, like any other refusal of the data.
    EXPECT_THAT(error,
                ::testing::StartsWith("data/powerups.json: spawn: is not valid JSON: parse error"));
}

}  // namespace
