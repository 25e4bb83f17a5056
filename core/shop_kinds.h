// What the town's manager reads of the building catalogue (lots/): the name of a buyable kind
// for a purchase, and a kind's top level to check a restored lot against. The catalogue gives
// them; the town's manager finds it among the scene's components at its creation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ShopKinds {
  public:
    // The name of kind p_Kind; std::out_of_range past the catalogue's end.
    virtual const std::string& f_KindName(int p_Kind) const = 0;
    // The highest level the last kind named p_Name has a picture and numbers for, or nothing when
    // no kind has that name.
    virtual std::optional<int> f_TopLevel(std::string_view p_Name) const = 0;

  protected:
    ~ShopKinds() = default;
};
