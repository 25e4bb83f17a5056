// /healthz, /metrics and --log-json, fed by the HTTP layer once per answered request.
#include "server/operations.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/routes.h"

namespace server {

namespace {

// Answers the two operational paths and records every finished request. A request is first offered
// to answer(), which gives nullopt for a path that is not its own, so that the caller can route it
// elsewhere. Once a request is answered, finished() reduces its target to a route name, which
// labels both the metrics and the optional log line.
constexpr std::string_view kHealth = "/healthz";
constexpr std::string_view kMetrics = "/metrics";

// These must stay the paths that route_of compares with; a path added to one belongs in the other.
std::vector<std::string> route_names() {
    std::vector<std::string> names;
    for (const std::string_view path : known_paths()) {
        names.emplace_back(path);
    }
    names.emplace_back(kHealth);
    names.emplace_back(kMetrics);
    return names;
}

// The path alone, so that the route names one of a fixed few whatever a client sends.
std::string_view route_of(std::string_view target) {
    // Without a '?' find gives npos and substr keeps the whole target; "/metrics?x=1" becomes
    // "/metrics".
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == kHealth || path == kMetrics) {
        return path;
    }
    for (const std::string_view known : known_paths()) {
        if (path == known) {
            return known;
        }
    }
    return "other";
}

std::string utc_now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same reading as the seconds, so that both halves agree: 1,700,000,000,042 ms
    // leaves 42, written ".042Z".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    // Fills a local tm, as gmtime's shared buffer could be overwritten by another thread.
    gmtime_r(&seconds, &utc);
    char stamp[40];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03dZ", static_cast<int>(millis));
    return stamp;
}

}  // namespace

Operations::Operations(ServerStore& store, std::function<void(std::string_view)> request_log)
    : store_(store), request_log_(std::move(request_log)), metrics_(route_names()) {}

std::optional<ApiReply> Operations::answer(const HttpRequest& request) {
    const std::string_view path = request.target.substr(0, request.target.find('?'));
    if (path != kHealth && path != kMetrics) {
        return std::nullopt;
    }
    // HEAD passes this test too, since the HTTP layer hands it over as GET.
    if (request.method != "GET") {
        ApiReply reply = error_reply(405, "MethodNotAllowed", std::string(path) + " takes GET");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    if (path == kMetrics) {
        return ApiReply{200, "text/plain; version=0.0.4", metrics_.exposition(store_.pool_use())};
    }
    if (store_.reachable()) {
        return ApiReply{200, "application/json", R"({"status":"ok"})"};
    }
    ApiReply reply = error_reply(503, "DatabaseUnavailable", "the database does not answer");
    reply.retry_after = 1;
    return reply;
}

bool Operations::needs_store(const HttpRequest& request) {
    // True also for paths that answer() declines.
    return request.target.substr(0, request.target.find('?')) != kMetrics;
}

void Operations::finished(const FinishedRequest& request) {
    const std::string_view route = route_of(request.target);
    metrics_.record(route, request.status, request.elapsed);
    if (request_log_) {
        // The library sorts an object's keys, so the line reads ms, route, status, time. An
        // elapsed time of 1,500,000 ns is written as 1.5.
        const nlohmann::json line = {
            {"time", utc_now()},
            {"route", route},
            {"status", request.status},
            {"ms", std::chrono::duration<double, std::milli>(request.elapsed).count()}};
        request_log_(line.dump());
    }
}

}  // namespace server
