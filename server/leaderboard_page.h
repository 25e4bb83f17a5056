// The public leaderboard page: the top of the ranking as plain HTML, written on the server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/server_store.h"

namespace server {

// Rows a page shows.
inline constexpr int kPageRows = 100;

// Text made safe to stand in HTML, inside an element or a quoted attribute.
std::string html_escaped(std::string_view text);

// Page `page` (from 1) of the leaderboard of `statistic`, its rows from position
// (page - 1) * kPageRows. A link to the next page when `more` rows follow. The page holds no
// script, asks the browser to load it again every 60 s, and sets every name apart from the text
// around it, so that a name's writing direction cannot turn the page's own text round.
std::string leaderboard_page(std::string_view statistic, int page,
                             const std::vector<LeaderboardRow>& rows, bool more);

}  // namespace server
