// The parts of the game's `state` line that the kill storm plays by and checks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace soak {

struct Kind {
    std::string name;
    int max_level = 0;
    std::string item;
};

// One lot as the game manager's registry holds it, and as the lot itself shows it.
struct Lot {
    std::string name;
    int level = 0;
    std::string item;
    bool has_own = false;
    int own_index = -1;
    std::string own_name;
    int own_level = 0;
};

struct ShopPrice {
    int bought = 0;
    double base = 0;
    float growth = 0;
    double price = 0;
    double late_price = 0;
    float late_growth = 100;
};

struct PowerUp {
    std::string row;  // the power-up panel's row for it
    int bought = 0;
    int max_level = 0;
    double price = 0;
    float value = 0;
};

struct Order {
    std::string name;
    // The goods kinds asked for, with their amounts.
    std::vector<std::pair<std::string, long long>> needs;
};

// Experience starts over at each level, so a kind's progress is its level, then the experience.
struct ShopperProgress {
    std::string name;
    int level = 0;
    double experience = 0;
};

struct TownView {
    double money = 0;
    int selecting_state = 0;
    int selected_index = 0;
    std::vector<Kind> kinds;
    std::vector<Lot> lots;
    std::vector<ShopPrice> prices;
    std::vector<std::pair<std::string, long long>> goods;
    std::vector<PowerUp> powerups;
    // Discount values by buyable kind, which the shop prices depend on.
    std::vector<float> discounts;
    int mission_level = 0;
    std::vector<std::string> mission_names;
    std::vector<Order> orders;
    std::vector<std::pair<std::string, bool>> opened;
    std::vector<ShopperProgress> shoppers;
    // Game seconds until the rating prompt comes up, 0 or less once it is up; it stands over the
    // street, so a tap meant for the street must wait until it is put off.
    double rating_prompt_in = 1e300;
    // Whether the prompt stands over the town now.
    bool rating_prompt_shown = false;

    int kind_of(const std::string& name) const;
    // Whether the goods cover the order; the order rows only check while the panel shows them.
    bool covers(const Order& order) const;
    int empty_lots() const;
};

// Reads a `state` line; on a line that lacks what the storm needs returns nothing and why.
std::optional<TownView> read_town_view(const std::string& line, std::string& error);

}  // namespace soak
