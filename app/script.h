// Headless scripts: the lines a test or an automation feeds the game, checked before any runs.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

enum class ScriptVerb {
    Frames,
    Seconds,
    Tap,
    Type,
    Event,
    Kill,
    Print,
    Shown,
    State,
    Scene,
    Settle,
    Key
};

struct ScriptLine {
    int number = 0;
    ScriptVerb verb = ScriptVerb::Frames;
    uint64_t frames = 0;
    double seconds = 0;
    // The object path, event name, scene name or key name.
    std::string target;
    // The text of a `type` line.
    std::string text;
};

enum class ParsedLine { Line, Blank, Bad };

// Parses one line of a script (a comment or blank line is Blank); a bad line sets
// "line N: <what is wrong>".
ParsedLine parse_line(const std::string& text, int number, ScriptLine& out, std::string& error);

// Parses a whole script; on the first bad line returns nothing and "line N: <what is wrong>".
std::optional<std::vector<ScriptLine>> parse_script(std::istream& in, std::string& error);

// The frames a `seconds` line runs at this frame step (the last one may end a little past the
// time), or nothing when there are more than a frame count holds.
std::optional<uint64_t> frames_for_seconds(double seconds, float frame_seconds);
// Refuses a script with a `seconds` line of more frames than a count holds, naming the line.
bool check_frame_counts(const std::vector<ScriptLine>& lines, float frame_seconds,
                        std::string& error);
