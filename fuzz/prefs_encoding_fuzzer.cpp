// The saved-value encodings read from any stored text: booleans, integer lists, string lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/prefs_encoding.h"
#include "platform/engine.h"
#include "services/memory_prefs.h"

// Runs one input through three stored-value readers, which share a store but use a key each. The
// first bytes become an integer read as a boolean; the whole input is then read as an integer list
// and as a string list. A list that reads is written to a fresh store and must come back equal,
// while a refused one is no failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MemoryPrefs prefs;
    engine::Log log;

    int32_t number = 0;
    // Input shorter than the integer leaves its other bytes zero, so an empty input stores 0 and
    // must read as false.
    std::memcpy(&number, data, std::min(size, sizeof number));
    prefs.set_int("Flag", number);
    if (get_bool(prefs, "Flag") != (number == 1)) {
        std::abort();
    }

    prefs.set_string("Ints", text);
    const IntListRead ints = get_int_list(prefs, log, "Ints");
    if (ints.status == ListReadStatus::Ok) {
        // What reads must write and read back to the same list.
        MemoryPrefs copy;
        set_int_list(copy, "Ints", ints.values);
        const IntListRead again = get_int_list(copy, log, "Ints");
        if (again.status != ListReadStatus::Ok || again.values != ints.values) {
            std::abort();
        }
    }

    prefs.set_string("Names", text);
    const StringListRead names = get_string_list(prefs, log, "Names");
    if (names.status == ListReadStatus::Ok) {
        MemoryPrefs copy;
        // This writer can refuse a list, but never one that the reader has just produced.
        if (!set_string_list(copy, log, "Names", names.values)) {
            std::abort();
        }
        const StringListRead again = get_string_list(copy, log, "Names");
        if (again.status != ListReadStatus::Ok || again.values != names.values) {
            std::abort();
        }
    }
    return 0;
}
