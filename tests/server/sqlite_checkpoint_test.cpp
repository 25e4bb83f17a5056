// The SQLite store says when its log can no longer be copied into the database, and when it can
// again, rather than letting the log grow without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

class LogLines {
  public:
    void add(std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }
    // Waits for a line holding `text`; the limit only ends a test that would hang.
    bool wait_for(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                for (const std::string& line : lines_) {
                    if (line.find(text) != std::string::npos) {
                        return true;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::size_t count(const std::string& text) {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const std::string& line : lines_) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Enough new accounts to fill the log past the point where it is copied.
void fill_the_log(server::SqliteServerStore& store, std::size_t first) {
    store.import_players(100'000, [first](std::size_t i) {
        server::ImportedPlayer player;
        const std::size_t n = first + i;
        for (std::size_t b = 0; b < sizeof n; ++b) {
            player.custom_id[b] = static_cast<uint8_t>(n >> (8 * b));
        }
        return player;
    });
}

TEST(SqliteCheckpoints, AFailingCopyIsLoggedOnceAndItsEndToo) {
    char pattern[] = "/tmp/shopstreet-checkpoint-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path moved = dir.string() + "-moved";
    LogLines log;
    {
        server::SqliteServerStore store((dir / "server.sqlite3").string(),
                                        [&log](std::string_view line) { log.add(line); });
        // The copier opens its own connection to the file by its name at its first copy: with
        // the folder moved away, that cannot be done, while the writer keeps its open file.
        fs::rename(dir, moved);
        fill_the_log(store, 0);
        ASSERT_TRUE(log.wait_for("cannot be copied into"));
        fill_the_log(store, 100'000);
        fs::rename(moved, dir);
        fill_the_log(store, 200'000);
        ASSERT_TRUE(log.wait_for("is copied into"));
        EXPECT_EQ(log.count("cannot be copied into"), 1u);
    }
    fs::remove_all(dir);
    fs::remove_all(moved);
}

}  // namespace
