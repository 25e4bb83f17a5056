// The game manager's registry, interface refresh and selection operations, as a player sees them.
#include <gtest/gtest.h>

#include "tests/support/mini_town.h"

namespace {

// Builds a small town for each test, changes the game manager's fields and looks at the labels,
// buttons and rows that a refresh leaves behind. The refresh comes from running a frame or from
// calling f_UserInterface directly, so a changed field shows up only after one of them. The later
// tests drive the selection, whose state number decides whether demolition can be switched on and
// whether deselecting has an effect.
TEST(GameManager, FirstStartHasAnEmptyRegistryAndTheStartingMoney) {
    mini::MiniTown town;
    town.build();
    town.frames(1);
    ASSERT_EQ(town.gm->m_LotName.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(town.gm->m_LotName[i], "Lot");
        EXPECT_EQ(town.gm->m_LotLevels[i], 0);
        EXPECT_EQ(town.gm->m_LotItems[i], e_ItemToProduce::None);
        EXPECT_EQ(town.gm->m_LotsList[i], town.lots[i]);
    }
    EXPECT_EQ(town.gm->m_MoneyText->text, "1000");
    EXPECT_EQ(Manager_GameManager::m_Instance, town.gm);
}

TEST(GameManager, MoneyLabelRoundsHalvesUp) {
    mini::MiniTown town;
    town.build();
    const std::pair<double, const char*> cases[] = {{999.5, "1000"}, {0, "0"}, {12.49, "12"}};
    for (const auto& [money, text] : cases) {
        town.gm->m_PlayerMoney = money;
        town.frames(1);
        EXPECT_EQ(town.gm->m_MoneyText->text, text) << money;
    }
}

TEST(GameManager, ShopButtonIsInteractableUpToTheMoney) {
    mini::MiniTown town;
    town.build();
    town.gm->m_LotPrices[1].m_LotPrice = 500;
    // The price itself is enough: 500 buys a shop at 500, 499 does not.
    const std::pair<double, bool> cases[] = {{500, true}, {499, false}, {501, true}};
    for (const auto& [money, interactable] : cases) {
        town.gm->m_PlayerMoney = money;
        town.frames(1);
        EXPECT_EQ(town.gm->m_LotPrices[1].m_ShopButton->interactable, interactable) << money;
    }
    EXPECT_EQ(town.gm->m_LotPrices[1].m_PriceText->text, "500");
}

TEST(GameManager, InventoryRowShowsFromOneGood) {
    mini::MiniTown town;
    town.build();
    c_ItemProduced& paper = town.gm->m_ItemProduced[0];
    // The amount is set on the manager's own entry through the reference; the frame then shows the
    // row at 1 and hides it again at 0.
    paper.m_Amount = 1;
    town.frames(1);
    EXPECT_TRUE(paper.m_ItemInList->active_self());
    EXPECT_EQ(paper.m_AmountText->text, "1");
    paper.m_Amount = 0;
    town.frames(1);
    EXPECT_FALSE(paper.m_ItemInList->active_self());
}

TEST(GameManager, LevelLabelRoundsTheLevelUpValue) {
    mini::MiniTown town;
    town.build();
    // Powerup and price row share the index 2. The value 2.7 is shown as level 3, while row 0,
    // left alone, stays at level 1.
    town.powerups->m_BuildingLevelUp[2].m_Value = 2.7f;
    town.frames(1);
    EXPECT_EQ(town.gm->m_LotPrices[2].m_LotLevel->text, "Lv.3");
    EXPECT_EQ(town.gm->m_LotPrices[0].m_LotLevel->text, "Lv.1");
}

TEST(GameManager, SpeedUpLabelShowsMinutesAndSeconds) {
    mini::MiniTown town;
    town.build();
    town.gm->f_UserInterface();
    EXPECT_EQ(town.gm->m_SpeedUpDuration->text, "");
    town.gm->m_CurrentSpeedUpMinute = 3;
    // Both parts are padded to two digits and the seconds are rounded: 3 and 5.6 give "03:06".
    // Before these are set the label is empty, not "00:00".
    town.gm->m_CurrentSpeedUpSecond = 5.6f;
    town.gm->f_UserInterface();
    EXPECT_EQ(town.gm->m_SpeedUpDuration->text, "03:06");
}

TEST(GameManager, RefreshToleratesMissingLabels) {
    mini::MiniTown town;
    // The hook has to be set before build() is called. It takes away single labels as well as the
    // whole first price row.
    town.on_build = [](mini::MiniTown& t) {
        t.gm->m_MoneyText = nullptr;
        t.gm->m_SpeedUpDuration = nullptr;
        t.gm->m_LotPrices[0] = c_LotPrices{};
        t.gm->m_ItemProduced[3].m_AmountText = nullptr;
        t.gm->m_ItemProduced[3].m_ItemInList = nullptr;
    };
    town.build();
    town.frames(2);
    // Row 1 comes after the emptied row 0, so its price shows that the refresh carried on past the
    // gap.
    EXPECT_EQ(town.gm->m_LotPrices[1].m_PriceText->text, "200");
}

struct Selection {
    int index;
    int level;
    int state;
    const char* name;
    bool max_level;
};

void select(Manager_GameManager& gm, const Selection& s) {
    gm.f_StateStatus(s.index, s.level, s.state, s.name, s.max_level);
}

// Compares the five selection fields together, so an operation that should change the state alone
// cannot disturb the others unnoticed.
void expect_selection(const Manager_GameManager& gm, const Selection& s) {
    EXPECT_EQ(gm.m_LotSelectedIndex, s.index);
    EXPECT_EQ(gm.m_LotSelectedLevel, s.level);
    EXPECT_EQ(gm.m_SelectingState, s.state);
    EXPECT_EQ(gm.m_SelectedLotName, s.name);
    EXPECT_EQ(gm.m_MaxLevel, s.max_level);
}

TEST(GameManager, DemolitionToggleAndDeselect) {
    mini::MiniTown town;
    town.build();
    Manager_GameManager& gm = *town.gm;
    const Selection cleared{0, 0, 0, "None", false};

    select(gm, {7, 2, 0, "Grocery", true});
    // From state 0 the toggle moves to 5 and keeps the selected lot. In state 5 f_RemoveSelected
    // changes nothing; a second toggle is what clears the selection.
    gm.f_BuldozeState();
    expect_selection(gm, {7, 2, 5, "Grocery", true});
    gm.f_RemoveSelected();
    expect_selection(gm, {7, 2, 5, "Grocery", true});
    gm.f_BuldozeState();
    expect_selection(gm, cleared);

    const Selection shop{4, 3, 1, "Food Store", true};
    select(gm, shop);
    // In state 1 the toggle is ignored and the selection stays whole, but f_RemoveSelected does
    // clear it.
    gm.f_BuldozeState();
    expect_selection(gm, shop);
    gm.f_RemoveSelected();
    expect_selection(gm, cleared);

    select(gm, {9, 1, 0, "Cafe", false});
    // With state 0 there is nothing to deselect, so even the index and name stay as they were set.
    gm.f_RemoveSelected();
    expect_selection(gm, {9, 1, 0, "Cafe", false});
}

TEST(GameManager, DemolitionButtonsWorkByTap) {
    mini::MiniTown town;
    town.build();
    engine::GameObject* demolish = town.engine.scene()->find("DemolishButton");
    ASSERT_NE(demolish, nullptr);
    // The same button switches demolition on and off, so the state goes from 0 to 5 and back.
    ASSERT_TRUE(town.tap(*demolish));
    EXPECT_EQ(town.gm->m_SelectingState, 5);
    ASSERT_TRUE(town.tap(*demolish));
    EXPECT_EQ(town.gm->m_SelectingState, 0);
}

TEST(GameManager, CheatAddsAMillionWithoutSaving) {
    mini::MiniTown town;
    town.build();
    // Counted after build(), so writes made while the town is set up do not matter. The money goes
    // from 1000 to 1001000.
    const int writes = town.memory_prefs.write_count();
    town.gm->Cheat_AddMoney();
    EXPECT_EQ(town.gm->m_PlayerMoney, 1001000);
    EXPECT_EQ(town.memory_prefs.write_count(), writes);
}

}  // namespace
