// The server's routes: one method per path, bodies of JSON only, and the query's parameters.
#include "server/routes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace server {

namespace {

// Turns one HTTP request into one call of the Api. route() cuts the target at its first '?', looks
// up path and method in the constant table kRoutes and hands the reply to the responder. A miss
// goes to refusal(), which reads the same table again to tell a wrong method from an unknown path.
// A login is given the responder itself, while the other calls return their reply through
// answer_at_once(). The list of paths is derived from the table at compile time, so a new endpoint
// needs an enumerator, a row and a case in the switch.
enum class Call {
    Time,
    Login,
    Logout,
    Account,
    DisplayName,
    Statistics,
    Leaderboard,
    Place,
    Page,
    SaveDownload,
    SaveUpload,
    TransferCode,
    Transfer,
};

// Shared by the table and needs_store(), so that both mean the same path.
constexpr std::string_view kTimePath = "/TimeData/GetTime.php";

struct Route {
    std::string_view path;
    std::string_view method;
    Call call;
};

// Paths and methods are compared exactly: "/leaderboard/" with its trailing slash matches no row.
constexpr std::array kRoutes = {
    Route{kTimePath, "GET", Call::Time},
    Route{"/api/v1/login", "POST", Call::Login},
    Route{"/api/v1/logout", "POST", Call::Logout},
    Route{"/api/v1/account", "GET", Call::Account},
    Route{"/api/v1/display-name", "POST", Call::DisplayName},
    Route{"/api/v1/statistics", "POST", Call::Statistics},
    Route{"/api/v1/leaderboard", "GET", Call::Leaderboard},
    Route{"/api/v1/leaderboard/place", "GET", Call::Place},
    // The public page, for browsers.
    Route{"/", "GET", Call::Page},
    Route{"/leaderboard", "GET", Call::Page},
    // The town kept on the server, and moving it to another computer.
    Route{"/api/v1/save", "GET", Call::SaveDownload},
    Route{"/api/v1/save", "PUT", Call::SaveUpload},
    Route{"/api/v1/transfer-code", "POST", Call::TransferCode},
    Route{"/api/v1/transfer", "POST", Call::Transfer},
};

// Each path once, though some take two methods; the routes of one path stand together.
constexpr bool starts_path(std::size_t i) {
    // Testing i == 0 first keeps the look at the previous row inside the table. Of the two
    // adjacent "/api/v1/save" rows only the first counts; with another row between them the path
    // would be listed twice.
    return i == 0 || kRoutes[i].path != kRoutes[i - 1].path;
}

constexpr std::size_t kPathCount = [] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < kRoutes.size(); ++i) {
        count += starts_path(i) ? 1 : 0;
    }
    return count;
}();

// Filled by the same test that gave kPathCount, so the index stays within the array and no slot is
// left empty.
constexpr std::array kPaths = [] {
    std::array<std::string_view, kPathCount> paths{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < kRoutes.size(); ++i) {
        if (starts_path(i)) {
            paths[count++] = kRoutes[i].path;
        }
    }
    return paths;
}();

// The digit's value, or -1 for anything else, which decoded() relies on to recognise a malformed
// escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // std::tolower is undefined for negative values, which a plain char above 127 may have, hence
    // the cast.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    return -1;
}

// Works in one pass and never rescans its output, so "%2B" yields a plus sign that is not then
// turned into a space.
std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            // "%4a" gives 4 * 16 + 10 = 74, the letter J; the two digits are then skipped, the
            // loop itself stepping over the last of them.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            // An incomplete or malformed escape, as in "100%" or "%zz", is kept as it stands.
            out += text[i];
        }
    }
    return out;
}

// "application/json", with parameters such as a charset, in any case; no type at all is taken
// as JSON too.
bool is_json(std::string_view content_type) {
    const std::string_view type = content_type.substr(0, content_type.find(';'));
    const std::size_t first = type.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return true;
    }
    const std::string_view trimmed = type.substr(first, type.find_last_not_of(" \t") - first + 1);
    constexpr std::string_view kJson = "application/json";
    // The sizes must be compared first: std::equal reads as many characters of kJson as trimmed
    // has.
    return trimmed.size() == kJson.size() &&
           std::equal(trimmed.begin(), trimmed.end(), kJson.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

// Judged by the path alone, without the query, so an unknown path also counts as needing the
// store.
bool needs_store(const HttpRequest& request) {
    return request.target.substr(0, request.target.find('?')) != kTimePath;
}

std::size_t body_limit(std::string_view target) {
    return target.substr(0, target.find('?')) == "/api/v1/save" ? kMaxCloudSave : kMaxBody;
}

std::span<const std::string_view> known_paths() {
    return kPaths;
}

QueryParams parse_query(std::string_view query) {
    QueryParams params;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The last pair must empty the query explicitly: npos + 1 wraps to 0, and the loop would
        // read the same text forever.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        // Pairs are split before they are decoded, so an escaped '&' or '=' stays part of its name
        // or value. Only the first '=' splits: "a=b=c" gives a the value "b=c", and a bare "a"
        // gets an empty one.
        const std::size_t equals = pair.find('=');
        params.emplace(decoded(pair.substr(0, equals)), equals == std::string_view::npos
                                                            ? std::string()
                                                            : decoded(pair.substr(equals + 1)));
    }
    return params;
}

namespace {

ApiReply answer_at_once(Api& api, Call call, const HttpRequest& request, std::string_view query) {
    switch (call) {
        case Call::Time:
            return api.time_of_day();
        case Call::Login:
            // route() takes logins itself, since their answer may come later; here one would fall
            // through to the 404 below.
            break;
        case Call::Logout:
            return api.logout(request.authorization);
        case Call::Account:
            return api.account(request.authorization);
        case Call::DisplayName:
            return api.display_name(request.authorization, request.body);
        case Call::Statistics:
            return api.statistics(request.authorization, request.body);
        case Call::Leaderboard:
            return api.leaderboard(request.authorization, parse_query(query));
        case Call::Place:
            return api.leaderboard_place(request.authorization, parse_query(query));
        case Call::Page:
            return api.public_leaderboard(request.remote_address, parse_query(query));
        case Call::SaveDownload:
            return api.cloud_saves().download(request.authorization);
        case Call::SaveUpload:
            return api.cloud_saves().upload(request.authorization, request.if_match, request.body);
        case Call::TransferCode:
            return api.cloud_saves().new_transfer_code(request.remote_address,
                                                       request.authorization);
        case Call::Transfer:
            return api.cloud_saves().transfer(request.remote_address, request.body);
    }
    return Api::error(404, "NotFound", "no such endpoint");
}

// 404 for an unknown path, 405 for a known one asked with another method.
ApiReply refusal(std::string_view path) {
    // Collects the methods of every row with this path: for "/api/v1/save" the result is "GET,
    // PUT, HEAD".
    std::string methods;
    for (const Route& route : kRoutes) {
        if (route.path == path) {
            methods += (methods.empty() ? "" : ", ") + std::string(route.method);
        }
    }
    if (methods.empty()) {
        return Api::error(404, "NotFound", "no such endpoint");
    }
    // The HTTP layer answers a HEAD as the GET it mirrors.
    if (methods.find("GET") != std::string::npos) {
        methods += ", HEAD";
    }
    ApiReply reply = Api::error(405, "MethodNotAllowed", std::string(path) + " takes " + methods);
    reply.headers.emplace_back("Allow", methods);
    return reply;
}

}  // namespace

void route(Api& api, const HttpRequest& request, Respond respond) {
    // Without a '?' this is npos, which makes the path the whole target; the query needs its own
    // case because npos + 1 wraps to 0.
    const std::size_t question = request.target.find('?');
    const std::string_view path = request.target.substr(0, question);
    const std::string_view query = question == std::string_view::npos
                                       ? std::string_view{}
                                       : request.target.substr(question + 1);
    const auto found = std::find_if(kRoutes.begin(), kRoutes.end(), [&](const Route& route) {
        return route.path == path && route.method == request.method;
    });
    // The order decides the status: an unknown path or wrong method is refused before the content
    // type is looked at, and a GET is never asked for one.
    if (found == kRoutes.end()) {
        respond(refusal(path));
    } else if (found->method != "GET" && !is_json(request.content_type)) {
        respond(Api::error(415, "UnsupportedMediaType", "the body must be application/json"));
    } else if (found->call == Call::Login) {
        // The responder is moved away here, which is fine only because each branch uses it once.
        api.login(request.remote_address, request.body, std::move(respond));
    } else {
        respond(answer_at_once(api, found->call, request, query));
    }
}

}  // namespace server
