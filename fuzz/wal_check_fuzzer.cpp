// The store's log check on any bytes: it reads a damaged log without a fault and judges it the
// same way every time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/wal_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view log(reinterpret_cast<const char*>(data), size);
    const WalCheck first = check_wal_bytes(log);
    const WalCheck again = check_wal_bytes(log);
    if (first.verdict != again.verdict || first.reason != again.reason ||
        first.verdict == WalCheck::Verdict::Unreadable) {
        std::abort();
    }
    return 0;
}
