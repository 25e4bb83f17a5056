// Headless scripts: the lines a test or an automation feeds the game, checked before any runs.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

enum class ScriptVerb { Frames, Seconds, Tap, Type, Event, Kill, Print, State, Scene, Settle };

struct ScriptLine {
    int number = 0;
    ScriptVerb verb = ScriptVerb::Frames;
    uint64_t frames = 0;
    double seconds = 0;
    // The object path, event name or scene name.
    std::string target;
    // The text of a `type` line.
    std::string text;
};

// Parses a whole script; on the first bad line returns nothing and "line N: <what is wrong>".
std::optional<std::vector<ScriptLine>> parse_script(std::istream& in, std::string& error);
