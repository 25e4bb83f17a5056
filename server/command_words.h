// A program's command line read with CLI11: the options and values given, in the order given,
// so each program checks every value in its own words and names the first wrong one.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace command_words {

struct Given {
    std::string option;
    // Empty for a flag, and for an option whose value is optional and was left out.
    std::string value;
};

struct Read {
    bool ok = false;
    // The option given without its value; empty when it was something else.
    std::string lacking;
    // CLI11's own words for any other refusal.
    std::string error;
};

// Reads `args`, the words after the program's name, into `app`.
inline Read read(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    Read out;
    try {
        app.parse(reversed);
        out.ok = true;
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 opens the reason with the option's name.
        const std::string what = e.what();
        out.lacking = what.substr(0, what.find(':'));
    } catch (const CLI::ParseError& e) {
        out.error = e.what();
    }
    return out;
}

// Every option given, each time it was given, with the value it took then.
inline std::vector<Given> in_order(const CLI::App& app) {
    std::vector<Given> out;
    std::vector<const CLI::Option*> taken;
    for (const CLI::Option* option : app.parse_order()) {
        const auto seen = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), option));
        taken.push_back(option);
        const bool has_value = option->get_expected_max() > 0 && seen < option->results().size();
        out.push_back({option->get_name(), has_value ? option->results()[seen] : std::string()});
    }
    return out;
}

// Reads `args` as options of one value each, `flags`, each given any number of times, and hands
// every value to `take(option, value)` in the order given. False with the first refusal in
// `error`: an option without its value, a word no option takes, a value `take` refuses.
template <class Take>
bool read_values(const std::vector<std::string>& args, std::initializer_list<const char*> flags,
                 Take take, std::string& error) {
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    for (const char* flag : flags) {
        app.add_option(flag)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    const Read got = read(app, args);
    if (!got.ok) {
        error = got.lacking.empty() ? got.error : got.lacking + " wants a value";
        return false;
    }
    if (!app.remaining().empty()) {
        error = "unknown option " + app.remaining().front();
        return false;
    }
    for (const Given& given : in_order(app)) {
        if (!take(given.option, given.value)) {
            error = given.option + ": " + given.value + " is not an allowed value";
            return false;
        }
    }
    return true;
}

}  // namespace command_words
