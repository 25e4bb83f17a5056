// The saved game's backups at start, the damaged store's way back, and moving a town as JSON,
// through the real executable.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "app/save_json.h"
#include "app/settings.h"
#include "services/prefs_backups.h"
#include "services/sqlite_prefs.h"
#include "tests/app/damaged_store.h"
#include "tests/app/run_game.h"

namespace fs = std::filesystem;

namespace {

// The store's keys and values as the game reads them; floats by their bits, so NaN compares.
using Keys = std::vector<std::pair<std::string, std::string>>;

// Opens the store in the test's own process and closes it on return, so the next game run finds no
// connection of the test's still open. Each value becomes its type, a colon and its text: an int 3
// reads "int:3", so the same digits stored under another type compare as different. The result
// keeps the order in which the store lists its keys, and comparing two results compares that order
// too.
Keys keys_of(const fs::path& data_dir) {
    std::string error;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(data_dir, error);
    EXPECT_TRUE(prefs) << error;
    std::vector<SqlitePrefs::StoredKey> stored;
    Keys keys;
    // EXPECT_TRUE records a failed open but does not stop, so the null check must come first here.
    // Either failure gives an empty list, which is why a caller that needs content has to check
    // for it.
    if (!prefs || !prefs->stored_keys(stored, error)) {
        return keys;
    }
    for (const SqlitePrefs::StoredKey& key : stored) {
        std::string value = key.type + ":";
        if (key.type == "int") {
            value += std::to_string(prefs->get_int(key.key));
        } else if (key.type == "float") {
            // The bits keep apart what printed decimals would merge: std::to_string gives 0.000000
            // for both zero and denorm_min. As an example, 0.1f has the bits 0x3DCCCCCD and reads
            // "float:1036831949".
            value += std::to_string(std::bit_cast<uint32_t>(prefs->get_float(key.key)));
        } else {
            value += prefs->get_string(key.key);
        }
        keys.emplace_back(key.key, value);
    }
    return keys;
}

// A small saved town with a value of each type, at the edges of what the game saves.
void save_town(const fs::path& data_dir) {
    std::string error;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(data_dir, error);
    // ASSERT_TRUE returns from this helper alone, which has to be void for it; the calling test
    // runs on after the failure is recorded.
    ASSERT_TRUE(prefs) << error;
    // The import refuses a town whose lot keys come without LotName0, so this key has to stay for
    // the export and import tests to work. The sixteen keys set here are also the 16 those tests
    // look for in the printed counts; adding or dropping one means changing both texts.
    prefs->set_string("LotName0", "Food Store");
    prefs->set_int("LotLevel0", 3);
    prefs->set_string("LotItem0", "Food");
    prefs->set_string("LotName1", "Lot");
    prefs->set_int("LotLevel1", 0);
    prefs->set_string("LotItem1", "None");
    // Money is a string on purpose of the format: the import refuses PlayerMoney as a float, as a
    // case further down checks.
    prefs->set_string("PlayerMoney", "1234.5");
    // This is the top of the range the import accepts for the key, 0 to 100000000, so a limit that
    // excluded its own end would show up here.
    prefs->set_int("LotBought0", 100'000'000);
    prefs->set_int("ItemProduceAmount0", 1'000'000'000);
    prefs->set_float("SpeedValue", 0.1f);
    // The smallest positive float, about 1.4e-45, turns into zero if an export writes a fixed
    // number of decimals.
    prefs->set_float("m_LogoutSeconds", std::numeric_limits<float>::denorm_min());
    // This is the last float below 24, where neighbours lie about 0.0000019 apart. An export with
    // too few digits would round it up to 24.
    prefs->set_float("m_LogoutHour", 23.999998f);
    // The largest float, about 3.4e38, tests the upper edge: a decimal text rounded upwards could
    // land beyond the range of a float and be refused on import.
    prefs->set_float("PeopleExperience0", std::numeric_limits<float>::max());
    // The quotes, the backslash and the newline all need escaping in JSON, and the two byte runs
    // are UTF-8 characters of two and three bytes. All of them must come back unchanged.
    prefs->set_string("ConfirmedDisplayName", "Ana \"\xC3\x96\" \\ \n \xE5\xBA\x97");
    prefs->set_int("FirstDelete", 1);
    prefs->set_string("m_LogoutUnixTime", "1728036000");
}

// The text goes through the shell in run_game, so the paths stand in single quotes and a space
// does not split them. "--script -" makes the game read the script that run_game puts on its
// standard input.
std::string start_args(const fs::path& data_dir) {
    return "--data-root '" SHOPSTREET_SOURCE_DIR
           "' --offline --headless --start-scene town --script - --data-dir '" +
           data_dir.string() + "'";
}

// Only the data directory is quoted here; rest goes to the shell as it is, so a caller that names
// a file in it must add the quotes.
std::string command(const fs::path& data_dir, const std::string& rest) {
    return "--data-dir '" + data_dir.string() + "' " + rest;
}

// Six starts after a clean load keep five backups, the newest the store as the last start found
// it; the first start of a new town has nothing to back up.
TEST(SaveCommands, EveryCleanStartBacksUpAndKeepsFive) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    GameRun run = run_game(start_args(data), "frames 1\n", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(list_backups(data).empty());

    save_town(data);
    Keys before_last;
    for (int i = 0; i < 6; ++i) {
        // Taken before the start, not after it. When the loop ends this holds the store as the
        // sixth start found it, which is what the newest backup must contain, whatever that start
        // saved afterwards.
        before_last = keys_of(data);
        run = run_game(start_args(data), "frames 1\n", work.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    const std::vector<std::string> backups = list_backups(data);
    // Six starts on a saved town are one more than are kept, so the count holds only if an old
    // backup was dropped. The assertion is fatal because backups.back() below needs a non-empty
    // list.
    ASSERT_EQ(backups.size(), kept_backups);
    for (const std::string& backup : backups) {
        EXPECT_TRUE(std::regex_match(fs::path(backup).filename().string(),
                                     std::regex(R"(prefs-\d{8}-\d{6}-\d+\.sqlite3)")))
            << backup;
    }
    // keys_of opens a directory, not a file, so the backup is copied under the store's own name
    // into a directory of its own. The backup itself is then not opened either. The list runs from
    // oldest to newest, hence back().
    const fs::path look = work.path() / "look";
    fs::create_directories(look);
    fs::copy_file(backups.back(), look / SqlitePrefs::file_name);
    EXPECT_EQ(keys_of(look), before_last);
}

// A damaged store stops the start with a message naming the newest backup and the command;
// running that command keeps the damaged file and brings the town back.
TEST(SaveCommands, ADamagedStoreNamesTheBackupThatBringsTheTownBack) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    save_town(data);
    // Read before the first start, whose backup holds the store as it found it. The restored store
    // is therefore compared with this and not with what that run may have saved later.
    const Keys town = keys_of(data);
    GameRun run = run_game(start_args(data), "frames 1\n", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // With no backup the empty string makes the next assertion fail cleanly, where reading an
    // empty optional would be undefined.
    const std::string newest = newest_backup(data).value_or("");
    ASSERT_FALSE(newest.empty());

    const fs::path store = data / SqlitePrefs::file_name;
    // A fatal failure inside a helper ends only the helper; this wrapper ends the test as well, so
    // it does not go on with an undamaged store.
    ASSERT_NO_FATAL_FAILURE(damage_store(data));
    // Taken after the damage. The refused start must leave exactly these bytes in place, and the
    // restore must carry them over to the file it sets aside.
    const std::string bytes = read_bytes(store);
    run = run_game(start_args(data), "frames 1\n", work.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("is damaged or is not a preference store"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("The newest backup is " + newest), std::string::npos) << run.err;
    const std::string said = "run: shopstreet ";
    const std::size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    // Cuts out the arguments between "run: shopstreet " and the end of that line. The prefix has
    // 16 characters, so with at 100 and the newline at 160 the text starts at 116 and is 44 long.
    // Without a newline the count becomes huge and substr stops at the end of the text.
    const std::string restore =
        run.err.substr(at + said.size(), run.err.find('\n', at) - at - said.size());
    EXPECT_NE(restore.find("--restore-backup"), std::string::npos) << restore;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
    EXPECT_TRUE(read_bytes(store) == bytes);

    // The arguments are run just as the message printed them, so their quoting has to survive the
    // shell too.
    run = run_game(restore, "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Restored " + newest), std::string::npos) << run.out;
    // The damaged file, with its journal when the game left one, under one new name.
    std::vector<fs::path> kept;
    // The exact new name is not known here, so the directory is searched by prefix. The journal is
    // left out because it shares that prefix and would make one damaged store count as two.
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal")) {
            kept.push_back(entry.path());
        }
    }
    // SQLite looks for the journal by the store's name. One left behind here would belong to the
    // damaged file but be taken for the restored one's.
    EXPECT_FALSE(fs::exists(store.string() + "-wal"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(read_bytes(kept.front()) == bytes);
    EXPECT_EQ(keys_of(data), town);
    run = run_game(start_args(data), "frames 1\n", work.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

// A value damaged on the disk passes SQLite's own check of the file but not its record's: five
// starts on it are refused, each naming the newest good backup, and leave the backups as they
// were, so the command the message names still brings the town back.
TEST(SaveCommands, StartsOfADamagedStoreNeverPushOutTheGoodBackup) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    save_town(data);
    const Keys town = keys_of(data);
    GameRun run = run_game(start_args(data), "frames 1\n", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> backups = list_backups(data);
    // Exactly one backup exists from here on, the good one, and the rest of the test watches
    // whether it stays.
    ASSERT_EQ(backups.size(), 1u);
    // Reading it folds the log back, so every record lies in the file.
    ASSERT_FALSE(keys_of(data).empty());

    const fs::path store = data / SqlitePrefs::file_name;
    std::string bytes = read_bytes(store);
    // Searches the raw file for the value of LotName0. If the text still lay only in the
    // write-ahead log, nothing would be found and the test would stop here.
    const std::size_t at = bytes.find("Food Store");
    ASSERT_NE(at, std::string::npos);
    // Flips one bit, turning 'F' (0x46) into 'B' (0x42), so the value reads "Bood Store". The
    // length stays the same, so the layout of the file is intact and just the content is wrong.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    write_bytes(store, bytes);

    // Five is the number of backups kept. Were each refused start to make one, there would be six
    // with the good one, and that one, being the oldest, would be dropped.
    for (int start = 0; start < 5; ++start) {
        run = run_game(start_args(data), "frames 1\n", work.path());
        EXPECT_EQ(run.exit_code, 1);
    }
    EXPECT_NE(run.err.find("the record of the key 'LotName0' fails its check"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("The newest backup is " + backups.front()), std::string::npos)
        << run.err;
    EXPECT_EQ(list_backups(data), backups);
    EXPECT_TRUE(read_bytes(store) == bytes);

    // No file is named, so the command has to pick the newest backup itself.
    run = run_game(command(data, "--restore-backup"), "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(keys_of(data), town);
}

// Export then import on another machine's data directory gives the same store key by key; an
// import over a town keeps that town in the backups.
TEST(SaveCommands, ExportThenImportGivesTheSameStore) {
    const TempDir work;
    const fs::path here = work.path() / "here";
    const fs::path there = work.path() / "there";
    save_town(here);
    const std::string file = (work.path() / "town.json").string();
    GameRun run = run_game(command(here, "--export-save '" + file + "'"), "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Exported 16 keys"), std::string::npos) << run.out;
    const std::string json = read_bytes(file);
    EXPECT_NE(json.find("\"version\": 1"), std::string::npos) << json;

    std::string error;
    // The handle is a temporary and is gone at the end of this statement, so the store is closed
    // before keys_of opens it. The town gets a LotName0 that differs from the exported one, so the
    // import has something to replace.
    SqlitePrefs::open(there, error)->set_string("LotName0", "Lot");
    const Keys replaced = keys_of(there);
    run = run_game(command(there, "--import-save '" + file + "'"), "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Imported 16 keys"), std::string::npos) << run.out;
    // LotName0 must now read "Food Store" and no longer "Lot", and all sixteen keys must match in
    // type and, for floats, to the bit.
    EXPECT_EQ(keys_of(there), keys_of(here));
    const std::optional<std::string> backup = newest_backup(there);
    ASSERT_TRUE(backup) << run.out;
    EXPECT_NE(run.out.find(*backup), std::string::npos) << run.out;
    const fs::path look = work.path() / "look";
    fs::create_directories(look);
    fs::copy_file(*backup, look / SqlitePrefs::file_name);
    // The backup named in the output must hold the town from before the import, which shows that
    // it was made before the store was overwritten.
    EXPECT_EQ(keys_of(look), replaced);
}

// Every key a played town holds is one the import knows, in its type and range: the orders,
// the clock, the power-ups, the speed-up and the flags.
TEST(SaveCommands, ATownThePlayerPlayedImportsWhole) {
    const TempDir work;
    const fs::path here = work.path() / "here";
    GameRun run = run_game(start_args(here) + " --cheats",
                           "frames 2\ntap CheatMoney\nframes 1\ntap ShopButton0\n"
                           "tap ShopButton1\nframes 2\nseconds 200\nevent quit\n",
                           work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string file = (work.path() / "town.json").string();
    run = run_game(command(here, "--export-save '" + file + "'"), "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Makes sure the run really produced orders. Without them the comparison at the end could pass
    // while covering none of their keys.
    ASSERT_NE(read_bytes(file).find("SavedMissions"), std::string::npos);
    const fs::path there = work.path() / "there";
    run = run_game(command(there, "--import-save '" + file + "'"), "", work.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(keys_of(there), keys_of(here));
}

// A store holding what the game never saves still exports whole, floats that are not numbers
// included; importing that file is refused at its first such entry, and changes nothing.
TEST(SaveCommands, AnExportOfAStrangeStoreIsWholeAndItsImportRefused) {
    const TempDir work;
    const fs::path here = work.path() / "here";
    {
        // The block closes the store before the game opens it.
        std::string error;
        std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(here, error);
        ASSERT_TRUE(prefs) << error;
        prefs->set_string("LotName0", "Lot");
        prefs->set_float("SpeedValue", std::numeric_limits<float>::infinity());
        prefs->set_float("Odd", std::numeric_limits<float>::quiet_NaN());
    }
    const std::string file = (work.path() / "town.json").string();
    GameRun run = run_game(command(here, "--export-save '" + file + "'"), "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string json = read_bytes(file);
    // JSON has no number for infinity or NaN, so the export writes them as quoted texts.
    EXPECT_NE(json.find("\"Infinity\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"NaN\""), std::string::npos) << json;
    const Keys before = keys_of(here);
    run = run_game(command(here, "--import-save '" + file + "'"), "", work.path());
    EXPECT_EQ(run.exit_code, 1);
    // Odd was set last but is entry 2, which fits an order by name: LotName0, Odd, SpeedValue. The
    // import stops there, before it reaches the infinite SpeedValue. Entries are counted from one.
    EXPECT_NE(run.err.find("entry 2 ('Odd'): the game saves no key of that name"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(keys_of(here), before);
}

// JSON carries only UTF-8: a text that is not is refused by name, and no file is left half made.
TEST(SaveCommands, AnExportThatCannotBeWrittenLeavesNoFile) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    std::string error;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(data, error);
    ASSERT_TRUE(prefs) << error;
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8.
    prefs->set_string("DisplayName", "\xff\xfe");
    // Closes the store so that the value is in place and no connection is open when the game reads
    // it.
    prefs.reset();
    const fs::path file = work.path() / "town.json";
    GameRun run = run_game(command(data, "--export-save '" + file.string() + "'"), "", work.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("not valid UTF-8"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(file));

    // This directory does not exist, and the export must say so without creating it; the count
    // below would notice a new one.
    run = run_game(command(work.path() / "empty", "--export-save '" + file.string() + "'"), "",
                   work.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("there is no saved game"), std::string::npos) << run.err;
    // The four are the data directory and the stdin, stdout and stderr files of run_game. A
    // town.json, a leftover under another name or an "empty" directory would make it five.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), {}), 4) << "data, the run's files";
}

// A file that is damaged, foreign, of another version, or with a bad type or value changes
// nothing, says why and fails.
TEST(SaveCommands, ABadImportChangesNothing) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    save_town(data);
    const fs::path good = work.path() / "good.json";
    GameRun run = run_game(command(data, "--export-save '" + good.string() + "'"), "", work.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string exported = read_bytes(good.string());

    // Builds a file whose first entry is valid and whose second, K, has the given type and value.
    // The value goes in as raw JSON, so a text must bring its own quotes. K is a key the game does
    // not save, yet the cases with a wrong type or value expect the message about that. Those
    // checks must therefore come before the one on the name, which entry("int", "1") reaches.
    auto entry = [](const std::string& type, const std::string& value) {
        return R"({"format": "shopstreet save", "version": 1, "keys": [)"
               R"({"key": "LotName0", "type": "string", "value": "Lot"}, )"
               R"({"key": "K", "type": ")" +
               type + R"(", "value": )" + value + "}]}";
    };
    const struct {
        const char* what;
        // A std::string, since one case holds a zero byte. Its length of 23 is given by hand (15
        // characters, the zero, 7 more); from the pointer alone the text would end at 15.
        std::string text;
        // Part of the message, chosen to show which check refused the file. The number 1e999
        // exceeds a double and fails while the JSON is read, but the text "1e400" gets through
        // that and fails as an amount. The 10 MB key lies under the 16 MiB limit, so it must be
        // refused as an entry and not for its size.
        const char* says;
    } cases[] = {
        {"cut short", exported.substr(0, exported.size() / 2), "not readable JSON"},
        {"not JSON", std::string("SQLite format 3\0garbage", 23), "not readable JSON"},
        {"empty", "", "not readable JSON"},
        {"a number beyond a double",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "PlayerMoney", "type": "float", "value": 1e999}]})",
         "not readable JSON"},
        {"foreign JSON", R"({"name": "another game", "keys": []})", "not a Shopstreet save"},
        {"a list", "[1, 2]", "not a Shopstreet save"},
        {"a later version", R"({"format": "shopstreet save", "version": 2, "keys": []})",
         "format version 2"},
        {"no version", R"({"format": "shopstreet save", "keys": []})", "format version (none)"},
        {"no keys", R"({"format": "shopstreet save", "version": 1})", "a list of keys"},
        {"another field", R"({"format": "shopstreet save", "version": 1, "keys": [], "x": 1})",
         "exactly format, version"},
        {"unknown type", entry("bool", "true"), "is not int, float or string"},
        {"a fraction as int", entry("int", "1.5"), "an int must be a whole number"},
        {"an int too big", entry("int", "2147483648"), "beyond the range of an int"},
        {"an int too small", entry("int", "-2147483649"), "beyond the range of an int"},
        {"a float too big", entry("float", "1e39"), "beyond the range of a float"},
        {"a float as text", entry("float", "\"1.5\""), "a float must be a number"},
        {"a number as string", entry("string", "5"), "a string must be a text"},
        {"a null value", entry("string", "null"), "a string must be a text"},
        {"a key twice",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "A", "type": "int", "value": 1}, {"key": "A", "type": "int", "value": 2}]})",
         "the key 'A' comes twice"},
        {"an entry without a type",
         R"({"format": "shopstreet save", "version": 1, "keys": [{"key": "A", "value": 1}]})",
         "exactly key, type and value"},
        {"a key the game never saves", entry("int", "1"),
         "entry 2 ('K'): the game saves no key of that name"},
        {"money as a float",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "PlayerMoney", "type": "float", "value": "NaN"}]})",
         "entry 1 ('PlayerMoney'): the game reads it as a string"},
        {"money that is no amount",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "PlayerMoney", "type": "string", "value": "1e400"}]})",
         "entry 1 ('PlayerMoney'): \"1e400\" is not an amount of money"},
        {"a count out of range",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "LotName0", "type": "string", "value": "Lot"}, )"
         R"({"key": "LotBought0", "type": "int", "value": -5}]})",
         "entry 2 ('LotBought0'): -5 is outside 0 to 100000000"},
        {"a reward beyond any order",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "MissionabcdefghijklmnopReward", "type": "string", "value": "1e308"}]})",
         "is not a reward an order pays"},
        {"a 10 MB key",
         R"({"format": "shopstreet save", "version": 1, "keys": [{"key": ")" +
             std::string(10'000'000, 'k') + R"(", "type": "int", "value": 1}]})",
         "entry 1 ('kkkk"},
        {"a file beyond any save", std::string(kMostSaveBytes + 10, ' '), "larger than 16 MiB"},
        {"a town without its marker",
         R"({"format": "shopstreet save", "version": 1, "keys": [)"
         R"({"key": "LotLevel0", "type": "int", "value": 1}]})",
         "LotName0 is missing"},
    };
    const std::string store = (data / SqlitePrefs::file_name).string();
    // Raw bytes are a stricter measure than keys_of: a refused import may not even rewrite the
    // same values. They are read after the export above, so its run cannot cause a difference.
    const std::string before = read_bytes(store);
    // A successful import backs up the town it replaces; a refused one must not, or bad files
    // could push out good backups.
    const std::vector<std::string> backups = list_backups(data);
    for (const auto& c : cases) {
        // Adds the name of the case to any failure in this round, since the checks are the same
        // for all of them.
        SCOPED_TRACE(c.what);
        const fs::path file = work.path() / "bad.json";
        write_bytes(file.string(), c.text);
        run = run_game(command(data, "--import-save '" + file.string() + "'"), "", work.path());
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was changed"), std::string::npos) << run.err;
        EXPECT_TRUE(read_bytes(store) == before);
        EXPECT_EQ(list_backups(data), backups);
    }
    // A file that does not exist has its own message, separate from the one for unreadable JSON.
    run = run_game(command(data, "--import-save '" + (work.path() / "none.json").string() + "'"),
                   "", work.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
    // Nothing of the work is left in the data directory.
    for (const auto& e : fs::directory_iterator(data)) {
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
    }
}

// The commands' file is optional only for a restore; they go with --data-dir and nothing else.
TEST(SaveCommands, CommandLine) {
    std::string error;
    // The parser is called directly here, without starting the game. An empty save_file stands for
    // no file named, which the restore run in the tests above takes as the newest backup.
    const std::optional<Settings> newest = parse_settings({"--restore-backup"}, error);
    ASSERT_TRUE(newest) << error;
    EXPECT_EQ(newest->save_command, SaveCommand::RestoreBackup);
    EXPECT_EQ(newest->save_file, "");
    const std::optional<Settings> chosen =
        parse_settings({"--restore-backup", "b.sqlite3", "--data-dir", "d"}, error);
    ASSERT_TRUE(chosen) << error;
    EXPECT_EQ(chosen->save_file, "b.sqlite3");
    EXPECT_EQ(chosen->data_dir, "d");
    // The word after --restore-backup is another option here and must not be taken for the
    // optional file name.
    const std::optional<Settings> before =
        parse_settings({"--restore-backup", "--data-dir", "d"}, error);
    ASSERT_TRUE(before) << error;
    EXPECT_EQ(before->save_file, "");

    const struct {
        // A missing value and an empty one are told apart: --export-save at the end of the line
        // needs a value, while --import-save with "" has one that names no file. An option that
        // does not belong is refused on either side of the command.
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--export-save"}, "--export-save needs a value"},
        {{"--import-save", ""}, "--import-save wants a file"},
        {{"--export-save", "f.json", "--headless"}, "go alone, with --data-dir at most"},
        {{"--verbose", "--restore-backup"}, "not with --verbose"},
        {{"--export-save", "f.json", "--import-save", "g.json"}, "only one of"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(parse_settings(c.args, error)) << c.says;
        // The same error string serves every case, but each expected text differs from the ones
        // before it, so a message left from an earlier case cannot pass for this one.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
