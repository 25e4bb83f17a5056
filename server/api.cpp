// The protocol's calls: login, account, display name, statistics, leaderboard and the time of day.
#include "server/api.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "server/tickets.h"
#include "server/time_of_day.h"
#include "server/validation.h"

namespace server {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxStatisticsPerRequest = 10;
constexpr int kMaxLeaderboardEntries = 100;
constexpr int kDefaultLeaderboardEntries = 10;

// A refusal on its way to the client.
struct Refusal {
    int status;
    const char* code;
    std::string message;
    int retry_after = 0;
};

Refusal invalid(std::string message) {
    return {400, "InvalidParameter", std::move(message)};
}

std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

ApiReply ok(const json& body) {
    return ApiReply{200, "application/json", dump(body), 0};
}

json parse_object(std::string_view body) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw invalid("the body must be a JSON object");
    }
    return parsed;
}

const json& required(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) {
        throw invalid(std::string(name) + " is missing");
    }
    return *it;
}

const std::string& required_string(const json& object, const char* name) {
    const json& value = required(object, name);
    if (!value.is_string()) {
        throw invalid(std::string(name) + " must be a string");
    }
    return value.get_ref<const std::string&>();
}

// A whole number from a query parameter, `fallback` when absent.
int64_t query_int(const QueryParams& query, const char* name, int64_t fallback, int64_t min,
                  int64_t max, const char* rule) {
    const auto it = query.find(name);
    if (it == query.end()) {
        return fallback;
    }
    int64_t value = 0;
    const std::string& text = it->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
        throw invalid(std::string(name) + " must be " + rule);
    }
    return value;
}

std::optional<int32_t> as_int32(const json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return static_cast<int32_t>(v);
        }
    } else if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(v);
        }
    }
    return std::nullopt;
}

int64_t unix_seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

std::string format_player_id(int64_t player_id) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(player_id));
    return text;
}

Api::Api(ServerStore& store, const ServerOptions& options)
    : store_(store),
      options_(options),
      session_seconds_(std::llround(options.session_hours * 3600)),
      logins_(options.logins_per_minute, std::chrono::minutes(1)),
      writes_(options.writes_per_minute, std::chrono::minutes(1)) {}

ApiReply Api::error(int status, std::string_view code, std::string_view message) {
    return ApiReply{status, "application/json", dump({{"error", code}, {"message", message}}), 0};
}

template <class F>
ApiReply Api::guarded(std::string_view call, F&& work) {
    try {
        return work();
    } catch (const Refusal& refusal) {
        ApiReply reply = error(refusal.status, refusal.code, refusal.message);
        reply.retry_after = refusal.retry_after;
        return reply;
    } catch (const std::exception& failure) {
        options_.log("internal error in " + std::string(call) + ": " + failure.what());
        return error(500, "InternalError", "the server could not complete the request");
    }
}

int64_t Api::authenticate(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    const Refusal refused{401, "NotAuthenticated",
                          "a valid session ticket is needed: log in again"};
    if (!authorization.starts_with(kScheme)) {
        throw refused;
    }
    const auto ticket = parse_ticket(authorization.substr(kScheme.size()));
    if (!ticket) {
        throw refused;
    }
    const auto player = store_.session_player(ticket->session_id, ticket->secret_hash,
                                              unix_seconds(options_.clock()));
    if (!player) {
        throw refused;
    }
    return *player;
}

void Api::count_write(int64_t player_id) {
    if (const auto wait = writes_.acquire(std::to_string(player_id), options_.clock())) {
        throw Refusal{429, "TooManyRequests", "too many updates from this player; try again later",
                      *wait};
    }
}

// "HH:MM:SS:UNIX": clients that read only the time of day stop at the third part.
ApiReply Api::time_of_day() const {
    const auto now = options_.service_time.value_or(options_.clock());
    return ApiReply{200, "text/plain",
                    utc_time_of_day(now) + ":" + std::to_string(unix_seconds(now)), 0};
}

ApiReply Api::login(std::string_view address, std::string_view body) {
    return guarded("login", [&] {
        const auto now = options_.clock();
        if (const auto wait = logins_.acquire(address, now)) {
            throw Refusal{429, "TooManyRequests",
                          "too many logins from this address; try again later", *wait};
        }
        const json request = parse_object(body);
        if (required_string(request, "title_id") != options_.title_id) {
            throw invalid("title_id does not name this game");
        }
        const std::string& custom_id = required_string(request, "custom_id");
        if (!is_valid_custom_id(custom_id)) {
            throw invalid("custom_id must be 10 to 128 printable ASCII characters without spaces");
        }
        bool create = false;
        if (const auto it = request.find("create_account"); it != request.end()) {
            if (!it->is_boolean()) {
                throw invalid("create_account must be true or false");
            }
            create = it->get<bool>();
        }
        const std::string secret = new_secret();
        const LoginRequest login{sha256(custom_id), create, sha256(secret), unix_seconds(now),
                                 unix_seconds(now) + session_seconds_};
        const auto outcome = store_.log_in(login);
        if (!outcome) {
            throw Refusal{404, "AccountNotFound", "no account has this custom_id"};
        }
        return ok({{"session_ticket", make_ticket(outcome->session_id, secret)},
                   {"player_id", format_player_id(outcome->player_id)},
                   {"newly_created", outcome->newly_created}});
    });
}

ApiReply Api::account(std::string_view authorization) {
    return guarded("account", [&] {
        const int64_t player = authenticate(authorization);
        const auto record = store_.account(player);
        if (!record) {
            throw Refusal{401, "NotAuthenticated", "the session's account no longer exists"};
        }
        return ok({{"player_id", format_player_id(player)},
                   {"display_name", record->display_name ? json(*record->display_name) : json()}});
    });
}

ApiReply Api::display_name(std::string_view authorization, std::string_view body) {
    return guarded("display-name", [&] {
        const int64_t player = authenticate(authorization);
        count_write(player);
        const json request = parse_object(body);
        const auto checked = check_display_name(required_string(request, "display_name"));
        if (const auto* problem = std::get_if<std::string>(&checked)) {
            throw invalid(*problem);
        }
        const auto& name = std::get<DisplayName>(checked);
        if (store_.set_display_name(player, name.name, name.key) == NameChange::Taken) {
            throw Refusal{409, "NameNotAvailable", "display_name is taken by another player"};
        }
        return ok({{"display_name", name.name}});
    });
}

ApiReply Api::statistics(std::string_view authorization, std::string_view body) {
    return guarded("statistics", [&] {
        const int64_t player = authenticate(authorization);
        count_write(player);
        const json request = parse_object(body);
        const json& list = required(request, "statistics");
        if (!list.is_array() || list.empty() || list.size() > kMaxStatisticsPerRequest) {
            throw invalid("statistics must be a list of 1 to 10 entries");
        }
        std::vector<StatisticValue> values;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "statistics[" + std::to_string(i) + "]";
            const json& entry = list[i];
            if (!entry.is_object()) {
                throw invalid(where + " must be an object");
            }
            const auto name = entry.find("name");
            if (name == entry.end() || !name->is_string() ||
                !is_valid_statistic_name(name->get_ref<const std::string&>())) {
                throw invalid(where + ".name must be 1 to 64 letters, digits or underscores");
            }
            const auto value = entry.find("value");
            const auto number = value == entry.end() ? std::nullopt : as_int32(*value);
            if (!number) {
                throw invalid(where + ".value must be a 32-bit integer");
            }
            values.push_back({name->get<std::string>(), *number});
        }
        store_.set_statistics(player, values);
        return ok(json::object());
    });
}

ApiReply Api::leaderboard(std::string_view authorization, const QueryParams& query) {
    return guarded("leaderboard", [&] {
        authenticate(authorization);
        const auto statistic = query.find("statistic");
        if (statistic == query.end() || !is_valid_statistic_name(statistic->second)) {
            throw invalid("statistic must be 1 to 64 letters, digits or underscores");
        }
        const int64_t version = query_int(query, "version", 0, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max(), "a 32-bit integer");
        const int64_t start = query_int(query, "start", 0, 0, std::numeric_limits<int32_t>::max(),
                                        "a position of 0 or more");
        const int64_t max = query_int(query, "max", kDefaultLeaderboardEntries, 1,
                                      kMaxLeaderboardEntries, "from 1 to 100");
        json entries = json::array();
        // Only the first version of a statistic exists; asking for another finds nothing.
        if (version == 0) {
            const auto rows = store_.leaderboard(statistic->second, start, static_cast<int>(max));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                entries.push_back(
                    {{"position", start + static_cast<int64_t>(i)},
                     {"display_name", rows[i].display_name ? json(*rows[i].display_name) : json()},
                     {"value", rows[i].value}});
            }
        }
        return ok({{"entries", std::move(entries)}});
    });
}

}  // namespace server
