// A list that shows as many of its shown rows as fit, from a first row the player scrolls to
// with the mouse wheel or by dragging.
#pragma once

#include "platform/engine.h"

class GameObject_ScrollList : public engine::ComponentBase<GameObject_ScrollList> {
  public:
    // The rows' parent; its shown children are the list.
    engine::GameObject* m_Content = nullptr;
    float m_RowHeight = 124;
    // Rows that fit in the list's own rect.
    int m_RowsShown = 9;
    int m_FirstRow = 0;
    // Where the window's wheel and drags arrive.
    engine::ScrollArea* m_Input = nullptr;

    // Every frame while shown: takes the player's scrolling, then the rows from m_FirstRow stand
    // in the rect and the others far away.
    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;
    // Moves the first row by `p_Rows`, within the rows there are to show.
    void f_Scroll(int p_Rows);
    // Rows currently shown by the content, whether or not they fit.
    int shown_rows() const;
};
