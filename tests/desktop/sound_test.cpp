// The synthesised sounds, the sound board's silence without a device, and its opening in the
// background.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "desktop/sound_board.h"
#include "desktop/tone_synth.h"

namespace {

TEST(Sounds, EachClipIsItsOwnAudibleSound) {
    std::set<std::vector<int16_t>> distinct;
    for (const char* clip : {"coin", "merge", "combine", "buy", "tap", "levelup", "unheard-of"}) {
        SCOPED_TRACE(clip);
        const std::vector<int16_t> s = desktop::synthesise(clip);
        EXPECT_GT(s.size(), desktop::kSampleRate / 50u);
        EXPECT_LT(s.size(), desktop::kSampleRate * 2u);
        const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
        EXPECT_GT(*hi - *lo, 8000);
        distinct.insert(s);
        EXPECT_EQ(desktop::wave_file(s).size(), 44 + s.size() * 2);
    }
    EXPECT_EQ(distinct.size(), 7u);
}

TEST(Sounds, TheBoardPlaysOnADeviceAndStaysSilentWithout) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        desktop::SoundBoard silent;
        EXPECT_FALSE(silent.open());
        silent.play("coin");
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        desktop::SoundBoard board;
        EXPECT_TRUE(board.open());
        for (int i = 0; i < 40; ++i) {
            board.play(i % 2 ? "coin" : "levelup");
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    SDL_Quit();
}

// The device opens on the board's own thread: a clip asked for before it is open still plays,
// and a board let go at once (a quit straight after the start) waits for the opening and
// closes what it opened.
TEST(Sounds, AClipAskedForWhileTheDeviceOpensStillPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        desktop::SoundBoard board;
        board.play("levelup");
        ASSERT_TRUE(board.open());
        board.catch_up();
        // The board loaded the mixer itself; its count of busy channels is the one to ask.
        void* mixer = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(mixer, nullptr);
        const auto playing = reinterpret_cast<int (*)(int)>(dlsym(mixer, "Mix_Playing"));
        ASSERT_NE(playing, nullptr);
        EXPECT_EQ(playing(-1), 1);
        dlclose(mixer);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    { desktop::SoundBoard let_go_at_once; }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    unsetenv("SDL_AUDIODRIVER");
    SDL_Quit();
}

}  // namespace
