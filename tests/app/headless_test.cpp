// The driver in-process: taps whose handlers throw, `shown`, indexed paths, lines run as they
// arrive, and `seconds` beyond a frame count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/script.h"
#include "platform/engine.h"
#include "tests/app/run_game.h"

namespace {

// Counts its frames into a label, so a test sees the game went on.
struct Ticker : engine::ComponentBase<Ticker> {
    // Must be set before the first frame, since update() writes through it without a check. SetUp
    // points it at the Text on the same object.
    engine::Text* label = nullptr;
    int frames = 0;
    // The count goes up before it is written, so after n frames the label reads n: `frames 2` and
    // then `print Counter` give 2.
    void update() override { label->text = std::to_string(++frames); }
};

class Headless : public testing::Test {
  protected:
    void SetUp() override {
        engine_.register_scene("test", [](engine::Scene& s) {
            engine::GameObject& canvas = s.create("Canvas");
            engine::GameObject& broken = canvas.create_child("Broken");
            broken.add<engine::Button>().on_click.add(
                [] { throw std::out_of_range("vector::at"); });
            engine::GameObject& counter = canvas.create_child("Counter");
            counter.add<Ticker>().label = &counter.add<engine::Text>();
            engine::GameObject& panel = canvas.create_child("Panel");
            panel.create_child("Row");
            panel.create_child("Other").create_child("Row");
            panel.set_active(false);
            engine::GameObject& name = canvas.create_child("Name");
            name.add<engine::InputField>().character_limit = 5;
        });
        engine_.load_scene_now("test");
    }

    // The script's output, its error text and exit code.
    struct Run {
        int exit_code;
        std::string out;
        std::string err;
    };
    // `text` has to parse, since *lines is read whatever the EXPECT found. Each call uses the same
    // engine, so frames counted and objects switched on carry over to the next call.
    Run run(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        const auto lines = parse_script(in, error);
        EXPECT_TRUE(lines) << error;
        std::ostringstream out;
        std::ostringstream err;
        const HeadlessResult result = run_script(engine_, *lines, 1 / 60.0f, out, err);
        return {result.exit_code, out.str(), err.str()};
    }

    engine::Engine engine_;
};

TEST_F(Headless, ATapWhoseHandlerThrowsIsLoggedOnceAndTheRunGoesOn) {
    // Attached before the script starts, so the first throw is already captured.
    engine::LogCapture log(engine_.log());
    const Run r =
        run("frames 1\ntap Broken\nframes 1\ntap Broken\ntap Broken\nframes 1\n"
            "print Counter\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    // Three taps threw, yet one line stands here: the log holds back repeats of the same message.
    EXPECT_THAT(log.error_lines(), testing::ElementsAre("tap on Canvas/Broken: vector::at"));
    // Shutting down brings out the count held back: three throws less the one already written
    // leaves "repeated 2 times".
    engine_.shutdown();
    EXPECT_EQ(log.error_lines().back(), "tap on Canvas/Broken: vector::at … repeated 2 times");
}

TEST_F(Headless, ShownTellsShownHiddenAndMissingOfAnyObject) {
    const Run r =
        run("shown Counter\nshown Panel\nshown Panel/Row\nshown Other/Row\n"
            "shown No Such Thing\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Counter: shown\nPanel: hidden\nPanel/Row: hidden\nOther/Row: hidden\n"
              "No Such Thing: missing\n");
    // Once the panel shows, so do its rows; an object two paths end in is refused, like a tap.
    engine_.scene()->root(0)->find_child("Panel")->set_active(true);
    // The first line's answer stays in the output although the second line ends the run with exit
    // code 1.
    const Run shown = run("shown Panel/Row\nshown Row\n");
    EXPECT_EQ(shown.out, "Panel/Row: shown\n");
    EXPECT_EQ(shown.exit_code, 1);
    EXPECT_THAT(shown.err, testing::HasSubstr("line 2: cannot check Row: 2 objects match Row"));
}

TEST_F(Headless, AnIndexPicksOneOfTheObjectsAPathMatches) {
    engine::GameObject& panel = *engine_.scene()->root(0)->find_child("Panel");
    // `print` counts active objects only, so the panel has to be on before its rows can match.
    panel.set_active(true);
    panel.find_child("Row")->add<engine::Text>().text = "first";
    panel.find_child("Other")->find_child("Row")->add<engine::Text>().text = "second";
    // Matches are numbered from 0: Panel/Row is 0 and Panel/Other/Row is 1. The longer path
    // Other/Row matches only the second, which is therefore its own index 0.
    const Run r = run("print Row[1]\nprint Row[0]\nprint Other/Row[0]\nprint Row[2]\n");
    EXPECT_EQ(r.out, "second\nfirst\nsecond\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_THAT(r.err, testing::HasSubstr("line 4: cannot print Row[2]: 2 active objects match "
                                          "Row, so there is no Row[2]"));
    // Without an index two matches are still refused, and a name is never cut at a bracket.
    EXPECT_THAT(run("print Row\n").err, testing::HasSubstr("2 active objects match Row"));
    EXPECT_THAT(run("print Row[x]\n").err, testing::HasSubstr("no active object at Row[x]"));
}

// `shown PATH[N]` looks at the N-th match, of any state; past the last it is missing.
TEST_F(Headless, ShownHonoursAnIndex) {
    engine_.scene()->root(0)->find_child("Panel")->find_child("Other")->set_active(false);
    const Run r = run("shown Row[0]\nshown Row[1]\nshown Row[2]\nshown Other/Row[0]\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Row[0]: hidden\nRow[1]: hidden\nRow[2]: missing\nOther/Row[0]: hidden\n");
    engine_.scene()->root(0)->find_child("Panel")->set_active(true);
    EXPECT_EQ(run("shown Row[0]\nshown Row[1]\n").out, "Row[0]: shown\nRow[1]: hidden\n");
}

// A field's limit counts characters as the window's typing does: a cut never falls inside one,
// and typing replaces what the field held.
TEST_F(Headless, TypeCutsAtTheLimitInCharactersNotBytes) {
    const engine::InputField& field =
        *engine_.scene()->root(0)->find_child("Name")->get<engine::InputField>();
    const struct {
        std::string typed;
        std::string held;
    } cases[] = {
        {"abcdefgh", "abcde"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\x98\x83"
         "\xF0\x9F\x98\x84\xF0\x9F\x98\x85",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\x98\x83"
         "\xF0\x9F\x98\x84"},
        {"\xC3\xA9t\xC3\xA9s d'\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9s "},
        {"ab", "ab"},
    };
    for (const auto& c : cases) {
        const Run r = run("type Name " + c.typed + "\n");
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(field.text, c.held) << c.typed;
    }
}

// Hands out its lines one at a time and notes what the driver had printed each time it asked
// for the next one.
class LineFeed : public std::streambuf {
  public:
    // `out` is kept by reference and must outlive the feed.
    LineFeed(std::vector<std::string> lines, const std::ostringstream& out)
        : lines_(std::move(lines)), out_(out) {}
    // Entry i is the whole output at the moment line i, counted from 0, was asked for. The end of
    // input adds no entry.
    std::vector<std::string> printed_before_line;

  protected:
    // The stream calls this only when its buffer is used up. As the buffer holds a single line, a
    // call means the reader has finished the line before.
    int_type underflow() override {
        if (next_ == lines_.size()) {
            return traits_type::eof();
        }
        printed_before_line.push_back(out_.str());
        // The newline lets getline finish without asking for the following line. The text sits in
        // a member because setg keeps pointers into it after this call returns.
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_.front());
    }

  private:
    std::vector<std::string> lines_;
    const std::ostringstream& out_;
    std::size_t next_ = 0;
    std::string current_;
};

TEST_F(Headless, InteractiveLinesRunOneByOneAndABadLineStopsThere) {
    std::ostringstream out;
    std::ostringstream err;
    LineFeed feed({"frames 2", "print Counter", "# a note", "frames 1", "print Counter", "jump",
                   "print Counter"},
                  out);
    std::istream in(&feed);
    const HeadlessResult result = run_interactive(engine_, in, 1 / 60.0f, out, err);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(out.str(), "2\n3\n");
    EXPECT_EQ(err.str(), "line 6: unknown command 'jump'\n");
    // Each answer was out before the next line was read: a player program can wait for it.
    ASSERT_GE(feed.printed_before_line.size(), 6u);
    // Entry 2 was noted when the driver asked for the note, just after the first print; entry 5
    // when it asked for `jump`, after the second.
    EXPECT_EQ(feed.printed_before_line[2], "2\n");
    EXPECT_EQ(feed.printed_before_line[5], "2\n3\n");
}

TEST_F(Headless, InteractiveInputEndsWithTheQuitEvent) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("frames 1\nprint Counter\n");
    const HeadlessResult result = run_interactive(engine_, in, 1 / 60.0f, out, err);
    EXPECT_EQ(result.exit_code, 0) << err.str();
    // Running out of input sets `quit`, unlike the bad line in the test above, which leaves it
    // false.
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(out.str(), "1\n");
}

TEST(Script, SecondsBeyondAFrameCountAreRefusedBeforeAnythingRuns) {
    std::istringstream in("frames 1\nseconds 30\nseconds 1e300\n");
    std::string error;
    const auto lines = parse_script(in, error);
    ASSERT_TRUE(lines) << error;
    // The copy holds the first two lines only, 1 and 1800 frames, so the refusal below can come
    // from the third alone.
    EXPECT_TRUE(check_frame_counts({lines->begin(), lines->begin() + 2}, 1 / 60.0f, error));
    EXPECT_FALSE(check_frame_counts(*lines, 1 / 60.0f, error));
    EXPECT_THAT(error, testing::StartsWith("line 3: seconds 1e+300 are more frames"));
    // As a float, a sixtieth is slightly too large, and 30 divided by it in double is about
    // 1799.9999. The count must still be 1800, not cut to 1799.
    EXPECT_EQ(frames_for_seconds(30, 1 / 60.0f), 1800u);
    EXPECT_EQ(frames_for_seconds(0, 1 / 60.0f), 0u);
    // 2^64 frames of a 1 s step do not fit; a little under that does.
    EXPECT_FALSE(frames_for_seconds(18446744073709551616.0, 1));
    // This is 51616 below 2^64, far enough for a double to tell the two apart.
    EXPECT_TRUE(frames_for_seconds(18446744073709500000.0, 1));
    EXPECT_FALSE(frames_for_seconds(1e30, 1e-30f));
}

TEST(Script, TheGameRefusesSecondsBeyondAFrameCountBeforeOpeningTheStore) {
    TempDir dir;
    const auto save = dir.path() / "save";
    // 1e15 seconds in steps of 0.000001 are about 1e21 frames, beyond 2^64, or about 1.8e19. The
    // missing store file shows that the refusal came first.
    const GameRun run = run_game(
        "--headless --script - --frame-seconds 0.000001 --data-dir '" + save.string() + "'",
        "frames 1\nseconds 1e15\n", dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.signal, 0);
    EXPECT_THAT(run.err, testing::HasSubstr("line 2: seconds 1e+15 are more frames"));
    EXPECT_FALSE(std::filesystem::exists(save / "prefs.sqlite3"));
}

}  // namespace
