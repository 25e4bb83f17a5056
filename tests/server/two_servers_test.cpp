// Two shopstreet-server processes on one PostgreSQL database, as behind a load balancer: shared
// tickets, one winner for a name, and a database restart lived through.
#include <algorithm>
#include <string>
#include <thread>

#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

namespace server_test {
namespace {

// Runs two server processes on one new PostgreSQL database per test and sends HTTP requests to
// either, so that what one server writes can be checked through the other. SetUp must finish
// before a test calls login, whose ticket then goes into later calls. The PostgreSQL cluster is
// shared beyond a single test, so the test that stops it must start it again.
class PostgresServers : public ::testing::Test {
  protected:
    void SetUp() override {
        ThrowawayPostgres& cluster = ThrowawayPostgres::shared();
        SHOPSTREET_REQUIRE_POSTGRES(cluster);
        // Made once, outside the loop: a new_database() call for each server would give them
        // separate databases and nothing to share.
        const std::string db = cluster.conninfo(cluster.new_database());
        for (auto& server : servers) {
            // Port 0 lets the system pick a free port, so the two processes can't collide; the
            // real one is read back from port().
            server = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db});
            ASSERT_NE(server->port(), 0) << server->error_output();
        }
    }

    // A null body is sent as no bytes at all, while json::object() sends "{}". An empty ticket
    // leaves out the Authorization header.
    Reply call(int server, const std::string& method, const std::string& target,
               const json& body = nullptr, const std::string& ticket = {}) const {
        Headers headers = {{"Content-Type", "application/json"}};
        if (!ticket.empty()) {
            headers.emplace_back("Authorization", "Bearer " + ticket);
        }
        // dump() of a null value would send the text "null".
        return exchange(servers[server]->port(), method, target, headers,
                        body.is_null() ? "" : body.dump());
    }

    // Returns an empty string if the reply has no ticket; call() then sends no Authorization
    // header. The status check is an EXPECT because an ASSERT can't be used in a function that
    // returns a value.
    std::string login(int server, const std::string& custom_id) const {
        const Reply reply =
            call(server, "POST", "/api/v1/login",
                 {{"title_id", "shopstreet"}, {"custom_id", custom_id}, {"create_account", true}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.value.value("session_ticket", "");
    }

    std::unique_ptr<ServerProcess> servers[2];
};

TEST_F(PostgresServers, ATicketFromOneIsAcceptedByTheOther) {
    const std::string ticket = login(0, "device-shared-0001");
    const Reply there = call(1, "GET", "/api/v1/account", nullptr, ticket);
    EXPECT_EQ(there.status, 200) << there.body;
    EXPECT_EQ(call(1, "POST", "/api/v1/display-name", {{"display_name", "Wanda"}}, ticket).status,
              200);
    EXPECT_EQ(call(0, "GET", "/api/v1/account", nullptr, ticket).value["display_name"], "Wanda");

    // Logging out at server 1 must end the ticket at server 0 too; a server trusting its own
    // memory of tickets would still answer 200.
    EXPECT_EQ(call(1, "POST", "/api/v1/logout", json::object(), ticket).status, 200);
    EXPECT_EQ(call(0, "GET", "/api/v1/account", nullptr, ticket).status, 401);
}

TEST_F(PostgresServers, TheSameNameRegisteredAtOnceThroughBothHasOneWinner) {
    const std::string tickets[2] = {login(0, "device-race-0001"), login(1, "device-race-0002")};
    // Each round needs a name not yet taken: round 3 sets "Racer3" against "RACER3".
    for (int round = 0; round < 8; ++round) {
        // Look-alikes of one another count as the same name.
        const std::string names[2] = {"Racer" + std::to_string(round),
                                      "RACER" + std::to_string(round)};
        // Each thread writes only its own element, and join() comes before both are read.
        int statuses[2] = {};
        std::thread other([&] {
            statuses[1] =
                call(1, "POST", "/api/v1/display-name", {{"display_name", names[1]}}, tickets[1])
                    .status;
        });
        statuses[0] =
            call(0, "POST", "/api/v1/display-name", {{"display_name", names[0]}}, tickets[0])
                .status;
        other.join();
        // Either server may win, so {409, 200} and {200, 409} both become {200, 409}. Two winners
        // would fail the second check, two losers the first.
        std::sort(std::begin(statuses), std::end(statuses));
        EXPECT_EQ(statuses[0], 200) << "round " << round;
        EXPECT_EQ(statuses[1], 409) << "round " << round;
    }
}

TEST_F(PostgresServers, ADatabaseRestartIsLivedThrough) {
    ThrowawayPostgres& cluster = ThrowawayPostgres::shared();
    const std::string ticket = login(0, "device-restart-0001");
    ASSERT_EQ(call(1, "GET", "/healthz").status, 200);

    // The checks from here to start() are EXPECTs, so a failed one still reaches start() and
    // doesn't leave the shared cluster stopped.
    ASSERT_TRUE(cluster.stop());
    const Reply during = call(1, "GET", "/api/v1/account", nullptr, ticket);
    EXPECT_EQ(during.status, 503) << during.body;
    EXPECT_EQ(during.value["error"], "DatabaseUnavailable");
    EXPECT_FALSE(during.retry_after.empty());
    EXPECT_EQ(call(0, "GET", "/healthz").status, 503);
    // The time of day needs no database.
    EXPECT_EQ(call(0, "GET", "/TimeData/GetTime.php").status, 200);

    ASSERT_TRUE(cluster.start());
    for (int server = 0; server < 2; ++server) {
        int health = 0;
        // Reconnecting may take a while: up to 100 tries with 50 ms between them, about 5 seconds
        // of waiting for each server.
        for (int i = 0; i < 100 && health != 200; ++i) {
            health = call(server, "GET", "/healthz").status;
            if (health != 200) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        EXPECT_EQ(health, 200) << "server " << server << ": " << servers[server]->error_output();
        // The ticket was issued before the stop, so it has to outlast the restart.
        EXPECT_EQ(call(server, "GET", "/api/v1/account", nullptr, ticket).status, 200);
    }
    EXPECT_FALSE(login(1, "device-restart-0002").empty());
    const Reply metrics = call(1, "GET", "/metrics");
    // Counts the refused request kept in "during"; the later account call to this server got 200
    // and falls under another status label.
    EXPECT_NE(
        metrics.body.find("shopstreet_requests_total{route=\"/api/v1/account\",status=\"503\"} 1"),
        std::string::npos)
        << metrics.body;
}

TEST_F(PostgresServers, ServersStartingAtOnceOnANewDatabaseMigrateItOnce) {
    ThrowawayPostgres& cluster = ThrowawayPostgres::shared();
    const std::string db = cluster.conninfo(cluster.new_database());
    // Sized before the threads start, since each holds a reference to its own slot and a growing
    // vector would move them.
    std::vector<std::unique_ptr<ServerProcess>> starting(4);
    std::vector<std::thread> threads;
    for (auto& server : starting) {
        threads.emplace_back([&server, &db] {
            server = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db});
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (auto& server : starting) {
        ASSERT_NE(server->port(), 0) << server->error_output();
        EXPECT_EQ(exchange(server->port(), "GET", "/healthz", {}, "").status, 200);
    }
}

}  // namespace
}  // namespace server_test
