// The login: the first start's wipe, the login request and what its outcome tells the menu.
#include "core/prefs_encoding.h"
#include "tests/online/online_fixture.h"

namespace {

// Follows the menu from scene load through the login request to its outcome, checking stored keys,
// the request sent and what the menu shows. Loading the scene decides whether the store is wiped
// and queues the login, which the test then answers through the fake service before stepping a
// frame. The store belongs to the fixture, so loading the menu a second time within a test acts as
// a later start with the same saved data.
TEST_F(MenuTest, TheFirstStartWipesEarlierKeysThenStoresFirstDeleteAndLaterStartsKeepAll) {
    prefs.set_int("PlayerMoney", 500);
    prefs.set_string("LotName0", "Grocery");
    start_menu();
    EXPECT_FALSE(prefs.has_key("PlayerMoney"));
    EXPECT_FALSE(prefs.has_key("LotName0"));
    EXPECT_TRUE(get_bool(prefs, "FirstDelete"));

    // FirstDelete is now in the store, and finding it is what makes the second start leave this
    // new value alone.
    prefs.set_int("PlayerMoney", 700);
    start_menu();
    EXPECT_EQ(prefs.get_int("PlayerMoney"), 700);
}

// A store that fails half way must not end up wiped without the flag (wiped again next start,
// after the player has played) nor flagged over a store that was never wiped.
TEST_F(MenuTest, TheWipeAndItsFlagLandTogetherOrNotAtAll) {
    prefs.set_int("PlayerMoney", 500);
    // The failure sets in after one write, partway through the start's changes. The old value
    // surviving and the flag being absent together show that no half of the change was kept.
    prefs.fail_after_writes(1);
    start_menu();
    EXPECT_EQ(prefs.get_int("PlayerMoney"), 500);
    EXPECT_FALSE(prefs.has_key("FirstDelete"));

    // Because the failed start left no flag, this one does the whole wipe again and stores the
    // flag with it.
    prefs.stop_failing();
    start_menu();
    EXPECT_FALSE(prefs.has_key("PlayerMoney"));
    EXPECT_TRUE(prefs.has_key("FirstDelete"));
}

// The stored 0 marks a returning player. It has to disappear in the wipe, otherwise m_FirstTime
// would not come out true at the end.
TEST_F(MenuTest, DeletingTheSavesMakesTheNextStartWipeAndCountAsAFirstPlay) {
    start_menu();
    prefs.set_int("FirstTimePlaying", 0);
    prefs.set_int("PlayerMoney", 900);
    menu->f_DeleteSaves();
    // Checked before the next start, because a flag left behind would make that start keep the old
    // keys.
    EXPECT_FALSE(prefs.has_key("FirstDelete"));

    start_menu();
    frames(1);
    EXPECT_TRUE(prefs.has_key("FirstDelete"));
    EXPECT_FALSE(prefs.has_key("PlayerMoney"));
    EXPECT_TRUE(Manager_AccountManager::m_FirstTime);
}

// The identifier comes from the fixture's application settings and the title id from its
// OnlineOptions, so this follows both from setup to the service.
TEST_F(MenuTest, TheLoginSendsTheDeviceIdentifierAndAsksForTheAccountToBeCreated) {
    start_menu();
    ASSERT_EQ(backend.logins.size(), 1u);
    EXPECT_EQ(backend.logins.front().sent, "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(backend.create_account);
    EXPECT_EQ(backend.title_id, "shopstreet-test");
}

// The login is left unanswered over several frames, so the waiting state has to hold and not just
// appear once.
TEST_F(MenuTest, WhileTheLoginIsPendingTheMenuSaysOfflineModeAndOffersNoPlay) {
    start_menu();
    frames(3);
    EXPECT_EQ(text("WelcomeText"), "Offline Mode");
    EXPECT_NE(find("ConnectingPanel"), nullptr);
    EXPECT_EQ(find("PlayButton"), nullptr);
}

TEST_F(MenuTest, AFailedLoginIsLoggedClosesConnectingAndStillLetsThePlayerPlay) {
    engine::LogCapture log(engine.log());
    start_menu();
    frames(1);
    FakeBackend::fail(backend.logins, BackendErrorKind::Network, "Network: no answer");
    frames(1);
    EXPECT_FALSE(PlayFab_MainLogin::m_LoggedIn);
    EXPECT_TRUE(log.contains("Log In Error : Network: no answer"));
    EXPECT_EQ(text("WelcomeText"), "Offline Mode");
    EXPECT_EQ(find("ConnectingPanel"), nullptr);
    // A true result shows that the button is there and accepts a tap. The scene change it asks for
    // then finds no scene to load, so the menu stays.
    EXPECT_TRUE(tap("PlayButton"));
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "menu") << "the town is not registered in this test";
}

TEST_F(MenuTest, WithoutAServerTheLoginFailsAtOnceWithAReadableReport) {
    // Removed before the menu loads, so there is no request to answer. The failure is already in
    // the log when start_menu returns, before any frame is stepped.
    engine.services().backend = nullptr;
    engine::LogCapture log(engine.log());
    start_menu();
    EXPECT_TRUE(log.contains("Log In Error : Offline: the game runs without a server"));
    frames(1);
    EXPECT_EQ(text("WelcomeText"), "Offline Mode");
    EXPECT_NE(find("PlayButton"), nullptr);
}

// The device identifier is the account's key: nothing the driver prints may show it.
TEST_F(MenuTest, TheStateLineNeverHoldsTheDeviceIdentifier) {
    log_in();
    std::string written;
    // Gathers only text fields, as the identifier is text. The other overrides exist because the
    // interface requires them.
    class Collect : public engine::StateWriter {
      public:
        explicit Collect(std::string& out) : out_(out) {}
        void field(std::string_view, bool) override {}
        void field(std::string_view, int64_t) override {}
        void field(std::string_view, double) override {}
        void field(std::string_view name, std::string_view value) override {
            out_ += std::string(name) + "=" + std::string(value) + ";";
        }
        void begin_object(std::string_view) override {}
        void end_object() override {}
        void begin_list(std::string_view) override {}
        void end_list() override {}

      private:
        std::string& out_;
    } collect(written);
    for (engine::Component* c : engine.scene()->components_in_order()) {
        c->write_state(collect);
    }
    // Searches for the first 16 of the identifier's 32 characters, so a shortened copy is caught
    // as well as the full one.
    EXPECT_EQ(written.find("0123456789abcdef"), std::string::npos) << written;
}

// An answer that comes after the scene is gone finds no component to run on, and is dropped.
TEST_F(MenuTest, AnswersArrivingAfterASceneChangeAreDropped) {
    start_menu();
    frames(1);
    // The login is still queued when its scene is replaced. Its callback runs inside succeed below
    // and must neither set the login flag nor go on to read the account.
    ASSERT_TRUE(engine.load_scene_now("elsewhere"));
    FakeBackend::succeed(backend.logins, BackendLogin{"PLAYER", false});
    frames(1);
    EXPECT_FALSE(PlayFab_MainLogin::m_LoggedIn);
    EXPECT_TRUE(backend.accounts.empty());
}

}  // namespace
