// The window loop on SDL's dummy video driver: pushed input and window events reach the game
// as taps and application events, and a signal or the game's own quit ends the run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "desktop/sdl_handles.h"
#include "tests/desktop/sample_street.h"

namespace {

// Runs a script of its own each frame and notes the application events it receives.
class Driver : public engine::ComponentBase<Driver> {
  public:
    std::function<void(int)> script;
    // Points at the fixture's list and must be set before the window runs, as the handlers below
    // write through it unchecked.
    std::vector<std::string>* events = nullptr;
    int frame = 0;

    // The count goes up before the script is called, so the first frame is 1.
    void update() override { script(++frame); }
    void on_application_pause(bool paused) override {
        events->push_back(paused ? "pause" : "resume");
    }
    void on_application_focus(bool focused) override {
        events->push_back(focused ? "focus-gained" : "focus-lost");
    }
    void on_application_quit() override { events->push_back("quit"); }
};

void push_window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}

// Queues a press and a release at one spot. Canvas points are measured from the centre with y
// upwards, so (-540, 960) becomes pixel (0, 0) of a 540 × 960 window. The device id in which tells
// a real mouse from clicks that SDL makes out of touches.
void push_click(sample::Spot at, Uint32 which) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>((at.x + 540) / 2);
        e.button.y = static_cast<Sint32>((960 - at.y) / 2);
        SDL_PushEvent(&e);
    }
}

void push_touch(sample::Spot at) {
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
        e.tfinger.x = (at.x + 540) / 1080;
        e.tfinger.y = (960 - at.y) / 1920;
        SDL_PushEvent(&e);
    }
}

void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a small fixed array; a longer string would be cut to fit and
    // still end in a zero.
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

void push_key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        // SDL reads these when it starts its video and audio, so they have to be set before the
        // window is run.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The window keeps its pictures in the cache folder: one of the test's own.
        setenv("XDG_CACHE_HOME", (testing::TempDir() + "window_test_cache").c_str(), 1);
        sample::load(engine_);
        engine::Scene& scene = *engine_.scene();
        // Gives F3 a display to show.
        scene.find("Canvas")->create_child("FPSCounter");
        driver_ = &scene.create("Driver").add<Driver>();
        driver_->events = &events_;
        // The "Empty" button is recorded too, so that a click which should have been ignored would
        // show up in the list.
        for (const char* name : {"BuyBright", "Shop", "Empty"}) {
            scene.find(name)->get<engine::Button>()->on_click.add(
                [this, name] { clicks_.push_back(name); });
        }
    }
    void TearDown() override {
        // The environment belongs to the whole process, so it is cleared for the tests that
        // follow.
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("XDG_CACHE_HOME");
    }

    engine::Engine engine_;
    Driver* driver_ = nullptr;
    std::vector<std::string> events_;
    std::vector<std::string> clicks_;
};

TEST_F(WindowTest, InputAndWindowEventsReachTheGameAndATerminationSignalQuits) {
    engine::GameObject* fps = nullptr;
    bool fps_shown_after_f3 = false;
    driver_->script = [&](int frame) {
        switch (frame) {
            case 2:
                // The lookup gives null for a hidden object, which is how the test sees that the
                // display is off.
                fps = engine_.scene()->find("FPSCounter");
                // Drops whatever opening the window reported, so the list compared at the end
                // begins with the minimise.
                events_.clear();
                push_click(sample::kBuyBright, 0);
                // A touch also arrives as a made-up mouse click, which must not count twice.
                push_click(sample::kEmpty, SDL_TOUCH_MOUSEID);
                push_touch(sample::kShop);
                push_window_event(SDL_WINDOWEVENT_MINIMIZED);
                break;
            case 3:
                push_window_event(SDL_WINDOWEVENT_RESTORED);
                push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
                push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
                push_key(SDLK_F3);
                // Keys reach a text field only once it is tapped; it keeps at most 5.
                push_text("x");
                // The "x" before this tap has no field to go to. Afterwards "Ann" and "éxyz" are
                // cut at five characters to "Annéx", backspace leaves "Anné", and Return ends the
                // typing, so the "!" is lost.
                push_click(sample::kNameField, 0);
                push_text("Ann");
                push_text("\xc3\xa9xyz");
                push_key(SDLK_BACKSPACE);
                push_key(SDLK_RETURN);
                push_text("!");
                break;
            case 4:
                fps_shown_after_f3 = engine_.scene()->find("FPSCounter") != nullptr;
                // Raised during frame 4. The run must end without a fifth update, tell the game it
                // is quitting and return 0.
                std::raise(SIGTERM);
                break;
            default:
                break;
        }
    };
    EXPECT_EQ(desktop::run_window(engine_, {}), 0);
    EXPECT_EQ(fps, nullptr) << "the frame-time display starts hidden";
    EXPECT_TRUE(fps_shown_after_f3);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"BuyBright", "Shop"}));
    EXPECT_EQ(engine_.scene()->find("NameField")->get<engine::InputField>()->text, "Ann\xc3\xa9");
    EXPECT_EQ(events_,
              (std::vector<std::string>{"pause", "resume", "focus-lost", "focus-gained", "quit"}));
    // No size was asked for, so these are the window's defaults.
    EXPECT_EQ(engine_.application().screen_width, 540);
    EXPECT_EQ(engine_.application().screen_height, 960);
    EXPECT_EQ(driver_->frame, 4);
}

TEST_F(WindowTest, TheGameAskingToQuitEndsTheRun) {
    engine_.time().target_frame_rate = -1;
    bool can_open_pages = false;
    driver_->script = [&](int frame) {
        // Read from inside a frame, because what matters is that pages can be opened while the
        // window is running.
        can_open_pages = static_cast<bool>(engine_.application().open_url);
        // The request comes in the third update, and the frame count below shows that no fourth
        // one follows.
        if (frame == 3) {
            engine_.application().quit_requested = true;
        }
    };
    engine::LogCapture capture(engine_.log());
    EXPECT_EQ(desktop::run_window(engine_, {360, 640, true}), 0);
    EXPECT_TRUE(capture.contains("first frame after ")) << "said once the first frame is shown";
    EXPECT_TRUE(can_open_pages);
    EXPECT_EQ(engine_.application().screen_width, 360);
    // Only the last event is checked; opening the window may have reported others before it.
    EXPECT_EQ(events_.back(), "quit");
    EXPECT_EQ(driver_->frame, 3);
}

TEST(Window, WithoutADisplayItSaysSoAndFails) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const char* display = std::getenv("DISPLAY");
    // Copied because the pointer from getenv may no longer be valid once the variable is removed.
    // After that the pointer only tells whether there was a value.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    engine::Engine engine;
    testing::internal::CaptureStderr();
    EXPECT_NE(desktop::run_window(engine, {}), 0);
    // The whole of the captured output is compared, so any further line on stderr would fail the
    // test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "no display found; try --headless or --screenshot\n");
    // A variable that was not set before stays unset instead of coming back empty.
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
