// The storm's loop: each run of the game restarts on the same saved town, is checked, plays
// moves until its random moment comes, and dies by SIGKILL.
#include "tools/soak/storm.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/soak/checks.h"
#include "tools/soak/game_process.h"
#include "tools/soak/player.h"
#include "tools/soak/town_view.h"

namespace soak {

namespace {

namespace fs = std::filesystem;

// Longest wait for a single state line. The violation texts spell out "30 s" themselves, so they
// have to change along with this value.
constexpr auto kAnswerTime = std::chrono::seconds(30);

// Gives everything from the byte `offset` to the end. A file that cannot be opened reads as empty,
// so callers cannot tell a missing file from a silent one. Binary mode keeps the offsets in step
// with the byte counts of size_of.
std::string read_from(const fs::path& path, std::uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    in.seekg(static_cast<std::streamoff>(offset));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An unreadable or absent file counts as 0 bytes, so on a first start, before there is a log, the
// whole of the new log is read later.
std::uintmax_t size_of(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Keeps the end of long output, where the last words before a death stand: 1000 bytes become "..."
// and bytes 400 to 999. Trailing newlines go after the cut, so the text fits on one line's end.
std::string tail(const std::string& text) {
    constexpr std::size_t kKeep = 600;
    std::string t = text.size() > kKeep ? "..." + text.substr(text.size() - kKeep) : text;
    while (!t.empty() && t.back() == '\n') {
        t.pop_back();
    }
    return t.empty() ? "(nothing)" : t;
}

// The error lines the game's log gained since `offset` (the whole file when it was rotated).
std::string log_errors(const fs::path& log, std::uintmax_t offset) {
    const std::uintmax_t size = size_of(log);
    std::istringstream lines(read_from(log, size < offset ? 0 : offset));
    std::string errors;
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 is a prefix test: a line that has "error: " further in is not
        // taken.
        if (line.rfind("error: ", 0) == 0) {
            errors += line + "\n";
        }
    }
    return errors;
}

// One Storm spans all the lives and one GameProcess spans a single life. What ties the lives
// together is the ledger: a move is booked before it is sent, acknowledged once a state line shows
// its outcome, and whatever is still open when the game dies is weighed by check_kept at the next
// start.
class Storm {
  public:
    Storm(const StormOptions& options, std::ostream& out)
        : options_(options), out_(out), random_(options.seed) {}

    // Plays kills + 1 lives: with 3 kills asked for, lives 0 to 3, the last of which only checks
    // and quits. A life that breaks off early still uses up its turn, so the kills counted can
    // come out lower than those asked for.
    StormResult run() {
        for (int life = 0; life <= options_.kills; ++life) {
            play_one_life(life);
        }
        out_ << "moves:";
        for (const auto& [what, count] : moves_) {
            out_ << " " << what << " " << count;
        }
        out_ << "\n";
        return result_;
    }

  private:
    void violation(const std::string& where, const std::string& what) {
        ++result_.violations;
        out_ << "violation (seed " << options_.seed << ", " << where << "): " << what << "\n";
    }

    // Each call draws the game's seed from random_, so calling it once more would shift every
    // later choice of the storm.
    std::vector<std::string> game_args() {
        return {"--headless",
                "--interactive",
                "--script",
                "-",
                "--start-scene",
                "town",
                "--offline",
                "--data-dir",
                options_.data_dir,
                "--seed",
                std::to_string(random_() % 1000000000)};
    }

    // Life 0 is the first start; each later one starts after a kill and ends with the next.
    void play_one_life(int life) {
        const fs::path dir(options_.data_dir);
        const fs::path err = dir / "soak-stderr.txt";
        const fs::path log = dir / "shopstreet.log";
        std::error_code ec;
        fs::remove(err, ec);
        // Taken before the game is spawned; measured later, it would skip errors logged during the
        // start.
        const std::uintmax_t log_offset = size_of(log);
        const bool last = life == options_.kills;
        // Copied now because counted_kill raises the counter before the life is over; both labels
        // must keep the number they began with.
        const int kills = result_.kills;
        const std::string after = life == 0 ? "first start" : "after kill " + std::to_string(kills);
        const std::string before = "playing towards kill " + std::to_string(kills + 1);
        std::uniform_int_distribution<int> percent(0, 99);
        const bool early = !last && life > 0 && percent(random_) < 12;

        GameProcess game(options_.game, game_args(), err.string());
        if (life > 0) {
            ++result_.restarts;
        }
        if (!game.started()) {
            violation(after, "the game " + options_.game + " could not be started");
            return;
        }
        if (early) {
            // Killed while it restores the town and builds the street: somewhere in the time a
            // start has taken so far.
            const int start_ms = static_cast<int>(start_ms_ * 1.2) + 1;
            // The span reaches a fifth past the average, so that some kills fall just after a
            // usual start: an average of 100 ms gives a wait of 0 to 121 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::uniform_int_distribution<int>(0, start_ms)(random_)));
            // No state line was read and no move booked in this life, so the ledger stays as it
            // was and the next start is checked against the same open moves.
            end_with_kill(game, "while starting", after);
            return;
        }
        const auto spawned = Clock::now();
        game.send("frames 1\nstate\n");
        bool timed_out = false;
        const std::optional<std::string> first =
            game.next_state(Clock::now() + kAnswerTime, timed_out);
        // Either the time ran out or the output ended without a state line; timed_out tells which,
        // and in the second case wait() says how the process ended. This is not added to the
        // kills.
        if (!first) {
            game.kill_now();
            violation(after, std::string("the game did not start: ") +
                                 (timed_out ? "no answer in 30 s" : game.wait()) +
                                 "; it said: " + tail(read_from(err, 0)));
            return;
        }
        const double took =
            std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
        // The first start replaces the initial guess of 100; later ones count for a tenth, so an
        // average of 100 and a start of 200 give 110. Early kills draw their moment from this.
        start_ms_ = life == 0 ? took : start_ms_ * 0.9 + took * 0.1;
        // Whatever stands on stderr by the first state is a violation, but the life goes on. The
        // file was removed before the start, so nothing from an earlier run is reported here.
        if (const std::string said = read_from(err, 0); !said.empty()) {
            violation(after, "the game started with complaints: " + tail(said));
        }
        if (const std::string errors = log_errors(log, log_offset); !errors.empty()) {
            violation(after, "the game logged errors while starting: " + tail(errors));
        }
        std::optional<TownView> view = read(*first, after);
        if (!view) {
            return;
        }
        // Must come before acknowledge: the ledger still holds the town last seen and the moves
        // booked since, which are what the restored town is compared with and what the message
        // lists.
        for (const std::string& v : check_kept(*view, ledger_)) {
            std::string since;
            for (const std::string& m : ledger_.moves_since) {
                since += (since.empty() ? "" : ", ") + m;
            }
            violation(after, v + " (moves since it was last seen: " +
                                 (since.empty() ? "none" : since) + ")");
        }
        ledger_.acknowledge(*view);
        // The last life makes no moves. It is there so that the final kill's outcome is checked
        // too, and it must end with exit code 0.
        if (last) {
            game.send("event quit\n");
            if (const std::string end = game.wait(); end != "exit 0") {
                violation(after, "the game did not quit cleanly: " + end +
                                     "; it said: " + tail(read_from(err, 0)));
            }
            return;
        }

        // Drawn once per life and counted from after the first state, so a slow start does not
        // shorten the play.
        const auto deadline =
            Clock::now() + std::chrono::milliseconds(
                               std::uniform_int_distribution<int>(0, options_.life_ms)(random_));
        const bool kill_line = percent(random_) < 6;
        for (;;) {
            const Move move = choose_move(*view, random_);
            ++moves_[move.kind];
            if (options_.verbose) {
                out_ << "  " << before << ": " << move.what << "\n";
            }
            // Booked before sending, because the game may carry out the move, save it and die
            // before it answers. Booked afterwards, such a change would look unexplained at the
            // next start.
            move.book(ledger_);
            const bool at_end = kill_line && Clock::now() >= deadline;
            game.send(at_end ? move.lines + "kill\n" : move.lines);
            const auto answer_by = Clock::now() + kAnswerTime;
            // A run given the `kill` line is left to die on it.
            const bool kill_first = !at_end && deadline < answer_by;
            // When the deadline comes first, running out of time is the planned end of the life;
            // otherwise it means a game that hangs. An answer in time leads to the next move under
            // the same deadline.
            const std::optional<std::string> line =
                game.next_state(kill_first ? deadline : answer_by, timed_out);
            if (!line && timed_out && kill_first) {
                end_with_kill(game, "during " + move.what, before);
                return;
            }
            // A hanging game is a violation but also counts as a kill. How it ended is of no
            // interest here, since kill_now ended it.
            if (!line && timed_out) {
                game.kill_now();
                game.wait();
                violation(before, "no answer in 30 s to " + move.what);
                counted_kill();
                return;
            }
            if (!line) {
                const std::string end = game.wait();
                // The output ended before a state line came. That is expected only if the kill
                // line was sent and the process died by it; any other end is a violation and not a
                // counted kill.
                if (end != "killed" || !at_end) {
                    violation(before, "the game stopped (" + end + ") during " + move.what +
                                          "; it said: " + tail(read_from(err, 0)));
                } else {
                    counted_kill();
                }
                return;
            }
            view = read(*line, before);
            if (!view) {
                return;
            }
            // The booked moves have now been seen in the town, and this view is what the next move
            // is chosen from.
            ledger_.acknowledge(*view);
            if (at_end) {
                // The `kill` line comes after this state: the game must die on it.
                const std::string end = game.wait();
                if (end != "killed") {
                    violation(before, "the kill line ended the game with " + end);
                }
                counted_kill();
                return;
            }
        }
    }

    void end_with_kill(GameProcess& game, const std::string& when, const std::string& where) {
        game.kill_now();
        const std::string end = game.wait();
        // The game may have exited or crashed just before the signal reached it. That is reported,
        // yet still counted as a kill.
        if (end != "killed") {
            violation(where, "the game ended by itself (" + end + ") " + when);
        }
        counted_kill();
        if (options_.verbose) {
            out_ << "kill " << result_.kills << " " << when << "\n";
        }
    }

    // Every hundredth kill shows how far the town has come.
    void counted_kill() {
        ++result_.kills;
        // Until a state line has been acknowledged there is no town to describe.
        if (result_.kills % 100 != 0 || !ledger_.seen_any) {
            return;
        }
        const TownView& town = ledger_.seen;
        int bought = 0;
        for (const ShopPrice& p : town.prices) {
            bought += p.bought;
        }
        int best = 0;
        for (const Lot& lot : town.lots) {
            // An empty lot gives -1, and starting from 0 keeps `best` a valid lower bound for the
            // index into the kinds.
            best = std::max(best, town.kind_of(lot.name));
        }
        out_ << "kill " << result_.kills << ": money " << static_cast<long long>(town.money) << ", "
             << town.lots.size() - static_cast<std::size_t>(town.empty_lots()) << " shops of "
             << bought << " bought, best kind "
             << (best < static_cast<int>(town.kinds.size()) ? town.kinds[best].name : "?")
             << ", mission level " << town.mission_level << std::endl;
    }

    // Only an unreadable line yields nothing, and the callers then end the life without reporting
    // again. Failed town checks are reported here but the view is still returned, so play goes on.
    std::optional<TownView> read(const std::string& line, const std::string& where) {
        std::string error;
        std::optional<TownView> view = read_town_view(line, error);
        if (!view) {
            violation(where, "the state line cannot be read: " + error);
            return view;
        }
        for (const std::string& v : check_town(*view)) {
            violation(where, v);
        }
        return view;
    }

    const StormOptions& options_;
    std::ostream& out_;
    std::mt19937_64 random_;
    Ledger ledger_;
    StormResult result_;
    // Counts by Move::kind; the map keeps the closing tally in alphabetical order.
    std::map<std::string, int> moves_;
    // How long a start takes to show the town, on average lately.
    double start_ms_ = 100;
};

}  // namespace

StormResult run_storm(const StormOptions& options, std::ostream& out) {
    return Storm(options, out).run();
}

}  // namespace soak
