// The game's backend client: shopstreet-server's JSON protocol over the HTTP client.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/http.h"

namespace net {

class HttpBackend : public Backend {
  public:
    // `base_url` is the server's address, e.g. "http://127.0.0.1:8080". Both the HTTP client and
    // the queue must outlive this client; calls refused before sending are answered through the
    // queue too, so that every answer comes on a later frame.
    HttpBackend(Http& http, engine::MainThreadQueue& main_thread, std::string base_url);

    void set_title_id(std::string title_id) override { title_id_ = std::move(title_id); }
    void login_with_custom_id(std::string custom_id, bool create_account,
                              Callback<BackendLogin> done) override;
    bool logged_in() const override { return !ticket_->empty(); }
    std::string player_id() const override { return player_id_; }
    void set_known_display_name(std::string name) override { known_name_ = std::move(name); }
    // Where the client's own lines go ("New Name : ", "Log In Error : "), for what it does
    // without a caller: sending the known name again.
    void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    void get_account_info(Callback<BackendAccount> done) override;
    void update_display_name(std::string display_name, Callback<std::string> done) override;
    void update_statistics(std::vector<StatisticUpdate> statistics,
                           Callback<BackendDone> done) override;
    void get_leaderboard(LeaderboardQuery query,
                         Callback<std::vector<LeaderboardEntry>> done) override;
    void download_save(Callback<std::optional<CloudSaveCopy>> done) override;
    void upload_save(std::string save, int64_t base_version,
                     Callback<CloudSaveUpload> done) override;
    void get_transfer_code(Callback<TransferCode> done) override;
    void link_with_transfer_code(std::string custom_id, std::string code,
                                 Callback<BackendDone> done) override;

  private:
    // A call's parts, kept so that a call refused for a lost session can be sent again.
    struct CallParts {
        std::string method;
        std::string path;
        std::string body;
        bool needs_session = false;
        // Whether this is already the one try after logging in again.
        bool retried = false;
        // Further header fields, such as If-Match.
        std::vector<std::pair<std::string, std::string>> headers = {};
        // A status besides 200 that is an answer rather than an error, such as 404 for a town
        // never uploaded; 0 for none.
        int answered_status = 0;
    };

    template <class T, class Parse>
    void call(CallParts parts, Callback<T> done, Parse parse);
    // A session the server no longer knows (it expired, or the server restarted) is opened
    // again with the last login's custom id, and the call is sent once more; a second refusal
    // is the answer.
    template <class T, class Parse>
    void log_in_again_and_retry(CallParts parts, BackendError refusal, Callback<T> done,
                                Parse parse);

    void send_known_name(const BackendResult<BackendLogin>& login);
    void finish_login(const BackendResult<BackendLogin>& login);

    Http& http_;
    engine::MainThreadQueue& main_thread_;
    std::string base_url_;
    std::string title_id_;
    // The session ticket, kept in memory only and touched on the frame loop only; shared with
    // answers still on their way so that they may outlive the client.
    std::shared_ptr<std::string> ticket_ = std::make_shared<std::string>();
    // The last login's custom id and account flag, for logging in again; never logged.
    std::string custom_id_;
    bool create_account_ = false;
    std::string player_id_;
    std::string known_name_;
    std::function<void(const std::string&)> log_;
    // One login per process: a login for the id of the session held is answered with that
    // session's login, and one asked for while the same login is on its way waits for it.
    std::optional<BackendLogin> held_login_;
    bool login_on_its_way_ = false;
    std::vector<Callback<BackendLogin>> login_waiters_;
    // Answers check it before touching the client, which may be gone by the time they arrive.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace net
