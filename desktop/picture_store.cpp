// Reads and writes the picture files, each checked whole before its pixels are used.
#include "desktop/picture_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "desktop/art.h"

namespace desktop {

namespace {

// The first eight bytes of a picture file; read() refuses a file that starts with anything else.
constexpr char kMagic[8] = {'S', 'H', 'O', 'P', 'P', 'I', 'C', '1'};
// The header: magic, art version, width, height, key length, pixel checksum.
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 * 4 + 8;
// Bounds width × height × 4 at 4096 × 4096 × 4 = 64 MiB, so the size sums in read() and write()
// cannot overflow.
constexpr int kLargestSide = 4096;
constexpr uintmax_t kMostBytes = 96u << 20;
// Well below kMostBytes, so one trim leaves room for many new pictures before the next is due.
constexpr uintmax_t kTrimmedBytes = 48u << 20;

constexpr uint64_t kFnvBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Hashes a key into a file name. The multiplication wraps modulo 2^64, as unsigned arithmetic
// does. Changing it would leave the files already on disk unfound under their old names.
uint64_t fnv1a(const uint8_t* bytes, std::size_t size) {
    uint64_t hash = kFnvBasis;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

// FNV-1a over eight bytes at a time, for the pixels: a window's worth is megabytes.
uint64_t checksum_of(const uint8_t* bytes, std::size_t size) {
    uint64_t hash = kFnvBasis;
    std::size_t i = 0;
    // The memcpy allows for pixels at any address, since in a file they start after a key of any
    // length. Words are taken in the machine's own byte order, so the sum belongs to that byte
    // order too.
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * kFnvPrime;
    }
    // RGBA sizes are multiples of four, so a tail is four bytes or none: 3 × 1 pixels are 12
    // bytes, one word and four single bytes.
    for (; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

// Lowest byte first whatever the machine: 0x01020304 is stored as 04 03 02 01, the order get()
// puts together again.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

// Checks no bounds; read() makes sure of the whole header before its first call. The cast through
// uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher bytes.
uint64_t get(const std::string& in, std::size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    }
    return v;
}

}  // namespace

PictureStore::PictureStore(std::filesystem::path folder, engine::Log& log)
    : pictures_(std::move(folder) / "pictures"), log_(log) {
    std::error_code ec;
    std::filesystem::create_directories(pictures_, ec);
    if (ec) {
        log_.error("picture cache " + pictures_.string() + ": " + ec.message() +
                   "; pictures are painted at every start");
        // Stops write() only; read() still looks for files.
        writable_ = false;
        return;
    }
    // The folder is trimmed here and nowhere else, so it may grow past the limit during a run
    // until the next start.
    trim();
}

std::optional<std::filesystem::path> PictureStore::default_folder() {
    // A variable that is set but empty counts as not set.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
        return std::filesystem::path(cache) / "shopstreet";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".cache" / "shopstreet";
    }
    return std::nullopt;
}

// Sixteen hex digits and ".pic", the extension trim() looks for. Two keys with the same hash share
// one file: the later write replaces the earlier, and read() tells them apart by the key stored
// inside.
std::filesystem::path PictureStore::file_of(std::string_view key) const {
    const uint64_t hash = fnv1a(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pic", static_cast<unsigned long long>(hash));
    return pictures_ / name;
}

std::optional<std::vector<uint8_t>> PictureStore::read(std::string_view key, int width,
                                                       int height) const {
    const std::filesystem::path path = file_of(key);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A picture not kept yet is the ordinary case, so nothing is logged.
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff length = in.tellg();
    // The stream was opened at its end, so tellg() gives the length; a failed tellg() gives -1 and
    // becomes zero bytes. An empty buffer, here or after a failed read, is refused by the header
    // check below.
    std::string bytes(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        bytes.clear();
    }
    const auto refuse = [&](const char* what) -> std::optional<std::vector<uint8_t>> {
        log_.error("picture cache " + path.string() + " for " + std::string(key) + ": " + what +
                   "; painted afresh");
        return std::nullopt;
    };
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return refuse("not a picture file");
    }
    std::size_t at = sizeof kMagic;
    if (get(bytes, at, 4) != static_cast<uint32_t>(kArtVersion)) {
        // Painted by another version of the game: the art may have changed since.
        return std::nullopt;
    }
    const uint64_t w = get(bytes, at + 4, 4);
    const uint64_t h = get(bytes, at + 8, 4);
    const uint64_t key_size = get(bytes, at + 12, 4);
    const uint64_t checksum = get(bytes, at + 16, 8);
    at = kHeaderBytes;
    // Once these agree with the caller's values, the product below stays within 64 MiB and the key
    // length is the caller's own, so a damaged header cannot lead to a huge size.
    if (w != static_cast<uint64_t>(width) || h != static_cast<uint64_t>(height) ||
        width > kLargestSide || height > kLargestSide || key_size != key.size()) {
        return refuse("another picture under the same name");
    }
    const std::size_t pixel_bytes = static_cast<std::size_t>(w * h * 4);
    // Has to come before the key and the pixels are touched, as it is what keeps both inside the
    // buffer.
    if (bytes.size() != at + key_size + pixel_bytes) {
        return refuse("the wrong length");
    }
    if (std::string_view(bytes).substr(at, key_size) != key) {
        return refuse("another picture under the same name");
    }
    at += key_size;
    const auto* pixels = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    if (checksum_of(pixels, pixel_bytes) != checksum) {
        return refuse("damaged pixels");
    }
    return std::vector<uint8_t>(pixels, pixels + pixel_bytes);
}

void PictureStore::write(std::string_view key, int width, int height,
                         const std::vector<uint8_t>& rgba) {
    // The pixel count must match the size exactly, since read() works out the expected file length
    // from the width and height.
    if (!writable_ || width < 1 || height < 1 || width > kLargestSide || height > kLargestSide ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return;
    }
    std::string out(kMagic, sizeof kMagic);
    put32(out, static_cast<uint32_t>(kArtVersion));
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put32(out, static_cast<uint32_t>(key.size()));
    const uint64_t checksum = checksum_of(rgba.data(), rgba.size());
    // The low half goes first, so that get() can read the two halves back as one eight-byte
    // number.
    put32(out, static_cast<uint32_t>(checksum & 0xffffffffu));
    put32(out, static_cast<uint32_t>(checksum >> 32));
    out += key;
    out.append(reinterpret_cast<const char*>(rgba.data()), rgba.size());
    // Written aside and renamed, so a reader never sees half a picture.
    const std::filesystem::path path = file_of(key);
    std::filesystem::path temporary = path;
    // The process id keeps two running games from writing into the same temporary file. The name
    // ends in ".part", so trim() does not count it.
    temporary += "." + std::to_string(getpid()) + ".part";
    bool ok = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(file.write(out.data(), static_cast<std::streamsize>(out.size())));
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temporary, path, ec);
    }
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        log_.error("picture cache " + path.string() +
                   ": cannot write it; pictures are painted "
                   "at every start");
        writable_ = false;
    }
}

// Does nothing up to 96 MiB; beyond that, deletes files until at most 48 MiB are left.
void PictureStore::trim() {
    struct Found {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
        uintmax_t size;
    };
    std::vector<Found> found;
    uintmax_t total = 0;
    std::error_code ec;
    // A folder that cannot be opened yields no entries, so the total stays zero and nothing is
    // removed.
    for (const auto& entry : std::filesystem::directory_iterator(pictures_, ec)) {
        std::error_code item;
        if (entry.path().extension() != ".pic" || !entry.is_regular_file(item)) {
            continue;
        }
        const uintmax_t size = entry.file_size(item);
        const auto time = entry.last_write_time(item);
        if (!item) {
            found.push_back({entry.path(), time, size});
            total += size;
        }
    }
    if (total <= kMostBytes) {
        return;
    }
    // Age is the time of writing: read() does not touch a file's time, so a picture in daily use
    // can still be the oldest.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.time < b.time; });
    for (const Found& f : found) {
        if (total <= kTrimmedBytes) {
            break;
        }
        std::error_code gone;
        // A file that could not be removed still counts towards the total, and the next oldest is
        // tried instead.
        if (std::filesystem::remove(f.path, gone)) {
            total -= f.size;
        }
    }
}

}  // namespace desktop
