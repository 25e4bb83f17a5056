// A real game server on a loopback port with its own database, a clock the test moves, and its log.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/game_server.h"

namespace server_test {

using nlohmann::json;

// 2024-05-01 14:03:27 UTC.
inline constexpr int64_t kStartSeconds = 1714572207;

struct Reply {
    int status = 0;
    std::string body;
    json value;
    std::string retry_after;
    std::string content_type;
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/shopstreet-server-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Most tests log in many players from one address: they lift the limits, and the test of
        // the limits sets them back to the server's own.
        options_.logins_per_minute = 0;
        options_.writes_per_minute = 0;
        start();
    }

    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    // (Re)starts the server on the same database with the current options.
    void start() {
        server_.reset();
        server::ServerOptions options = options_;
        options.db_path = dir_ + "/server.sqlite3";
        options.threads = 8;
        options.clock = [now = now_] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(now->load()));
        };
        options.log = [log = log_](std::string_view line) {
            std::lock_guard lock(log->mutex);
            log->lines.emplace_back(line);
        };
        server_ = std::make_unique<server::GameServer>(options);
        server_->start("127.0.0.1", 0);
    }

    void advance(std::chrono::milliseconds by) { *now_ += by.count(); }

    int port() const { return server_->port(); }

    Reply request(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& ticket) const {
        httplib::Client client("127.0.0.1", port());
        httplib::Headers headers;
        if (!ticket.empty()) {
            headers.emplace("Authorization", "Bearer " + ticket);
        }
        auto result = method == "GET"
                          ? client.Get(path.c_str(), headers)
                          : client.Post(path.c_str(), headers, body, "application/json");
        Reply reply;
        if (!result) {
            ADD_FAILURE() << method << " " << path << " got no answer";
            return reply;
        }
        reply.status = result->status;
        reply.body = result->body;
        reply.value = json::parse(result->body, nullptr, false);
        reply.retry_after = result->get_header_value("Retry-After");
        reply.content_type = result->get_header_value("Content-Type");
        return reply;
    }

    Reply post(const std::string& path, const json& body, const std::string& ticket = {}) const {
        return request("POST", path, body.dump(), ticket);
    }
    Reply post_raw(const std::string& path, const std::string& body,
                   const std::string& ticket = {}) const {
        return request("POST", path, body, ticket);
    }
    Reply get(const std::string& path, const std::string& ticket = {}) const {
        return request("GET", path, {}, ticket);
    }

    Reply login_reply(const std::string& custom_id, bool create = true) const {
        return post(
            "/api/v1/login",
            {{"title_id", "shopstreet"}, {"custom_id", custom_id}, {"create_account", create}});
    }

    // Logs in (creating the account) and returns the session ticket.
    std::string login(const std::string& custom_id) const {
        const Reply reply = login_reply(custom_id);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.value.value("session_ticket", "");
    }

    Reply set_name(const std::string& ticket, const std::string& name) const {
        return post("/api/v1/display-name", {{"display_name", name}}, ticket);
    }

    Reply set_statistic(const std::string& ticket, const std::string& name, int value) const {
        return post("/api/v1/statistics", {{"statistics", {{{"name", name}, {"value", value}}}}},
                    ticket);
    }

    Reply leaderboard(const std::string& ticket, const std::string& query) const {
        return get("/api/v1/leaderboard?" + query, ticket);
    }

    std::vector<std::string> log_lines() const {
        std::lock_guard lock(log_->mutex);
        return log_->lines;
    }

    server::ServerOptions options_;
    std::string dir_;
    std::unique_ptr<server::GameServer> server_;

  private:
    struct LogLines {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<std::atomic<int64_t>> now_ =
        std::make_shared<std::atomic<int64_t>>(kStartSeconds * 1000);
    std::shared_ptr<LogLines> log_ = std::make_shared<LogLines>();
};

// "value" fields of a leaderboard reply, top first, with the names.
inline std::vector<std::pair<json, int>> rows(const Reply& reply) {
    std::vector<std::pair<json, int>> out;
    for (const json& entry : reply.value.at("entries")) {
        out.emplace_back(entry.at("display_name"), entry.at("value").get<int>());
    }
    return out;
}

}  // namespace server_test
