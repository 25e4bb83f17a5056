// Accounts against the real server: login, custom ids, display names, tickets, restarts.
#include <string>

#include "server/command_line.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// A custom id stands for one player: the first login creates the account and later ones return the
// same player_id, each with a ticket of its own.
TEST_P(StoreTest, LoginCreatesOnceAndFindsTheSamePlayerAgain) {
    const Reply first = login_reply("device-0000-aaaa");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_TRUE(first.value["newly_created"].get<bool>());
    const std::string player = first.value["player_id"];

    const Reply again = login_reply("device-0000-aaaa");
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.value["newly_created"].get<bool>());
    EXPECT_EQ(again.value["player_id"], player);
    EXPECT_NE(again.value["session_ticket"], first.value["session_ticket"]);

    // The false turns off account creation. A known id still logs in, while the unknown one below
    // gets 404 and no new account.
    const Reply without_create = login_reply("device-0000-aaaa", false);
    EXPECT_EQ(without_create.value["player_id"], player);

    const Reply unknown = login_reply("device-0000-bbbb", false);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.value["error"], "AccountNotFound");

    // The id exists, but the request names a different game, so it is refused for its title_id
    // before the account matters.
    const Reply other_game =
        post("/api/v1/login", {{"title_id", "another-game"}, {"custom_id", "device-0000-aaaa"}});
    EXPECT_EQ(other_game.status, 400);
    EXPECT_NE(other_game.value["message"].get<std::string>().find("title_id"), std::string::npos);
}

// An id is text of 10 to 128 printable ASCII characters without spaces. The lengths are tried on
// both sides of each limit, and the ids with a bad character are long enough to be refused for
// that character alone.
TEST_P(StoreTest, CustomIdRules) {
    const struct {
        // Held as json so that a number and a null can be sent as well as text. The number has 13
        // digits, so it fails for its type and not for its length.
        json custom_id;
        int status;
    } cases[] = {
        {std::string(9, 'a'), 400},
        {std::string(10, 'a'), 200},
        {std::string(128, 'b'), 200},
        {std::string(129, 'c'), 400},
        {"device with space", 400},
        {"device\twith-tab", 400},
        {"device\x7f-delete", 400},
        {"caf\xc3\xa9-device-01", 400},
        {"~!@#$%^&*()_+{}|:<>?", 200},
        {1234567890123, 400},
        {json(), 400},
    };
    for (const auto& c : cases) {
        const Reply reply = post(
            "/api/v1/login",
            {{"title_id", "shopstreet"}, {"custom_id", c.custom_id}, {"create_account", true}});
        EXPECT_EQ(reply.status, c.status) << c.custom_id.dump();
        if (reply.status == 400) {
            EXPECT_EQ(reply.value["error"], "InvalidParameter");
            EXPECT_NE(reply.body.find("custom_id"), std::string::npos) << reply.body;
            // get<std::string>() throws on a number or null, so the check is kept to text. It
            // makes sure that a refusal names the field without repeating what the client sent.
            if (c.custom_id.is_string()) {
                EXPECT_EQ(reply.body.find(c.custom_id.get<std::string>()), std::string::npos);
            }
        }
    }
}

TEST_P(StoreTest, DisplayNamesAreTrimmedAndChecked) {
    const std::string ticket = login("device-names-001");
    // A default json value is null: a new account has the field, with no name in it yet.
    EXPECT_EQ(get("/api/v1/account", ticket).value["display_name"], json());

    // Each accented letter takes two bytes in UTF-8, so this name is 50 bytes but 25 characters.
    // That it is accepted, and refused with one letter more, shows that the limit counts
    // characters.
    std::string twenty_five_accented;
    for (int i = 0; i < 25; ++i) {
        twenty_five_accented += "\xc3\xa9";
    }
    // Spaces at the ends are removed before the length is judged: "   Bo   " is eight characters
    // as sent but two once trimmed, too short. A newline at the end is refused and not trimmed,
    // like the other control characters, U+0085 among them. The split literals keep the letter a
    // out of the hex escape before it, which would otherwise read on into it.
    const struct {
        std::string sent;
        int status;
        std::string stored;
    } cases[] = {
        {"  Anna Lee  ", 200, "Anna Lee"},
        {"Bo", 400, ""},
        {"   Bo   ", 400, ""},
        {std::string(25, 'x'), 200, std::string(25, 'x')},
        {std::string(26, 'x'), 400, ""},
        {twenty_five_accented, 200, twenty_five_accented},
        {twenty_five_accented + "\xc3\xa9", 400, ""},
        {"Ann\x01"
         "a",
         400, ""},
        {"Anna\n", 400, ""},
        {"Ann\xc2\x85"
         "a",
         400, ""},
        {"Zo\xc3\xab \xc3\x9cnal", 200, "Zo\xc3\xab \xc3\x9cnal"},
    };
    for (const auto& c : cases) {
        const Reply reply = set_name(ticket, c.sent);
        ASSERT_EQ(reply.status, c.status) << c.sent << ": " << reply.body;
        if (c.status == 200) {
            EXPECT_EQ(reply.value["display_name"], c.stored);
            // Read back with a second request, which shows that the name was stored and not just
            // echoed in the reply.
            EXPECT_EQ(get("/api/v1/account", ticket).value["display_name"], c.stored);
        } else {
            EXPECT_EQ(reply.value["error"], "InvalidParameter");
            EXPECT_NE(reply.body.find("display_name"), std::string::npos);
        }
    }
}

// Names are unique without regard to case but are kept as typed. Players can change the case of
// their own name, since the match found is then themselves.
TEST_P(StoreTest, ANameTakenInAnotherCaseIsRefused) {
    const std::string anna = login("device-names-anna");
    const std::string bob = login("device-names-bob1");
    ASSERT_EQ(set_name(anna, "Anna").status, 200);

    const Reply taken = set_name(bob, "aNNA");
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.value["error"], "NameNotAvailable");
    EXPECT_EQ(set_name(anna, "ANNA").value["display_name"], "ANNA");

    ASSERT_EQ(set_name(anna, "\xc3\x89mile").status, 200);
    // The capital and small accented letters have different bytes, so a comparison that folded
    // ASCII alone would let this name through.
    EXPECT_EQ(set_name(bob, "\xc3\xa9MILE").status, 409);
    // Anna's old name is free again once she has left it.
    EXPECT_EQ(set_name(bob, "anna").status, 200);
}

TEST_P(StoreTest, ExpiredAndForgedTicketsAreRefused) {
    // A ticket starts with 16 characters that identify the session, followed by 64 of secret; the
    // altered tickets below are cut and joined at that point.
    const std::string ticket = login("device-ticket-01");
    std::string upper = ticket;
    for (char& c : upper) {
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The right session with a made-up secret, and a made-up session altogether.
    const std::string wrong_secret = ticket.substr(0, 16) + std::string(64, 'a');
    const std::string forged = std::string(15, '0') + "9" + std::string(64, 'a');
    const struct {
        const char* what;
        Headers headers;
    } cases[] = {
        {"no header", {}},
        {"no ticket", {{"Authorization", "Bearer "}}},
        {"forged", {{"Authorization", "Bearer " + forged}}},
        {"wrong secret", {{"Authorization", "Bearer " + wrong_secret}}},
        {"another scheme", {{"Authorization", "Basic " + ticket}}},
        {"altered", {{"Authorization", "Bearer " + upper}}},
        {"truncated", {{"Authorization", "Bearer " + ticket.substr(1)}}},
    };
    // The replies must be alike in status, error and challenge header, so a caller cannot tell a
    // wrong secret from a session that does not exist.
    for (const auto& c : cases) {
        Reply reply = exchange(port(), "GET", "/api/v1/account", c.headers, "");
        EXPECT_EQ(reply.status, 401) << c.what;
        EXPECT_EQ(reply.value["error"], "NotAuthenticated") << c.what;
        EXPECT_EQ(reply.headers["www-authenticate"], "Bearer") << c.what;
    }
    // The scheme is read in any case, and the ticket after any number of spaces.
    for (const char* scheme : {"bearer ", "BEARER ", "Bearer   "}) {
        EXPECT_EQ(
            exchange(port(), "GET", "/api/v1/account", {{"Authorization", scheme + ticket}}, "")
                .status,
            200)
            << scheme;
    }

    // One second before the 24 hours are up the ticket works; two seconds later, one past the
    // limit, it does not. The request in between succeeded, so using a ticket does not extend its
    // life.
    advance(std::chrono::hours(24) - std::chrono::seconds(1));
    EXPECT_EQ(get("/api/v1/account", ticket).status, 200);
    advance(std::chrono::seconds(2));
    EXPECT_EQ(get("/api/v1/account", ticket).status, 401);
    EXPECT_EQ(set_statistic(ticket, "TownRank", 3).status, 401);
}

TEST_P(StoreTest, LogoutEndsTheTicketAndAPlayerKeepsFiveSessions) {
    const Reply first = login_reply("device-sessions-01");
    ASSERT_EQ(first.status, 200);
    // Logged in at 2024-05-01 14:03:27 UTC for the default 24 hours.
    EXPECT_EQ(first.value["expires_at"], "2024-05-02T14:03:27Z");

    // Ends up with six tickets in order of login, oldest at index 0, and the later checks rely on
    // that order.
    std::vector<std::string> tickets = {first.value["session_ticket"]};
    for (int i = 0; i < 5; ++i) {
        tickets.push_back(login("device-sessions-01"));
    }
    // The sixth login ended the oldest session; the five newest stay.
    EXPECT_EQ(get("/api/v1/account", tickets[0]).status, 401);
    for (std::size_t i = 1; i < tickets.size(); ++i) {
        EXPECT_EQ(get("/api/v1/account", tickets[i]).status, 200) << i;
    }
    // Another player's sessions are not counted with these.
    const std::string other = login("device-sessions-02");
    EXPECT_EQ(get("/api/v1/account", tickets[1]).status, 200);

    // Ends the newest session. Its ticket then fails even for a second logout, while the player's
    // other sessions carry on.
    const Reply out = post("/api/v1/logout", json::object(), tickets[5]);
    EXPECT_EQ(out.status, 200) << out.body;
    EXPECT_EQ(get("/api/v1/account", tickets[5]).status, 401);
    EXPECT_EQ(post("/api/v1/logout", json::object(), tickets[5]).status, 401);
    EXPECT_EQ(post("/api/v1/logout", json::object()).status, 401);
    EXPECT_EQ(get("/api/v1/account", tickets[4]).status, 200);
    EXPECT_EQ(get("/api/v1/account", other).status, 200);

    // After a restart the sessions are counted again, the ended ones left out: four live ones and
    // a new login make five, and one more login ends the oldest.
    start();
    const std::string sixth = login("device-sessions-01");
    EXPECT_EQ(get("/api/v1/account", tickets[1]).status, 200);
    const std::string seventh = login("device-sessions-01");
    EXPECT_EQ(get("/api/v1/account", tickets[1]).status, 401);
    // The five sessions that should be left: three from before the restart and the two opened
    // after it.
    for (const std::string& ticket : {tickets[2], tickets[3], tickets[4], sixth, seventh}) {
        EXPECT_EQ(get("/api/v1/account", ticket).status, 200);
    }
}

TEST_P(StoreTest, SessionsShorterThanAMinuteAreRefusedAtStart) {
    // 0.0001 hours is 0.36 seconds and 0.5 / 60 is half a minute; both are positive and still too
    // short.
    for (const double hours : {0.0001, 0.0, -1.0, 0.5 / 60}) {
        options_.session_hours = hours;
        EXPECT_THROW(start(), std::runtime_error) << hours;
    }
    // Exactly one minute, the shortest length accepted. The ticket is then tried at 59 and at 61
    // seconds.
    options_.session_hours = 1.0 / 60;
    ASSERT_NO_THROW(start());
    const std::string ticket = login("device-minute-01");
    advance(std::chrono::seconds(59));
    EXPECT_EQ(get("/api/v1/account", ticket).status, 200);
    advance(std::chrono::seconds(2));
    EXPECT_EQ(get("/api/v1/account", ticket).status, 401);

    // The command line applies the same limit by itself. The result is a variant that holds text
    // when the arguments are refused and a ServerCommand when they are accepted; 0.02 hours is 72
    // seconds.
    const auto parsed = [](const char* hours) {
        const char* argv[] = {"shopstreet-server", "--listen",        "127.0.0.1:0", "--db",
                              "x.sqlite3",         "--session-hours", hours};
        return server::parse_command_line(7, argv);
    };
    EXPECT_TRUE(std::holds_alternative<std::string>(parsed("0.0001")));
    EXPECT_TRUE(std::holds_alternative<server::ServerCommand>(parsed("0.02")));
}

// Builds three named players with ranks 0, 10 and 20, restarts the server on the same store, and
// compares what it returns with what was there before.
TEST_P(StoreTest, ARestartKeepsEveryAccount) {
    std::vector<std::string> ids;
    std::string first_ticket;
    for (int i = 0; i < 3; ++i) {
        const Reply reply = login_reply("device-restart-" + std::to_string(i));
        ids.push_back(reply.value["player_id"]);
        const std::string ticket = reply.value["session_ticket"];
        ASSERT_EQ(set_name(ticket, "Player " + std::to_string(i)).status, 200);
        ASSERT_EQ(set_statistic(ticket, "TownRank", 10 * i).status, 200);
        if (i == 0) {
            first_ticket = ticket;
        }
    }
    // The whole reply is kept as text, so the comparison after the restart covers the order, names
    // and values together.
    const std::string board = leaderboard(first_ticket, "statistic=TownRank").body;

    start();

    for (int i = 0; i < 3; ++i) {
        // Account creation is off, so a lost account shows up as a failed login and is not quietly
        // replaced by a new one.
        const Reply again = login_reply("device-restart-" + std::to_string(i), false);
        ASSERT_EQ(again.status, 200);
        EXPECT_EQ(again.value["player_id"], ids[i]);
        EXPECT_FALSE(again.value["newly_created"].get<bool>());
        EXPECT_EQ(get("/api/v1/account", again.value["session_ticket"]).value["display_name"],
                  "Player " + std::to_string(i));
    }
    // Sessions are stored too: a ticket from before the restart still works without a new login.
    EXPECT_EQ(get("/api/v1/account", first_ticket).status, 200);
    EXPECT_EQ(leaderboard(first_ticket, "statistic=TownRank").body, board);
}

// Runs each StoreTest above against both databases, so the two stores must behave alike down to
// these details.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         store_name);

}  // namespace
}  // namespace server_test
