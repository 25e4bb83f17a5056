// The saved-town restore on any saved game: the store is filled from the input, then the town
// starts on it and plays a frame. One value a line: "i KEY=INTEGER", "f KEY=NUMBER" or
// "s KEY=TEXT" (the text runs to the end of the line).
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/town_frame.h"
#include "scenes/town_data.h"
#include "services/memory_prefs.h"

namespace {

void store_line(MemoryPrefs& prefs, std::string_view line) {
    if (line.size() < 2 || line[1] != ' ') {
        return;
    }
    const std::size_t equals = line.find('=', 2);
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = line.substr(2, equals - 2);
    const std::string_view value = line.substr(equals + 1);
    const char* const end = value.data() + value.size();
    switch (line[0]) {
        case 'i': {
            // A damaged file's integer may be any size; the store reads it as the nearest bound.
            int64_t number = 0;
            std::from_chars(value.data(), end, number);
            prefs.set_int(key, static_cast<int32_t>(
                                   std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max())));
            break;
        }
        case 'f': {
            float number = 0;
            std::from_chars(value.data(), end, number);
            prefs.set_float(key, number);
            break;
        }
        case 's':
            prefs.set_string(key, value);
            break;
        default:
            break;
    }
}

const TownData& shipped_data() {
    static const TownData data = [] {
        TownData loaded;
        std::string error;
        if (!load_town_data(SHOPSTREET_SOURCE_DIR "/data", loaded, error)) {
            std::abort();
        }
        return loaded;
    }();
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MemoryPrefs prefs;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        store_line(prefs, text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    }
    play_one_town_frame(shipped_data(), prefs);
    return 0;
}
