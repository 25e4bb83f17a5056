// The game's reading of every server answer from raw bytes: the login, the account, the display
// name, the statistics, the leaderboard, the town on the server and the transfer codes each read
// the input as their answer's body (its start also as the ETag and Last-Modified fields), under a
// status the input's first byte picks. Every call is answered exactly once, whatever came back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/http.h"
#include "services/net/http_backend.h"

namespace {

constexpr int kStatuses[] = {200, 201, 204, 400, 401, 403, 404, 409, 429, 500, 503, 0};

// Answers every request with the same status and body on the next drain of the queue.
class AnsweringHttp : public Http {
  public:
    AnsweringHttp(engine::MainThreadQueue& queue, HttpResponse answer)
        : queue_(queue), answer_(std::move(answer)) {}

    void send(HttpRequest, Callback done) override {
        queue_.post([done = std::move(done), answer = answer_] { done(answer); });
    }

  private:
    engine::MainThreadQueue& queue_;
    HttpResponse answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    HttpResponse answer;
    answer.status = kStatuses[data[0] % std::size(kStatuses)];
    answer.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (answer.status == 0) {
        answer.error = "connection refused";
    }
    answer.headers["content-type"] = "application/json";
    answer.headers["etag"] = "\"" + answer.body.substr(0, 4) + "\"";
    answer.headers["last-modified"] = answer.body.substr(0, 29);

    engine::MainThreadQueue queue;
    AnsweringHttp http(queue, answer);
    int asked = 0;
    int answered = 0;
    {
        net::HttpBackend backend(http, queue, "http://127.0.0.1:1");
        backend.set_title_id("fuzz");
        const auto count = [&answered](const auto&) { ++answered; };
        ++asked;
        backend.login_with_custom_id("0123456789abcdef0123456789abcdef", true, count);
        // The session, if the login gave one, carries the calls after it.
        for (int round = 0; round < 8 && queue.has_work(); ++round) {
            queue.drain();
        }
        asked += 4;
        backend.get_account_info(count);
        backend.update_display_name("Alice", count);
        backend.update_statistics({{"TownRank", 5}}, count);
        backend.get_leaderboard({"TownRank", 0, 0, 10}, count);
        asked += 4;
        backend.download_save(count);
        backend.upload_save("{}", 1, count);
        backend.get_transfer_code(count);
        backend.link_with_transfer_code("0123456789abcdef0123456789abcdef", "ABCDEFGHJK", count);
        for (int round = 0; round < 32 && queue.has_work(); ++round) {
            queue.drain();
        }
    }
    if (answered != asked) {
        std::abort();
    }
    return 0;
}
