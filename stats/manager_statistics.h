// The statistics' sampler: as the town plays on the game clock it records each minute's income,
// the money and the shops bought, and keeps them in the saved game with the town's saves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/town_part.h"
#include "platform/engine.h"
#include "stats/statistics_history.h"

class Manager_Statistics : public engine::ComponentBase<Manager_Statistics>, public TownPart {
  public:
    c_StatsHistory m_History;

    // Creation: reads the saved samples once.
    void awake() override;
    // Every frame while the game clock runs with a Unix time: the frame's income, the money and
    // the shops bought go to the clock's minute. Without the clock nothing is recorded, and the
    // time shows as time away.
    void update() override;
    // Held by a change that may fail: which blocks still wait to be written, so a save the store
    // refused writes them again at the next one.
    std::unique_ptr<Held> f_Hold() override;
    // The blocks whose samples changed since the last save.
    void f_SaveWithClock(Prefs& p_Prefs) override;
    std::string_view state_name() const override { return "Manager_Statistics"; }
    void write_state(engine::StateWriter& out) const override;

    // The minute the clock stands at; without the clock, the last sample's; else nothing.
    std::optional<int64_t> f_NowMinute() const;

  private:
    double t_LastMoney = -1;
    bool t_OfflineShown = false;
    bool t_DropLogged = false;
};
