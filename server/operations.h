// What the people running the server see: /healthz, /metrics and the per-request log line.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "server/http_server.h"
#include "server/request_metrics.h"
#include "server/server_store.h"

namespace server {

class Operations {
  public:
    // `request_log` receives one JSON line per answered request; null for none.
    Operations(ServerStore& store, std::function<void(std::string_view)> request_log);

    // The answer of /healthz (200 when the database answers, 503 otherwise) or /metrics; nullopt
    // for every other path.
    std::optional<ApiReply> answer(const HttpRequest& request);

    // Whether the answer may call the store: /healthz asks the database, /metrics never does.
    static bool needs_store(const HttpRequest& request);

    // Counts an answered request and logs its line: the route, never the query, a ticket or a
    // custom id.
    void finished(const FinishedRequest& request);

  private:
    ServerStore& store_;
    std::function<void(std::string_view)> request_log_;
    RequestMetrics metrics_;
};

}  // namespace server
