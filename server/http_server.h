// The server's HTTP/1.1 layer: connections, limits on every input, keep-alive and pipelining.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/address_range.h"
#include "server/reply.h"

namespace server {

// One request as the protocol sees it; the views live until the request is answered.
struct HttpRequest {
    // A HEAD request is handed over as GET: its answer is sent without the body.
    std::string_view method;
    // The path with its query; an absolute-form target ("http://host/path") is given as its path.
    std::string_view target;
    std::string_view authorization;
    std::string_view content_type;
    // The client's address: the connection's peer, or behind a trusted proxy the address that
    // X-Forwarded-For names.
    std::string_view remote_address;
    std::string_view body;
    std::string_view if_match = {};
};

// Answers a request through `respond`, before returning or later from any thread; only the first
// answer counts, and a request whose every copy of `respond` is dropped unanswered gets a 500.
// The connection reads its next request only once this one is answered, so that pipelined
// requests are answered in order.
using HttpHandler = std::function<void(const HttpRequest&, Respond respond)>;

// An answered request, refusals of the HTTP layer included: the target as sent (empty when the
// head could not be read), the status and the time from its head to its answer.
struct FinishedRequest {
    std::string_view target;
    int status = 0;
    std::chrono::nanoseconds elapsed{0};
};

struct HttpSettings {
    // Threads serving every connection, the handler's calls included.
    int threads = 4;
    // The whole head of a request, from its first byte, must arrive within this; so must its body.
    std::chrono::milliseconds request_time{10'000};
    // A kept-alive connection with no request begun is closed after this.
    std::chrono::milliseconds keep_alive{5'000};
    // Open connections allowed from one address; 0 for no limit. A trusted proxy's connections
    // carry many players and are not counted.
    int connections_per_address = 0;
    // Reverse proxies whose X-Forwarded-For is believed.
    std::vector<AddressRange> trusted_proxies;
    // PEM files; HTTPS when both are given.
    std::string cert_file;
    std::string key_file;
    std::function<void(std::string_view)> log;
    // Told of every answer as it is sent; null for no one.
    std::function<void(const FinishedRequest&)> finished;
    // The largest body taken for a target, at most kMaxAnyBody; null for kMaxBody everywhere.
    std::function<std::size_t(std::string_view target)> body_limit;
};

// Heads are refused beyond this size (431), bodies beyond their target's limit (413): kMaxBody
// unless the settings give a larger one, never beyond kMaxAnyBody. A body framed by any transfer
// coding but chunked alone is refused (400) and the connection closed: a proxy in front could
// read its end elsewhere.
inline constexpr std::size_t kMaxHead = 16 * 1024;
inline constexpr std::size_t kMaxBody = 16 * 1024;
inline constexpr std::size_t kMaxAnyBody = 256 * 1024;

class HttpServer {
  public:
    HttpServer(HttpSettings settings, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on host:port (0 picks a free port) and serves until stop(); throws
    // std::runtime_error with a readable reason when it cannot.
    void start(const std::string& host, int port);
    int port() const { return port_; }
    // Closes every connection at once; a request already handed to the handler is answered first.
    void stop();

  private:
    struct State;
    HttpSettings settings_;
    HttpHandler handler_;
    std::unique_ptr<State> state_;
    int port_ = 0;
};

}  // namespace server
