// Putting the town back when a change does not land in the store.
#include "core/town_change.h"

TownChange::~TownChange() {
    if (m_Closed) {
        return;
    }
    m_Together.rollback();
    f_PutBackIfChanged();
}

bool TownChange::commit() {
    m_Closed = true;
    const bool landed = m_Together.commit();
    if (!landed) {
        f_PutBackIfChanged();
    }
    return landed;
}

// A change that altered nothing the store keeps leaves the selection it made: there is nothing
// on disk it could differ from.
void TownChange::f_PutBackIfChanged() const {
    if (!m_Before.same_town(TownSnapshot::of_town())) {
        m_Before.put_back();
    }
}
