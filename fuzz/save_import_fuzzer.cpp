// The save import's reader on any text: a file is read whole or refused with a reason, and a save
// that reads is written back and read again to the same keys.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/save_json.h"

namespace {

// Equal keys and values; floats by their bits, so that 0 and -0 differ, and any NaN equals
// any other, as the file writes them all alike.
bool same(const std::vector<SaveEntry>& a, const std::vector<SaveEntry>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].value.index() != b[i].value.index()) {
            return false;
        }
        if (const float* f = std::get_if<float>(&a[i].value)) {
            const float g = std::get<float>(b[i].value);
            if (!(std::isnan(*f) && std::isnan(g)) && std::memcmp(f, &g, sizeof g) != 0) {
                return false;
            }
        } else if (a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto entries = save_from_json(text, error);
    if (!entries) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::string written;
    if (!save_to_json(*entries, written, error)) {
        // Only a text that is not UTF-8 may fail to be written, and JSON could not have held it.
        std::abort();
    }
    const auto again = save_from_json(written, error);
    if (!again || !same(*again, *entries)) {
        std::abort();
    }
    return 0;
}
