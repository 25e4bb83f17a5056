// Reads shoppers.json: twelve shopper kinds, two per building kind, found by their names.
#include <string>
#include <vector>

#include "scenes/data_files.h"

using nlohmann::json;

namespace {

// Turns the parsed JSON root into a checked list of PeopleKindData. read_shoppers checks the root
// and the number of entries, then gives each entry to read_kind along with the label kind_label
// made for it. read_kind fills one record and uses read_table for the two lists that depend on
// max_level. The names are compared with each other last, once the whole list has been read.
constexpr std::size_t kShopperKinds = 12;

// A kind is named in messages by its name, or by its place when it has none.
std::string kind_label(const json& kind, std::size_t i) {
    // The label is made before read_kind has checked the entry, so an entry that is not an object,
    // or whose name is missing, empty or not a string, must still get one: the third entry then
    // becomes "kinds[2]".
    const auto it = kind.is_object() ? kind.find("name") : kind.end();
    if (it != kind.end() && it->is_string() && !it->get<std::string>().empty()) {
        return it->get<std::string>();
    }
    return "kinds[" + std::to_string(i) + "]";
}

// Reads a list that must have one entry per level. max_level has to be checked as at least 1
// beforehand, because the cast to size_t would turn a negative value into a huge length.
std::vector<float> read_table(const DataReader& in, const json& kind, const std::string& owner,
                              const char* key, int max_level) {
    const json& table = in.list(kind, owner, key);
    const std::string where = DataReader::path(owner, key);
    in.require(table.size() == static_cast<std::size_t>(max_level), where,
               "must hold max_level (" + std::to_string(max_level) + ") entries");
    std::vector<float> values;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string entry = where + "[" + std::to_string(i) + "]";
        const float v = in.single(table[i], entry);
        // Zero is accepted; a failure names the single entry, such as "[2]" after the list's path
        // for the third.
        in.require(v >= 0, entry, "must not be negative");
        values.push_back(v);
    }
    return values;
}

PeopleKindData read_kind(const DataReader& in, const json& kind, const std::string& owner) {
    in.object(kind, owner);
    in.only_fields(kind, owner,
                   {"name", "starting_level", "max_level", "starting_experience", "shopping_time",
                    "sprite", "experience_needed", "wallet_by_level"});
    PeopleKindData k;
    k.name = in.text(kind, owner, "name");
    in.require(!k.name.empty(), DataReader::path(owner, "name"), "must not be empty");
    // max_level comes before starting_level and both tables because each of them is checked
    // against it.
    k.max_level = in.whole(kind, owner, "max_level");
    in.require(k.max_level >= 1, DataReader::path(owner, "max_level"), "must be at least 1");
    k.starting_level = in.whole(kind, owner, "starting_level");
    // With max_level 5, starting levels 1 to 5 pass while 0 and 6 fail.
    in.require(k.starting_level >= 1 && k.starting_level <= k.max_level,
               DataReader::path(owner, "starting_level"),
               "must be from 1 to max_level (" + std::to_string(k.max_level) + ")");
    k.experience_needed = read_table(in, kind, owner, "experience_needed", k.max_level);
    k.wallet_by_level = read_table(in, kind, owner, "wallet_by_level", k.max_level);
    k.starting_experience = in.single(kind, owner, "starting_experience");
    in.require(k.starting_experience >= 0, DataReader::path(owner, "starting_experience"),
               "must not be negative");
    k.shopping_time = in.single(kind, owner, "shopping_time");
    in.require(k.shopping_time >= 0, DataReader::path(owner, "shopping_time"),
               "must not be negative");
    k.sprite = in.text(kind, owner, "sprite");
    in.require(!k.sprite.empty(), DataReader::path(owner, "sprite"), "must not be empty");
    return k;
}

}  // namespace

std::vector<PeopleKindData> read_shoppers(const DataReader& in, const json& root) {
    in.object(root, "");
    in.only_fields(root, "", {"kinds"});
    const json& kinds = in.list(root, "", "kinds");
    in.require(kinds.size() == kShopperKinds, "kinds",
               "must hold exactly 12 kinds, two per building kind (has " +
                   std::to_string(kinds.size()) + ")");
    std::vector<PeopleKindData> people;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Kinds keep the order of the file, and the shopper templates are matched to them by that
        // position.
        people.push_back(read_kind(in, kinds[i], kind_label(kinds[i], i)));
    }
    // Shoppers and roster rows find their kind by a name contained in the object's name, so no
    // name may hold another.
    for (std::size_t i = 0; i < people.size(); ++i) {
        // Every ordered pair is visited because containment works one way: "Cook" lies in
        // "Cookie", but not the reverse.
        for (std::size_t j = 0; j < people.size(); ++j) {
            if (i == j) {
                continue;
            }
            const std::string where = DataReader::path(people[i].name, "name");
            // A shared name is reported at the later kind: for kinds 2 and 5, the pair i = 2, j =
            // 5 passes and i = 5, j = 2 fails.
            in.require(people[i].name != people[j].name || i < j, where,
                       "must be unique (kinds " + std::to_string(j) + " and " + std::to_string(i) +
                           " share it)");
            // Equal names pass here, since a string contains itself and the check above already
            // covers them.
            in.require(
                people[i].name == people[j].name ||
                    people[i].name.find(people[j].name) == std::string::npos,
                where,
                "contains \"" + people[j].name + "\", the name of kind " + std::to_string(j));
        }
    }
    return people;
}
