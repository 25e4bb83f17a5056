// Loopback load on the game's server holding a million players: logins and top-ten reads a second.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/game_server.h"
#include "server/sqlite_store.h"
#include "server/tickets.h"
#include "server/validation.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPlayers = 1'000'000;
constexpr int kConnections = 32;
constexpr auto kRunTime = std::chrono::seconds(3);

std::string custom_id(std::size_t player) {
    char text[32];
    std::snprintf(text, sizeof text, "bench-device-%07zu", player);
    return text;
}

// Writes the players straight into the database, each with a name and a town rank.
void seed(const std::string& path) {
    server::SqliteServerStore store(path);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> rank(0, 5000);
    store.import_players(kPlayers, [&](std::size_t i) {
        server::ImportedPlayer player;
        player.custom_id = server::sha256(custom_id(i));
        char name[32];
        std::snprintf(name, sizeof name, "Player %07zu", i);
        player.display_name = name;
        player.name_key = server::fold_case(name);
        player.statistics.push_back({"TownRank", rank(random)});
        return player;
    });
}

// One kept-alive HTTP/1.1 connection, one request at a time; it reconnects when the server
// ends the connection with "Connection: close", as any client would.
class Connection {
  public:
    explicit Connection(int port) : port_(port) { open(); }
    ~Connection() { ::close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request and reads the whole answer; the status, or 0 when the connection failed.
    int exchange(const std::string& request, std::string& body) {
        if (!open_ && !open()) {
            return 0;
        }
        if (!send_all(request)) {
            return fail();
        }
        std::string data;
        std::size_t header_end = std::string::npos;
        char buffer[8192];
        while (header_end == std::string::npos) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return fail();
            }
            data.append(buffer, static_cast<std::size_t>(n));
            header_end = data.find("\r\n\r\n");
        }
        const std::size_t length_at = data.find("Content-Length: ");
        const std::size_t length =
            length_at < header_end ? std::stoul(data.substr(length_at + 16)) : 0;
        while (data.size() < header_end + 4 + length) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return fail();
            }
            data.append(buffer, static_cast<std::size_t>(n));
        }
        body = data.substr(header_end + 4, length);
        if (data.find("Connection: close") < header_end) {
            ::close(fd_);
            open_ = false;
        }
        return std::atoi(data.c_str() + 9);
    }

  private:
    bool open() {
        ::close(fd_);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        open_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        return open_;
    }

    int fail() {
        open_ = false;
        return 0;
    }

    bool send_all(const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    int port_;
    int fd_ = -1;
    bool open_ = false;
};

std::string login_request(std::size_t player) {
    const std::string body = nlohmann::json{
        {"title_id", "shopstreet"},
        {"custom_id", custom_id(player)},
        {"create_account", true}}.dump();
    return "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string top_ten_request(const std::string& ticket) {
    return "GET /api/v1/leaderboard?statistic=TownRank&version=0&start=0&max=10 HTTP/1.1\r\n"
           "Host: 127.0.0.1\r\nAuthorization: Bearer " +
           ticket + "\r\n\r\n";
}

enum class Load { Logins, TopTenReads };

// Runs kConnections clients, each on its own thread, for kRunTime and reports the throughput,
// latency percentiles and failed requests as counters.
void run_load(benchmark::State& state, int port, Load load) {
    for (auto _ : state) {
        std::vector<std::vector<int64_t>> latencies(kConnections);
        std::atomic<int64_t> errors{0};
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> clients;
        Clock::time_point begin;
        for (int c = 0; c < kConnections; ++c) {
            clients.emplace_back([&, c] {
                Connection connection(port);
                std::mt19937_64 random(static_cast<uint64_t>(c) + 1);
                std::uniform_int_distribution<std::size_t> pick(0, kPlayers - 1);
                std::string body;
                std::string request;
                if (load == Load::TopTenReads) {
                    connection.exchange(login_request(pick(random)), body);
                    const auto answer = nlohmann::json::parse(body, nullptr, false);
                    request = top_ten_request(
                        answer.is_object() ? answer.value("session_ticket", "") : std::string());
                }
                auto& mine = latencies[c];
                mine.reserve(200'000);
                ++ready;
                while (!go) {
                    std::this_thread::yield();
                }
                const auto deadline = begin + kRunTime;
                for (auto now = Clock::now(); now < deadline;) {
                    if (load == Load::Logins) {
                        request = login_request(pick(random));
                    }
                    const int status = connection.exchange(request, body);
                    const auto after = Clock::now();
                    if (status != 200) {
                        ++errors;
                        if (status == 0) {
                            break;
                        }
                    }
                    mine.push_back(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(after - now).count());
                    now = after;
                }
            });
        }
        while (ready < kConnections) {
            std::this_thread::yield();
        }
        begin = Clock::now();
        go = true;
        for (auto& client : clients) {
            client.join();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);

        std::vector<int64_t> all;
        for (const auto& mine : latencies) {
            all.insert(all.end(), mine.begin(), mine.end());
        }
        const auto percentile = [&](double p) {
            if (all.empty()) {
                return 0.0;
            }
            const auto at = all.begin() + static_cast<std::ptrdiff_t>(p * (all.size() - 1));
            std::nth_element(all.begin(), at, all.end());
            return static_cast<double>(*at) / 1000.0;
        };
        state.counters["requests"] = static_cast<double>(all.size());
        state.counters["per_second"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_us"] = percentile(0.50);
        state.counters["p90_us"] = percentile(0.90);
        state.counters["p99_us"] = percentile(0.99);
        state.counters["errors"] = static_cast<double>(errors.load());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    char pattern[] = "/tmp/shopstreet-server-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    const std::string db = dir + "/server.sqlite3";
    const auto seeding = Clock::now();
    seed(db);
    std::printf("seeded %zu players in %.1f s\n", kPlayers,
                std::chrono::duration<double>(Clock::now() - seeding).count());

    server::ServerOptions options;
    options.db_path = db;
    options.threads = 2 * kConnections;
    // Every client here shares the one loopback address that stands in for many devices.
    options.logins_per_minute = 0;
    server::GameServer game_server(options);
    game_server.start("127.0.0.1", 0);
    const int port = game_server.port();

    benchmark::RegisterBenchmark(
        "server/logins", [port](benchmark::State& state) { run_load(state, port, Load::Logins); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "server/top_ten_reads",
        [port](benchmark::State& state) { run_load(state, port, Load::TopTenReads); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    game_server.stop();
    std::filesystem::remove_all(dir);
    return 0;
}
