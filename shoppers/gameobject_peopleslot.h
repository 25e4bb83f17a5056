// One row of the shopper roster: a kind's name and level, its wallet and its experience.
#pragma once

#include "platform/engine.h"

class GameObject_PeopleSlot : public engine::ComponentBase<GameObject_PeopleSlot> {
  public:
    engine::Text* m_PeopleName = nullptr;
    engine::Text* m_Pocket = nullptr;
    engine::Text* m_Experience = nullptr;
    engine::Image* m_ExperienceBar = nullptr;
    int m_IndexInList = 0;

    // When the row first becomes active: its labels and bar from its children 5, 7, 9 and 10,
    // and its kind from its own name.
    void awake() override;
    // Each time the row is switched on: it hides itself while its shop kind is unopened.
    void on_enable() override;
    // Every frame while shown: the texts and the bar of its kind.
    void update() override;
};
