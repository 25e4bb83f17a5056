// The headless script parser on any text: a script reads whole or is refused with its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const auto lines = parse_script(in, error);
    if (!lines) {
        if (error.rfind("line ", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    std::string counts_error;
    if (!check_frame_counts(*lines, 1.0f / 60.0f, counts_error) &&
        counts_error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
