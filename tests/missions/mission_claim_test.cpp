// A mission row: coverage and the claim control, what a claim pays, takes and saves, the claim
// tested again at the tap, and a claim or a generation cut short by the store.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "core/prefs_encoding.h"
#include "missions/saved_mission.h"
#include "tests/missions/mission_town.h"

namespace {

using Item = e_ItemToProduce;

// Makes an order in the next free row and gives it these requests.
GameObject_MissionSlot& one_order(MissionTown& t, std::vector<Item> requests,
                                  std::vector<int> amounts, double reward) {
    t.missions->f_GenerateMission();
    // t_MissionInstantiate points at the row the last generation filled, so it is read before
    // another f_GenerateMission can move it. set_order then replaces the generated requests, which
    // makes the numbers in each test exact.
    GameObject_MissionSlot& slot = *t.missions->t_MissionInstantiate->get<GameObject_MissionSlot>();
    t.set_order(slot, std::move(requests), std::move(amounts), reward);
    return slot;
}

TEST_F(MissionTest, AnExactAmountCoversTheRequestAndTheClaimLeavesZeroInTheStore) {
    MissionTown t;
    t.start();
    GameObject_MissionSlot& slot = one_order(t, {Item::Paper}, {30}, 200);
    t.goods(Item::Paper) = 30;
    const double money = t.town.gm->m_PlayerMoney;
    // Coverage and the claim control are worked out during a frame. Without this step the row
    // would not yet know about the 30 units.
    t.town.frames(1);
    EXPECT_EQ(slot.m_Missions.m_Validation, std::vector<bool>{true});
    ASSERT_TRUE(slot.m_ClaimReward->active_self());
    ASSERT_TRUE(t.claim(slot));
    EXPECT_EQ(t.goods(Item::Paper), 0);
    // The claim writes the new amount to the store itself; no separate save runs between the tap
    // and this check.
    EXPECT_EQ(t.prefs().get_int("ItemProduceAmount0"), 0);
    EXPECT_DOUBLE_EQ(t.town.gm->m_PlayerMoney, money + 200);
    EXPECT_TRUE(t.missions->m_MissionNames.empty());
    EXPECT_EQ(t.missions->m_MissionSlots, 3);
    // A full count is 5, as the restart in the top-level test shows, and one claim takes it to 4.
    EXPECT_EQ(t.missions->m_CurrentMissionTreshold, 4);
}

// 201 * 1.25 = 251.25, which rounds up to 252; rounding to the nearest would give 251. The payment
// is compared with the same 252 that the row shows.
TEST_F(MissionTest, TheRewardMultiplierRoundsUpAndTheClaimPaysWhatTheRowShows) {
    MissionTown t;
    t.start();
    t.town.powerups->m_PowerMissionReward.m_Value = 1.25f;
    GameObject_MissionSlot& slot = one_order(t, {Item::Food}, {25}, 201);
    t.goods(Item::Food) = 25;
    const double money = t.town.gm->m_PlayerMoney;
    t.town.frames(1);
    EXPECT_EQ(slot.m_Reward->text, "252");
    ASSERT_TRUE(t.claim(slot));
    EXPECT_DOUBLE_EQ(t.town.gm->m_PlayerMoney, money + 252);
}

// A multiplier no purchase reaches makes a reward beyond any number: the claim is refused and
// logged, and the money, the goods and the order stay as they were.
TEST_F(MissionTest, AClaimThatWouldMakeTheMoneyInfiniteIsRefused) {
    MissionTown t;
    t.start();
    // 300 * 1e38 is 3e40, far past the largest float of about 3.4e38.
    t.town.powerups->m_PowerMissionReward.m_Value = 1e38f;
    GameObject_MissionSlot& slot = one_order(t, {Item::Food}, {25}, 300);
    t.goods(Item::Food) = 25;
    const double money = t.town.gm->m_PlayerMoney;
    t.town.frames(1);
    // The capture starts after the frame, so the single error line expected below comes from the
    // claim.
    engine::LogCapture log(t.town.engine.log());
    // t.claim tells whether the tap landed on a visible control, not whether anything was paid. It
    // is true here although the claim is refused.
    ASSERT_TRUE(t.claim(slot));
    EXPECT_EQ(t.town.gm->m_PlayerMoney, money);
    EXPECT_EQ(t.goods(Item::Food), 25);
    EXPECT_TRUE(slot.game_object().active_self());
    EXPECT_EQ(t.missions->m_MissionNames.size(), 1u);
    ASSERT_EQ(log.error_lines().size(), 1u);
    EXPECT_NE(log.error_lines()[0].find("PlayerMoney: the reward of"), std::string::npos)
        << log.error_lines()[0];
}

// One missing unit of one request is enough to hide the control: 30 of 30 paper does not help
// while food is at 39 of 40. The control follows the store in both directions, so it hides again
// when the food drops back.
TEST_F(MissionTest, TheClaimShowsOnlyWhileEveryRequestIsCovered) {
    MissionTown t;
    t.start();
    GameObject_MissionSlot& slot = one_order(t, {Item::Paper, Item::Food}, {30, 40}, 300);
    t.goods(Item::Paper) = 30;
    t.goods(Item::Food) = 39;
    t.town.frames(1);
    EXPECT_FALSE(slot.m_ClaimReward->active_self());
    EXPECT_FALSE(t.claim(slot));
    t.goods(Item::Food) = 40;
    t.town.frames(1);
    EXPECT_TRUE(slot.m_ClaimReward->active_self());
    t.goods(Item::Food) = 39;
    t.town.frames(1);
    EXPECT_FALSE(slot.m_ClaimReward->active_self());
}

// Each row is compared with the whole store, so 40 paper covers both requests for 30 and both
// controls show. The first claim leaves 10, and the second, tested again at its tap, finds too
// little.
TEST_F(MissionTest, TwoClaimsSharingGoodsInOneFramePayOnlyTheOneThatIsCovered) {
    MissionTown t;
    t.start();
    GameObject_MissionSlot& first = one_order(t, {Item::Paper}, {30}, 100);
    GameObject_MissionSlot& second = one_order(t, {Item::Paper, Item::Food}, {30, 5}, 250);
    t.goods(Item::Paper) = 40;
    t.goods(Item::Food) = 5;
    const double money = t.town.gm->m_PlayerMoney;
    t.town.frames(1);
    ASSERT_TRUE(first.m_ClaimReward->active_self());
    ASSERT_TRUE(second.m_ClaimReward->active_self());
    EXPECT_EQ(t.missions->f_ClaimableCount(), 2);
    t.claim(first);
    // No frame runs between the two taps, so the second control is still visible and only the test
    // inside the claim can stop it.
    t.claim(second);
    EXPECT_EQ(t.goods(Item::Paper), 10);
    // The refused order had enough food. That the 5 units remain shows that nothing is taken until
    // every request is covered.
    EXPECT_EQ(t.goods(Item::Food), 5);
    EXPECT_EQ(t.prefs().get_int("ItemProduceAmount0"), 10);
    EXPECT_DOUBLE_EQ(t.town.gm->m_PlayerMoney, money + 100);
    EXPECT_TRUE(second.game_object().active_self());
    EXPECT_EQ(t.missions->m_MissionNames,
              std::vector<std::string>{second.m_Missions.m_MissionName});
}

TEST_F(MissionTest, GoodsSpentAfterTheCheckStopTheClaim) {
    MissionTown t;
    t.start();
    GameObject_MissionSlot& slot = one_order(t, {Item::BottledWater}, {50}, 150);
    t.goods(Item::BottledWater) = 50;
    t.town.frames(1);
    ASSERT_TRUE(slot.m_ClaimReward->active_self());
    // One unit goes after the frame has switched the control on, so what the row shows is now out
    // of date.
    t.goods(Item::BottledWater) = 49;
    const double money = t.town.gm->m_PlayerMoney;
    // The method is called directly, which leaves its own test of the goods as the only guard.
    slot.f_ClaimReward();
    EXPECT_EQ(t.goods(Item::BottledWater), 49);
    EXPECT_DOUBLE_EQ(t.town.gm->m_PlayerMoney, money);
    EXPECT_EQ(t.missions->m_MissionNames.size(), 1u);
}

// A count of 1 makes the next claim the last of its level. At level 30 the level stays and the
// count restarts at 5; from level 3 the same step leads to level 4 and is saved.
TEST_F(MissionTest, TheLastClaimOfTheTopLevelKeepsTheLevelAndRestartsTheCount) {
    MissionTown t;
    t.start();
    t.missions->m_MissionLevel = 30;
    t.missions->m_CurrentMissionTreshold = 1;
    GameObject_MissionSlot& slot = one_order(t, {Item::Paper}, {25}, 100);
    t.goods(Item::Paper) = 25;
    t.town.frames(1);
    ASSERT_TRUE(t.claim(slot));
    EXPECT_EQ(t.missions->m_MissionLevel, 30);
    EXPECT_EQ(t.missions->m_CurrentMissionTreshold, 5);

    t.missions->m_MissionLevel = 3;
    t.missions->m_CurrentMissionTreshold = 1;
    GameObject_MissionSlot& next = one_order(t, {Item::Paper}, {25}, 100);
    t.goods(Item::Paper) = 25;
    t.town.frames(1);
    ASSERT_TRUE(t.claim(next));
    EXPECT_EQ(t.missions->m_MissionLevel, 4);
    EXPECT_EQ(t.prefs().get_int("MissionLevel"), 4);
}

TEST_F(MissionTest, AClaimedRowWaitsHiddenAndTakesTheNextOrder) {
    MissionTown t;
    t.start();
    // Three generations use up the free rows, which hides the unlock slot until a claim frees one.
    for (int i = 0; i < 3; ++i) {
        t.missions->f_GenerateMission();
    }
    EXPECT_FALSE(t.missions->m_MissionUnlockSlot->active_self());
    GameObject_MissionSlot& slot = *t.shown().at(0);
    t.set_order(slot, {Item::Food}, {30}, 120);
    t.goods(Item::Food) = 30;
    t.town.frames(1);
    // The number of rows is taken before the claim, so the last check can prove that the next
    // order reused the hidden row and added none.
    const std::size_t rows = t.missions->m_MissionContainer->child_count();
    ASSERT_TRUE(t.claim(slot));
    EXPECT_FALSE(slot.game_object().active_self());
    EXPECT_TRUE(t.missions->m_MissionUnlockSlot->active_self());
    t.missions->f_GenerateMission();
    EXPECT_EQ(t.missions->t_MissionInstantiate, &slot.game_object());
    EXPECT_TRUE(slot.game_object().active_self());
    // The control was visible when this row was claimed. It must be hidden again for the new
    // order, or the old state would offer a claim that is not covered.
    EXPECT_FALSE(slot.m_ClaimReward->active_self());
    EXPECT_EQ(t.missions->m_MissionContainer->child_count(), rows);
}

// The first town ends without an exit save, so whatever the second town loads was written by the
// claim or before it.
TEST_F(MissionTest, AClaimDeletesTheOrdersKeysAndOutlivesAKill) {
    MemoryPrefs store;
    std::string name;
    double money = 0;
    {
        MissionTown t(mini::MiniTownConfig{}, store);
        t.start();
        GameObject_MissionSlot& slot = one_order(t, {Item::Paper}, {40}, 180);
        // A second order stays unclaimed, to show that the claim removes one name and leaves the
        // other to be loaded.
        t.missions->f_GenerateMission();
        name = slot.m_Missions.m_MissionName;
        t.goods(Item::Paper) = 45;
        // This save puts 45 paper and the old money in the store. The 5 paper read later (45 - 40)
        // can therefore only come from the claim's own writes.
        t.town.gm->f_SaveLotData();
        t.town.frames(1);
        ASSERT_TRUE(t.claim(slot));
        money = t.town.gm->m_PlayerMoney;
        // Killed here: no exit save runs.
    }
    for (const char* suffix : kMissionKeySuffixes) {
        EXPECT_FALSE(store.has_key(name + suffix)) << suffix;
    }
    MissionTown t(mini::MiniTownConfig{}, store);
    t.build();
    t.town.frames(1);
    EXPECT_DOUBLE_EQ(t.town.gm->m_PlayerMoney, money);
    EXPECT_EQ(t.goods(Item::Paper), 5);
    EXPECT_EQ(t.missions->m_MissionNames.size(), 1u);
    EXPECT_NE(t.missions->m_MissionNames.at(0), name);
    EXPECT_EQ(t.missions->m_CurrentMissionTreshold, 4);
    EXPECT_EQ(t.shown().size(), 1u);
}

// The store gives up part way through: nothing of the claim lands, so the goods are still there
// and the order can be claimed again.
TEST_F(MissionTest, AClaimCutShortByTheStoreLeavesTheSaveAsItWas) {
    MemoryPrefs store;
    std::string name;
    double money = 0;
    // Each round lets a different number of writes through, from none to 11, so the cut moves step
    // by step through the claim. A fresh store per round keeps the rounds apart.
    for (int writes = 0; writes < 12; ++writes) {
        MemoryPrefs attempt;
        {
            MissionTown t(mini::MiniTownConfig{}, attempt);
            t.start();
            GameObject_MissionSlot& slot = one_order(t, {Item::Food}, {30}, 150);
            name = slot.m_Missions.m_MissionName;
            t.goods(Item::Food) = 30;
            t.town.gm->f_SaveLotData();
            money = t.town.gm->m_PlayerMoney;
            // The frame runs before the failure is armed, so the allowed writes are counted from
            // the claim on.
            t.town.frames(1);
            attempt.fail_after_writes(writes);
            ASSERT_TRUE(t.claim(slot));
            // The store works again before the next town loads from it; only the claim is meant to
            // meet the failure.
            attempt.stop_failing();
        }
        MissionTown after(mini::MiniTownConfig{}, attempt);
        after.build();
        after.town.frames(1);
        // The saved list of names decides which outcome to expect. Either the whole claim is
        // there, with the money up by 150 and no food, or none of it, with the old money, 30 food
        // and the order. A mixture fails in both branches.
        const bool landed = after.missions->m_MissionNames.empty();
        if (landed) {
            EXPECT_DOUBLE_EQ(after.town.gm->m_PlayerMoney, money + 150) << writes;
            EXPECT_EQ(after.goods(Item::Food), 0) << writes;
        } else {
            EXPECT_DOUBLE_EQ(after.town.gm->m_PlayerMoney, money) << writes;
            EXPECT_EQ(after.goods(Item::Food), 30) << writes;
            EXPECT_EQ(after.missions->m_MissionNames, std::vector<std::string>{name}) << writes;
            EXPECT_EQ(after.shown().size(), 1u) << writes;
        }
    }
}

TEST_F(MissionTest, AGenerationCutShortByTheStoreLeavesNoNameWithoutItsOrder) {
    for (int writes = 0; writes < 10; ++writes) {
        MemoryPrefs store;
        {
            MissionTown t(mini::MiniTownConfig{}, store);
            t.start();
            // The manager's state is saved once while the store still works, so the cut falls into
            // the writes of the generation alone.
            t.missions->f_SavingMissionsManager();
            store.fail_after_writes(writes);
            t.missions->f_GenerateMission();
            store.stop_failing();
        }
        MissionTown after(mini::MiniTownConfig{}, store);
        // The capture has to exist before build, because the saved orders are loaded there and a
        // broken one is logged at that point.
        engine::LogCapture log(after.town.engine.log());
        after.build();
        after.town.frames(1);
        // The order may be missing or complete, so the counts are compared with each other and not
        // with a fixed number. A name without its order would make them differ.
        EXPECT_EQ(after.shown().size(), after.missions->m_MissionNames.size()) << writes;
        EXPECT_TRUE(log.error_lines().empty()) << writes;
    }
}

TEST_F(MissionTest, ARestoredOrderShowsItsSavedPortraitAmountsAndReward) {
    MemoryPrefs store;
    GameObject_MissionSlot::c_Mission saved;
    {
        MissionTown t(mini::MiniTownConfig{}, store);
        t.start();
        GameObject_MissionSlot& slot =
            one_order(t, {Item::BottledWater, Item::Paper}, {61, 33}, 277);
        // The portrait is changed by hand after the order was set, so the mission has to be saved
        // again for the store to hold 6.
        slot.m_Missions.m_PortraitIndex = 6;
        slot.f_SaveMissionData();
        // The values are kept outside the scope because the row goes away with its town.
        saved = slot.m_Missions;
    }
    // Another seed makes the second town draw different random values, so a match with the saved
    // order points to loading and not to a repeated draw.
    MissionTown t(mini::MiniTownConfig{.seed = 99}, store);
    t.build();
    t.town.frames(1);
    ASSERT_EQ(t.shown().size(), 1u);
    GameObject_MissionSlot& slot = *t.shown()[0];
    EXPECT_EQ(slot.m_Missions.m_MissionName, saved.m_MissionName);
    EXPECT_EQ(slot.m_Missions.m_PortraitIndex, 6);
    EXPECT_EQ(slot.m_Missions.m_MissionRecepient->sprite, "portrait/6");
    EXPECT_EQ(slot.m_Missions.m_Requests, saved.m_Requests);
    EXPECT_EQ(slot.m_Missions.m_AmountByList, saved.m_AmountByList);
    EXPECT_EQ(slot.m_Missions.m_Reward, 277);
    // The texts are indexed by goods, not by position in the request list: bottled water is 2 and
    // shows 61, paper is 0 and shows 33, though water was requested first.
    EXPECT_EQ(slot.m_ItemAmountsText[2]->text, "61");
    EXPECT_EQ(slot.m_ItemAmountsText[0]->text, "33");
    EXPECT_TRUE(slot.m_ItemRequests[0]->active_self());
    // Food was not requested, so its entry between the two others stays hidden.
    EXPECT_FALSE(slot.m_ItemRequests[1]->active_self());
    EXPECT_EQ(slot.m_Reward->text, "Reward : 277 $");
    // There is one entry per request, and both are false because the new town holds none of the
    // goods.
    EXPECT_EQ(slot.m_Missions.m_Validation, (std::vector<bool>{false, false}));
    EXPECT_EQ(t.missions->m_MissionSlots, 11);
}

// One way to spoil a saved order. apply gets the order's name and adds a suffix to reach the key
// it changes; key is the suffix that the error line has to mention, which need not be the changed
// one.
struct Damage {
    const char* name;
    std::function<void(Prefs&, engine::Log&, const std::string&)> apply;
    const char* key;
};

void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.name << ", logged under the order's " << d.key << " key";
}

// MissionTest is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class DamagedOrder : public MissionTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedOrder, IsLoggedWithItsKeyAndDroppedWhileTheRestLoads) {
    const Damage& d = GetParam();
    MemoryPrefs store;
    std::string damaged;
    std::string kept;
    {
        MissionTown t(mini::MiniTownConfig{}, store);
        t.start();
        t.missions->f_GenerateMission();
        t.missions->f_GenerateMission();
        damaged = t.missions->m_MissionNames.at(0);
        kept = t.missions->m_MissionNames.at(1);
        // A shop is saved along with the orders, so the test can see that a damaged order does not
        // stop the lots from loading.
        t.town.place(0, 0, 2);
        t.town.gm->f_SaveLotData();
    }
    // The damage step logs to its own object, which keeps its messages out of the lines captured
    // from the town.
    engine::Log scratch;
    d.apply(store, scratch, damaged);
    MissionTown t(mini::MiniTownConfig{}, store);
    engine::LogCapture log(t.town.engine.log());
    t.build();
    t.town.frames(1);
    EXPECT_EQ(t.missions->m_MissionNames, std::vector<std::string>{kept});
    ASSERT_EQ(t.shown().size(), 1u);
    EXPECT_EQ(t.shown()[0]->m_Missions.m_MissionName, kept);
    EXPECT_EQ(t.missions->m_MissionSlots, 11);
    EXPECT_EQ(t.town.gm->m_LotName[0], "Photocopy Store");
    bool named = false;
    for (const std::string& line : log.error_lines()) {
        // The line must hold the full key, the order's name followed by the suffix, so that the
        // log tells which order was dropped and why.
        named = named || line.find(damaged + d.key) != std::string::npos;
    }
    EXPECT_TRUE(named) << d.name;
    engine::Log read;
    // The list is read from the store itself: the dropped name must be gone there too, or the next
    // load would meet it again.
    EXPECT_EQ(get_string_list(store, read, "SavedMissions").values, std::vector<std::string>{kept});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedOrder,
    ::testing::Values(
        Damage{"AmountNotBase64",
               [](Prefs& p, engine::Log&, const std::string& n) {
                   // The percent sign is not in the base64 alphabet, so decoding fails before any
                   // amount is read.
                   p.set_string(n + "Amount", "%%not base64%%");
               },
               "Amount"},
        Damage{"UnknownGoods",
               [](Prefs& p, engine::Log& log, const std::string& n) {
                   // The list is encoded properly, so it decodes; it is the name inside that
                   // matches no goods.
                   set_string_list(p, log, n + "Request", std::vector<std::string>{"Pizza"});
               },
               "Request"},
        Damage{"RewardNotANumber",
               [](Prefs& p, engine::Log&, const std::string& n) {
                   p.set_string(n + "Reward", "lots");
               },
               "Reward"},
        Damage{"RewardBeyondAnyNumberTheMoneyHolds",
               [](Prefs& p, engine::Log&, const std::string& n) {
                   // 1e308 still parses as a finite double, whose limit is about 1.8e308, so a
                   // test for a readable number is not enough to reject it.
                   p.set_string(n + "Reward", "1e308");
               },
               "Reward"},
        Damage{"RewardAboveTheTopLevelsMost",
               [](Prefs& p, engine::Log&, const std::string& n) {
                   // 9000 is an ordinary number, and only a limit on what an order can pay turns
                   // it down.
                   p.set_string(n + "Reward", "9000");
               },
               "Reward"},
        Damage{"PortraitMissing",
               [](Prefs& p, engine::Log&, const std::string& n) { p.delete_key(n + "Portrait"); },
               "Portrait"},
        Damage{"PortraitOutOfRange",
               [](Prefs& p, engine::Log&, const std::string& n) { p.set_int(n + "Portrait", 40); },
               "Portrait"},
        Damage{"AmountsAndRequestsDisagree",
               [](Prefs& p, engine::Log&, const std::string& n) {
                   // The amounts are readable on their own and fail only when compared with the
                   // requests. The error is expected under the Request key although the Amount key
                   // was changed.
                   set_int_list(p, n + "Amount", {30, 40});
               },
               "Request"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
