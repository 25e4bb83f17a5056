// The hints at the pair the street lacks: which buy button warns that its shop would have no
// partner, which one names the partner, and the building guide's line.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lots/pair_hints.h"

namespace {

using pair_hints::Lot;

const std::array<std::string, 3> kKinds = {"Photocopy Store", "Food Store", "Grocery"};

Lot shop(const char* name, int level) {
    return {name, level, std::string(name) == "Cafe" || std::string(name) == "Bookstore" ? 3 : 5};
}

std::array<std::string, 3> hints(const std::vector<Lot>& street) {
    return {pair_hints::buy_hint(street, kKinds, 0), pair_hints::buy_hint(street, kKinds, 1),
            pair_hints::buy_hint(street, kKinds, 2)};
}

TEST(PairHints, TheButtonsWarnOfAShopWithNoPartnerAndNameItsPartners) {
    const struct {
        const char* what;
        std::vector<Lot> street;
        std::array<std::string, 3> hints;
    } cases[] = {
        {"an empty street", {{"Lot", 0, 0}}, {"", "", ""}},
        {"shops below their top", {shop("Photocopy Store", 4), shop("Grocery", 2)}, {"", "", ""}},
        // The street of eleven unpartnered photocopy stores: another one only waits too.
        {"a top photocopy store alone",
         {shop("Photocopy Store", 5), shop("Photocopy Store", 3)},
         {"No partner", "Partner!", "Partner!"}},
        {"a top grocery alone", {shop("Grocery", 5)}, {"Partner!", "Partner!", "No partner"}},
        {"a top pair that combines", {shop("Food Store", 5), shop("Grocery", 5)}, {"", "", ""}},
        {"a top food store paired, a top photocopy store paired by it",
         {shop("Food Store", 5), shop("Photocopy Store", 5)},
         {"", "", ""}},
        {"two top photocopy stores do not pair each other",
         {shop("Photocopy Store", 5), shop("Photocopy Store", 5)},
         {"No partner", "Partner!", "Partner!"}},
        {"a cafe waits for a bookstore, not for a starting kind",
         {shop("Cafe", 3), shop("Grocery", 1)},
         {"", "", ""}},
        // A photocopy store only ever makes a bookstore: with one waiting for a cafe, another
        // would use up a food store or grocery the cafe needs.
        {"a top bookstore waits for a cafe",
         {shop("Bookstore", 3), shop("Photocopy Store", 2)},
         {"No partner", "", ""}},
        {"the photocopy store would pair a waiting food store, but only into a bookstore",
         {shop("Bookstore", 3), shop("Food Store", 5)},
         {"No partner", "No partner", "Partner!"}},
        {"a bookstore below its top does not wait", {shop("Bookstore", 2)}, {"", "", ""}},
        {"a top bookstore with a top cafe to pair",
         {shop("Bookstore", 3), shop("Cafe", 3)},
         {"", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hints(c.street), c.hints) << c.what;
    }
}

TEST(PairHints, TheGuideSaysWhichTopShopHasNoPartnerAndWhatPairsIt) {
    EXPECT_EQ(pair_hints::guide_hint({shop("Food Store", 3)}, kKinds), "");
    EXPECT_EQ(pair_hints::guide_hint({shop("Lot", 0), shop("Photocopy Store", 5)}, kKinds),
              "Your Lv. 5 Photocopy Store has no partner: grow a Food Store or a Grocery to the "
              "top level");
    EXPECT_EQ(pair_hints::guide_hint({shop("Grocery", 5), shop("Grocery", 5)}, kKinds),
              "Your Lv. 5 Grocery has no partner: grow a Photocopy Store or a Food Store to the "
              "top level");
    // The line that says why the photocopy button warns: the bookstore waits for a cafe.
    EXPECT_EQ(pair_hints::guide_hint({shop("Photocopy Store", 4), shop("Bookstore", 3)}, kKinds),
              "Your Lv. 3 Bookstore has no partner: grow a Cafe to the top level");
    EXPECT_EQ(pair_hints::guide_hint({shop("Cafe", 3), shop("Food Store", 2)}, kKinds),
              "Your Lv. 3 Cafe has no partner: grow a Bookstore to the top level");
    EXPECT_EQ(pair_hints::guide_hint({shop("Cafe", 3), shop("Bookstore", 3)}, kKinds), "");
    EXPECT_EQ(pair_hints::guide_hint({Lot{"Mall", 4, 4}}, kKinds), "");
    // A waiting starting shop is what the buttons can mend at once, so the guide names it first.
    EXPECT_EQ(pair_hints::guide_hint({shop("Bookstore", 3), shop("Grocery", 5)}, kKinds),
              "Your Lv. 5 Grocery has no partner: grow a Photocopy Store or a Food Store to the "
              "top level");
}

}  // namespace
