// The statistics' samples: their bounds and folding, time away kept as such, the saved keys'
// round trip, damaged keys, and a town with full statistics still fitting its moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/save_json.h"
#include "core/base64.h"
#include "core/saved_keys.h"
#include "core/statistics_blocks.h"
#include "platform/engine.h"
#include "server/cloud_saves.h"
#include "services/memory_prefs.h"
#include "stats/statistics_history.h"
#include "stats/stats_series.h"

namespace {

using namespace stats_blocks;

// 2027-01-01 00:00 UTC in minutes.
constexpr int64_t kStart = 1'798'761'600 / 60;
// The hours of ninety days that are not among the last two days' minutes.
constexpr std::size_t kFullHours = kHoursKept - kMinutesKept / 60;

// Plays `minutes` minutes from `from`, each earning `income` with money rising by it.
void play(c_StatsHistory& history, int64_t from, int64_t minutes, double income = 10) {
    // Money and shops are counted from kStart, not from `from`: money is the minutes since kStart
    // times this call's income, and shops go up by one each hour. Minute 39 at an income of 3 thus
    // has 117 coins. A later call with another income does not carry on from the earlier money.
    for (int64_t m = 0; m < minutes; ++m) {
        history.f_Record(from + m, income, static_cast<double>(from + m - kStart) * income,
                         static_cast<int32_t>((from + m - kStart) / 60));
    }
}

// These are the keys a save could hold, not those it does hold, so callers ask has_key before
// reading one.
std::vector<std::string> all_keys() {
    std::vector<std::string> keys;
    for (int s = 0; s < kMinuteSlots; ++s) {
        keys.push_back(minute_key(s));
    }
    for (int s = 0; s < kHourSlots; ++s) {
        keys.push_back(hour_key(s));
    }
    return keys;
}

TEST(StatsHistory, KeepsAMinuteEachForTwoDaysAndAnHourEachForNinetyDays) {
    // Minutes beyond the last two days fold into hours. One minute too many gives one hour sample,
    // and three days leave 24 * 60 minutes to fold, which is 24 hours. From ninety days on the
    // count stands still at 90 * 24 - 48 = 2112 hours, because older ones are dropped.
    const struct {
        const char* what;
        int64_t minutes;
        std::size_t minute_samples;
        std::size_t hour_samples;
    } cases[] = {
        {"an hour", 60, 60, 0},
        {"just two days", kMinutesKept, kMinutesKept, 0},
        {"two days and a minute", kMinutesKept + 1, kMinutesKept, 1},
        {"three days", 3 * 24 * 60, kMinutesKept, 24},
        {"ninety days", 90 * 24 * 60, kMinutesKept, kFullHours},
        {"a hundred and twenty days", 120 * 24 * 60, kMinutesKept, kFullHours},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c_StatsHistory history;
        play(history, kStart, c.minutes);
        EXPECT_EQ(history.m_Minutes.size(), c.minute_samples);
        EXPECT_EQ(history.m_Hours.size(), c.hour_samples);
        // The last minute played, as the first one is kStart itself.
        const int64_t now = kStart + c.minutes - 1;
        EXPECT_EQ(history.m_Minutes.back().m_Minute, now);
        // Strictly greater, because the current minute counts as one of those kept.
        EXPECT_GT(history.m_Minutes.front().m_Minute, now - kMinutesKept);
        if (!history.m_Hours.empty()) {
            EXPECT_GT(history.m_Hours.front().m_Hour, now / 60 - kHoursKept);
            // Equality is allowed because an hour can be split between the two lists. After two
            // days and one minute, minute 0 has folded into the first hour while minute 1 of that
            // same hour is still the oldest minute sample.
            EXPECT_LE(history.m_Hours.back().m_Hour * 60, history.m_Minutes.front().m_Minute);
        }
    }
}

TEST(StatsHistory, FoldedHoursKeepTheCoinsEarnedAndTheMinutesPlayedInThem) {
    c_StatsHistory history;
    // Forty minutes of the first hour, then away, then two days on, so that hour folds.
    play(history, kStart, 40, 3);
    // This runs from minute 300 to minute 3239, and the minutes kept begin at 360. So the first
    // hour's 40 minutes fold, and so does the whole of hour 5.
    play(history, kStart + 5 * 60, kMinutesKept + 60, 1);
    ASSERT_FALSE(history.m_Hours.empty());
    const c_HourSample& first = history.m_Hours.front();
    EXPECT_EQ(first.m_Hour, kStart / 60);
    EXPECT_EQ(first.m_Minutes, 40);
    // Income adds up over the hour, 40 * 3, while the money below is the amount at the last minute
    // played, minute 39.
    EXPECT_DOUBLE_EQ(first.m_Income, 120);
    EXPECT_DOUBLE_EQ(first.m_Money, 39 * 3);
    // Hours 1 to 4 were away: no samples were made up for them.
    EXPECT_EQ(history.m_Hours[1].m_Hour, kStart / 60 + 5);
}

TEST(StatsHistory, FramesOfOneMinuteAddUpInOneSample) {
    c_StatsHistory history;
    for (int frame = 0; frame < 30; ++frame) {
        // Income adds up over the frames, 30 * 2 = 60, while money is replaced each time and ends
        // at 100 + 29.
        history.f_Record(kStart, 2, 100 + frame, 4);
    }
    ASSERT_EQ(history.m_Minutes.size(), 1u);
    EXPECT_DOUBLE_EQ(history.m_Minutes[0].m_Income, 60);
    EXPECT_DOUBLE_EQ(history.m_Minutes[0].m_Money, 129);
    EXPECT_EQ(history.m_Minutes[0].m_Shops, 4);
}

TEST(StatsHistory, AClockSetBackDropsTheSamplesThatLayAhead) {
    c_StatsHistory history;
    play(history, kStart, 30);
    // Minutes 0 to 29 are recorded, so going back to minute 10 drops minutes 11 to 29. The call
    // returns how many went, 19, and minutes 0 to 10 remain.
    EXPECT_EQ(history.f_Record(kStart + 10, 1, 5, 0), 19u);
    ASSERT_EQ(history.m_Minutes.size(), 11u);
    EXPECT_EQ(history.m_Minutes.back().m_Minute, kStart + 10);
}

TEST(StatsSeries, TimeAwayIsAShadedSpanWithTheLineBrokenNotZeros) {
    c_StatsHistory history;
    // Minutes 0 to 9 are played, then 40 to 54, and `now` is the last of them.
    play(history, kStart, 10, 5);
    play(history, kStart + 40, 15, 7);
    const int64_t now = kStart + 54;
    const c_StatsSeries income =
        f_StatsSeries(history, e_StatsRange::Hour, e_StatsQuantity::Income, now);
    ASSERT_EQ(income.m_Runs.size(), 2u);
    EXPECT_EQ(income.m_Runs[0].size(), 10u);
    EXPECT_EQ(income.m_Runs[1].size(), 14u) << "the minute under way has not earned yet";
    for (const auto& run : income.m_Runs) {
        for (const auto& point : run) {
            EXPECT_GT(point.y, 0) << "no zero stands for time away";
        }
    }
    ASSERT_EQ(income.m_Away.size(), 1u);
    // Positions are minutes relative to now. The time away starts at minute 10, the one after the
    // last sample, and ends at minute 40, where play resumes.
    EXPECT_DOUBLE_EQ(income.m_Away[0].from, 10 - 54);
    EXPECT_DOUBLE_EQ(income.m_Away[0].to, 40 - 54);
    EXPECT_DOUBLE_EQ(income.m_Latest, 7);
    // The highest point is 7, and the axis goes up to the next round number.
    EXPECT_DOUBLE_EQ(income.m_Top, 10);

    // The clock moved on without the town: the time since the last sample is away too.
    const c_StatsSeries later =
        f_StatsSeries(history, e_StatsRange::Hour, e_StatsQuantity::Income, now + 20);
    ASSERT_FALSE(later.m_Away.empty());
    // The last sample is minute 54 and now is minute 74, so the time away begins at 55 - 74 = -19
    // and runs up to now.
    EXPECT_DOUBLE_EQ(later.m_Away.back().from, -19);
    EXPECT_DOUBLE_EQ(later.m_Away.back().to, 0);
}

TEST(StatsSeries, TheMonthIsDrawnInHoursWithEachHoursCoinsPerMinutePlayed) {
    c_StatsHistory history;
    // Both hours earn 120 coins, the first in 30 minutes and the second in 60. Dividing by the
    // minutes played tells them apart as 4 and 2; dividing by a full hour would draw both at 2.
    play(history, kStart, 30, 4);
    play(history, kStart + 60, 60, 2);
    const c_StatsSeries month =
        f_StatsSeries(history, e_StatsRange::Month, e_StatsQuantity::Income, kStart + 119);
    // The half hour away lies inside an hour that was partly played, so at this scale the line is
    // not broken and nothing is shaded.
    ASSERT_EQ(month.m_Runs.size(), 1u);
    ASSERT_EQ(month.m_Runs[0].size(), 2u);
    EXPECT_DOUBLE_EQ(month.m_Runs[0][0].y, 4);
    EXPECT_DOUBLE_EQ(month.m_Runs[0][1].y, 2);
    EXPECT_TRUE(month.m_Away.empty());
}

TEST(StatsSeries, TheAxisTopIsARoundNumberAtOrAboveTheHighestPoint) {
    // The tops are 1, 2 or 5 times a power of ten and not below 1, so an empty graph still has a
    // height. A value that is already round stays as it is: 200 gives 200, but 201 gives 500.
    const struct {
        double highest;
        double top;
    } cases[] = {{0, 1},  {0.5, 1},   {1, 1},     {1.2, 2},          {2, 2},          {3, 5},
                 {7, 10}, {200, 200}, {201, 500}, {999999, 1000000}, {1.5e300, 2e300}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(f_RoundTop(c.highest), c.top) << c.highest;
    }
}

TEST(StatsKeys, SavedSamplesComeBackAsTheyWere) {
    c_StatsHistory history;
    // Ninety-five days fill both lists and push out the oldest hours. Multiples of 1.25 of this
    // size are exact in binary, so the sums carry no rounding of their own.
    play(history, kStart, 95 * 24 * 60, 1.25);
    MemoryPrefs prefs;
    history.f_SaveChanged(prefs);
    c_StatsHistory restored;
    engine::Log log;
    engine::LogCapture said(log);
    restored.f_Load(prefs, log);
    EXPECT_TRUE(said.error_lines().empty());
    // The samples are compared whole and exactly, so a lost bit in a saved number would show.
    EXPECT_EQ(restored.m_Minutes, history.m_Minutes);
    EXPECT_EQ(restored.m_Hours, history.m_Hours);
    EXPECT_FALSE(restored.f_Changed()) << "nothing to write back after a clean read";
}

TEST(StatsKeys, AnOldSaveWithoutTheKeysStartsWithEmptyStatistics) {
    MemoryPrefs prefs;
    prefs.set_string("LotName0", "Photocopy Store");
    prefs.set_string("PlayerMoney", "1200");
    c_StatsHistory history;
    engine::Log log;
    engine::LogCapture said(log);
    history.f_Load(prefs, log);
    // Missing keys are the normal state of such a save and must not be logged as damage.
    EXPECT_TRUE(said.error_lines().empty());
    EXPECT_TRUE(history.m_Minutes.empty());
    EXPECT_TRUE(history.m_Hours.empty());
    // The two strings set above may count as writes too, so the count is taken just before the
    // save.
    const int before = prefs.write_count();
    history.f_SaveChanged(prefs);
    EXPECT_EQ(prefs.write_count(), before) << "no keys written for statistics not yet made";
}

TEST(StatsKeys, ASaveWritesOnlyTheSlotsThatChanged) {
    c_StatsHistory history;
    play(history, kStart, 3 * 24 * 60);
    MemoryPrefs prefs;
    history.f_SaveChanged(prefs);
    const int before = prefs.write_count();
    history.f_SaveChanged(prefs);
    EXPECT_EQ(prefs.write_count(), before) << "nothing changed, nothing written";
    // This is the last minute already played, so its sample grows and nothing new folds into an
    // hour. Only the slot holding that minute has to be written.
    history.f_Record(kStart + 3 * 24 * 60 - 1, 5, 1, 1);
    history.f_SaveChanged(prefs);
    EXPECT_EQ(prefs.write_count(), before + 1) << "one more coin in this minute: one key";
}

TEST(StatsKeys, ADamagedKeyIsLoggedAndLeftOutAndTheOthersStay) {
    c_StatsHistory history;
    // Half a day stays entirely in minute samples, so the damage below concerns minute keys alone.
    play(history, kStart, 12 * 60);
    MemoryPrefs clean;
    history.f_SaveChanged(clean);
    const int slot = minute_slot(kStart);
    const std::string key = minute_key(slot);
    const std::string good = clean.get_string(key);
    std::vector<uint8_t> bytes = *base64_decode(good);

    // Works on a copy, so each damaged block differs from the good one in just the bytes meant. As
    // the offsets show, 9 bytes come before the first sample, each sample takes 22, and the income
    // starts after a sample's first two bytes.
    auto with = [&](std::size_t at, uint8_t value) {
        std::vector<uint8_t> b = bytes;
        b[at] = value;
        return base64_encode(b);
    };
    // A negative income: the sign bit of the first sample's income.
    const std::string negative = with(9 + 2 + 7, 0x80 | bytes[9 + 2 + 7]);
    // Not a number: an exponent of all ones with a fraction.
    std::vector<uint8_t> nan_bytes = bytes;
    // Not-a-number needs a case of its own: comparisons such as "below zero" are false for it, so
    // a check for negative values alone would let it through.
    for (int i = 0; i < 8; ++i) {
        nan_bytes[9 + 2 + i] = 0xff;
    }
    std::vector<uint8_t> other_slot = bytes;
    // Changes the part of the block's head that ties it to its slot; the samples themselves stay
    // good.
    other_slot[1] = static_cast<uint8_t>(other_slot[1] + 1);
    std::vector<uint8_t> out_of_order = bytes;
    // The second sample gets the first one's two leading bytes, so both claim the same minute.
    // Equal times count as out of order too.
    out_of_order[9 + 22] = out_of_order[9];
    out_of_order[9 + 22 + 1] = out_of_order[9 + 1];
    std::vector<uint8_t> cut = bytes;
    // One byte less leaves the last sample with 21 of its 22 bytes.
    cut.pop_back();

    const struct {
        const char* what;
        std::string text;
        const char* said;
    } cases[] = {
        {"not Base64", "not base64!", "it is not Base64"},
        {"a negative income", negative, "holds a value no town could have"},
        {"not a number", base64_encode(nan_bytes), "holds a value no town could have"},
        {"another slot's block", base64_encode(other_slot), "does not belong to this key"},
        {"samples out of order", base64_encode(out_of_order), "out of order"},
        {"a sample cut short", base64_encode(cut), "not a block of samples"},
        {"empty", "", "not a block of samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPrefs prefs;
        history.f_SaveChanged(prefs);
        // The history already counts as saved after writing to `clean`, so it has nothing left to
        // write to these prefs. The good keys are copied over instead, and the damaged one then
        // replaces its original.
        for (const std::string& k : all_keys()) {
            if (clean.has_key(k)) {
                prefs.set_string(k, clean.get_string(k));
            }
        }
        prefs.set_string(key, c.text);
        c_StatsHistory restored;
        engine::Log log;
        engine::LogCapture said(log);
        restored.f_Load(prefs, log);
        // Exactly one line: the damaged key is reported once, and the good keys cause no message.
        ASSERT_EQ(said.error_lines().size(), 1u);
        EXPECT_NE(said.error_lines()[0].find(key + ": "), std::string::npos)
            << said.error_lines()[0];
        EXPECT_NE(said.error_lines()[0].find(c.said), std::string::npos) << said.error_lines()[0];
        // A damaged block is dropped whole, even if only one of its samples is bad, so the samples
        // expected to be missing are those that share its slot.
        const std::size_t in_slot =
            std::count_if(history.m_Minutes.begin(), history.m_Minutes.end(),
                          [&](const c_MinuteSample& s) { return minute_slot(s.m_Minute) == slot; });
        EXPECT_EQ(restored.m_Minutes.size(), history.m_Minutes.size() - in_slot);
        EXPECT_TRUE(saved_value_fault(key, c.text).has_value()) << "an import refuses it too";
        // The next save writes the slot again, so the damage is not read twice.
        EXPECT_TRUE(restored.f_Changed());
    }

    // A key of another type reads as damaged too.
    MemoryPrefs typed;
    // This is the only key in these prefs, so nothing at all may be restored from it.
    typed.set_int(key, 5);
    c_StatsHistory restored;
    engine::Log log;
    engine::LogCapture said(log);
    restored.f_Load(typed, log);
    EXPECT_EQ(said.error_lines().size(), 1u);
    EXPECT_TRUE(restored.m_Minutes.empty());
}

TEST(StatsKeys, ATownWithFullStatisticsStillExportsImportsAndCloudSaves) {
    c_StatsHistory history;
    // Every sample at its widest: the values take as many bytes whatever they are.
    for (int64_t m = 0; m < 95 * 24 * 60; ++m) {
        // An hour's sum of 60 such incomes is about 5.9e252, still far below the largest double,
        // so the samples stay valid when they fold.
        history.f_Record(kStart + m, 9.87654321e250, 1.23456789e300, kMostShops);
    }
    // Both lists must be full, or the sizes measured below would not be the largest ones.
    ASSERT_EQ(history.m_Minutes.size(), static_cast<std::size_t>(kMinutesKept));
    ASSERT_EQ(history.m_Hours.size(), kFullHours);
    MemoryPrefs prefs;
    history.f_SaveChanged(prefs);
    std::vector<SaveEntry> entries;
    for (const std::string& key : all_keys()) {
        if (prefs.has_key(key)) {
            const std::string text = prefs.get_string(key);
            // Each text has to fit the limit for a single saved text, apart from the limit on the
            // whole town further down.
            EXPECT_LE(text.size(), kMostSavedTextBytes) << key;
            entries.push_back({key, text});
        }
    }
    EXPECT_GE(entries.size(), all_keys().size() - 2)
        << "the hours of the last two days are minutes";
    // A big town besides: a hundred lots of the longest shop name, the rest of its keys.
    for (int i = 0; i < 100; ++i) {
        entries.push_back({"LotName" + std::to_string(i), std::string("Photocopy Store")});
        // The value types are spelled out because an entry keeps its type: a level is a whole
        // number, while money is saved as text.
        entries.push_back({"LotLevel" + std::to_string(i), int32_t{10}});
        entries.push_back({"LotItem" + std::to_string(i), std::string("Paper")});
    }
    entries.push_back({"PlayerMoney", std::string("1.2345678901234567e+300")});
    std::string json;
    std::string error;
    ASSERT_TRUE(save_to_json(entries, json, error)) << error;
    // The limit applies to the finished JSON, with key names and punctuation included, and not
    // just to the saved texts.
    EXPECT_LE(json.size(), server::kMaxCloudSave) << "the server keeps towns up to 256 KiB";
    const std::optional<std::vector<SaveEntry>> back = save_from_json(json, error);
    ASSERT_TRUE(back) << error;
    // Keys, types, values and their order must all survive the trip through JSON.
    EXPECT_EQ(*back, entries);
}

}  // namespace
