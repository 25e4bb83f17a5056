// Requests and answers of shopstreet-server's protocol, and readable reports of its errors.
#include "services/net/http_backend.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "services/net/answer_reader.h"

namespace net {

namespace {

using nlohmann::json;

// A backend call that takes longer than this is reported as a network failure.
constexpr double kTimeoutSeconds = 10;

BackendErrorKind kind_of(const std::string& code, int status) {
    if (code == "InvalidParameter") {
        return BackendErrorKind::InvalidParameter;
    }
    if (code == "NotAuthenticated" || status == 401) {
        return BackendErrorKind::NotAuthenticated;
    }
    if (code == "AccountNotFound") {
        return BackendErrorKind::AccountNotFound;
    }
    if (code == "NameNotAvailable") {
        return BackendErrorKind::NameNotAvailable;
    }
    if (code == "RequestTooLarge" || status == 413) {
        return BackendErrorKind::RequestTooLarge;
    }
    if (code == "TooManyRequests" || status == 429) {
        return BackendErrorKind::TooManyRequests;
    }
    if (status == 400) {
        return BackendErrorKind::InvalidParameter;
    }
    return BackendErrorKind::Server;
}

BackendError error_from(const HttpResponse& response, const std::string& url) {
    BackendError error;
    error.http_status = response.status;
    if (response.status == 0) {
        error.kind = BackendErrorKind::Network;
        error.report = "Network: no answer from " + url + " (" + response.error + ")";
        return error;
    }
    auto [code, message] = read_refusal_answer(response.body);
    error.kind = kind_of(code, response.status);
    if (code.empty()) {
        code = "HttpError";
        message = "the server answered with an unexpected status";
    }
    error.report = code + ": " + message + " (HTTP " + std::to_string(response.status) + ")";
    if (const auto it = response.headers.find("retry-after"); it != response.headers.end()) {
        const std::string& text = it->second;
        std::from_chars(text.data(), text.data() + text.size(), error.retry_after_seconds);
    }
    return error;
}

std::string percent_encoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

}  // namespace

HttpBackend::HttpBackend(Http& http, engine::MainThreadQueue& main_thread, std::string base_url)
    : http_(http), main_thread_(main_thread), base_url_(std::move(base_url)) {
    while (!base_url_.empty() && base_url_.back() == '/') {
        base_url_.pop_back();
    }
}

template <class T, class Parse>
void HttpBackend::call(CallParts parts, Callback<T> done, Parse parse) {
    if (parts.needs_session && ticket_->empty()) {
        BackendResult<T> result;
        result.error = BackendError{BackendErrorKind::NotAuthenticated, 0,
                                    "NotAuthenticated: not logged in", 0};
        main_thread_.post([done, result] { done(result); });
        return;
    }
    HttpRequest request;
    request.method = parts.method;
    request.url = base_url_ + parts.path;
    request.timeout_seconds = kTimeoutSeconds;
    request.headers.emplace_back("Accept", "application/json");
    if (request.method == "POST") {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = parts.body;
    }
    if (parts.needs_session) {
        request.headers.emplace_back("Authorization", "Bearer " + *ticket_);
    }
    http_.send(std::move(request), [this, alive = std::weak_ptr<const bool>(alive_), parts, done,
                                    parse, ticket = ticket_, sent = *ticket_,
                                    url = base_url_ + parts.path](HttpResponse response) {
        BackendResult<T> result;
        if (response.status == 200) {
            if (auto value = parse(response.body, *ticket)) {
                result.value = std::move(*value);
            } else {
                result.error =
                    BackendError{BackendErrorKind::Server, 200,
                                 "Server: the answer from " + url + " could not be read", 0};
            }
        } else {
            result.error = error_from(response, url);
            // A ticket the server no longer knows is dropped, unless a newer login
            // replaced it.
            if (result.error->kind == BackendErrorKind::NotAuthenticated && *ticket == sent) {
                ticket->clear();
            }
            if (parts.needs_session && !parts.retried && response.status == 401 &&
                !alive.expired()) {
                log_in_again_and_retry(parts, *result.error, done, parse);
                return;
            }
        }
        done(result);
    });
}

template <class T, class Parse>
void HttpBackend::log_in_again_and_retry(CallParts parts, BackendError refusal, Callback<T> done,
                                         Parse parse) {
    parts.retried = true;
    if (!ticket_->empty()) {
        // A newer login already opened a session: the call only needs sending again.
        call<T>(std::move(parts), std::move(done), std::move(parse));
        return;
    }
    if (custom_id_.empty()) {
        done(BackendResult<T>{refusal, {}});
        return;
    }
    login_with_custom_id(custom_id_, create_account_,
                         [this, alive = std::weak_ptr<const bool>(alive_), parts, refusal, done,
                          parse](const BackendResult<BackendLogin>& login) {
                             if (!login.ok() || alive.expired()) {
                                 done(BackendResult<T>{login.ok() ? refusal : *login.error, {}});
                                 return;
                             }
                             call<T>(parts, done, parse);
                         });
}

void HttpBackend::login_with_custom_id(std::string custom_id, bool create_account,
                                       Callback<BackendLogin> done) {
    if (custom_id == custom_id_ && (login_on_its_way_ || (!ticket_->empty() && held_login_))) {
        if (login_on_its_way_) {
            login_waiters_.push_back(std::move(done));
        } else {
            main_thread_.post([done = std::move(done), login = *held_login_] {
                done({std::nullopt, login});
            });
        }
        return;
    }
    const json body = {
        {"title_id", title_id_}, {"custom_id", custom_id}, {"create_account", create_account}};
    custom_id_ = std::move(custom_id);
    create_account_ = create_account;
    login_on_its_way_ = true;
    login_waiters_.push_back(std::move(done));
    auto answered = [this, alive = std::weak_ptr<const bool>(alive_)](
                        const BackendResult<BackendLogin>& login) {
        if (alive.expired()) {
            return;
        }
        if (login.ok() && login.value.newly_created && !known_name_.empty()) {
            send_known_name(login);
            return;
        }
        finish_login(login);
    };
    call<BackendLogin>({"POST", "/api/v1/login", body.dump(), false}, std::move(answered),
                       [](std::string_view answer, std::string& ticket) {
                           return read_login_answer(answer, ticket);
                       });
}

// The account is new although the device had one with a name: the server lost it. The name
// goes again before the login answers, so what follows the login already finds it; a refusal
// (another player took it meanwhile) is logged, and the login stands.
void HttpBackend::send_known_name(const BackendResult<BackendLogin>& login) {
    // The session is open: a call of the name's own that must log in again does not wait for
    // this login to finish.
    login_on_its_way_ = false;
    player_id_ = login.value.player_id;
    held_login_ = login.value;
    update_display_name(known_name_, [this, alive = std::weak_ptr<const bool>(alive_),
                                      login](const BackendResult<std::string>& renamed) {
        if (alive.expired()) {
            return;
        }
        if (log_) {
            log_(renamed.ok() ? "New Name : " + renamed.value
                              : "Log In Error : " + renamed.error->report);
        }
        finish_login(login);
    });
}

void HttpBackend::finish_login(const BackendResult<BackendLogin>& login) {
    login_on_its_way_ = false;
    if (login.ok()) {
        player_id_ = login.value.player_id;
        held_login_ = login.value;
    } else {
        held_login_.reset();
    }
    std::vector<Callback<BackendLogin>> waiters;
    waiters.swap(login_waiters_);
    for (const Callback<BackendLogin>& waiter : waiters) {
        waiter(login);
    }
}

void HttpBackend::get_account_info(Callback<BackendAccount> done) {
    call<BackendAccount>(
        {"GET", "/api/v1/account", {}, true}, std::move(done),
        [](std::string_view answer, std::string&) { return read_account_answer(answer); });
}

void HttpBackend::update_display_name(std::string display_name, Callback<std::string> done) {
    std::string body;
    try {
        body = json{{"display_name", display_name}}.dump();
    } catch (const json::type_error&) {
        // Bytes that are not UTF-8 cannot travel as JSON: a name the server would refuse too.
        BackendResult<std::string> refused;
        refused.error = BackendError{BackendErrorKind::InvalidParameter, 0,
                                     "InvalidParameter: the display name is not valid UTF-8", 0};
        main_thread_.post([done, refused] { done(refused); });
        return;
    }
    call<std::string>(
        {"POST", "/api/v1/display-name", std::move(body), true}, std::move(done),
        [](std::string_view answer, std::string&) { return read_display_name_answer(answer); });
}

void HttpBackend::update_statistics(std::vector<StatisticUpdate> statistics,
                                    Callback<BackendDone> done) {
    json list = json::array();
    for (const StatisticUpdate& statistic : statistics) {
        list.push_back({{"name", statistic.name}, {"value", statistic.value}});
    }
    const json body = {{"statistics", std::move(list)}};
    call<BackendDone>({"POST", "/api/v1/statistics", body.dump(), true}, std::move(done),
                      [](std::string_view answer, std::string&) {
                          return answer_is_json(answer) ? std::optional<BackendDone>(BackendDone{})
                                                        : std::nullopt;
                      });
}

void HttpBackend::get_leaderboard(LeaderboardQuery query,
                                  Callback<std::vector<LeaderboardEntry>> done) {
    const std::string path = "/api/v1/leaderboard?statistic=" + percent_encoded(query.statistic) +
                             "&version=" + std::to_string(query.version) +
                             "&start=" + std::to_string(query.start_position) +
                             "&max=" + std::to_string(query.max_entries);
    call<std::vector<LeaderboardEntry>>(
        {"GET", path, {}, true}, std::move(done),
        [](std::string_view answer, std::string&) { return read_leaderboard_answer(answer); });
}

}  // namespace net
