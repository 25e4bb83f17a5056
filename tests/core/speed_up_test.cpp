// The speed-up: its real-time length, the time scale it holds, and its restore at start.
#include <gtest/gtest.h>

#include "tests/support/mini_town.h"

namespace {

// One frame at 60 frames a second, the step by which run_out measures.
constexpr float kFrame = 1 / 60.f;

// Real seconds from the start of a speed-up until it has run out.
float run_out(mini::MiniTown& town) {
    int frames = 0;
    while (town.gm->m_CurrentSpeedUpMinute != 0 || town.gm->m_CurrentSpeedUpSecond != 0) {
        town.frames(1, kFrame);
        ++frames;
        // Stops after 36000 frames, ten minutes of real time, so that a countdown that got stuck
        // fails the comparison instead of hanging the test.
        if (frames > 60 * 60 * 10) {
            break;
        }
    }
    return frames * kFrame;
}

// Taking a minute leaves 59 seconds on the label, so each whole minute lasts 59 seconds. Two
// minutes therefore run for 59 + 59 = 118 seconds, and 1:10 for 10 + 59 = 69, while 0:30 has no
// minute to take and lasts the full 30.
TEST(SpeedUp, FullLengthsRunInRealTime) {
    const struct {
        float minutes;
        float seconds;
        float real_seconds;
    } cases[] = {{2, 0, 118}, {0, 30, 30}, {1, 10, 69}};
    for (const auto& c : cases) {
        mini::MiniTown town;
        town.build();
        town.gm->m_MaxSpeedUpMinute = c.minutes;
        town.gm->m_MaxSpeedUpSecond = c.seconds;
        town.gm->f_SpeedUp();
        EXPECT_NEAR(run_out(town), c.real_seconds, 0.1) << c.minutes << ":" << c.seconds;
        EXPECT_EQ(town.engine.time().time_scale, 2) << "still raised in the last frame";
        // The countdown reaches zero in one frame and the time scale falls in the next, so the
        // scale and the empty label are read after one more frame.
        town.frames(1);
        EXPECT_EQ(town.engine.time().time_scale, 1);
        EXPECT_EQ(town.engine.time().fixed_delta_time, 1);
        EXPECT_EQ(town.gm->m_SpeedUpDuration->text, "");
    }
}

// The scale changes within the call itself, but the label is written by the frame after it.
TEST(SpeedUp, StartRaisesTheScaleAndTheLabelBorrowsAMinuteAtOnce) {
    mini::MiniTown town;
    town.build();
    town.gm->f_SpeedUp();
    EXPECT_EQ(town.engine.time().time_scale, 2);
    EXPECT_EQ(town.engine.time().fixed_delta_time, 2);
    town.frames(1);
    EXPECT_EQ(town.gm->m_SpeedUpDuration->text, "01:59");
    EXPECT_EQ(town.engine.time().time_scale, 2);
}

TEST(SpeedUp, IdleUndoesAnyOtherTimeScale) {
    mini::MiniTown town;
    town.build();
    // Values no speed-up here would set: with no countdown running, a single frame puts both back
    // to 1.
    town.engine.time().time_scale = 4;
    town.engine.time().fixed_delta_time = 0.5f;
    town.frames(1);
    EXPECT_EQ(town.engine.time().time_scale, 1);
    EXPECT_EQ(town.engine.time().fixed_delta_time, 1);
}

// After one frame the label stands at 1:59, and 15 real seconds later at 1:44. The countdown goes
// on at normal speed, and it does not raise the scale again.
TEST(SpeedUp, NormalSpeedMidRunKeepsTheCountdown) {
    mini::MiniTown town;
    town.build();
    town.gm->f_SpeedUp();
    town.seconds(10);
    town.gm->f_NormalSpeed();
    EXPECT_EQ(town.engine.time().time_scale, 1);
    EXPECT_EQ(town.engine.time().fixed_delta_time, 1);
    town.seconds(5);
    EXPECT_EQ(town.gm->m_SpeedUpDuration->text, "01:44");
    EXPECT_EQ(town.engine.time().time_scale, 1);
}

TEST(SpeedUp, ASavedSpeedUpResumesWhateverTheTimeAway) {
    MemoryPrefs store;
    store.set_float("SpeedValue", 3);
    store.set_float("CurrentSpeedUpMinute", 3);
    store.set_float("CurrentSpeedUpSecond", 20);
    // A logout time is stored as well, to show that the time away is not taken off: the 3:20 left
    // at the save is still there after the start.
    store.set_float("m_LogoutHour", 1);
    mini::MiniTown town(mini::MiniTownConfig{}, store);
    town.build();
    EXPECT_EQ(town.gm->m_SpeedValue, 3);
    EXPECT_EQ(town.gm->m_CurrentSpeedUpMinute, 3);
    EXPECT_EQ(town.gm->m_CurrentSpeedUpSecond, 20);
    EXPECT_EQ(town.engine.time().time_scale, 3);
    EXPECT_EQ(town.engine.time().fixed_delta_time, 3);
    town.frames(1);
    EXPECT_EQ(town.gm->m_SpeedUpDuration->text, "03:20");
}

// Either part above zero is enough to resume. With both at zero the saved value of 9 is ignored,
// and the town keeps its own speed value of 2 and a scale of 1.
TEST(SpeedUp, ResumesOnlyWhenTimeIsLeft) {
    const struct {
        float minutes;
        float seconds;
        bool resumed;
    } cases[] = {{0, 0, false}, {0, 12, true}, {2, 0, true}};
    for (const auto& c : cases) {
        MemoryPrefs store;
        store.set_float("SpeedValue", 9);
        store.set_float("CurrentSpeedUpMinute", c.minutes);
        store.set_float("CurrentSpeedUpSecond", c.seconds);
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        town.build();
        EXPECT_EQ(town.gm->m_SpeedValue, c.resumed ? 9 : 2) << c.minutes << ":" << c.seconds;
        EXPECT_EQ(town.engine.time().time_scale, c.resumed ? 9 : 1)
            << c.minutes << ":" << c.seconds;
    }
}

// The store has no lots, so the town starts as a new one with 1000 money and empty lots. The full
// length is taken over all the same, and no speed-up starts.
TEST(SpeedUp, OnlyTheFullLengthRestoresWithoutATown) {
    MemoryPrefs store;
    store.set_float("MaxSpeedUpMinute", 5);
    store.set_float("MaxSpeedUpSecond", 30);
    mini::MiniTown town(mini::MiniTownConfig{}, store);
    town.build();
    EXPECT_EQ(town.gm->m_MaxSpeedUpMinute, 5);
    EXPECT_EQ(town.gm->m_MaxSpeedUpSecond, 30);
    EXPECT_EQ(town.gm->m_CurrentSpeedUpMinute, 0);
    EXPECT_EQ(town.gm->m_PlayerMoney, 1000);
    EXPECT_EQ(town.gm->m_LotName[0], "Lot");
}

}  // namespace
