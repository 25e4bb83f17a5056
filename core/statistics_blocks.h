// The town's statistics as the saved game keeps them: a sample a minute for two days and one
// an hour for ninety, in keys of one block of time each, written compactly in Base64.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One minute the town played: the coins it earned in it, and the money and the shops bought
// at its end. A minute the town did not play has no sample.
struct c_MinuteSample {
    int64_t m_Minute = 0;
    double m_Income = 0;
    double m_Money = 0;
    int32_t m_Shops = 0;
    bool operator==(const c_MinuteSample&) const = default;
};

// One hour, folded from the minutes of it the town played (m_Minutes of them, 1 to 60): the
// coins earned in them, and the money and the shops bought at the last of them.
struct c_HourSample {
    int64_t m_Hour = 0;
    double m_Income = 0;
    int32_t m_Minutes = 0;
    double m_Money = 0;
    int32_t m_Shops = 0;
    bool operator==(const c_HourSample&) const = default;
};

namespace stats_blocks {

// Minutes are counted from the Unix epoch; a minute sample lives in block minute / 360, kept
// under the key of slot block % 9, so nine slots hold more than the two days kept.
inline constexpr int64_t kMinutesKept = 48 * 60;
inline constexpr int64_t kMinutesPerBlock = 360;
inline constexpr int kMinuteSlots = 9;
// Hours likewise: block hour / 240 under slot block % 10, a hundred days for the ninety kept.
inline constexpr int64_t kHoursKept = 90 * 24;
inline constexpr int64_t kHoursPerBlock = 240;
inline constexpr int kHourSlots = 10;
// Far beyond any clock: the year 10,000 in minutes.
inline constexpr int64_t kLastMinute = 253'402'300'800 / 60;
// Shops bought on the three buy buttons together.
inline constexpr int32_t kMostShops = 300'000'000;

std::string minute_key(int p_Slot);
std::string hour_key(int p_Slot);
int minute_slot(int64_t p_Minute);
int hour_slot(int64_t p_Hour);

// One block's samples, in order of time, as the key's text; the samples must share one block.
std::string encode_minutes(const std::vector<c_MinuteSample>& p_Samples);
std::string encode_hours(const std::vector<c_HourSample>& p_Samples);

// The samples a slot's key holds, or why the text is not what the game saves there: not
// Base64, of another length or form, a block of another slot, samples out of order or out of
// their block, or a value that no town could have (negative, not finite, beyond the bounds).
template <class Sample>
struct c_BlockRead {
    std::vector<Sample> m_Samples;
    std::optional<std::string> m_Fault;
};
c_BlockRead<c_MinuteSample> decode_minutes(int p_Slot, std::string_view p_Text);
c_BlockRead<c_HourSample> decode_hours(int p_Slot, std::string_view p_Text);

}  // namespace stats_blocks
