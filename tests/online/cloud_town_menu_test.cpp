// The menu's way to a town from another computer, and the town waiting for the first look.
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud_town.h"
#include "tests/online/online_fixture.h"

namespace {

// Keeps what the menu asked for until the test answers.
class FakeCloudTown : public CloudTown {
  public:
    // Only the flag is kept, one entry per call, so a test can see whether the menu reported a
    // town as loaded.
    void update(float, bool town_loaded) override { loaded.push_back(town_loaded); }
    bool busy() const override { return looking; }
    // The callback is stored and not called, which lets a test look at the menu while the request
    // is still open.
    void ask_transfer_code(Done done) override { asked.push_back(std::move(done)); }
    void use_transfer_code(std::string code, Done done) override {
        codes.push_back(std::move(code));
        used.push_back(std::move(done));
    }
    // Taking the notice empties it, so a second call returns nothing and the menu cannot show the
    // same one twice.
    std::string take_notice() override { return std::exchange(notice, {}); }

    std::vector<bool> loaded;
    bool looking = false;
    std::vector<Done> asked;
    std::vector<std::string> codes;
    std::vector<Done> used;
    std::string notice;
};

// Puts the fake in place of the cloud service after the base fixture is set up and before a test
// logs in. The services hold only a pointer, so the fake is a member and lasts as long as the
// test.
class CloudTownMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        prefs.set_int("FirstTimePlaying", 0);
        prefs.set_int("FirstDelete", 1);
        engine.services().cloud_town = &cloud;
    }

    engine::InputField& field() { return *find("CodeField")->get<engine::InputField>(); }

    FakeCloudTown cloud;
};

TEST_F(CloudTownMenuTest, PlayWaitsForTheFirstLookAtTheAccountsTown) {
    // Set before the login, so the menu is busy from its first frame and must leave out the play
    // button until the look ends.
    cloud.looking = true;
    log_in();
    EXPECT_EQ(find("PlayButton"), nullptr);
    cloud.looking = false;
    frames(1);
    EXPECT_NE(find("PlayButton"), nullptr);
    ASSERT_FALSE(cloud.loaded.empty());
    EXPECT_FALSE(cloud.loaded.back()) << "the menu holds no town in use";
}

TEST_F(CloudTownMenuTest, ANoticeIsShownOnceUntilClosed) {
    log_in();
    EXPECT_EQ(find("CloudNotice"), nullptr);
    cloud.notice = "This town was also played on another computer.";
    frames(1);
    ASSERT_NE(find("CloudNotice"), nullptr);
    EXPECT_EQ(text("CloudNoticeText"), "This town was also played on another computer.");
    ASSERT_TRUE(tap("CloudNoticeOk"));
    // A further frame asks for a notice again and gets an empty one, so the closed window must
    // stay away.
    frames(1);
    EXPECT_EQ(find("CloudNotice"), nullptr);
}

TEST_F(CloudTownMenuTest, ACodeIsSentAsTypedAndAWrongOneSaysSoWhileATakenOneStartsTheMenuAgain) {
    log_in();
    ASSERT_TRUE(tap("HaveCodeButton"));
    frames(1);
    // With nothing typed, the menu answers by itself and no request goes out.
    ASSERT_TRUE(tap("UseCodeButton"));
    EXPECT_TRUE(cloud.codes.empty());
    EXPECT_EQ(text("CodeMessage"), "Type the code the other computer shows.");

    field().text = "abcde-fghjk";
    ASSERT_TRUE(tap("UseCodeButton"));
    // Small letters and the dash arrive unchanged: the menu does not tidy the code but leaves that
    // to the service.
    ASSERT_EQ(cloud.codes, std::vector<std::string>{"abcde-fghjk"});
    cloud.used.back()({false, "That code is not right."});
    EXPECT_EQ(text("CodeMessage"), "That code is not right.");
    // The same menu object after two frames shows that a wrong code did not reload the scene.
    const Manager_MainMenu* before = menu;
    frames(2);
    EXPECT_EQ(engine.scene()->find("Manager_MainMenu")->get<Manager_MainMenu>(), before);

    // Set to true so that the reset expected below is a visible change.
    Manager_AccountManager::m_FirstTime = true;
    ASSERT_TRUE(tap("UseCodeButton"));
    // The notice is in place before the success is reported, because the new menu that follows is
    // the one that takes it. One frame brings that menu, the next its notice.
    cloud.notice = "Your town is here.";
    cloud.used.back()({true, "Your town is here."});
    frames(1);
    EXPECT_EQ(find("CodePanel"), nullptr) << "a new menu";
    EXPECT_FALSE(Manager_AccountManager::m_FirstTime) << "the town that came is no first play";
    frames(1);
    ASSERT_NE(find("CloudNotice"), nullptr);
    EXPECT_EQ(text("CloudNoticeText"), "Your town is here.");
}

TEST_F(CloudTownMenuTest, WithoutTheServerTheCodeSaysTheGameIsOffline) {
    // With no service there is nothing to call, so the menu has to check the pointer and explain
    // itself even for a code that was typed in full.
    engine.services().cloud_town = nullptr;
    log_in();
    ASSERT_TRUE(tap("HaveCodeButton"));
    frames(1);
    field().text = "ABCDEFGHJK";
    ASSERT_TRUE(tap("UseCodeButton"));
    EXPECT_EQ(text("CodeMessage"),
              "Moving a town needs the game's server, and the game is offline.");
}

}  // namespace
