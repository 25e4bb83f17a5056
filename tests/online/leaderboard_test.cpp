// The town-rank leaderboard on a small town: what is posted, and how the columns fill.
#include <gtest/gtest.h>

#include "core/prefs_encoding.h"
#include "online/leaderboard_manager.h"
#include "online/manager_accountmanager.h"
#include "online/playfab_mainlogin.h"
#include "tests/online/fake_backend.h"
#include "tests/online/online_fixture.h"
#include "tests/support/mini_town.h"

namespace {

using Entries = std::vector<LeaderboardEntry>;

// Runs the Leaderboard_Manager on a small built town against a backend that holds each call until
// the test answers it, so a test decides when answers arrive and in which order. SetUp raises the
// login flag, points the engine at the fake backend, and puts the board and its six labels into
// the scene while the town is built. A test then calls the board, looks at the queued post or
// read, answers it and compares the label texts. The login flag, first-time flag and username are
// static, so they are reset before and after each test.
class LeaderboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_account_state();
        PlayFab_MainLogin::m_LoggedIn = true;
        town.engine.services().backend = &backend;
        // The hook has to be in place before build(): board stays null until it has run, and the
        // tests use board without checking it.
        town.on_build = [this](mini::MiniTown& t) {
            board = &t.engine.scene()->create("Leaderboard_Manager").add<Leaderboard_Manager>();
            // The list holds the addresses of the board's label members, so the loop can give each
            // one a Text of its own.
            for (engine::Text** label :
                 {&board->m_RankText, &board->m_NameText, &board->m_MMRText, &board->m_YourRankText,
                  &board->m_YourNameText, &board->m_YourMMRText}) {
                *label = &t.canvas->create_child("Label").add<engine::Text>();
            }
        };
        town.build();
    }
    void TearDown() override { reset_account_state(); }

    // The order is the three columns (rank, name, value) and then the player's own row in the same
    // order; the expected lists below depend on it.
    std::vector<std::string> labels() const {
        return {board->m_RankText->text,     board->m_NameText->text,
                board->m_MMRText->text,      board->m_YourRankText->text,
                board->m_YourNameText->text, board->m_YourMMRText->text};
    }

    // Declared before town, so it is destroyed after it: the town's services hold a plain pointer
    // to this backend.
    FakeBackend backend;
    mini::MiniTown town;
    Leaderboard_Manager* board = nullptr;
};

TEST_F(LeaderboardTest, APlayerWithThreeTwoAndOneShopsBoughtPostsSix) {
    for (int k = 0; k < 3; ++k) {
        // Sets 3, 2 and 1 for the first three lots, and their sum is the 6 expected below.
        town.gm->m_LotPrices.at(static_cast<std::size_t>(k)).m_Bought = 3 - k;
    }
    board->f_SetLeaderboardButton();
    // The sizes are asserted, not just expected, because front() on an empty deque and [0] on an
    // empty vector are undefined.
    ASSERT_EQ(backend.posts.size(), 1u);
    ASSERT_EQ(backend.posts.front().statistics.size(), 1u);
    EXPECT_EQ(backend.posts.front().statistics[0].name, "TownRank");
    EXPECT_EQ(backend.posts.front().statistics[0].value, 6);
}

TEST_F(LeaderboardTest, NothingIsSentWhileNotLoggedInAndTheLabelsKeepTheirText) {
    PlayFab_MainLogin::m_LoggedIn = false;
    // A read that is sent empties the labels at once, so text that survives shows the call
    // returned before touching them.
    board->m_RankText->text = "kept";
    board->f_SetLeaderboardButton();
    board->f_SetLeaderboard(4);
    board->f_GetLeaderboard();
    EXPECT_TRUE(backend.posts.empty());
    EXPECT_TRUE(backend.reads.empty());
    EXPECT_EQ(board->m_RankText->text, "kept");
}

TEST_F(LeaderboardTest, TheReadAsksForTheTopTenAndEmptiesTheLabelsAtOnce) {
    board->m_NameText->text = "old";
    board->f_GetLeaderboard();
    ASSERT_EQ(backend.reads.size(), 1u);
    // This refers into the queued call, which succeed() removes, so q must not be used after the
    // answer below.
    const LeaderboardQuery& q = backend.reads.front().query;
    EXPECT_EQ(q.statistic, "TownRank");
    EXPECT_EQ(q.version, 0);
    EXPECT_EQ(q.start_position, 0);
    EXPECT_EQ(q.max_entries, 10);
    // A vector built with the count 6 holds six empty strings, one for each label.
    EXPECT_EQ(labels(), std::vector<std::string>(6));
    FakeBackend::succeed(backend.reads, Entries{});
    EXPECT_EQ(labels(), std::vector<std::string>(6)) << "an empty board leaves all six empty";
}

TEST_F(LeaderboardTest, FiveEntriesFillFiveLinesEachEndingWithALineBreak) {
    // The id picks the third entry as the own row. Its position 2 counts from zero and is shown as
    // rank 3, and the own labels carry no line break.
    backend.player = "p3";
    board->f_GetLeaderboard();
    FakeBackend::succeed(backend.reads, Entries{{0, "Ann", 40, "p1"},
                                                {1, "Bob", 30, "p2"},
                                                {2, "Cleo", 20, "p3"},
                                                {3, std::nullopt, 10, "p4"},
                                                {4, "Dan", -5, "p5"}});
    // The entry without a name still adds its line break, so the names stay level with the ranks
    // and values beside them. The negative value is shown as it is.
    EXPECT_EQ(labels(), (std::vector<std::string>{"1\n2\n3\n4\n5\n", "Ann\nBob\nCleo\n\nDan\n",
                                                  "40\n30\n20\n10\n-5\n", "3", "Cleo", "20"}));
}

// The own row is the entry with the login's player id: another player's entry with the same
// name, or with no name like a nameless player's, is not it; without an id no row is.
TEST_F(LeaderboardTest, TheOwnRowFollowsThePlayerIdNeverTheName) {
    // own lists the expected rank, name and value of the player's row; three empty strings mean
    // that no entry is the player's.
    struct Case {
        const char* what;
        std::optional<std::string> username;
        std::string player;
        Entries entries;
        std::vector<std::string> own;
    };
    // The first case fills the own row and the second expects it empty, so a row left over from
    // the read before would be noticed. In "no login id" the entry's id is empty as well: two
    // empty ids must not count as a match.
    const std::vector<Case> cases = {
        {"same name, other player",
         "Ann",
         "p2",
         {{0, "Ann", 9, "p1"}, {1, "ann", 8, "p2"}, {2, "Ann", 7, "p3"}},
         {"2", "ann", "8"}},
        {"two absent names",
         std::nullopt,
         "p9",
         {{0, "Ann", 9, "p1"}, {1, std::nullopt, 4, "p2"}},
         {"", "", ""}},
        {"nameless player's own row",
         std::nullopt,
         "p2",
         {{0, "Ann", 9, "p1"}, {1, std::nullopt, 4, "p2"}},
         {"2", "", "4"}},
        {"no login id", "Ann", "", {{0, "Ann", 9, ""}}, {"", "", ""}},
        {"outside the list", "Zed", "p7", {{0, "Ann", 9, "p1"}}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        // In the first case the username equals the names of two other players' entries, which
        // would win if the name were compared.
        Manager_AccountManager::m_Username = c.username;
        backend.player = c.player;
        board->f_GetLeaderboard();
        FakeBackend::succeed(backend.reads, c.entries);
        EXPECT_EQ(
            (std::vector<std::string>{board->m_YourRankText->text, board->m_YourNameText->text,
                                      board->m_YourMMRText->text}),
            c.own)
            << c.what;
    }
}

// Two reads in flight used to append both lists; now the newest read alone fills the columns,
// whichever order the answers come in.
TEST_F(LeaderboardTest, OnlyTheNewestReadFillsTheColumnsAndEachAnswerReplacesThem) {
    for (bool newest_first : {false, true}) {
        board->f_GetLeaderboard();
        board->f_GetLeaderboard();
        // Both reads go out without waiting for each other. Each round answers both, so the second
        // round starts from an empty queue again.
        ASSERT_EQ(backend.reads.size(), 2u);
        if (newest_first) {
            // succeed() answers the front of the queue, so the swap lets the later read be
            // answered first.
            std::swap(backend.reads[0], backend.reads[1]);
            FakeBackend::succeed(backend.reads, Entries{{0, "New", 2, "id-New"}});
            FakeBackend::succeed(backend.reads,
                                 Entries{{0, "Old", 1, "id-Old"}, {1, "Older", 0, "id-Older"}});
        } else {
            FakeBackend::succeed(backend.reads,
                                 Entries{{0, "Old", 1, "id-Old"}, {1, "Older", 0, "id-Older"}});
            FakeBackend::succeed(backend.reads, Entries{{0, "New", 2, "id-New"}});
        }
        // One line alone shows that the old list was neither appended nor put in place of the new
        // one, even when it came last.
        EXPECT_EQ(board->m_NameText->text, "New\n") << newest_first;
        EXPECT_EQ(board->m_RankText->text, "1\n") << newest_first;
    }
}

TEST_F(LeaderboardTest, AFailedReadIsLoggedAndLeavesTheLabelsEmpty) {
    // The capture is set up before the read so that it is there when the error is logged.
    engine::LogCapture log(town.engine.log());
    board->f_GetLeaderboard();
    FakeBackend::fail(backend.reads, BackendErrorKind::Network, "Network: gone");
    EXPECT_TRUE(log.contains("Log In Error : Network: gone"));
    EXPECT_EQ(labels(), std::vector<std::string>(6));
}

// The panel's button posts and then reads: the read waits for the post, so the list it shows
// already holds the rank just posted.
TEST_F(LeaderboardTest, AReadAskedForWhileAPostIsOnItsWayIsSentOnceThePostIsAnswered) {
    engine::LogCapture log(town.engine.log());
    // The post stays unanswered here, which is what holds the read back.
    board->f_SetLeaderboard(5);
    board->f_GetLeaderboard();
    EXPECT_TRUE(backend.reads.empty());
    FakeBackend::succeed(backend.posts);
    EXPECT_TRUE(log.contains("Updated"));
    // The held read goes out from within the post's answer; no frame is run in between.
    ASSERT_EQ(backend.reads.size(), 1u);
    FakeBackend::succeed(backend.reads, Entries{{0, "Ann", 5, "id-Ann"}});
    EXPECT_EQ(board->m_MMRText->text, "5\n");
}

TEST_F(LeaderboardTest, AFirstLoggedInPlayIsRememberedOnceAndNeverPaysIncome) {
    Manager_AccountManager::m_FirstTime = true;
    // Taken before the frames run and compared exactly below, so even a small payment would fail
    // the test.
    const double money = town.gm->m_PlayerMoney;
    town.frames(2);
    EXPECT_FALSE(Manager_AccountManager::m_FirstTime);
    EXPECT_TRUE(town.prefs.has_key("FirstTimePlaying"));
    // The stored value is false, meaning that the next start is no longer a first one; the key
    // itself must exist too.
    EXPECT_FALSE(get_bool(town.prefs, "FirstTimePlaying"));
    EXPECT_EQ(town.gm->m_PlayerMoney, money);
}

TEST_F(LeaderboardTest, AFirstPlayIsNotRememberedUntilTheLoginSucceeds) {
    PlayFab_MainLogin::m_LoggedIn = false;
    Manager_AccountManager::m_FirstTime = true;
    town.frames(2);
    // The flag stays up and nothing is stored, so the first play is still there to be recorded
    // once a login succeeds.
    EXPECT_TRUE(Manager_AccountManager::m_FirstTime);
    EXPECT_FALSE(town.prefs.has_key("FirstTimePlaying"));
}

}  // namespace
