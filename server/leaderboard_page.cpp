// Writes the public leaderboard page.
#include "server/leaderboard_page.h"

namespace server {

// Builds the whole page in one string, appended from front to back: head and style, heading, table
// or notice, then links. The statistic's name and the display names pass through the escaper
// before they are appended, while numbers and fixed markup go in as they are. Nothing is kept
// between calls. The escaper reads its input one character at a time and never rereads its output,
// so the & of an entity it wrote is not escaped again: "<b>" becomes "&lt;b&gt;".
std::string html_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string leaderboard_page(std::string_view statistic, int page,
                             const std::vector<LeaderboardRow>& rows, bool more) {
    const std::string title = "Shopstreet leaderboard";
    std::string out;
    // Only an estimate to spare reallocations: 100 rows reserve 11,648 bytes, and a longer page
    // simply grows the string.
    out.reserve(2048 + rows.size() * 96);
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"refresh\" content=\"60\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += title;
    if (page > 1) {
        out += " – page " + std::to_string(page);
    }
    out +=
        "</title>\n<style>\n"
        "body{font-family:sans-serif;background:#fdf3df;color:#4a3520;margin:0;padding:1em}\n"
        "h1{color:#e07b00;margin:0 0 .5em}\n"
        "table{border-collapse:collapse;width:100%;max-width:40em;background:#fff}\n"
        "th,td{padding:.35em .6em;border-bottom:1px solid #f0dcb8;text-align:left}\n"
        "td.rank,th.rank,td.value,th.value{text-align:right;font-variant-numeric:tabular-nums}\n"
        "th{background:#f7a531;color:#fff}\n"
        ".nameless{color:#a08a70;font-style:italic}\nnav{margin-top:1em}\n"
        "</style>\n</head>\n<body>\n<h1>";
    out += title;
    out += "</h1>\n<p>Ranked by ";
    out += html_escaped(statistic);
    out += ". This page refreshes every minute.</p>\n";
    // Page 1 of an empty ranking and a page past the last row both end here; the latter still gets
    // its link back below.
    if (rows.empty()) {
        out += "<p id=\"empty\">No one is on this page yet.</p>\n";
    } else {
        out +=
            "<table id=\"leaderboard\">\n<thead><tr><th class=\"rank\">Rank</th><th>Name</th>"
            "<th class=\"value\">";
        out += html_escaped(statistic);
        out += "</th></tr></thead>\n<tbody>\n";
        // Widened before the multiplication, so that a huge page number cannot overflow int. Page
        // 3 gives 200, so its first row is ranked 201. Ranks are positions: rows of equal value
        // still get different ones.
        const int64_t first = static_cast<int64_t>(page - 1) * kPageRows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out += "<tr><td class=\"rank\">";
            out += std::to_string(first + static_cast<int64_t>(i) + 1);
            out += "</td><td class=\"name\">";
            if (rows[i].display_name) {
                out += "<bdi>";
                out += html_escaped(*rows[i].display_name);
                out += "</bdi>";
            } else {
                out += "<span class=\"nameless\">(no name yet)</span>";
            }
            out += "</td><td class=\"value\">";
            out += std::to_string(rows[i].value);
            out += "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    // A ranking that fits one page gets no nav at all. Page 2 with more rows links to pages 1 and
    // 3 with the dot between them; the links carry the page number alone, not the statistic.
    if (page > 1 || more) {
        out += "<nav>";
        if (page > 1) {
            out += "<a rel=\"prev\" href=\"/leaderboard?page=" + std::to_string(page - 1) +
                   "\">Previous page</a>";
        }
        if (page > 1 && more) {
            out += " · ";
        }
        if (more) {
            out += "<a rel=\"next\" href=\"/leaderboard?page=" + std::to_string(page + 1) +
                   "\">Next page</a>";
        }
        out += "</nav>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace server
