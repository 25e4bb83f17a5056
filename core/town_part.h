// A part of the town outside the core that keeps keys of its own in the saved game, written
// with the town's saves of its running clock: once a minute, at every pause and quit, and with
// a payout for time away. The core calls the parts without knowing what they are.
#pragma once

#include <vector>

class Prefs;

class c_TownPart {
  public:
    // The parts in play, each from its f_JoinTownSaves to its f_LeaveTownSaves.
    static std::vector<c_TownPart*> m_Parts;

    // Every part writes what changed since its last save, inside the caller's transaction.
    static void f_SaveParts(Prefs& p_Prefs);

    // Writes the keys that changed since its last save; a part writes only into its own
    // town's store, which is the one it was given when several towns run side by side.
    virtual void f_SaveChanged(Prefs& p_Prefs) = 0;

  protected:
    c_TownPart() = default;
    c_TownPart(const c_TownPart&) = default;
    c_TownPart& operator=(const c_TownPart&) = default;
    ~c_TownPart();

    void f_JoinTownSaves();
    void f_LeaveTownSaves();
};
