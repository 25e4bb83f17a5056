// The first order through the real binary: the town fills it, the player claims it, and after a
// crash the money, the goods and the next order are as they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

using Json = nlohmann::json;

// The data folder hangs off `dir`, so two calls with the same TempDir play the same saved game one
// after the other. The second run in the test depends on this to find what the killed run left.
Played play(const TempDir& dir, const std::string& script) {
    const std::string args =
        "--headless --offline --start-scene town --cheats --script - --data-dir '" +
        (dir.path() / "data").string() + "'";
    return play_game(args, script, dir.path());
}

double money(const Json& state) {
    return state.at("Manager_GameManager").at("m_PlayerMoney").get<double>();
}

// Gives -1, not 0, for a kind that is not in the list, so a missing kind cannot pass for an empty
// stock.
int goods(const Json& state, const std::string& kind) {
    for (const Json& entry : state.at("Manager_GameManager").at("m_ItemProduced")) {
        if (entry.at("m_Item") == kind) {
            return entry.at("m_Amount").get<int>();
        }
    }
    return -1;
}

const Json& orders(const Json& state) {
    // Handed out by reference when the state has no slots, so it has to outlive the call. The
    // `contains` test comes first because `[]` on a const Json must not be given a missing key.
    static const Json none = Json::array();
    return state.contains("GameObject_MissionSlot") ? state["GameObject_MissionSlot"] : none;
}

// Eight shops of each starting kind make every goods kind a first order can ask for faster
// than the first order arrives.
std::string street() {
    std::string script = "frames 1\ntap CheatMoney\nframes 1\n";
    // Three kinds times eight taps makes 24 purchases, all paid from the cheat money tapped first.
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 8; ++i) {
            script += "tap ShopButton" + std::to_string(k) + "\n";
        }
    }
    return script;
}

TEST(MissionScenario, TheFirstOrderIsClaimedAndTheNextOneOutlivesACrash) {
    TempDir dir;
    // The four `state` lines become `waiting`, `open`, `claimed` and `later`, in that order. The
    // script ends in `kill`, so the second run can only find what was saved while the game was
    // still playing.
    const Played first = play(dir, street() +
                                       "seconds 185\nstate\nprint MissionsBadgeCount\n"
                                       "tap MissionsButton\nframes 1\nstate\ntap Claim\nstate\n"
                                       "seconds 180\nstate\nkill\n");
    ASSERT_EQ(first.run.signal, 9) << first.run.err;
    ASSERT_EQ(first.states.size(), 4u) << first.run.err;
    const Json& waiting = first.states[0];
    const Json& open = first.states[1];
    const Json& claimed = first.states[2];
    const Json& later = first.states[3];

    ASSERT_EQ(orders(waiting).size(), 1u);
    const Json order = orders(waiting)[0];
    ASSERT_EQ(order.at("m_Requests").size(), 1u);
    const std::string kind = order["m_Requests"][0];
    const int amount = order["m_AmountByList"][0];
    // The stock must cover the amount asked for, or the claim further down would have nothing to
    // take.
    EXPECT_GE(goods(waiting, kind), amount);
    EXPECT_EQ(first.prints, std::vector<std::string>{"1"});
    // One request in the order means one entry here, so a fillable order reads exactly [true].
    EXPECT_EQ(orders(open)[0].at("m_Validation"), Json::array({true}));

    // Measured from `open`, not `waiting`: only the tap on Claim lies between these two states,
    // while a frame has passed since `waiting`.
    EXPECT_DOUBLE_EQ(money(claimed), money(open) + order["m_Reward"].get<double>());
    EXPECT_EQ(goods(claimed, kind), goods(open, kind) - amount);
    EXPECT_TRUE(orders(claimed).empty());
    const Json& manager = claimed.at("Manager_Mission");
    EXPECT_TRUE(manager.at("m_MissionNames").empty());
    EXPECT_EQ(manager.at("m_CurrentMissionTreshold"), 4);
    EXPECT_EQ(manager.at("m_MissionSlots"), 3);

    ASSERT_EQ(orders(later).size(), 1u);
    const Json next = orders(later)[0];
    // The two names must differ, or the check after the crash could be met by the first order
    // coming back.
    EXPECT_NE(next.at("m_MissionName"), order.at("m_MissionName"));

    // The first state is printed before any frame and shows what was loaded. The order's slot is
    // looked for in the second, after one frame.
    const Played second = play(dir, "state\nframes 1\nstate\n");
    ASSERT_EQ(second.run.exit_code, 0) << second.run.err;
    ASSERT_EQ(second.states.size(), 2u);
    const Json& restored = second.states[0];
    EXPECT_DOUBLE_EQ(money(restored), money(later));
    EXPECT_EQ(restored.at("Manager_GameManager").at("m_ItemProduced"),
              later.at("Manager_GameManager").at("m_ItemProduced"));
    const Json& back = restored.at("Manager_Mission");
    EXPECT_EQ(back.at("m_MissionNames"), Json::array({next.at("m_MissionName")}));
    EXPECT_EQ(back.at("m_MissionLevel"), 1);
    EXPECT_EQ(back.at("m_CurrentMissionTreshold"), 4);
    ASSERT_EQ(orders(second.states[1]).size(), 1u);
    const Json shown = orders(second.states[1])[0];
    // These fields together are the order the player saw, so it must come back unchanged and not
    // be drawn anew under the same name.
    for (const char* field :
         {"m_MissionName", "m_PortraitIndex", "m_Requests", "m_AmountByList", "m_Reward"}) {
        EXPECT_EQ(shown.at(field), next.at(field)) << field;
    }
}

}  // namespace
