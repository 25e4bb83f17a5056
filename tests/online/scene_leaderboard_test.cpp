// The two leaderboard components whose statistic the scene names.
#include <gtest/gtest.h>

#include "online/playfab_getleaderboard.h"
#include "online/playfab_setleaderboard.h"
#include "tests/online/online_fixture.h"

namespace {

// Checks the posting and the reading leaderboard component, each of which takes its statistic's
// name from fields set in the scene. The scene builder fills those fields and hooks counters to
// the success and failure actions. A test calls a component, inspects the queued call, answers it
// through the fake backend, and then compares the counters and the reader's two result lists.
class SceneLeaderboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_account_state();
        PlayFab_MainLogin::m_LoggedIn = true;
        engine.services().prefs = &prefs;
        engine.services().backend = &backend;
        engine.register_scene("board", [this](engine::Scene& scene) {
            set = &scene.create("Set").add<PlayFab_SetLeaderboard>();
            set->m_LeaderboardName = "Coins";
            set->m_Version = 7;
            set->m_OnSetSuccess.add([this] { ++set_ok; });
            set->m_OnSetFailed.add([this] { ++set_failed; });
            get = &scene.create("Get").add<PlayFab_GetLeaderboard>();
            get->m_LeaderboardName = "Coins";
            get->m_Version = 2;
            get->m_StartPosition = 5;
            // Smaller than the start position on purpose: the value is sent as the number of
            // entries wanted, so 5 and 3 ask for three entries starting at position 5.
            get->m_EndPosition = 3;
            get->m_OnGetSuccess.add([this] { ++get_ok; });
            get->m_OnGetFailed.add([this] { ++get_failed; });
        });
        // Loading the scene runs the builder above, which sets the two component pointers.
        ASSERT_TRUE(engine.load_scene_now("board"));
    }
    void TearDown() override { reset_account_state(); }

    // The store and the backend come before the engine, which holds pointers to them, so they are
    // destroyed after it.
    MemoryPrefs prefs;
    FakeBackend backend;
    engine::Engine engine;
    PlayFab_SetLeaderboard* set = nullptr;
    PlayFab_GetLeaderboard* get = nullptr;
    int set_ok = 0, set_failed = 0, get_ok = 0, get_failed = 0;
};

TEST_F(SceneLeaderboardTest, TheUpdateSendsTheNamedStatisticAndRunsTheActionOfItsOutcome) {
    set->f_SetLeaderboard(12);
    ASSERT_EQ(backend.posts.size(), 1u);
    EXPECT_EQ(backend.posts.front().statistics.at(0).name, "Coins");
    EXPECT_EQ(backend.posts.front().statistics.at(0).value, 12);
    FakeBackend::succeed(backend.posts);
    // The first post has been answered and removed, so the failure below reaches this one.
    set->f_SetLeaderboard(13);
    FakeBackend::fail(backend.posts, BackendErrorKind::Server, "Server: no");
    EXPECT_EQ(set_ok, 1);
    EXPECT_EQ(set_failed, 1);
}

TEST_F(SceneLeaderboardTest, TheReadSendsTheSceneValuesAndReplacesItsListsWithEachResult) {
    get->f_GetLeaderboard();
    ASSERT_EQ(backend.reads.size(), 1u);
    const LeaderboardQuery& q = backend.reads.front().query;
    EXPECT_EQ(q.statistic, "Coins");
    EXPECT_EQ(q.version, 2);
    EXPECT_EQ(q.start_position, 5);
    EXPECT_EQ(q.max_entries, 3);
    FakeBackend::succeed(backend.reads, std::vector<LeaderboardEntry>{{5, "Ann", 9, "p1"},
                                                                      {6, std::nullopt, 4, "p2"}});
    // An absent name is kept as an empty string, so the same index means the same entry in both
    // lists.
    EXPECT_EQ(get->m_DisplayName, (std::vector<std::string>{"Ann", ""}));
    EXPECT_EQ(get->m_Value, (std::vector<int32_t>{9, 4}));

    get->f_GetLeaderboard();
    FakeBackend::succeed(backend.reads, std::vector<LeaderboardEntry>{{5, "Bob", 1, "p3"}});
    // One entry after two shows that the lists are replaced and not added to.
    EXPECT_EQ(get->m_DisplayName, std::vector<std::string>{"Bob"});
    get->f_GetLeaderboard();
    FakeBackend::fail(backend.reads, BackendErrorKind::Network, "Network: gone");
    EXPECT_EQ(get_ok, 2);
    EXPECT_EQ(get_failed, 1);
    // A failed read keeps the last good result, unlike the town-rank board, which empties its
    // labels as soon as it asks.
    EXPECT_EQ(get->m_DisplayName, std::vector<std::string>{"Bob"});
}

TEST_F(SceneLeaderboardTest, NeitherSendsAnythingWhileNotLoggedIn) {
    // Lowered after the scene was loaded, so both components must look at the flag when they are
    // called.
    PlayFab_MainLogin::m_LoggedIn = false;
    set->f_SetLeaderboard(1);
    get->f_GetLeaderboard();
    EXPECT_TRUE(backend.posts.empty());
    EXPECT_TRUE(backend.reads.empty());
}

}  // namespace
