// The scrolling list's row placement.
#include "shell/gameobject_scrolllist.h"

#include <algorithm>

namespace {

// Rows scrolled out of the list stand here, beyond any screen, so they are neither seen nor hit.
constexpr float kParkedY = 100000;

}  // namespace

int GameObject_ScrollList::shown_rows() const {
    int shown = 0;
    if (m_Content != nullptr) {
        for (std::size_t i = 0; i < m_Content->child_count(); ++i) {
            shown += m_Content->child(i)->active_self() ? 1 : 0;
        }
    }
    return shown;
}

void GameObject_ScrollList::f_Scroll(int p_Rows) {
    // With 12 shown rows and 9 that fit, the first row runs from 0 to 3. With 5 rows the
    // difference is negative, and max keeps clamp's upper bound from falling below 0.
    const int last_first = std::max(0, shown_rows() - m_RowsShown);
    m_FirstRow = std::clamp(m_FirstRow + p_Rows, 0, last_first);
}

void GameObject_ScrollList::update() {
    if (m_Input != nullptr) {
        f_Scroll(m_Input->pending_rows);
        m_Input->pending_rows = 0;
    } else {
        // A move of zero still clamps, in case rows were hidden since the last frame and
        // m_FirstRow now lies too far down.
        f_Scroll(0);
    }
    if (m_Content == nullptr) {
        return;
    }
    const float top = game_object().transform().size.y / 2 - m_RowHeight / 2;
    int place = 0;
    for (std::size_t i = 0; i < m_Content->child_count(); ++i) {
        engine::GameObject& row = *m_Content->child(i);
        if (!row.active_self()) {
            continue;
        }
        // place counts active rows only, so a hidden row leaves no gap. With m_FirstRow at 2, the
        // first two rows get slots -2 and -1 and are parked.
        const int slot = place - m_FirstRow;
        ++place;
        row.transform().local_position.y = slot >= 0 && slot < m_RowsShown
                                               ? top - m_RowHeight * static_cast<float>(slot)
                                               : kParkedY;
    }
}

void GameObject_ScrollList::remap(const engine::CloneMap& map) {
    m_Content = map.map(m_Content);
    m_Input = map.map(m_Input);
}
