// Shopper kinds: their level tables and the level and experience each kind has earned.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class c_People {
  public:
    std::string m_PeopleName;
    int m_CurrentLevel = 1;
    int m_MaxLevel = 1;
    // Entry level - 1: experience needed at that level to rise to the next.
    std::vector<float> m_ExperienceNeeded;
    // Entry level - 1: money a shopper carries when it sets out at that level.
    std::vector<float> m_WalletByLevel;
    float m_CurrentExperience = 0;
};

class Class_People : public engine::ComponentBase<Class_People> {
  public:
    static Class_People* m_Instance;
    std::vector<c_People> m_PeopleList;

    void awake() override;
    void on_destroy() override;
    std::string_view state_name() const override { return "Class_People"; }
    void write_state(engine::StateWriter& out) const override;

    void f_LoadPeopleList();
    void f_SavePeopleList();
    void f_SaveExperience(int p_Index);
    void f_SaveLeveledPeople(int p_Index);
    // The last kind whose name is contained in `object_name`; `index` keeps its value otherwise.
    void f_FindKindIndex(const std::string& object_name, int& index) const;

  private:
    // Write one kind's key, whether or not the progress was saved before.
    void f_WriteExperience(int p_Index);
    void f_WriteLevel(int p_Index);
};
