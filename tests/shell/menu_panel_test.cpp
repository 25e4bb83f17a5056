// The menu's pages and tabs, the shopper roster, the settings page and the delete confirmation.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "shell/gameobject_scrolllist.h"
#include "shell/manager_menupanel.h"
#include "shoppers/class_people.h"
#include "shoppers/gameobject_peopleslot.h"
#include "tests/shell/panel_town.h"

namespace {

// The order matters: the base comes first and the tabbed pages follow in the order of their tabs,
// so tab number t opens kPages[t + 1].
const char* const kPages[] = {"MenuBase", "ShoppersPage", "BuildingsPage", "SettingsPage"};

// Only the pages other than the base are checked as hidden; a page left visible underneath would
// still fail here even if the base covered it.
TEST(MenuPanel, OpeningOnTheBasePageLeavesOnlyItShown) {
    PanelTown town;
    ASSERT_TRUE(town.tap("MenuButton"));
    EXPECT_TRUE(town.shown("MenuPanel"));
    EXPECT_TRUE(town.shown("MenuBase"));
    for (const char* page : {"ShoppersPage", "BuildingsPage", "SettingsPage"}) {
        EXPECT_FALSE(town.shown(page)) << page;
    }
}

TEST(MenuPanel, EachTabShowsItsPageAloneAndHidesTheBase) {
    const char* tabs[] = {"ShoppersTab", "BuildingsTab", "SettingsTab"};
    for (int t = 0; t < 3; ++t) {
        // A fresh town for each tab, so that every tab is tapped from the base page and not from
        // the page the previous tab left open.
        PanelTown town;
        ASSERT_TRUE(town.tap("MenuButton"));
        ASSERT_TRUE(town.tap(tabs[t])) << tabs[t];
        for (int p = 0; p < 4; ++p) {
            // With t = 1, BuildingsTab, only p = 2, BuildingsPage, may be shown. The base is p =
            // 0, which t + 1 never equals, so it must be hidden for every tab.
            EXPECT_EQ(town.shown(kPages[p]), p == t + 1) << tabs[t] << " " << kPages[p];
        }
    }
}

TEST(MenuPanel, CloseHidesThePanelAndTheStreetTakesTapsAgain) {
    PanelTown town;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("MenuClose"));
    EXPECT_FALSE(town.shown("MenuPanel"));
    // The tap result is the point here: it goes through only if the closed panel no longer covers
    // the street.
    EXPECT_TRUE(town.tap("ShopButton0"));
}

TEST(ShopperRoster, RowsReadTheirLabelsFromChildPositionsAndTheirKindFromTheirName) {
    PanelTown town;
    town.tap("MenuButton");
    town.tap("ShoppersTab");
    engine::GameObject& container = town.must("PeopleContainer");
    // Asserted rather than expected, because the loop below reaches for children 0 to 11 and uses
    // the same index in the people list.
    ASSERT_EQ(container.child_count(), 12u);
    const auto& people = Class_People::m_Instance->m_PeopleList;
    for (std::size_t i = 0; i < 12; ++i) {
        engine::GameObject& row = *container.child(i);
        EXPECT_EQ(row.name(), "PeopleRow " + people[i].m_PeopleName);
        auto* slot = row.get<GameObject_PeopleSlot>();
        ASSERT_NE(slot, nullptr);
        // Row order, list order and the stored index have to agree: child i of the container
        // stands for m_PeopleList[i].
        EXPECT_EQ(slot->m_IndexInList, static_cast<int>(i));
        // The labels are bound by position, so the order of a row's children is part of the
        // contract. A child inserted before one of these shifts positions 5, 7, 9 and 10, and the
        // slot would then pick up the wrong label or none.
        EXPECT_EQ(slot->m_PeopleName, row.child(5)->get<engine::Text>());
        EXPECT_EQ(slot->m_Pocket, row.child(7)->get<engine::Text>());
        EXPECT_EQ(slot->m_ExperienceBar, row.child(9)->get<engine::Image>());
        EXPECT_EQ(slot->m_Experience, row.child(10)->get<engine::Text>());
    }
}

// Rows 6 and 7 belong to the cafe's shoppers. Row 0 is the control that shows with the photocopy
// flag alone, and row 8 the control that the cafe's flag must not bring in.
TEST(ShopperRoster, CafeShoppersShowOnlyFromTheNextOpeningAfterTheFirstCafe) {
    PanelTown town;
    // The flag is set by hand before the menu opens, since opening the menu is the moment at which
    // the rows are chosen.
    Manager_Achievements::m_Instance->m_PhotocopyOpen = true;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    engine::GameObject& container = town.must("PeopleContainer");
    EXPECT_TRUE(container.child(0)->active_self());
    EXPECT_FALSE(container.child(6)->active_self());
    EXPECT_FALSE(container.child(7)->active_self());

    // The flag changes while the menu is open. Tapping the tab again must not bring the rows in;
    // closing the menu and opening it again must.
    Manager_Achievements::m_Instance->m_CafeOpen = true;
    ASSERT_TRUE(town.tap("ShoppersTab"));
    EXPECT_FALSE(container.child(6)->active_self()) << "only opening the menu looks again";
    ASSERT_TRUE(town.tap("MenuClose"));
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    EXPECT_TRUE(container.child(6)->active_self());
    EXPECT_TRUE(container.child(7)->active_self());
    EXPECT_FALSE(container.child(8)->active_self());
}

TEST(ShopperRoster, ARowShowsNameLevelWalletAndExperience) {
    PanelTown town;
    Manager_Achievements::m_Instance->m_PhotocopyOpen = true;
    c_People& kind = Class_People::m_Instance->m_PeopleList[1];
    // Levels count from 1 and the tables from 0, so level 2 reads entry 1: 250 experience needed
    // and a wallet of 12.5. The neighbouring entries differ, so an index off by one shows up in
    // the texts.
    kind.m_CurrentLevel = 2;
    kind.m_MaxLevel = 10;
    kind.m_ExperienceNeeded = {100, 250, 400};
    kind.m_WalletByLevel = {10, 12.5f, 20};
    kind.m_CurrentExperience = 0;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    // A frame is run after each change to the kind, here and below, so that the row can take up
    // the new values before they are read.
    town.frames(1);
    const std::string row = "PeopleRow " + kind.m_PeopleName;
    EXPECT_EQ(town.text(row + "/PeopleName"), kind.m_PeopleName + "(Lv.2/10)");
    EXPECT_EQ(town.text(row + "/Pocket"), "12.5");
    EXPECT_EQ(town.text(row + "/Experience"), "0/250");
    EXPECT_FLOAT_EQ(town.component<engine::Image>(row + "/ExperienceBar").fill_amount, 0);
    kind.m_CurrentExperience = 100;
    town.frames(1);
    // 100 of the 250 needed fills 100 / 250 = 0.4 of the bar.
    EXPECT_FLOAT_EQ(town.component<engine::Image>(row + "/ExperienceBar").fill_amount, 0.4f);
}

// Seven or more digits are where default stream formatting, with its six significant digits, turns
// to an exponent: 14700000 would come out as 1.47e+07. The number is also below 2^24 = 16777216,
// so even a float holds it exactly.
TEST(ShopperRoster, TopLevelsWriteTheirExperienceAsWholeNumbers) {
    PanelTown town;
    Manager_Achievements::m_Instance->m_PhotocopyOpen = true;
    c_People& kind = Class_People::m_Instance->m_PeopleList[1];
    kind.m_MaxLevel = 10;
    kind.m_CurrentLevel = 10;
    // Ten entries for ten levels, so that the top level, 10, still has one of its own at index 9.
    kind.m_ExperienceNeeded.assign(10, 14700000);
    kind.m_WalletByLevel.assign(10, 100);
    kind.m_CurrentExperience = 14700000;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    town.frames(1);
    const std::string row = "PeopleRow " + kind.m_PeopleName + "/Experience";
    EXPECT_EQ(town.text(row), "14700000/14700000");
    // 12.5 is exact in binary, so this is a true half: rounding half to even would give 12,
    // rounding away from zero gives 13.
    kind.m_CurrentExperience = 12.5f;
    town.frames(1);
    EXPECT_EQ(town.text(row), "13/14700000") << "halves round away from zero, as money does";
}

TEST(ShopperRoster, TheListScrollsWhenItsRowsDoNotFit) {
    PanelTown town;
    auto& a = *Manager_Achievements::m_Instance;
    // All six shop flags are set before the menu opens, so that the twelve rows are all in the
    // list and there is something to scroll.
    a.m_PhotocopyOpen = a.m_FoodstoreOpen = a.m_GroceryOpen = true;
    a.m_CafeOpen = a.m_BookstoreOpen = a.m_MallOpen = true;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    auto& list = town.component<GameObject_ScrollList>("PeopleList");
    town.frames(1);
    engine::GameObject& container = town.must("PeopleContainer");
    // Half the list's height is its top edge measured from its centre, the line a visible row has
    // to stay below.
    const float list_top = list.game_object().transform().size.y / 2;
    EXPECT_LT(container.child(0)->transform().local_position.y, list_top);
    // Rows outside the window are moved far away, not deactivated, so their place has to be
    // checked here and not active_self().
    EXPECT_GT(container.child(11)->transform().local_position.y, 10000) << "out of sight";

    // Far more than there is to scroll, to reach the clamp: the first row stops where the last one
    // fills the bottom place. If five rows fitted, that would be 12 - 5 = 7.
    list.f_Scroll(100);
    town.frames(1);
    EXPECT_EQ(list.m_FirstRow, 12 - list.m_RowsShown);
    EXPECT_GT(container.child(0)->transform().local_position.y, 10000);
    EXPECT_LT(container.child(11)->transform().local_position.y, list_top);
    // The clamp at the other end is 0. No frame runs before the check, because f_Scroll itself
    // settles m_FirstRow; only the placing of the rows is given a frame above.
    list.f_Scroll(-100);
    EXPECT_EQ(list.m_FirstRow, 0);
}

TEST(SettingsPage, SoundSwitchesOffAtOnceAndStaysOffAfterARestart) {
    PanelTown town;
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("SoundButton"));
    EXPECT_TRUE(town.shown("SoundPage"));
    EXPECT_FALSE(town.shown("SettingsBase"));
    EXPECT_EQ(town.text("SoundToggle/SoundToggleText"), "Sound: On");
    ASSERT_TRUE(town.tap("SoundToggle"));
    EXPECT_EQ(town.text("SoundToggle/SoundToggleText"), "Sound: Off");
    // A sound queued while the switch is off must not be there to take, so the setting acts at
    // once and not from the next start.
    town.engine->queue_sound("coin");
    EXPECT_TRUE(town.engine->take_sounds().empty());

    // Starting again keeps the town's prefs, so the switch can only still be off if the tap stored
    // it.
    town.start();
    EXPECT_FALSE(town.engine->application().sound_on);
    town.tap("MenuButton");
    town.tap("SettingsTab");
    town.tap("SoundButton");
    EXPECT_EQ(town.text("SoundToggle/SoundToggleText"), "Sound: Off");
    ASSERT_TRUE(town.tap("SoundToggle"));
    // The same sound goes through once the switch is on again, which also shows that the empty
    // result above came from the switch and not from the sound's name.
    town.engine->queue_sound("coin");
    EXPECT_EQ(town.engine->take_sounds().size(), 1u);
}

TEST(SettingsPage, RateButtonOpensTheStoreAndRemembersIt) {
    PanelTown town;
    std::string opened;
    // The hook stands in for the browser: it records the address and returns true, which the page
    // takes as a link that opened.
    town.engine->application().open_url = [&](const std::string& url) {
        opened = url;
        return true;
    };
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("RateButton"));
    EXPECT_EQ(opened, town.options.store_url);
    EXPECT_EQ(town.prefs.get_int("GameRated"), 1);
    EXPECT_FALSE(town.prefs.has_key("GameIsRated")) << "the prompt keeps its own key";
    EXPECT_EQ(town.text("LinkNote"), "");
}

TEST(SettingsPage, ALinkNoBrowserOpensSaysSoAndALaterOneThatOpensClearsIt) {
    PanelTown town;
    // The hook captures this flag by reference, so the second tap gets a different answer without
    // the hook being replaced.
    bool browser = false;
    town.engine->application().open_url = [&](const std::string&) { return browser; };
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("RateButton"));
    EXPECT_EQ(town.text("LinkNote"), "No browser opened: the address is on the clipboard.");
    browser = true;
    ASSERT_TRUE(town.tap("RateButton"));
    EXPECT_EQ(town.text("LinkNote"), "");
}

TEST(SettingsPage, AboutPageNamesTheVersionLicencesAndKeys) {
    PanelTown town;
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("AboutButton"));
    EXPECT_TRUE(town.shown("AboutPage"));
    EXPECT_FALSE(town.shown("SettingsBase"));
    const std::string about = town.text("AboutText");
    // Only fragments are looked for, so the wording around them can change freely. The version is
    // written out, though, and has to be changed here along with the game's.
    for (const char* part : {"0.1.0", "Licences", "SDL2", "SQLite", "Esc", "wheel"}) {
        EXPECT_NE(about.find(part), std::string::npos) << part;
    }
    ASSERT_TRUE(town.tap("AboutBack"));
    EXPECT_TRUE(town.shown("SettingsBase"));
}

TEST(DeleteSaves, OneTapOnlyAsksAndKeepLeavesTheTownAsItWas) {
    PanelTown town;
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.frames(1);
    ASSERT_TRUE(town.prefs.has_key("LotName0"));
    town.tap("MenuButton");
    town.tap("SettingsTab");
    // The answer buttons must be out of reach until the question is shown, or a stray tap could
    // erase the town.
    EXPECT_FALSE(town.tap("DeleteYes")) << "no erasing before the question is asked";
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    EXPECT_TRUE(town.shown("DeleteConfirm"));
    const engine::Vector3 under = town.must("DeleteSavesButton").transform().position();
    // A double click: the second tap, anywhere on the button it first pressed, keeps the town.
    const engine::Transform& pressed = town.must("DeleteSavesButton").transform();
    // 0.45 of the full size is nine tenths of the way from the centre to the edge: a button 200
    // wide at scale 1 gives 90 of its 100. The spots are therefore near the corners but still
    // inside. The lossy scale counts in the scaling of the parents, as the positions are in world
    // space.
    const float half_w = pressed.size.x * pressed.lossy_scale().x * 0.45f;
    const float half_h = pressed.size.y * pressed.lossy_scale().y * 0.45f;
    for (const engine::Vector2 spot :
         {engine::Vector2{under.x, under.y}, engine::Vector2{under.x - half_w, under.y + half_h},
          engine::Vector2{under.x + half_w, under.y - half_h}}) {
        // At the centre and at two opposite corners, the topmost thing to hit must be the button
        // that keeps the town. DeleteNo therefore has to cover the whole of DeleteSavesButton;
        // moving or shrinking either one can break this.
        EXPECT_EQ(engine::hit_test(*town.engine->scene(), spot), &town.must("DeleteNo"))
            << spot.x << ", " << spot.y;
    }
    ASSERT_TRUE(town.tap("DeleteNo"));
    town.frames(2);
    EXPECT_FALSE(town.shown("DeleteConfirm"));
    EXPECT_TRUE(town.prefs.has_key("LotName0"));

    // Asked a second time and left unanswered, to see what becomes of the question when the menu
    // closes under it.
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    EXPECT_FALSE(town.tap("MenuClose")) << "the question stands over the menu's own cross";
    // Closed by other means than the cross (a later key or control), the menu still takes the
    // question with it.
    town.must("MenuClose").get<engine::Button>()->click();
    ASSERT_TRUE(town.tap("MenuButton"));
    // The settings page is where the question was asked, so a question left standing would show
    // again here.
    ASSERT_TRUE(town.tap("SettingsTab"));
    EXPECT_FALSE(town.shown("DeleteConfirm")) << "an unanswered question goes with the menu";
    EXPECT_TRUE(town.prefs.has_key("LotName0"));
}

TEST(DeleteSaves, YesErasesTheTownAndStartsAFreshOne) {
    PanelTown town;
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.frames(1);
    const double fresh_money = town.data.economy.starting_money;
    // Buying the shop must have cost something; otherwise the equal balance after the erase would
    // prove nothing.
    ASSERT_NE(Manager_GameManager::m_Instance->m_PlayerMoney, fresh_money);
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    ASSERT_TRUE(town.tap("DeleteYes"));
    town.frames(2);
    EXPECT_FALSE(town.shown("MenuPanel"));
    // Read through m_Instance again and not from a pointer kept from before the erase, as the
    // fresh town may have a new manager.
    EXPECT_EQ(Manager_GameManager::m_Instance->m_PlayerMoney, fresh_money);
    // "Lot" is the name of a lot without a shop, so the bought one must have gone back to it too.
    for (const std::string& name : Manager_GameManager::m_Instance->m_LotName) {
        EXPECT_EQ(name, "Lot");
    }
}

TEST(AboutPage, TheLicencesAreTheBuildsOwnListOfWhatTheGameLinks) {
    PanelTown town;
    // The text can be read without opening the menu, because the label is filled while its page is
    // still hidden.
    const std::string about = town.text("AboutText");
    // The directory macro has to be a string literal, as it is joined to the file name at compile
    // time. If the file cannot be opened, the text stays empty and the search for the list fails
    // the assertion below.
    std::ifstream cmake(SHOPSTREET_SOURCE_DIR "/CMakeLists.txt");
    std::stringstream whole;
    whole << cmake.rdbuf();
    const std::string build = whole.str();
    const std::size_t from = build.find("set(SHOPSTREET_LICENCES");
    ASSERT_NE(from, std::string::npos);
    // The list ends where a closing quote meets the closing parenthesis.
    const std::string list = build.substr(from, build.find("\")", from) + 1 - from);
    std::vector<std::string> entries;
    // Takes the quotes in pairs: from "A" "B" it gets A, then B, with whatever stands between the
    // pairs skipped. The next search starts after the closing quote, so that it is not taken for
    // an opening one. An entry must not contain a quote itself.
    for (std::size_t q = list.find('"'); q != std::string::npos;) {
        const std::size_t end = list.find('"', q + 1);
        ASSERT_NE(end, std::string::npos);
        entries.push_back(list.substr(q + 1, end - q - 1));
        q = list.find('"', end + 1);
    }
    std::string joined;
    for (const std::string& e : entries) {
        // The separator goes before every entry but the first, so A and B become "A; B", the form
        // in which the page has to show them, in the same order.
        joined += (joined.empty() ? "" : "; ") + e;
    }
    EXPECT_NE(about.find("Licences: " + joined + ".\n"), std::string::npos) << about;
    for (const char* linked : {"Boost", "OpenSSL", "ICU", "libpq", "SQLite", "libcurl"}) {
        EXPECT_NE(about.find(linked), std::string::npos) << linked;
    }
    EXPECT_EQ(about.find("httplib"), std::string::npos) << "the game does not use it";
}

// The shared libraries the built game asks the loader for (its ELF file's DT_NEEDED entries).
std::vector<std::string> libraries_needed_by(const std::string& path) {
    // Binary mode, and the whole file in one string, so that the offsets in the ELF headers can be
    // used directly as positions in it.
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string file = whole.str();
    std::vector<std::string> needed;
    // The size is checked first, so that the header can be copied whole. A file that cannot be
    // opened reads as empty and ends here as well; the caller tells all these cases by the empty
    // list.
    if (file.size() < sizeof(Elf64_Ehdr) || file.compare(0, SELFMAG, ELFMAG) != 0 ||
        file[EI_CLASS] != ELFCLASS64) {
        return needed;
    }
    Elf64_Ehdr header;
    // Copied out instead of cast in place: the bytes of a string need not be aligned for the ELF
    // structures. The section headers and the dynamic entries are read in the same way.
    std::memcpy(&header, file.data(), sizeof header);
    // Section header k lies k headers past e_shoff. At 64 bytes each, a table at 1000 has header 3
    // at 1000 + 3 * 64 = 1192.
    auto section = [&](std::size_t k) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + k * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    for (std::size_t k = 0; k < header.e_shnum; ++k) {
        const Elf64_Shdr dynamic = section(k);
        if (dynamic.sh_type != SHT_DYNAMIC) {
            continue;
        }
        // For a dynamic section, sh_link is the index of the string table that holds its names.
        const Elf64_Shdr names = section(dynamic.sh_link);
        // The section size gives the number of entries: at 16 bytes each, 496 bytes are 31
        // entries.
        for (std::size_t d = 0; d < dynamic.sh_size / sizeof(Elf64_Dyn); ++d) {
            Elf64_Dyn entry;
            std::memcpy(&entry, file.data() + dynamic.sh_offset + d * sizeof entry, sizeof entry);
            if (entry.d_tag == DT_NEEDED) {
                // d_val is an offset into the string table and not a position in the file, so the
                // table's own offset is added. The name ends at its zero byte, which is where the
                // string stops copying.
                needed.emplace_back(file.data() + names.sh_offset + entry.d_un.d_val);
            }
        }
    }
    return needed;
}

// What the About page names for each library the game links; the C and C++ runtimes, and the
// sanitizers' in their builds, need none.
TEST(AboutPage, EveryLibraryTheGameLinksIsNamedInItsLicences) {
    // Matched as prefixes of the library file names, so versions and endings do not matter, and
    // libicu covers each of ICU's libraries. The dot in short names is needed: "libc" without it
    // would also match libcurl and libcrypto and let them pass as runtimes.
    const std::pair<const char*, const char*> named_as[] = {{"libSDL2", "SDL2"},
                                                            {"libfontconfig", "fontconfig"},
                                                            {"libfreetype", "FreeType"},
                                                            {"libcurl", "libcurl"},
                                                            {"libssl", "OpenSSL"},
                                                            {"libcrypto", "OpenSSL"},
                                                            {"libpq", "libpq"},
                                                            {"libicu", "ICU"},
                                                            {"libsqlite3", "SQLite"},
                                                            {"libstdc++", ""},
                                                            {"libm.", ""},
                                                            {"libgcc_s", ""},
                                                            {"libc.", ""},
                                                            {"libdl.", ""},
                                                            {"libpthread.", ""},
                                                            {"librt.", ""},
                                                            {"libasan", ""},
                                                            {"libubsan", ""},
                                                            {"libtsan", ""}};
    PanelTown town;
    const std::string about = town.text("AboutText");
    const std::vector<std::string> needed =
        libraries_needed_by(SHOPSTREET_BINARY_DIR "/shopstreet");
    ASSERT_FALSE(needed.empty()) << "build/shopstreet is not built";
    for (const std::string& library : needed) {
        const auto* known =
            std::find_if(std::begin(named_as), std::end(named_as),
                         [&](const auto& n) { return library.starts_with(n.first); });
        // Has to stop the test, as known is dereferenced right after. A newly linked library fails
        // here until it has an entry in the table above.
        ASSERT_NE(known, std::end(named_as))
            << "the game links " << library << ": name it in SHOPSTREET_LICENCES and here";
        EXPECT_NE(about.find(known->second), std::string::npos) << library;
    }
}

TEST(SettingsPage, TextSizeStepsThroughItsThreeSizesAndIsKept) {
    PanelTown town;
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("SoundButton"));
    EXPECT_EQ(town.text("TextSizeButtonText"), "Text size: 100%");
    // From 100 the steps go 125, 150 and round to 100. The fourth tap leaves 125, which differs
    // from the normal size, so the restart below shows that it was really stored.
    const int expected[] = {125, 150, 100, 125};
    for (const int percent : expected) {
        ASSERT_TRUE(town.tap("TextSizeButton"));
        EXPECT_EQ(town.engine->application().text_percent, percent);
        EXPECT_EQ(town.text("TextSizeButtonText"), "Text size: " + std::to_string(percent) + "%");
    }
    town.start();
    EXPECT_EQ(town.engine->application().text_percent, 125) << "kept across a restart";
}

TEST(SettingsPage, AStoredTextSizeThatIsNoneOfTheThreeReadsAsTheNormalOne) {
    PanelTown town;
    // Written straight into the prefs, as no tap can produce it, and then read by the start that
    // follows.
    town.prefs.set_int("ShopstreetTextPercent", 400);
    town.start();
    EXPECT_EQ(town.engine->application().text_percent, 100);
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("SoundButton"));
    EXPECT_EQ(town.text("TextSizeButtonText"), "Text size: 100%");
    ASSERT_TRUE(town.tap("TextSizeButton"));
    EXPECT_EQ(town.engine->application().text_percent, 125) << "and steps on from there";
}

TEST(DeleteSaves, ThePlayersSoundSettingOutlivesTheErase) {
    PanelTown town;
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("SoundButton"));
    ASSERT_TRUE(town.tap("SoundToggle"));
    // Sound and text size are both moved off their defaults, so that a wipe that took them along
    // would show.
    ASSERT_TRUE(town.tap("TextSizeButton"));
    ASSERT_FALSE(town.engine->application().sound_on);
    ASSERT_TRUE(town.tap("SoundBack"));
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    ASSERT_TRUE(town.tap("DeleteYes"));
    town.frames(2);
    // Checked first in the running game and then after another start: the settings have to survive
    // both in memory and in the store.
    EXPECT_FALSE(town.prefs.has_key("LotName0")) << "the town is gone";
    EXPECT_FALSE(town.engine->application().sound_on) << "the sound stays off";
    town.start();
    EXPECT_FALSE(town.engine->application().sound_on) << "and stays off after a restart";
    EXPECT_EQ(town.engine->application().text_percent, 125) << "the text size stays too";
}

TEST(DeleteSaves, AStoreThatRefusesTheWipeKeepsTheTownAndSaysSo) {
    PanelTown town;
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.frames(1);
    // Taken after the purchase, so it differs from what a fresh town would start with if the wipe
    // went ahead after all.
    const double money = Manager_GameManager::m_Instance->m_PlayerMoney;
    town.tap("MenuButton");
    town.tap("SettingsTab");
    ASSERT_TRUE(town.tap("DeleteSavesButton"));
    engine::LogCapture log(town.engine->log());
    // With 0 writes allowed, the very first one of the wipe is refused. The log capture is already
    // in place by then, so the message is not missed.
    town.prefs.fail_after_writes(0);
    ASSERT_TRUE(town.tap("DeleteYes"));
    town.frames(2);
    // The store works again before the checks, so that the failure covers only the wipe and the
    // frames after it.
    town.prefs.stop_failing();
    EXPECT_TRUE(town.prefs.has_key("LotName0"));
    EXPECT_EQ(Manager_GameManager::m_Instance->m_PlayerMoney, money);
    EXPECT_TRUE(log.contains("Delete saves"));
}

}  // namespace
