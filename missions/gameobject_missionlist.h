// Stacks the shown rows of the missions panel from the top, in child order, so the orders and
// the placeholder after them sit one under the other without gaps.
#pragma once

#include "platform/engine.h"

class GameObject_MissionList : public engine::ComponentBase<GameObject_MissionList> {
  public:
    // Local y of the first row's centre and the distance between rows, in the list's units.
    float m_Top = 0;
    float m_Step = 100;

    // Every frame: places each shown child under the one before it.
    void update() override;
};
