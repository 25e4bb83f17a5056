// Placing the rows of the missions panel.
#include "missions/gameobject_missionlist.h"

// Only shown children lower y: with top 0 and step 100, a hidden middle row leaves its neighbours
// at 0 and -100.
void GameObject_MissionList::update() {
    float y = m_Top;
    for (std::size_t i = 0; i < game_object().child_count(); ++i) {
        engine::GameObject& row = *game_object().child(i);
        if (row.active_self()) {
            row.transform().local_position = {0, y, 0};
            y -= m_Step;
        }
    }
}
