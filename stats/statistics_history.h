// The samples the statistics keep as the town plays: recording a minute's income, folding old
// minutes into hours, and the keys of the saved game they read from and write to.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "core/statistics_blocks.h"
#include "platform/engine.h"

class Prefs;

class c_StatsHistory {
  public:
    // In order of time: the minutes of the last two days, the hours of the last ninety.
    std::deque<c_MinuteSample> m_Minutes;
    std::deque<c_HourSample> m_Hours;

    // Adds p_Income coins to minute p_Minute and sets its money and shops bought; minutes older
    // than two days fold into their hours, hours older than ninety days go. Samples later than
    // p_Minute (a clock that ran ahead and was set back, or a damaged save) are no record of
    // play and are dropped; the count dropped is returned.
    std::size_t f_Record(int64_t p_Minute, double p_Income, double p_Money, int32_t p_Shops);
    // Reads every slot's key; a key that is not what the game saves there is logged and its
    // samples left out, and play goes on with the others.
    void f_Load(const Prefs& p_Prefs, engine::Log& p_Log);
    // Writes the slots whose samples changed since the last save; a slot left empty is removed.
    void f_SaveChanged(Prefs& p_Prefs);
    bool f_Changed() const;
    // Which slots wait to be written: a save the store refused puts them back.
    struct c_Unsaved {
        std::array<bool, stats_blocks::kMinuteSlots> m_Minutes{};
        std::array<bool, stats_blocks::kHourSlots> m_Hours{};
        bool operator==(const c_Unsaved&) const = default;
    };
    c_Unsaved f_Unsaved() const { return {t_MinuteSlotChanged, t_HourSlotChanged}; }
    void f_SetUnsaved(const c_Unsaved& p_Unsaved) {
        t_MinuteSlotChanged = p_Unsaved.m_Minutes;
        t_HourSlotChanged = p_Unsaved.m_Hours;
    }
    // Rises with every change, so a page can tell when to draw again.
    uint64_t m_Revision = 0;

  private:
    void f_Fold(int64_t p_Now);
    void f_AddToHour(const c_MinuteSample& p_Minute);

    std::array<bool, stats_blocks::kMinuteSlots> t_MinuteSlotChanged{};
    std::array<bool, stats_blocks::kHourSlots> t_HourSlotChanged{};
};
