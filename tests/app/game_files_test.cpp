// The game's own files as a player's machine has them: data found where the game is installed,
// damaged tuning data refused with its field, the screenshot of a first frame, a bounded log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/log_sinks.h"
#include "tests/app/run_game.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSourceData = fs::path(SHOPSTREET_SOURCE_DIR) / "data";

// A copy of the shipped data/ under `root`, with one text of one file replaced.
void copy_data(const fs::path& root, const std::string& file = "", const std::string& from = "",
               const std::string& to = "") {
    fs::create_directories(root / "data");
    for (const auto& entry : fs::directory_iterator(kSourceData)) {
        fs::copy_file(entry.path(), root / "data" / entry.path().filename());
    }
    if (file.empty()) {
        return;
    }
    std::string text = read_all(root / "data" / file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(root / "data" / file, std::ios::trunc) << text;
}

std::string headless(const TempDir& dir) {
    return "--headless --start-scene town --offline --script - --data-dir '" +
           (dir.path() / "save").string() + "'";
}

TEST(GameFiles, ANumberBeyondADoubleIsRefusedWithItsFileAndField) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"buildings.json", "\"spawn_time\": 3.0", "\"spawn_time\": 1e999",
         "data/buildings.json: kinds[0].levels[0].spawn_time: is not valid JSON: number overflow "
         "parsing '1e999'"},
        {"economy.json", "\"starting_money\": ", "\"starting_money\": -1e999, \"x\": ",
         "data/economy.json: starting_money: is not valid JSON: number overflow"},
        {"shoppers.json", "\"kinds\"", "\"kinds\" ]",
         "data/shoppers.json: kinds: is not valid JSON: parse error at line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        copy_data(dir.path() / "root", c.file, c.from, c.to);
        const GameRun run =
            run_game(headless(dir) + " --data-root '" + (dir.path() / "root").string() + "'",
                     "frames 1\n", dir.path());
        // A refusal, not an abort.
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.signal, 0);
        EXPECT_THAT(run.err, testing::HasSubstr(c.message));
        EXPECT_FALSE(fs::exists(dir.path() / "save" / "prefs.sqlite3"));
    }
}

TEST(GameFiles, AnInstalledGameFindsItsDataFromWhereItLies) {
    TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::copy_file(SHOPSTREET_BINARY_DIR "/shopstreet", prefix / "bin" / "shopstreet");
    const std::string moved = "'" + (prefix / "bin" / "shopstreet").string() + "' ";
    const std::string args = moved + headless(dir) + " <'" + (dir.path() / "in.txt").string() +
                             "' >'" + (dir.path() / "out.txt").string() + "' 2>'" +
                             (dir.path() / "err.txt").string() + "'";
    std::ofstream(dir.path() / "in.txt") << "frames 2\nprint MoneyText\n";

    // Moved away from the build, with nothing installed beside it: it says where it looked.
    EXPECT_NE(std::system(args.c_str()), 0);
    EXPECT_THAT(read_all(dir.path() / "err.txt"),
                testing::HasSubstr((prefix / "share" / "shopstreet").string()));

    copy_data(prefix / "share" / "shopstreet");
    EXPECT_EQ(std::system(args.c_str()), 0) << read_all(dir.path() / "err.txt");
    EXPECT_FALSE(read_all(dir.path() / "out.txt").empty());

    // --data-root wins, and says so when it holds no data.
    const GameRun wrong =
        run_game(headless(dir) + " --data-root '" + dir.path().string() + "'", "", dir.path());
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_THAT(wrong.err, testing::HasSubstr("holds no data/buildings.json"));
}

TEST(GameFiles, AScreenshotWithoutAScriptShowsTheTownAfterItsFirstFrame) {
    TempDir dir;
    const std::string save = " --start-scene town --offline --data-dir '" +
                             (dir.path() / "save").string() + "' --size 270x480";
    const fs::path plain = dir.path() / "plain.png";
    const fs::path framed = dir.path() / "framed.png";
    ASSERT_EQ(run_game("--screenshot '" + plain.string() + "'" + save, "", dir.path()).exit_code,
              0);
    const GameRun one = run_game("--screenshot '" + framed.string() + "' --script -" + save,
                                 "frames 1\n", dir.path());
    ASSERT_EQ(one.exit_code, 0) << one.err;
    // The labels the first update fills in (money, prices) are there without asking.
    EXPECT_TRUE(read_all(plain) == read_all(framed)) << "the screenshot shows the scene unbuilt";
}

TEST(LogFile, TheFileIsRotatedAtItsBoundAndKeepsTheLatestLines) {
    TempDir dir;
    const fs::path path = dir.path() / "shopstreet.log";
    engine::Log log;
    {
        LogFile file(log, path.string(), 1000);
        for (int i = 0; i < 100; ++i) {
            log.error("Corrupt preference file for LotName" + std::to_string(i));
        }
    }
    EXPECT_LE(fs::file_size(path), 1000u);
    EXPECT_LE(fs::file_size(path.string() + ".1"), 1000u);
    EXPECT_THAT(read_all(path),
                testing::HasSubstr("error: Corrupt preference file for LotName99\n"));
    // Lines already written stay: a new game appends to the file it finds.
    {
        LogFile file(log, path.string(), 1000);
        log.debug("Level Up !");
    }
    EXPECT_THAT(read_all(path), testing::HasSubstr("LotName99\ndebug: Level Up !\n"));
}

}  // namespace
