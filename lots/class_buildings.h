// The building catalogue: the six kinds a lot can hold, with their per-level data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_kind.h"
#include "core/shop_kinds.h"
#include "platform/engine.h"

class c_BuildingByLevel {
  public:
    // Shopper templates a lot of this kind and level may send; one is drawn per spawn.
    std::vector<engine::GameObject*> m_People;
    engine::Sprite m_BuildingImage;
    float m_ProduceTime = 0;
    int m_Multiplier = 0;
    float m_SpawnTime = 0;
    double m_MinimumSpend = 0;
    double m_MaximumSpend = 0;
};

class c_Building {
  public:
    std::string m_BuildingName;
    int m_BuildingCurrentLevel = 0;
    int m_BuildingMaxLevel = 1;
    e_ItemToProduce m_ItemProduced = e_ItemToProduce::Paper;
    engine::Sprite m_EmptyLot;
    // Entry i describes level i + 1.
    std::vector<c_BuildingByLevel> m_ByLevel;
};

// The town's manager reads the kinds' names and top levels through core/shop_kinds.h.
class Class_Buildings : public engine::ComponentBase<Class_Buildings>, public ShopKinds {
  public:
    static Class_Buildings* m_Instance;
    std::vector<c_Building> m_BuildingList;

    void awake() override;
    void on_destroy() override;
    std::string_view state_name() const override { return "Class_Buildings"; }
    void write_state(engine::StateWriter& out) const override;

    // The kind named `name`, scanning the whole list so the last match wins; `index` keeps its
    // value when no kind has that name.
    void f_FindBuildingIndex(std::string_view name, int& index) const;

    const std::string& f_KindName(int p_Kind) const override;
    std::optional<int> f_TopLevel(std::string_view p_Name) const override;
};
