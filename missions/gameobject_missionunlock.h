// The placeholder row of the missions panel, shown after the missions while a slot is free.
#pragma once

#include "platform/engine.h"

class GameObject_MissionUnlock : public engine::ComponentBase<GameObject_MissionUnlock> {
  public:
    // Hides the placeholder when no slot is free, else shows it after every mission slot.
    void f_SetPosition(int p_Slot);
};
