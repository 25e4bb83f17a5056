// The hints at the pair the street lacks, decided from the lot registry and the town's rules.
#include "lots/pair_hints.h"

#include "core/manager_gamemanager.h"
#include "core/town_rules.h"
#include "lots/class_buildings.h"

namespace pair_hints {

namespace {

// Finds top-level shops that stand without a partner and words this for the three buy buttons and
// the guide line. The component's update turns registry and catalogue into a list of lots, and
// buy_hint and guide_hint work from that list alone, keeping nothing between calls. What combines
// with what comes from the town's rules. Being at the top needs a level above 0, because an empty
// lot can have 0 for both level and maximum.
bool at_top(const Lot& lot) {
    return lot.level > 0 && lot.level == lot.max_level;
}

// Whether a top-level shop of `name` stands with a top-level partner on another lot.
bool partnered(const std::vector<Lot>& street, std::size_t at) {
    // One partner serves every shop it combines with: two top shops of one kind beside a single
    // top partner both count as partnered.
    for (std::size_t j = 0; j < street.size(); ++j) {
        if (j != at && at_top(street[j]) &&
            !town_rules::combined_kind(street[at].name, street[j].name).empty()) {
            return true;
        }
    }
    return false;
}

// The starting kinds a top-level shop of kind `name` combines with.
std::vector<int> partners_of(const std::string& name, const std::array<std::string, 3>& kinds) {
    std::vector<int> out;
    for (int j = 0; j < 3; ++j) {
        if (!town_rules::combined_kind(name, kinds[static_cast<std::size_t>(j)]).empty()) {
            out.push_back(j);
        }
    }
    return out;
}

// The lots holding a top-level starting shop that has no partner.
std::vector<std::size_t> waiting(const std::vector<Lot>& street,
                                 const std::array<std::string, 3>& kinds) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < street.size(); ++i) {
        bool starting = false;
        for (const std::string& kind : kinds) {
            starting = starting || street[i].name == kind;
        }
        if (starting && at_top(street[i]) && !partnered(street, i)) {
            // Indices go in street order, so the front of the list is the first waiting lot, the
            // one guide_hint names.
            out.push_back(i);
        }
    }
    return out;
}

// Whether every shop that kind `name` combines into already stands at its top level with no
// partner: a shop of `name` could then only add to what already waits.
bool feeds_only_waiting(const std::vector<Lot>& street, const std::string& name) {
    // Stays false for a kind in no combination, which would otherwise pass the loop untested and
    // be reported as feeding only waiting shops.
    bool combines = false;
    for (const town_rules::Combination& c : town_rules::kCombinations) {
        if (c.one != name && c.other != name) {
            continue;
        }
        combines = true;
        bool waits = false;
        for (std::size_t i = 0; i < street.size(); ++i) {
            waits =
                waits || (street[i].name == c.result && at_top(street[i]) && !partnered(street, i));
        }
        // One result that is not waiting is enough: a kind that makes two results, with only one
        // of them waiting, is still worth buying.
        if (!waits) {
            return false;
        }
    }
    return combines;
}

}  // namespace

std::string buy_hint(const std::vector<Lot>& street, const std::array<std::string, 3>& kinds,
                     int k) {
    const std::string& kind = kinds.at(static_cast<std::size_t>(k));
    bool waits_itself = false;
    bool wanted = false;
    for (const std::size_t i : waiting(street, kinds)) {
        waits_itself = waits_itself || street[i].name == kind;
        for (const int j : partners_of(street[i].name, kinds)) {
            wanted = wanted || j == k;
        }
    }
    // Tested before `wanted` so that it wins: with a top bookstore and a top food store both
    // waiting, a photocopy store would pair the food store but only make another bookstore, so its
    // button says "No partner".
    if (feeds_only_waiting(street, kind)) {
        return "No partner";
    }
    if (wanted) {
        return "Partner!";
    }
    return waits_itself ? "No partner" : "";
}

std::string guide_hint(const std::vector<Lot>& street, const std::array<std::string, 3>& kinds) {
    const std::vector<std::size_t> lots = waiting(street, kinds);
    std::vector<std::string> partners;
    // The street's size stands for "no lot found"; it is tested before the list is indexed and
    // ends in an empty hint.
    std::size_t at = street.size();
    if (!lots.empty()) {
        at = lots.front();
        for (const int j : partners_of(street[at].name, kinds)) {
            partners.push_back(kinds[static_cast<std::size_t>(j)]);
        }
    } else {
        // A combined shop that waits is why the buttons warn off the kinds that only feed it.
        for (std::size_t i = 0; i < street.size() && at == street.size(); ++i) {
            // No starting shop waits in this branch, so a match is a shop of another kind.
            // has_partner passes over kinds that combine with nothing, and the loop stops at the
            // first match.
            if (at_top(street[i]) && town_rules::has_partner(street[i].name) &&
                !partnered(street, i)) {
                at = i;
            }
        }
        for (const town_rules::Combination& c : town_rules::kCombinations) {
            if (at < street.size() && (c.one == street[at].name || c.other == street[at].name)) {
                // The shop may be on either side of a combination, so the partner is whichever
                // side it is not.
                partners.emplace_back(c.one == street[at].name ? c.other : c.one);
            }
        }
    }
    if (at == street.size()) {
        return "";
    }
    const Lot& lot = street[at];
    std::string names;
    for (std::size_t n = 0; n < partners.size(); ++n) {
        // The first name gets no article because the sentence below supplies "grow a". Two names
        // read "X or a Y", three read "X, a Y or a Z".
        names += (n == 0 ? "" : n + 1 == partners.size() ? " or a " : ", a ") + partners[n];
    }
    return "Your Lv. " + std::to_string(lot.level) + " " + lot.name + " has no partner: grow a " +
           names + " to the top level";
}

}  // namespace pair_hints

void GameObject_PairHints::update() {
    const Manager_GameManager* gm = Manager_GameManager::m_Instance;
    const Class_Buildings* catalogue = Class_Buildings::m_Instance;
    // The first three catalogue kinds are the starting kinds. Until they are there, the texts stay
    // as they are and, with t_Shown unset, the next frame tries again.
    if (!gm || !catalogue || catalogue->m_BuildingList.size() < 3) {
        return;
    }
    // The hints change only with the street.
    if (t_Shown && gm->m_LotName == t_Names && gm->m_LotLevels == t_Levels) {
        return;
    }
    // Makes the first pass fill the texts even if the registry lists equal the still empty copies.
    t_Shown = true;
    t_Names = gm->m_LotName;
    t_Levels = gm->m_LotLevels;
    std::array<std::string, 3> kinds;
    for (std::size_t k = 0; k < 3; ++k) {
        kinds[k] = catalogue->m_BuildingList[k].m_BuildingName;
    }
    std::vector<pair_hints::Lot> street;
    for (std::size_t i = 0; i < gm->m_LotName.size() && i < gm->m_LotLevels.size(); ++i) {
        int kind = -1;
        catalogue->f_FindBuildingIndex(gm->m_LotName[i], kind);
        // A name without a kind gets a maximum of 0, which at_top can never match, so it neither
        // waits nor serves as a partner.
        const int top =
            kind >= 0 ? catalogue->m_BuildingList[static_cast<std::size_t>(kind)].m_BuildingMaxLevel
                      : 0;
        street.push_back({gm->m_LotName[i], gm->m_LotLevels[i], top});
    }
    for (int k = 0; k < 3; ++k) {
        // A button slot without a text is skipped, so the hints can be wired up in part.
        if (engine::Text* hint = m_BuyHints[static_cast<std::size_t>(k)]) {
            hint->text = pair_hints::buy_hint(street, kinds, k);
        }
    }
    if (m_GuideHint) {
        m_GuideHint->text = pair_hints::guide_hint(street, kinds);
    }
}

void GameObject_PairHints::remap(const engine::CloneMap& map) {
    // Taken by reference so the mapped pointer is stored back in the array. The remembered street
    // holds plain values and needs no mapping.
    for (engine::Text*& hint : m_BuyHints) {
        hint = map.map(hint);
    }
    m_GuideHint = map.map(m_GuideHint);
}
