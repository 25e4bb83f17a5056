// The price of a kind's next shop: the one rule the buy buttons charge and every checker asks.
#pragma once

namespace shop_price {

// More shops of one kind than anyone buys, low enough that the three counts add up safely: a
// saved count past it is damage.
inline constexpr int kMostShopsBought = 100'000'000;

// What a kind's price grows from, as the economy's tuning gives it.
struct Rule {
    double base = 0;
    // Percent each shop bought raises the price by, before the discount.
    float growth = 100;
    // Past this many coins (0: never) each further shop raises the price by late_growth percent
    // instead, so a town that keeps growing still finds shops it can buy.
    double late_price = 0;
    float late_growth = 100;
};

// The price after `bought` shops of the kind under a power-up discount of `discount` percent,
// rounded half to even into the 32-bit range the buy buttons show.
double price_of(const Rule& rule, int bought, float discount);

}  // namespace shop_price
