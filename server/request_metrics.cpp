// The counters behind /metrics: relaxed atomics per route, a fixed set of latency buckets.
#include "server/request_metrics.h"

#include <algorithm>
#include <cstdio>

namespace server {

namespace {

// Six significant digits keep every latency bound exact, so 0.0005 prints as 0.0005 and 1 as 1,
// while a large sum is rounded: 1234567.8 becomes 1.23457e+06.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

// Appending "other" last is what lets find() fall back to routes_.back(). Each Route sits behind a
// pointer because its atomics can be neither copied nor moved when the vector grows.
RequestMetrics::RequestMetrics(std::vector<std::string> routes) {
    routes.push_back("other");
    for (std::string& name : routes) {
        routes_.push_back(std::make_unique<Route>());
        routes_.back()->name = std::move(name);
    }
}

RequestMetrics::Route& RequestMetrics::find(std::string_view route) {
    for (const auto& known : routes_) {
        if (known->name == route) {
            return *known;
        }
    }
    return *routes_.back();
}

void RequestMetrics::record(std::string_view route, int status, std::chrono::nanoseconds elapsed) {
    Route& counters = find(route);
    // Statuses outside 100 to 599 are counted at the nearest end, which keeps the index inside the
    // array: 204 goes to slot 104, 0 to slot 0 and 700 to slot 499.
    const int slot = std::clamp(status, kFirstStatus, kFirstStatus + kStatuses - 1) - kFirstStatus;
    counters.statuses[static_cast<std::size_t>(slot)].fetch_add(1, std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // The first bound not below the time is chosen, so a time equal to a bound belongs to it, as
    // the "le" label demands. 0.003 s lands in bucket 3 (0.005); anything above 2.5 s gets index
    // 12, the +Inf bucket.
    const auto bucket = static_cast<std::size_t>(
        std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
    counters.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    // A negative duration adds nothing; cast to unsigned as it is, it would wrap to a huge number.
    counters.nanoseconds.fetch_add(static_cast<uint64_t>(std::max<int64_t>(elapsed.count(), 0)),
                                   std::memory_order_relaxed);
    counters.count.fetch_add(1, std::memory_order_relaxed);
}

std::string RequestMetrics::exposition(const PoolUse& pool) const {
    std::string out =
        "# HELP shopstreet_requests_total Requests answered, by route and status.\n"
        "# TYPE shopstreet_requests_total counter\n";
    for (const auto& route : routes_) {
        for (int i = 0; i < kStatuses; ++i) {
            const uint64_t n =
                route->statuses[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
            // Unused statuses are left out, as each route would otherwise print 500 lines.
            if (n > 0) {
                out += "shopstreet_requests_total{route=\"" + route->name + "\",status=\"" +
                       std::to_string(kFirstStatus + i) + "\"} " + std::to_string(n) + "\n";
            }
        }
    }
    out +=
        "# HELP shopstreet_request_duration_seconds Time from a request's head to its answer.\n"
        "# TYPE shopstreet_request_duration_seconds histogram\n";
    for (const auto& route : routes_) {
        const uint64_t count = route->count.load(std::memory_order_relaxed);
        if (count == 0) {
            continue;
        }
        const std::string label = "route=\"" + route->name + "\"";
        // record() raises a single bucket per request, but the exposition format wants each bucket
        // to include all smaller ones, hence the running sum.
        uint64_t cumulative = 0;
        for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
            cumulative += route->buckets[b].load(std::memory_order_relaxed);
            const std::string le = b < kBuckets.size() ? number(kBuckets[b]) : "+Inf";
            out += "shopstreet_request_duration_seconds_bucket{" + label + ",le=\"" + le + "\"} " +
                   std::to_string(cumulative) + "\n";
        }
        out +=
            "shopstreet_request_duration_seconds_sum{" + label + "} " +
            number(static_cast<double>(route->nanoseconds.load(std::memory_order_relaxed)) / 1e9) +
            "\n";
        // The total comes from the buckets just read, not from the route's own count, so it equals
        // the +Inf line even while other threads are recording.
        out += "shopstreet_request_duration_seconds_count{" + label + "} " +
               std::to_string(cumulative) + "\n";
    }
    out +=
        "# HELP shopstreet_db_connections_in_use Database connections a request holds now.\n"
        "# TYPE shopstreet_db_connections_in_use gauge\n"
        "shopstreet_db_connections_in_use " +
        std::to_string(pool.in_use) +
        "\n"
        "# HELP shopstreet_db_connections_max Database connections this process may open.\n"
        "# TYPE shopstreet_db_connections_max gauge\n"
        "shopstreet_db_connections_max " +
        std::to_string(pool.size) + "\n";
    return out;
}

}  // namespace server
