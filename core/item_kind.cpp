// Stored names of the goods kinds, both ways.
#include "core/item_kind.h"

#include <array>

namespace {

// Converts goods kinds to stored names and back through one table, whose order must match the
// enumerators' values 0 to 6.
constexpr std::array<std::string_view, 7> kItemNames = {
    "Paper", "Food", "BottledWater", "BubbleTea", "Book", "Jewelry", "None"};

}  // namespace

std::string_view item_name(e_ItemToProduce item) {
    // A value outside the table makes at throw std::out_of_range.
    return kItemNames.at(static_cast<std::size_t>(item));
}

std::optional<e_ItemToProduce> item_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kItemNames.size(); ++i) {
        if (kItemNames[i] == name) {
            return static_cast<e_ItemToProduce>(i);
        }
    }
    return std::nullopt;
}
