// Remembers which shop kinds the player has ever opened; the flags survive restarts.
#pragma once

#include <array>
#include <string>

#include "platform/engine.h"

class Manager_Achievements : public engine::ComponentBase<Manager_Achievements> {
  public:
    static Manager_Achievements* m_Instance;
    bool m_PhotocopyOpen = false;
    bool m_FoodstoreOpen = false;
    bool m_GroceryOpen = false;
    bool m_BookstoreOpen = false;
    bool m_CafeOpen = false;
    bool m_MallOpen = false;

    void awake() override;
    void on_destroy() override;
    std::string_view state_name() const override { return "Manager_Achievements"; }
    void write_state(engine::StateWriter& out) const override;

    void f_LoadAchievements();
    void f_CheckOpen(const std::string& p_Building);
    void f_PhotocopyOpen();
    void f_FoodstoreOpen();
    void f_GroceryOpen();
    void f_BookstoreOpen();
    void f_CafeOpen();
    void f_MallOpen();
    void f_SaveAchievements(int p_Index);
    // The flags by flag index, and putting them back: a save that recorded a kind and then
    // failed to land takes the record back with it, so a later save can still write it.
    std::array<bool, 6> f_Opened();
    void f_PutBack(const std::array<bool, 6>& p_Opened);

  private:
    // The flag of a flag index, or null for an index that names no kind.
    bool* f_Flag(int p_Index);
    // Sets and saves the flag of a kind opened for the first time.
    void f_Record(int p_Index);
};
