// Reads the command line and works out the data directory.
#include "app/settings.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "server/command_words.h"
#include "server/time_of_day.h"

namespace {

// Turns command-line arguments into a Settings value or one reason for refusal, and picks the data
// directory from the result. CLI11 writes plain options straight into the settings, while options
// with a format or range are only declared there and go through take_value in the order given.
// Rules between options come last, once every value is in place. The number readers accept a text
// only when it is a number from end to end, so "12px" fails.
bool read_number(const std::string& text, uint64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", so callers need their own range test. `out` can change
// even on failure: "12px" stores 12 before the leftover letters make it return false.
bool read_number(const std::string& text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The overload follows the type of the field passed in: settle_seconds is a double, frame_seconds
// a float and seed a 64-bit integer.
bool read_number(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Writes width and height only when both pass, so a refused size leaves the defaults alone. The
// split is at the first x, so in "10x20x30" the second part is "20x30", which is no number.
bool read_size(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    uint64_t w = 0;
    uint64_t h = 0;
    if (!read_number(text.substr(0, x), w) || !read_number(text.substr(x + 1), h)) {
        return false;
    }
    // The range is tested in 64 bits, before narrowing: 4294967312 would become 16 as a 32-bit int
    // and slip through.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// An http or https address with a host, an optional port from 1 to 65535 and an optional path.
bool is_server_url(const std::string& url) {
    std::string rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    // Without a slash, find gives npos and substr keeps the entire rest, so an address with no
    // path works too.
    const std::string authority = rest.substr(0, rest.find('/'));
    const auto colon = authority.rfind(':');
    const bool bracketed = authority.starts_with('[');
    // A bracketed IPv6 host has colons of its own, so its last colon starts a port only right
    // after the closing bracket: "[::1]:8080" has port 8080, while "[::1]" has none. The index
    // cannot go below zero, since a bracketed authority has '[' at position 0 and any colon after
    // it.
    const bool has_port = colon != std::string::npos && (!bracketed || authority[colon - 1] == ']');
    const std::string host = has_port ? authority.substr(0, colon) : authority;
    // Refusing @, ? and # here rules out user names before the host and a query or fragment
    // directly after it. A query behind a slash is part of the path and passes.
    if (host.empty() || host.find_first_of(" @?#") != std::string::npos) {
        return false;
    }
    if (has_port) {
        uint64_t port = 0;
        // A colon with nothing behind it is refused too, because an empty text is not a number.
        if (!read_number(authority.substr(colon + 1), port) || port < 1 || port > 65535) {
            return false;
        }
    }
    // Covers host, port and path together, and adds the tabs and line breaks that the host test
    // does not look for.
    return rest.find_first_of(" \t\r\n") == std::string::npos;
}

// Checks the value of an option that wants a particular kind and keeps it; returns why it is
// refused, or nothing.
std::string take_value(const std::string& name, const std::string& v, Settings& s) {
    // Both commands share save_command and save_file, so a second one would overwrite the first;
    // parse_settings refuses such pairs before it calls this.
    if (name == "--export-save" || name == "--import-save") {
        s.save_command =
            name == "--export-save" ? SaveCommand::ExportSave : SaveCommand::ImportSave;
        s.save_file = v;
        return v.empty() ? name + " wants a file" : "";
    }
    if (name == "--ads-fail") {
        uint64_t fails = 0;
        // The upper limit also keeps the later cast to int in range.
        if (!read_number(v, fails) || fails > 1000000) {
            return "--ads-fail wants a whole number from 0 to 1000000, not " + v;
        }
        s.ads_fail = static_cast<int>(fails);
    } else if (name == "--service-time") {
        // The current time goes along because the short HH:MM:SS form names no date and stands for
        // today in UTC.
        s.service_time = server::parse_service_time(v, std::chrono::system_clock::now());
        if (!s.service_time) {
            return "--service-time wants HH:MM:SS or YYYY-MM-DDTHH:MM:SSZ, not " + v;
        }
    } else if (name == "--title-id") {
        if (v.empty()) {
            return "--title-id wants a name";
        }
        s.title_id = v;
    } else if (name == "--size") {
        if (!read_size(v, s.screenshot_width, s.screenshot_height)) {
            return "--size wants WxH between 16 and 8192, not " + v;
        }
    } else if (name == "--seed") {
        if (!read_number(v, s.seed)) {
            return "--seed wants a whole number, not " + v;
        }
    } else if (name == "--frame-seconds") {
        // Written as !(x > 0) so that NaN, which fails every ordered comparison, is refused
        // together with zero and negatives. Infinity falls to the upper limit.
        if (!read_number(v, s.frame_seconds) || !(s.frame_seconds > 0) || s.frame_seconds > 10) {
            return "--frame-seconds wants a number above 0 and at most 10, not " + v;
        }
    } else if (name == "--settle-seconds") {
        if (!read_number(v, s.settle_seconds) || !(s.settle_seconds > 0) ||
            s.settle_seconds > 3600) {
            return "--settle-seconds wants a number above 0 and at most 3600, not " + v;
        }
    }
    // Options that CLI11 has already stored match no branch and end here as accepted.
    return "";
}

}  // namespace

// The defaults quoted here are plain text repeated from the Settings initialisers, such as
// 1080x1920 and seed 1, so a changed default has to be changed in both places.
std::string usage_text() {
    return "usage: shopstreet [options]\n"
           "  (no options)              play in a window\n"
           "  --headless                run without a window (with --script)\n"
           "  --script FILE|-           script lines to run headless\n"
           "  --interactive             with --script -: run each line as it arrives and\n"
           "                            flush its answer, for programs that play the game\n"
           "  --screenshot FILE.png     run the script headless, then draw one frame to a PNG\n"
           "  --size WxH                screenshot size in pixels (default 1080x1920)\n"
           "  --data-dir DIR            where the saved game and logs live\n"
           "  --data-root DIR           the folder holding the game's data/ (default: found\n"
           "                            from where the program is installed or built)\n"
           "  --server URL              the game's web server (default: one started in-process)\n"
           "  --offline                 play without the game's web server\n"
           "  --service-time T          the in-process server's time service answers this fixed\n"
           "                            time: HH:MM:SS today (UTC) or 2026-12-23T10:00:00Z\n"
           "  --title-id ID             the game's id at the server (default shopstreet)\n"
           "  --privacy-url URL         where the menu's privacy policy link leads\n"
           "  --store-host URL          the app store the rate buttons open\n"
           "                            (default https://play.google.com)\n"
           "  --store-app-id ID         the game's id on that store (default com.shopstreet.game)\n"
           "  --start-scene NAME        the first scene: menu (default) or town\n"
           "  --seed N                  random seed of a headless run (default 1)\n"
           "  --frame-seconds F         frame step of a headless run (default 1/60)\n"
           "  --settle-seconds S        how long a script's settle waits for each answer\n"
           "                            (default 10)\n"
           "  --cheats                  show the cheat controls\n"
           "  --fps                     show the frame-time display\n"
           "  --no-ads                  no advert banner or videos; rewards are granted at once\n"
           "  --ads-fail N              the next N advert loads fail, for tests\n"
           "  --verbose                 write the game's log to standard error\n"
           "  --restore-backup [FILE]   put a backup of the saved game back (default: the newest\n"
           "                            in DATA-DIR/backups), keeping the store it replaces\n"
           "  --export-save FILE        write the whole saved game to FILE as JSON\n"
           "  --import-save FILE        replace the saved game with FILE's, after checking it,\n"
           "                            keeping a backup of the one it replaces\n"
           "                            (these three go alone, with --data-dir at most)\n"
           "  --help                    show this text\n";
}

// CLI11 keeps references to fields of `s`, so `s` has to outlive the parse. The keep-the-last
// policy is set before any option is added because an option copies the defaults when it is
// created.
std::optional<Settings> parse_settings(const std::vector<std::string>& args, std::string& error) {
    Settings s;
    CLI::App app;
    // Called without a name, this removes CLI11's built-in help flag, so the library does not
    // print help of its own.
    app.set_help_flag();
    // Unknown arguments are collected instead of failing the parse, which lets the check on
    // remaining() name the first one in this program's own wording.
    app.allow_extras();
    // An option given twice keeps its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The backup's file is optional; an option after it is not a file.
    const CLI::Option* restore = app.add_option("--restore-backup", s.save_file)->expected(0, 1);
    // Declared without a target: take_value stores the file and the command together, and the
    // pointer is kept for counting uses.
    const CLI::Option* export_save = app.add_option("--export-save");
    const CLI::Option* import_save = app.add_option("--import-save");
    app.add_option("--data-dir", s.data_dir);
    app.add_flag("--headless", s.headless);
    app.add_flag("--offline", s.offline);
    app.add_flag("--interactive", s.interactive);
    app.add_flag("--cheats", s.cheats);
    app.add_flag("--verbose", s.verbose);
    app.add_flag("--fps", s.show_fps);
    app.add_flag("--no-ads", s.no_ads);
    app.add_option("--script", s.script);
    app.add_option("--screenshot", s.screenshot);
    app.add_option("--data-root", s.data_root);
    app.add_option("--server", s.server);
    app.add_option("--privacy-url", s.privacy_url);
    app.add_option("--store-host", s.store_host);
    app.add_option("--store-app-id", s.store_app_id);
    app.add_option("--start-scene", s.start_scene);
    // These names must match the branches of take_value. A name only in this list would be
    // accepted and ignored, and one only in take_value would be an unknown option.
    for (const char* checked : {"--ads-fail", "--service-time", "--title-id", "--size", "--seed",
                                "--frame-seconds", "--settle-seconds"}) {
        app.add_option(checked);
    }
    const command_words::Read read = command_words::read(app, args);
    if (!read.ok) {
        error = read.lacking.empty() ? read.error : read.lacking + " needs a value";
        return std::nullopt;
    }
    if (!app.remaining().empty()) {
        error = "unknown option " + app.remaining().front();
        return std::nullopt;
    }
    // Tested before the values are taken, because afterwards only the last command would be left
    // to see.
    if (restore->count() + export_save->count() + import_save->count() > 1) {
        error = "only one of --restore-backup, --export-save and --import-save at a time";
        return std::nullopt;
    }
    // Options other than --data-dir, which the save commands do not go with.
    std::string other_option;
    // Walking in the order given makes the first faulty value on the command line the one
    // reported.
    for (const command_words::Given& given : command_words::in_order(app)) {
        const bool alone = given.option == "--restore-backup" || given.option == "--export-save" ||
                           given.option == "--import-save" || given.option == "--data-dir";
        // Only the first such option is kept, for the message. Whether it matters is decided after
        // the loop, since the save command may come later on the line.
        if (!alone && other_option.empty()) {
            other_option = given.option;
        }
        // An accepted value sets `error` to empty, so nothing is left in it after the loop.
        error = take_value(given.option, given.value, s);
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    // The count is needed because the file is optional: an empty save_file alone cannot tell a
    // restore of the newest backup from no restore at all.
    if (restore->count() > 0) {
        s.save_command = SaveCommand::RestoreBackup;
    }
    // For "--seed 5 --export-save town.json" the message ends in --seed, and the reverse order
    // gives the same result.
    if (s.save_command != SaveCommand::None && !other_option.empty()) {
        error =
            "--restore-backup, --export-save and --import-save go alone, with --data-dir at "
            "most, not with " +
            other_option;
        return std::nullopt;
    }
    // A screenshot run is headless by itself, so either option is enough. A screenshot without a
    // script passes.
    if (!s.script.empty() && !s.headless && s.screenshot.empty()) {
        error = "--script needs --headless or --screenshot";
        return std::nullopt;
    }
    if (s.headless && !s.screenshot.empty()) {
        error = "--headless and --screenshot do not go together";
        return std::nullopt;
    }
    // An empty address counts as none given, which leaves the in-process server in use.
    if (!s.server.empty() && !is_server_url(s.server)) {
        error =
            "--server wants an http:// or https:// address such as http://127.0.0.1:8080, "
            "not " +
            s.server;
        return std::nullopt;
    }
    // Both parts are required: a script file does not qualify, nor does standard input without
    // --headless.
    if (s.interactive && (!s.headless || s.script != "-")) {
        error = "--interactive goes with --headless --script -";
        return std::nullopt;
    }
    if (s.offline && !s.server.empty()) {
        error = "--offline and --server do not go together";
        return std::nullopt;
    }
    // This tests whether a time was given, not which one, so midnight counts as well.
    if (s.service_time && (s.offline || !s.server.empty())) {
        error =
            "--service-time sets the in-process server, so it goes without --server and "
            "--offline";
        return std::nullopt;
    }
    return s;
}

// The first non-empty source wins. It only builds the path and does not create or check the
// directory.
std::string resolve_data_dir(const Settings& settings) {
    if (!settings.data_dir.empty()) {
        return settings.data_dir;
    }
    // A variable that is set but empty is treated as unset. This one is used exactly as given,
    // while the later sources get the game's folder appended.
    if (const char* d = std::getenv("SHOPSTREET_DATA_DIR"); d && *d) {
        return d;
    }
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        return std::string(x) + "/shopstreet";
    }
    const char* home = std::getenv("HOME");
    // Without HOME the path starts with "." and so depends on the working directory:
    // ./.local/share/shopstreet.
    return std::string(home && *home ? home : ".") + "/.local/share/shopstreet";
}
