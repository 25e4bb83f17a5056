// The public leaderboard page: written on the server with no script, names as text, page by
// page, and read back the way a visitor's browser shows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "server/leaderboard_page.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The names in a page's table, in order, as the markup holds them.
std::vector<std::string> names_in(const std::string& html) {
    // The lazy group stops at the first closing tag. A greedy one would swallow several rows
    // whenever the markup puts them on one line. Being static, the pattern is compiled once.
    static const std::regex name(R"(<td class="name">(.*?)</td>)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), name);
         it != std::sregex_iterator(); ++it) {
        out.push_back((*it)[1]);
    }
    return out;
}

// Calls the renderer directly, with no server or store, so rows can hold names that an update
// might refuse. The last argument decides the next link: with false on page 1, neither a next nor
// a previous link may appear.
TEST(LeaderboardPage, NamesAreTextWhateverTheyHold) {
    const std::vector<server::LeaderboardRow> rows = {
        {1, "<script>alert(1)</script>", 30},
        {2, "Tom & \"Jerry\" 'n' co", 20},
        {3,
         "\xE2\x80\xAE"
         "evil",
         10},  // a right-to-left override, from an older store
        {4, std::nullopt, 5},
    };
    const std::string page = server::leaderboard_page("TownRank", 1, rows, false);
    EXPECT_THAT(page, Not(HasSubstr("<script")));
    // The override character passes through unescaped; the bdi element around it keeps its effect
    // from reaching the rest of the row. A missing name gets a span of its own, so it can't be
    // confused with a player who typed the same words.
    EXPECT_THAT(names_in(page),
                testing::ElementsAre("<bdi>&lt;script&gt;alert(1)&lt;/script&gt;</bdi>",
                                     "<bdi>Tom &amp; &quot;Jerry&quot; &#39;n&#39; co</bdi>",
                                     "<bdi>\xE2\x80\xAE"
                                     "evil</bdi>",
                                     "<span class=\"nameless\">(no name yet)</span>"));
    EXPECT_THAT(page, HasSubstr("<meta http-equiv=\"refresh\" content=\"60\">"));
    EXPECT_THAT(page, Not(HasSubstr("rel=\"next\"")));
    EXPECT_THAT(page, Not(HasSubstr("rel=\"prev\"")));
}

TEST(LeaderboardPage, AnEmptyPageSaysSo) {
    // Page 3 without rows must still link back to page 2, or a visitor who went too far would have
    // no way back.
    const std::string page = server::leaderboard_page("TownRank", 3, {}, false);
    EXPECT_THAT(page, HasSubstr("No one is on this page yet."));
    EXPECT_THAT(page, HasSubstr("href=\"/leaderboard?page=2\""));
}

class LeaderboardPageServer : public ServerTest {
  protected:
    // Players ranked from `top` down by one, named "Player N" unless `names` gives the first.
    void seed(int count, int top, const std::vector<std::string>& names = {}) {
        // Values fall by one per player, so no two tie and the order is settled by value alone:
        // seed(101, 300) gives 300 down to 200. Starting the device numbers at 1000 keeps them all
        // the same length.
        for (int i = 0; i < count; ++i) {
            const std::string ticket = login("device-page-" + std::to_string(1000 + i));
            const std::string name =
                i < static_cast<int>(names.size()) ? names[i] : "Player " + std::to_string(i);
            ASSERT_EQ(set_name(ticket, name).status, 200) << name;
            ASSERT_EQ(set_statistic(ticket, "TownRank", top - i).status, 200);
        }
    }
};

TEST_F(LeaderboardPageServer, ShowsTheTopHundredPageByPage) {
    // One player more than a page holds, which makes the first page full and leaves a single row
    // for the second.
    seed(101, 300);
    const Reply first = get("/");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.content_type, "text/html; charset=utf-8");
    // With this policy the browser itself refuses scripts, images and other loads, and allows only
    // the inline styles.
    EXPECT_EQ(first.headers.at("content-security-policy"),
              "default-src 'none'; style-src 'unsafe-inline'");
    const std::vector<std::string> top = names_in(first.body);
    ASSERT_EQ(top.size(), 100u);
    EXPECT_EQ(top.front(), "<bdi>Player 0</bdi>");
    // Player i has rank i + 1, so Player 99, with value 201, closes the page at rank 100.
    EXPECT_EQ(top.back(), "<bdi>Player 99</bdi>");
    EXPECT_THAT(first.body, HasSubstr("<td class=\"rank\">100</td>"));
    EXPECT_THAT(first.body, HasSubstr("href=\"/leaderboard?page=2\""));

    const Reply second = get("/leaderboard?page=2");
    ASSERT_EQ(second.status, 200);
    EXPECT_THAT(names_in(second.body), testing::ElementsAre("<bdi>Player 100</bdi>"));
    // Ranks run on across pages: the second page starts at 100 + 1.
    EXPECT_THAT(second.body, HasSubstr("<td class=\"rank\">101</td><td class=\"name\">"));
    EXPECT_THAT(second.body, Not(HasSubstr("rel=\"next\"")));

    // Zero, a negative number, a word and a number past the upper bound are each refused rather
    // than moved to the nearest valid page.
    for (const char* bad : {"page=0", "page=102", "page=two", "page=-1"}) {
        const Reply refused = get(std::string("/leaderboard?") + bad);
        EXPECT_EQ(refused.status, 400) << bad;
    }
}

TEST_F(LeaderboardPageServer, EachAddressIsHeldToTheReadLimit) {
    // The limit is set before the restart so that the new server counts with it from the first
    // read.
    options_.reads_per_minute = 3;
    start();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(get("/").status, 200);
    }
    // The three reads went to the other path and no ticket is sent, so this refusal shows that
    // both paths draw on one allowance, kept per address.
    const Reply refused = get("/leaderboard");
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(refused.retry_after.empty());
}

// Chromium, headless, from the packages: the DOM as the browser built it, and a picture.
std::string chromium(const std::vector<std::string>& args, const std::filesystem::path& home) {
    // The command goes through a shell, so paths and arguments are wrapped in single quotes and
    // must not contain one. Home and profile lie under the given directory, which keeps the user's
    // own browser settings out of the result.
    std::string command = "HOME='" + home.string() + "' chromium --headless --no-sandbox " +
                          "--disable-gpu --no-first-run --user-data-dir='" +
                          (home / "profile").string() + "'";
    for (const std::string& a : args) {
        command += " '" + a + "'";
    }
    // Browser messages on stderr are dropped, leaving only the dumped DOM in the returned text.
    command += " 2>/dev/null";
    std::string out;
    // If the pipe can't be opened the result is an empty string; callers find out by checking for
    // the content or file they expect.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            // Exactly n bytes are appended, because fread does not end the buffer with a null.
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

TEST_F(LeaderboardPageServer, ABrowserShowsTheRowsAsText) {
    // Without the browser a local run is skipped, but a run with CI set fails, so the check can't
    // silently vanish there.
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        if (std::getenv("CI")) {
            FAIL() << "CI reads the leaderboard page in chromium (Debian's package chromium)";
        }
        GTEST_SKIP() << "chromium is not installed";
    }
    seed(4, 50,
         {"<script>alert(1)</script>", "\xF0\x9F\x8F\xAA Shopkeeper",
          "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Dana", "Tom & Jerry"});
    const std::filesystem::path home = dir_ + "/browser";
    std::filesystem::create_directories(home);
    const std::string url = "http://127.0.0.1:" + std::to_string(port()) + "/";

    const std::string dom = chromium({"--dump-dom", url}, home);
    // This comes first because an empty dump would also pass the check for a missing script tag.
    ASSERT_THAT(dom, HasSubstr("id=\"leaderboard\"")) << dom;
    // The browser found no script to run: the hostile name is still a text node.
    EXPECT_THAT(dom, Not(HasSubstr("<script>")));
    // The browser escapes text nodes again when it writes out the DOM. Had it parsed the name as
    // an element, a real tag would stand here instead of &lt;script&gt;.
    EXPECT_THAT(names_in(dom),
                testing::ElementsAre("<bdi>&lt;script&gt;alert(1)&lt;/script&gt;</bdi>",
                                     "<bdi>\xF0\x9F\x8F\xAA Shopkeeper</bdi>",
                                     "<bdi>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Dana</bdi>",
                                     "<bdi>Tom &amp; Jerry</bdi>"));

    const std::filesystem::path picture = home / "leaderboard.png";
    // The output is ignored here; the picture file checked below is the evidence that the page was
    // drawn.
    chromium(
        {"--screenshot=" + picture.string(), "--window-size=640,480", "--hide-scrollbars", url},
        home);
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 5000u);
}

}  // namespace
}  // namespace server_test
