// Reads buildings.json: the six building kinds, the buyable three first, with one entry per level.
#include <array>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/town_rules.h"
#include "scenes/data_files.h"

using nlohmann::json;

namespace {

// The message in read_buildings spells this number out as 6, so change both together.
constexpr std::size_t kBuildingKinds = 6;
// The buyable kinds, which shop buttons, prices and power-ups address by place and name.
constexpr std::array<const char*, 3> kFixedNames{"Photocopy Store", "Food Store", "Grocery"};

// Names a kind in error messages before anything about it has been checked, so it must cope with
// any JSON value. A kind that is no object, or whose name is absent, not a string or empty, is
// labelled by place, such as kinds[2].
std::string kind_label(const json& kind, std::size_t i) {
    const auto it = kind.is_object() ? kind.find("name") : kind.end();
    if (it != kind.end() && it->is_string() && !it->get<std::string>().empty()) {
        return it->get<std::string>();
    }
    return "kinds[" + std::to_string(i) + "]";
}

// The match is exact, including case.
bool known_shopper(const std::vector<PeopleKindData>& people, const std::string& name) {
    for (const PeopleKindData& p : people) {
        if (p.name == name) {
            return true;
        }
    }
    return false;
}

// The owner is the path of this level, such as Grocery.levels[0], and starts the path of every
// field reported from here.
BuildingLevelData read_level(const DataReader& in, const json& level, const std::string& owner,
                             const std::vector<PeopleKindData>& people) {
    in.object(level, owner);
    in.only_fields(level, owner,
                   {"image", "people", "produce_time", "multiplier", "spawn_time", "minimum_spend",
                    "maximum_spend"});
    BuildingLevelData l;
    l.image = in.text(level, owner, "image");
    in.require(!l.image.empty(), DataReader::path(owner, "image"), "must not be empty");
    const json& templates = in.list(level, owner, "people");
    const std::string people_path = DataReader::path(owner, "people");
    in.require(!templates.empty(), people_path, "must name at least one shopper kind");
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const std::string entry = people_path + "[" + std::to_string(i) + "]";
        const std::string name = in.text(templates[i], entry);
        in.require(known_shopper(people, name), entry,
                   "names no shopper kind of data/shoppers.json (\"" + name + "\")");
        // Order and repeats are kept, so a name listed twice is stored twice.
        l.people.push_back(name);
    }
    l.produce_time = in.single(level, owner, "produce_time");
    in.require(l.produce_time > 0, DataReader::path(owner, "produce_time"), "must be positive");
    l.spawn_time = in.single(level, owner, "spawn_time");
    in.require(l.spawn_time > 0, DataReader::path(owner, "spawn_time"), "must be positive");
    l.multiplier = in.whole(level, owner, "multiplier");
    l.minimum_spend = in.number(level, owner, "minimum_spend");
    in.require(l.minimum_spend >= 0, DataReader::path(owner, "minimum_spend"),
               "must not be negative");
    l.maximum_spend = in.number(level, owner, "maximum_spend");
    // Equal bounds pass and give a fixed amount. Since the minimum is already known not to be
    // negative, this check keeps the maximum from being negative too.
    in.require(l.maximum_spend >= l.minimum_spend, DataReader::path(owner, "maximum_spend"),
               "must not be below minimum_spend");
    return l;
}

// Checks run from the name to the levels, and the first broken rule is the one reported. The index
// is the kind's place in the file, which decides whether its name is fixed.
BuildingKindData read_kind(const DataReader& in, const json& kind, std::size_t index,
                           const std::vector<PeopleKindData>& people) {
    const std::string owner = kind_label(kind, index);
    in.object(kind, owner);
    in.only_fields(kind, owner,
                   {"name", "current_level", "max_level", "item", "empty_lot", "levels"});
    BuildingKindData k;
    k.name = in.text(kind, owner, "name");
    const std::string name_path = DataReader::path(owner, "name");
    in.require(!k.name.empty(), name_path, "must not be empty");
    // "Lot" marks an empty lot in the registry and "None" the empty selection.
    in.require(k.name != "Lot" && k.name != "None", name_path, "must not be \"Lot\" or \"None\"");
    // Places 0 to 2 must carry exactly these names, so swapping Food Store and Grocery in the file
    // is refused at kind 1. Later places may hold any other allowed name.
    if (index < kFixedNames.size()) {
        in.require(k.name == kFixedNames[index], name_path,
                   std::string("must be \"") + kFixedNames[index] + "\" (kind " +
                       std::to_string(index) + ")");
    }
    k.current_level = in.whole(kind, owner, "current_level");
    const std::string item = in.text(kind, owner, "item");
    const auto goods = item_from_name(item);
    // An unknown name gives no value, so that is tested before the item is looked at. None is
    // refused as well, because a shop has to produce something.
    in.require(goods.has_value() && *goods != e_ItemToProduce::None,
               DataReader::path(owner, "item"),
               "must name a goods kind (Paper, Food, BottledWater, BubbleTea, Book, Jewelry)");
    // Relies on the check above having thrown for an unknown item, as there would be nothing to
    // dereference.
    k.item = *goods;
    k.empty_lot = in.text(kind, owner, "empty_lot");
    in.require(!k.empty_lot.empty(), DataReader::path(owner, "empty_lot"), "must not be empty");
    // The list is fetched before max_level because its length is the upper limit for that number.
    const json& levels = in.list(kind, owner, "levels");
    k.max_level = in.whole(kind, owner, "max_level");
    const std::string max_path = DataReader::path(owner, "max_level");
    // This has to come before the comparison with the list size: a negative number cast to an
    // unsigned type becomes huge and would be reported as exceeding the levels given.
    in.require(k.max_level >= 1, max_path, "must be at least 1");
    in.require(static_cast<std::size_t>(k.max_level) <= levels.size(), max_path,
               "must not exceed the " + std::to_string(levels.size()) + " levels given");
    // Every level given is read and checked, even those past max_level: with five levels and a
    // max_level of 3, a mistake in the fifth still fails the file.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string level_path = owner + ".levels[" + std::to_string(i) + "]";
        k.levels.push_back(read_level(in, levels[i], level_path, people));
    }
    return k;
}

bool has_kind(const std::vector<BuildingKindData>& buildings, std::string_view name) {
    for (const BuildingKindData& kind : buildings) {
        if (kind.name == name) {
            return true;
        }
    }
    return false;
}

// Merging and combining find kinds by name, so the combined kinds may stand in any order after
// the buyable three, but every kind the town's rules name must be there.
void check_combinations(const DataReader& in, const std::vector<BuildingKindData>& buildings) {
    // Both ingredients and the result of each combination are looked up, and the message names the
    // whole combination so that the reason for the missing kind is clear.
    for (const town_rules::Combination& c : town_rules::kCombinations) {
        for (const std::string_view name : {c.one, c.other, c.result}) {
            in.require(has_kind(buildings, name), "kinds",
                       "must hold a kind named \"" + std::string(name) +
                           "\": " + std::string(c.one) + " and " + std::string(c.other) +
                           " combine into " + std::string(c.result));
        }
    }
}

}  // namespace

// Needs the shopper kinds already loaded, since each level's shoppers are checked against them.
// Any broken rule throws, so a returned list is complete and in file order.
std::vector<BuildingKindData> read_buildings(const DataReader& in, const json& root,
                                             const std::vector<PeopleKindData>& people) {
    in.object(root, "");
    in.only_fields(root, "", {"kinds"});
    const json& kinds = in.list(root, "", "kinds");
    // The exact count also ensures that places 0 to 2 exist, so read_kind gets to check all three
    // fixed names.
    in.require(kinds.size() == kBuildingKinds, "kinds",
               "must hold exactly 6 kinds (has " + std::to_string(kinds.size()) + ")");
    std::vector<BuildingKindData> buildings;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        buildings.push_back(read_kind(in, kinds[i], i, people));
        // Each new kind is compared with those before it, so every pair is checked once. If kind 4
        // repeats the name of kind 3, the message says kinds 3 and 4 share it. Without this, a
        // lookup by name could not tell the two apart.
        for (std::size_t j = 0; j < i; ++j) {
            in.require(buildings[j].name != buildings[i].name,
                       DataReader::path(buildings[i].name, "name"),
                       "must be unique (kinds " + std::to_string(j) + " and " + std::to_string(i) +
                           " share it)");
        }
    }
    // Runs after the loop because a combination may name a kind that stands anywhere in the list.
    check_combinations(in, buildings);
    return buildings;
}
