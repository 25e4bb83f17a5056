// The town kept on the server and the codes that move it, on both stores.
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "server/transfer_codes.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// A save as the game's export writes it; with `padding`, a text of that many bytes besides, to
// make it large.
std::string save_text(int money, std::size_t padding = 0) {
    // The same arguments give the same text, so tests can compare a downloaded body with a fresh
    // call.
    json keys = {{{"key", "PlayerMoney"}, {"type", "string"}, {"value", std::to_string(money)}}};
    if (padding > 0) {
        keys.push_back(
            {{"key", "Padding"}, {"type", "string"}, {"value", std::string(padding, 'x')}});
    }
    return json{{"format", "shopstreet save"}, {"version", 1}, {"keys", keys}}.dump();
}

// A save of the game's own keys, as many as make it about `bytes` long: the lots' shops with
// long names, and the shoppers' levels.
std::string large_save(int money, std::size_t bytes) {
    json keys = {{{"key", "PlayerMoney"}, {"type", "string"}, {"value", std::to_string(money)}}};
    // The length is measured again before each round of four keys, so the result passes the target
    // by about one round at most. The cap of 1000 rounds ends the loop even if the target isn't
    // reached.
    for (int i = 0; i < 1000 && json{{"keys", keys}}.dump().size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        keys.push_back(
            {{"key", "LotName" + n}, {"type", "string"}, {"value", std::string(60, 'S')}});
        // The remainders keep levels in a small range: 1 to 5 for lots and 1 to 10 for shoppers.
        keys.push_back({{"key", "LotLevel" + n}, {"type", "int"}, {"value", 1 + i % 5}});
        keys.push_back({{"key", "PeopleLevel" + n}, {"type", "int"}, {"value", 1 + i % 10}});
        keys.push_back({{"key", "PeopleExperience" + n}, {"type", "float"}, {"value", 0.5}});
    }
    return json{{"format", "shopstreet save"}, {"version", 1}, {"keys", keys}}.dump();
}

// Wraps the requests for saves and transfer codes, so the tests state only the ticket, version,
// body or code that matters to them.
class CloudSaveTest : public StoreTest {
  protected:
    Reply put_save(const std::string& ticket, const std::string& if_match,
                   const std::string& body) const {
        Headers headers = {{"Authorization", "Bearer " + ticket},
                           {"Content-Type", "application/json"}};
        // An empty string leaves the header out altogether, which is how the case without a
        // version is sent.
        if (!if_match.empty()) {
            headers.emplace_back("If-Match", if_match);
        }
        return exchange(port(), "PUT", "/api/v1/save", headers, body);
    }

    Reply code_for(const std::string& ticket) const {
        return post("/api/v1/transfer-code", json::object(), ticket);
    }

    Reply transfer(const std::string& custom_id, const std::string& code) const {
        return post("/api/v1/transfer",
                    {{"title_id", "shopstreet"}, {"custom_id", custom_id}, {"code", code}});
    }
};

TEST_P(CloudSaveTest, UploadsAreNumberedAndOnlyTheNextOneOnTheKeptVersionIsTaken) {
    const std::string ticket = login("device-cloud-save-1");
    const std::string other = login("device-cloud-save-2");
    EXPECT_EQ(get("/api/v1/save", ticket).status, 404);

    const Reply first = put_save(ticket, "0", save_text(10));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.headers.at("etag"), "\"1\"");
    // The version is accepted bare, as above, or in quotes as the etag gives it, so a client can
    // send the etag back unchanged.
    const Reply second = put_save(ticket, "\"1\"", save_text(20));
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.headers.at("etag"), "\"2\"");

    // Each case runs against kept version 2. Those about the content send "2", so the version
    // check passes and the body alone is refused. The padding by itself fills 256 KB, so the text
    // around it takes the save over the limit, and 4294967296 is 2 to the power of 32, past any
    // 32-bit int.
    const struct {
        const char* name;
        std::string if_match;
        std::string body;
        int status;
        const char* error;
        const char* reason;
    } cases[] = {
        {"a stale version", "1", save_text(30), 409, "VersionConflict", "version 2"},
        {"a lower version, as on a computer that never uploaded", "0", save_text(30), 409,
         "VersionConflict", "version 2"},
        {"a version ahead of the kept one", "3", save_text(30), 409, "VersionConflict",
         "version 2"},
        {"no version", "", save_text(30), 428, "PreconditionRequired", "If-Match"},
        {"a version that is no number", "two", save_text(30), 400, "InvalidParameter", "If-Match"},
        {"a save over 256 KB", "2", save_text(30, 256 * 1024), 413, "RequestTooLarge", "256"},
        {"no save at all", "2", R"({"hello": 1})", 400, "InvalidSave", "not a Shopstreet save"},
        {"a key twice", "2",
         R"({"format": "shopstreet save", "version": 1, "keys": [{"key": "LotLevel0", "type": "int",
         "value": 1}, {"key": "LotLevel0", "type": "int", "value": 2}]})",
         400, "InvalidSave", "comes twice"},
        {"an int beyond 32 bits", "2",
         R"({"format": "shopstreet save", "version": 1, "keys": [{"key": "LotLevel0", "type": "int",
         "value": 4294967296}]})",
         400, "InvalidSave", "range of an int"},
        {"a save of another format version", "2",
         R"({"format": "shopstreet save", "version": 2, "keys": []})", 400, "InvalidSave",
         "version"},
    };
    for (const auto& c : cases) {
        // Apart, as the game's uploads are, so that none is refused as one too many.
        advance(std::chrono::seconds(10));
        const Reply reply = put_save(ticket, c.if_match, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        // The empty default turns a missing field into a readable mismatch.
        EXPECT_EQ(reply.value.value("error", ""), c.error) << c.name;
        EXPECT_NE(reply.value.value("message", "").find(c.reason), std::string::npos)
            << c.name << ": " << reply.body;
        // A conflict names the kept version in both body and etag, so the client learns which
        // version to build on without another request.
        if (c.status == 409) {
            EXPECT_EQ(reply.value["version"], 2) << c.name;
            EXPECT_EQ(reply.headers.at("etag"), "\"2\"") << c.name;
        }
    }

    // After ten refusals the second upload is still there, byte for byte and under its own number.
    const Reply kept = get("/api/v1/save", ticket);
    ASSERT_EQ(kept.status, 200);
    EXPECT_EQ(kept.body, save_text(20));
    EXPECT_EQ(kept.headers.at("etag"), "\"2\"");
    // The other account sees no save, and a request without a ticket is turned away before any
    // lookup.
    EXPECT_EQ(get("/api/v1/save", other).status, 404);
    EXPECT_EQ(get("/api/v1/save").status, 401);
    const Reply posted = post_raw("/api/v1/save", save_text(30), ticket);
    EXPECT_EQ(posted.status, 405);
    EXPECT_EQ(posted.headers.at("allow"), "GET, PUT, HEAD");

    // The largest save taken fits, and survives a restart.
    const std::string large = large_save(40, 250 * 1024);
    // Makes sure that the save really is near the limit, as the cap on rounds in large_save could
    // end it early.
    ASSERT_GT(large.size(), 240u * 1024);
    ASSERT_EQ(put_save(ticket, "2", large).status, 200);
    // Starts the server again. The ticket from before the restart must also still be accepted.
    start();
    EXPECT_EQ(get("/api/v1/save", ticket).body, large);
}

TEST_P(CloudSaveTest, ACodeLetsOneOtherDeviceIntoTheAccountOnceWithinItsTime) {
    const Reply old_login = login_reply("device-old-computer");
    const std::string ticket = old_login.value["session_ticket"];
    const std::string player = old_login.value["player_id"];
    ASSERT_EQ(put_save(ticket, "0", save_text(77)).status, 200);
    // The new computer made an account of its own before the player typed the code.
    const std::string own_player = login_reply("device-new-computer").value["player_id"];
    // The two ids have to differ, or the move checked below would prove nothing.
    ASSERT_NE(own_player, player);

    const Reply code = code_for(ticket);
    ASSERT_EQ(code.status, 200) << code.body;
    const std::string text = code.value["code"];
    ASSERT_EQ(text.size(), server::kTransferCodeLength);
    // No character outside the alphabet is found, so the whole code is made of allowed ones.
    EXPECT_EQ(text.find_first_not_of(server::kTransferCodeAlphabet), std::string::npos) << text;
    EXPECT_EQ(code.value["expires_at"], "2024-05-01T14:18:27Z");

    // Typed in lower case with a dash, as a player may.
    const std::string typed = "  " + text.substr(0, 5) + "-" + text.substr(5) + " ";
    std::string lower = typed;
    for (char& c : lower) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const Reply moved = transfer("device-new-computer", lower);
    ASSERT_EQ(moved.status, 200) << moved.body;
    EXPECT_EQ(moved.value["player_id"], player);

    // With false no account is created, so a 200 proves that the device was already linked to one.
    const Reply new_login = login_reply("device-new-computer", false);
    ASSERT_EQ(new_login.status, 200);
    EXPECT_EQ(new_login.value["player_id"], player);
    EXPECT_EQ(get("/api/v1/save", new_login.value["session_ticket"]).body, save_text(77));
    // The move adds a device and takes none away: the old computer still logs in to the same
    // account and its ticket stays valid.
    EXPECT_EQ(login_reply("device-old-computer", false).value["player_id"], player);
    EXPECT_EQ(get("/api/v1/account", ticket).status, 200);

    const Reply reused = transfer("device-third-computer", text);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.value["error"], "WrongCode");

    // The wrong, the expired and the used code read alike: nothing tells one from another.
    const std::string late = code_for(ticket).value["code"];
    // Exactly the lifetime of the code, so the last instant already counts as expired.
    advance(std::chrono::minutes(15));
    const Reply expired = transfer("device-third-computer", late);
    const Reply wrong = transfer("device-third-computer", "2345678923");
    const Reply malformed = transfer("device-third-computer", "not a code at all");
    for (const Reply* reply : {&expired, &wrong, &malformed}) {
        EXPECT_EQ(reply->status, 400);
        // Whole bodies are compared, not just the error kind, so even the message may not differ.
        EXPECT_EQ(reply->body, reused.body);
    }
    // The failed tries left no account behind for this device.
    EXPECT_EQ(login_reply("device-third-computer", false).status, 404);
    // The device id is checked before the code, so a bad id is reported as such even when the code
    // is expired too. An empty code counts as a wrong one.
    EXPECT_EQ(transfer("short", late).value["error"], "InvalidParameter");
    EXPECT_EQ(transfer("device-third-computer", "").value["error"], "WrongCode");

    // Only the hash of a code is kept.
    if (store() == Store::Sqlite) {
        // SQLite may hold recent writes in the -wal file beside the database, so both are
        // searched. If that file is absent, reading it adds nothing.
        std::string file;
        std::ifstream in(db_, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::ifstream log(db_ + "-wal", std::ios::binary);
        file.append(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        EXPECT_EQ(file.find(text), std::string::npos);
        EXPECT_EQ(file.find(late), std::string::npos);
    }
}

TEST_P(CloudSaveTest, AnAccountIsGivenFiveCodesADay) {
    const std::string ticket = login("device-many-codes");
    std::set<std::string> codes;
    // Five codes a minute apart; the set shows that no two are the same.
    for (int i = 0; i < 5; ++i) {
        const Reply code = code_for(ticket);
        ASSERT_EQ(code.status, 200) << i << ": " << code.body;
        codes.insert(code.value["code"].get<std::string>());
        advance(std::chrono::minutes(1));
    }
    EXPECT_EQ(codes.size(), 5u);
    const Reply sixth = code_for(ticket);
    EXPECT_EQ(sixth.status, 429);
    EXPECT_NE(sixth.value["message"].get<std::string>().find("5 codes a day"), std::string::npos);
    EXPECT_FALSE(sixth.retry_after.empty());
    // Another account is not held back by this one.
    EXPECT_EQ(code_for(login("device-other-codes")).status, 200);

    // The codes given before the limit still work.
    EXPECT_EQ(transfer("device-uses-a-code", *codes.begin()).status, 200);

    // A day after the first code, that one no longer counts.
    advance(std::chrono::hours(24) - std::chrono::minutes(5));
    // A new ticket, so the age of the old one can't decide the reply.
    const std::string next_day = login("device-many-codes");
    EXPECT_EQ(code_for(next_day).status, 200);
    EXPECT_EQ(code_for(next_day).status, 429);
    EXPECT_EQ(code_for("").status, 401);
}

TEST_P(CloudSaveTest, TriesAtACodeAreLimitedPerAddressAndPerDevice) {
    const std::string ticket = login("device-limited-owner");
    for (int i = 0; i < 10; ++i) {
        // Ten wrong tries spread over three devices: the first makes four of them, the others
        // three each. All are still answered as wrong codes, not as too many.
        EXPECT_EQ(transfer("device-guessing-" + std::to_string(i % 3), "2345678923").status, 400)
            << i;
    }
    const std::string code = code_for(ticket).value["code"];
    // The eleventh try from this address is refused although its code is right, so the limit
    // applies before the code is looked at.
    const Reply limited = transfer("device-guessing-0", code);
    EXPECT_EQ(limited.status, 429);
    EXPECT_FALSE(limited.retry_after.empty());
    // Long enough for tries to be allowed again, yet within the 15 minutes that the code lives.
    advance(std::chrono::minutes(10));
    // The code was not used up by the refused try.
    EXPECT_EQ(transfer("device-guessing-0", code).status, 200);
}

// Runs each test once per store, so both have to keep the same rules.
INSTANTIATE_TEST_SUITE_P(Stores, CloudSaveTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         store_name);

}  // namespace
}  // namespace server_test
