// Log sinks and the capture, and completions posted to the frame loop from other threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
    // The returned id is what remove_sink needs later. After the removal the capture still gets
    // "after", while this sink does not.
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

// The capture is added first, so it sees "echo" before the echoing sink answers it. The first two
// debug lines are therefore fixed, and the nested echoes come after them.
TEST(Log, ASinkThatLogsReachesEverySinkWithoutDeadlocking) {
    Log log;
    LogCapture capture(log);
    log.add_sink([&log](LogLevel level, std::string_view line) {
        // The answer is a debug line with other text, so it does not set this sink off again.
        if (level == LogLevel::Error && line == "disk full") {
            log.debug("the log file could not be written");
        }
    });
    // One that logs every line it sees gives up after a few rounds instead of never returning.
    log.add_sink([&log](LogLevel, std::string_view line) {
        // The answer starts with "echo" as well, so this sink would call itself without end if the
        // log set no limit.
        if (line.starts_with("echo")) {
            log.debug(std::string("echo ") + std::string(line));
        }
    });
    log.error("disk full");
    log.debug("echo");
    EXPECT_THAT(capture.error_lines(), ElementsAre("disk full"));
    const auto debug = capture.debug_lines();
    ASSERT_GE(debug.size(), 2u);
    EXPECT_EQ(debug[0], "the log file could not be written");
    EXPECT_EQ(debug[1], "echo");
    // Two of these lines are certain, which leaves room for at most six nested echoes.
    EXPECT_LE(debug.size(), 8u);
}

TEST(Log, ASinkMayRemoveItselfWhileOtherThreadsLog) {
    Log log;
    LogCapture capture(log);
    // Sinks run on the thread that logs, so several threads may count at the same time.
    std::atomic<int> seen = 0;
    // Declared before the sink because the lambda reads it by reference. It is set before any
    // thread starts and before "stop" is logged.
    int id = -1;
    id = log.add_sink([&](LogLevel, std::string_view line) {
        ++seen;
        if (line == "stop") {
            // Runs inside the sink's own call, so remove_sink must not wait for that call to end.
            log.remove_sink(id);
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log] {
            for (int i = 0; i < 200; ++i) {
                log.debug("work");
            }
        });
    }
    log.debug("stop");
    for (std::thread& t : threads) {
        t.join();
    }
    // Read after the joins, when no worker can change the count any more. A difference after the
    // next line would mean that the sink is still attached.
    const int before = seen;
    log.debug("after");
    EXPECT_EQ(seen, before);
    // Four threads with 200 lines each, plus "stop" and "after": 800 + 2 = 802.
    EXPECT_EQ(capture.debug_lines().size(), 802u);
}

// A fault is told apart by its place and its message together: the same message from another place
// is written, and so is another message from the same place.
TEST(Log, AFaultIsWrittenOnceAndThenCounted) {
    Log log;
    LogCapture capture(log);
    for (int i = 0; i < 3600; ++i) {
        log.fault("GameObject_PlayingLot update", "no level 6 for a Food Store");
        // True for i = 0, 1000, 2000 and 3000, so the tap faults four times: one line written and
        // three repeats. The update faults 3600 times, which leaves 3,599 repeats.
        if (i % 1000 == 0) {
            log.fault("tap on Town/Lot3", "no level 6 for a Food Store");
        }
    }
    log.fault("GameObject_PlayingLot update", "no money text");
    EXPECT_THAT(capture.error_lines(),
                ElementsAre("GameObject_PlayingLot update: no level 6 for a Food Store",
                            "tap on Town/Lot3: no level 6 for a Food Store",
                            "GameObject_PlayingLot update: no money text"));
    // The first call writes the counts and clears them, so the second adds nothing. "no money
    // text" came once and gets no count line.
    log.write_repeat_counts();
    log.write_repeat_counts();
    EXPECT_THAT(capture.error_lines(),
                ElementsAre("GameObject_PlayingLot update: no level 6 for a Food Store",
                            "tap on Town/Lot3: no level 6 for a Food Store",
                            "GameObject_PlayingLot update: no money text",
                            "GameObject_PlayingLot update: no level 6 for a Food Store"
                            " … repeated 3,599 times",
                            "tap on Town/Lot3: no level 6 for a Food Store … repeated 3 times"));
    // Once counted, the next one is written in full again.
    log.fault("tap on Town/Lot3", "no level 6 for a Food Store");
    EXPECT_EQ(capture.error_lines().back(), "tap on Town/Lot3: no level 6 for a Food Store");
    // Plain errors are never held back.
    log.error("Corrupt preference file for LotName");
    log.error("Corrupt preference file for LotName");
    // Three first faults, two counts, the tap fault written again and two plain errors make 8.
    EXPECT_EQ(capture.error_lines().size(), 8u);
}

TEST(MainThreadQueue, WorkFromManyThreadsAllRunsOnDrain) {
    MainThreadQueue queue;
    // A plain int is enough: the workers merely post, and all increments run on this thread inside
    // drain().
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

// The exception leaves drain() at once, but the work behind the failing entry stays queued. The
// next drain runs 3 before the newer 4 and does not try the failed entry again.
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
