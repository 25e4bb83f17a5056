// The protocol's calls: login, account, display name, statistics, leaderboard and the time of day.
#include "server/api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <vector>

#include "server/answer_bodies.h"
#include "server/leaderboard_page.h"
#include "server/tickets.h"
#include "server/time_of_day.h"
#include "server/validation.h"

namespace server {

namespace {

using nlohmann::json;

// The refusal text in statistics spells this limit out as 10, so the two change together.
constexpr std::size_t kMaxStatisticsPerRequest = 10;
// The refusal text for "max" in leaderboard repeats this number.
constexpr int kMaxLeaderboardEntries = 100;
constexpr int kDefaultLeaderboardEntries = 10;
// Pages deeper than this are refused: a read walks every row before its start.
constexpr int64_t kMaxLeaderboardStart = 10'000;
// The newest sessions a player keeps; logging in again ends the oldest beyond these.
constexpr int kMaxSessionsPerPlayer = 5;

// A refusal on its way to the client.
struct Refusal {
    // Thrown from any depth of a call and turned into a reply by guarded. It does not derive from
    // std::exception, so a handler for that type alone would miss it.
    int status;
    const char* code;
    std::string message;
    // The wait the rate limiter gave, copied to the reply; it stays 0 for refusals that have
    // nothing to do with a limit.
    int retry_after = 0;
};

// Returns the refusal rather than throwing it, so the throw stays visible at each place of use.
Refusal invalid(std::string message) {
    return {400, "InvalidParameter", std::move(message)};
}

ApiReply ok(const json& body) {
    return ApiReply{200, "application/json", json_body(body), 0};
}

// Parsing runs with exceptions off, so malformed JSON comes back as a discarded value and is
// refused with 400. A parse exception would reach guarded's last handler and be answered as 500.
json parse_object(std::string_view body) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw invalid("the body must be a JSON object");
    }
    return parsed;
}

// The reference points into `object`, which has to outlive it. A field that is present but null
// passes here and is left to the caller's type check.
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
    // The whole text must be the number: "12a" stops early and "" or a value too large for int64_t
    // sets ec, and each is refused. The fallback above is returned without a range check.
    int64_t value = 0;
    const std::string& text = it->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
        throw invalid(std::string(name) + " must be " + rule);
    }
    return value;
}

std::optional<int32_t> as_int32(const json& value) {
    // The unsigned case comes first because is_number_integer is true for unsigned values too. A
    // parsed 3000000000 arrives unsigned and is refused, -5 takes the second branch, and 5.0 is a
    // float and gives nullopt.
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

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes only the start of `b` and would read
    // past a shorter one. The casts keep negative chars out of tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string declared_names(const std::vector<DeclaredStatistic>& declared) {
    std::string names;
    for (const DeclaredStatistic& statistic : declared) {
        names += (names.empty() ? "" : ", ") + statistic.name;
    }
    return names;
}

}  // namespace

// Hours may be fractional and are rounded to whole seconds, 0.5 becoming 1800. The three limiters
// count separately over one minute each. The callback given to cloud_saves_ captures `this`, so
// the Api must stay at its address for as long as that callback may run.
Api::Api(ServerStore& store, const ServerOptions& options)
    : store_(store),
      options_(options),
      session_seconds_(std::llround(options.session_hours * 3600)),
      logins_(options.logins_per_minute, std::chrono::minutes(1)),
      writes_(options.writes_per_minute, std::chrono::minutes(1)),
      reads_(options.reads_per_minute, std::chrono::minutes(1)),
      cloud_saves_(store, options, [this](std::string_view authorization) {
          try {
              return std::optional<int64_t>(authenticate(authorization).player_id);
          } catch (const Refusal&) {
              // Only a refusal becomes "no player"; a StoreUnavailable passes through, so an
              // outage is not mistaken for a bad ticket.
              return std::optional<int64_t>();
          }
      }) {}

ApiReply Api::error(int status, std::string_view code, std::string_view message) {
    ApiReply reply = error_reply(status, code, message);
    // HTTP requires a 401 to name the scheme the client should use.
    if (status == 401) {
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    }
    return reply;
}

template <class F>
ApiReply Api::guarded(std::string_view call, F&& work) {
    // Runs the body of a call and turns what it throws into a reply: a Refusal keeps its own
    // status and wait, an unreachable store gives 503, and any other standard exception gives 500.
    // Helpers can therefore throw from any depth without passing replies back.
    try {
        return work();
    } catch (const Refusal& refusal) {
        ApiReply reply = error(refusal.status, refusal.code, refusal.message);
        reply.retry_after = refusal.retry_after;
        return reply;
    } catch (const StoreUnavailable&) {
        // The store logs the outage once as it starts and once as it ends.
        ApiReply reply = error(503, "DatabaseUnavailable",
                               "the server cannot reach its database; try again shortly");
        reply.retry_after = 1;
        return reply;
    } catch (const std::exception& failure) {
        // The exception's text goes to the log only; the client gets a fixed sentence.
        options_.log("internal error in " + std::string(call) + ": " + failure.what());
        return error(500, "InternalError", "the server could not complete the request");
    }
}

// Every failure throws the same refusal, so the client is not told whether the header, the ticket
// or the session was at fault. Calls take the player id from here and not from the request.
Api::Caller Api::authenticate(std::string_view authorization) {
    const Refusal refused{401, "NotAuthenticated",
                          "a valid session ticket is needed: log in again"};
    // "Bearer TICKET", the scheme in any case, as HTTP allows.
    const std::size_t space = authorization.find(' ');
    if (space == std::string_view::npos ||
        !equals_ignoring_case(authorization.substr(0, space), "Bearer")) {
        throw refused;
    }
    // The view still begins with the space, and the loop drops it with any that follow, so "bearer
    // TICKET" is accepted.
    std::string_view credentials = authorization.substr(space);
    while (!credentials.empty() && credentials.front() == ' ') {
        credentials.remove_prefix(1);
    }
    const auto ticket = parse_ticket(credentials);
    if (!ticket) {
        throw refused;
    }
    // The session is looked up with the hash of the ticket's secret, not the secret itself, and
    // with the current time.
    const auto player = store_.session_player(ticket->session_id, ticket->secret_hash,
                                              unix_seconds(options_.clock()));
    if (!player) {
        throw refused;
    }
    return {*player, ticket->session_id};
}

// Keyed by player, so display name and statistics updates from all of a player's sessions draw on
// one allowance.
void Api::count_write(int64_t player_id) {
    // A value from acquire means the limit is reached and says how long to wait; an empty one lets
    // the call go on.
    if (const auto wait = writes_.acquire(std::to_string(player_id), options_.clock())) {
        throw Refusal{429, "TooManyRequests", "too many updates from this player; try again later",
                      *wait};
    }
}

// Keyed by session, unlike writes, so each session of a player has its own allowance for reads.
void Api::count_read(int64_t session_id) {
    if (const auto wait = reads_.acquire(std::to_string(session_id), options_.clock())) {
        throw Refusal{429, "TooManyRequests",
                      "too many leaderboard reads from this session; try again later", *wait};
    }
}

// A missing parameter and an unknown name get the same refusal, which lists the names that are
// accepted.
const DeclaredStatistic& Api::declared(const QueryParams& query) const {
    const auto statistic = query.find("statistic");
    const DeclaredStatistic* found =
        statistic == query.end() ? nullptr : find_statistic(options_.statistics, statistic->second);
    if (!found) {
        throw invalid("statistic must be one of this game's: " +
                      declared_names(options_.statistics));
    }
    return *found;
}

// "HH:MM:SS:UNIX": clients that read only the time of day stop at the third part.
ApiReply Api::time_of_day() const {
    // A configured service_time replaces the clock for this answer only; sessions and limits go on
    // using options_.clock(). For 14:03:27 on 2 May 2024 the text is "14:03:27:1714658607".
    const auto now = options_.service_time.value_or(options_.clock());
    return ApiReply{200, "text/plain",
                    utc_time_of_day(now) + ":" + std::to_string(unix_seconds(now)), 0};
}

LoginRequest Api::login_request(std::string_view address, std::string_view body,
                                std::string& secret) {
    const auto now = options_.clock();
    // Counted before the body is looked at, so malformed and refused attempts use up the address's
    // allowance too.
    if (const auto wait = logins_.acquire(address, now)) {
        throw Refusal{429, "TooManyRequests", "too many logins from this address; try again later",
                      *wait};
    }
    const json request = parse_object(body);
    if (required_string(request, "title_id") != options_.title_id) {
        throw invalid("title_id does not name this game");
    }
    const std::string& custom_id = required_string(request, "custom_id");
    if (!is_valid_custom_id(custom_id)) {
        throw invalid("custom_id must be 10 to 128 printable ASCII characters without spaces");
    }
    // A missing create_account means false, so an unknown custom_id is then answered with 404. A
    // null is present but not a boolean, and is refused.
    bool create = false;
    if (const auto it = request.find("create_account"); it != request.end()) {
        if (!it->is_boolean()) {
            throw invalid("create_account must be true or false");
        }
        create = it->get<bool>();
    }
    // The secret leaves through the reference because the request carries only its hash, while
    // logged_in needs the plain text to make the ticket.
    secret = new_secret();
    // The custom_id is passed on as a hash as well. Both times come from the one reading of the
    // clock, so a session lasts exactly session_seconds_ from its start.
    return LoginRequest{sha256(custom_id),
                        create,
                        sha256(secret),
                        unix_seconds(now),
                        unix_seconds(now) + session_seconds_,
                        kMaxSessionsPerPlayer};
}

void Api::login(std::string_view address, std::string_view body, Respond respond) {
    std::optional<LoginRequest> request;
    std::string secret;
    // Only the checks run under this guard. If one throws, `request` stays empty and `refused`
    // holds the answer; otherwise the empty reply returned here is dropped.
    ApiReply refused = guarded("login", [&] {
        request = login_request(address, body, secret);
        return ApiReply{};
    });
    if (!request) {
        respond(std::move(refused));
        return;
    }
    // The reply waits for the session to be stored; the thread that read the request goes on.
    store_.log_in_later(*request,
                        [this, expires_at = request->expires_at, secret = std::move(secret),
                         respond = std::move(respond)](std::optional<LoginOutcome> outcome,
                                                       std::exception_ptr error) {
                            // Runs once the store has finished, after login itself may have
                            // returned. It therefore owns its copies of the secret, the expiry and
                            // `respond`, and it captures `this`, so the Api has to outlive logins
                            // still waiting.
                            respond(logged_in(expires_at, secret, outcome, error));
                        });
}

// Second half of login, with a guard of its own because the first one has already ended by the
// time the store answers.
ApiReply Api::logged_in(int64_t expires_at, const std::string& secret,
                        const std::optional<LoginOutcome>& outcome, std::exception_ptr error) {
    return guarded("login", [&] {
        // Rethrown inside the guard so a store failure gets the same 503 or 500 as in other calls.
        // It is looked at before the outcome, since an empty outcome means that no such account
        // exists.
        if (error) {
            std::rethrow_exception(error);
        }
        if (!outcome) {
            throw Refusal{404, "AccountNotFound", "no account has this custom_id"};
        }
        return ApiReply{200, "application/json",
                        login_body(make_ticket(outcome->session_id, secret), outcome->player_id,
                                   outcome->newly_created, expires_at),
                        0};
    });
}

ApiReply Api::logout(std::string_view authorization) {
    return guarded("logout", [&] {
        // Ends only the session whose ticket was sent; the player's other sessions are not touched
        // here.
        store_.end_session(authenticate(authorization).session_id);
        return ok(json::object());
    });
}

ApiReply Api::account(std::string_view authorization) {
    return guarded("account", [&] {
        const int64_t player = authenticate(authorization).player_id;
        const auto record = store_.account(player);
        // The account can vanish between the ticket check and this read. Answering 401 sends the
        // client back to logging in.
        if (!record) {
            throw Refusal{401, "NotAuthenticated", "the session's account no longer exists"};
        }
        // The display_name key is always there; it is null for a player who has not chosen a name.
        return ok({{"player_id", format_player_id(player)},
                   {"display_name", record->display_name ? json(*record->display_name) : json()}});
    });
}

ApiReply Api::display_name(std::string_view authorization, std::string_view body) {
    return guarded("display-name", [&] {
        const int64_t player = authenticate(authorization).player_id;
        // Counted after the ticket check, which supplies the player, and before the body is
        // parsed, so refused names also use the allowance.
        count_write(player);
        const json request = parse_object(body);
        // The check yields either a text saying what is wrong or the accepted name with its keys;
        // std::get below relies on the first case having thrown.
        const auto checked = names_.check(required_string(request, "display_name"));
        if (const auto* problem = std::get_if<std::string>(&checked)) {
            throw invalid(*problem);
        }
        const auto& name = std::get<DisplayName>(checked);
        // Whether the name is free is decided by this one store call, with no look-up before it
        // that could be out of date when the name is written.
        if (store_.set_display_name(player, name.name, name.key, name.unfolded_key) ==
            NameChange::Taken) {
            throw Refusal{409, "NameNotAvailable",
                          "display_name is taken by another player or looks like a taken name"};
        }
        return ok({{"display_name", name.name}});
    });
}

// All entries are checked before the store is written, so one bad entry refuses the whole call and
// leaves the stored values as they were.
ApiReply Api::statistics(std::string_view authorization, std::string_view body) {
    return guarded("statistics", [&] {
        const int64_t player = authenticate(authorization).player_id;
        count_write(player);
        const json request = parse_object(body);
        const json& list = required(request, "statistics");
        if (!list.is_array() || list.empty() || list.size() > kMaxStatisticsPerRequest) {
            throw invalid("statistics must be a list of 1 to 10 entries");
        }
        std::vector<StatisticValue> values;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Gives the entry's place in refusals, counted from 0: a bad value in the third entry
            // is reported as "statistics[2].value".
            const std::string where = "statistics[" + std::to_string(i) + "]";
            const json& entry = list[i];
            if (!entry.is_object()) {
                throw invalid(where + " must be an object");
            }
            const auto name = entry.find("name");
            const DeclaredStatistic* statistic =
                name == entry.end() || !name->is_string()
                    ? nullptr
                    : find_statistic(options_.statistics, name->get_ref<const std::string&>());
            if (!statistic) {
                throw invalid(where + ".name must be one of this game's statistics: " +
                              declared_names(options_.statistics));
            }
            const auto value = entry.find("value");
            // A missing value, a fraction, a string and a number outside int32 all come out empty
            // here and share the range refusal below.
            const auto number = value == entry.end() ? std::nullopt : as_int32(*value);
            if (!number || *number < statistic->min || *number > statistic->max) {
                throw invalid(where + ".value must be a whole number from " +
                              std::to_string(statistic->min) + " to " +
                              std::to_string(statistic->max));
            }
            values.push_back({name->get<std::string>(), *number});
        }
        // One time serves both the plausibility check and the write, so the moment a rise is
        // judged at is also the one handed to the store.
        const int64_t now = unix_seconds(options_.clock());
        check_plausible(player, values, now);
        store_.set_statistics(player, values, now);
        return ok(json::object());
    });
}

// A value may rise since it last changed by no more than play could have raised it meanwhile;
// when one value of the call could not, none is stored.
void Api::check_plausible(int64_t player_id, const std::vector<StatisticValue>& values,
                          int64_t now) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const StatisticValue& posted = values[i];
        // The dereference relies on statistics having accepted only names that find_statistic
        // knows; a new caller must check them first.
        const DeclaredStatistic& statistic = *find_statistic(options_.statistics, posted.name);
        // True when a later entry of the call has the same name. Of 900 and then 50 for one
        // statistic, only the 50 is judged.
        const bool repeated =
            std::any_of(values.begin() + static_cast<std::ptrdiff_t>(i) + 1, values.end(),
                        [&](const StatisticValue& later) { return later.name == posted.name; });
        // A max_rise_per_hour of 0 or less means that the statistic has no limit on its rise.
        if (statistic.max_rise_per_hour <= 0 || repeated) {
            continue;
        }
        const auto before = store_.posted_value(player_id, posted.name);
        if (!before) {
            throw Refusal{401, "NotAuthenticated", "the session's account no longer exists"};
        }
        // Clamped at 0, so a clock that reads earlier than the last change does not shrink what is
        // reachable.
        const double hours = static_cast<double>(std::max<int64_t>(now - before->since, 0)) / 3600;
        // The burst is granted whatever the time passed, the hourly rise in proportion to it. From
        // 100, with a burst of 50 and 20 an hour, 90 minutes allow 100 + 50 + 30 = 180, so 180
        // passes and 181 is refused.
        const double reachable = static_cast<double>(before->value) + statistic.rise_burst +
                                 statistic.max_rise_per_hour * hours;
        if (static_cast<double>(posted.value) <= reachable) {
            continue;
        }
        // Posted values are whole, so a limit of 180.7 is reported as 180, the highest value that
        // would have passed.
        const auto highest = static_cast<int64_t>(std::floor(reachable));
        options_.log("implausible " + posted.name + " from player " + format_player_id(player_id) +
                     ": " + std::to_string(posted.value) + " where at most " +
                     std::to_string(highest) + " is reachable, " +
                     std::to_string(now - before->since) + " s after " +
                     std::to_string(before->value) + "; the stored value is kept");
        // Leaves before set_statistics is reached, so plausible entries of the same call are not
        // stored either.
        throw Refusal{422, "Implausible",
                      posted.name + " " + std::to_string(posted.value) +
                          " is implausible: play can have reached at most " +
                          std::to_string(highest) + " by now"};
    }
}

ApiReply Api::leaderboard(std::string_view authorization, const QueryParams& query) {
    return guarded("leaderboard", [&] {
        // The ticket is checked first because the allowance belongs to its session; a bad ticket
        // costs no allowance.
        count_read(authenticate(authorization).session_id);
        const DeclaredStatistic& statistic = declared(query);
        // Only the first version of a statistic exists.
        query_int(query, "version", 0, 0, 0, "0");
        const int64_t start =
            query_int(query, "start", 0, 0, kMaxLeaderboardStart, "a position from 0 to 10000");
        const int64_t max = query_int(query, "max", kDefaultLeaderboardEntries, 1,
                                      kMaxLeaderboardEntries, "from 1 to 100");
        // The cast cannot lose anything, as query_int has held max to 1 to 100. `start` counts
        // from 0 and is also the position printed for the first row.
        const auto rows = store_.leaderboard(statistic.name, start, static_cast<int>(max));
        return ApiReply{200, "application/json", leaderboard_body(start, rows), 0};
    });
}

ApiReply Api::leaderboard_place(std::string_view authorization, const QueryParams& query) {
    return guarded("leaderboard-place", [&] {
        const Caller caller = authenticate(authorization);
        count_read(caller.session_id);
        const DeclaredStatistic& statistic = declared(query);
        // The result is dropped on purpose: the call is there to refuse any version other than 0.
        query_int(query, "version", 0, 0, 0, "0");
        const auto place = store_.leaderboard_place(statistic.name, caller.player_id);
        // A player without a place on the board still gets a 200, with position and value both
        // null.
        return ok({{"player_id", format_player_id(caller.player_id)},
                   {"position", place ? json(place->position) : json()},
                   {"value", place ? json(place->value) : json()}});
    });
}

// Needs no ticket, so reads are counted by address. The "page " prefix keeps these keys apart from
// the session ids, which are plain numbers in the same limiter.
ApiReply Api::public_leaderboard(std::string_view address, const QueryParams& query) {
    return guarded("leaderboard-page", [&] {
        if (const auto wait = reads_.acquire("page " + std::string(address), options_.clock())) {
            throw Refusal{429, "TooManyRequests", "too many pages asked for; try again shortly",
                          *wait};
        }
        // The last page is the one that holds the deepest permitted start. The 101 in the message
        // fits 100 rows a page, 10000 / 100 + 1, and has to follow if either number changes.
        constexpr int64_t kLastPage = kMaxLeaderboardStart / kPageRows + 1;
        const int page = static_cast<int>(
            query_int(query, "page", 1, 1, kLastPage, "a page number from 1 to 101"));
        // The page shows the first declared statistic, so the order of the list matters and the
        // list must not be empty.
        const DeclaredStatistic& statistic = options_.statistics.front();
        // Pages count from 1 and rows from 0: page 3 starts at row 2 * kPageRows.
        const auto rows = store_.leaderboard(statistic.name,
                                             static_cast<int64_t>(page - 1) * kPageRows, kPageRows);
        // A full page is taken as a sign that more rows follow, which saves a count. When the
        // board ends exactly on a full page, the next one is empty.
        const bool more = static_cast<int>(rows.size()) == kPageRows && page < kLastPage;
        ApiReply reply{200, "text/html; charset=utf-8",
                       leaderboard_page(statistic.name, page, rows, more), 0};
        // The page runs no script and loads nothing from elsewhere: a browser is told so.
        reply.headers.emplace_back("Content-Security-Policy",
                                   "default-src 'none'; style-src 'unsafe-inline'");
        // Tells the browser to keep to the declared content type instead of guessing one from the
        // bytes.
        reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
        return reply;
    });
}

}  // namespace server
