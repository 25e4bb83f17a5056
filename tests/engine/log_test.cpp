// Log sinks and the capture, and completions posted to the frame loop from other threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/engine.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::MainThreadQueue;
using ::testing::ElementsAre;

namespace {

TEST(Log, SinksGetEveryLineUntilRemoved) {
    Log log;
    std::vector<std::string> seen;
    const int id = log.add_sink([&seen](LogLevel level, std::string_view line) {
        seen.push_back((level == LogLevel::Error ? "E " : "D ") + std::string(line));
    });
    LogCapture capture(log);
    log.debug("Level Up !");
    log.error("Corrupt preference file for LotName");
    log.remove_sink(id);
    log.debug("after");
    EXPECT_THAT(seen, ElementsAre("D Level Up !", "E Corrupt preference file for LotName"));
    EXPECT_THAT(capture.debug_lines(), ElementsAre("Level Up !", "after"));
    EXPECT_THAT(capture.error_lines(), ElementsAre("Corrupt preference file for LotName"));
    EXPECT_TRUE(capture.contains("preference file"));
    EXPECT_FALSE(capture.contains("Level Down"));
}

TEST(MainThreadQueue, WorkFromManyThreadsAllRunsOnDrain) {
    MainThreadQueue queue;
    int total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&queue, &total] {
            for (int i = 0; i < 250; ++i) {
                queue.post([&total] { ++total; });
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    queue.drain();
    EXPECT_EQ(total, 1000);
}

TEST(MainThreadQueue, WorkAfterAFailingCompletionRunsOnTheNextDrain) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.post([&order] { order.push_back(1); });
    queue.post([] { throw std::runtime_error("bad reply"); });
    queue.post([&order] { order.push_back(3); });
    EXPECT_THROW(queue.drain(), std::runtime_error);
    queue.post([&order] { order.push_back(4); });
    queue.drain();
    EXPECT_THAT(order, ElementsAre(1, 3, 4));
}

}  // namespace
