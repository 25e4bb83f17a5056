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

    // Answers the oldest call of a kind with a value.
    template <class T>
    static void succeed(std::deque<Call<T>>& calls, T value = {}) {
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
