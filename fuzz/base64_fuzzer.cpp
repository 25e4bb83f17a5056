// Base64 both ways on any input: a text read as Base64 and bytes written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A text that reads must read the same again once written back: the reader and the writer
    // agree on every byte.
    if (const auto bytes = base64_decode(text)) {
        const auto again = base64_decode(base64_encode(*bytes));
        if (!again || *again != *bytes) {
            std::abort();
        }
    }
    // Any bytes written come back whole.
    const std::vector<uint8_t> bytes(data, data + size);
    const auto back = base64_decode(base64_encode(bytes));
    if (!back || *back != bytes) {
        std::abort();
    }
    return 0;
}
