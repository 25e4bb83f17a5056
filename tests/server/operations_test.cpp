// What operators rely on: /healthz, /metrics, --log-json, and how --db picks and names a database.
#include <string>

#include "server/command_line.h"
#include "server/pg_connection.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

namespace server_test {
namespace {

TEST_P(StoreTest, HealthAndMetricsAreServed) {
    const Reply health = get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.value["status"], "ok");
    EXPECT_EQ(post("/healthz", json::object()).status, 405);

    login("device-metrics-01");
    login("device-metrics-02");
    get("/no/such/place?custom_id=device-metrics-01");
    const Reply metrics = get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.content_type.rfind("text/plain", 0), 0u) << metrics.content_type;
    for (const char* line : {
             "shopstreet_requests_total{route=\"/api/v1/login\",status=\"200\"} 2\n",
             "shopstreet_requests_total{route=\"other\",status=\"404\"} 1\n",
             "shopstreet_requests_total{route=\"/healthz\",status=\"405\"} 1\n",
             "shopstreet_request_duration_seconds_bucket{route=\"/api/v1/login\",le=\"+Inf\"} 2\n",
             "shopstreet_request_duration_seconds_count{route=\"/api/v1/login\"} 2\n",
             "# TYPE shopstreet_db_connections_in_use gauge\n",
         }) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    }
    // Unknown paths are counted under one route, not one series each.
    EXPECT_EQ(metrics.body.find("/no/such/place"), std::string::npos);
}

TEST_F(ServerTest, LogJsonWritesOneLinePerRequestWithoutTicketsOrCustomIds) {
    options_.log_json = true;
    start();
    const std::string custom_id = "device-logged-secret-01";
    const std::string ticket = login(custom_id);
    get("/api/v1/account", ticket);
    get("/api/v1/leaderboard?statistic=TownRank&custom_id=" + custom_id, ticket);
    post_raw("/api/v1/login", "{\"custom_id\": \"" + custom_id + "\"");

    std::vector<std::string> routes;
    for (const std::string& line : log_lines()) {
        EXPECT_EQ(line.find(custom_id), std::string::npos) << line;
        EXPECT_EQ(line.find(ticket), std::string::npos) << line;
        const json entry = json::parse(line, nullptr, false);
        ASSERT_TRUE(entry.is_object()) << line;
        if (entry.contains("route")) {
            EXPECT_TRUE(entry["status"].is_number_integer()) << line;
            EXPECT_GE(entry["ms"].get<double>(), 0.0) << line;
            routes.push_back(entry["route"].get<std::string>() + " " +
                             std::to_string(entry["status"].get<int>()));
        }
    }
    EXPECT_EQ(routes, (std::vector<std::string>{"/api/v1/login 200", "/api/v1/account 200",
                                                "/api/v1/leaderboard 200", "/api/v1/login 400"}));
}

TEST(DatabaseOption, PostgresIsChosenByAConnectionStringAndEverythingElseIsAFile) {
    const struct {
        const char* db;
        bool postgres;
    } cases[] = {
        {"postgresql://shop@db.internal:5432/shopstreet", true},
        {"postgres://shop@db.internal/shopstreet", true},
        {"host=/run/postgresql dbname=shopstreet", true},
        {"  dbname = shopstreet", true},
        {"server.sqlite3", false},
        {"/var/lib/shopstreet/server.sqlite3", false},
        {"saves/town=1.sqlite3", false},
        {"postgresql", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::is_postgres_conninfo(c.db), c.postgres) << c.db;
    }
}

TEST(DatabaseOption, ThePasswordIsMaskedInEveryMessage) {
    const struct {
        const char* conninfo;
        const char* described;
    } cases[] = {
        {"postgresql://shop:hunter2@db.internal:6432/shopstreet",
         "shop@db.internal:6432/shopstreet"},
        {"host=db.internal user=shop password='hunter2' dbname=shopstreet",
         "shop@db.internal/shopstreet"},
        {"postgresql://shop@db.internal/shopstreet?password=hunter2",
         "shop@db.internal/shopstreet"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::describe_conninfo(c.conninfo), c.described) << c.conninfo;
        EXPECT_EQ(server::mask_password(std::string("failed for ") + c.conninfo, c.conninfo)
                      .find("hunter2"),
                  std::string::npos)
            << c.conninfo;
    }
}

TEST(DatabaseOption, AnUnreachableDatabaseStopsTheStartWithStatusOneAndNoPassword) {
    // Nothing listens on port 1: the connection is refused at once.
    ServerProcess server(
        {"--listen", "127.0.0.1:0", "--db", "postgresql://shop:hunter2@127.0.0.1:1/shopstreet"});
    EXPECT_EQ(server.port(), 0);
    EXPECT_EQ(server.exit_status(), 1);
    const std::string said = server.error_output();
    EXPECT_NE(said.find("cannot reach the PostgreSQL database shop@127.0.0.1:1/shopstreet"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Connection refused"), std::string::npos) << said;
    EXPECT_EQ(said.find("hunter2"), std::string::npos) << said;

    const char* argv[] = {"shopstreet-server", "--listen", "127.0.0.1:0",
                          "--log-json",        "--db",     "x.sqlite3"};
    const auto parsed = server::parse_command_line(6, argv);
    ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(parsed));
    EXPECT_TRUE(std::get<server::ServerCommand>(parsed).options.log_json);
}

}  // namespace
}  // namespace server_test
