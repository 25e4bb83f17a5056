// Runs headless scripts: frames, taps as a finger would, typed text, events, prints and state.
#include "app/headless.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/state_json.h"
#include "desktop/shortcuts.h"
#include "desktop/text_entry.h"

namespace {

// "PATH[N]" names the N-th object, from 0 in scene order, of those PATH matches: order rows
// are copies of one template and share their names.
std::optional<std::size_t> split_index(std::string& path) {
    // Each early return leaves `path` as it was, so a name that merely ends in a bracket is still
    // looked up literally.
    if (path.size() < 3 || path.back() != ']') {
        return std::nullopt;
    }
    // The last bracket is the one that counts: "Rows[1]/Row[2]" gives index 2 and the path
    // "Rows[1]/Row", where the earlier brackets stay part of the name.
    const auto open = path.rfind('[');
    // An index needs a name before it and something inside it. For "Row[]" the size is 5 and
    // `open` is 3, so 3 + 2 meets the size and it is turned down.
    if (open == std::string::npos || open == 0 || open + 2 == path.size()) {
        return std::nullopt;
    }
    std::size_t index = 0;
    const char* first = path.data() + open + 1;
    const char* last = path.data() + path.size() - 1;
    const auto [end, ec] = std::from_chars(first, last, index);
    // The digits must fill the brackets: for "Row[12]" the range covers just "12". "Row[1x]" stops
    // short of `last`, "Row[-1]" has no unsigned number to read, and a number too big for size_t
    // comes back as an error.
    if (ec != std::errc() || end != last) {
        return std::nullopt;
    }
    // Cut only once the number is read, because `first` and `last` point into this string.
    path.erase(open);
    return index;
}

}  // namespace

// Splits off any index, asks the scene for all matches, then picks by index or insists on a single
// match. `reason` is written only when null is returned, so callers should read it only then.
engine::GameObject* resolve_path(engine::Scene& scene, const std::string& full_path,
                                 std::string& reason, bool include_inactive) {
    std::string path = full_path;
    const std::optional<std::size_t> index = split_index(path);
    auto found = scene.find_by_path(path, include_inactive);
    if (index) {
        // With three matches the valid indexes are 0 to 2, so "Row[3]" is refused. No match at all
        // also ends here when an index was given, and is reported as 0 objects.
        if (*index >= found.size()) {
            reason = std::to_string(found.size()) +
                     (include_inactive ? " objects" : " active objects") + " match " + path +
                     ", so there is no " + full_path;
            return nullptr;
        }
        return found[*index];
    }
    const char* objects = include_inactive ? " objects" : " active objects";
    if (found.empty()) {
        reason =
            std::string("no") + (include_inactive ? " object" : " active object") + " at " + path;
        return nullptr;
    }
    // Several matches are refused instead of taking the first, which could act on the wrong object
    // unnoticed. The message names two of them, and adds dots from the third on, to help in
    // choosing a longer path or an index.
    if (found.size() > 1) {
        reason = std::to_string(found.size()) + objects + " match " + path + " (" +
                 found[0]->path() + ", " + found[1]->path() + (found.size() > 2 ? ", ..." : "") +
                 ")";
        return nullptr;
    }
    return found.front();
}

namespace {

// A headless run has no speakers: the sounds asked for are let go each frame.
void run_frames(engine::Engine& engine, uint64_t frames, float frame_seconds) {
    for (uint64_t i = 0; i < frames; ++i) {
        engine.step(frame_seconds);
        engine.take_sounds();
    }
}

// Runs frames until no request is on its way: one at once, so that answers already in are taken,
// then one each time an answer has arrived. Waiting for the network runs no frames, so a chain
// of requests takes the same frames on every run. The limit runs afresh from each answer, so
// each request of a chain has the whole of it; false once it passes with no answer.
bool settle(engine::Engine& engine, float frame_seconds, double limit_seconds) {
    using Clock = std::chrono::steady_clock;
    // The limit may be a fraction of a second, so it is converted to the clock's own ticks before
    // it is added to a time point.
    const auto limit =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit_seconds));
    auto deadline = Clock::now() + limit;
    const auto& pending = engine.services().requests_pending;
    run_frames(engine, 1, frame_seconds);
    // If no callable is set, nothing can be pending and the single frame above is all that runs.
    while (pending && pending()) {
        // Arrived work is looked at before the deadline, so an answer that came in just as time
        // ran out is still taken. With a limit of 10 s, three answers 8 s apart settle after about
        // 24 s without failing.
        if (engine.main_thread().has_work()) {
            run_frames(engine, 1, frame_seconds);
            deadline = Clock::now() + limit;
        } else if (Clock::now() >= deadline) {
            return false;
        } else {
            // A short sleep keeps the wait from spinning on the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// Stream formatting drops needless zeros: 10 reads "10", where std::to_string would give
// "10.000000".
std::string seconds_text(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

}  // namespace

// Lines run one after another on the same engine. The first failure writes its line number and
// reason to `err`, sets exit code 1 and returns at once, so later lines and the closing quit event
// are skipped, while the effects of earlier lines remain.
HeadlessResult run_script(engine::Engine& engine, const std::vector<ScriptLine>& lines,
                          float frame_seconds, std::ostream& out, std::ostream& err,
                          bool quit_at_end, double settle_seconds) {
    HeadlessResult result;
    for (const ScriptLine& line : lines) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        // Fetched again for each line, since a `scene` line changes what is loaded. It may be
        // null, and the cases that use it check for that.
        engine::Scene* scene = engine.scene();
        switch (line.verb) {
            case ScriptVerb::Frames:
                run_frames(engine, line.frames, frame_seconds);
                break;
            case ScriptVerb::Seconds: {
                const std::optional<uint64_t> frames =
                    frames_for_seconds(line.seconds, frame_seconds);
                if (!frames) {
                    err << where << "seconds " << line.seconds
                        << " are more frames than a run can count\n";
                    result.exit_code = 1;
                    return result;
                }
                run_frames(engine, *frames, frame_seconds);
                break;
            }
            // Reports instead of demanding: an absent object or an index past the end prints
            // "missing" and the script goes on. Only an ambiguous path or the lack of a scene
            // stops it.
            case ScriptVerb::Shown: {
                if (!scene) {
                    err << where << "cannot check " << line.target << ": no scene is loaded\n";
                    result.exit_code = 1;
                    return result;
                }
                std::string path = line.target;
                const std::optional<std::size_t> index = split_index(path);
                // Inactive objects are searched too, otherwise a hidden object could not be told
                // from a missing one.
                const auto found = scene->find_by_path(path, true);
                const engine::GameObject* object = nullptr;
                if (index) {
                    object = *index < found.size() ? found[*index] : nullptr;
                } else if (found.size() == 1) {
                    object = found[0];
                } else if (found.size() > 1) {
                    std::string reason;
                    // Called just for its message: several matches and no index make it return
                    // null with the reason filled in.
                    resolve_path(*scene, line.target, reason, true);
                    err << where << "cannot check " << line.target << ": " << reason << "\n";
                    result.exit_code = 1;
                    return result;
                }
                out << line.target
                    << (!object                         ? ": missing\n"
                        : object->active_in_hierarchy() ? ": shown\n"
                                                        : ": hidden\n");
                break;
            }
            case ScriptVerb::Tap:
            case ScriptVerb::Type:
            case ScriptVerb::Print: {
                std::string reason;
                // From here a null `object` means the line is refused. Each check below sets
                // `reason` and clears the pointer, so the later checks are skipped and the first
                // reason found is the one reported.
                engine::GameObject* object =
                    scene ? resolve_path(*scene, line.target, reason) : nullptr;
                if (!scene) {
                    reason = "no scene is loaded";
                }
                const char* verb = line.verb == ScriptVerb::Tap    ? "tap"
                                   : line.verb == ScriptVerb::Type ? "type into"
                                                                   : "print";
                if (object && line.verb == ScriptVerb::Tap) {
                    if (const char* refusal = engine::tap_refusal(*object)) {
                        reason = refusal;
                        object = nullptr;
                    } else if (const engine::GameObject* over = engine::covered_by(*object)) {
                        // A finger on the control would meet the panel on top first.
                        reason = "covered by " + over->name();
                        object = nullptr;
                    }
                }
                // This check and the one for labels below let the action further down use the
                // component without testing it again.
                if (object && line.verb == ScriptVerb::Type && !object->get<engine::InputField>()) {
                    reason = "it has no text field";
                    object = nullptr;
                }
                if (object && line.verb == ScriptVerb::Print && !object->get<engine::Text>()) {
                    reason = "it has no label";
                    object = nullptr;
                }
                if (!object) {
                    err << where << "cannot " << verb << " " << line.target << ": " << reason
                        << "\n";
                    result.exit_code = 1;
                    return result;
                }
                if (line.verb == ScriptVerb::Tap) {
                    // Reached only when tap_refusal gave no reason against the tap; using the
                    // button unchecked relies on that.
                    object->get<engine::Button>()->click();
                } else if (line.verb == ScriptVerb::Type) {
                    // The window's own typing, so the limit counts characters, never bytes.
                    auto* field = object->get<engine::InputField>();
                    // Emptied first, so that the typed text replaces what the field held.
                    field->text.clear();
                    desktop::type_into(*field, line.text);
                } else {
                    out << object->get<engine::Text>()->text << "\n";
                }
                break;
            }
            case ScriptVerb::Event:
                if (line.target == "pause") {
                    engine.send_pause(true);
                } else if (line.target == "resume") {
                    engine.send_pause(false);
                } else if (line.target == "focus-lost") {
                    engine.send_focus(false);
                } else if (line.target == "focus-gained") {
                    engine.send_focus(true);
                } else {
                    // Any target other than the four named above counts as quit. Returning here
                    // also passes over the quit event at the end of the script, so it is not sent
                    // twice.
                    engine.send_quit();
                    result.quit = true;
                    return result;
                }
                break;
            case ScriptVerb::Kill:
                // A crash: nothing more is written, no event runs, no save happens.
                out.flush();
                // SIGKILL cannot be caught and runs no destructors or exit handlers, so output
                // still in a buffer would be lost. The C++ streams and the C ones are therefore
                // flushed before the signal.
                err.flush();
                std::cout.flush();
                std::fflush(nullptr);
                std::raise(SIGKILL);
                break;
            case ScriptVerb::State:
                out << scene_state_json(engine) << "\n";
                break;
            case ScriptVerb::Settle:
                if (!settle(engine, frame_seconds, settle_seconds)) {
                    err << where << "a request had no answer for " << seconds_text(settle_seconds)
                        << " s\n";
                    result.exit_code = 1;
                    return result;
                }
                break;
            case ScriptVerb::Key:
                // A key that acts on nothing (covered, greyed out, a panel that must be
                // answered) does nothing, as in the window; the script goes on.
                if (scene) {
                    // With no scene loaded the key is dropped silently, whereas a tap would stop
                    // the script.
                    desktop::press_shortcut(*scene, *desktop::shortcut_named(line.target));
                }
                break;
            case ScriptVerb::Scene:
                if (!engine.load_scene_now(line.target)) {
                    err << where << "no scene named " << line.target << "\n";
                    result.exit_code = 1;
                    return result;
                }
                break;
        }
    }
    // Reached only when no line failed and none was `event quit`; an empty script gets here too.
    if (quit_at_end) {
        engine.send_quit();
        result.quit = true;
    }
    return result;
}

// Each parsed line becomes a script of its own for run_script, with the quit event at its end
// turned off; otherwise the game would be told to quit after the first line.
HeadlessResult run_interactive(engine::Engine& engine, std::istream& in, float frame_seconds,
                               std::ostream& out, std::ostream& err, double settle_seconds) {
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ScriptLine line;
        std::string error;
        // The count goes up for blank lines as well, so the numbers in messages match the lines as
        // they were sent.
        const ParsedLine parsed = parse_line(raw, ++number, line, error);
        if (parsed == ParsedLine::Bad) {
            err << error << "\n";
            return HeadlessResult{1, false};
        }
        if (parsed == ParsedLine::Blank) {
            continue;
        }
        const HeadlessResult result = run_script(engine, {line}, frame_seconds, out, err,
                                                 /*quit_at_end=*/false, settle_seconds);
        // Flushed before the result is examined, so the reason for a failing line gets out too.
        out.flush();
        err.flush();
        // After `event quit` the event has already run inside run_script, so returning here avoids
        // a second one. A failed line ends the run without any.
        if (result.exit_code != 0 || result.quit) {
            return result;
        }
    }
    // The input has ended. A last line without a line break has still been run, because getline
    // hands it over before it reports the end.
    engine.send_quit();
    return HeadlessResult{0, true};
}
