// The game's backend and HTTP clients against the real server, answers taken on a frame-loop queue.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "services/net/curl_http.h"
#include "services/net/http_backend.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// Runs the clients against a live server. Their answers arrive through the queue, which nothing
// but the test itself drains, so a call has to go through answer() or a loop like it to complete.
class BackendClientTest : public StoreTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A return inside the base set-up leaves only that function, so a skip or fatal failure
        // there has to be checked for again before connecting.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        backend = connect(base_url());
    }

    void TearDown() override {
        // The client's kept-alive connection would hold the server's stop for its keep-alive time.
        other.reset();
        // Both backends were given *http, so they go before it, and the clients all go before the
        // server stops.
        backend.reset();
        http.reset();
        ServerTest::TearDown();
    }

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }

    // The title id is set here so that no client can send its first login without one.
    std::unique_ptr<net::HttpBackend> connect(const std::string& url) {
        auto client = std::make_unique<net::HttpBackend>(*http, queue, url);
        client->set_title_id("shopstreet");
        return client;
    }

    // Runs frames (drains the queue) until the call has been answered.
    template <class T, class Call>
    BackendResult<T> answer(Call call) {
        // The callback writes to this local by reference, so the wait below has to outlast the
        // call.
        std::optional<BackendResult<T>> result;
        call([&](const BackendResult<T>& r) { result = r; });
        // An answer may come only from the queue, even for a call refused without asking the
        // server; callers can then rely on their code after the call running first.
        EXPECT_FALSE(result) << "answered inside the call";
        // The steady clock keeps the 20 second limit independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!result && std::chrono::steady_clock::now() < deadline) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(result) << "no answer";
        // After a timeout the failure is already recorded; the default result just avoids reading
        // an empty optional.
        return result.value_or(BackendResult<T>{});
    }

    // An id the server hasn't seen gets an account by this call, which newly_created then reports.
    BackendResult<BackendLogin> log_in(net::HttpBackend& client, const std::string& custom_id) {
        return answer<BackendLogin>(
            [&](auto done) { client.login_with_custom_id(custom_id, true, done); });
    }

    // Declared before http, whose initializer uses it, and for the same reason destroyed after it.
    engine::MainThreadQueue queue;
    std::unique_ptr<net::CurlHttp> http = std::make_unique<net::CurlHttp>(queue);
    std::unique_ptr<net::HttpBackend> backend;
    std::unique_ptr<net::HttpBackend> other;
};

TEST_P(BackendClientTest, LoginNameStatisticsAndLeaderboardRoundTrip) {
    const auto login = log_in(*backend, "device-client-01");
    ASSERT_TRUE(login.ok()) << login.error->report;
    EXPECT_TRUE(login.value.newly_created);
    EXPECT_TRUE(backend->logged_in());

    auto account = answer<BackendAccount>([&](auto done) { backend->get_account_info(done); });
    ASSERT_TRUE(account.ok());
    EXPECT_EQ(account.value.player_id, login.value.player_id);
    // The name is an optional that stays empty until the player sets one.
    EXPECT_FALSE(account.value.display_name);

    const auto name =
        answer<std::string>([&](auto done) { backend->update_display_name("  Anna  ", done); });
    ASSERT_TRUE(name.ok()) << name.error->report;
    // The spaces around the name are trimmed, and the answer carries the name as it was kept.
    EXPECT_EQ(name.value, "Anna");

    const auto posted = answer<BackendDone>([&](auto done) {
        backend->update_statistics({{"TownRank", 6}}, done);
    });
    ASSERT_TRUE(posted.ok()) << posted.error->report;

    const auto board = answer<std::vector<LeaderboardEntry>>([&](auto done) {
        backend->get_leaderboard({"TownRank", 0, 0, 10}, done);
    });
    ASSERT_TRUE(board.ok()) << board.error->report;
    ASSERT_EQ(board.value.size(), 1u);
    // Positions count from 0, so the only player on the board is at 0.
    EXPECT_EQ(board.value[0].position, 0);
    EXPECT_EQ(board.value[0].display_name, "Anna");
    EXPECT_EQ(board.value[0].value, 6);

    account = answer<BackendAccount>([&](auto done) { backend->get_account_info(done); });
    EXPECT_EQ(account.value.display_name, "Anna");
}

TEST_P(BackendClientTest, TheTownGoesUpAndDownAndACodeLinksAnotherComputer) {
    ASSERT_TRUE(log_in(*backend, "device-client-town").ok());
    using Copy = std::optional<CloudSaveCopy>;
    const auto none = answer<Copy>([&](auto done) { backend->download_save(done); });
    ASSERT_TRUE(none.ok()) << none.error->report;
    EXPECT_FALSE(none.value);

    const std::string save = R"({"format": "shopstreet save", "version": 1, "keys": []})";
    // The number passed is the version the upload builds on. With nothing kept that is 0, and the
    // first save becomes version 1.
    const auto first =
        answer<CloudSaveUpload>([&](auto done) { backend->upload_save(save, 0, done); });
    ASSERT_TRUE(first.ok()) << first.error->report;
    EXPECT_TRUE(first.value.stored);
    EXPECT_EQ(first.value.version, 1);
    // The same upload again still builds on 0 while 1 is kept. This isn't an error: the call
    // succeeds, stored is false and version names the one kept.
    const auto stale =
        answer<CloudSaveUpload>([&](auto done) { backend->upload_save(save, 0, done); });
    ASSERT_TRUE(stale.ok()) << stale.error->report;
    EXPECT_FALSE(stale.value.stored);
    EXPECT_EQ(stale.value.version, 1);
    // Builds on the right version, so only the content can be the cause of the refusal.
    const auto refused =
        answer<CloudSaveUpload>([&](auto done) { backend->upload_save("{}", 1, done); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->kind, BackendErrorKind::InvalidParameter);

    const auto kept = answer<Copy>([&](auto done) { backend->download_save(done); });
    ASSERT_TRUE(kept.ok() && kept.value);
    // Neither the stale nor the refused upload changed the version or the text.
    EXPECT_EQ(kept.value->version, 1);
    EXPECT_EQ(kept.value->save, save);
    EXPECT_EQ(kept.value->saved_at, kStartSeconds);

    const auto code = answer<TransferCode>([&](auto done) { backend->get_transfer_code(done); });
    ASSERT_TRUE(code.ok()) << code.error->report;
    EXPECT_EQ(code.value.code.size(), 10u);
    // Fifteen minutes after the server's start time of 14:03:27.
    EXPECT_EQ(code.value.expires_at, "2024-05-01T14:18:27Z");

    other = connect(base_url());
    // A code of the right length that was never given out. The failed try must not stop the real
    // code from working next.
    const auto wrong = answer<BackendDone>([&](auto done) {
        other->link_with_transfer_code("device-client-new", "2345678923", done);
    });
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error->kind, BackendErrorKind::WrongCode);
    EXPECT_NE(wrong.error->message.find("not right"), std::string::npos) << wrong.error->message;
    const auto linked = answer<BackendDone>([&](auto done) {
        other->link_with_transfer_code("device-client-new", code.value.code, done);
    });
    ASSERT_TRUE(linked.ok()) << linked.error->report;
    const auto moved = log_in(*other, "device-client-new");
    ASSERT_TRUE(moved.ok());
    // Linking attached the new id to the existing account, so this login finds it rather than
    // creating one.
    EXPECT_FALSE(moved.value.newly_created);
    const auto there = answer<Copy>([&](auto done) { other->download_save(done); });
    ASSERT_TRUE(there.ok() && there.value);
    EXPECT_EQ(there.value->save, save);
}

TEST_P(BackendClientTest, ErrorsAreReportedByKindWithReadableText) {
    const auto early = answer<BackendAccount>([&](auto done) { backend->get_account_info(done); });
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error->kind, BackendErrorKind::NotAuthenticated);
    // Status 0 means there was no HTTP answer: without a login the client refuses the call itself.
    EXPECT_EQ(early.error->http_status, 0);

    // Five characters, below the minimum of 10. The report is built as kind, message and HTTP
    // status.
    const auto bad_id = log_in(*backend, "short");
    ASSERT_FALSE(bad_id.ok());
    EXPECT_EQ(bad_id.error->kind, BackendErrorKind::InvalidParameter);
    EXPECT_EQ(bad_id.error->report,
              "InvalidParameter: custom_id must be 10 to 128 printable ASCII characters without "
              "spaces (HTTP 400)");

    other = connect(base_url());
    ASSERT_TRUE(log_in(*other, "device-client-02").ok());
    ASSERT_TRUE(
        answer<std::string>([&](auto done) { other->update_display_name("Bob", done); }).ok());
    ASSERT_TRUE(log_in(*backend, "device-client-01").ok());
    // "Bob" belongs to the other account, so this shows that names are compared without regard to
    // case.
    const auto taken =
        answer<std::string>([&](auto done) { backend->update_display_name("BOB", done); });
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error->kind, BackendErrorKind::NameNotAvailable);
    EXPECT_EQ(taken.error->report,
              "NameNotAvailable: display_name is taken by another player or looks like a taken "
              "name (HTTP 409)");

    // A ticket the server has let expire: the client logs in again once and sends the call again.
    advance(std::chrono::hours(25));
    EXPECT_TRUE(answer<BackendDone>([&](auto done) {
                    backend->update_statistics({{"TownRank", 1}}, done);
                }).ok());
    EXPECT_TRUE(backend->logged_in());

    // Nothing is expected to listen on this port, so the connection itself fails.
    auto nowhere = connect("http://127.0.0.1:1");
    const auto unreachable = log_in(*nowhere, "device-client-03");
    ASSERT_FALSE(unreachable.ok());
    EXPECT_EQ(unreachable.error->kind, BackendErrorKind::Network);
    // rfind from position 0 tests for a prefix. The text after the bracket is left unchecked,
    // since its wording depends on the system.
    EXPECT_EQ(unreachable.error->report.rfind(
                  "Network: no answer from http://127.0.0.1:1/api/v1/login (", 0),
              0u)
        << unreachable.error->report;
}

TEST_P(BackendClientTest, TheHttpClientFetchesTheTimeOfDayForARoutine) {
    // Returns a handle to poll instead of taking a callback; it becomes done only while the queue
    // is drained, hence the loop.
    const auto pending = http->get(base_url() + "/TimeData/GetTime.php");
    EXPECT_FALSE(pending.done());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pending.done() && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(pending.value().status, 200);
    EXPECT_EQ(pending.value().body.substr(0, 9), "14:03:27:");
    // Compares only the beginning, so a charset after the type is allowed.
    EXPECT_EQ(pending.value().headers.at("content-type").rfind("text/plain", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendClientTest,
                         ::testing::Values(Store::Sqlite, Store::Postgres), store_name);

}  // namespace
}  // namespace server_test
