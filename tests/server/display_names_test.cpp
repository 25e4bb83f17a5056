// Display names people can trust: invisible, reversed, stacked and look-alike names, old names.
#include <sqlite3.h>

#include <iterator>
#include <string>

#include "server/tickets.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// Three accounts hold a name each, and one further account then tries every row in turn. A row
// that ends in 200 renames that sender, so later rows run against whatever name it took last,
// while the holders' names stay the fixed obstacles.
TEST_P(StoreTest, HostileAndLookAlikeNames) {
    const char* taken[] = {"Marie", "R\xc3\xa9ne", "\xd4\xb1\xd6\x80\xd5\xa1\xd5\xb4"};
    std::vector<std::string> holders;
    for (const char* name : taken) {
        // The size is read before the push, so the ids end in 0, 1 and 2 and each name gets an
        // account of its own.
        holders.push_back(login("device-names-holder-" + std::to_string(holders.size())));
        ASSERT_EQ(set_name(holders.back(), name).status, 200) << name;
    }
    const std::string sender = login("device-names-sender");

    // One letter carrying 24 marks: few letters to the eye, but far over the two marks a letter
    // may carry.
    std::string stacked = "a";
    for (int i = 0; i < 24; ++i) {
        stacked += "\xcc\x81";
    }
    // Each of these 13 characters turns into two letters when normalised, which makes 26. The name
    // is refused only if its length is measured after normalisation, not on the 13 characters
    // sent.
    std::string ligatures;
    for (int i = 0; i < 13; ++i) {
        ligatures += "\xef\xac\x81";
    }
    // Some literals are split in two because a hex escape in C++ takes in every hex digit that
    // follows: "\xae" directly before "anna" would swallow the first a. Keep the split when adding
    // a name whose next letter is a digit or a to f; "rie" needs none, as r is no hex digit.
    const struct {
        const char* why;
        std::string sent;
        // 400 means the name breaks a rule by itself, 409 that it is well formed but collides with
        // a holder. A zero-width space inside "Marie" gives 400, so the character rule decides
        // before the name is compared with taken ones, while a Cyrillic letter in the same place
        // gives 409.
        int status;
        // The name expected back after a 200, which may differ from the one sent because it is
        // trimmed and normalised. It is left empty, and is not compared, for refusals.
        std::string stored;
    } cases[] = {
        {"invisible only", "\xe2\x80\x8b\xe2\x80\x8b\xe2\x80\x8b", 400, ""},
        {"ideographic spaces only", "\xe3\x80\x80\xe3\x80\x80\xe3\x80\x80", 400, ""},
        {"no-break spaces only", "\xc2\xa0\xc2\xa0\xc2\xa0\xc2\xa0", 400, ""},
        {"right-to-left override",
         "\xe2\x80\xae"
         "anna",
         400, ""},
        {"left-to-right mark",
         "Ann\xe2\x80\x8e"
         "a",
         400, ""},
        {"line separator", "Anna\xe2\x80\xa8Lee", 400, ""},
        {"paragraph separator", "Anna\xe2\x80\xa9Lee", 400, ""},
        {"next line", "Anna\xc2\x85Lee", 400, ""},
        {"tab inside", "Anna\tLee", 400, ""},
        {"soft hyphen",
         "An\xc2\xad"
         "na",
         400, ""},
        {"24 stacked marks", stacked, 400, ""},
        {"3 marks on one letter", "q\xcc\x81\xcc\x82\xcc\x83xy", 400, ""},
        {"2 marks on one letter", "q\xcc\x81\xcc\x82xy", 200, "q\xcc\x81\xcc\x82xy"},
        {"long once normalised", ligatures, 400, ""},
        {"wrapped in no-break spaces", "\xc2\xa0Nora\xc2\xa0", 200, "Nora"},
        {"wrapped in ideographic spaces", "\xe3\x80\x80Nell\xe3\x80\x80", 200, "Nell"},
        {"full-width letters are normalised",
         "\xef\xbc\xab"
         "ate",
         200, "Kate"},
        {"zero-width space in a taken name", "Mar\xe2\x80\x8bie", 400, ""},
        {"Cyrillic a in a taken name", "M\xd0\xb0rie", 409, ""},
        {"full-width M in a taken name",
         "\xef\xbc\xad"
         "arie",
         409, ""},
        {"another case of a taken name", "mARIE", 409, ""},
        {"rn for m", "rnarie", 409, ""},
        {"decomposed form of a taken name", "Re\xcc\x81ne", 409, ""},
        {"Armenian small letters of a taken name", "\xd5\xa1\xd6\x80\xd5\xa1\xd5\xb4", 409, ""},
        {"a name of its own", "Zo\xc3\xab \xc3\x9cnal", 200, "Zo\xc3\xab \xc3\x9cnal"},
    };
    for (const auto& c : cases) {
        const Reply reply = set_name(sender, c.sent);
        EXPECT_EQ(reply.status, c.status) << c.why << ": " << reply.body;
        // The branch follows the status received, so a wrong status is reported above and the body
        // is still checked against the form that belongs to it.
        if (reply.status == 200) {
            EXPECT_EQ(reply.value["display_name"], c.stored) << c.why;
        } else if (reply.status == 400) {
            EXPECT_EQ(reply.value["error"], "InvalidParameter") << c.why;
            EXPECT_NE(reply.body.find("display_name"), std::string::npos) << c.why;
        } else if (reply.status == 409) {
            EXPECT_EQ(reply.value["error"], "NameNotAvailable") << c.why;
            EXPECT_NE(reply.body.find("looks like a taken name"), std::string::npos) << c.why;
        }
    }
    // Reads back every holder's name in its first spelling, to show that none of the attempts
    // above changed it.
    for (std::size_t i = 0; i < holders.size(); ++i) {
        EXPECT_EQ(get("/api/v1/account", holders[i]).value["display_name"], taken[i]);
    }
    // Bytes that are not UTF-8 are refused before any name rule.
    EXPECT_EQ(post_raw("/api/v1/display-name", "{\"display_name\": \"Ann\xff\"}", sender).status,
              400);
}

// Works like the test above with one sender against several holders, but checks the full text of
// each 400 and how runs of spaces are folded. The order of the last rows matters: they leave the
// sender named "Bo Ek", which the checks after the loop build on.
TEST_P(StoreTest, LookAlikesAcrossCaseBlanksMarksAndSpacing) {
    const char* taken[] = {"AliceA", "paypal", "Anna Lee", "Iris"};
    for (std::size_t i = 0; i < std::size(taken); ++i) {
        ASSERT_EQ(set_name(login("device-holder-" + std::to_string(i) + "x"), taken[i]).status, 200)
            << taken[i];
    }
    const std::string sender = login("device-spaces-sender");
    // Marks are counted on the fully decomposed letter. In the row with four marks, two melt into
    // the a and would leave only two to count, which is within the limit, yet the expected answer
    // is 400. Two marks that compose are accepted, and the stored name holds the single composed
    // letter.
    const struct {
        const char* why;
        std::string sent;
        int status;
        // Read according to the status: the whole message for 400, the stored name for 200, and
        // nothing for 409, where only the status is checked.
        std::string reason_or_stored;
    } cases[] = {
        {"capital I for l", "AIiceA", 409, ""},
        {"capital I for l at the end", "paypaI", 409, ""},
        {"small l for capital I", "lris", 409, ""},
        {"another case still", "iRIS", 409, ""},
        {"three Braille blanks", "\xe2\xa0\x80\xe2\xa0\x80\xe2\xa0\x80", 400,
         "display_name must not hold characters that show as blank"},
        {"a Braille blank inside", "Ann\xe2\xa0\x80Lee", 400,
         "display_name must not hold characters that show as blank"},
        {"starts with a mark",
         "\xcc\x81"
         "Bea",
         400, "display_name must not start with a combining mark"},
        {"starts with a mark after a space",
         " \xcc\x81"
         "Bea",
         400, "display_name must not start with a combining mark"},
        {"unassigned code point", "Kim\xf2\x9f\xbf\xbf", 400,
         "display_name must not hold unassigned code points"},
        {"unassigned in the BMP", "Kim\xe0\xb8\x80", 400,
         "display_name must not hold unassigned code points"},
        {"private use", "Kim\xee\x80\x80", 400,
         "display_name must not hold private-use characters"},
        {"private use, plane 15", "Kim\xf3\xb0\x80\x80", 400,
         "display_name must not hold private-use characters"},
        // Dot below and circumflex compose with the a into one letter, which hides them.
        {"four marks of which two compose", "xa\xcc\xa3\xcc\x82\xcc\x81\xcc\x81y", 400,
         "display_name must not stack more than 2 marks on one letter"},
        {"two marks that compose", "xa\xcc\xa3\xcc\x82y", 200,
         "x\xe1\xba\xad"
         "y"},
        {"a double space inside a taken name", "Anna  Lee", 409, ""},
        {"a no-break space inside a taken name", "Anna\xc2\xa0Lee", 409, ""},
        {"an ideographic space inside a taken name", "Anna\xe3\x80\x80Lee", 409, ""},
        {"spacing collapsed when stored", " Bo \xc2\xa0  Ek ", 200, "Bo Ek"},
        {"one space is no longer the only spelling",
         "Bo\xe2\x80\x83\xe2\x80\x83"
         "Ek",
         200, "Bo Ek"},
    };
    // The last two rows both end as "Bo Ek". The second is accepted although that name is already
    // in use, because the account using it is the sender itself.
    for (const auto& c : cases) {
        const Reply reply = set_name(sender, c.sent);
        EXPECT_EQ(reply.status, c.status) << c.why << ": " << reply.body;
        if (c.status == 200) {
            EXPECT_EQ(reply.value["display_name"], c.reason_or_stored) << c.why;
        } else if (c.status == 400) {
            EXPECT_EQ(reply.value["message"], c.reason_or_stored) << c.why;
        }
    }
    // What is refused or taken leaves the holder's name and the sender's last one as they were.
    EXPECT_EQ(get("/api/v1/account", sender).value["display_name"], "Bo Ek");
    // Another account sends the name with two spaces. They fold into one before the comparison, so
    // this is the sender's "Bo Ek" and is refused.
    const std::string other = login("device-spaces-other");
    EXPECT_EQ(set_name(other, "Bo  Ek").status, 409);
    // A player may take back a spelling of its own name.
    EXPECT_EQ(set_name(sender, "BO EK").status, 200);
    // Both spellings lead to the same key, which the sender already holds, so changing back must
    // not be taken for a clash with itself.
    EXPECT_EQ(set_name(sender, "Bo Ek").status, 200);
}

// A database as the server wrote it before names were keyed by their look-alike skeleton.
void write_old_database(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // This is a frozen picture of schema version 1 and should not follow later changes to the
    // server's schema, or the upgrade would no longer be exercised. user_version is the number
    // SQLite keeps in the file for the application's own use.
    const char* schema = R"sql(
    CREATE TABLE accounts (
        player_id INTEGER PRIMARY KEY,
        custom_id_hash BLOB NOT NULL UNIQUE,
        display_name TEXT,
        name_key TEXT UNIQUE,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE sessions (
        session_id INTEGER PRIMARY KEY,
        secret_hash BLOB NOT NULL,
        player_id INTEGER NOT NULL REFERENCES accounts(player_id),
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX sessions_by_expiry ON sessions(expires_at);
    CREATE TABLE statistics (
        player_id INTEGER NOT NULL REFERENCES accounts(player_id),
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        updated_seq INTEGER NOT NULL,
        PRIMARY KEY (player_id, name)
    ) WITHOUT ROWID;
    CREATE INDEX statistics_ranking ON statistics(name, value DESC, updated_seq, player_id);
    PRAGMA user_version = 1;
    )sql";
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    // The old keys are the names in lower case. The two that look like "marie" differ in their
    // bytes, so both fit the UNIQUE column here, but they collide once keys are built from
    // appearance. The upgrade has to cope with that pair without losing either player.
    const struct {
        const char* custom_id;
        const char* name;
        const char* old_key;
    } players[] = {
        {"device-old-0001", "Marie", "marie"},
        // Two players told apart only by a Cyrillic letter, as the old rules allowed.
        {"device-old-0002", "M\xd0\xb0rie", "m\xd0\xb0rie"},
        {"device-old-0003", "Zed", "zed"},
    };
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO accounts(custom_id_hash, display_name, name_key, "
                                 "created_at) VALUES(?1, ?2, ?3, 0)",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    for (const auto& player : players) {
        // Accounts are found by the SHA-256 digest of the custom id, so the row must hold the same
        // digest that a later login with this id produces.
        const server::Digest hash = server::sha256(player.custom_id);
        // SQLITE_TRANSIENT makes SQLite copy the bytes. A binding survives the reset below, while
        // the digest is gone at the end of each round.
        sqlite3_bind_blob(insert, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, player.name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, player.old_key, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Makes the statement ready to run again. The old bindings stay, which does no harm since
        // each round sets all three.
        sqlite3_reset(insert);
    }
    // The statement has to go first: sqlite3_close refuses with SQLITE_BUSY while one is still
    // open, and the connection would then stay on the file the server is about to open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

TEST_F(ServerTest, NamesStoredBeforeTheLookAlikeRulesKeepWorking) {
    // The running server keeps its database to itself, so it must be stopped before the file is
    // replaced.
    server_.reset();
    const std::string path = dir_ + "/server.sqlite3";
    // The write-ahead log and its shared-memory file go too, as a leftover log must not be paired
    // with the new database. Removing a file that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
    // An ASSERT inside the helper only returns from the helper. This wrapper ends the test as
    // well, so the server is not started on a half-written file.
    ASSERT_NO_FATAL_FAILURE(write_old_database(path));
    start();

    const struct {
        const char* custom_id;
        const char* name;
    } old_players[] = {
        {"device-old-0001", "Marie"},
        {"device-old-0002", "M\xd0\xb0rie"},
        {"device-old-0003", "Zed"},
    };
    for (const auto& player : old_players) {
        // The login must reach the row written above: a newly made account would not carry the old
        // display name checked next.
        const Reply again = login_reply(player.custom_id, false);
        ASSERT_EQ(again.status, 200) << player.custom_id;
        EXPECT_EQ(get("/api/v1/account", again.value["session_ticket"]).value["display_name"],
                  player.name);
    }
    // The old names hold their new keys: a look-alike of any of them is refused.
    const std::string newcomer = login("device-new-00001");
    // Four of these resemble the first two players and the others resemble "Zed", so a refusal
    // shows that the upgrade replaced the old lower-case keys. "rnarie", for one, equals none of
    // them byte for byte.
    for (const char* look_alike : {"MARIE", "rnarie", "MarIe",
                                   "\xef\xbc\xba"
                                   "ed",
                                   "zED"}) {
        EXPECT_EQ(set_name(newcomer, look_alike).status, 409) << look_alike;
    }
    // A free name is accepted from the same account, so the refusals above were due to the names
    // and not to the newcomer.
    EXPECT_EQ(set_name(newcomer, "Zelda").status, 200);

    // The schema's later steps ran too: an old player keeps a town on the server.
    const std::string old_player = login("device-old-0001");
    // The old schema has no table for saves, so a 200 needs one added during the upgrade. If-Match
    // 0 goes with a first save, when nothing is stored yet.
    const Reply kept = exchange(port(), "PUT", "/api/v1/save",
                                {{"Authorization", "Bearer " + old_player}, {"If-Match", "0"}},
                                R"({"format": "shopstreet save", "version": 1, "keys": []})");
    EXPECT_EQ(kept.status, 200) << kept.body;
}

}  // namespace
}  // namespace server_test
