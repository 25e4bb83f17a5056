// What going online costs: a cold start with the embedded server against one offline, side by
// side, and the time from the menu's login to its greeting on loopback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/online_services.h"
#include "online/manager_accountmanager.h"
#include "platform/engine.h"
#include "scenes/online_objects.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "server/game_server.h"
#include "services/sqlite_prefs.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double median_ms(std::vector<double> samples) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The headless game's start-up as main() runs it, from nothing to the end of its first frame:
// town data, store, server (or none), scene registry, the menu's build and one frame.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const bool offline = state.range(0) == 1;
    state.SetLabel(offline ? "--offline" : "embedded server");
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<TempDir>();
        state.ResumeTiming();
        const auto begin = Clock::now();
        {
            TownData data;
            std::string error;
            if (!load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            engine::Engine engine;
            auto prefs = SqlitePrefs::open(dir->path().string(), error, nullptr);
            engine.services().prefs = prefs.get();
            auto online = OnlineServices::start(
                engine, OnlineSettings{{}, offline, "shopstreet", dir->path().string(), {}}, error);
            if (!online) {
                state.SkipWithError(error.c_str());
                break;
            }
            register_menu_scene(engine, OnlineOptions{});
            register_town_scene(engine, std::move(data), TownOptions{});
            engine.load_scene_now("menu");
            engine.step(1 / 60.0f);
            samples.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            state.PauseTiming();
        }
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median_ms(samples);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A returning player on loopback: from the menu's build (which sends the login) to the frame
// that shows "Welcome back, NAME" (after the account read). Frames run back to back, as fast as
// the loop goes, so the figure is the network's and the server's share.
void BM_LoginToGreeting(benchmark::State& state) {
    TempDir dir;
    server::ServerOptions options;
    options.db_path = dir / "server.sqlite3";
    options.logins_per_minute = 0;
    options.writes_per_minute = 0;
    options.threads = 2;
    options.log = [](std::string_view) {};
    server::GameServer server(options);
    server.start("127.0.0.1", 0);

    std::string error;
    engine::Engine engine;
    auto prefs = SqlitePrefs::open(dir / "client", error, nullptr);
    engine.services().prefs = prefs.get();
    prefs->set_int("FirstDelete", 1);
    prefs->set_int("FirstTimePlaying", 0);
    engine.application().device_unique_identifier = "0123456789abcdef0123456789abcdef";
    auto online =
        OnlineServices::start(engine,
                              OnlineSettings{"http://127.0.0.1:" + std::to_string(server.port()),
                                             false,
                                             "shopstreet",
                                             dir.path().string(),
                                             {}},
                              error);
    register_menu_scene(engine, OnlineOptions{});
    // The cold starts above were first plays; this process now plays a returning player.
    Manager_AccountManager::m_FirstTime = false;

    std::vector<double> samples;
    for (auto _ : state) {
        const auto begin = Clock::now();
        engine.load_scene_now("menu");
        const engine::Text* greeting = engine.scene()->find("WelcomeText")->get<engine::Text>();
        while (greeting->text.rfind("Welcome back, ", 0) != 0) {
            if (Clock::now() - begin > std::chrono::seconds(10)) {
                state.SkipWithError("no greeting within 10 s");
                return;
            }
            engine.step(1 / 60.0f);
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    state.counters["median_ms"] = median_ms(samples);
}
BENCHMARK(BM_LoginToGreeting)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
