// The goods kinds that shops make and missions ask for, with their stored names.
#pragma once

#include <optional>
#include <string_view>

enum class e_ItemToProduce {
    Paper = 0,
    Food = 1,
    BottledWater = 2,
    BubbleTea = 3,
    Book = 4,
    Jewelry = 5,
    None = 6
};

// The enumeration name under which a goods kind is saved ("BottledWater").
std::string_view item_name(e_ItemToProduce item);
// The goods kind whose enumeration name is exactly `name`, if any.
std::optional<e_ItemToProduce> item_from_name(std::string_view name);
