// Placing the missions panel's placeholder.
#include "missions/gameobject_missionunlock.h"

// Moves itself last at each showing, because the list stacks rows in child order.
void GameObject_MissionUnlock::f_SetPosition(int p_Slot) {
    if (p_Slot <= 0) {
        game_object().set_active(false);
        return;
    }
    game_object().set_active(true);
    game_object().set_as_last_sibling();
}
