// Parses headless script lines; nothing runs until every line reads correctly.
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include "desktop/shortcut_keys.h"

namespace {

// Turns script text into checked ScriptLine records, each carrying its line number, a verb and the
// arguments that verb uses. parse_script feeds a stream through parse_line one line at a time and
// gives up at the first bad one, so a caller gets a complete list or none. Durations stay in
// seconds until the frame step is known: check_frame_counts then tests them through
// frames_for_seconds, which does the conversion.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits off the first word; `rest` keeps everything after it, trimmed.
std::string first_word(const std::string& s, std::string& rest) {
    const auto sp = s.find_first_of(" \t");
    if (sp == std::string::npos) {
        rest.clear();
        return s;
    }
    rest = trim(s.substr(sp));
    return s.substr(0, sp);
}

// Expects trimmed input, so a space or tab inside it means a second word. Empty input fails too,
// which lets callers refuse a missing argument with the same test.
bool one_word(const std::string& s) {
    return !s.empty() && s.find_first_of(" \t") == std::string::npos;
}

// The refusal text in parse_line spells these names out by hand, so a name added here must be
// added there as well.
const char* const kEvents[] = {"pause", "resume", "focus-lost", "focus-gained", "quit"};

}  // namespace

// Blank leaves `out` and `error` untouched. Bad can leave `out` half filled, with its number and
// perhaps its verb set, so callers should use it only after Line.
ParsedLine parse_line(const std::string& text, int number, ScriptLine& out, std::string& error) {
    std::string raw = text;
    // The comment is cut before the verb is known, so a # ends the line even inside a text: "type
    // Name a # b" types "a".
    if (const auto hash = raw.find('#'); hash != std::string::npos) {
        raw.erase(hash);
    }
    const std::string line = trim(raw);
    if (line.empty()) {
        return ParsedLine::Blank;
    }
    std::string rest;
    const std::string verb = first_word(line, rest);
    out = ScriptLine{};
    out.number = number;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return ParsedLine::Bad;
    };
    if (verb == "frames") {
        out.verb = ScriptVerb::Frames;
        // Parsing into an unsigned type refuses "-5", and requiring the parse to reach the end
        // refuses "1.5", which stops at the point.
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out.frames);
        if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) {
            return fail("frames wants a whole number of frames, not '" + rest + "'");
        }
    } else if (verb == "seconds") {
        out.verb = ScriptVerb::Seconds;
        // Fractions and exponents pass, so "1e3" is 1000 seconds. from_chars also reads "inf" and
        // "nan", hence the finiteness test beside the sign test.
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out.seconds);
        if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() ||
            !std::isfinite(out.seconds) || out.seconds < 0) {
            return fail("seconds wants a number of seconds, not '" + rest + "'");
        }
    } else if (verb == "tap" || verb == "print") {
        out.verb = verb == "tap" ? ScriptVerb::Tap : ScriptVerb::Print;
        if (!one_word(rest)) {
            return fail(verb + " wants one object name or path");
        }
        out.target = rest;
    } else if (verb == "shown") {
        // Unlike tap and print, this keeps the whole remainder, so a name containing spaces stays
        // in one piece.
        out.verb = ScriptVerb::Shown;
        if (rest.empty()) {
            return fail("shown wants an object name or path");
        }
        out.target = rest;
    } else if (verb == "type") {
        out.verb = ScriptVerb::Type;
        // The remainder needs its own string: first_word changes its second argument before it
        // takes the word from the first, so passing `rest` twice would lose the target.
        std::string text;
        out.target = first_word(rest, text);
        if (out.target.empty()) {
            return fail("type wants an object name or path and a text");
        }
        out.text = text;
    } else if (verb == "event") {
        out.verb = ScriptVerb::Event;
        bool known = false;
        for (const char* e : kEvents) {
            known = known || rest == e;
        }
        if (!known) {
            return fail("event wants pause, resume, focus-lost, focus-gained or quit, not '" +
                        rest + "'");
        }
        out.target = rest;
    } else if (verb == "scene") {
        out.verb = ScriptVerb::Scene;
        if (!one_word(rest)) {
            return fail("scene wants one scene name");
        }
        out.target = rest;
    } else if (verb == "key") {
        out.verb = ScriptVerb::Key;
        if (!desktop::shortcut_named(rest)) {
            return fail("key wants Escape, 1, 2, 3, D, S, P, M, L, F3, Tab or Return, not '" +
                        rest + "'");
        }
        out.target = rest;
    } else if (verb == "kill" || verb == "state" || verb == "settle") {
        out.verb = verb == "kill"    ? ScriptVerb::Kill
                   : verb == "state" ? ScriptVerb::State
                                     : ScriptVerb::Settle;
        if (!rest.empty()) {
            return fail(verb + " takes nothing after it");
        }
    } else {
        return fail("unknown command '" + verb + "'");
    }
    return ParsedLine::Line;
}

// An empty stream gives an empty list, which is a success and differs from the nullopt of a bad
// line.
std::optional<std::vector<ScriptLine>> parse_script(std::istream& in, std::string& error) {
    std::vector<ScriptLine> lines;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ScriptLine line;
        // The number rises for blank and comment lines too, so messages match the line numbers an
        // editor shows.
        switch (parse_line(raw, ++number, line, error)) {
            case ParsedLine::Bad:
                return std::nullopt;
            case ParsedLine::Line:
                lines.push_back(std::move(line));
                break;
            case ParsedLine::Blank:
                break;
        }
    }
    return lines;
}

std::optional<uint64_t> frames_for_seconds(double seconds, float frame_seconds) {
    // Rounds up so the run covers the whole time: 1.1 s at a 0.25 s step is 4.4, so 5 frames. The
    // small subtraction absorbs float error: 0.7 divided by 0.7f is about 1.00000002, which would
    // otherwise round up to 2 frames. Zero seconds still gives 0.
    const double frames = std::ceil(seconds / frame_seconds - 1e-6);
    // 2^64: the first count a 64-bit frame counter cannot hold.
    if (!(frames >= 0) || frames >= 18446744073709551616.0) {
        // The negated comparison also catches NaN, and both tests must precede the cast, which is
        // undefined for a value outside the 64-bit range.
        return std::nullopt;
    }
    return static_cast<uint64_t>(frames);
}

bool check_frame_counts(const std::vector<ScriptLine>& lines, float frame_seconds,
                        std::string& error) {
    for (const ScriptLine& line : lines) {
        // Lines are tested one by one, not as a sum. A `frames` line needs no test because its
        // count was parsed straight into 64 bits.
        if (line.verb == ScriptVerb::Seconds && !frames_for_seconds(line.seconds, frame_seconds)) {
            // A stream prints a huge value briefly, such as 1e+30, where std::to_string would
            // write out all its digits.
            std::ostringstream what;
            what << "line " << line.number << ": seconds " << line.seconds
                 << " are more frames than a run can count";
            error = what.str();
            return false;
        }
    }
    return true;
}
