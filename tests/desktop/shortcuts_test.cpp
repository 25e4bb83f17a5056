// The desktop's keys and wheel press and scroll as a finger would, and sharing saves a picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_rewardedvideo.h"
#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "desktop/share_sheet.h"
#include "desktop/shortcuts.h"
#include "desktop/tap_router.h"
#include "desktop/view_mapping.h"
#include "shell/gameobject_scrolllist.h"
#include "tests/shell/panel_town.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using desktop::Shortcut;

// Drives a running town through its desktop inputs and checks what changed in panels, money,
// sounds and files. Keys go through press(), which hands them to the current scene and returns
// whether something was pressed; fingers go through the town's tap() or a TapRouter, so both
// routes can be held to the same rules. The game's state is read from the managers' m_Instance
// pointers, so a PanelTown must exist before they are used. The sharing tests work in a temporary
// home, and the address tests need only a log.
bool press(PanelTown& town, Shortcut key) {
    return desktop::press_shortcut(*town.engine->scene(), key);
}

// The delete question lies over the menu, so two Escapes are needed: the first closes the question
// and leaves the menu, the second closes the menu.
TEST(Shortcuts, EscapeOpensTheMenuThenClosesTheTopmostPanelFirst) {
    PanelTown town;
    ASSERT_TRUE(press(town, Shortcut::Escape));
    EXPECT_TRUE(town.shown("MenuPanel"));
    EXPECT_TRUE(town.shown("MenuBase"));
    ASSERT_TRUE(town.tap("SettingsTab"));
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    ASSERT_TRUE(press(town, Shortcut::Escape));
    EXPECT_FALSE(town.shown("DeleteConfirm"));
    EXPECT_TRUE(town.shown("MenuPanel"));
    ASSERT_TRUE(press(town, Shortcut::Escape));
    EXPECT_FALSE(town.shown("MenuPanel"));
}

// One town serves all the steps, so their order matters: a panel opened by one key is closed with
// Escape before the next, since an open panel blocks the street's keys. Demolish and SpeedUp are
// followed directly by another key and do not block it.
TEST(Shortcuts, LettersAndDigitsPressTheirButtonsByTheButtonsRules) {
    PanelTown town;
    const double money = Manager_GameManager::m_Instance->m_PlayerMoney;
    ASSERT_TRUE(press(town, Shortcut::BuyShop0));
    EXPECT_LT(Manager_GameManager::m_Instance->m_PlayerMoney, money);
    EXPECT_FALSE(press(town, Shortcut::BuyShop2)) << "too little money greys the button out";
    ASSERT_TRUE(press(town, Shortcut::PowerUps));
    EXPECT_TRUE(town.shown("PowerUpsPanel"));
    ASSERT_TRUE(press(town, Shortcut::Escape));
    EXPECT_FALSE(town.shown("PowerUpsPanel"));
    ASSERT_TRUE(press(town, Shortcut::Leaderboard));
    EXPECT_TRUE(town.shown("LeaderboardPanel"));
    ASSERT_TRUE(press(town, Shortcut::Escape));
    ASSERT_TRUE(press(town, Shortcut::Demolish));
    EXPECT_EQ(Manager_GameManager::m_Instance->m_SelectingState, 5);
    // S asks for the speed-up's video, as its button does.
    ASSERT_TRUE(press(town, Shortcut::SpeedUp));
    EXPECT_EQ(Ads_RewardedVideo::m_Instance->m_OpeningIndex, 0);
    ASSERT_TRUE(press(town, Shortcut::Missions));
    EXPECT_TRUE(town.shown("MissionsPanel"));
}

// Too little money for the grocery: the key and a finger on its button change nothing, but the
// price shakes and settles back, and a soft sound plays.
TEST(Shortcuts, AnUnaffordableBuyShakesThePriceAndSaysNoSoftly) {
    PanelTown town;
    town.frames(1);
    auto& gm = *Manager_GameManager::m_Instance;
    const double money = gm.m_PlayerMoney;
    engine::Transform& price = town.must("PriceText2").transform();
    const float rest = price.local_position.x;
    // Empties the list of sounds played so far, so the exact comparison below sees only what the
    // refused key caused.
    town.engine->take_sounds();
    EXPECT_FALSE(press(town, Shortcut::BuyShop2));
    EXPECT_EQ(town.engine->take_sounds(), std::vector<std::string>{"refused"});
    float widest = 0;
    // The largest offset is kept because a shaking price may pass through its rest position in a
    // single frame. The 30 frames must also outlast the shake, as the price is then expected
    // exactly at rest.
    for (int i = 0; i < 30; ++i) {
        town.frames(1);
        widest = std::max(widest, std::abs(price.local_position.x - rest));
    }
    EXPECT_GT(widest, 2);
    EXPECT_FLOAT_EQ(price.local_position.x, rest) << "it comes to rest where it was";
    EXPECT_EQ(gm.m_PlayerMoney, money);
    // A lot still called "Lot" has had no shop put on it.
    for (const std::string& name : gm.m_LotName) {
        EXPECT_EQ(name, "Lot");
    }

    engine::Scene& scene = *town.engine->scene();
    const desktop::ViewMapping mapping = desktop::view_mapping(&scene, 540, 960);
    const engine::Vector3 at = town.must("ShopButton2").transform().position();
    const engine::Vector2 pixel = desktop::world_to_pixel(mapping, {at.x, at.y});
    // The button's world position is turned into a pixel of a 540 × 960 view, as a real touch
    // would arrive. Press and release use the same finger number and the same pixel, so this is a
    // tap and not a drag.
    desktop::TapRouter finger;
    finger.press(scene, mapping, 1, pixel);
    EXPECT_FALSE(finger.release(scene, mapping, 1, pixel));
    EXPECT_EQ(town.engine->take_sounds(), std::vector<std::string>{"refused"}) << "a finger too";
    EXPECT_EQ(gm.m_PlayerMoney, money);
}

TEST(Shortcuts, UnderAnOpenPanelTheStreetsKeysDoNothing) {
    PanelTown town;
    ASSERT_TRUE(town.tap("MenuButton"));
    const double money = Manager_GameManager::m_Instance->m_PlayerMoney;
    // BuyShop0 is affordable in a fresh town, as the test of letters and digits shows, so its
    // refusal here comes from the open panel and not from the price.
    for (Shortcut key : {Shortcut::BuyShop0, Shortcut::Demolish, Shortcut::PowerUps,
                         Shortcut::Missions, Shortcut::Leaderboard}) {
        EXPECT_FALSE(press(town, key)) << static_cast<int>(key);
    }
    EXPECT_EQ(Manager_GameManager::m_Instance->m_PlayerMoney, money);
    EXPECT_EQ(Manager_GameManager::m_Instance->m_SelectingState, 0);
    EXPECT_FALSE(town.shown("PowerUpsPanel"));
    EXPECT_FALSE(town.tap("ShopButton0")) << "a finger is stopped as the key is";
    EXPECT_TRUE(press(town, Shortcut::FrameTime)) << "the frame time is no control beneath";
    EXPECT_TRUE(town.must("FPSCounter").active_self());
}

TEST(Shortcuts, EscClosesTheTutorialOnTopRatherThanOpeningTheMenu) {
    PanelTown town;
    // The tutorial is switched on directly, with no menu open. If Escape tried the menu before
    // looking for something to close, MenuPanel would appear.
    town.must("HowToPlay").set_active(true);
    ASSERT_TRUE(press(town, Shortcut::Escape));
    EXPECT_FALSE(town.shown("HowToPlay"));
    EXPECT_FALSE(town.shown("MenuPanel"));
}

TEST(Shortcuts, TabWalksTheTopmostPanelsControlsAndReturnPressesTheOneInFocus) {
    PanelTown town;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("SettingsTab"));
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    std::vector<std::string> seen;
    // Three steps over two controls show the wrap: DeleteYes, DeleteNo, then DeleteYes again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press(town, Shortcut::FocusNext));
        // MenuClose and SettingsTab lie beneath the question and must not gain focus. Each focused
        // name is recorded, so two at once would make the list too long.
        for (const char* name : {"DeleteYes", "DeleteNo", "MenuClose", "SettingsTab"}) {
            if (town.must(name).get<engine::Button>()->focused) {
                seen.push_back(name);
            }
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"DeleteYes", "DeleteNo", "DeleteYes"}))
        << "one control at a time, only the question's, and round again";
    // The third step left the focus on DeleteYes; this fourth one moves it to DeleteNo, so that
    // Return keeps the saves.
    ASSERT_TRUE(press(town, Shortcut::FocusNext));
    ASSERT_TRUE(press(town, Shortcut::PressFocused));
    EXPECT_FALSE(town.shown("DeleteConfirm")) << "Return pressed Keep";
    EXPECT_TRUE(town.shown("MenuPanel"));
    EXPECT_FALSE(press(town, Shortcut::PressFocused)) << "the focus went with the question";
}

TEST(Shortcuts, EveryKeyOfTheDriverHasItsName) {
    const std::pair<const char*, Shortcut> names[] = {
        {"Escape", Shortcut::Escape}, {"1", Shortcut::BuyShop0},
        {"2", Shortcut::BuyShop1},    {"3", Shortcut::BuyShop2},
        {"D", Shortcut::Demolish},    {"S", Shortcut::SpeedUp},
        {"P", Shortcut::PowerUps},    {"M", Shortcut::Missions},
        {"L", Shortcut::Leaderboard}, {"F3", Shortcut::FrameTime},
        {"Tab", Shortcut::FocusNext}, {"Return", Shortcut::PressFocused},
    };
    for (const auto& [name, key] : names) {
        // An unknown name gives an empty optional, which never equals a key, so a missing entry
        // fails the check without being dereferenced.
        EXPECT_EQ(desktop::shortcut_named(name), key) << name;
    }
    // Names are matched with their case, and digits stop at 3, the last of the three shop keys.
    for (const char* unknown : {"", "escape", "Q", "4", "F11"}) {
        EXPECT_EQ(desktop::shortcut_named(unknown), std::nullopt) << unknown;
    }
}

TEST(Shortcuts, TheWheelOverTheRosterScrollsIt) {
    PanelTown town;
    auto& a = *Manager_Achievements::m_Instance;
    a.m_PhotocopyOpen = a.m_FoodstoreOpen = a.m_GroceryOpen = true;
    a.m_CafeOpen = a.m_BookstoreOpen = a.m_MallOpen = true;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    town.frames(1);
    engine::Scene& scene = *town.engine->scene();
    const desktop::ViewMapping mapping = desktop::view_mapping(&scene, 540, 960);
    const engine::Vector3 centre = town.must("PeopleList").transform().position();
    const engine::Vector2 pixel = desktop::world_to_pixel(mapping, {centre.x, centre.y});
    engine::ScrollArea* area = desktop::scroll_area_under_pixel(scene, mapping, pixel);
    ASSERT_NE(area, nullptr);
    EXPECT_GT(desktop::row_pixels(*area, mapping), 10);
    // The wheel only leaves a request here; the next frame carries it out, moving the first row
    // from 0 to 1, and resets it to 0 so that the list does not scroll again.
    area->pending_rows += 1;
    town.frames(1);
    EXPECT_EQ(town.component<GameObject_ScrollList>("PeopleList").m_FirstRow, 1);
    EXPECT_EQ(area->pending_rows, 0);
    // A pixel in the corner, outside the list, finds no area to scroll.
    EXPECT_EQ(desktop::scroll_area_under_pixel(scene, mapping, {5, 5}), nullptr);
}

class PicturesFolder : public testing::Test {
  protected:
    TempHome home_;
    // Must stay below home_: members are initialised in order of declaration, and this refers to a
    // path that home_ provides.
    const std::filesystem::path& root_ = home_.path();
};

TEST_F(PicturesFolder, NamedPicturesFolderElseTheHomePicturesFolder) {
    EXPECT_EQ(desktop::pictures_folder(), (root_ / "Pictures").string());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the folder is asked for again. $HOME stands for root_, which makes the answer
    // root_/Bilder.
    std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(desktop::pictures_folder(), (root_ / "Bilder").string());
}

TEST_F(PicturesFolder, SharingSavesTheScreenUnderAFreshNameEachTime) {
    PanelTown town;
    desktop::DesktopShare share(*town.engine);
    town.engine->application().screen_width = 270;
    town.engine->application().screen_height = 480;
    const Share::Result first = share.share_screenshot("boast", {});
    // Two shares in a row can fall within the same second, where date and time alone would give
    // one name twice; the optional number in the pattern below leaves room for telling them apart.
    const Share::Result second = share.share_screenshot("boast", {});
    ASSERT_TRUE(first.saved) << first.error;
    ASSERT_TRUE(second.saved) << second.error;
    EXPECT_NE(first.path, second.path);
    const std::regex name(R"(shopstreet-\d{8}-\d{6}(-\d+)?\.png)");
    for (const std::string& p : {first.path, second.path}) {
        EXPECT_EQ(fs::path(p).parent_path(), root_ / "Pictures");
        EXPECT_TRUE(std::regex_match(fs::path(p).filename().string(), name)) << p;
        EXPECT_GT(fs::file_size(p), 1000u);
    }
}

TEST_F(PicturesFolder, TheShareButtonSaysWhereThePictureWent) {
    PanelTown town;
    desktop::DesktopShare share(*town.engine);
    town.engine->services().share = &share;
    ASSERT_TRUE(town.tap("ShareButton"));
    EXPECT_TRUE(town.shown("ShareToast"));
    EXPECT_EQ(town.component<engine::Image>("ShareToast").sprite, "ui/note")
        << "a saved picture is good news, not the warning red";
    const std::string note = town.text("ShareToastText");
    // Searching from position 0 makes this a test of the beginning only, since the rest of the
    // file name depends on the time.
    ASSERT_EQ(note.rfind("Saved to " + (root_ / "Pictures").string() + "/shopstreet-", 0), 0u)
        << note;
    town.frames(200);
    EXPECT_FALSE(town.shown("ShareToast"));
}

TEST(OpenUrl, OnlyWebAddressesReachTheOpener) {
    engine::Log log;
    engine::LogCapture capture(log);
    EXPECT_FALSE(desktop::open_url(log, "file:///etc/passwd"));
    // A web address further along is not enough: the text has to begin with one. A leading dash
    // could be read by the opener as an option.
    EXPECT_FALSE(desktop::open_url(log, "-a https://x"));
    EXPECT_EQ(capture.error_lines().size(), 2u);
}

TEST(OpenUrl, WithNoOpenerOnThePathItSaysNoBrowserCouldStart) {
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (testing::TempDir() + "no_programs_here").c_str(), 1);
    engine::Log log;
    engine::LogCapture capture(log);
    const bool opened = desktop::open_url(log, "https://example.test/policy");
    // PATH belongs to the whole process, so it is put back before the checks and later tests find
    // their programs again.
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(capture.contains("no browser could be started for https://example.test/policy"));
}

}  // namespace
