// The number texts the game reads and writes: money, the time service's answer, the general
// forms, and the UTF-16 measure of saved text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/number_format.h"
#include "core/utf16_text.h"
#include "time/service_answer.h"

namespace {

// Money written out must read back to exactly the same amount.
void check_money_round_trip(double value) {
    double back = 0;
    if (!parse_money_text(money_text(value), back) || back != value) {
        std::abort();
    }
}

void write_all_forms(double value) {
    format_0(value);
    format_00(value);
    general_double(value);
    general_float(static_cast<float>(value));
    round_half_even(value);
    if (std::isfinite(value)) {
        check_money_round_trip(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    double money = 0;
    if (parse_money_text(text, money)) {
        if (!std::isfinite(money)) {
            std::abort();
        }
        check_money_round_trip(money);
    }

    for (const std::string& part : split_answer(text)) {
        read_answer_number(part);
        read_unix_seconds(part);
    }

    const std::u16string units = to_utf16(text);
    if (units.size() != utf16_length(text) || to_utf16(to_utf8(units)) != units) {
        std::abort();
    }

    // The raw bytes as numbers too, so every bit pattern reaches the writers.
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        write_all_forms(value);
    }
    if (size >= sizeof(float)) {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        write_all_forms(value);
    }
    return 0;
}
