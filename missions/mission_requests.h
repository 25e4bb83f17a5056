// Folding an order's draws into one request per goods kind.
#pragma once

#include <vector>

#include "core/item_kind.h"

// Leaves each goods kind once, in the order of its first draw, with the sum of its amounts; the
// two lists run in parallel.
void merge_equal_kinds(std::vector<e_ItemToProduce>& p_Kinds, std::vector<int>& p_Amounts);
