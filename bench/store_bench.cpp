// Speed of the preference store and its encodings, beside a store that rewrites one whole file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs_encoding.h"
#include "services/memory_prefs.h"
#include "services/prefs_file_check.h"
#include "services/sqlite_prefs.h"
#include "services/wal_check.h"

namespace {

// Times single writes, batched writes and reads on a SQLite preference store, single writes on a
// store that rewrites its whole file, and list encoding and decoding over an in-memory store. Both
// disk-backed stores are first filled with the same keys from key_of, so their single-write
// figures compare stores of equal size. Filling happens outside the timed loops. Files live in a
// fresh temporary directory that is removed after the run. The registrations near the end choose
// units, repetitions and arguments.
constexpr int town_keys = 300;
constexpr int town_save_writes = 85;

// The usual way a preference file is kept: every key in memory, and on each write the whole
// file written afresh to a temporary file that then replaces the old one. Without fsync it
// survives a killed process but not a power cut, the same promise as SQLite's WAL with
// synchronous=NORMAL; with fsync it matches synchronous=FULL.
class RewriteFileStore {
  public:
    RewriteFileStore(std::string path, bool sync) : path_(std::move(path)), sync_(sync) {}

    // Memory is updated before the file, so when rewrite fails this returns false but the new
    // value stays in values_ and goes out with the next rewrite that succeeds.
    bool set(const std::string& key, const std::string& type, const std::string& value) {
        values_[key] = {type, value};
        return rewrite();
    }

  private:
    bool rewrite() {
        std::string text = "<prefs>\n";
        // The map iterates in string order, so the text does not depend on the order of the calls
        // to set: Key10 comes before Key2.
        for (const auto& [key, entry] : values_) {
            text += "  <pref name=\"" + key + "\" type=\"" + entry.first + "\">" + entry.second +
                    "</pref>\n";
        }
        text += "</prefs>\n";
        // The temporary file sits beside the target, since rename can replace a file in one step
        // only within one filesystem.
        const std::string temporary = path_ + ".tmp";
        // O_TRUNC empties a temporary file left by an earlier failed attempt, so no old bytes
        // trail the new text.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            return false;
        }
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // The fsync must come before the rename, so that the new name never points at data still
        // waiting to reach the disk. Without sync_ the call is skipped and counts as success.
        const bool synced = !sync_ || ::fsync(fd) == 0;
        ::close(fd);
        // The rename runs only if the write and any fsync succeeded; otherwise the previous file
        // stays in place.
        return written && synced && std::rename(temporary.c_str(), path_.c_str()) == 0;
    }

    std::string path_;
    bool sync_;
    std::map<std::string, std::pair<std::string, std::string>> values_;
};

std::string make_temp_dir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string. On failure the result is an empty string.
    std::string pattern = "/tmp/shopstreet-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string key_of(int i) {
    return "Key" + std::to_string(i);
}

// A fresh SQLite store in its own temporary directory, filled with the town's 300 keys.
class SqliteStoreBench : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State& state) override {
        dir_ = make_temp_dir();
        std::string error;
        prefs_ = SqlitePrefs::open(dir_, error, [](std::string_view) {});
        // After SkipWithError the timed loops run no iterations, so the benchmark bodies may use
        // prefs_ without a check as long as they do so only inside the loop.
        if (!prefs_) {
            state.SkipWithError(error.c_str());
            return;
        }
        // One transaction groups all 300 writes, sparing the setup a separate transaction for each
        // key.
        Prefs::Transaction fill(*prefs_);
        for (int i = 0; i < town_keys; ++i) {
            prefs_->set_string(key_of(i), "Grocery" + std::to_string(i));
        }
    }
    void TearDown(benchmark::State&) override {
        // The store is destroyed before its directory is deleted, so it is not left working on
        // removed files.
        prefs_.reset();
        std::filesystem::remove_all(dir_);
    }

  protected:
    std::string dir_;
    std::unique_ptr<SqlitePrefs> prefs_;
};

BENCHMARK_DEFINE_F(SqliteStoreBench, SingleWrite)(benchmark::State& state) {
    int32_t money = 0;
    for (auto _ : state) {
        ++money;
        // The key moves on with each write, Key1 first and Key0 at the 300th, and a key's new
        // number is always 300 above its last one, so no write repeats the stored value.
        benchmark::DoNotOptimize(prefs_->set_int(key_of(money % town_keys), money));
    }
}

BENCHMARK_DEFINE_F(SqliteStoreBench, TownSaveOf85Writes)(benchmark::State& state) {
    int32_t round = 0;
    for (auto _ : state) {
        Prefs::Transaction save(*prefs_);
        for (int i = 0; i < town_save_writes; ++i) {
            // Adding round shifts every value by one from save to save: Key5 gets 5, then 6, so
            // each save really changes all 85 keys.
            prefs_->set_int(key_of(i), round + i);
        }
        benchmark::DoNotOptimize(save.commit());
        ++round;
    }
    // A rate divides the count by the elapsed time and kInvert turns that over, giving seconds per
    // write: 1000 saves in 0.85 s are 85,000 writes, or 10 microseconds each.
    state.counters["per_write"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * town_save_writes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_DEFINE_F(SqliteStoreBench, ReadString)(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // The index wraps at town_keys, so each read finds a key that SetUp filled.
        benchmark::DoNotOptimize(prefs_->get_string(key_of(i++ % town_keys)));
    }
}

BENCHMARK_DEFINE_F(SqliteStoreBench, ReadAbsentInt)(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs_->get_int("Missing"));
    }
}

// The files of the town as a killed game leaves them: its 300 keys folded into the file, then
// 30 single saves in the log, in a folder of their own that the start may be timed on.
class KilledTownBench : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State& state) override {
        dir_ = make_temp_dir();
        std::string error;
        auto prefs = SqlitePrefs::open(dir_, error, [](std::string_view) {});
        if (!prefs) {
            state.SkipWithError(error.c_str());
            return;
        }
        {
            Prefs::Transaction fill(*prefs);
            for (int i = 0; i < town_keys; ++i) {
                prefs->set_string(key_of(i), "Grocery" + std::to_string(i));
            }
        }
        prefs->checkpoint();
        for (int i = 0; i < 30; ++i) {
            prefs->set_int(key_of(i), i);
        }
        db_ = read(store());
        wal_ = read(store() + "-wal");
    }
    void TearDown(benchmark::State&) override { std::filesystem::remove_all(dir_); }

  protected:
    std::string store() const { return dir_ + "/" + SqlitePrefs::file_name; }
    // Puts the killed town's files back, as the next start finds them.
    void lay_out() const {
        std::ofstream(store(), std::ios::binary | std::ios::trunc) << db_;
        std::ofstream(store() + "-wal", std::ios::binary | std::ios::trunc) << wal_;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string dir_;
    std::string db_;
    std::string wal_;
};

// The whole opening of the store at a start: the log's check, the file's checks (structure,
// every record, the marker keys), then SQLite's own opening and reading of the log.
BENCHMARK_DEFINE_F(KilledTownBench, StartOpen)(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        lay_out();
        state.ResumeTiming();
        std::string error;
        auto prefs = SqlitePrefs::open(dir_, error, [](std::string_view) {});
        benchmark::DoNotOptimize(prefs.get());
        state.PauseTiming();
        prefs.reset();
        state.ResumeTiming();
    }
}

// The file's checks alone, which the opening runs first.
BENCHMARK_DEFINE_F(KilledTownBench, FileChecks)(benchmark::State& state) {
    lay_out();
    for (auto _ : state) {
        benchmark::DoNotOptimize(check_prefs_file(store()).verdict);
    }
}

// The log's check alone: every frame's checksum read before SQLite reads the log.
BENCHMARK_DEFINE_F(KilledTownBench, LogCheck)(benchmark::State& state) {
    lay_out();
    for (auto _ : state) {
        benchmark::DoNotOptimize(check_wal(store() + "-wal").verdict);
    }
}

void RewriteFileSingleWrite(benchmark::State& state) {
    const std::string dir = make_temp_dir();
    RewriteFileStore store(dir + "/prefs.xml", state.range(0) != 0);
    // The file is rewritten 300 times here, before timing starts. The timed writes then reuse
    // these keys, so the number of entries per rewrite stays at 300.
    for (int i = 0; i < town_keys; ++i) {
        store.set(key_of(i), "string", "Grocery" + std::to_string(i));
    }
    int money = 0;
    for (auto _ : state) {
        ++money;
        benchmark::DoNotOptimize(
            store.set(key_of(money % town_keys), "int", std::to_string(money)));
    }
    std::filesystem::remove_all(dir);
}

// The encodings over the in-memory store, so that only their own work is measured.
const std::vector<std::string> twelve_names = {
    "Paper", "Food", "BottledWater", "BubbleTea", "Book", "Jewelry",
    "Paper", "Food", "BottledWater", "BubbleTea", "Book", "Jewelry"};
const std::vector<int32_t> six_counts = {3, 10, 250, 0, 7, 1200};

void EncodeStringList12(benchmark::State& state) {
    MemoryPrefs prefs;
    engine::Log log;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set_string_list(prefs, log, "MissionItems", twelve_names));
    }
}

void DecodeStringList12(benchmark::State& state) {
    MemoryPrefs prefs;
    engine::Log log;
    set_string_list(prefs, log, "MissionItems", twelve_names);
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_string_list(prefs, log, "MissionItems"));
    }
}

void EncodeIntList6(benchmark::State& state) {
    MemoryPrefs prefs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set_int_list(prefs, "MissionCounts", six_counts));
    }
}

void DecodeIntList6(benchmark::State& state) {
    MemoryPrefs prefs;
    engine::Log log;
    set_int_list(prefs, "MissionCounts", six_counts);
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_int_list(prefs, log, "MissionCounts"));
    }
}

// With DisplayAggregatesOnly the console shows only statistics over these runs, such as mean and
// deviation, not each run.
constexpr int repetitions = 10;

BENCHMARK_REGISTER_F(SqliteStoreBench, SingleWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_REGISTER_F(SqliteStoreBench, TownSaveOf85Writes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_REGISTER_F(SqliteStoreBench, ReadString)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_REGISTER_F(SqliteStoreBench, ReadAbsentInt)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_REGISTER_F(KilledTownBench, StartOpen)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_REGISTER_F(KilledTownBench, FileChecks)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_REGISTER_F(KilledTownBench, LogCheck)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
// Argument 0: no fsync, the SQLite store's durability; 1: fsync before the rename.
BENCHMARK(RewriteFileSingleWrite)
    ->ArgName("fsync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK(EncodeStringList12)->Repetitions(repetitions)->DisplayAggregatesOnly(true);
BENCHMARK(DecodeStringList12)->Repetitions(repetitions)->DisplayAggregatesOnly(true);
BENCHMARK(EncodeIntList6)->Repetitions(repetitions)->DisplayAggregatesOnly(true);
BENCHMARK(DecodeIntList6)->Repetitions(repetitions)->DisplayAggregatesOnly(true);

}  // namespace

// This expands to main, which has to stand outside the unnamed namespace to be the program's entry
// point.
BENCHMARK_MAIN();
