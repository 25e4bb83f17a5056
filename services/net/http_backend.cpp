// Requests and answers of shopstreet-server's protocol, and readable reports of its errors.
#include "services/net/http_backend.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "services/net/answer_reader.h"

namespace net {

namespace {

using nlohmann::json;

// A backend call that takes longer than this is reported as a network failure.
constexpr double kTimeoutSeconds = 10;

// The order of the tests decides when code and status disagree. An "InvalidParameter" code keeps
// its kind even with status 401, while "AccountNotFound" with 401 becomes NotAuthenticated,
// because the 401 test comes first. The kind NotAuthenticated makes `call` drop the session
// ticket, so moving a test changes more than the wording of a report.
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
    if (code == "WrongCode") {
        return BackendErrorKind::WrongCode;
    }
    // A bare 400 is tested last, so that a named refusal such as "WrongCode" sent with status 400
    // keeps its own kind.
    if (status == 400) {
        return BackendErrorKind::InvalidParameter;
    }
    return BackendErrorKind::Server;
}

BackendError error_from(const HttpResponse& response, const std::string& url) {
    BackendError error;
    error.http_status = response.status;
    // Status 0 means that no HTTP answer arrived: there is no body or header to read, only the
    // HTTP client's own error text.
    if (response.status == 0) {
        error.kind = BackendErrorKind::Network;
        error.report = "Network: no answer from " + url + " (" + response.error + ")";
        return error;
    }
    auto [code, message] = read_refusal_answer(response.body);
    error.kind = kind_of(code, response.status);
    error.message = message;
    if (code.empty()) {
        code = "HttpError";
        message = "the server answered with an unexpected status";
    }
    error.report = code + ": " + message + " (HTTP " + std::to_string(response.status) + ")";
    // The field is looked up by its lower-case name, like "etag" and "last-modified" below. A
    // value of "30" gives 30 seconds; text that does not start with a number, such as an HTTP
    // date, leaves the field at the value it had, since from_chars writes nothing when no digits
    // match.
    if (const auto it = response.headers.find("retry-after"); it != response.headers.end()) {
        const std::string& text = it->second;
        std::from_chars(text.data(), text.data() + text.size(), error.retry_after_seconds);
    }
    return error;
}

// The number of an entity tag as the server writes it: "3".
int64_t tagged_version(const HttpResponse& response) {
    // Each failure here throws instead of returning a marker value. The parse step in `call` runs
    // inside a try block, so a missing or odd tag turns the whole answer into a Server error.
    const auto field = response.headers.find("etag");
    if (field == response.headers.end()) {
        throw std::runtime_error("no version");
    }
    const std::string& tag = field->second;
    // Three characters are the least a quoted number can have: two quotes and one digit. A weak
    // tag such as W/"3" fails too, as it does not begin with a quote.
    if (tag.size() < 3 || tag.front() != '"' || tag.back() != '"') {
        throw std::runtime_error("no version");
    }
    int64_t version = 0;
    const auto [end, ec] = std::from_chars(tag.data() + 1, tag.data() + tag.size() - 1, version);
    // The number must reach exactly to the closing quote, so "3x" is refused, as are an
    // overflowing number and anything below 1.
    if (ec != std::errc{} || end != tag.data() + tag.size() - 1 || version < 1) {
        throw std::runtime_error("no version");
    }
    return version;
}

// An HTTP date ("Sun, 03 Jan 2027 09:15:00 GMT") in Unix seconds; 0 when absent or unreadable.
int64_t http_date_seconds(const HttpResponse& response) {
    const auto field = response.headers.find("last-modified");
    std::tm utc{};
    if (field == response.headers.end() ||
        !strptime(field->second.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &utc)) {
        return 0;
    }
    // timegm takes the fields as UTC, where mktime would shift them by the local time zone. The
    // date in the example above gives 1798967700.
    return static_cast<int64_t>(timegm(&utc));
}

// Works byte by byte, so text in UTF-8 is encoded as its separate bytes: a space becomes %20 and
// "é" becomes %C3%A9.
std::string percent_encoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // A plain char may be negative for bytes above 127, which isalnum does not accept and
        // which would make the shift below index outside kHex.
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

// Carries every server call. `parse` turns an accepted answer into an optional T; an empty
// optional or an exception both mean that the answer could not be read. It also gets the ticket
// string, which only the login's parse uses. `done` is posted to the queue, run when the answer
// comes, or handed on to log_in_again_and_retry.
template <class T, class Parse>
void HttpBackend::call(CallParts parts, Callback<T> done, Parse parse) {
    // With no ticket the server is not asked and no new login is tried. Logging in again happens
    // only after a 401, so once a ticket is dropped and not replaced, session calls end here until
    // someone logs in.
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
    if (request.method == "POST" || request.method == "PUT") {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = parts.body;
    }
    for (const auto& header : parts.headers) {
        request.headers.push_back(header);
    }
    if (parts.needs_session) {
        request.headers.emplace_back("Authorization", "Bearer " + *ticket_);
    }
    // The answer may arrive after the client is destroyed, so the lambda holds its own copies of
    // the URL, the call's parts and the ticket's shared pointer. `this` may be used only after
    // `alive` is checked. `sent` is the ticket's text at sending time, to tell later whether it
    // has been replaced.
    http_.send(std::move(request), [this, alive = std::weak_ptr<const bool>(alive_), parts, done,
                                    parse, ticket = ticket_, sent = *ticket_,
                                    url = base_url_ + parts.path](HttpResponse response) {
        BackendResult<T> result;
        // The test against 0 matters: answered_status is 0 by default and so is the status of a
        // failed exchange, so without it a network failure would be parsed as an answer.
        if (response.status == 200 ||
            (parts.answered_status != 0 && response.status == parts.answered_status)) {
            std::optional<T> value;
            try {
                value = parse(response, *ticket);
            } catch (const std::exception&) {
                value.reset();
            }
            if (value) {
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
            // This comes after the ticket is cleared, because the retry takes a non-empty ticket
            // as a sign of a newer login. Say two calls go out with one ticket and both get 401:
            // the first clears it and logs in; if the second's refusal arrives after that, it
            // finds a different ticket and is simply sent again. `retried` limits this to one
            // round.
            if (parts.needs_session && !parts.retried && response.status == 401 &&
                !alive.expired()) {
                log_in_again_and_retry(parts, *result.error, done, parse);
                // `done` has been handed on with the retry; falling through would answer the
                // caller twice.
                return;
            }
        }
        done(result);
    });
}

template <class T, class Parse>
void HttpBackend::log_in_again_and_retry(CallParts parts, BackendError refusal, Callback<T> done,
                                         Parse parse) {
    // Set before either way of sending again, so that both the direct call and the copy kept for
    // after the login carry it.
    parts.retried = true;
    if (!ticket_->empty()) {
        // A newer login already opened a session: the call only needs sending again.
        call<T>(std::move(parts), std::move(done), std::move(parse));
        return;
    }
    // Without a custom id there is nothing to log in with, so the caller gets the original
    // refusal.
    if (custom_id_.empty()) {
        done(BackendResult<T>{refusal, {}});
        return;
    }
    // Going through the public login lets refused calls share one request: if three calls get 401
    // before the new login is answered, the first sends it and the other two join login_waiters_.
    login_with_custom_id(custom_id_, create_account_,
                         [this, alive = std::weak_ptr<const bool>(alive_), parts, refusal, done,
                          parse](const BackendResult<BackendLogin>& login) {
                             // A failed login's own error replaces the refusal, as it tells why
                             // the call could not be repeated. The client is checked again because
                             // another waiter of the same login may have destroyed it just before.
                             if (!login.ok() || alive.expired()) {
                                 done(BackendResult<T>{login.ok() ? refusal : *login.error, {}});
                                 return;
                             }
                             call<T>(parts, done, parse);
                         });
}

void HttpBackend::login_with_custom_id(std::string custom_id, bool create_account,
                                       Callback<BackendLogin> done) {
    // Holding a login is not enough, the ticket must be there too: a 401 clears the ticket but
    // leaves held_login_, and the next login must then go to the server. The create_account flag
    // is not compared, so a shared login is the one made with the first caller's flag.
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
    // Moved only now, since the body above still needed it. Both values are kept whether or not
    // the login succeeds, and log_in_again_and_retry repeats them.
    custom_id_ = std::move(custom_id);
    create_account_ = create_account;
    // The flag and the waiter are in place before the request leaves, so a second login for the
    // same id joins the list, and finish_login finds every caller there.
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
    // Sent without a session: a 401 to the login itself is then final, where a retry would start
    // another login from within the login.
    call<BackendLogin>({"POST", "/api/v1/login", body.dump(), false}, std::move(answered),
                       [](const HttpResponse& response, std::string& ticket) {
                           return read_login_answer(response.body, ticket);
                       });
}

// The account is new although the device had one with a name: the server lost it. The name
// goes again before the login answers, so what follows the login already finds it; a refusal
// (another player took it meanwhile) is logged, and the login stands.
void HttpBackend::send_known_name(const BackendResult<BackendLogin>& login) {
    // The session is open: a call of the name's own that must log in again does not wait for
    // this login to finish.
    login_on_its_way_ = false;
    // The login is held before the rename is answered, so a request for the same id in the
    // meantime can be served from it instead of joining the waiters.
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
    // Cleared before the waiters run. A waiter that logs in again would otherwise be added to a
    // list that nobody is going to answer.
    login_on_its_way_ = false;
    if (login.ok()) {
        player_id_ = login.value.player_id;
        held_login_ = login.value;
    } else {
        // Forgetting the old login makes the next one for the same id go to the server.
        held_login_.reset();
    }
    // The waiters run from a local list because one of them may ask for another login, which adds
    // to login_waiters_ and would upset a loop over it. The loop also touches no member, so a
    // waiter may destroy the client.
    std::vector<Callback<BackendLogin>> waiters;
    waiters.swap(login_waiters_);
    for (const Callback<BackendLogin>& waiter : waiters) {
        waiter(login);
    }
}

void HttpBackend::get_account_info(Callback<BackendAccount> done) {
    call<BackendAccount>({"GET", "/api/v1/account", {}, true}, std::move(done),
                         [](const HttpResponse& response, std::string&) {
                             return read_account_answer(response.body);
                         });
}

void HttpBackend::update_display_name(std::string display_name, Callback<std::string> done) {
    std::string body;
    try {
        body = json{{"display_name", display_name}}.dump();
    } catch (const json::type_error&) {
        // Bytes that are not UTF-8 cannot travel as JSON: a name the server would refuse too.
        BackendResult<std::string> refused;
        // Status 0 goes with InvalidParameter here, not Network: nothing was sent, so callers
        // should tell the two apart by kind.
        refused.error = BackendError{BackendErrorKind::InvalidParameter, 0,
                                     "InvalidParameter: the display name is not valid UTF-8", 0};
        main_thread_.post([done, refused] { done(refused); });
        return;
    }
    call<std::string>({"POST", "/api/v1/display-name", std::move(body), true}, std::move(done),
                      [](const HttpResponse& response, std::string&) {
                          return read_display_name_answer(response.body);
                      });
}

void HttpBackend::update_statistics(std::vector<StatisticUpdate> statistics,
                                    Callback<BackendDone> done) {
    // Made an array explicitly, so that an empty list travels as [] and not as null.
    json list = json::array();
    for (const StatisticUpdate& statistic : statistics) {
        list.push_back({{"name", statistic.name}, {"value", statistic.value}});
    }
    const json body = {{"statistics", std::move(list)}};
    call<BackendDone>({"POST", "/api/v1/statistics", body.dump(), true}, std::move(done),
                      [](const HttpResponse& response, std::string&) {
                          // The answer holds nothing to pass on, but it must still be JSON: a 200
                          // with an HTML page in it is reported as a Server error.
                          return answer_is_json(response.body)
                                     ? std::optional<BackendDone>(BackendDone{})
                                     : std::nullopt;
                      });
}

void HttpBackend::get_leaderboard(LeaderboardQuery query,
                                  Callback<std::vector<LeaderboardEntry>> done) {
    // Only the statistic's name is free text and needs encoding; "Net Worth" gives
    // "?statistic=Net%20Worth&version=".
    const std::string path = "/api/v1/leaderboard?statistic=" + percent_encoded(query.statistic) +
                             "&version=" + std::to_string(query.version) +
                             "&start=" + std::to_string(query.start_position) +
                             "&max=" + std::to_string(query.max_entries);
    call<std::vector<LeaderboardEntry>>({"GET", path, {}, true}, std::move(done),
                                        [](const HttpResponse& response, std::string&) {
                                            return read_leaderboard_answer(response.body);
                                        });
}

void HttpBackend::download_save(Callback<std::optional<CloudSaveCopy>> done) {
    CallParts parts{"GET", "/api/v1/save", {}, true};
    parts.answered_status = 404;
    call<std::optional<CloudSaveCopy>>(
        std::move(parts), std::move(done), [](const HttpResponse& response, std::string&) {
            // A town never uploaded is an answer too: the outer optional is whether it read.
            if (response.status == 404) {
                // Returned before the tag is read, since tagged_version throws on an answer
                // without one. The caller sees success with an empty optional, distinct from an
                // error.
                return std::make_optional(std::optional<CloudSaveCopy>());
            }
            // The body is the save itself and is not parsed. A missing version fails the download,
            // because a later upload has to name it, while a missing date only gives 0.
            return std::make_optional(std::make_optional(CloudSaveCopy{
                tagged_version(response), response.body, http_date_seconds(response)}));
        });
}

void HttpBackend::upload_save(std::string save, int64_t base_version,
                              Callback<CloudSaveUpload> done) {
    CallParts parts{"PUT", "/api/v1/save", std::move(save), true};
    // Names the version this save was based on, quoted in the form tagged_version reads: base
    // version 3 is sent as "3" with its quotes.
    parts.headers.emplace_back("If-Match", "\"" + std::to_string(base_version) + "\"");
    parts.answered_status = 409;
    // Both outcomes carry a version. With base 3, a 200 tagged "4" gives true and 4; a 409 tagged
    // "7" gives false and 7, which tells the caller that its copy was not taken and which version
    // the server named.
    call<CloudSaveUpload>(
        std::move(parts), std::move(done), [](const HttpResponse& response, std::string&) {
            return std::make_optional(
                CloudSaveUpload{response.status == 200, tagged_version(response)});
        });
}

void HttpBackend::get_transfer_code(Callback<TransferCode> done) {
    // The call has no parameters, but a POST is sent as JSON, so the body is an empty object and
    // not empty text.
    call<TransferCode>({"POST", "/api/v1/transfer-code", "{}", true}, std::move(done),
                       [](const HttpResponse& response, std::string&) {
                           return read_transfer_code_answer(response.body);
                       });
}

void HttpBackend::link_with_transfer_code(std::string custom_id, std::string code,
                                          Callback<BackendDone> done) {
    const json body = {{"title_id", title_id_}, {"custom_id", custom_id}, {"code", code}};
    // The device now opens the code's account: a session held for this device belongs to the
    // account it had before, so the next login is made afresh rather than shared.
    auto relinked = [this, alive = std::weak_ptr<const bool>(alive_), device = custom_id,
                     done = std::move(done)](const BackendResult<BackendDone>& linked) {
        // Linking some other device id leaves the current session alone. The session is cleared
        // before `done` runs, so that a login asked for from inside it already goes to the server.
        if (linked.ok() && !alive.expired() && device == custom_id_) {
            ticket_->clear();
            held_login_.reset();
        }
        done(linked);
    };
    // Needs no session, so a device can be linked before it has ever logged in.
    call<BackendDone>({"POST", "/api/v1/transfer", body.dump(), false}, std::move(relinked),
                      [](const HttpResponse& response, std::string&) {
                          return answer_is_json(response.body)
                                     ? std::optional<BackendDone>(BackendDone{})
                                     : std::nullopt;
                      });
}

}  // namespace net
