// Which pair the street lacks: the top-level starting shops that wait for a partner, what the
// buy buttons say about them, and the line of the building guide.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pair_hints {

// One lot as the hints see it: its kind's name, its level and its kind's maximum level.
struct Lot {
    std::string name;
    int level = 0;
    int max_level = 0;
};

// The words on buy button k (kinds 0 to 2, named `kinds`): "No partner" when the purchase can
// only make another shop without a partner: a top-level shop of the kind already waits for one
// and no partner kind stands at its top, or everything the kind combines into already stands
// at its top level waiting (a photocopy store only makes bookstores, so once a top bookstore
// waits for a cafe it would only use up the food stores and groceries the cafe needs);
// "Partner!" when the kind is what a waiting starting shop waits for; else nothing.
std::string buy_hint(const std::vector<Lot>& street, const std::array<std::string, 3>& kinds,
                     int k);
// The building guide's line: which top shop has no partner and which kinds would pair it; a
// waiting starting shop first, else a waiting cafe or bookstore.
std::string guide_hint(const std::vector<Lot>& street, const std::array<std::string, 3>& kinds);

}  // namespace pair_hints

// The buy buttons' and the building guide's hints, refreshed from the street every frame.
class GameObject_PairHints : public engine::ComponentBase<GameObject_PairHints> {
  public:
    std::array<engine::Text*, 3> m_BuyHints{};
    engine::Text* m_GuideHint = nullptr;

    // Every frame: reads the lot registry and, when the street has changed since the last
    // frame, the catalogue's top levels and the hints.
    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;

  private:
    std::vector<std::string> t_Names;
    std::vector<int> t_Levels;
    bool t_Shown = false;
};
