// The building guide: pages through the shop kinds and their levels, with the shop's rates, its
// picture and what it merges or combines into.
#pragma once

#include <vector>

#include "platform/engine.h"

class GameObject_BuildingImages : public engine::ComponentBase<GameObject_BuildingImages> {
  public:
    engine::Image* m_BuildingPreview = nullptr;
    engine::Image* m_CurrentBuilding = nullptr;
    engine::Image* m_OtherBuilding = nullptr;
    engine::Image* m_MergedBuilding = nullptr;
    int m_BuildingIndex = 0;
    int m_BuildingLevelIndex = 0;
    engine::Text* m_BuildingName = nullptr;
    engine::Text* m_ProduceRate = nullptr;
    engine::Text* m_SpentRate = nullptr;
    engine::Text* m_PeopleRate = nullptr;
    engine::GameObject* m_BuildingCombinations = nullptr;
    engine::Button* m_NextButton = nullptr;
    engine::Button* m_PreviousButton = nullptr;
    // One production icon per catalogue kind.
    std::vector<engine::Sprite> m_GameSprite;
    engine::Image* m_ProductionIcon = nullptr;

    void f_BuildingNavigator(int p_Index);
    void f_IndexNavigator(int p_Index);
    void f_ShopCombineSprite(int p_OtherBuilding, int p_MergedBuilding);
    // Every frame while the guide is shown: texts, buttons and pictures of the shown shop.
    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;

    bool is_first() const { return t_IsFirst; }

  private:
    // The kinds that the shown kind combines with at its top level, nearest after it first.
    std::vector<int> f_Partners(int p_Kind) const;
    // The kind that `p_Kind` and `p_Partner` combine into.
    int f_Combined(int p_Kind, int p_Partner) const;

    bool t_IsFirst = false;
    float t_TimeCountDown = 0;
};
