// Money and goods pop-ups: pooling, placing, texts and pictures, and their animation.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/mini_town.h"

namespace {

// The popups are the children of this object, so a test tells a new copy from a reused one by
// counting them.
engine::GameObject& money_pool(const mini::MiniTown& town) {
    return *town.gm->m_MoneyPopup[1];
}

// Three payments in a row: the first finds no child and copies the template, the second copies
// again because the first popup is still active, and the third reuses the first once it is
// disabled.
TEST(Popups, APaymentCopiesTheTemplateOnlyWhenNoPopupIsFree) {
    mini::MiniTown town;
    town.build();
    engine::GameObject& pool = money_pool(town);
    town.gm->f_PoppingMoney(25, {1, 2, 0});
    ASSERT_EQ(pool.child_count(), 1u);
    engine::GameObject* first = pool.child(0);
    EXPECT_EQ(first->name(), "MoneyPopup(Clone)");
    EXPECT_EQ(first->get<GameObject_MoneyPopup>()->m_Amount->text, "+25");
    EXPECT_FLOAT_EQ(first->transform().position().x, 1);
    EXPECT_FLOAT_EQ(first->transform().position().y, 2);

    // An amount of zero still pops up, with its plus sign.
    town.gm->f_PoppingMoney(0, {0, 0, 0});
    ASSERT_EQ(pool.child_count(), 2u) << "the first one is still showing";
    EXPECT_EQ(pool.child(1)->get<GameObject_MoneyPopup>()->m_Amount->text, "+0");

    // Disabling is what frees a popup. The count then stays at 2, and the same object comes back
    // with a new text and position.
    first->get<GameObject_MoneyPopup>()->f_DisableObject();
    town.gm->f_PoppingMoney(7, {-1, 0.5f, 0});
    EXPECT_EQ(pool.child_count(), 2u);
    EXPECT_TRUE(first->active_self());
    EXPECT_EQ(town.gm->t_TemporaryMoney, first);
    EXPECT_EQ(first->get<GameObject_MoneyPopup>()->m_Amount->text, "+7");
    EXPECT_FLOAT_EQ(first->transform().position().x, -1);
}

TEST(Popups, TheFirstFreePopupInChildOrderIsTaken) {
    mini::MiniTown town;
    town.build();
    for (int i = 0; i < 3; ++i) {
        town.gm->f_PoppingMoney(i, {0, 0, 0});
    }
    engine::GameObject& pool = money_pool(town);
    // Freed in reverse order, so a pool that handed out the popup freed first would wake child 2
    // instead of child 1.
    pool.child(2)->set_active(false);
    pool.child(1)->set_active(false);
    town.gm->f_PoppingMoney(99, {0, 0, 0});
    EXPECT_TRUE(pool.child(1)->active_self());
    EXPECT_FALSE(pool.child(2)->active_self());
    EXPECT_EQ(pool.child_count(), 3u);
}

TEST(Popups, AGoodsPopupShowsThePictureOfItsKind) {
    mini::MiniTown town;
    town.build();
    town.gm->f_PoppingProduction(3, {0.5f, 0.25f, 0});
    engine::GameObject& pool = *town.gm->m_ProductionPopup[1];
    ASSERT_EQ(pool.child_count(), 1u);
    const auto* popup = pool.child(0)->get<GameObject_ProductionPopup>();
    EXPECT_EQ(popup->m_PopupRender->sprite, "item/BubbleTea");
    EXPECT_EQ(popup->m_PopupRender, pool.child(0)->get<engine::SpriteRenderer>());
    EXPECT_FLOAT_EQ(pool.child(0)->transform().position().y, 0.25f);
}

TEST(PopupAnimation, RisesFadesPlaysTheCoinAndReturnsToThePool) {
    mini::MiniTown town(mini::MiniTownConfig{.popup_animation = true});
    town.build();
    town.gm->f_PoppingMoney(5, {0, 1, 0});
    engine::GameObject& popup = *money_pool(town).child(0);
    const float start_y = popup.transform().local_position.y;
    // Discards what has sounded so far, so that the single coin counted below belongs to the 15
    // frames that follow.
    town.engine.take_sounds();

    town.frames(15);
    const auto sounds = town.engine.take_sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "coin"), 1);
    EXPECT_GT(popup.transform().local_position.y, start_y);
    EXPECT_EQ(popup.get<engine::Text>()->color.a, 1) << "fully shown in the first half";

    // Frame 45 falls in the fade, with the popup still active; the 20 frames after it pass the end
    // and the popup disables itself.
    town.frames(30);
    EXPECT_LT(popup.get<engine::Text>()->color.a, 1);
    EXPECT_TRUE(popup.active_self());
    town.frames(20);
    EXPECT_FALSE(popup.active_self());

    // The reused popup has faded out and risen from y = 1. Its colour must be opaque again, and a
    // start height kept from the first run would put it above 0.
    town.gm->f_PoppingMoney(6, {0, -1, 0});
    EXPECT_EQ(money_pool(town).child_count(), 1u);
    town.frames(2);
    EXPECT_EQ(popup.get<engine::Text>()->color.a, 1);
    EXPECT_LT(popup.transform().position().y, 0) << "rises from where it was placed this time";
}

TEST(PopupAnimation, LastsAboutASecondOfRealTimeDuringASpeedUp) {
    mini::MiniTown town(mini::MiniTownConfig{.popup_animation = true});
    town.build();
    town.gm->f_SpeedUp();
    town.gm->f_PoppingProduction(0, {0, 0, 0});
    engine::GameObject& popup = *town.gm->m_ProductionPopup[1]->child(0);
    // The speed-up doubles the time scale, so 0.9 real seconds are 1.8 scaled ones: an animation
    // running on scaled time would be over by now.
    town.seconds(0.9f);
    EXPECT_TRUE(popup.active_self());
    town.seconds(0.2f);
    EXPECT_FALSE(popup.active_self());
}

}  // namespace
