// Input goes to what is on top, through the real binary: keys and taps meant for anything under a
// panel, the tutorial or the video do nothing, and Esc closes only what may be closed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

using Json = nlohmann::json;

// A fresh data folder each run: the first start of a new player.
Played play_fresh(const std::string& options, const std::string& script) {
    // The folder is local to the call, so two calls share no save. The result holds its text and
    // parsed states by value and does not depend on the folder afterwards.
    TempDir dir;
    const std::string args =
        "--headless --script - --data-dir '" + (dir.path() / "data").string() + "' " + options;
    return play_game(args, script, dir.path());
}

// Starts offline and directly in the town, where the scripts can tap MenuButton at once, with no
// name, privacy or tutorial panel to close first.
Played play_covered_town(const std::string& script, const std::string& options = "") {
    return play_fresh("--offline --start-scene town " + options, script);
}

// Counts the lots that are not empty: an empty one is named "Lot", so "Photocopy Store", "Lot",
// "Lot" gives 1. A state printed outside the town has no such list, and at() then throws instead
// of letting the count pass as 0.
int shops_on_street(const Json& state) {
    int n = 0;
    for (const Json& name : state.at("Manager_GameManager").at("m_LotName")) {
        n += name != "Lot";
    }
    return n;
}

TEST(OverlayScenario, EscNeverDismissesTheNameOrThePrivacyPanel) {
    const Played p = play_fresh("", R"(settle
key Escape
frames 1
shown UsernamePanel
shown PlayButton
type NameRegister Annabel
tap RegisterButton
settle
key Escape
frames 1
shown PrivacyPolicyPanel
shown PlayButton
tap AcceptButton
frames 2
settle
state
)");
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    // The prints alternate between the panel and the button behind it: after each Esc the panel
    // must still be up and PlayButton still hidden.
    EXPECT_EQ(p.prints,
              (std::vector<std::string>{"UsernamePanel: shown", "PlayButton: hidden",
                                        "PrivacyPolicyPanel: shown", "PlayButton: hidden"}));
    ASSERT_EQ(p.states.size(), 1u);
    EXPECT_EQ(p.states[0]["Manager_AccountManager"]["m_Username"], "Annabel");
}

TEST(OverlayScenario, EscClosesTheTutorialOnTopAndNothingUnderIt) {
    // Keys 1 and M are pressed while the tutorial is on top, and Esc comes last, so the three
    // panels printed afterwards show the effect of all the keys together.
    const Played p = play_fresh("", R"(settle
type NameRegister Annabel
tap RegisterButton
settle
tap AcceptButton
frames 2
settle
shown HowToPlay
key 1
key M
key Escape
frames 1
shown HowToPlay
shown MenuPanel
shown MissionsPanel
state
)");
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    EXPECT_EQ(p.prints, (std::vector<std::string>{"HowToPlay: shown", "HowToPlay: hidden",
                                                  "MenuPanel: hidden", "MissionsPanel: hidden"}));
    ASSERT_EQ(p.states.size(), 1u);
    EXPECT_EQ(shops_on_street(p.states[0]), 0) << "key 1 under the tutorial buys nothing";
}

TEST(OverlayScenario, ShortcutsUnderAnOpenMenuDoNothing) {
    // Key 1 is pressed twice, first under the open menu and again after Esc has closed it. The
    // second press is the control: without it, a key that never worked would pass the test as
    // well.
    const Played p = play_covered_town(R"(frames 2
tap MenuButton
key 1
key P
key D
frames 1
shown PowerUpsPanel
state
key Escape
key 1
frames 1
state
)");
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    EXPECT_EQ(p.prints, std::vector<std::string>{"PowerUpsPanel: hidden"});
    ASSERT_EQ(p.states.size(), 2u);
    EXPECT_EQ(shops_on_street(p.states[0]), 0);
    EXPECT_EQ(p.states[0]["Manager_GameManager"]["m_SelectingState"], 0);
    EXPECT_EQ(shops_on_street(p.states[1]), 1) << "with the menu closed, key 1 buys";
}

TEST(OverlayScenario, ATapOnAControlUnderAPanelIsRefusedAsAFingerWouldBe) {
    // The shop button's lower edge lies outside the menu's rect: it is covered all the same.
    const Played p = play_covered_town(R"(frames 2
tap MenuButton
tap ShopButton0
)");
    EXPECT_EQ(p.run.exit_code, 1);
    EXPECT_NE(p.run.err.find("line 3: cannot tap ShopButton0: covered by MenuPanel"),
              std::string::npos)
        << p.run.err;

    const Played confirm = play_covered_town(R"(frames 2
tap MenuButton
tap SettingsTab
tap DeleteSavesButton
tap MenuClose
)");
    EXPECT_EQ(confirm.run.exit_code, 1);
    EXPECT_NE(confirm.run.err.find("line 5: cannot tap MenuClose: covered by DeleteConfirm"),
              std::string::npos)
        << confirm.run.err;
}

// The code panel of the main menu and the street panel of the town stand over what they cover,
// and Esc closes each.
TEST(OverlayScenario, TheCodeAndStreetPanelsCoverWhatIsUnderThem) {
    const Played code = play_fresh("--offline", R"(frames 2
tap HaveCodeButton
key Escape
frames 1
shown CodePanel
tap HaveCodeButton
tap PlayButton
)");
    EXPECT_EQ(code.run.exit_code, 1);
    // The run ends in a refusal, yet what earlier lines printed is still there to check.
    EXPECT_EQ(code.prints, std::vector<std::string>{"CodePanel: hidden"});
    EXPECT_NE(code.run.err.find("line 7: cannot tap PlayButton: covered by CodePanel"),
              std::string::npos)
        << code.run.err;

    const Played street = play_covered_town(R"(frames 2
tap StreetButton
key 1
key Escape
frames 1
shown StreetPanel
tap StreetButton
tap ShopButton0
)");
    EXPECT_EQ(street.run.exit_code, 1);
    EXPECT_EQ(street.prints, std::vector<std::string>{"StreetPanel: hidden"});
    EXPECT_NE(street.run.err.find("line 8: cannot tap ShopButton0: covered by StreetPanel"),
              std::string::npos)
        << street.run.err;
}

TEST(OverlayScenario, EscSkipsTheVideoAndLeavesTheMenuShut) {
    const Played p = play_covered_town(R"(settle
tap SpeedUpButton
frames 1
shown AdvertOverlay
key M
key Escape
frames 2
shown AdvertOverlay
shown MenuPanel
shown MissionsPanel
)");
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    // The overlay is seen once before and once after Esc. The two panels stay hidden, so neither M
    // nor the Esc that ended the video reached the town below.
    EXPECT_EQ(p.prints, (std::vector<std::string>{"AdvertOverlay: shown", "AdvertOverlay: hidden",
                                                  "MenuPanel: hidden", "MissionsPanel: hidden"}));
}

TEST(OverlayScenario, TheRatingPromptThatComesDueUnderAPanelWaitsUntilItCloses) {
    // Ten minutes of play at half a second a frame, with the menu open all along.
    const Played p = play_covered_town(R"(frames 2
tap MenuButton
seconds 660
shown RatePanel
key Escape
frames 1
shown RatePanel
key Escape
frames 1
shown RatePanel
)",
                                       "--frame-seconds 0.5");
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    // 660 seconds at 0.5 a frame are 1320 frames, a minute more than the ten the prompt needs. It
    // is hidden while the menu is open, shown once the first Esc closes the menu, and hidden again
    // by the second.
    EXPECT_EQ(p.prints, (std::vector<std::string>{"RatePanel: hidden", "RatePanel: shown",
                                                  "RatePanel: hidden"}));
}

TEST(OverlayScenario, KeyLinesNameOnlyTheGamesKeys) {
    const Played p = play_covered_town("frames 1\nkey Q\n");
    EXPECT_EQ(p.run.exit_code, 1);
    // Only the start of the message is compared, so the list of keys after Escape can change
    // without breaking this test.
    EXPECT_NE(p.run.err.find("line 2: key wants Escape"), std::string::npos) << p.run.err;
}

}  // namespace
