// HTTP as proxies and load balancers speak it: transfer codings, HEAD and absolute-form targets.
#include <string>
#include <vector>

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// The heads of the answers in a raw stream, each up to its blank line.
std::vector<std::string> heads(const std::string& stream) {
    std::vector<std::string> out;
    for (std::size_t at = stream.find("HTTP/1.1 "); at != std::string::npos;
         at = stream.find("HTTP/1.1 ", at + 1)) {
        out.push_back(stream.substr(at, stream.find("\r\n\r\n", at) - at));
    }
    return out;
}

TEST_F(ServerTest, ABodyFramedByAnyCodingButChunkedIsRefusedAndTheConnectionClosed) {
    const std::string ticket = login("device-codings-01");
    for (const std::string coding : {"gzip", "gzip, chunked", "chunked, gzip", "identity", ""}) {
        RawConnection connection(port());
        connection.send(
            "POST /api/v1/statistics HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: "
            "Bearer " +
            ticket + "\r\nContent-Type: application/json\r\nTransfer-Encoding: " + coding +
            "\r\n\r\n5\r\nhello\r\n0\r\n\r\n" + "GET /healthz HTTP/1.1\r\n\r\n");
        const std::string answer = connection.read();
        EXPECT_EQ(statuses(answer), std::vector<int>{400}) << coding << ": " << answer;
        EXPECT_TRUE(connection.closed()) << coding;
    }

    // Chunked alone, in any case, is read as it always was.
    RawConnection chunked(port());
    const std::string body = R"({"statistics":[{"name":"TownRank","value":3}]})";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    chunked.send("POST /api/v1/statistics HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                 ticket +
                 "\r\nContent-Type: application/json\r\nTransfer-Encoding: Chunked\r\n\r\n" + size +
                 "\r\n" + body + "\r\n0\r\n\r\n");
    EXPECT_EQ(statuses(chunked.read_answers(1)), std::vector<int>{200});
}

TEST_F(ServerTest, HeadOnEveryGetRouteSendsTheHeadOfTheGetAndNoBody) {
    const std::string ticket = login("device-heads-001");
    ASSERT_EQ(set_statistic(ticket, "TownRank", 4).status, 200);
    const std::string auth = "Authorization: Bearer " + ticket + "\r\n";
    // The counts of /metrics move between two requests; every other body stays the same.
    const struct {
        std::string target;
        int status;
        bool same_body;
    } cases[] = {
        {"/TimeData/GetTime.php", 200, true},
        {"/healthz", 200, true},
        {"/metrics", 200, false},
        {"/api/v1/account", 200, true},
        {"/api/v1/leaderboard?statistic=TownRank", 200, true},
        {"/api/v1/leaderboard/place?statistic=TownRank", 200, true},
        {"/api/v1/login", 405, true},
        {"/nowhere", 404, true},
    };
    for (const auto& c : cases) {
        const Reply get_reply = get(c.target, ticket);
        // The HEAD and then a GET on one connection: were any body sent after the HEAD's head,
        // the second answer would not start where the first one's head ends.
        RawConnection connection(port());
        connection.send("HEAD " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth +
                        "\r\nGET /TimeData/GetTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Connection: close\r\n\r\n");
        const std::string all = connection.read();
        EXPECT_TRUE(connection.closed()) << c.target;
        const auto found = heads(all);
        ASSERT_EQ(found.size(), 2u) << c.target << ": " << all;
        EXPECT_EQ(statuses(all), (std::vector<int>{c.status, 200})) << c.target;
        EXPECT_EQ(all.find("\r\n\r\nHTTP/1.1 200"), found[0].size()) << c.target << ": " << all;
        if (c.same_body) {
            EXPECT_NE(found[0].find("Content-Length: " + std::to_string(get_reply.body.size())),
                      std::string::npos)
                << c.target << ": " << found[0];
        }
        if (c.status == 405) {
            EXPECT_NE(found[0].find("Allow: POST"), std::string::npos) << found[0];
        }
    }
}

TEST_F(ServerTest, AnAbsoluteFormTargetIsServedAsItsPath) {
    const std::string ticket = login("device-absolute-1");
    ASSERT_EQ(set_statistic(ticket, "TownRank", 6).status, 200);
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {"http://game.example/healthz", 200},
        {"HTTP://127.0.0.1:8080/TimeData/GetTime.php", 200},
        {"https://game.example/api/v1/leaderboard?statistic=TownRank", 200},
        // No path is the root: the public leaderboard page.
        {"http://game.example?page=1", 200},
        {"http://game.example", 200},
        {"http://game.example/api/v1/nothing", 404},
    };
    for (const auto& c : cases) {
        const Reply reply = get(c.target, ticket);
        EXPECT_EQ(reply.status, c.status) << c.target << ": " << reply.body;
    }
    EXPECT_EQ(rows(get("http://game.example/api/v1/leaderboard?statistic=TownRank", ticket)),
              (std::vector<std::pair<json, int>>{{json(), 6}}));
}

}  // namespace
}  // namespace server_test
