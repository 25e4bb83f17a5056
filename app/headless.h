// The headless driver: runs script lines against the engine, with no window.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/engine.h"

struct HeadlessResult {
    int exit_code = 0;
    // Set when the script ended the run with `event quit` (the quit event already ran).
    bool quit = false;
};

// How long `settle` waits for each request's answer, in real seconds, unless told otherwise.
constexpr double kSettleSeconds = 10;

// Runs the lines in order, printing `print` and `state` output to `out` and a failing line's
// reason to `err`. The end of the script runs the quit event, like a real exit, unless
// `quit_at_end` is false; `kill` ends the process at once without it. `settle` fails once a
// request has had no answer for `settle_seconds`.
HeadlessResult run_script(engine::Engine& engine, const std::vector<ScriptLine>& lines,
                          float frame_seconds, std::ostream& out, std::ostream& err,
                          bool quit_at_end = true, double settle_seconds = kSettleSeconds);

// Runs each line as soon as it arrives on `in`, for a program that plays the game and reads its
// answers: what a line prints is flushed before the next line is read. A bad line stops the run
// there, as a failing line does; the end of the input runs the quit event.
HeadlessResult run_interactive(engine::Engine& engine, std::istream& in, float frame_seconds,
                               std::ostream& out, std::ostream& err,
                               double settle_seconds = kSettleSeconds);

// The one active object at the end of `path` (with `include_inactive`, the one object of any
// state), or null with the reason. "PATH[N]" picks the N-th match, from 0 in scene order.
engine::GameObject* resolve_path(engine::Scene& scene, const std::string& path, std::string& reason,
                                 bool include_inactive = false);
