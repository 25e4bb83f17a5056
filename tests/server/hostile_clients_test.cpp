// Clients that misbehave on purpose: slow, oversized, lying, pipelining, crowding, wrong forms.
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// HTTP/1.1 keeps a connection open unless told otherwise, and this request has no Connection
// header, so tests can send it and go on using the socket.
const std::string kTimeRequest = "GET /TimeData/GetTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// The JSON body of the one answer in a raw stream.
json body_of(const std::string& stream) {
    // Everything after the first blank line is taken as the body, so the stream must hold a single
    // answer. Without a blank line the result is null, and malformed JSON gives a discarded value,
    // since the last argument turns parse exceptions off.
    const std::size_t at = stream.find("\r\n\r\n");
    return at == std::string::npos ? json() : json::parse(stream.substr(at + 4), nullptr, false);
}

TEST_F(ServerTest, SlowHeadsAreCutOffByTheirTotalTimeWhileOthersAreServed) {
    options_.request_time = std::chrono::milliseconds(400);
    start();
    // More sockets than the server has threads, each sending a byte well within the limit.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // The heads are left open: no blank line ever follows, so each connection stays in the middle
    // of its request.
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port()));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET /TimeData/GetTime.php HTTP/1.1\r\nX-Slow: ");
    }
    // Eight rounds of 100 ms take at least 800 ms, twice the limit of 400 ms. The gaps between
    // bytes are meant to stay short, so a timeout restarted by every byte would not fire; only one
    // on the whole head does. Sends may fail in the later rounds, once the server has closed, and
    // their result is ignored.
    for (int round = 0; round < 8; ++round) {
        for (auto& connection : slow) {
            connection->send("x");
        }
        EXPECT_EQ(get("/TimeData/GetTime.php").status, 200) << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto& connection : slow) {
        const std::string answer = connection->read();
        // Comparing the whole list also shows that exactly one answer was sent.
        EXPECT_EQ(statuses(answer), std::vector<int>{408});
        EXPECT_EQ(body_of(answer)["error"], "RequestTimeout");
        EXPECT_TRUE(connection->closed());
    }
}

TEST_F(ServerTest, AnIdleKeptAliveConnectionIsClosed) {
    options_.keep_alive_seconds = 1;
    start();
    RawConnection connection(port());
    ASSERT_TRUE(connection.send(kTimeRequest));
    // The wait of 5 seconds leaves ample room for the 1 second of idling. The list holds only the
    // 200: an idle connection is closed without a word, unlike a half-sent head, which gets a 408.
    EXPECT_EQ(statuses(connection.read(std::chrono::seconds(5))), std::vector<int>{200});
    EXPECT_TRUE(connection.closed());
}

TEST_F(ServerTest, HeadsOverSixteenKibAreRefused) {
    // Just under the limit is served.
    const std::string pad(15 * 1024, 'p');
    // The padding takes 15360 of the 16384 bytes, which leaves 1024 for the request line and the
    // other headers.
    EXPECT_EQ(exchange(port(), "GET", "/TimeData/GetTime.php", {{"X-Pad", pad}}, "").status, 200);

    // Two ways over the limit. Here a single header value of 17408 bytes is too long by itself. In
    // the other request each line is short, 22 bytes or a little more, but 2000 of them come to at
    // least 44000, so the limit has to cover the sum of all lines.
    const std::string one_line =
        "GET /TimeData/GetTime.php HTTP/1.1\r\nX-Pad: " + std::string(17 * 1024, 'p') + "\r\n\r\n";
    std::string many_lines = "GET /TimeData/GetTime.php HTTP/1.1\r\n";
    for (int i = 0; i < 2000; ++i) {
        many_lines += "X-Line-" + std::to_string(i) + ": some value\r\n";
    }
    many_lines += "\r\n";
    // The cast gives both pointers the same type, without which the braced list has no single
    // element type to deduce.
    for (const std::string* request : {&one_line, static_cast<const std::string*>(&many_lines)}) {
        RawConnection connection(port());
        connection.send(*request);
        // The client goes on sending header lines; the server has stopped reading them.
        for (int i = 0; i < 64 && connection.send(std::string(16 * 1024, 'h')); ++i) {
        }
        // The answer must arrive even though the client kept writing. Closing a socket with unread
        // input can make TCP reset the connection and throw away an answer the client has not read
        // yet.
        const std::string answer = connection.read();
        EXPECT_EQ(statuses(answer), std::vector<int>{431});
        EXPECT_EQ(body_of(answer)["error"], "RequestTooLarge");
        EXPECT_TRUE(connection.closed());
    }
}

TEST_F(ServerTest, ALyingContentLengthIsAnsweredWithoutReadingTheBody) {
    // Shortens the wait for the body that never completes; the other two cases do not depend on
    // running into it.
    options_.request_time = std::chrono::milliseconds(400);
    start();
    const std::string head =
        "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // A gigabyte announced, a byte sent: refused at once, before any body is read.
    RawConnection huge(port());
    huge.send(head + "Content-Length: 1000000000\r\n\r\n{");
    const std::string refused = huge.read();
    EXPECT_EQ(statuses(refused), std::vector<int>{413});
    EXPECT_EQ(body_of(refused)["error"], "RequestTooLarge");
    // The connection cannot be reused, because the unread body would be taken for the next
    // request.
    EXPECT_TRUE(huge.closed());

    // Less sent than announced: the body's time runs out.
    RawConnection short_body(port());
    // Only 12 of the 100 announced bytes are sent, so the server can neither parse the body nor go
    // on to another request.
    short_body.send(head + "Content-Length: 100\r\n\r\n{\"title_id\":");
    EXPECT_EQ(statuses(short_body.read()), std::vector<int>{408});
    EXPECT_TRUE(short_body.closed());

    // An announced body within the limit after "Expect: 100-continue" is asked for, then read.
    RawConnection expecting(port());
    const std::string body = json{
        {"title_id", "shopstreet"},
        {"custom_id", "device-expect-01"},
        {"create_account", true}}.dump();
    expecting.send(head + "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\n\r\n");
    // The interim 100 counts as an answer of its own here. It is awaited before the body is sent,
    // which proves that the server asked for the body and did not merely find it waiting.
    EXPECT_EQ(statuses(expecting.read_answers(1)), std::vector<int>{100});
    expecting.send(body);
    EXPECT_EQ(statuses(expecting.read_answers(1)), std::vector<int>{200});
}

TEST_F(ServerTest, PipelinedRequestsAreAnsweredInOrder) {
    const std::string ticket = login("device-pipeline-1");
    // This login is refused with 400, yet its body must still be consumed in full, or the request
    // behind it would be read from the wrong byte.
    const std::string login_body = json{{"title_id", "shopstreet"}, {"custom_id", "x"}}.dump();
    RawConnection connection(port());
    // All five requests go out in one send, before any answer is read. Neighbouring requests
    // expect different statuses, so a swapped or missing answer shows up in the list.
    connection.send(kTimeRequest + "GET /api/v1/account HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" +
                    "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" +
                    "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                    std::to_string(login_body.size()) + "\r\n\r\n" + login_body +
                    "GET /api/v1/account HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                    ticket + "\r\n\r\n");
    EXPECT_EQ(statuses(connection.read_answers(5)), (std::vector<int>{200, 401, 404, 400, 200}));
    // Refusals such as 401, 404 and 400 for a well-formed request leave the connection open for
    // more.
    EXPECT_FALSE(connection.closed());
}

TEST_F(ServerTest, OpenConnectionsPerAddressAreCapped) {
    options_.connections_per_address = 3;
    start();
    std::vector<std::unique_ptr<RawConnection>> held;
    // Each answer is awaited before the next connection opens, so the server has surely counted
    // all three when the extra one arrives.
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(port()));
        held.back()->send(kTimeRequest);
        EXPECT_EQ(statuses(held.back()->read_answers(1)), std::vector<int>{200});
    }
    RawConnection extra(port());
    extra.send(kTimeRequest);
    const std::string refused = extra.read();
    EXPECT_EQ(statuses(refused), std::vector<int>{503});
    EXPECT_EQ(body_of(refused)["error"], "TooManyConnections");

    // Closing one makes room again.
    held.pop_back();
    int status = 0;
    // The server learns of the closed socket in its own time, so the request is repeated up to 100
    // times, 20 ms apart, which allows about 2 seconds.
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        status = exchange(port(), "GET", "/TimeData/GetTime.php", {}, "").status;
        if (status != 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(status, 200);
}

TEST_F(ServerTest, EveryRefusalOfTheProtocolIsJsonWithItsStatus) {
    const std::string login_body = json{
        {"title_id", "shopstreet"},
        {"custom_id", "device-forms-001"},
        {"create_account", true}}.dump();
    // An empty content type means that the header is left out, which login accepts. The media type
    // is compared without regard to case and its charset parameter does no harm. The allow column
    // is filled only for 405 and is compared in every row, so other answers must not name methods.
    const struct {
        const char* method;
        const char* path;
        const char* content_type;
        int status;
        const char* allow;
    } cases[] = {
        {"POST", "/api/v1/login", "multipart/form-data; boundary=xyz", 415, ""},
        {"POST", "/api/v1/login", "text/plain", 415, ""},
        {"POST", "/api/v1/login", "application/x-www-form-urlencoded", 415, ""},
        {"POST", "/api/v1/login", "Application/JSON; charset=utf-8", 200, ""},
        {"POST", "/api/v1/login", "", 200, ""},
        {"GET", "/api/v1/login", "", 405, "POST"},
        {"POST", "/api/v1/account", "application/json", 405, "GET, HEAD"},
        {"DELETE", "/api/v1/leaderboard", "", 405, "GET, HEAD"},
        {"PUT", "/TimeData/GetTime.php", "", 405, "GET, HEAD"},
        {"GET", "/api/v1/logout", "", 405, "POST"},
        {"GET", "/api/v2/login", "", 404, ""},
        {"GET", "/index.html", "", 404, ""},
    };
    for (const auto& c : cases) {
        Headers headers;
        if (*c.content_type) {
            headers.emplace_back("Content-Type", c.content_type);
        }
        // The same body goes with every row, whatever the method. Two or more rows log in with it,
        // so asking to create an account that already exists must still give 200.
        Reply reply = exchange(port(), c.method, c.path, headers, login_body);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << c.content_type;
        if (c.status != 200) {
            EXPECT_TRUE(reply.value.is_object() && reply.value["error"].is_string() &&
                        reply.value["message"].is_string())
                << reply.body;
            EXPECT_EQ(reply.content_type, "application/json");
        }
        EXPECT_EQ(reply.headers["allow"], c.allow) << c.method << " " << c.path;
    }

    // A request the HTTP layer cannot read is refused in the same form.
    RawConnection garbage(port());
    garbage.send("NOT HTTP AT ALL\r\n\r\n");
    const std::string answer = garbage.read();
    EXPECT_EQ(statuses(answer), std::vector<int>{400});
    EXPECT_EQ(body_of(answer)["error"], "InvalidParameter");
}

TEST_F(ServerTest, ASecondServerOnTheSameDatabaseRefusesToStart) {
    const std::string db = dir_ + "/server.sqlite3";
    server::ServerOptions options;
    options.db_path = db;
    server::GameServer second(options);
    try {
        // Port 0 lets the system choose a free port, so the refusal can only come from the shared
        // database and not from a port in use.
        second.start("127.0.0.1", 0);
        FAIL() << "a second server started on " << db;
    } catch (const std::runtime_error& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("in use by another shopstreet-server"),
                  std::string::npos)
            << refusal.what();
    }

    // Another process is refused too, and says why.
    const std::string command =
        "'" SHOPSTREET_BINARY_DIR "/shopstreet-server' --listen 127.0.0.1:0 --db '" + db + "' 2>&1";
    // A pipe opened for reading carries standard output alone, so the command sends standard error
    // there too. The read loop ends when the process closes its output, and so counts on the
    // refused server exiting by itself.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    // pclose returns a wait status, not the exit code, hence the macros below. A process killed by
    // a signal fails the first of them.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("is in use by another shopstreet-server"), std::string::npos) << output;

    // Once the first has stopped, the file is free.
    server_.reset();
    // The same object that was refused is started again, so a failed start must leave it fit for
    // another try.
    EXPECT_NO_THROW(second.start("127.0.0.1", 0));
}

}  // namespace
}  // namespace server_test
