// What the town's manager needs of a lot of the street: the shop it holds with the figures the
// purchase, the offline pay and the street's rules read, and what it asks a lot to do. The
// playing lot (lots/) derives from it; the manager finds each lot by this base.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

class TownLot : public engine::Component {
  public:
    std::string m_LotName = "Lot";
    int m_CurrentLevel = 0;
    double m_MinimumSpend = 0;
    double m_MaximumSpend = 0;
    float m_MaxSpawnTime = 0;
    float m_MaxProduceTime = 0;
    std::vector<engine::GameObject*> m_Shoppers;
    int m_BuildingIndexInClass = 0;

    // Redraws the lot from its registry entries.
    virtual void f_UpdateImage() = 0;
    // Copies the catalogue's figures of the lot's kind and level into its own.
    virtual void f_UpdateBuildingData() = 0;
    // Places a newly bought shop of buyable kind p_BuildingIndex on lot p_Index.
    virtual void f_AllocateLot(int p_Index, int p_BuildingIndex) = 0;
};
