// The HTTP client's time limits against the real server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "server/game_server.h"
#include "services/net/curl_http.h"
#include "tests/support/temp_dir.h"

namespace {

// A limit far beyond what curl counts in must mean "very long", not an overflowed conversion.
TEST(HttpLimit, HugeAndEndlessLimitsStillFetch) {
    TempDir dir;
    server::ServerOptions options;
    options.db_path = dir / "server.sqlite3";
    options.threads = 2;
    options.log = [](std::string_view) {};
    server::GameServer server(options);
    server.start("127.0.0.1", 0);

    engine::MainThreadQueue queue;
    net::CurlHttp http(queue);
    for (double limit : {1e300, 9.3e15, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/TimeData/GetTime.php";
        request.timeout_seconds = limit;
        int status = -1;
        http.send(request, [&](HttpResponse response) { status = response.status; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (status < 0 && std::chrono::steady_clock::now() < deadline) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(status, 200) << limit;
    }
}

}  // namespace
