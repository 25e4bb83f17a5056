// Recording, folding, reading and writing the statistics' samples.
#include "stats/statistics_history.h"

#include <algorithm>
#include <vector>

#include "platform/prefs.h"

using namespace stats_blocks;

// Keeps the samples in two deques in ascending time, recent minutes and older hours, and moves
// them to and from numbered slots of the saved game. f_Record adds to the newest minute or appends
// one, then folds minutes that have grown too old into their hours. Recording and folding mark the
// slot of each sample they touch; f_SaveChanged writes or removes just the marked slots and clears
// their marks. f_Load replaces both deques, so it has to come before the first recording, or what
// was recorded is lost.
std::size_t c_StatsHistory::f_Record(int64_t p_Minute, double p_Income, double p_Money,
                                     int32_t p_Shops) {
    std::size_t dropped = 0;
    while (!m_Minutes.empty() && m_Minutes.back().m_Minute > p_Minute) {
        t_MinuteSlotChanged[minute_slot(m_Minutes.back().m_Minute)] = true;
        m_Minutes.pop_back();
        ++dropped;
    }
    // The hour p_Minute lies in stays: for minute 125, hour 3 goes and hour 2 remains.
    while (!m_Hours.empty() && m_Hours.back().m_Hour > p_Minute / 60) {
        t_HourSlotChanged[hour_slot(m_Hours.back().m_Hour)] = true;
        m_Hours.pop_back();
        ++dropped;
    }
    // Nothing later than p_Minute is left, so the last sample is either older, and a new one
    // follows it, or is this very minute, and the call adds to it.
    if (m_Minutes.empty() || p_Minute > m_Minutes.back().m_Minute) {
        m_Minutes.push_back(c_MinuteSample{p_Minute, 0, 0, 0});
    }
    c_MinuteSample& sample = m_Minutes.back();
    // Called many times within a minute: income adds up, while money and shops keep the latest
    // value.
    sample.m_Income += p_Income;
    sample.m_Money = p_Money;
    sample.m_Shops = p_Shops;
    t_MinuteSlotChanged[minute_slot(sample.m_Minute)] = true;
    ++m_Revision;
    f_Fold(p_Minute);
    return dropped;
}

// Minutes from p_Now - kMinutesKept + 1 to p_Now stay; hours likewise for kHoursKept.
void c_StatsHistory::f_Fold(int64_t p_Now) {
    while (!m_Minutes.empty() && m_Minutes.front().m_Minute <= p_Now - kMinutesKept) {
        t_MinuteSlotChanged[minute_slot(m_Minutes.front().m_Minute)] = true;
        // f_AddToHour takes the front by reference, so it has to run before the pop.
        f_AddToHour(m_Minutes.front());
        m_Minutes.pop_front();
    }
    const int64_t hour_now = p_Now / 60;
    // Runs after the minutes have folded: after a long absence a minute may fold into an hour that
    // is itself too old, and that hour then goes in the same call.
    while (!m_Hours.empty() && m_Hours.front().m_Hour <= hour_now - kHoursKept) {
        t_HourSlotChanged[hour_slot(m_Hours.front().m_Hour)] = true;
        m_Hours.pop_front();
    }
}

void c_StatsHistory::f_AddToHour(const c_MinuteSample& p_Minute) {
    const int64_t hour = p_Minute.m_Minute / 60;
    // Finds the first hour not before this one, so a missing hour is inserted where the deque
    // stays in order. Minute 185 belongs to hour 3.
    auto at = std::lower_bound(m_Hours.begin(), m_Hours.end(), hour,
                               [](const c_HourSample& h, int64_t v) { return h.m_Hour < v; });
    if (at == m_Hours.end() || at->m_Hour != hour) {
        at = m_Hours.insert(at, c_HourSample{hour, 0, 0, 0, 0});
    }
    at->m_Income += p_Minute.m_Income;
    // Counts the minutes played, by which the hour's income is later averaged. The cap holds
    // should a minute fold into the same hour twice.
    at->m_Minutes = std::min(60, at->m_Minutes + 1);
    // Minutes fold oldest first, so the hour ends up with the money and shops of its last minute.
    at->m_Money = p_Minute.m_Money;
    at->m_Shops = p_Minute.m_Shops;
    t_HourSlotChanged[hour_slot(hour)] = true;
}

void c_StatsHistory::f_Load(const Prefs& p_Prefs, engine::Log& p_Log) {
    m_Minutes.clear();
    m_Hours.clear();
    std::vector<c_MinuteSample> minutes;
    for (int slot = 0; slot < kMinuteSlots; ++slot) {
        const std::string key = minute_key(slot);
        // A slot without a key is simply empty and is not logged as damage.
        if (!p_Prefs.has_key(key)) {
            continue;
        }
        // A value of another type is not decoded but given a fault here, so both kinds of damage
        // take the same path below.
        const c_BlockRead<c_MinuteSample> read =
            p_Prefs.holds(key, PrefType::String)
                ? decode_minutes(slot, p_Prefs.get_string(key))
                : c_BlockRead<c_MinuteSample>{{}, std::string("it is not a text")};
        if (read.m_Fault) {
            p_Log.error(key + ": " + *read.m_Fault + "; its samples are left out");
            // Rewritten with the next save, so the damage is not read again.
            t_MinuteSlotChanged[slot] = true;
            continue;
        }
        minutes.insert(minutes.end(), read.m_Samples.begin(), read.m_Samples.end());
    }
    std::vector<c_HourSample> hours;
    for (int slot = 0; slot < kHourSlots; ++slot) {
        const std::string key = hour_key(slot);
        if (!p_Prefs.has_key(key)) {
            continue;
        }
        const c_BlockRead<c_HourSample> read =
            p_Prefs.holds(key, PrefType::String)
                ? decode_hours(slot, p_Prefs.get_string(key))
                : c_BlockRead<c_HourSample>{{}, std::string("it is not a text")};
        if (read.m_Fault) {
            p_Log.error(key + ": " + *read.m_Fault + "; its samples are left out");
            // As with the minutes, the mark makes the next save replace the damaged key, or remove
            // it if the slot has no samples.
            t_HourSlotChanged[slot] = true;
            continue;
        }
        hours.insert(hours.end(), read.m_Samples.begin(), read.m_Samples.end());
    }
    // Blocks of different slots never share a minute or an hour.
    std::sort(minutes.begin(), minutes.end(), [](const c_MinuteSample& a, const c_MinuteSample& b) {
        return a.m_Minute < b.m_Minute;
    });
    std::sort(hours.begin(), hours.end(),
              [](const c_HourSample& a, const c_HourSample& b) { return a.m_Hour < b.m_Hour; });
    // Slots were read by number, not by time; the rest of the class relies on the oldest sample
    // being in front and the newest at the back.
    m_Minutes.assign(minutes.begin(), minutes.end());
    m_Hours.assign(hours.begin(), hours.end());
    ++m_Revision;
}

// True as well after a load that met a damaged block, even if nothing has been recorded since.
bool c_StatsHistory::f_Changed() const {
    return std::ranges::any_of(t_MinuteSlotChanged, [](bool b) { return b; }) ||
           std::ranges::any_of(t_HourSlotChanged, [](bool b) { return b; });
}

// A slot holds one block: the newest of its samples' blocks, since older ones have folded.
void c_StatsHistory::f_SaveChanged(Prefs& p_Prefs) {
    for (int slot = 0; slot < kMinuteSlots; ++slot) {
        if (!t_MinuteSlotChanged[slot]) {
            continue;
        }
        // Cleared before the store has accepted anything; a caller whose save may fail has to take
        // f_Unsaved first and put it back with f_SetUnsaved.
        t_MinuteSlotChanged[slot] = false;
        std::vector<c_MinuteSample> block;
        // Walks from the newest sample back, so the first one found in this slot decides which
        // block is written.
        for (auto it = m_Minutes.rbegin(); it != m_Minutes.rend(); ++it) {
            if (minute_slot(it->m_Minute) != slot) {
                continue;
            }
            if (!block.empty() &&
                it->m_Minute / kMinutesPerBlock != block.front().m_Minute / kMinutesPerBlock) {
                // Same slot but another block: everything further back is older still, so the
                // search can end.
                break;
            }
            // The walk runs backwards, so inserting in front brings the block back into ascending
            // time.
            block.insert(block.begin(), *it);
        }
        // Without the removal, the next load would bring back samples that were dropped or folded.
        if (block.empty()) {
            p_Prefs.delete_key(minute_key(slot));
        } else {
            p_Prefs.set_string(minute_key(slot), encode_minutes(block));
        }
    }
    for (int slot = 0; slot < kHourSlots; ++slot) {
        if (!t_HourSlotChanged[slot]) {
            continue;
        }
        t_HourSlotChanged[slot] = false;
        std::vector<c_HourSample> block;
        for (auto it = m_Hours.rbegin(); it != m_Hours.rend(); ++it) {
            if (hour_slot(it->m_Hour) != slot) {
                continue;
            }
            if (!block.empty() &&
                it->m_Hour / kHoursPerBlock != block.front().m_Hour / kHoursPerBlock) {
                break;
            }
            block.insert(block.begin(), *it);
        }
        if (block.empty()) {
            p_Prefs.delete_key(hour_key(slot));
        } else {
            p_Prefs.set_string(hour_key(slot), encode_hours(block));
        }
    }
}
