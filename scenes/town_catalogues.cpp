// Copies the tuning data into the catalogue and power-up records the scene's managers hold.
#include "scenes/town_catalogues.h"
#include "core/number_format.h"
#include "lots/class_buildings.h"
#include "powerups/manager_powerups.h"
#include "shoppers/class_people.h"

namespace {

// Copies the loaded tuning data into the records that the managers work with. fill_catalogues goes
// through the building kinds, the shopper kinds and the power-ups, and converts each with
// building, people_kind or record. Building levels name their shoppers as text, and Templates
// turns those names into template objects. The shopper templates must therefore exist before
// fill_catalogues is called.
struct Templates {
    const TownData& data;
    const std::vector<engine::GameObject*>& objects;

    engine::GameObject* named(const std::string& name) const {
        for (std::size_t i = 0; i < data.people.size(); ++i) {
            if (data.people[i].name == name) {
                // Position i in data.people is also the template's position; at() throws if there
                // are fewer templates than kinds.
                return objects.at(i);
            }
        }
        // An unknown name gives null, which building() adds to the level's m_People like any other
        // result.
        return nullptr;
    }
};

c_Building building(const Templates& templates, const BuildingKindData& kind) {
    c_Building b;
    b.m_BuildingName = kind.name;
    b.m_BuildingCurrentLevel = kind.current_level;
    b.m_BuildingMaxLevel = kind.max_level;
    b.m_ItemProduced = kind.item;
    b.m_EmptyLot = kind.empty_lot;
    for (const BuildingLevelData& level : kind.levels) {
        c_BuildingByLevel l;
        for (const std::string& name : level.people) {
            l.m_People.push_back(templates.named(name));
        }
        l.m_BuildingImage = level.image;
        l.m_ProduceTime = level.produce_time;
        l.m_Multiplier = level.multiplier;
        l.m_SpawnTime = level.spawn_time;
        l.m_MinimumSpend = level.minimum_spend;
        l.m_MaximumSpend = level.maximum_spend;
        b.m_ByLevel.push_back(std::move(l));
    }
    return b;
}

// shopping_time and sprite are not copied, so a change to either has no effect through this
// record.
c_People people_kind(const PeopleKindData& kind) {
    c_People p;
    p.m_PeopleName = kind.name;
    p.m_CurrentLevel = kind.starting_level;
    p.m_MaxLevel = kind.max_level;
    p.m_ExperienceNeeded = kind.experience_needed;
    p.m_WalletByLevel = kind.wallet_by_level;
    p.m_CurrentExperience = kind.starting_experience;
    return p;
}

// The first level's price is on show before the first pricing pass, in whole coins as that pass
// gives it.
c_BasePowerUps record(const PowerUpData& data) {
    c_BasePowerUps r;
    // The base price keeps its fraction here, while m_Price below takes the rounded value.
    r.m_BasePrice = data.base_price;
    r.m_Price = round_half_even(data.base_price);
    r.m_PriceGrowth = data.price_growth;
    r.m_Value = data.value;
    r.m_MaxLevel = data.max_level;
    r.m_ValuePerLevel = data.value_per_level;
    return r;
}

}  // namespace

void fill_catalogues(const TownData& data,
                     const std::vector<engine::GameObject*>& shopper_templates,
                     Class_Buildings& buildings, Class_People& people, Manager_PowerUps& m) {
    const Templates templates{data, shopper_templates};
    for (const BuildingKindData& kind : data.buildings) {
        // Kinds are appended, so a second call on the same managers would list each one twice,
        // whereas the power-up records are simply overwritten.
        buildings.m_BuildingList.push_back(building(templates, kind));
    }
    for (const PeopleKindData& kind : data.people) {
        people.m_PeopleList.push_back(people_kind(kind));
    }
    const PowerUpsData& p = data.powerups;
    m.m_PowerMissionReward = record(p.mission_reward);
    // One index serves both arrays, so m_PowerDiscount must be at least as long as
    // m_BuildingLevelUp. The data is read with at(), so a list that is too short throws instead of
    // being read past its end.
    for (std::size_t i = 0; i < m.m_BuildingLevelUp.size(); ++i) {
        m.m_BuildingLevelUp[i] = record(p.building_level_up.at(i));
        m.m_PowerDiscount[i] = record(p.discount.at(i));
    }
    m.m_PowerProduce = record(p.produce);
    m.m_PowerSpawn = record(p.spawn);
    m.m_PowerOfflineIncome = record(p.offline_income);
    m.m_PowerOfflineProduce = record(p.offline_produce);
}
