// Logins answered once their sessions are stored, after the thread that read them went on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/sqlite_store.h"
#include "server/tickets.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

std::string login_request(const std::string& custom_id) {
    const std::string body =
        json{{"title_id", "shopstreet"}, {"custom_id", custom_id}, {"create_account", true}}.dump();
    return "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The bodies of the answers in a stream, in the order they came.
std::vector<std::string> bodies(const std::string& stream) {
    std::vector<std::string> found;
    for (std::size_t at = stream.find("HTTP/1.1 "); at != std::string::npos;) {
        const std::size_t head_end = stream.find("\r\n\r\n", at);
        const std::size_t length_at = stream.find("Content-Length: ", at);
        if (head_end == std::string::npos || length_at > head_end) {
            break;
        }
        const std::size_t length = std::stoul(stream.substr(length_at + 16));
        found.push_back(stream.substr(head_end + 4, length));
        at = stream.find("HTTP/1.1 ", head_end + 4 + length);
    }
    return found;
}

TEST_F(ServerTest, PipelinedLoginsAreAnsweredInOrderBetweenTheOtherCalls) {
    RawConnection connection(port());
    connection.send(login_request("device-pipelined-a") + kTimeRequest +
                    login_request("device-pipelined-b") + login_request("device-pipelined-a") +
                    kTimeRequest);
    const std::string stream = connection.read_answers(5);
    ASSERT_EQ(statuses(stream), (std::vector<int>{200, 200, 200, 200, 200}));
    const auto answers = bodies(stream);
    ASSERT_EQ(answers.size(), 5u);
    const json first = json::parse(answers[0]);
    const json second = json::parse(answers[2]);
    const json again = json::parse(answers[3]);
    EXPECT_TRUE(first.at("newly_created").get<bool>());
    EXPECT_TRUE(second.at("newly_created").get<bool>());
    EXPECT_FALSE(again.at("newly_created").get<bool>());
    EXPECT_NE(first.at("player_id"), second.at("player_id"));
    EXPECT_EQ(first.at("player_id"), again.at("player_id"));
    // The time of day is plain text, never a login's JSON.
    EXPECT_EQ(answers[1].find('{'), std::string::npos);
    EXPECT_EQ(answers[4].find('{'), std::string::npos);
    EXPECT_FALSE(connection.closed());
}

TEST_F(ServerTest, LoginsWhoseConnectionsCloseBeforeTheAnswerAreStoredAndTheServerGoesOn) {
    constexpr int kConnections = 40;
    for (int i = 0; i < kConnections; ++i) {
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(login_request("device-gone-" + std::to_string(1000 + i))));
    }
    // Nothing orders those connections before the ones below: a login read from them may
    // still wait for its commit, so a player not found yet is asked for again for a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int i = 0; i < kConnections; ++i) {
        Reply again;
        do {
            again =
                post("/api/v1/login", {{"title_id", "shopstreet"},
                                       {"custom_id", "device-gone-" + std::to_string(1000 + i)}});
        } while (again.status == 404 && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(again.status, 200) << i;
    }
}

TEST_F(ServerTest, StoppingWhileLoginsWaitAnswersOrClosesEachConnection) {
    constexpr int kConnections = 32;
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < kConnections; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(port()));
        ASSERT_TRUE(waiting.back()->send(login_request("device-stop-" + std::to_string(1000 + i))));
    }
    server_->stop();
    for (auto& connection : waiting) {
        const auto answered = statuses(connection->read(std::chrono::milliseconds(200)));
        EXPECT_TRUE(answered.empty() || answered == std::vector<int>{200});
    }
}

// Logins of one new custom id handed to the store at once, so that they share its commits.
class SqliteLogins : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/shopstreet-logins-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        store_ = std::make_unique<server::SqliteServerStore>(dir_ + "/server.sqlite3");
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    std::unique_ptr<server::SqliteServerStore> store_;
};

TEST_F(SqliteLogins, ManyLoginsOfOneNewIdAtOnceMakeOneAccountAndKeepItsFiveNewestSessions) {
    constexpr int kLogins = 64;
    std::mutex mutex;
    std::condition_variable all_done;
    std::vector<std::optional<server::LoginOutcome>> outcomes(kLogins);
    int done = 0;
    int failed = 0;
    std::vector<server::Digest> secrets(kLogins);
    for (int i = 0; i < kLogins; ++i) {
        server::LoginRequest request;
        request.custom_id.fill(7);
        request.create_account = true;
        secrets[i].fill(static_cast<unsigned char>(i));
        request.secret = secrets[i];
        request.now = 1;
        request.expires_at = 1000;
        store_->log_in_later(
            request, [&, i](std::optional<server::LoginOutcome> outcome, std::exception_ptr error) {
                std::lock_guard lock(mutex);
                outcomes[i] = outcome;
                failed += error != nullptr;
                if (++done == kLogins) {
                    all_done.notify_one();
                }
            });
    }
    {
        std::unique_lock lock(mutex);
        all_done.wait(lock, [&] { return done == kLogins; });
    }
    EXPECT_EQ(failed, 0);
    std::set<int64_t> players;
    std::set<int64_t> sessions;
    int created = 0;
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome);
        players.insert(outcome->player_id);
        sessions.insert(outcome->session_id);
        created += outcome->newly_created;
    }
    EXPECT_EQ(players.size(), 1u);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(sessions.size(), static_cast<std::size_t>(kLogins));
    // Sessions are numbered as they are stored: the five highest are the ones kept.
    std::vector<int> live;
    for (int i = 0; i < kLogins; ++i) {
        if (store_->session_player(outcomes[i]->session_id, secrets[i], 2)) {
            live.push_back(i);
        }
    }
    ASSERT_EQ(live.size(), 5u);
    for (const int i : live) {
        EXPECT_GE(outcomes[i]->session_id, *std::prev(sessions.end(), 5));
    }
}

// A login of a new player, whose hashed custom id falls anywhere in the index.
server::LoginRequest new_player(int n) {
    server::LoginRequest request;
    request.custom_id = server::sha256("device-log-" + std::to_string(n));
    request.create_account = true;
    request.secret = request.custom_id;
    request.now = 1;
    request.expires_at = 1000;
    return request;
}

TEST_F(SqliteLogins, TheLogStartsOverWhileLoginsNeverPause) {
    // Enough new players to write the log several times over its limit of about 16 MB, with
    // logins always waiting so that the writer never pauses.
    constexpr int kLogins = 30'000;
    constexpr int kInFlight = 64;
    const std::string log = dir_ + "/server.sqlite3-wal";
    std::mutex mutex;
    std::condition_variable answered;
    int done = 0;
    int failed = 0;
    uintmax_t longest_log = 0;
    for (int sent = 0; sent < kLogins; ++sent) {
        {
            std::unique_lock lock(mutex);
            answered.wait(lock, [&] { return sent - done < kInFlight; });
        }
        store_->log_in_later(new_player(sent), [&](std::optional<server::LoginOutcome> outcome,
                                                   std::exception_ptr error) {
            std::error_code unread;
            const uintmax_t size = std::filesystem::file_size(log, unread);
            std::lock_guard lock(mutex);
            longest_log = std::max(longest_log, unread ? 0 : size);
            failed += error != nullptr || !outcome;
            ++done;
            answered.notify_one();
        });
    }
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return done == kLogins; });
    EXPECT_EQ(failed, 0);
    EXPECT_LT(longest_log, 24u << 20);
}

}  // namespace
}  // namespace server_test
