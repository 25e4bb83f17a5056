// The shop price rule.
#include "core/shop_price.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"

namespace shop_price {

// The growth factor and its power stay in single precision, as prices always have: changing
// that would move prices the players already know. The discount cuts the late growth too.
double price_of(const Rule& rule, int bought, float discount) {
    const float growth = (rule.growth - discount) / 100.0f;
    const auto early_price = [&rule, growth](int count) {
        const float factor = std::pow(growth, static_cast<float>(count));
        return rule.base * static_cast<double>(factor);
    };
    double raw = early_price(bought);
    if (rule.late_price > 0 && raw > rule.late_price) {
        // The first count whose price passed the point; from there on the gentler growth holds.
        int knee = bought;
        while (knee > 0 && early_price(knee - 1) > rule.late_price) {
            --knee;
        }
        const float late = (rule.late_growth - discount) / 100.0f;
        const float factor = std::pow(late, static_cast<float>(bought - knee));
        raw = early_price(knee) * static_cast<double>(factor);
    }
    return std::clamp(round_half_even(raw), -2147483648.0, 2147483647.0);
}

}  // namespace shop_price
