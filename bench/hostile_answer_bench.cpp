// A hostile server against the game's client: an endless login answer of brackets, a declared
// one of 400 MB, and one nested deep within the cap, each beside a sound answer. The figures are
// the longest frame (the answer is read on the frame loop) and the growth of resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "services/net/curl_http.h"
#include "services/net/http_backend.h"
#include "tests/support/fake_http_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory of this process, in MiB, from /proc.
double resident_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

FakeHttpServer::Answer answer_of(int64_t kind) {
    constexpr std::size_t kHuge = 400ull * 1024 * 1024;
    switch (kind) {
        case 0:
            return FakeHttpServer::body(
                R"({"player_id":"00ff","newly_created":false,"session_ticket":"t"})");
        case 1:
            return FakeHttpServer::stream("[", SIZE_MAX, false);
        case 2:
            return FakeHttpServer::stream("[", kHuge, true);
        default:
            return FakeHttpServer::body(std::string(500'000, '[') + std::string(500'000, ']'));
    }
}

// One login per iteration; each drain of the frame loop's queue is a frame.
void BM_LoginAgainstAHostileServer(benchmark::State& state) {
    static const char* const kLabels[] = {"sound answer", "endless brackets", "400 MB declared",
                                          "500,000 levels deep"};
    state.SetLabel(kLabels[state.range(0)]);
    FakeHttpServer server(answer_of(state.range(0)));
    engine::MainThreadQueue queue;
    net::CurlHttp http(queue);
    const double resident_before = resident_mib();
    double longest_frame_ms = 0;
    double resident_peak = resident_before;
    for (auto _ : state) {
        net::HttpBackend backend(http, queue, server.url());
        std::optional<bool> ok;
        backend.login_with_custom_id("device", true,
                                     [&](const BackendResult<BackendLogin>& r) { ok = r.ok(); });
        while (!ok) {
            const auto begin = Clock::now();
            queue.drain();
            const std::chrono::duration<double, std::milli> frame = Clock::now() - begin;
            longest_frame_ms = std::max(longest_frame_ms, frame.count());
            resident_peak = std::max(resident_peak, resident_mib());
            if (!ok && !queue.has_work()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (*ok != (state.range(0) == 0)) {
            state.SkipWithError("the login's outcome is not the expected one");
            break;
        }
    }
    state.counters["longest_frame_ms"] = longest_frame_ms;
    state.counters["resident_growth_MiB"] = resident_peak - resident_before;
}
BENCHMARK(BM_LoginAgainstAHostileServer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
