// An account service that keeps every call's callback until the test answers it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"

class FakeBackend : public Backend {
  public:
    template <class T>
    struct Call {
        Callback<T> done;
        // What was sent: the custom id, the display name, or the statistic updates.
        std::string sent;
        std::vector<StatisticUpdate> statistics;
        LeaderboardQuery query;
        // The version an upload was made on.
        int64_t base_version = 0;
    };

    std::string title_id;
    // The id the last login answered, as the real client keeps it.
    std::string player;
    // The name the game last told the client to send again for a new account.
    std::string known_name;
    bool create_account = false;
    std::deque<Call<BackendLogin>> logins;
    std::deque<Call<BackendAccount>> accounts;
    std::deque<Call<std::string>> renames;
    std::deque<Call<BackendDone>> posts;
    std::deque<Call<std::vector<LeaderboardEntry>>> reads;
    std::deque<Call<std::optional<CloudSaveCopy>>> downloads;
    // The save sent.
    std::deque<Call<CloudSaveUpload>> uploads;
    std::deque<Call<TransferCode>> codes;
    // The code sent.
    std::deque<Call<BackendDone>> links;

    void set_title_id(std::string id) override { title_id = std::move(id); }
    void login_with_custom_id(std::string custom_id, bool create,
                              Callback<BackendLogin> done) override {
        create_account = create;
        logins.push_back({std::move(done), std::move(custom_id), {}, {}});
    }
    bool logged_in() const override { return true; }
    std::string player_id() const override { return player; }
    void set_known_display_name(std::string name) override { known_name = std::move(name); }
    void get_account_info(Callback<BackendAccount> done) override {
        accounts.push_back({std::move(done), {}, {}, {}});
    }
    void update_display_name(std::string name, Callback<std::string> done) override {
        renames.push_back({std::move(done), std::move(name), {}, {}});
    }
    void update_statistics(std::vector<StatisticUpdate> statistics,
                           Callback<BackendDone> done) override {
        posts.push_back({std::move(done), {}, std::move(statistics), {}});
    }
    void get_leaderboard(LeaderboardQuery query,
                         Callback<std::vector<LeaderboardEntry>> done) override {
        reads.push_back({std::move(done), {}, {}, std::move(query)});
    }
    void download_save(Callback<std::optional<CloudSaveCopy>> done) override {
        downloads.push_back({std::move(done), {}, {}, {}});
    }
    void upload_save(std::string save, int64_t base_version,
                     Callback<CloudSaveUpload> done) override {
        uploads.push_back({std::move(done), std::move(save), {}, {}, base_version});
    }
    void get_transfer_code(Callback<TransferCode> done) override {
        codes.push_back({std::move(done), {}, {}, {}});
    }
    void link_with_transfer_code(std::string, std::string code,
                                 Callback<BackendDone> done) override {
        links.push_back({std::move(done), std::move(code), {}, {}});
    }

    // Answers the oldest call of a kind with a value.
    template <class T>
    static void succeed(std::deque<Call<T>>& calls, T value = {}) {
        // The entry leaves the queue before its callback runs, so a callback may queue another
        // call of the same kind. The queue must not be empty, since front on an empty deque is
        // undefined.
        Call<T> call = std::move(calls.front());
        calls.pop_front();
        BackendResult<T> result;
        result.value = std::move(value);
        call.done(result);
    }

    // Answers the oldest call of a kind with an error.
    template <class T>
    static void fail(std::deque<Call<T>>& calls, BackendErrorKind kind, std::string report) {
        Call<T> call = std::move(calls.front());
        calls.pop_front();
        BackendResult<T> result;
        result.error = BackendError{kind, 0, std::move(report), 0};
        call.done(result);
    }
};
