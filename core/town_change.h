// One change of the town that writes to the store: it lands whole, or the town is put back.
#pragma once

#include "core/town_snapshot.h"
#include "platform/prefs.h"

// Opens a store transaction and takes the town as it stands. Whatever the change then does in
// play lands in the store with commit(), or is put back: when a write or the commit fails, when
// an exception leaves the change, or when the change ends without committing. Either way the town
// in play stays the one the next start reads.
class TownChange {
  public:
    explicit TownChange(Prefs& p_Prefs) : m_Before(TownSnapshot::of_town()), m_Together(p_Prefs) {}
    ~TownChange();
    TownChange(const TownChange&) = delete;
    TownChange& operator=(const TownChange&) = delete;

    // Closes the change; true when its writes landed (or will, inside a larger change). When
    // they did not, the town is already put back.
    bool commit();

  private:
    void f_PutBackIfChanged() const;

    TownSnapshot m_Before;
    Prefs::Transaction m_Together;
    bool m_Closed = false;
};
