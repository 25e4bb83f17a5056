// A database reached over the network, made to wait or to go away: the io threads keep serving,
// a full queue is refused at once, and an outage is logged twice however long it lasts.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store_queue.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

TEST(StoreQueue, RunsJobsInOrderAndRefusesThemOnceFull) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<int> ran;
    {
        server::StoreQueue queue(1, 2);
        std::promise<void> started;
        ASSERT_TRUE(queue.try_post([&] {
            started.set_value();
            released.wait();
        }));
        started.get_future().wait();
        // The one worker is held: two jobs may wait, the third is refused.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(queue.try_post([&, i] {
                std::lock_guard lock(mutex);
                ran.push_back(i);
            }),
                      i <= 2)
                << i;
        }
        release.set_value();
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// A burst as large as the idle workers plus the queue is taken whole, before any worker has
// woken to take a job: a slow machine's workers must not make a burst look like a full queue.
TEST(StoreQueue, ABurstTheIdleWorkersWillTakeIsNotRefusedAsFull) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        server::StoreQueue queue(4, 1);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(queue.try_post([released] { released.wait(); }), i <= 5) << i;
        }
        release.set_value();
    }
}

// A connection of its own that locks the sessions, so that every login waits for it.
class SessionsLock {
  public:
    explicit SessionsLock(const std::string& conninfo) : db_(PQconnectdb(conninfo.c_str())) {
        run("BEGIN");
        run("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE");
    }
    ~SessionsLock() { PQfinish(db_); }
    SessionsLock(const SessionsLock&) = delete;
    SessionsLock& operator=(const SessionsLock&) = delete;

    void release() { run("ROLLBACK"); }

  private:
    void run(const char* sql) {
        PGresult* result = PQexec(db_, sql);
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(db_);
        PQclear(result);
    }

    PGconn* db_;
};

class DatabaseWorkers : public StoreTest {};

std::string login_request(int n) {
    const std::string body = json{
        {"title_id", "shopstreet"},
        {"custom_id", "device-waiting-" + std::to_string(n)},
        {"create_account", true}}.dump();
    return "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_P(DatabaseWorkers, AWaitingDatabaseHoldsUpNoOtherRequestAndAFullQueueIsRefusedAtOnce) {
    // The fixture's 8 threads give 8 workers, each with a connection; 4 logins may wait.
    options_.store_queue = 4;
    start();
    ASSERT_FALSE(login("device-before-001").empty());
    SessionsLock lock(db_);

    constexpr int kWorkers = 8;
    constexpr int kLogins = 20;
    constexpr int kHeld = kWorkers + 4;
    std::vector<std::unique_ptr<RawConnection>> connections;
    const auto send_logins = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            connections.push_back(std::make_unique<RawConnection>(port()));
            ASSERT_TRUE(connections.back()->send(login_request(i)));
        }
    };
    // Every worker takes its login and waits on the database before the others come, however
    // slowly the machine starts them; the limit only ends a test that would hang.
    send_logins(0, kWorkers);
    const std::string busy = "shopstreet_db_connections_in_use " + std::to_string(kWorkers) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (get("/metrics").body.find(busy) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(get("/metrics").body.find(busy), std::string::npos);
    send_logins(kWorkers, kLogins);
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::string> answers(kLogins);
    int refused = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < kLogins; ++i) {
        readers.emplace_back([&, i] {
            const std::string answer =
                connections[static_cast<std::size_t>(i)]->read_answers(1, std::chrono::seconds(60));
            std::lock_guard guard(mutex);
            answers[static_cast<std::size_t>(i)] = answer;
            refused += answer.find("HTTP/1.1 503") == 0;
            answered.notify_all();
        });
    }
    {
        std::unique_lock guard(mutex);
        answered.wait(guard, [&] { return refused == kLogins - kHeld; });
    }
    // Every worker waits on the database, and the io threads still answer at once.
    EXPECT_EQ(get("/TimeData/GetTime.php").status, 200);
    EXPECT_EQ(get("/metrics").status, 200);
    lock.release();
    for (std::thread& reader : readers) {
        reader.join();
    }
    int logged_in = 0;
    for (const std::string& answer : answers) {
        const auto status = statuses(answer);
        ASSERT_EQ(status.size(), 1u) << answer;
        logged_in += status[0] == 200;
        if (status[0] == 503) {
            EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos) << answer;
            EXPECT_NE(answer.find("ServerBusy"), std::string::npos) << answer;
        }
    }
    EXPECT_EQ(logged_in, kHeld);
}

TEST_P(DatabaseWorkers, AnOutageIsLoggedOnceAsItStartsAndOnceAsItEndsWithTheRequestsRefused) {
    ThrowawayPostgres& cluster = ThrowawayPostgres::shared();
    const std::string ticket = login("device-outage-001");
    ASSERT_TRUE(cluster.stop());
    int refused = 0;
    for (int i = 0; i < 30; ++i) {
        const Reply reply = get("/api/v1/account", ticket);
        EXPECT_EQ(reply.status, 503);
        refused += reply.status == 503;
    }
    ASSERT_TRUE(cluster.start());
    int health = 0;
    for (int i = 0; i < 200 && health != 200; ++i) {
        health = get("/healthz").status;
        if (health != 200) {
            ++refused;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_EQ(health, 200);
    EXPECT_EQ(get("/api/v1/account", ticket).status, 200);

    std::vector<std::string> outage;
    for (const std::string& line : log_lines()) {
        if (line.find("database") != std::string::npos) {
            outage.push_back(line);
        }
    }
    ASSERT_EQ(outage.size(), 2u) << ::testing::PrintToString(outage);
    EXPECT_EQ(outage[0].rfind("database unavailable: ", 0), 0u) << outage[0];
    EXPECT_EQ(outage[1].rfind("database answers again after ", 0), 0u) << outage[1];
    EXPECT_NE(outage[1].find("; " + std::to_string(refused) + " requests were refused meanwhile"),
              std::string::npos)
        << outage[1];
}

INSTANTIATE_TEST_SUITE_P(Stores, DatabaseWorkers, ::testing::Values(Store::Postgres), store_name);

}  // namespace
}  // namespace server_test
