// A real game server on a loopback port with its own database (a SQLite file, or a database of
// the process's throwaway PostgreSQL), a clock the test moves, and its log.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "tests/server/throwaway_postgres.h"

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
    std::map<std::string, std::string> headers;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request on a connection of its own; status 0 when no answer came.
inline Reply exchange(int port, const std::string& method, const std::string& target,
                      const Headers& headers, const std::string& body) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    Reply reply;
    beast::error_code ec;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)}, ec);
    if (ec) {
        return reply;
    }
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers) {
        request.set(name, value);
    }
    if (method != "GET") {
        request.body() = body;
        request.prepare_payload();
    }
    request.keep_alive(false);
    http::write(socket, request, ec);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    http::read(socket, buffer, parser, ec);
    if (ec) {
        return reply;
    }
    const auto& response = parser.get();
    reply.status = static_cast<int>(response.result_int());
    reply.body = response.body();
    reply.value = json::parse(reply.body, nullptr, false);
    for (const auto& field : response) {
        std::string name(field.name_string());
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        reply.headers[name] = std::string(field.value());
    }
    reply.retry_after = reply.headers["retry-after"];
    reply.content_type = reply.headers["content-type"];
    return reply;
}

// A plain socket for what no well-behaved client sends: trickled, oversized or pipelined requests.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the server has closed its side.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Everything that arrives until the server closes the connection or `quiet` passes without
    // a byte; `closed()` then says which it was.
    std::string read(std::chrono::milliseconds quiet = std::chrono::seconds(5)) {
        std::string out;
        while (receive(out, quiet)) {
        }
        return out;
    }

    // What arrives until `count` whole answers are in, the server closes the connection or
    // `limit` passes: a wait for answers that does not depend on how busy the machine is.
    std::string read_answers(std::size_t count,
                             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string out;
        while (whole_answers(out) < count &&
               receive(out, std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now()))) {
        }
        return out;
    }

    bool closed() const { return closed_; }

  private:
    // Appends what arrives within `wait`; false when nothing did or the server closed its side.
    bool receive(std::string& out, std::chrono::milliseconds wait) {
        pollfd ready{fd_, POLLIN, 0};
        if (wait.count() <= 0 || ::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    // Answers in `stream` whose head and whole body (by Content-Length) have arrived.
    static std::size_t whole_answers(const std::string& stream) {
        std::size_t count = 0;
        std::size_t at = 0;
        for (;;) {
            const std::size_t head_end = stream.find("\r\n\r\n", at);
            if (head_end == std::string::npos) {
                return count;
            }
            std::size_t length = 0;
            const std::size_t field = stream.find("Content-Length: ", at);
            if (field != std::string::npos && field < head_end) {
                length = std::stoul(stream.substr(field + 16));
            }
            if (stream.size() < head_end + 4 + length) {
                return count;
            }
            ++count;
            at = head_end + 4 + length;
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

// The status of each answer in a stream of raw HTTP answers, in order.
inline std::vector<int> statuses(const std::string& stream) {
    std::vector<int> out;
    for (std::size_t at = stream.find("HTTP/1.1 "); at != std::string::npos;
         at = stream.find("HTTP/1.1 ", at + 1)) {
        out.push_back(std::atoi(stream.c_str() + at + 9));
    }
    return out;
}

enum class Store { Sqlite, Postgres };

inline void PrintTo(Store store, std::ostream* out) {
    *out << (store == Store::Sqlite ? "SQLite" : "PostgreSQL");
}

// The names ctest's PostgreSQL run picks its cases by ("*/Postgres").
inline std::string store_name(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

class ServerTest : public ::testing::Test {
  protected:
    // The store a test runs on; StoreTest runs each of its tests on every store.
    virtual Store store() const { return Store::Sqlite; }

    void SetUp() override {
        char pattern[] = "/tmp/shopstreet-server-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        db_ = dir_ + "/server.sqlite3";
        if (store() == Store::Postgres) {
            ThrowawayPostgres& cluster = ThrowawayPostgres::shared();
            SHOPSTREET_REQUIRE_POSTGRES(cluster);
            db_ = cluster.conninfo(cluster.new_database());
        }
        // Most tests log in many players from one address: they lift the limits, and the test of
        // the limits sets them back to the server's own.
        options_.logins_per_minute = 0;
        options_.writes_per_minute = 0;
        options_.reads_per_minute = 0;
        // Their players post whatever values the test needs at once; the test of how fast a
        // value may rise sets the bound back to the server's own.
        for (server::DeclaredStatistic& statistic : options_.statistics) {
            statistic.max_rise_per_hour = 0;
        }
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
        options.db_path = db_;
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
        Headers headers;
        if (!ticket.empty()) {
            headers.emplace_back("Authorization", "Bearer " + ticket);
        }
        if (method == "POST") {
            headers.emplace_back("Content-Type", "application/json");
        }
        Reply reply = exchange(port(), method, path, headers, body);
        if (reply.status == 0) {
            ADD_FAILURE() << method << " " << path << " got no answer";
        }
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
    // The SQLite file or the PostgreSQL connection string the server is started on.
    std::string db_;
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

// The tests of the protocol's store, once on SQLite and once on PostgreSQL.
class StoreTest : public ServerTest, public ::testing::WithParamInterface<Store> {
  protected:
    Store store() const override { return GetParam(); }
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
