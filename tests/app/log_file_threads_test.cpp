// The log file while the game's worker threads (the HTTP client, the embedded server) log at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/log_sinks.h"
#include "tests/support/temp_dir.h"

namespace {

// Every line of both files, the rotated one first.
std::vector<std::string> logged_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    for (const std::string& name : {path.string() + ".1", path.string()}) {
        std::ifstream in(name);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Lines from many threads, rotation included, each land whole and the files keep their bound.
TEST(LogFileThreads, LinesFromManyThreadsLandWholeThroughRotations) {
    TempDir dir;
    const std::filesystem::path path = dir.path() / "shopstreet.log";
    constexpr uint64_t kBound = 4000;
    const std::string line_end = " of the server's answer to the leaderboard";
    engine::Log log;
    {
        LogFile file(log, path.string(), kBound);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&log, &line_end, t] {
                for (int i = 0; i < 300; ++i) {
                    const std::string line = "thread " + std::to_string(t) + line_end;
                    if (i % 50 == 0) {
                        log.error(line);
                    } else {
                        log.debug(line);
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    EXPECT_LE(std::filesystem::file_size(path), kBound);
    EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), kBound);
    const std::vector<std::string> lines = logged_lines(path);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        const bool whole =
            (line.starts_with("debug: thread ") || line.starts_with("error: thread ")) &&
            line.ends_with(line_end) && line.size() == 14 + 1 + line_end.size();
        EXPECT_TRUE(whole) << "a torn line: " << line;
    }
}

}  // namespace
