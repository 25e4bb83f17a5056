// One lot of the street: mirrors its registry entry, draws itself, spawns shoppers, produces
// goods, and handles the taps that select, merge, combine and demolish.
#pragma once

#include <memory>
#include <string>

#include "core/town_lot.h"
#include "platform/engine.h"

// The lot's name, level, spends, intervals, shopper templates and kind index are the town's
// figures of it (core/town_lot.h).
class GameObject_PlayingLot : public TownLot {
  public:
    int m_Index = 0;
    engine::Text* m_LevelText = nullptr;
    engine::GameObject* m_LevelObject = nullptr;
    // The ring round the selected shop, so it stands apart from the shops it may merge with,
    // which share its full colour.
    engine::GameObject* m_SelectedMark = nullptr;
    // The hammer on each shop that demolition may remove: a mark in shape, not in colour only.
    engine::GameObject* m_DemolishMark = nullptr;
    engine::AudioSource* m_NormalCombine = nullptr;
    engine::AudioSource* m_SpecialCombine = nullptr;

    // The copy for instantiate, which ComponentBase gives the components that derive from it
    // directly.
    std::unique_ptr<engine::Component> clone() const override {
        return std::make_unique<GameObject_PlayingLot>(*this);
    }
    void awake() override;
    void start() override;
    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;
    std::string_view state_name() const override { return "GameObject_PlayingLot"; }
    void write_state(engine::StateWriter& out) const override;

    // Placement and display.
    void f_UpdateImage() override;
    void f_UpdateBuildingData() override;
    void f_SetPrice(double t_Min, double t_Max);
    void f_AllocateLot(int p_Index, int p_BuildingIndex) override;

    // Selection and merging.
    void f_LotSelect();
    // The merge attempt for a selected shop of kind p_MainBuilding on this lot; the town's rules
    // (core/town_rules.h) name the kinds it merges and combines with.
    void f_BuildingMerge(int p_MainBuilding);

    // Production and spawning.
    void f_SelectingConditions();
    void f_SpawningFormula();
    void f_ResetSpawnTime();
    void f_ResetProduceTime();
    void f_ProducingItem();
    void f_UpdateProducedItems(int p_Index);
    void f_SpawnPeople(int p_Shoppers);

    float spawn_countdown() const { return m_SpawnTime; }
    float produce_countdown() const { return m_ProduceTime; }
    engine::Image* image() const { return m_LotCurrentImage; }

  private:
    float m_SpawnTime = 0;
    float m_ProduceTime = 0;
    engine::Image* m_LotCurrentImage = nullptr;
    engine::Button* m_LotButton = nullptr;
    engine::GameObject* m_PeopleContainer = nullptr;
    engine::GameObject* t_TemporaryPeople = nullptr;
    engine::Vector3 t_TemporaryPosition;
    bool t_ObjectFound = false;
};
