// shopstreet-server's command line: each wrong value is refused by name, the first one given
// first, and --help wins over what follows it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "server/command_line.h"

namespace {

// Builds the argument vector a real start would pass, with the program name at index 0. The vector
// is taken by value so the insertion leaves the caller's row as it was. Unlike the argv of main,
// it has no null pointer after the last argument, so the parser has to go by the count.
std::variant<server::ServerCommand, std::string> parse_args(std::vector<const char*> args) {
    args.insert(args.begin(), "shopstreet-server");
    return server::parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(ServerCommandLine, RefusesEachBadValueWithItsOwnReason) {
    // Every row is matched on its whole message, so a change of wording has to be made here too.
    // Values sit just past a limit where there is one: 65536 is one above the highest port, and
    // 0.01 hours is 36 seconds, under the minimum of 60.
    const struct {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"--listen", "nohost", "--db", "x"}, "--listen must be HOST:PORT, got nohost"},
        {{"--listen", "h:65536", "--db", "x"}, "--listen must be HOST:PORT, got h:65536"},
        {{"--listen", "h:1", "--db", "x", "--session-hours", "0.01"},
         "--session-hours must be a number of hours from 1/60 (one minute) to 8760, got 0.01"},
        {{"--listen", "h:1", "--db", "x", "--title-id", ""}, "--title-id must not be empty"},
        {{"--listen", "h:1", "--db", "x", "--service-time", "noon"},
         "--service-time must be HH:MM:SS or YYYY-MM-DDTHH:MM:SSZ, got noon"},
        {{"--listen", "h:1", "--db", "x", "--bogus", "1"}, "unknown argument --bogus"},
        {{"--listen", "h:1", "--db", "x", "stray"}, "unknown argument stray"},
        {{"--listen", "h:1", "--db"}, "--db needs a value"},
        {{"--db", "x"}, "--listen HOST:PORT is required"},
        {{"--listen", "h:1"}, "--db FILE or --db CONNINFO is required"},
        {{"--listen", "h:1", "--db", "x", "--key", "k"}, "--cert and --key go together"},
        // The first wrong value given is the one named, even when a later one mends it.
        {{"--listen", "bad", "--listen", "h:1", "--db", "x"},
         "--listen must be HOST:PORT, got bad"},
    };
    for (const auto& c : cases) {
        const auto refused = parse_args(c.args);
        // Stops the test if the line was accepted, since std::get below would throw on the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << c.says;
        EXPECT_EQ(std::get<std::string>(refused), c.says);
    }
}

TEST(ServerCommandLine, HelpWinsOverWhatFollowsAndTheLastValueCounts) {
    // None of these lines gives --listen or a database, so help has to skip the check for required
    // arguments as well. Without help, "--db" would lack its value and "--bogus" would be unknown.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--help"}, {"-h", "--db"}, {"--help", "--bogus"}}) {
        const auto parsed = parse_args(args);
        ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(parsed)) << args.back();
        EXPECT_TRUE(std::get<server::ServerCommand>(parsed).help);
    }
    const auto parsed = parse_args(
        {"--listen", "h:1", "--listen", "[::1]:8080", "--db", "a", "--db", "b", "--log-json"});
    ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(parsed))
        << std::get<std::string>(parsed);
    const auto& command = std::get<server::ServerCommand>(parsed);
    // The second --listen replaces "h:1", and the brackets that part an IPv6 address from its port
    // are not kept in the host.
    EXPECT_EQ(command.host, "::1");
    EXPECT_EQ(command.port, 8080);
    EXPECT_EQ(command.options.db_path, "b");
    EXPECT_TRUE(command.options.log_json);
}

}  // namespace
