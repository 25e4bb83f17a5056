// The game's account and leaderboard service: login, account, display name, statistics, ranks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class BackendErrorKind {
    // The server could not be reached or did not answer.
    Network,
    // No session, or the server no longer knows the session's ticket: log in again.
    NotAuthenticated,
    // A field of the request broke the server's rules.
    InvalidParameter,
    // A login without account creation for an unknown custom id.
    AccountNotFound,
    // The display name belongs to another player.
    NameNotAvailable,
    // The request was larger than the server takes.
    RequestTooLarge,
    // Too many calls in a short time; `retry_after_seconds` says when to try again.
    TooManyRequests,
    // A transfer code that is not right, or was used or has expired.
    WrongCode,
    // The server failed, or answered something that is not the protocol.
    Server,
};

struct BackendError {
    BackendErrorKind kind = BackendErrorKind::Server;
    // The HTTP status, or 0 when no answer arrived.
    int http_status = 0;
    // A readable text of the error, for the debug log.
    std::string report;
    int retry_after_seconds = 0;
    // The server's own sentence, for the player to read; empty when it gave none.
    std::string message = {};
};

// Either a value or the error that stopped the call.
template <class T>
struct BackendResult {
    std::optional<BackendError> error;
    T value{};

    bool ok() const { return !error; }
};

struct BackendLogin {
    std::string player_id;
    bool newly_created = false;
};

struct BackendAccount {
    std::string player_id;
    // Absent until the player has chosen one.
    std::optional<std::string> display_name;
};

struct StatisticUpdate {
    std::string name;
    int32_t value = 0;
};

struct LeaderboardQuery {
    std::string statistic;
    int32_t version = 0;
    // 0 is the top.
    int32_t start_position = 0;
    int32_t max_entries = 10;
};

struct LeaderboardEntry {
    int32_t position = 0;
    std::optional<std::string> display_name;
    int32_t value = 0;
    // The server's id of the entry's player, as a login answers it; empty when not sent.
    std::string player_id;
};

struct BackendDone {};

// The town the account keeps on the server: the saved game's JSON, its version (from 1) and
// when it was uploaded (Unix seconds, the server's clock).
struct CloudSaveCopy {
    int64_t version = 0;
    std::string save;
    int64_t saved_at = 0;
};

// An upload is stored as the next version, or not, when the account's town is at another
// version than the one the upload was made on: `version` is then the one the account keeps.
struct CloudSaveUpload {
    bool stored = false;
    int64_t version = 0;
};

// A code for moving the town to another computer, and when it stops working ("…T…Z").
struct TransferCode {
    std::string code;
    std::string expires_at;
};

// Every call returns at once; its callback runs later on the frame loop with the result.
class Backend {
  public:
    template <class T>
    using Callback = std::function<void(const BackendResult<T>&)>;

    virtual ~Backend() = default;

    virtual void set_title_id(std::string title_id) = 0;
    // Logs in with the device's custom id, creating the account when asked and none exists;
    // the session it opens carries every later call.
    virtual void login_with_custom_id(std::string custom_id, bool create_account,
                                      Callback<BackendLogin> done) = 0;
    // Whether a session is held; a call refused as NotAuthenticated drops it.
    virtual bool logged_in() const = 0;
    // The server's id of the player the last successful login opened a session for; empty
    // before one. It tells the player's own leaderboard row apart, which names cannot.
    virtual std::string player_id() const { return {}; }
    // The display name the server last confirmed for this device, as the saved game keeps it;
    // empty for none. A login whose account turns out new (the server lost the old one) sends
    // it again before it answers, so the player keeps the name.
    virtual void set_known_display_name(std::string /*name*/) {}
    virtual void get_account_info(Callback<BackendAccount> done) = 0;
    // The result is the name as the server stored it.
    virtual void update_display_name(std::string display_name, Callback<std::string> done) = 0;
    virtual void update_statistics(std::vector<StatisticUpdate> statistics,
                                   Callback<BackendDone> done) = 0;
    // Entries ordered from the top.
    virtual void get_leaderboard(LeaderboardQuery query,
                                 Callback<std::vector<LeaderboardEntry>> done) = 0;
    // The account's town; nothing when none was ever uploaded.
    virtual void download_save(Callback<std::optional<CloudSaveCopy>> done) = 0;
    // Uploads the saved game's JSON, made on `base_version` of the account's town (0: none).
    virtual void upload_save(std::string save, int64_t base_version,
                             Callback<CloudSaveUpload> done) = 0;
    virtual void get_transfer_code(Callback<TransferCode> done) = 0;
    // Makes `custom_id` a second way into the account the code was given to; the next login
    // with it opens that account.
    virtual void link_with_transfer_code(std::string custom_id, std::string code,
                                         Callback<BackendDone> done) = 0;
};
