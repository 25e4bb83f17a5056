// Encoding and checking the statistics' saved blocks: a form byte, the block, then per sample
// its place in the block and its values, little-endian.
#include "core/statistics_blocks.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/base64.h"

namespace stats_blocks {

namespace {

// Written as the first byte of each block; frame refuses text whose first byte differs, so a
// change to the layout below needs a new number here.
constexpr uint8_t kForm = 1;
// The form byte and the block number.
constexpr std::size_t kHeader = 1 + 8;
// Place (2), income (8), money (8), shops (4); an hour adds its minutes played (1).
constexpr std::size_t kMinuteBytes = 2 + 8 + 8 + 4;
// 23 bytes against a minute's 22; the sum must match what encode_hours writes per sample and
// decode_hours takes, because frame derives the sample count from it.
constexpr std::size_t kHourBytes = kMinuteBytes + 1;

// Appends the p_Bytes lowest bytes of p_Value, lowest first, and drops the higher ones: 359 in two
// bytes becomes 0x67, 0x01.
void put(std::vector<uint8_t>& p_Out, uint64_t p_Value, int p_Bytes) {
    for (int i = 0; i < p_Bytes; ++i) {
        p_Out.push_back(static_cast<uint8_t>(p_Value >> (8 * i)));
    }
}

// The bit pattern is stored rather than rounded text, so a double comes back exactly as it was
// saved.
void put_double(std::vector<uint8_t>& p_Out, double p_Value) {
    put(p_Out, std::bit_cast<uint64_t>(p_Value), 8);
}

// Walks the decoded bytes in the order put wrote them. It does no bounds checks: frame must have
// matched the length to whole samples first. It keeps only a reference, so the bytes must outlive
// it.
class Reader {
  public:
    explicit Reader(const std::vector<uint8_t>& p_Bytes) : bytes_(p_Bytes) {}
    uint64_t take(int p_Bytes) {
        uint64_t value = 0;
        for (int i = 0; i < p_Bytes; ++i) {
            // Widened before the shift, since a byte promoted to int could not be shifted by 32 or
            // more.
            value |= static_cast<uint64_t>(bytes_[at_++]) << (8 * i);
        }
        return value;
    }
    double take_double() { return std::bit_cast<double>(take(8)); }
    void skip(std::size_t p_Bytes) { at_ += p_Bytes; }

  private:
    const std::vector<uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// The finite test turns away NaN and infinity, which a damaged bit pattern can produce.
bool is_amount(double p_Value) {
    return std::isfinite(p_Value) && p_Value >= 0;
}

std::vector<uint8_t> header(int64_t p_Block) {
    std::vector<uint8_t> out;
    out.push_back(kForm);
    put(out, static_cast<uint64_t>(p_Block), 8);
    return out;
}

// The samples' count and block from the text, or the fault.
struct Frame {
    std::vector<uint8_t> bytes;
    std::size_t count = 0;
    int64_t block = 0;
    // When set, the count is still 0 and samples_of passes the reason on without reading any
    // bytes.
    std::optional<std::string> fault;
};

// Checks all that can be judged before single samples are read: the encoding, the length, and
// whether the block belongs under slot p_Slot.
Frame frame(std::string_view p_Text, std::size_t p_SampleBytes, int p_Slot, int p_Slots,
            int64_t p_LastBlock) {
    Frame f;
    std::optional<std::vector<uint8_t>> bytes = base64_decode(p_Text);
    if (!bytes) {
        f.fault = "it is not Base64";
        return f;
    }
    f.bytes = std::move(*bytes);
    // The size test comes first, because the subtraction is unsigned and would wrap on a shorter
    // text, and bytes[0] needs a byte to exist. Three minute samples make 9 + 3 * 22 = 75 bytes; a
    // header alone is refused.
    if (f.bytes.size() < kHeader || f.bytes[0] != kForm ||
        (f.bytes.size() - kHeader) % p_SampleBytes != 0 || f.bytes.size() == kHeader) {
        f.fault = "it is not a block of samples";
        return f;
    }
    Reader reader(f.bytes);
    reader.take(1);
    f.block = static_cast<int64_t>(reader.take(8));
    // Block 10 of minutes belongs to slot 10 % 9 = 1 only. The upper bound also keeps the later
    // multiplication back to minutes or hours from overflowing.
    if (f.block < 0 || f.block > p_LastBlock || f.block % p_Slots != p_Slot) {
        f.fault = "its block " + std::to_string(f.block) + " does not belong to this key";
        return f;
    }
    f.count = (f.bytes.size() - kHeader) / p_SampleBytes;
    return f;
}

template <class Sample>
c_BlockRead<Sample> fault(std::string p_Why) {
    c_BlockRead<Sample> read;
    read.m_Fault = std::move(p_Why);
    return read;
}

// The samples of a framed block, each taken by p_Take(reader, its place in the block) with
// whether its values are ones a town could have; places rise and stay inside the block.
template <class Sample, class Take>
c_BlockRead<Sample> samples_of(const Frame& f, int64_t p_PerBlock, Take p_Take) {
    if (f.fault) {
        return fault<Sample>(*f.fault);
    }
    c_BlockRead<Sample> read;
    Reader reader(f.bytes);
    reader.skip(kHeader);
    // Below the first possible place, so a sample at place 0 passes.
    int64_t last_place = -1;
    for (std::size_t i = 0; i < f.count; ++i) {
        const auto place = static_cast<int64_t>(reader.take(2));
        // p_Take must consume exactly the rest of the sample, or the next place would be read from
        // the wrong bytes.
        const auto [sample, possible] = p_Take(reader, place);
        // Equal places fail too, so a block cannot hold two samples for one minute or hour. One
        // bad sample rejects the whole block, including those already read.
        if (place <= last_place || place >= p_PerBlock) {
            return fault<Sample>("sample " + std::to_string(i) +
                                 " is out of order or out of its block");
        }
        if (!possible) {
            return fault<Sample>("sample " + std::to_string(i) +
                                 " holds a value no town could have");
        }
        last_place = place;
        read.m_Samples.push_back(sample);
    }
    return read;
}

}  // namespace

std::string minute_key(int p_Slot) {
    return "StatsMinutes" + std::to_string(p_Slot);
}

std::string hour_key(int p_Slot) {
    return "StatsHours" + std::to_string(p_Slot);
}

// Minute 3725 is in block 10, so slot 1; block 19 shares that slot and replaces it under the same
// key.
int minute_slot(int64_t p_Minute) {
    return static_cast<int>((p_Minute / kMinutesPerBlock) % kMinuteSlots);
}

int hour_slot(int64_t p_Hour) {
    return static_cast<int>((p_Hour / kHoursPerBlock) % kHourSlots);
}

// The first sample decides the block for them all. An empty list yields a bare header, which
// decode_minutes refuses.
std::string encode_minutes(const std::vector<c_MinuteSample>& p_Samples) {
    const int64_t block = p_Samples.empty() ? 0 : p_Samples.front().m_Minute / kMinutesPerBlock;
    std::vector<uint8_t> out = header(block);
    for (const c_MinuteSample& s : p_Samples) {
        // Only the offset in the block is stored: minute 3725 is 125 in block 10. It stays below
        // 360, so two bytes hold it.
        put(out, static_cast<uint64_t>(s.m_Minute - block * kMinutesPerBlock), 2);
        put_double(out, s.m_Income);
        put_double(out, s.m_Money);
        put(out, static_cast<uint32_t>(s.m_Shops), 4);
    }
    return base64_encode(out);
}

std::string encode_hours(const std::vector<c_HourSample>& p_Samples) {
    const int64_t block = p_Samples.empty() ? 0 : p_Samples.front().m_Hour / kHoursPerBlock;
    std::vector<uint8_t> out = header(block);
    for (const c_HourSample& s : p_Samples) {
        // The field order here must stay the same as in decode_hours, with the minutes played
        // directly after the place.
        put(out, static_cast<uint64_t>(s.m_Hour - block * kHoursPerBlock), 2);
        put(out, static_cast<uint64_t>(s.m_Minutes), 1);
        put_double(out, s.m_Income);
        put_double(out, s.m_Money);
        put(out, static_cast<uint32_t>(s.m_Shops), 4);
    }
    return base64_encode(out);
}

c_BlockRead<c_MinuteSample> decode_minutes(int p_Slot, std::string_view p_Text) {
    const Frame f =
        frame(p_Text, kMinuteBytes, p_Slot, kMinuteSlots, kLastMinute / kMinutesPerBlock);
    return samples_of<c_MinuteSample>(f, kMinutesPerBlock, [&f](Reader& r, int64_t p_Place) {
        c_MinuteSample s;
        // Reverses the offset: block 10 and place 125 give minute 3725. A place past the block is
        // computed here too, but samples_of then discards the sample.
        s.m_Minute = f.block * kMinutesPerBlock + p_Place;
        s.m_Income = r.take_double();
        s.m_Money = r.take_double();
        // A stored count with its top bit set turns negative here and fails the check below.
        s.m_Shops = static_cast<int32_t>(static_cast<uint32_t>(r.take(4)));
        const bool possible = is_amount(s.m_Income) && is_amount(s.m_Money) && s.m_Shops >= 0 &&
                              s.m_Shops <= kMostShops;
        return std::pair{s, possible};
    });
}

c_BlockRead<c_HourSample> decode_hours(int p_Slot, std::string_view p_Text) {
    // The last minute is turned into hours before the division into blocks, so both kinds of block
    // end at the same moment.
    const Frame f =
        frame(p_Text, kHourBytes, p_Slot, kHourSlots, kLastMinute / 60 / kHoursPerBlock);
    return samples_of<c_HourSample>(f, kHoursPerBlock, [&f](Reader& r, int64_t p_Place) {
        c_HourSample s;
        s.m_Hour = f.block * kHoursPerBlock + p_Place;
        s.m_Minutes = static_cast<int32_t>(r.take(1));
        s.m_Income = r.take_double();
        s.m_Money = r.take_double();
        s.m_Shops = static_cast<int32_t>(static_cast<uint32_t>(r.take(4)));
        // Zero minutes is refused because an hour is only recorded when some of it was played.
        const bool possible = s.m_Minutes >= 1 && s.m_Minutes <= 60 && is_amount(s.m_Income) &&
                              is_amount(s.m_Money) && s.m_Shops >= 0 && s.m_Shops <= kMostShops;
        return std::pair{s, possible};
    });
}

}  // namespace stats_blocks
