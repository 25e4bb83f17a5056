// Folding an order's draws into one request per goods kind.
#include "missions/mission_requests.h"

#include <utility>

// Adds the amount of each repeated kind to its first draw, marks the repeat None, then copies the
// unmarked pairs into new lists.
void merge_equal_kinds(std::vector<e_ItemToProduce>& p_Kinds, std::vector<int>& p_Amounts) {
    for (std::size_t a = 0; a < p_Kinds.size(); ++a) {
        for (std::size_t b = a + 1; b < p_Kinds.size(); ++b) {
            if (p_Kinds[b] == p_Kinds[a]) {
                // Draws A, B, A with amounts 30, 40, 50 become A, B, None with 80, 40, 0, and
                // leave as A, B with 80, 40.
                p_Kinds[b] = e_ItemToProduce::None;
                p_Amounts[a] += p_Amounts[b];
                p_Amounts[b] = 0;
            }
        }
    }
    std::vector<e_ItemToProduce> merged_kinds;
    std::vector<int> merged_amounts;
    for (std::size_t i = 0; i < p_Kinds.size(); ++i) {
        if (p_Kinds[i] != e_ItemToProduce::None) {
            merged_kinds.push_back(p_Kinds[i]);
            merged_amounts.push_back(p_Amounts[i]);
        }
    }
    p_Kinds = std::move(merged_kinds);
    p_Amounts = std::move(merged_amounts);
}
