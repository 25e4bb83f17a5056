// A shopper's visit: walking, fades, payment, experience, and walking away unpaid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "tests/support/case_names.h"
#include "tests/support/mini_town.h"

namespace {

// Indexes into the town's lots and its list of kinds. The store keys ending in 4 that the tests
// below spell out belong to kFarmer and must change with it.
constexpr int kLot = 3;
constexpr int kFarmer = 4;

// A grocery on lot 3 whose every shopper is a Farmer spending exactly `spend`; the lot sends
// nobody by itself, so each test sends its own shopper.
struct Visit {
    // The configuration is taken by value and altered before the town is made from it, so the
    // caller's copy stays as it was. Wallets set in it for the Farmer are overwritten by `wallet`.
    explicit Visit(double spend, float wallet = 100, mini::MiniTownConfig config = {}) {
        // Entry 2 is the building that place() puts on the lot below, so the two numbers go
        // together.
        for (BuildingLevelData& level : config.buildings[2].levels) {
            level.people = {"Farmer"};
            // Far longer than any run in these tests, so the lot's own timer never adds a second
            // shopper.
            level.spawn_time = 1000;
        }
        config.people[kFarmer].wallet_by_level = {wallet, wallet, wallet};
        town = std::make_unique<mini::MiniTown>(config);
        town->build();
        town->place(kLot, 2, 1);
        town->lots[kLot]->f_ResetSpawnTime();
        // Equal bounds leave the draw no room, so the spend is known exactly.
        town->lots[kLot]->f_SetPrice(spend, spend);
        town->lots[kLot]->f_SpawnPeople(0);
        // The container is new, so its first child is the shopper just sent. The town owns it;
        // this pointer is only borrowed.
        shopper = town->people_container->child(0)->get<GameObject_People>();
    }

    // Frames until the shopper has paid and come out, or 20 seconds.
    void until_finished() {
        // The limit of 1200 frames at 60 a second keeps a stuck shopper from hanging the run. The
        // loop ends quietly at that limit, so a test that relies on the visit being over has to
        // check is_finished() itself.
        for (int f = 0; f < 1200 && !shopper->is_finished(); ++f) {
            town->frames(1);
        }
    }

    std::unique_ptr<mini::MiniTown> town;
    GameObject_People* shopper = nullptr;
};

// A wallet of 100 less 24 leaves 76. The same 24 must turn up in the balance, the kind's
// experience, the popup and the store.
TEST(ShopperVisit, FullWalletPaysTheDrawnSpend) {
    Visit v(24);
    const double before = v.town->gm->m_PlayerMoney;
    v.until_finished();
    ASSERT_TRUE(v.shopper->is_finished());
    EXPECT_DOUBLE_EQ(v.town->gm->m_PlayerMoney, before + 24);
    EXPECT_DOUBLE_EQ(v.shopper->wallet(), 76);
    EXPECT_FLOAT_EQ(v.town->people->m_PeopleList[kFarmer].m_CurrentExperience, 24);
    EXPECT_FLOAT_EQ(v.town->prefs.get_float("PeopleExperience4"), 24);
    EXPECT_EQ(v.town->gm->m_MoneyPopup[1]->child(0)->get<engine::Text>()->text, "+24");
    double saved = 0;
    // Money is stored as text, so it is parsed before it is compared.
    ASSERT_TRUE(parse_money_text(v.town->prefs.get_string("PlayerMoney"), saved));
    EXPECT_DOUBLE_EQ(saved, before + 24);
}

// The spend is 25 but the wallet holds 15, so 15 is paid and the wallet ends at 0. Experience
// grows by the amount paid, not by the amount drawn.
TEST(ShopperVisit, ShortWalletPaysAllItHolds) {
    Visit v(25, 15);
    const double before = v.town->gm->m_PlayerMoney;
    v.until_finished();
    EXPECT_DOUBLE_EQ(v.town->gm->m_PlayerMoney, before + 15);
    EXPECT_DOUBLE_EQ(v.shopper->wallet(), 0);
    EXPECT_FLOAT_EQ(v.town->people->m_PeopleList[kFarmer].m_CurrentExperience, 15);
    EXPECT_EQ(v.town->gm->m_MoneyPopup[1]->child(0)->get<engine::Text>()->text, "+15");
}

struct RoundCase {
    double drawn;
    double paid;
};

void PrintTo(const RoundCase& c, std::ostream* out) {
    *out << "drawn " << c.drawn << " pays " << c.paid;
}

class SpendRounding : public testing::TestWithParam<RoundCase> {};

// The default wallet of 100 covers each case, so only rounding can change the sum. 22.5 pays 22
// and 23.5 pays 24: rounding halves up would break the first, rounding them down the second.
TEST_P(SpendRounding, HalvesGoToTheEvenNeighbour) {
    Visit v(GetParam().drawn);
    const double before = v.town->gm->m_PlayerMoney;
    v.until_finished();
    EXPECT_DOUBLE_EQ(v.town->gm->m_PlayerMoney - before, GetParam().paid);
}

INSTANTIATE_TEST_SUITE_P(Shoppers, SpendRounding,
                         testing::Values(RoundCase{22.5, 22}, RoundCase{23.5, 24},
                                         RoundCase{22.4, 22}, RoundCase{22.6, 23}),
                         [](const testing::TestParamInfo<RoundCase>& info) {
                             return case_names::from_words(
                                 "drawn " + case_names::number(info.param.drawn) + " pays " +
                                 case_names::number(info.param.paid));
                         });

TEST(ShopperVisit, LeavesAtTheStreetsEdgeAndWaitsInThePool) {
    Visit v(24);
    v.until_finished();
    // Paying does not end the walk; the shopper goes on until it is switched off, still existing
    // as an object.
    for (int f = 0; f < 600 && v.shopper->game_object().active_self(); ++f) {
        v.town->frames(1);
    }
    EXPECT_FALSE(v.shopper->game_object().active_self());
    EXPECT_GE(v.shopper->transform().position().x, 3);
    // Speed is at most 2, so one frame moves a shopper by at most 2/60, about 0.033. Stopping on
    // the first frame past 3 therefore stays below 3.05.
    EXPECT_LT(v.shopper->transform().position().x, 3.05f);
}

TEST(ShopperVisit, FadeFlagIsSetAtTheSixthStep) {
    Visit v(24);
    for (int f = 0; f < 600 && !v.shopper->is_arrived(); ++f) {
        v.town->frames(1);
    }
    ASSERT_TRUE(v.shopper->is_arrived());
    const engine::SpriteRenderer& sprite = *v.shopper->m_Sprite;
    // The frame of arrival already takes the first step of 0.2. Four more bring the alpha to 0,
    // and counting starts only on the sixth, one frame after the sprite has vanished. The
    // tolerance absorbs the float error of repeated steps.
    EXPECT_NEAR(sprite.color.a, 0.8f, 1e-5);
    const float expected[] = {0.6f, 0.4f, 0.2f, 0.0f};
    for (float alpha : expected) {
        v.town->frames(1);
        EXPECT_NEAR(sprite.color.a, alpha, 1e-5);
        EXPECT_FALSE(v.shopper->is_counting());
    }
    v.town->frames(1);
    EXPECT_TRUE(v.shopper->is_counting());
}

TEST(ShopperVisit, EmptiedLotsShopperWalksAwayUnpaidAtSpeedOne) {
    Visit v(24);
    for (int f = 0; f < 600 && !v.shopper->is_counting(); ++f) {
        v.town->frames(1);
    }
    ASSERT_TRUE(v.shopper->is_counting());
    // Taken before the lot is cleared, so the final comparison covers the clearing as well as the
    // walk away.
    const double before = v.town->gm->m_PlayerMoney;
    // This only switches the mode; the tap on the lot then does the clearing. It has to come while
    // the shopper is counting, before it has paid.
    v.town->gm->f_BuldozeState();
    v.town->frames(1);
    ASSERT_TRUE(v.town->tap_lot(kLot));

    const float x0 = v.shopper->transform().position().x;
    v.town->frames(30);
    // Thirty frames are half a second, so a move of 0.5 means speed 1, whatever random speed the
    // shopper had drawn.
    EXPECT_NEAR(v.shopper->transform().position().x - x0, 0.5f, 1e-3);
    for (int f = 0; f < 600 && v.shopper->game_object().active_self(); ++f) {
        v.town->frames(1);
    }
    EXPECT_FALSE(v.shopper->game_object().active_self());
    EXPECT_DOUBLE_EQ(v.town->gm->m_PlayerMoney, before);
    EXPECT_FLOAT_EQ(v.town->people->m_PeopleList[kFarmer].m_CurrentExperience, 0);
}

TEST(ShopperVisit, WalletComesFromTheKindsLevelWhenSettingOut) {
    mini::MiniTownConfig config;
    config.people[kFarmer].starting_level = 2;
    Visit v(24, 100, config);
    // Set on the live list, after the constructor has filled all three levels with 100. Level 2
    // takes the second entry, 150.
    v.town->people->m_PeopleList[kFarmer].m_WalletByLevel = {100, 150, 200};
    // Switching the first shopper off frees it for the next spawn. The checks read the same
    // pointer, so they also show that the object was used again: otherwise its wallet would still
    // be 100.
    v.shopper->game_object().set_active(false);
    v.town->lots[kLot]->f_SpawnPeople(0);
    EXPECT_DOUBLE_EQ(v.shopper->wallet(), 150);
    EXPECT_EQ(v.shopper->kind_index(), kFarmer);
    EXPECT_GE(v.shopper->random_speed(), 1);
    EXPECT_LE(v.shopper->random_speed(), 2);
}

// Calls f_LevelingUp directly and runs no frames, so the shopper never gets to pay and the numbers
// given are the only experience gained.
class LevelingUp : public testing::Test {
  protected:
    LevelingUp() : v(24) {}
    c_People& farmer() { return v.town->people->m_PeopleList[kFarmer]; }
    Visit v;
};

// 99 and 50 make 149, which is past the threshold. The new level starts from 0, not from what was
// left over, and both values are stored at once.
TEST_F(LevelingUp, ThresholdRaisesOneLevelAndDropsTheSurplus) {
    farmer().m_CurrentExperience = 99;
    engine::LogCapture log(v.town->engine.log());
    v.shopper->f_LevelingUp(50);
    EXPECT_EQ(farmer().m_CurrentLevel, 2);
    EXPECT_FLOAT_EQ(farmer().m_CurrentExperience, 0);
    const std::vector<std::string> lines = log.debug_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level Up !"), 1);
    EXPECT_EQ(v.town->prefs.get_int("PeopleLevel4"), 2);
    EXPECT_FLOAT_EQ(v.town->prefs.get_float("PeopleExperience4"), 0);
}

// Even 1000 in a single payment gives level 2 and no more, and the rest is dropped instead of
// counting towards level 3.
TEST_F(LevelingUp, OnePaymentRaisesAtMostOneLevel) {
    v.shopper->f_LevelingUp(1000);
    EXPECT_EQ(farmer().m_CurrentLevel, 2);
    EXPECT_FLOAT_EQ(farmer().m_CurrentExperience, 0);
}

TEST_F(LevelingUp, BelowTheThresholdOnlyExperienceIsSaved) {
    v.shopper->f_LevelingUp(40);
    EXPECT_EQ(farmer().m_CurrentLevel, 1);
    EXPECT_FLOAT_EQ(v.town->prefs.get_float("PeopleExperience4"), 40);
    // Still the 1 written when the town was first built.
    EXPECT_EQ(v.town->prefs.get_int("PeopleLevel4"), 1);
}

TEST_F(LevelingUp, KindAtItsMaximumGainsNothingAndSavesNothing) {
    farmer().m_CurrentLevel = 3;
    farmer().m_CurrentExperience = 7;
    // Counting writes also catches a save that stores the same values again, which comparing the
    // stored values would miss.
    const int writes = v.town->memory_prefs.write_count();
    v.shopper->f_LevelingUp(50);
    EXPECT_EQ(farmer().m_CurrentLevel, 3);
    EXPECT_FLOAT_EQ(farmer().m_CurrentExperience, 7);
    EXPECT_EQ(v.town->memory_prefs.write_count(), writes);
}

}  // namespace
