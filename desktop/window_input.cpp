// The window's input: keys, taps, drags, the wheel and window events, routed to the game.
#include "desktop/window_input.h"

#include <limits>
#include <string_view>

#include "desktop/shortcuts.h"
#include "desktop/text_entry.h"

namespace desktop {

namespace {

// Takes SDL's waiting events once a frame and turns them into taps, scrolling, typing, shortcuts
// and pause or focus messages for the game. Pointer positions are brought to output pixels and
// then matched against the scene through a mapping made afresh for each event, so the output size
// must be read before the events are drained. The field being typed into and the presses under way
// belong to one scene, and both are dropped when another takes its place. Handlers change the
// game's state but draw nothing; they ask the painter for a redraw instead.
constexpr int64_t kMousePointer = std::numeric_limits<int64_t>::min();

// Looks at the object itself, then at each child's whole subtree in turn, so of several objects
// with the name the first in that order wins. Whether an object is active plays no part.
engine::GameObject* find_in(engine::GameObject& object, std::string_view name) {
    if (object.name() == name) {
        return &object;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        if (engine::GameObject* found = find_in(*object.child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// Scene::find only sees active objects; the frame-time display may be switched off.
engine::GameObject* find_even_inactive(engine::Scene& scene, std::string_view name) {
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        if (engine::GameObject* found = find_in(*scene.root(i), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// The output size is not read here: update_screen_size has to run before the first events are
// handled.
WindowInput::WindowInput(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer,
                         ScenePainter& painter, FramePacing& pacing, bool show_fps)
    : engine_(engine),
      window_(window),
      renderer_(renderer),
      painter_(painter),
      pacing_(pacing),
      full_screen_(window),
      show_fps_(show_fps) {}

// After a change of full screen the picture is laid out and drawn afresh for the size the
// window now has.
void WindowInput::lay_out_for_the_real_size() {
    // Not left to the next frame's update, because events still waiting and the frame drawn after
    // them already use the size.
    update_screen_size();
    painter_.redraw();
}

// Reads the size in pixels of the renderer's output, which can differ from the window's own size.
// Pointer events use the members, while the game and the painter go by the application's copy, so
// both are set together.
void WindowInput::update_screen_size() {
    SDL_GetRendererOutputSize(renderer_, &output_width_, &output_height_);
    engine_.application().screen_width = output_width_;
    engine_.application().screen_height = output_height_;
}

// The window loop calls this before the events and again before drawing, so a scene loaded during
// a step is noticed before it is first shown. Scenes are told apart by address, and going to no
// scene counts as a change too.
void WindowInput::notice_scene_change() {
    engine::Scene* scene = engine_.scene();
    if (scene == seen_scene_) {
        return;
    }
    // Set before the rest, since apply_fps_display searches the scene remembered here.
    seen_scene_ = scene;
    taps_.cancel_all();
    // The old scene's field may be gone by now. stop_typing tests the pointer without following
    // it, whereas typing() would look into the field, so it must not be used here.
    stop_typing();
    apply_fps_display();
}

void WindowInput::apply_fps_display() {
    if (!seen_scene_) {
        return;
    }
    // A scene without such an object is left alone, and the wish stays in show_fps_ for the next
    // one.
    if (engine::GameObject* counter = find_even_inactive(*seen_scene_, "FPSCounter")) {
        counter->set_active(show_fps_);
    }
}

// False means the player wants to quit; events still in the queue are then left unread.
bool WindowInput::drain_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (from_the_player(e.type)) {
            pacing_.player_acted();
        }
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (!window_event(e.window)) {
                    return false;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The kept frame's pixels are gone with the renderer's targets.
                painter_.redraw();
                break;
            case SDL_KEYDOWN:
                key(e.key);
                break;
            case SDL_TEXTINPUT:
                // Asked through typing() rather than by the pointer, so that a field switched off
                // since the last key gets no more text.
                if (typing()) {
                    type_into(*typing_, e.text.text);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as made-up mouse events; the finger events carry them.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    // The mouse shares the tap tracking with the fingers, under the lowest 64-bit
                    // number as its id to keep it apart from theirs.
                    pointer(kMousePointer, e.type == SDL_MOUSEBUTTONDOWN,
                            window_to_output(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEWHEEL:
                wheel(e.wheel);
                break;
            case SDL_MOUSEMOTION:
                // Motion counts as a drag just while the left button is held.
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
                    drag(window_to_output(e.motion.x, e.motion.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                // SDL gives finger positions as fractions of the window, so they are multiplied by
                // the output size: 0.5 across an output 1080 pixels wide is pixel 540.
                pointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN,
                        {e.tfinger.x * static_cast<float>(output_width_),
                         e.tfinger.y * static_cast<float>(output_height_)});
                break;
            default:
                break;
        }
    }
    return true;
}

// Tells the frame pacing what counts as the player being active. Key releases and finger motion
// are included although drain_events has no handler for them; window events, such as a resize, are
// not.
bool WindowInput::from_the_player(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

// False just for a close request, which drain_events passes on as a wish to quit.
bool WindowInput::window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The new size itself is picked up by update_screen_size at the start of the next
            // frame.
            pacing_.resized();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's pixels were lost; a still frame would not bring them back.
            painter_.redraw();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            pacing_.display_changed();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding may both be reported for one action; the flag makes the game
            // hear of a single pause.
            if (!minimised_) {
                minimised_ = true;
                engine_.send_pause(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            painter_.redraw();
            // Maximising a window that was in plain view also comes here, and must not send the
            // game a resume without a pause before it.
            if (minimised_) {
                minimised_ = false;
                engine_.send_pause(false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            engine_.send_focus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            engine_.send_focus(true);
            break;
        default:
            break;
    }
    return true;
}

void WindowInput::key(const SDL_KeyboardEvent& k) {
    // Remembered before the key is handled, because Enter and Escape end the typing. Asked
    // afterwards, typing() would say no, and the Escape that left the field would go on to act as
    // a shortcut as well.
    const bool was_typing = typing();
    if (was_typing) {
        // Stands before the check for repeats, so that holding backspace keeps erasing.
        if (k.keysym.sym == SDLK_BACKSPACE) {
            erase_last(*typing_);
        } else if (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER ||
                   k.keysym.sym == SDLK_ESCAPE) {
            stop_typing();
        }
    }
    // From here on a held key counts once; otherwise holding F11 would flip full screen back and
    // forth.
    if (k.repeat) {
        return;
    }
    if (!was_typing) {
        if (const std::optional<Shortcut> shortcut = shortcut_of(k.keysym.sym)) {
            if (engine::Scene* scene = engine_.scene()) {
                press_shortcut(*scene, *shortcut);
            }
            // The next scene shows the frame time as this one was left.
            if (*shortcut == Shortcut::FrameTime && seen_scene_) {
                // Read back from the object rather than flipped here, so the flag matches what the
                // shortcut really did; with no counter in the scene it becomes false.
                const engine::GameObject* counter = find_even_inactive(*seen_scene_, "FPSCounter");
                show_fps_ = counter && counter->active_self();
            }
            return;
        }
    }
    // Kept out of shortcut_of, so it works while a field has the keys too.
    if (k.keysym.sym == SDLK_F11) {
        full_screen_.toggle();
        lay_out_for_the_real_size();
    }
}

void WindowInput::pointer(int64_t id, bool down, engine::Vector2 pixel) {
    engine::Scene* scene = engine_.scene();
    if (!scene) {
        return;
    }
    const ViewMapping mapping = view_mapping(scene, output_width_, output_height_);
    if (down) {
        taps_.press(*scene, mapping, id, pixel);
        // Just the mouse starts a drag here, so a finger coming down does not move the starting
        // point of one under way.
        if (id == kMousePointer) {
            drag_from_ = pixel;
            drag_rows_ = 0;
        }
        return;
    }
    taps_.release(*scene, mapping, id, pixel);
    // A tap on a text field starts typing into it; a tap anywhere else ends the typing.
    stop_typing();
    if (engine::InputField* field = field_under_pixel(*scene, mapping, pixel)) {
        typing_ = field;
        painter_.set_typing(field);
        SDL_StartTextInput();
    }
}

// Goes by the key's meaning in the current layout, not its place on the keyboard, and takes no
// notice of modifiers. Nothing comes back for other keys, which lets key() go on to its own.
std::optional<Shortcut> WindowInput::shortcut_of(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return Shortcut::Escape;
        case SDLK_1:
        case SDLK_KP_1:
            return Shortcut::BuyShop0;
        case SDLK_2:
        case SDLK_KP_2:
            return Shortcut::BuyShop1;
        case SDLK_3:
        case SDLK_KP_3:
            return Shortcut::BuyShop2;
        case SDLK_d:
            return Shortcut::Demolish;
        case SDLK_s:
            return Shortcut::SpeedUp;
        case SDLK_p:
            return Shortcut::PowerUps;
        case SDLK_m:
            return Shortcut::Missions;
        case SDLK_l:
            return Shortcut::Leaderboard;
        case SDLK_F3:
            return Shortcut::FrameTime;
        case SDLK_TAB:
            return Shortcut::FocusNext;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Shortcut::PressFocused;
        default:
            return std::nullopt;
    }
}

// The list under the pointer scrolls a row per notch; wheel up goes back up the list.
void WindowInput::wheel(const SDL_MouseWheelEvent& w) {
    engine::Scene* scene = engine_.scene();
    if (!scene || w.y == 0) {
        return;
    }
    int x = 0;
    int y = 0;
    // SDL answers in window coordinates, so the position goes through window_to_output just as a
    // click does.
    SDL_GetMouseState(&x, &y);
    const ViewMapping mapping = view_mapping(scene, output_width_, output_height_);
    // With a flipped ("natural") direction SDL reports the opposite sign; turning it back makes a
    // positive count mean up in both cases.
    const int notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    if (engine::ScrollArea* area =
            scroll_area_under_pixel(*scene, mapping, window_to_output(x, y))) {
        // Added to rather than set, so several notches arriving within one frame all count.
        area->pending_rows -= notches;
    }
}

// A drag that began on a list moves it a row for every row's height the pointer travels;
// pulling up shows the rows further down.
void WindowInput::drag(engine::Vector2 pixel) {
    engine::Scene* scene = engine_.scene();
    if (!scene) {
        return;
    }
    const ViewMapping mapping = view_mapping(scene, output_width_, output_height_);
    // Looked up where the button went down, not where the pointer is now, so the list goes on
    // scrolling after the pointer has left it.
    engine::ScrollArea* area = scroll_area_under_pixel(*scene, mapping, drag_from_);
    if (!area) {
        return;
    }
    const float row = row_pixels(*area, mapping);
    // A row without height would make the division below meaningless.
    if (row <= 0) {
        return;
    }
    // Counted from the start of the drag, so part rows left over by the rounding are not lost
    // between events. With rows of 40 pixels, a pull from y 500 to 395 is 105 / 40, so 2 rows; if
    // 1 was handed on before, 1 more is added. Moving back to 455 gives 1 and takes a row off
    // again.
    const int rows = static_cast<int>((drag_from_.y - pixel.y) / row);
    area->pending_rows += rows - drag_rows_;
    drag_rows_ = rows;
}

// Whether a field takes the keys; one switched off since stops taking them.
bool WindowInput::typing() {
    // Asking can thus end the typing, which also stops SDL's text input and tells the painter.
    if (typing_ && !typing_->game_object().active_in_hierarchy()) {
        stop_typing();
    }
    return typing_ != nullptr;
}

void WindowInput::stop_typing() {
    // Text input is stopped just when it was started for a field, but the painter is told in
    // either case, so calling this twice does no harm.
    if (typing_) {
        SDL_StopTextInput();
    }
    typing_ = nullptr;
    painter_.set_typing(nullptr);
}

// Window coordinates to output pixels (they differ on high-density screens); the pixel's
// centre is where the pointer is.
engine::Vector2 WindowInput::window_to_output(int x, int y) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // In a window 800 wide with an output of 1600 the scale is 2, and x 10 becomes 21, the middle
    // of the two pixels it covers. A window without size gets a scale of 1 instead of a division
    // by zero.
    const float sx = w > 0 ? static_cast<float>(output_width_) / static_cast<float>(w) : 1;
    const float sy = h > 0 ? static_cast<float>(output_height_) / static_cast<float>(h) : 1;
    return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
}

}  // namespace desktop
