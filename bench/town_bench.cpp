// Speed of a full town: game work per frame, store writes, and the cost per shopper out.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/manager_gamemanager.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "powerups/manager_powerups.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"
#include "services/sqlite_prefs.h"
#include "shoppers/class_people.h"

namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr int kStreetLots = 24;
// Real seconds of play before measuring: a shopper's visit lasts under ten simulated seconds
// and a pop-up one real second, so by then as many leave each frame as set out.
constexpr int kWarmUpFrames = 40 * 60;

enum class Store { Memory = 0, Sqlite = 1 };

// Forwards to the real store, counting the game's writes and the time the store takes for them
// (commits included, since a transaction's writes land there).
class CountingPrefs final : public Prefs {
  public:
    explicit CountingPrefs(Prefs& inner) : inner_(inner) {}

    bool set_int(std::string_view key, int32_t value) override {
        return write([&] { return inner_.set_int(key, value); });
    }
    bool set_float(std::string_view key, float value) override {
        return write([&] { return inner_.set_float(key, value); });
    }
    bool set_string(std::string_view key, std::string_view value) override {
        return write([&] { return inner_.set_string(key, value); });
    }
    int32_t get_int(std::string_view key) const override { return inner_.get_int(key); }
    float get_float(std::string_view key) const override { return inner_.get_float(key); }
    std::string get_string(std::string_view key) const override { return inner_.get_string(key); }
    bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    bool holds(std::string_view key, PrefType type) const override {
        return inner_.holds(key, type);
    }
    std::string shown(std::string_view key) const override { return inner_.shown(key); }
    bool delete_key(std::string_view key) override {
        return write([&] { return inner_.delete_key(key); });
    }
    bool delete_all() override {
        return write([&] { return inner_.delete_all(); });
    }
    void begin_transaction() override {
        timed([&] {
            inner_.begin_transaction();
            return true;
        });
    }
    bool end_transaction(bool commit) override {
        ++transactions_;
        return timed([&] { return inner_.end_transaction(commit); });
    }

    void reset() {
        writes_ = 0;
        transactions_ = 0;
        seconds_ = 0;
    }
    long writes() const { return writes_; }
    long transactions() const { return transactions_; }
    double seconds() const { return seconds_; }

  private:
    template <class F>
    bool write(F call) {
        ++writes_;
        return timed(call);
    }
    template <class F>
    bool timed(F call) {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = call();
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return ok;
    }

    Prefs& inner_;
    long writes_ = 0;
    long transactions_ = 0;
    double seconds_ = 0;
};

// A folder for the file store, removed with everything in it at the end.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = "/tmp/shopstreet-town-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDir() {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct TownSetup {
    float time_scale = 1;
    Store store = Store::Memory;
    int lots = kStreetLots;
    int spawn_levels = 0;
};

// The real town scene with `lots` shops at their kind's top level, spread evenly over the
// street, the six kinds in turn, under a speed-up at the given scale that outlasts the run.
// Shoppers set out at their kind's top level too.
class FullTown {
  public:
    explicit FullTown(const TownSetup& setup) {
        std::string error;
        TownData data;
        if (!load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) {
            error_ = error;
            return;
        }
        if (setup.store == Store::Sqlite) {
            backing_ = SqlitePrefs::open(scratch_.path(), error, [this](std::string_view line) {
                engine_.log().error(line);
            });
        } else {
            backing_ = std::make_unique<MemoryPrefs>();
        }
        if (!backing_) {
            error_ = error;
            return;
        }
        counting_ = std::make_unique<CountingPrefs>(*backing_);
        engine_.services().prefs = counting_.get();
        engine_.random().seed(1);
        register_town_scene(engine_, std::move(data), TownOptions{});
        engine_.load_scene_now("town");
        people_ = engine_.scene()->find("People");
        money_popups_ = engine_.scene()->find("MoneyPopups");
        goods_popups_ = engine_.scene()->find("ProductionPopups");
        fill_street(setup.lots);
        // A town this far along has every shopper kind at its top level; while kinds still
        // level up, each payment also saves the kind's experience.
        for (c_People& kind : Class_People::m_Instance->m_PeopleList) {
            kind.m_CurrentLevel = kind.m_MaxLevel;
        }

        Manager_PowerUps& powerups = *Manager_PowerUps::m_Instance;
        powerups.m_PowerSpawn.m_Bought = setup.spawn_levels;
        powerups.m_PowerSpawn.m_Value =
            static_cast<float>(setup.spawn_levels) * powerups.m_PowerSpawn.m_ValuePerLevel;

        Manager_GameManager& gm = *Manager_GameManager::m_Instance;
        gm.m_SpeedValue = setup.time_scale;
        gm.m_MaxSpeedUpMinute = 1e6f;
        gm.m_MaxSpeedUpSecond = 0;
        gm.f_SpeedUp();
    }

    const std::string& error() const { return error_; }

    // One frame of game work, then the sounds it asked for are taken as a front end would.
    void frame() {
        engine_.step(kFrame);
        benchmark::DoNotOptimize(engine_.take_sounds());
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }

    int shoppers_out() const { return active_children(people_); }
    int popups_out() const {
        return active_children(money_popups_) + active_children(goods_popups_);
    }
    CountingPrefs& store() { return *counting_; }
    engine::Time& time() { return engine_.time(); }

  private:
    void fill_street(int lots) {
        Manager_GameManager& gm = *Manager_GameManager::m_Instance;
        const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
        for (int j = 0; j < lots; ++j) {
            const int lot = j * kStreetLots / lots;
            const c_Building& kind = kinds.at(static_cast<std::size_t>(j) % kinds.size());
            gm.m_LotName.at(lot) = kind.m_BuildingName;
            gm.m_LotLevels.at(lot) = kind.m_BuildingMaxLevel;
            TownLot& playing = *gm.m_LotsList.at(lot);
            playing.f_UpdateImage();
            playing.f_UpdateBuildingData();
        }
    }
    static int active_children(const engine::GameObject* container) {
        int out = 0;
        for (std::size_t i = 0; container != nullptr && i < container->child_count(); ++i) {
            out += container->child(i)->active_self() ? 1 : 0;
        }
        return out;
    }

    // Declared first so that it goes last, after the store that keeps its file open.
    ScratchDir scratch_;
    std::unique_ptr<Prefs> backing_;
    std::unique_ptr<CountingPrefs> counting_;
    engine::Engine engine_;
    engine::GameObject* people_ = nullptr;
    engine::GameObject* money_popups_ = nullptr;
    engine::GameObject* goods_popups_ = nullptr;
    std::string error_;
};

// Runs the measured frames, sampling the shoppers and pop-ups out after each, and reports them
// with the store's writes and their cost.
void measure_frames(benchmark::State& state, FullTown& town, float time_scale) {
    town.run(kWarmUpFrames);
    town.store().reset();
    // Counting walks the pools, so it runs on one frame in eight to stay out of the figures.
    constexpr uint64_t kSampleEvery = 8;
    uint64_t frame = 0;
    double samples = 0;
    double shoppers = 0;
    double popups = 0;
    for (auto _ : state) {
        town.frame();
        if (++frame % kSampleEvery == 0) {
            samples += 1;
            shoppers += town.shoppers_out();
            popups += town.popups_out();
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    if (samples == 0) {
        samples = 1;
        shoppers = town.shoppers_out();
        popups = town.popups_out();
    }
    shoppers /= samples;
    popups /= samples;
    const double simulated_minutes = frames * kFrame * time_scale / 60;
    const CountingPrefs& store = town.store();
    const auto per_unit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["shoppers"] = shoppers;
    state.counters["popups"] = popups;
    state.counters["per_shopper"] = benchmark::Counter(shoppers * frames, per_unit);
    // Each payment and each good made shows a pop-up for a real second, so at high time scales
    // the pop-ups outnumber the shoppers; this is the frame's cost per object of either kind.
    state.counters["per_object_out"] = benchmark::Counter((shoppers + popups) * frames, per_unit);
    state.counters["writes_per_sim_min"] = static_cast<double>(store.writes()) / simulated_minutes;
    state.counters["writes_per_frame"] = static_cast<double>(store.writes()) / frames;
    state.counters["store_us_per_frame"] = store.seconds() * 1e6 / frames;
    state.counters["store_us_per_write"] =
        store.writes() > 0 ? store.seconds() * 1e6 / static_cast<double>(store.writes()) : 0;
}

// The whole town at a time scale (first argument, 1, 10 or 50) over the in-memory store (second
// argument 0) or the SQLite file store the desktop game uses (1).
void TownFrame(benchmark::State& state) {
    const auto scale = static_cast<float>(state.range(0));
    FullTown town({scale, static_cast<Store>(state.range(1))});
    if (!town.error().empty()) {
        state.SkipWithError(town.error().c_str());
        return;
    }
    measure_frames(state, town, scale);
    if (town.time().time_scale != scale) {
        state.SkipWithError("the speed-up ended during the run");
    }
}

// At time scale 10 with more and more shoppers out: the lots occupied (first argument) and the
// spawn power-up's levels (second); per_shopper must stay flat as the number out grows.
void ShopperCost(benchmark::State& state) {
    constexpr float scale = 10;
    FullTown town(
        {scale, Store::Memory, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
    if (!town.error().empty()) {
        state.SkipWithError(town.error().c_str());
        return;
    }
    measure_frames(state, town, scale);
}

// The full town's frames at a time scale (argument 1, 10 or 50), a fixed number of them after
// the warm-up: under callgrind (scripts/frame-instructions) only these frames are counted, which
// gives instructions per frame that do not depend on the machine's load.
void TownFrameInstructions(benchmark::State& state) {
    const auto scale = static_cast<float>(state.range(0));
    FullTown town({scale, Store::Memory});
    if (!town.error().empty()) {
        state.SkipWithError(town.error().c_str());
        return;
    }
    town.run(kWarmUpFrames);
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) {
        town.frame();
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
}

constexpr int kRepetitions = 5;
// Frames counted by TownFrameInstructions; scripts/frame-instructions divides by the same number.
constexpr int kCountedFrames = 120;

BENCHMARK(TownFrame)
    ->ArgNames({"scale", "sqlite"})
    ->ArgsProduct({{1, 10, 50}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK(TownFrameInstructions)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Iterations(kCountedFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ShopperCost)
    ->ArgNames({"lots", "spawn_levels"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({6, 0})
    ->Args({12, 0})
    ->Args({24, 0})
    ->Args({24, 15})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
