// The HTTP client over libcurl: one worker thread for every exchange, answers to the frame loop.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http.h"

namespace net {

class CurlHttp : public Http {
  public:
    // Answers are posted to `main_thread`, which must outlive this client. `ca_file` names PEM
    // certificates to trust for HTTPS instead of the system's (for a server of one's own).
    explicit CurlHttp(engine::MainThreadQueue& main_thread, std::string ca_file = {});
    // Stops the worker; exchanges under way are dropped unanswered.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Every answer is held to this many bytes of body: a longer one is cut off where it passes
    // the cap and answered as no answer (status 0), with too_large_report() as its error.
    static constexpr std::size_t kMostAnswerBytes = 1024 * 1024;
    static std::string too_large_report();

    void send(HttpRequest request, Callback done) override;

  private:
    struct Exchange;

    void run();

    // libcurl's global set-up is not safe to race with other threads' use of it: it runs once,
    // before the first client's handles exist, and is never undone while the process lives.
    static std::once_flag curl_ready_;

    engine::MainThreadQueue& main_thread_;
    std::string ca_file_;
    void* multi_;
    std::mutex inbox_mutex_;
    std::deque<std::unique_ptr<Exchange>> inbox_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace net
