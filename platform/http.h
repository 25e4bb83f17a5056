// The HTTP client the game reaches web addresses through: asynchronous, answered on the frame loop.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Extra header lines, as name and value.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Seconds the whole exchange may take; 0 sets no limit.
    double timeout_seconds = 0;
};

struct HttpResponse {
    // The status code, or 0 when no answer arrived; `error` then says why.
    int status = 0;
    std::string body;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string error;
};

class Http {
  public:
    using Callback = std::function<void(HttpResponse)>;

    virtual ~Http() = default;

    // Starts the exchange and returns at once; `done` runs later on the frame loop, never inside
    // this call. Exchanges still under way when the client is destroyed are dropped unanswered.
    virtual void send(HttpRequest request, Callback done) = 0;

    void get(std::string url, Callback done) {
        HttpRequest request;
        request.url = std::move(url);
        send(std::move(request), std::move(done));
    }

    void post(std::string url, std::string content_type, std::string body, Callback done) {
        HttpRequest request;
        request.method = "POST";
        request.url = std::move(url);
        request.headers.emplace_back("Content-Type", std::move(content_type));
        request.body = std::move(body);
        send(std::move(request), std::move(done));
    }

    // A GET whose result a routine can co_await; it completes on the frame loop.
    engine::Pending<HttpResponse> get(std::string url) {
        engine::Pending<HttpResponse> pending;
        get(std::move(url),
            [pending](HttpResponse response) { pending.complete(std::move(response)); });
        return pending;
    }
};
