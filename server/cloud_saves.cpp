// The town kept on the server for each player, and the codes that let another computer in.
#include "server/cloud_saves.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <ctime>
#include <string>

#include "app/save_json.h"
#include "server/answer_bodies.h"
#include "server/api.h"
#include "server/tickets.h"
#include "server/transfer_codes.h"
#include "server/validation.h"

namespace server {

namespace {

using nlohmann::json;

// Uploads of one player a minute: the game sends one a minute at most, and one at quit.
constexpr int kUploadsPerMinute = 10;
// Codes asked for from one address an hour, beside the player's own limit of a day.
constexpr int kCodeRequestsPerHour = 20;
// Tries at a code from one address, and for one device, in ten minutes.
constexpr int kTransfersPerTenMinutes = 10;

// What refuse throws and guarded catches, so a check deep inside a call can end it with a finished
// reply. It does not derive from std::exception, so a catch of that type would miss it: code that
// may refuse has to run inside guarded.
struct Refused {
    ApiReply reply;
};

// Marked noreturn so that callers can use a value straight after checking it, as player_of does
// with its optional. The 429 refusals pass a retry_after, since waiting cures them; the others
// leave it at 0.
[[noreturn]] void refuse(int status, std::string_view code, std::string_view message,
                         int retry_after = 0) {
    Refused refused{Api::error(status, code, message)};
    refused.reply.retry_after = retry_after;
    throw refused;
}

// "Sun, 03 Jan 2027 09:15:00 GMT", as HTTP dates are written.
std::string http_date(int64_t seconds) {
    // gmtime_r fills the caller's own tm, where gmtime would share one buffer between the threads
    // that may be answering at once. The text is 29 characters and its terminator, so 40 bytes
    // hold it.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// Version 7 becomes "7" with the quotes included. matched_version takes that form back, so a
// client can return the ETag it was given as its next If-Match unchanged.
std::string entity_tag(int64_t version) {
    return "\"" + std::to_string(version) + "\"";
}

// The version of an If-Match field: its number alone or quoted as an entity tag.
std::optional<int64_t> matched_version(std::string_view field) {
    // The size test keeps a lone quote mark, which is both front and back, from being cut as a
    // pair. A field of two quotes becomes empty here and then fails to parse.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    int64_t version = -1;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), version);
    // The number must fill the whole field: 12 and "12" give 12, while 12x, a list of tags, * or a
    // weak tag such as W/"12" give nullopt. A minus sign parses, so negative numbers are refused
    // separately.
    if (ec != std::errc{} || end != field.data() + field.size() || version < 0) {
        return std::nullopt;
    }
    return version;
}

// The reference points into the caller's JSON object, which must outlive it. A missing field and
// one of another type get the same 400.
const std::string& required_text(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) {
        refuse(400, "InvalidParameter", std::string(name) + " must be a string");
    }
    return it->get_ref<const std::string&>();
}

// acquire returns nothing when the request may go on, or the wait to report when the key has used
// up its share; that wait goes into the reply's retry_after.
void limit(RateLimiter& limiter, const std::string& key, std::chrono::system_clock::time_point now,
           std::string_view message) {
    if (const auto wait = limiter.acquire(key, now)) {
        refuse(429, "TooManyRequests", message, *wait);
    }
}

}  // namespace

// The store and the options are kept by reference, so both must outlive this object. The three
// limiters count apart from each other: uploads by player, code requests by address, and transfers
// by address and by device.
CloudSaves::CloudSaves(ServerStore& store, const ServerOptions& options, SignedIn signed_in)
    : store_(store),
      options_(options),
      signed_in_(std::move(signed_in)),
      uploads_(kUploadsPerMinute, std::chrono::minutes(1)),
      code_requests_(kCodeRequestsPerHour, std::chrono::hours(1)),
      transfers_(kTransfersPerTenMinutes, std::chrono::minutes(10)) {}

// Runs the work of one call and turns whatever refusal or std::exception leaves it into a reply.
// The text of a failure goes to the log under the call's name, while the client gets a general
// message without it.
template <class F>
ApiReply CloudSaves::guarded(std::string_view call, F&& work) {
    try {
        return work();
    } catch (Refused& refused) {
        // Caught by non-const reference so that the reply can be moved out instead of copied.
        return std::move(refused.reply);
    } catch (const StoreUnavailable& failure) {
        // This handler stands before the general one so that an outage answers 503 with a retry
        // after 1, telling the client to try again, and not 500.
        options_.log("database unavailable in " + std::string(call) + ": " + failure.what());
        ApiReply reply = Api::error(503, "DatabaseUnavailable",
                                    "the server cannot reach its database; try again shortly");
        reply.retry_after = 1;
        return reply;
    } catch (const std::exception& failure) {
        options_.log("internal error in " + std::string(call) + ": " + failure.what());
        return Api::error(500, "InternalError", "the server could not complete the request");
    }
}

// Throws the 401 itself, so the calls can use the id without a check of their own. It must
// therefore be called inside guarded.
int64_t CloudSaves::player_of(std::string_view authorization) {
    const auto player = signed_in_(authorization);
    if (!player) {
        refuse(401, "NotAuthenticated", "a valid session ticket is needed: log in again");
    }
    return *player;
}

// Whole seconds since the epoch by the clock of the options, the same clock the limiters are
// given. Save times and code expiry both rest on it.
int64_t CloudSaves::now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(options_.clock().time_since_epoch())
        .count();
}

// The ETag sent here is what the client hands back as If-Match when it uploads a town built on
// this save.
ApiReply CloudSaves::download(std::string_view authorization) {
    return guarded("save", [&] {
        const auto save = store_.cloud_save(player_of(authorization));
        if (!save) {
            refuse(404, "NoSave", "this account keeps no town yet");
        }
        ApiReply reply{200, "application/json", save->body, 0};
        reply.headers.emplace_back("ETag", entity_tag(save->version));
        reply.headers.emplace_back("Last-Modified", http_date(save->saved_at));
        return reply;
    });
}

ApiReply CloudSaves::upload(std::string_view authorization, std::string_view if_match,
                            std::string_view body) {
    return guarded("save", [&] {
        const int64_t player = player_of(authorization);
        // Counted before the header and body are looked at, so an upload refused further down
        // still uses up one of the player's ten a minute.
        limit(uploads_, std::to_string(player), options_.clock(),
              "too many uploads of the town; try again later");
        // A missing If-Match gets 428 and an unreadable one 400, so a client can tell that it
        // forgot the version from having written it wrongly.
        if (if_match.empty()) {
            refuse(428, "PreconditionRequired",
                   "If-Match must give the version the save was made on, 0 for the first");
        }
        const auto base = matched_version(if_match);
        if (!base) {
            refuse(400, "InvalidParameter", "If-Match must be a version number");
        }
        // Checked before parsing, so an oversized body costs no JSON work. A body of exactly
        // 262144 bytes passes; one byte more is refused.
        if (body.size() > kMaxCloudSave) {
            refuse(413, "RequestTooLarge", "the save is over 256 KB");
        }
        std::string problem;
        // The parse serves as a check alone: its result is dropped, and the store is given the
        // body as it was sent.
        if (!save_from_json(std::string(body), problem)) {
            refuse(400, "InvalidSave", "the save cannot be kept: " + problem);
        }
        // The base version goes to the store with the save, and no version is read beforehand. If
        // the account has moved on, say to 9 while the upload was made on 8, stored is false and
        // version holds the 9.
        const SaveWrite written = store_.put_cloud_save(player, *base, body, now());
        if (!written.stored) {
            // The kept version is sent in the body and in ETag, so the client learns what it
            // conflicts with without another request.
            ApiReply reply{
                409, "application/json",
                json{{"error", "VersionConflict"},
                     {"message", "the account keeps version " + std::to_string(written.version) +
                                     " of the town, not the one this save was made on"},
                     {"version", written.version}}
                    .dump(),
                0};
            reply.headers.emplace_back("ETag", entity_tag(written.version));
            return reply;
        }
        ApiReply reply{200, "application/json", json{{"version", written.version}}.dump(), 0};
        reply.headers.emplace_back("ETag", entity_tag(written.version));
        return reply;
    });
}

ApiReply CloudSaves::new_transfer_code(std::string_view address, std::string_view authorization) {
    return guarded("transfer-code", [&] {
        // The ticket is checked before the address is counted, so requests without a valid one do
        // not use up the address's share.
        const int64_t player = player_of(authorization);
        limit(code_requests_, std::string(address), options_.clock(),
              "too many codes asked for from this address; try again later");
        // Qualified with the namespace because the member function of the same name would
        // otherwise be found first.
        const std::string code = server::new_transfer_code();
        const int64_t at = now();
        // The store gets the digest of the code, while the code itself goes into the reply. With
        // at 1000 the code expires at 1900, 15 minutes later. The daily allowance travels in the
        // request, and the store decides whether it is used up.
        const TransferCodeRequest request{player, sha256(code), at, at + kTransferCodeSeconds,
                                          kTransferCodesPerDay};
        if (!store_.add_transfer_code(request)) {
            refuse(429, "TooManyRequests",
                   "an account is given at most 5 codes a day; try again tomorrow", 3600);
        }
        return ApiReply{
            200, "application/json",
            json{{"code", code}, {"expires_at", utc_timestamp(request.expires_at)}}.dump(), 0};
    });
}

ApiReply CloudSaves::transfer(std::string_view address, std::string_view body) {
    return guarded("transfer", [&] {
        const auto clock = options_.clock();
        // Counted before the body is read, so malformed requests count too. The words "address "
        // and "device " in front of the keys keep the two kinds apart in the one limiter they
        // share.
        limit(transfers_, "address " + std::string(address), clock,
              "too many codes tried from this address; try again later");
        // With exceptions turned off, bad JSON comes back as a discarded value and gets the 400
        // below; a parse exception would end as a 500 in guarded.
        const json request = json::parse(body, nullptr, false);
        if (request.is_discarded() || !request.is_object()) {
            refuse(400, "InvalidParameter", "the body must be a JSON object");
        }
        if (required_text(request, "title_id") != options_.title_id) {
            refuse(400, "InvalidParameter", "title_id does not name this game");
        }
        const std::string& custom_id = required_text(request, "custom_id");
        if (!is_valid_custom_id(custom_id)) {
            refuse(400, "InvalidParameter",
                   "custom_id must be 10 to 128 printable ASCII characters without spaces");
        }
        // The digest stands for the device both in the limiter's key and in the store call below.
        // Its length is fixed however long the custom_id is, and a device that changes address
        // still meets its own count.
        const Digest device = sha256(custom_id);
        limit(transfers_, "device " + std::string(device.begin(), device.end()), clock,
              "too many codes tried for this computer; try again later");
        // One answer for a code of the wrong form, an unknown one, a used one and an expired
        // one: a guess learns nothing about the codes or the accounts there are.
        constexpr std::string_view kWrongCode =
            "that code is not right, or it was used or has expired; ask the other computer for a "
            "new one";
        const auto code = normalised_transfer_code(required_text(request, "code"));
        // Text that cannot be a code gives nullopt without asking the store. Both cases then meet
        // in the one test below and so get the same answer.
        const auto player =
            code ? store_.redeem_transfer_code(sha256(*code), device, now()) : std::nullopt;
        if (!player) {
            refuse(400, "WrongCode", kWrongCode);
        }
        return ApiReply{200, "application/json",
                        json{{"player_id", format_player_id(*player)}}.dump(), 0};
    });
}

}  // namespace server
