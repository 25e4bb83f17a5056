// Reads the store's write-ahead log before SQLite does, to tell damage from a crash's torn tail.
#include "services/wal_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagic = 0x377f0682;
constexpr uint32_t kVersion = 3007000;

uint32_t big_endian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t little_endian(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

struct Sum {
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    bool operator==(const Sum&) const = default;
};

// The log's words, in the byte order its magic number names.
struct Words {
    bool big = true;
    uint32_t at(const unsigned char* bytes, std::size_t word) const {
        return big ? big_endian(bytes + 4 * word) : little_endian(bytes + 4 * word);
    }
};

// SQLite's log checksum: two running sums over pairs of words, each frame's seeded by the one
// before it.
Sum checksum(const Words& words, const unsigned char* bytes, std::size_t size, Sum sum) {
    for (std::size_t w = 0; w + 1 < size / 4; w += 2) {
        sum.s1 += words.at(bytes, w) + sum.s2;
        sum.s2 += words.at(bytes, w + 1) + sum.s1;
    }
    return sum;
}

// A frame's checksummed bytes: the first 8 of its header, then the page.
std::vector<unsigned char> checksummed(const std::vector<unsigned char>& frame) {
    std::vector<unsigned char> bytes(frame.begin(), frame.begin() + 8);
    bytes.insert(bytes.end(), frame.begin() + kFrameHeaderSize, frame.end());
    return bytes;
}

// Stored checksums are big-endian whatever order the words were summed in.
Sum stored_sum(const unsigned char* at) {
    return {big_endian(at), big_endian(at + 4)};
}

// Whether flipping back one bit of the checksummed bytes, or of the stored checksum, would make
// the frame whole. The checksum adds the words with fixed weights, so a change d in word j moves
// it by d times that word's weights, and every bit is tried without summing the page again.
bool one_bit_from_whole(const Words& words, const std::vector<unsigned char>& bytes, Sum seed,
                        Sum stored) {
    const Sum computed = checksum(words, bytes.data(), bytes.size(), seed);
    if (std::popcount(computed.s1 ^ stored.s1) + std::popcount(computed.s2 ^ stored.s2) == 1) {
        return true;
    }
    const Sum gap{stored.s1 - computed.s1, stored.s2 - computed.s2};
    // Weights from the last pair of words back: each later pair maps (s1, s2) through
    // [[1, 1], [1, 2]]; `after` is the product of those maps.
    const std::size_t pairs = bytes.size() / 8;
    uint32_t a = 1, b = 0, c = 0, d = 1;  // after = [[a, b], [c, d]]
    for (std::size_t p = pairs; p-- > 0;) {
        // The first word of the pair adds to s1 and, through it, to s2; the second to s2 only.
        const Sum first{a + b, c + d};
        const Sum second{b, d};
        for (int which = 0; which < 2; ++which) {
            const uint32_t word = words.at(bytes.data(), 2 * p + static_cast<std::size_t>(which));
            const Sum weight = which == 0 ? first : second;
            for (int bit = 0; bit < 32; ++bit) {
                const uint32_t step = uint32_t{1} << bit;
                // Undoing the flip adds the bit back when it is now clear, removes it when set.
                const uint32_t change = (word & step) ? 0u - step : step;
                if (Sum{change * weight.s1, change * weight.s2} == gap) {
                    return true;
                }
            }
        }
        // after = after * [[1, 1], [1, 2]]
        const uint32_t na = a + b, nb = a + 2 * b, nc = c + d, nd = c + 2 * d;
        a = na, b = nb, c = nc, d = nd;
    }
    return false;
}

WalCheck damaged(std::string reason) {
    return {WalCheck::Verdict::Damaged, std::move(reason)};
}

// The check on a log of `end` bytes that read(offset, size, out) reads.
using ReadAt = std::function<bool(std::size_t offset, std::size_t size, unsigned char* out)>;

WalCheck check_log(std::size_t end, const ReadAt& read) {
    std::array<unsigned char, kHeaderSize> header{};
    if (end < kHeaderSize || !read(0, kHeaderSize, header.data())) {
        // SQLite writes the header in one piece with the first frame: a shorter log holds nothing.
        return {};
    }
    const uint32_t magic = big_endian(header.data());
    const Words words{(magic & 1) != 0};
    const uint32_t page_size = big_endian(header.data() + 8);
    const bool header_whole =
        (magic & ~1u) == kMagic && big_endian(header.data() + 4) == kVersion && page_size >= 512 &&
        page_size <= 65536 && std::has_single_bit(page_size) &&
        checksum(words, header.data(), 24, {}) == stored_sum(header.data() + 24);
    if (!header_whole) {
        // SQLite then ignores the whole log; it never writes a header that fails, so frames
        // behind one are saves it would drop.
        if (end >= kHeaderSize + kFrameHeaderSize + 512) {
            return damaged("the log's header fails its check while frames follow it");
        }
        return {};
    }
    const std::size_t frame_size = kFrameHeaderSize + page_size;
    const std::size_t frames = (end - kHeaderSize) / frame_size;
    const auto salt_of = [](const unsigned char* at) {
        return std::string_view(reinterpret_cast<const char*>(at), 8);
    };
    const std::string_view salt = salt_of(header.data() + 16);
    std::vector<unsigned char> frame(frame_size);
    const auto read_frame = [&](std::size_t index, std::size_t size) {
        return read(kHeaderSize + index * frame_size, size, frame.data());
    };
    Sum chain = stored_sum(header.data() + 24);
    for (std::size_t k = 0; k < frames; ++k) {
        if (!read_frame(k, frame_size)) {
            return {WalCheck::Verdict::Unreadable, "the log cannot be read through"};
        }
        const std::vector<unsigned char> bytes = checksummed(frame);
        const Sum stored = stored_sum(frame.data() + 16);
        const bool same_round = salt_of(frame.data() + 8) == salt;
        const bool chains = big_endian(frame.data()) != 0 &&
                            checksum(words, bytes.data(), bytes.size(), chain) == stored;
        if (same_round && chains) {
            chain = stored;
            continue;
        }
        const std::string which = "frame " + std::to_string(k + 1) + " of the log";
        if (!same_round && chains) {
            return damaged(which + " carries another round's salt while its checksum follows on");
        }
        if (same_round && one_bit_from_whole(words, bytes, chain, stored)) {
            return damaged(which + " fails its checksum by one bit");
        }
        for (std::size_t later = k + 1; later < frames; ++later) {
            if (!read_frame(later, kFrameHeaderSize)) {
                return {WalCheck::Verdict::Unreadable, "the log cannot be read through"};
            }
            if (salt_of(frame.data() + 8) == salt) {
                return damaged(which + " fails its checksum while frame " +
                               std::to_string(later + 1) + " belongs to the same round");
            }
        }
        // What a killed game leaves: the frame it was writing, and the older round behind it.
        return {};
    }
    return {};
}

}  // namespace

WalCheck check_wal(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {WalCheck::Verdict::Unreadable, std::strerror(errno)};
    }
    in.seekg(0, std::ios::end);
    const auto end = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
    return check_log(end, [&in](std::size_t offset, std::size_t size, unsigned char* out) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(
            in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size)));
    });
}

WalCheck check_wal_bytes(std::string_view log) {
    return check_log(log.size(), [log](std::size_t offset, std::size_t size, unsigned char* out) {
        if (offset > log.size() || size > log.size() - offset) {
            return false;
        }
        std::memcpy(out, log.data() + offset, size);
        return true;
    });
}
