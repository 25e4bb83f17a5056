// The menu after the login: greeting, name registration and the panels it moves through.
#include "shell/manager_scenemanagement.h"
#include "tests/online/online_fixture.h"

namespace {

// Walks the main menu through both ways on from a login, using an in-memory store and a backend
// the test answers by hand. A device with saved play data has its account read and is greeted by
// name; one without is asked for a name, then shown the privacy policy, and only then reaches the
// town. Tests find objects by name, tap buttons and answer queued calls, and a panel counts as
// closed when find() returns null. The saved values and the backend outlast a reload of the menu,
// and the login flag and username are static.
TEST_F(MenuTest, AReturningPlayerIsGreetedByTheNameTheServiceHolds) {
    // These values have to be stored before log_in(), which loads the menu. With an empty store
    // the player is taken for a first-timer, as a later test shows.
    prefs.set_int("FirstTimePlaying", 0);
    prefs.set_int("FirstDelete", 1);
    log_in();
    ASSERT_EQ(backend.accounts.size(), 1u);
    FakeBackend::succeed(backend.accounts, BackendAccount{"PLAYER", "Anna"});
    frames(1);
    EXPECT_EQ(text("WelcomeText"), "Welcome back, Anna");
    EXPECT_EQ(Manager_AccountManager::m_Username, "Anna");
    EXPECT_EQ(find("UsernamePanel"), nullptr);
    EXPECT_NE(find("PlayButton"), nullptr);
}

// The name the server confirms is kept in the saved game, and a later start of a device that
// has played before hands it to the client, which sends it again should the account be new.
TEST_F(MenuTest, TheConfirmedNameIsKeptAndGivenToTheNextLogin) {
    prefs.set_int("FirstTimePlaying", 0);
    prefs.set_int("FirstDelete", 1);
    log_in();
    EXPECT_EQ(backend.known_name, "");
    FakeBackend::succeed(backend.accounts, BackendAccount{"PLAYER", "Anna"});
    EXPECT_EQ(prefs.get_string(Manager_AccountManager::kConfirmedNameKey), "Anna");
    EXPECT_EQ(backend.known_name, "Anna") << "this process's client knows it at once";
    // Cleared so that the check after the second login passes only if that login hands the name
    // over again.
    backend.known_name.clear();
    log_in();
    EXPECT_EQ(backend.known_name, "Anna");
    // An account read without a name, as a new account answers, keeps the name saved.
    FakeBackend::succeed(backend.accounts, BackendAccount{"PLAYER", std::nullopt});
    EXPECT_EQ(prefs.get_string(Manager_AccountManager::kConfirmedNameKey), "Anna");
}

TEST_F(MenuTest, AReturningPlayerWithoutANameIsGreetedWithNothingAfterTheComma) {
    prefs.set_int("FirstTimePlaying", 0);
    prefs.set_int("FirstDelete", 1);
    log_in();
    FakeBackend::succeed(backend.accounts, BackendAccount{"PLAYER", std::nullopt});
    // The greeting is already there when the answer returns, without another frame, and an absent
    // name adds nothing to it.
    EXPECT_EQ(text("WelcomeText"), "Welcome back, ");
}

TEST_F(MenuTest, AFailedAccountReadOnlyLogsAndKeepsTheGreeting) {
    prefs.set_int("FirstTimePlaying", 0);
    prefs.set_int("FirstDelete", 1);
    engine::LogCapture log(engine.log());
    log_in();
    // Read after the login but before the account answer, so the test holds whatever the greeting
    // says at that point.
    const std::string before = text("WelcomeText");
    FakeBackend::fail(backend.accounts, BackendErrorKind::Server, "Server: broken");
    frames(1);
    EXPECT_TRUE(log.contains("Log In Error : Server: broken"));
    EXPECT_EQ(text("WelcomeText"), before);
}

TEST_F(MenuTest, AFirstTimerIsAskedForANameAndNotOfferedPlayMeanwhile) {
    // The store is empty here, which makes this a first play: no account is read and the name
    // panel opens instead.
    log_in();
    EXPECT_TRUE(backend.accounts.empty());
    EXPECT_NE(find("UsernamePanel"), nullptr);
    EXPECT_EQ(find("PlayButton"), nullptr);
    EXPECT_EQ(text("WelcomeText"), "");
}

// Only the length counts, in 16-bit text units: "é€" is two units, an emoji two of its own.
TEST_F(MenuTest, NamesOfTwoUnitsAreRefusedHereAndOfThreeOrMoreAreSentUnchanged) {
    log_in();
    struct Case {
        const char* typed;
        bool sent;
    };
    // "é€" is five bytes but two units, so counting bytes would wrongly let it through. The emoji
    // with "é" is 2 + 1 = 3 units and is sent. " a " reaches three only with its spaces, which are
    // neither trimmed nor refused.
    for (const Case c :
         {Case{"ab", false}, Case{"\xc3\xa9\xe2\x82\xac", false}, Case{"", false},
          Case{"abc", true}, Case{" a ", true}, Case{"\xf0\x9f\x98\x80\xc3\xa9", true}}) {
        // Emptied by hand so that a warning seen after the tap comes from this case and not from
        // the one before.
        find("WarningText")->get<engine::Text>()->text.clear();
        find("NameRegister")->get<engine::InputField>()->text = c.typed;
        ASSERT_TRUE(tap("RegisterButton"));
        EXPECT_EQ(backend.renames.size(), c.sent ? 1u : 0u) << c.typed;
        EXPECT_EQ(text("WarningText"), c.sent ? "" : "Min. 3 Alphabet !") << c.typed;
        if (c.sent) {
            EXPECT_EQ(backend.renames.front().sent, c.typed);
            // Dropping the call unanswered keeps the name panel open and brings the count back to
            // zero for the next case.
            backend.renames.clear();
        }
    }
}

TEST_F(MenuTest, AValidNameAfterAShortOneTakesTheWarningAway) {
    log_in();
    find("NameRegister")->get<engine::InputField>()->text = "ab";
    ASSERT_TRUE(tap("RegisterButton"));
    // The warning has to be up first, or the empty text at the end would prove nothing.
    ASSERT_EQ(text("WarningText"), "Min. 3 Alphabet !");
    find("NameRegister")->get<engine::InputField>()->text = "Annabel";
    ASSERT_TRUE(tap("RegisterButton"));
    // The warning goes with the tap itself; the rename has not been answered yet.
    EXPECT_EQ(text("WarningText"), "");
}

TEST_F(MenuTest, AValidNameWhileNotLoggedInSendsAndShowsNothing) {
    start_menu();
    // Without a login the panel is not opened by the menu, so the test opens it to reach the field
    // and the button.
    menu->m_UsernamePanel->set_active(true);
    find("NameRegister")->get<engine::InputField>()->text = "Annabel";
    ASSERT_TRUE(tap("RegisterButton"));
    EXPECT_TRUE(backend.renames.empty());
    EXPECT_EQ(text("WarningText"), "");
}

TEST_F(MenuTest, AnAcceptedNameMovesOnToThePrivacyPolicyWhichLeadsToTheTown) {
    std::vector<std::string> opened;
    // Records the address in place of opening a browser; returning true reports that one opened,
    // so no note is shown.
    engine.application().open_url = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    engine.register_scene("town", [](engine::Scene& scene) { scene.create("Town"); });
    engine::LogCapture log(engine.log());
    log_in();
    find("NameRegister")->get<engine::InputField>()->text = "Annabel";
    ASSERT_TRUE(tap("RegisterButton"));
    // The value is wrapped in std::string because a bare literal would make the template deduce
    // two different types.
    FakeBackend::succeed(backend.renames, std::string("Annabel"));
    frames(1);
    EXPECT_TRUE(log.contains("New Name : Annabel"));
    EXPECT_EQ(Manager_AccountManager::m_Username, "Annabel");
    EXPECT_EQ(prefs.get_string(Manager_AccountManager::kConfirmedNameKey), "Annabel");
    EXPECT_EQ(find("UsernamePanel"), nullptr);
    EXPECT_EQ(find("PlayButton"), nullptr) << "the policy comes before play";
    ASSERT_TRUE(tap("PrivacyPolicyLink"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/p"});
    EXPECT_EQ(text("PrivacyLinkNote"), "");
    engine.application().open_url = [](const std::string&) { return false; };
    ASSERT_TRUE(tap("PrivacyPolicyLink"));
    EXPECT_EQ(text("PrivacyLinkNote"), "No browser opened: the address is on the clipboard.");
    ASSERT_TRUE(tap("AcceptButton"));
    // The tap only asks for the change. The scene is still the menu here and is replaced during
    // the next frame.
    EXPECT_EQ(engine.scene()->name(), "menu");
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "town");
    EXPECT_TRUE(PlayFab_MainLogin::m_LoggedIn) << "the login outlives the scene";
    EXPECT_EQ(Manager_AccountManager::m_Username, "Annabel");
}

TEST_F(MenuTest, ARefusedNameTellsThePlayerWhyInTheirOwnWords) {
    log_in();
    struct Case {
        BackendErrorKind kind;
        const char* words;
    };
    // A refusal leaves the name panel open, so each round can type and tap again in the same menu.
    for (const Case c : {Case{BackendErrorKind::NameNotAvailable, "That name is taken"},
                         Case{BackendErrorKind::InvalidParameter, "Names are 3 to 25 letters"},
                         Case{BackendErrorKind::Network, "No connection, try again later"}}) {
        engine::LogCapture log(engine.log());
        find("NameRegister")->get<engine::InputField>()->text = "Annabel";
        ASSERT_TRUE(tap("RegisterButton"));
        // The report is the same in every round, so the differing words can only come from the
        // error kind. The report itself goes to the log.
        FakeBackend::fail(backend.renames, c.kind, "the report");
        EXPECT_EQ(text("WarningText"), c.words);
        EXPECT_TRUE(log.contains("Log In Error : the report"));
        EXPECT_NE(find("UsernamePanel"), nullptr);
        EXPECT_EQ(find("PrivacyPolicyPanel"), nullptr);
    }
}

TEST_F(MenuTest, AnUnknownSceneNameChangesNothing) {
    engine::LogCapture log(engine.log());
    log_in();
    engine.scene()
        ->find("Manager_SceneManagement")
        ->get<Manager_SceneManagement>()
        ->f_NextScene("nowhere");
    // A scene change takes effect during a later frame, so frames are run before the scene's name
    // is checked.
    frames(2);
    EXPECT_EQ(engine.scene()->name(), "menu");
    EXPECT_TRUE(log.contains("no scene named \"nowhere\""));
}

}  // namespace
