// The game clock and the time service fetch: what the answer and the stored exit give.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs.h"
#include "services/memory_prefs.h"
#include "tests/time/time_fixture.h"
#include "time/manager_timestamp.h"
#include "time/service_answer.h"
#include "time/time_away.h"

namespace time_test {
namespace {

using TS = Manager_TimeStamp;

// A scene holding only the clock, on an in-memory store and a time service answered by hand.
class ClockTest : public FreshProcess {
  protected:
    ClockTest() : http(engine.main_thread()) {
        engine.services().prefs = &prefs;
        engine.services().http = &http;
        engine.application().server_url = kServer;
        engine.register_scene("clock", [this](engine::Scene& scene) {
            clock = &scene.create("Manager_TimeStamp").add<Manager_TimeStamp>();
        });
    }

    void start() { engine.load_scene_now("clock"); }

    // Starts the clock scene and answers its request with `body`.
    void fetch(const std::string& body, int status = 200) {
        start();
        http.answer_last(body, status);
        engine.step(1 / 60.f);
    }

    // Writes the time of day alone; a test that needs the Unix time stores it separately, as a
    // string under m_LogoutUnixTime.
    void store_exit(float h, float m, float s) {
        prefs.set_float("m_LogoutHour", h);
        prefs.set_float("m_LogoutMinutes", m);
        prefs.set_float("m_LogoutSeconds", s);
    }

    // Sets the shared static clock directly and marks it as running, so the next step advances it
    // without an answer from the service.
    void set_clock(float h, float m, float s) {
        TS::m_LoginHour = h;
        TS::m_LoginMinutes = m;
        TS::m_LoginSeconds = s;
        TS::m_TimeCounting = true;
    }

    // Members are built in declaration order, so engine must stand above http, which takes its
    // main thread. prefs comes first and so outlives the engine that points to it.
    MemoryPrefs prefs;
    engine::Engine engine;
    FakeHttp http;
    Manager_TimeStamp* clock = nullptr;
};

TEST_F(ClockTest, AFirstStartAsksTheServerAndCountsFromMidnight) {
    engine::LogCapture log(engine.log());
    start();
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].method, "GET");
    EXPECT_EQ(http.requests[0].url, std::string(kServer) + "/TimeData/GetTime.php");
    EXPECT_EQ(http.requests[0].timeout_seconds, 10);
    EXPECT_FALSE(TS::m_TimeCounting);

    http.answer_last("14:00:00");
    engine.step(1 / 60.f);
    // 14 x 3600 = 50400: with no exit in the store, the time away is counted from 0:00:00.
    EXPECT_EQ(TS::m_OfflineSecond, 50400);
    EXPECT_TRUE(TS::m_TimeCounting);
    EXPECT_TRUE(TS::m_OfflineMeasured);
    EXPECT_TRUE(log.contains("Offline : 50400"));
    EXPECT_TRUE(log.contains("0:0:0"));
}

// The time of day comes from the first three parts, whatever follows them.
TEST_F(ClockTest, TheAnswersTimeOfDayIsReadFromItsFirstThreeParts) {
    const struct {
        const char* body;
        float hour, minutes, seconds;
    } cases[] = {
        {"7:05:09\n", 7, 5, 9},
        {"7:05:09:99", 7, 5, 9},
        {"x:10:10", 0, 10, 10},
        {" +7 : 5.0 :9e0", 7, 5, 9},
        {"14:03:27:1766498607", 14, 3, 27},
    };
    // A part that is no number reads as 0, hence hour 0 for x:10:10, while padding, a plus sign,
    // decimals and exponents are accepted. A fourth part, be it 99 or a Unix time, leaves the time
    // of day unchanged.
    for (const auto& c : cases) {
        // The clock's fields are static and would otherwise carry over from the previous case.
        fresh_process();
        fetch(c.body);
        EXPECT_TRUE(TS::m_TimeCounting) << c.body;
        EXPECT_EQ(TS::m_LoginHour, c.hour) << c.body;
        EXPECT_EQ(TS::m_LoginMinutes, c.minutes) << c.body;
        EXPECT_NEAR(TS::m_LoginSeconds, c.seconds, 0.02) << c.body;
    }
}

TEST(ServiceAnswer, NumbersAreReadAsTheDeviceWritesThem) {
    EXPECT_EQ(split_answer("").size(), 1u);
    EXPECT_EQ(split_answer("::").size(), 3u);
    EXPECT_EQ(read_answer_number(" 1,000.5 "), 1000.5f);
    EXPECT_EQ(read_answer_number("-2"), -2);
    EXPECT_EQ(read_answer_number("1e1"), 10);
    // The whole text must form a finite number: 1x reads as 0, not as 1.
    for (const char* nothing : {"", "x", "1x", "inf", "nan", "--1", ",5", "1..2"}) {
        EXPECT_EQ(read_answer_number(nothing), 0) << nothing;
    }
    EXPECT_EQ(read_unix_seconds(" 1766498607\r\n"), 1766498607);
    // A minus sign, a fraction, an inner space or too many digits gives no time: twenty nines pass
    // the signed 64-bit limit of about 9.2e18.
    for (const char* nothing : {"", "-5", "12.5", "99999999999999999999", "1 2"}) {
        EXPECT_FALSE(read_unix_seconds(nothing)) << nothing;
    }
}

// An answer without a usable time of day leaves the clock, the seconds away and the exit alone.
TEST_F(ClockTest, AnAnswerWithoutATimeOfDayIsAFailedFetch) {
    // A missing part fails the fetch, unlike an unreadable one, which reads as 0. Hour 24 and
    // minute 60 are just out of range. The 500 case carries a valid time, which shows that the
    // status counts as well as the text.
    for (const auto& [body, status] :
         std::initializer_list<std::pair<const char*, int>>{{"", 200},
                                                            {"14:00", 200},
                                                            {"24:00:00", 200},
                                                            {"12:60:00", 200},
                                                            {"-1:00:00", 200},
                                                            {"14:00:00", 500},
                                                            {"<html>busy</html>", 503}}) {
        fresh_process();
        engine::LogCapture log(engine.log());
        fetch(body, status);
        EXPECT_FALSE(TS::m_TimeCounting) << body;
        EXPECT_FALSE(TS::m_OfflineMeasured) << body;
        EXPECT_EQ(TS::m_LoginHour, 0) << body;
        EXPECT_FALSE(log.error_lines().empty()) << body;
        EXPECT_FALSE(log.contains("Offline : ")) << body;
    }
}

TEST_F(ClockTest, StoredExitSecondsRoundHalfToEven) {
    // 58.5 lies midway and goes to the even 58. 59.7 would round to 60, which is no valid second,
    // so it is held at 59.
    for (const auto& [stored, read] : {std::pair{58.5f, 58.f}, {58.6f, 59.f}, {59.7f, 59.f}}) {
        store_exit(10, 0, stored);
        // Loading the scene is enough here: the stored exit is read before an answer arrives.
        start();
        EXPECT_EQ(TS::m_LogoutSeconds, read) << stored;
    }
}

// Older games stored hour 24 for the hour after midnight, which stopped every later fetch.
TEST_F(ClockTest, AStoredExitHourOf24IsTheHourAfterMidnight) {
    store_exit(24, 30, 0);
    fetch("01:30:00");
    EXPECT_TRUE(TS::m_TimeCounting);
    EXPECT_EQ(TS::m_LogoutHour, 0);
    EXPECT_EQ(TS::m_OfflineSecond, 3600);
}

TEST_F(ClockTest, ADamagedExitTimeIsLoggedAndCountsFromMidnight) {
    engine::LogCapture log(engine.log());
    store_exit(31, 0, 0);
    prefs.set_string("m_LogoutUnixTime", "soon");
    fetch("02:00:00:" + std::to_string(kTen - 8 * 3600));
    EXPECT_EQ(TS::m_OfflineSecond, 7200);
    EXPECT_EQ(log.error_lines().size(), 2u);
}

// Exit and answer, with and without the Unix times: the sign of a time-of-day difference is
// kept, midnight is crossed once, and a long absence is paid for a day at most.
TEST(TimeAway, FromTheTimesOfDayOrTheUnixTimes) {
    constexpr int32_t h = 3600;
    const struct {
        const char* what;
        int32_t exit_of_day, answer_of_day;
        std::optional<int64_t> exit_unix, answer_unix;
        int32_t away;
    } cases[] = {
        {"later the same day", 10 * h, 11 * h, {}, {}, h},
        {"across midnight", 22 * h, 6 * h, {}, {}, 8 * h},
        {"clock a little ahead", 10 * h + 300, 10 * h + 60, {}, {}, 0},
        {"just inside the disagreement", 10 * h, 10 * h - 1799, {}, {}, 0},
        {"half an hour back is the next day", 10 * h, 10 * h - 1800, {}, {}, 86400 - 1800},
        {"same time of day", 9 * h, 9 * h, {}, {}, 0},
        {"Unix hour", 22 * h, 23 * h, 1000, 1000 + h, h},
        {"Unix across midnight", 22 * h, 6 * h, 1000, 1000 + 8 * h, 8 * h},
        {"Unix three days", 10 * h, 11 * h, 1000, 1000 + 3 * 86400 + h, kMaxSecondsAway},
        {"Unix a day exactly", 10 * h, 10 * h, 1000, 1000 + 86400, kMaxSecondsAway},
        {"Unix clock behind", 10 * h, 9 * h, 5000, 4000, 0},
        {"only the exit has Unix", 22 * h, 6 * h, 1000, {}, 8 * h},
        {"only the answer has Unix", 22 * h, 6 * h, {}, 1000, 8 * h},
    };
    // With two Unix times their difference alone decides: 4000 - 5000 gives 0, although 10:00 to
    // 9:00 by time of day would give 23 hours. Three days and an hour, 262800 s, is cut to
    // kMaxSecondsAway. If either is missing, the times of day are compared: 6 h - 22 h = -16 h,
    // plus 24 h gives 8 h. A step back of under 1800 s counts as clock disagreement and gives 0;
    // at exactly 1800 s it becomes 86400 - 1800 = 84600.
    for (const auto& c : cases) {
        EXPECT_EQ(seconds_away(c.answer_of_day, c.exit_of_day, c.answer_unix, c.exit_unix), c.away)
            << c.what;
    }
}

TEST_F(ClockTest, TheStoredUnixTimeMeasuresSeveralHoursAcrossMidnight) {
    store_exit(22, 0, 0);
    prefs.set_string("m_LogoutUnixTime", "1766440800");
    fetch("06:00:00:" + std::to_string(1766440800 + 8 * 3600));
    EXPECT_EQ(TS::m_OfflineSecond, 8 * 3600);
    // The span keeps the plain difference of the times of day, 6 h - 22 h = -16 h, while
    // m_OfflineSecond holds the real 8 h.
    EXPECT_EQ(TS::m_OfflineSpan, -16 * 3600);
}

TEST_F(ClockTest, AServiceThatNeverAnswersEndsTheFetchAfterTenSeconds) {
    engine::LogCapture log(engine.log());
    start();
    // 540 frames of 1/60 s make 9 s, still inside the limit; 120 more reach 11 s, far enough past
    // it that rounding in the summed steps cannot decide the test.
    for (int i = 0; i < 9 * 60; ++i) {
        engine.step(1 / 60.f);
    }
    EXPECT_TRUE(log.error_lines().empty());
    for (int i = 0; i < 2 * 60; ++i) {
        engine.step(1 / 60.f);
    }
    EXPECT_TRUE(log.contains("Time service : no answer within 10 s"));
    // An answer that limps in afterwards changes nothing.
    http.answer_last("14:00:00");
    engine.step(1 / 60.f);
    EXPECT_FALSE(TS::m_TimeCounting);
    EXPECT_EQ(TS::m_OfflineSecond, 0);
}

// A Unix part that does not tell the answer's own time of day, or a stored exit Unix time that
// does not tell the stored exit's, is not trusted: the times of day measure the absence.
TEST_F(ClockTest, AUnixTimeIsTakenOnlyWhenItAgreesWithItsTimeOfDay) {
    const struct {
        const char* what;
        std::string exit_unix;
        std::string answer;
        int32_t away;
    } cases[] = {
        {"both agree", std::to_string(kTen), "11:00:00:" + std::to_string(kTen + 3600), 3600},
        {"answer 2 s apart", std::to_string(kTen), "11:00:00:" + std::to_string(kTen + 3602), 3602},
        {"answer's fourth part 99", std::to_string(kTen), "7:05:09:99", 86400 - 36000 + 25509},
        {"answer 3 s apart", std::to_string(kTen), "11:00:00:" + std::to_string(kTen + 3603), 3600},
        {"answer a day later", std::to_string(kTen),
         "11:00:00:" + std::to_string(kTen + 86400 + 3600), 86399},
        {"stored exit 0", "0", "11:00:00:" + std::to_string(kTen + 3600), 3600},
        {"stored exit at another time", std::to_string(kTen - 7200),
         "11:00:00:" + std::to_string(kTen + 3600), 3600},
    };
    for (const auto& c : cases) {
        fresh_process();
        store_exit(10, 0, 0);
        prefs.set_string("m_LogoutUnixTime", c.exit_unix);
        fetch(c.answer);
        EXPECT_EQ(TS::m_OfflineSecond, c.away) << c.what;
    }
}

TEST(TimeAway, AUnixTimeAgreesWithItsTimeOfDayAcrossMidnight) {
    EXPECT_TRUE(unix_agrees_with_time_of_day(kTen, 36000, 2));
    EXPECT_TRUE(unix_agrees_with_time_of_day(kTen - 36001, 86399, 2)) << "just before midnight";
    EXPECT_TRUE(unix_agrees_with_time_of_day(kTen - 36000 - 1, 1, 2)) << "over midnight";
    EXPECT_FALSE(unix_agrees_with_time_of_day(kTen - 36000 - 2, 1, 2));
    EXPECT_FALSE(unix_agrees_with_time_of_day(99, 7 * 3600 + 5 * 60 + 9, 2));
}

// A failed fetch is asked again after 2, 4, 8 … s, at most a minute apart, and an answer that
// comes after two minutes of play pays the absence up to the start, not the play since.
TEST_F(ClockTest, AFailedFetchIsAskedAgainAndALateAnswerLeavesOutThePlay) {
    store_exit(10, 0, 0);
    start();
    const double started = engine.time().unscaled_time();
    std::vector<double> asked;
    while (engine.time().unscaled_time() - started < 125) {
        if (http.requests.size() > asked.size()) {
            asked.push_back(engine.time().unscaled_time() - started);
            http.answer_last("busy", 503);
        }
        engine.step(0.1f);
    }
    const std::vector<double> waits = {2, 4, 8, 16, 32, 60};
    ASSERT_EQ(asked.size(), waits.size() + 1);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_NEAR(asked[i + 1] - asked[i], waits[i], 0.35) << i;
    }
    EXPECT_FALSE(TS::m_TimeCounting);
    while (http.requests.size() == asked.size()) {
        engine.step(0.1f);
    }
    const double ran = engine.time().unscaled_time() - started;
    EXPECT_GT(ran, 120);
    http.answer_last("10:32:00:" + std::to_string(kTen + 32 * 60));
    engine.step(0.1f);
    ASSERT_TRUE(TS::m_TimeCounting);
    EXPECT_NEAR(TS::m_OfflineSecond, 32 * 60 - ran, 1.5);
    // From here the clock runs, so the exit save keeps this session's end.
    TS::f_SaveExitTime(prefs);
    EXPECT_EQ(prefs.get_float("m_LogoutMinutes"), 32);
}

TEST_F(ClockTest, WithoutAServerNothingIsAsked) {
    engine.application().server_url.clear();
    start();
    EXPECT_TRUE(http.requests.empty());
    EXPECT_FALSE(TS::m_TimeCounting);
}

TEST_F(ClockTest, TheClockRunsInRealSecondsMinutesAndHours) {
    start();
    const struct {
        float h, m, s, step;
        float to_h, to_m, to_s;
    } cases[] = {
        {23, 59, 59.99f, 0.02f, 0, 0, 0.01f},  {10, 0, 59.5f, 0.25f, 10, 0, 59.75f},
        {10, 0, 59.9f, 0.2f, 10, 1, 0.1f},     {10, 59, 59.9f, 0.2f, 11, 0, 0.1f},
        {22, 59, 59.99f, 0.02f, 23, 0, 0.01f},
    };
    for (const auto& c : cases) {
        set_clock(c.h, c.m, c.s);
        // Each case is one step with its carry: 23:59:59.99 plus 0.02 s makes 60.01 s, so the
        // seconds drop to 0.01, minute 59 rolls over and hour 24 wraps to 0.
        engine.step(c.step);
        EXPECT_EQ(TS::m_LoginHour, c.to_h) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_EQ(TS::m_LoginMinutes, c.to_m) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_NEAR(TS::m_LoginSeconds, c.to_s, 1e-3) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST_F(ClockTest, AnHourOfFramesIsAnHourOnTheClockWhateverTheSpeedUp) {
    fetch("10:00:00:" + std::to_string(kTen));
    engine.time().time_scale = 2;
    for (int i = 0; i < 3600 * 10; ++i) {
        engine.step(0.1f);
    }
    const double of_day = TS::m_LoginHour * 3600.0 + TS::m_LoginMinutes * 60.0 + TS::m_LoginSeconds;
    EXPECT_NEAR(of_day, 11 * 3600, 0.2);
    EXPECT_NEAR(*TS::m_LoginUnixTime, kTen + 3600, 0.2);
}

TEST_F(ClockTest, TheRunningClockIsSavedAsTheExitOnceAMinute) {
    fetch("10:00:00:" + std::to_string(kTen));
    for (int i = 0; i < 59 * 10; ++i) {
        engine.step(0.1f);
    }
    EXPECT_FALSE(prefs.has_key("m_LogoutHour"));
    for (int i = 0; i < 2 * 10; ++i) {
        engine.step(0.1f);
    }
    EXPECT_EQ(prefs.get_float("m_LogoutHour"), 10);
    EXPECT_EQ(prefs.get_float("m_LogoutMinutes"), 1);
    EXPECT_NEAR(prefs.get_float("m_LogoutSeconds"), 0, 0.2);
    EXPECT_EQ(prefs.get_string("m_LogoutUnixTime"), std::to_string(kTen + 60));
}

// Saving a clock that never ran would store midnight as the last exit and overpay next time.
TEST_F(ClockTest, AnExitSaveBeforeTheClockRunsKeepsTheLastExit) {
    store_exit(9, 15, 0);
    prefs.set_string("m_LogoutUnixTime", "500");
    // An empty answer is a failed fetch, so the clock does not start and the save must leave the
    // stored keys as they are.
    fetch("");
    TS::f_SaveExitTime(prefs);
    EXPECT_EQ(prefs.get_float("m_LogoutHour"), 9);
    EXPECT_EQ(prefs.get_string("m_LogoutUnixTime"), "500");

    // A service without the fourth part leaves the Unix time unknown, not stale.
    fetch("10:00:00");
    TS::f_SaveExitTime(prefs);
    EXPECT_EQ(prefs.get_float("m_LogoutHour"), 10);
    EXPECT_EQ(prefs.get_string("m_LogoutUnixTime"), "");
}

// A new load of the scene measures again: until its own answer, the old measure is not its own.
TEST_F(ClockTest, ALaterStartMeasuresAgainWhileTheClockKeepsRunning) {
    fetch("10:00:00:" + std::to_string(kTen));
    EXPECT_TRUE(TS::m_OfflineMeasured);
    start();
    EXPECT_FALSE(TS::m_OfflineMeasured);
    engine.step(1.0f);
    EXPECT_TRUE(TS::m_TimeCounting);
    EXPECT_NEAR(TS::m_LoginSeconds, 1, 0.05);
    http.answer_last("10:00:30:" + std::to_string(kTen + 30));
    engine.step(1 / 60.f);
    EXPECT_TRUE(TS::m_OfflineMeasured);
    EXPECT_EQ(TS::m_LoginSeconds, 30);
}

}  // namespace
}  // namespace time_test
