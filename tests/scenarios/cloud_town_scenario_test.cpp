// Two computers, each with its own data folder, moving one town between them through one server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"
#include "tests/server/server_process.h"

namespace {

// Every call to play is a separate run of the game, so a town passes from one run to the next only
// through this computer's data folder or through the server. The object itself holds nothing but
// the path.
class Computer {
  public:
    // Only the computer's own folder is made here, since play hands it to play_game. The data
    // folder inside it is not created at this point.
    Computer(std::string name, const TempDir& work) : dir_(work.path() / name) {
        std::filesystem::create_directories(dir_);
    }

    // The caller's options come last and choose between the server and --offline. The quotes keep
    // a data path with spaces in one argument.
    Played play(const std::string& options, const std::string& script) const {
        return play_game("--headless --cheats --script - --data-dir '" + data() + "' " + options,
                         script, dir_);
    }
    std::string data() const { return (dir_ / "data").string(); }

  private:
    std::filesystem::path dir_;
};

// Reads the last state the script printed, so the script must contain at least one "state"
// command: back() on an empty list is undefined.
double money(const Played& played) {
    return played.states.back()["Manager_GameManager"]["m_PlayerMoney"].get<double>();
}

// The backup a notice names in its command: "... --restore-backup 'FILE'."
std::string named_backup(const std::string& notice) {
    // The opening quote is part of the search text, so the path starts right after the match. For
    // "--restore-backup '/a/b'." the result is /a/b, without the closing quote and the full stop.
    const std::string before = "--restore-backup '";
    const std::size_t at = notice.find(before);
    // An empty result makes the later check that the backup exists fail, instead of cutting a path
    // out of unrelated text.
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t from = at + before.size();
    return notice.substr(from, notice.find('\'', from) - from);
}

// The money in the last state of each run serves as the mark of which town is loaded. The runs
// depend on one another in order, so each exit code is asserted before its output is used.
TEST(CloudTownScenario, ACodeMovesTheTownAndTheLaterPlayWinsWhenBothComputersPlayed) {
    // Declared before the server, so it is destroyed after it: the server's database lies in this
    // folder.
    const TempDir work;
    // Port 0 lets the system pick a free port, so the test cannot collide with another server. The
    // address for the game is then built from the port the server reports.
    server_test::ServerProcess server(
        {"--listen", "127.0.0.1:0", "--db", (work.path() / "server.sqlite3").string()});
    ASSERT_NE(server.port(), 0) << server.error_output();
    const std::string online = "--server http://127.0.0.1:" + std::to_string(server.port());
    const Computer first("first", work);
    const Computer second("second", work);

    // Registers the town, takes cheat money once and buys a shop. The resulting amount is what the
    // second computer must show after the move.
    const Played started = first.play(online,
                                      "settle\n"
                                      "type NameRegister Annabel\n"
                                      "tap RegisterButton\n"
                                      "settle\n"
                                      "tap AcceptButton\n"
                                      "frames 2\n"
                                      "settle\n"
                                      "tap TutorialClose\n"
                                      "tap CheatMoney\n"
                                      "frames 1\n"
                                      "tap ShopButton0\n"
                                      "frames 1\n"
                                      "state\n");
    ASSERT_EQ(started.run.exit_code, 0) << started.run.err;

    // The same data folder is used again, so the game starts with PlayButton instead of
    // registration. Nothing is bought and no cheat is tapped, and the money is later expected to
    // equal that of the first run.
    const Played asked = first.play(online,
                                    "settle\n"
                                    "tap PlayButton\n"
                                    "frames 2\n"
                                    "settle\n"
                                    "frames 3\n"
                                    "tap OfflineClose\n"
                                    "tap MenuButton\n"
                                    "tap SettingsTab\n"
                                    "tap MoveButton\n"
                                    "settle\n"
                                    "print MoveCode\n"
                                    "print MoveMessage\n");
    ASSERT_EQ(asked.run.exit_code, 0) << asked.run.err;
    ASSERT_EQ(asked.prints.size(), 2u);
    const std::string code = asked.prints[0];
    // The length matters below, where the code is split after its fifth character.
    EXPECT_EQ(code.size(), 10u);
    EXPECT_NE(asked.prints[1].find("\"I have a code\""), std::string::npos) << asked.prints[1];

    // The second computer has a town of its own before the code comes.
    const Played own = second.play(online,
                                   "settle\n"
                                   "type NameRegister Bertram\n"
                                   "tap RegisterButton\n"
                                   "settle\n"
                                   "tap AcceptButton\n"
                                   "frames 2\n"
                                   "settle\n"
                                   "tap TutorialClose\n"
                                   "tap CheatMoney\n"
                                   "tap CheatMoney\n"
                                   "frames 1\n"
                                   "state\n");
    ASSERT_EQ(own.run.exit_code, 0) << own.run.err;
    // If both towns held the same money, the comparison after the move could not tell whether the
    // town had been replaced. One cheat less a shop against two cheats keeps them apart.
    ASSERT_NE(money(own), money(started));

    // The code is typed with a dash in the middle, so ABCDE12345 would be entered as ABCDE-12345.
    // The field has to accept this form although the code was printed without a dash.
    const Played moved = second.play(online,
                                     "settle\n"
                                     "tap HaveCodeButton\n"
                                     "type CodeField " +
                                         code.substr(0, 5) + "-" + code.substr(5) +
                                         "\n"
                                         "tap UseCodeButton\n"
                                         "settle\n"
                                         "frames 2\n"
                                         "settle\n"
                                         "print CloudNoticeText\n"
                                         "print WelcomeText\n"
                                         "tap CloudNoticeOk\n"
                                         "tap PlayButton\n"
                                         "frames 2\n"
                                         "state\n");
    ASSERT_EQ(moved.run.exit_code, 0) << moved.run.err;
    ASSERT_EQ(moved.prints.size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. The rest of the notice, with its backup path, differs from run to run.
    EXPECT_EQ(moved.prints[0].rfind("Your town is here. The town this computer had is kept as a "
                                    "backup: to bring it back, quit the game and run shopstreet",
                                    0),
              0u)
        << moved.prints[0];
    // The name comes from the first computer's registration, which shows that the moved town
    // replaced Bertram's.
    EXPECT_EQ(moved.prints[1], "Welcome back, Annabel");
    EXPECT_EQ(money(moved), money(started));
    // Checks that the file named to the player is really on disk, not just mentioned in the
    // notice.
    EXPECT_TRUE(std::filesystem::exists(named_backup(moved.prints[0]))) << moved.prints[0];

    // Both play: the second computer offline, then the first, whose town is the later one.
    const Played offline = second.play("--offline",
                                       "frames 2\n"
                                       "tap PlayButton\n"
                                       "frames 2\n"
                                       "tap CheatMoney\n"
                                       "frames 1\n"
                                       "state\n");
    ASSERT_EQ(offline.run.exit_code, 0) << offline.run.err;
    // Three cheats here against one in the offline run leave the two towns with different money,
    // which the assertion after this run confirms before the winner is judged.
    const Played later = first.play(online,
                                    "settle\n"
                                    "tap PlayButton\n"
                                    "frames 2\n"
                                    "settle\n"
                                    "frames 3\n"
                                    "tap OfflineClose\n"
                                    "tap CheatMoney\n"
                                    "tap CheatMoney\n"
                                    "tap CheatMoney\n"
                                    "frames 1\n"
                                    "state\n");
    ASSERT_EQ(later.run.exit_code, 0) << later.run.err;
    ASSERT_NE(money(later), money(offline));

    // This is the second computer's first online start since its offline play, so here the two
    // towns meet. The script does nothing to change the money before the state is printed.
    const Played lost = second.play(online,
                                    "settle\n"
                                    "print CloudNoticeText\n"
                                    "tap CloudNoticeOk\n"
                                    "tap PlayButton\n"
                                    "frames 2\n"
                                    "state\n");
    ASSERT_EQ(lost.run.exit_code, 0) << lost.run.err;
    // Asserted, not just expected, because the next line takes the first element.
    ASSERT_EQ(lost.prints.size(), 1u);
    const std::string& notice = lost.prints[0];
    EXPECT_NE(notice.find("also played on another computer, and there it was played later"),
              std::string::npos)
        << notice;
    // The money of the later run shows that the town itself was replaced, not only that the notice
    // appeared.
    EXPECT_EQ(money(lost), money(later));

    // The message's own command brings the town of the offline play back.
    const GameRun restored = run_game(
        "--data-dir '" + second.data() + "' --restore-backup '" + named_backup(notice) + "'", "",
        work.path());
    ASSERT_EQ(restored.exit_code, 0) << restored.err;
    // Played offline so that the server's later town cannot take the place of the restored one, as
    // it did in the online run before.
    const Played back = second.play("--offline",
                                    "frames 2\n"
                                    "tap PlayButton\n"
                                    "frames 2\n"
                                    "state\n");
    ASSERT_EQ(back.run.exit_code, 0) << back.run.err;
    // The offline run's money is back, so the backup held the town as that run left it, including
    // its cheat money.
    EXPECT_EQ(money(back), money(offline));
}

}  // namespace
