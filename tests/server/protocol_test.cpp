// The protocol's edges against the real server: time of day, body limits, bad bodies, rate limits.
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

#include "server/time_of_day.h"

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// Sends HTTP requests to a running server and checks the status, body and headers of each answer;
// one test calls the time parser directly. The fixture starts a server before each test, on a
// clock that stands still until advance() moves it, so expected times and rate-limit windows are
// exact. Tests that need other options either replace server_ with a server of their own or change
// options_ and call start() again. Later requests follow the replacement because port() asks
// whichever server is current.
TEST_F(ServerTest, TheTimeEndpointAnswersHoursMinutesSecondsInUtc) {
    Reply reply = get("/TimeData/GetTime.php");
    EXPECT_EQ(reply.status, 200);
    // The fourth part is the same instant in Unix seconds.
    EXPECT_EQ(reply.body, "14:03:27:" + std::to_string(kStartSeconds));
    EXPECT_EQ(reply.content_type.rfind("text/plain", 0), 0u) << reply.content_type;

    // 14:03:27 plus 9:56:38 is 24:00:05, so the time of day must wrap to 00:00:05 while the Unix
    // seconds keep counting into the next day.
    advance(std::chrono::hours(9) + std::chrono::minutes(56) + std::chrono::seconds(38));
    EXPECT_EQ(get("/TimeData/GetTime.php").body,
              "00:00:05:" + std::to_string(kStartSeconds + 9 * 3600 + 56 * 60 + 38));

    // With the system's clock the answer has the same form.
    server::ServerOptions real;
    // The assignment to server_ below builds the new server before it destroys the old one, so
    // both exist for a moment; a separate file keeps them off the same database. It lies in dir_,
    // which TearDown removes.
    real.db_path = dir_ + "/real-clock.sqlite3";
    server_ = std::make_unique<server::GameServer>(real);
    server_->start("127.0.0.1", 0);
    reply = get("/TimeData/GetTime.php");
    EXPECT_TRUE(std::regex_match(reply.body,
                                 std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]:[0-9]{10,}")))
        << reply.body;
}

TEST_F(ServerTest, AFixedServiceTimeIsAnsweredWhateverTheClockSays) {
    server::ServerOptions fixed;
    fixed.db_path = dir_ + "/fixed-time.sqlite3";
    // The second argument supplies the day for a bare time of day. A full instant carries its own
    // date, so the epoch passed here must not show: the answer is 1798020000, not 36000.
    fixed.service_time = server::parse_service_time("2026-12-23T10:00:00Z", {});
    server_ = std::make_unique<server::GameServer>(fixed);
    server_->start("127.0.0.1", 0);
    EXPECT_EQ(get("/TimeData/GetTime.php").body, "10:00:00:1798020000");
}

TEST(ServiceTime, ReadsATimeOfDayTodayOrAnInstantAndNothingElse) {
    using namespace std::chrono;
    // The reference moment is 18:07, so 10:00:00 is already past and 23:59:59 is still to come;
    // both must land on this same day rather than on the next occurrence.
    const auto today = sys_days(2026y / December / 23) + hours(18) + minutes(7);
    EXPECT_EQ(server::parse_service_time("10:00:00", today),
              sys_days(2026y / December / 23) + hours(10));
    EXPECT_EQ(server::parse_service_time("23:59:59", today),
              sys_days(2026y / December / 23) + seconds(86399));
    EXPECT_EQ(server::parse_service_time("2024-02-29T00:00:01Z", today),
              sys_days(2024y / February / 29) + seconds(1));
    // Covers each field one past its range, missing digits, a Z on a bare time, wrong separators,
    // a missing Z on a full instant and a sign in place of a digit. 2026-02-29 is refused because
    // 2026 is no leap year, whereas the same day in 2024 passes above.
    for (const char* bad : {"", "24:00:00", "10:60:00", "10:00:60", "1:00:00", "10:00:00Z",
                            "10-00-00", "2026-02-29T10:00:00Z", "2026-12-23 10:00:00Z",
                            "2026-12-23T10:00:00", "2026-13-01T10:00:00Z", "+1:00:00"}) {
        EXPECT_FALSE(server::parse_service_time(bad, today)) << bad;
    }
}

TEST_F(ServerTest, OversizedAndMalformedBodiesAreRefused) {
    const std::string ticket = login("device-bodies-01");
    // A valid request padded with spaces to exactly the limit is still taken.
    std::string at_limit = json{{"display_name", "Padded"}}.dump();
    // JSON allows trailing whitespace, so padding changes the size and not the meaning: 25 bytes
    // of object plus 16359 spaces make 16384.
    at_limit += std::string(16 * 1024 - at_limit.size(), ' ');
    EXPECT_EQ(post_raw("/api/v1/display-name", at_limit, ticket).status, 200);

    const std::string over_limit = at_limit + " ";
    for (const char* path : {"/api/v1/login", "/api/v1/display-name", "/api/v1/statistics"}) {
        const Reply reply = post_raw(path, over_limit, ticket);
        EXPECT_EQ(reply.status, 413) << path;
        EXPECT_EQ(reply.value["error"], "RequestTooLarge") << path;
    }

    // The same limit holds when the length is not announced.
    RawConnection chunked(port());
    char size[16];
    // Chunk sizes are written in hexadecimal: 16385 bytes become 4001.
    std::snprintf(size, sizeof size, "%zx", over_limit.size());
    chunked.send(
        "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        "application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
        std::string(size) + "\r\n" + over_limit + "\r\n0\r\n\r\n");
    // Comparing the whole list also proves that the server sends a single answer and does not take
    // leftover body bytes for another request.
    EXPECT_EQ(statuses(chunked.read()), std::vector<int>{413});

    // The first four bodies are not JSON objects at all; the others are objects with one field
    // missing or of the wrong type, so each message can name that field. A number is not
    // converted: 1 does not pass for true.
    const struct {
        const char* body;
        const char* message;
    } malformed[] = {
        {"", "the body must be a JSON object"},
        {"{", "the body must be a JSON object"},
        {"[\"shopstreet\"]", "the body must be a JSON object"},
        {"null", "the body must be a JSON object"},
        {"{\"custom_id\": \"device-bodies-01\"}", "title_id is missing"},
        {"{\"title_id\": 7, \"custom_id\": \"device-bodies-01\"}", "title_id must be a string"},
        {"{\"title_id\": \"shopstreet\"}", "custom_id is missing"},
        {"{\"title_id\": \"shopstreet\", \"custom_id\": \"device-bodies-01\", \"create_account\": "
         "1}",
         "create_account must be true or false"},
    };
    for (const auto& c : malformed) {
        const Reply reply = post_raw("/api/v1/login", c.body);
        EXPECT_EQ(reply.status, 400) << c.body;
        EXPECT_EQ(reply.value["error"], "InvalidParameter") << c.body;
        EXPECT_EQ(reply.value["message"], c.message) << c.body;
    }
    EXPECT_EQ(post_raw("/api/v1/display-name", "{\"name\": \"Anna\"}", ticket).value["message"],
              "display_name is missing");
}

TEST_F(ServerTest, RateLimitsPerAddressAndPerPlayer) {
    // The fixture sets the limits to 0, which lifts them; a default-constructed ServerOptions
    // gives back the server's own values. They take effect with the start() below. The read limit
    // stays lifted.
    options_.logins_per_minute = server::ServerOptions{}.logins_per_minute;
    options_.writes_per_minute = server::ServerOptions{}.writes_per_minute;
    start();

    // Refused logins count too: guessing custom ids is what the limit is for.
    for (int i = 0; i < 20; ++i) {
        // Even rounds log in to 1001 and may create it; odd rounds ask for 1000, which is never
        // created. Ten of the twenty attempts therefore name an account that does not exist, and
        // the next login must still be the one over the limit.
        const Reply reply =
            login_reply("device-limit-" + std::to_string(i % 2 ? 1000 : 1001), i % 2 == 0);
        ASSERT_NE(reply.status, 429) << "login " << i;
    }
    const Reply refused = login_reply("device-limit-1001");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.value["error"], "TooManyRequests");
    const int wait = std::stoi(refused.retry_after);
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 60);
    // Moving the clock by exactly the announced wait shows that Retry-After is long enough for one
    // more login.
    advance(std::chrono::seconds(wait));
    const Reply after_wait = login_reply("device-limit-1001");
    ASSERT_EQ(after_wait.status, 200);

    const std::string anna = after_wait.value["session_ticket"];
    // Leaves room for another login from the same address, since the one just made used up what
    // the wait had freed.
    advance(std::chrono::minutes(1));
    const std::string bob = login("device-limit-bob1");
    // Names and statistics alternate, 30 of each, so the 61st write is refused only if both kinds
    // draw on one shared allowance. The clock does not move during the loop, so nothing is
    // regained on the way.
    for (int i = 0; i < 60; ++i) {
        const Reply reply =
            i % 2 ? set_statistic(anna, "TownRank", i) : set_name(anna, "Anna" + std::to_string(i));
        ASSERT_EQ(reply.status, 200) << "write " << i;
    }
    const Reply too_many = set_statistic(anna, "TownRank", 99);
    EXPECT_EQ(too_many.status, 429);
    EXPECT_FALSE(too_many.retry_after.empty());
    EXPECT_EQ(set_name(anna, "Anna Again").status, 429);
    // Reads and other players go on.
    EXPECT_EQ(leaderboard(anna, "statistic=TownRank").status, 200);
    EXPECT_EQ(set_statistic(bob, "TownRank", 1).status, 200);
    advance(std::chrono::minutes(1));
    EXPECT_EQ(set_statistic(anna, "TownRank", 99).status, 200);
}

}  // namespace
}  // namespace server_test
