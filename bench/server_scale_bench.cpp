// The server scaled out: a million players in PostgreSQL served by one and by three server
// processes, beside one process on SQLite; logins/s and top-10 reads/s with their p50/p99.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_players.h"
#include "server/game_server.h"
#include "server/pg_store.h"
#include "server/sqlite_store.h"
#include "server/tickets.h"
#include "tests/server/server_process.h"
#include "tests/server/throwaway_postgres.h"

using server_test::ServerProcess;
using server_test::unlimited_server_options;

namespace {

using Clock = std::chrono::steady_clock;

// The PostgreSQL seeding repeats this number as 999999 and 1000000 inside its SQL text, so a
// change here must be made there too.
constexpr std::size_t kPlayers = 1'000'000;
constexpr auto kRunTime = std::chrono::seconds(3);
// Kept-alive clients, spread over the server processes.
constexpr int kClients = 48;
// Each server process stands in for a small machine of its own.
constexpr int kThreadsPerServer = 4;

// The million players, seeded once per run: SQLite through its import, PostgreSQL by one
// INSERT ... SELECT over generate_series with the same custom ids, the players per value
// counted once at the end rather than by the trigger row by row.
struct Databases {
    std::string sqlite;
    std::string postgres;
    std::filesystem::path dir;

    Databases() {
        char pattern[] = "/tmp/shopstreet-scale-bench-XXXXXX";
        dir = mkdtemp(pattern);
        sqlite = (dir / "server.sqlite3").string();
        bench_players::seed_sqlite(sqlite, kPlayers);
        postgres = bench_players::seed_postgres(kPlayers, true);
    }
    ~Databases() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Databases& databases() {
    // Seeded on the first call, when a benchmark actually runs, and then shared by the ones that
    // follow.
    static Databases seeded;
    return seeded;
}

// A server process with the threads of a small machine of its own, and a quiet log.
std::unique_ptr<ServerProcess> start_server(const std::string& db) {
    server::ServerOptions options = unlimited_server_options(db);
    // Three processes therefore work with 12 threads against the 4 of one.
    options.threads = kThreadsPerServer;
    options.log = [](std::string_view) {};
    return std::make_unique<ServerProcess>(options);
}

// One kept-alive HTTP/1.1 connection, one request at a time.
class Client {
  public:
    // The result of connect is not kept: if it failed, the first send fails too and exchange()
    // returns 0. There is no reconnecting, so a lost connection fails every later exchange.
    explicit Client(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The status, or 0 when the connection failed.
    int exchange(const std::string& request, std::string& body) {
        // send may take only part of the request, so the loop goes on from `sent`; MSG_NOSIGNAL
        // makes a closed connection an error instead of a signal that ends the process.
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t n =
                ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return 0;
            }
            sent += static_cast<std::size_t>(n);
        }
        std::string data;
        std::size_t head = std::string::npos;
        char buffer[8192];
        std::size_t length = 0;
        // One loop reads both head and body. The first test guards the sum, which means nothing
        // while `head` is npos. With the head ending at 100 and a length of 50, it stops at 154
        // bytes.
        while (head == std::string::npos || data.size() < head + 4 + length) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return 0;
            }
            data.append(buffer, static_cast<std::size_t>(n));
            // The length is worked out once, when the blank line first appears. A missing
            // Content-Length gives npos, which is not below `head`, so the length is 0.
            if (head == std::string::npos && (head = data.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t at = data.find("Content-Length: ");
                length = at < head ? std::stoul(data.substr(at + 16)) : 0;
            }
        }
        body = data.substr(head + 4, length);
        return std::atoi(data.c_str() + 9);
    }

  private:
    int fd_ = -1;
};

std::string login_request(std::size_t player) {
    const std::string body = nlohmann::json{
        {"title_id", "shopstreet"},
        {"custom_id", bench_players::custom_id(player)},
        {"create_account", true}}.dump();
    return "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string top_ten_request(const std::string& ticket) {
    return "GET /api/v1/leaderboard?statistic=TownRank&max=10 HTTP/1.1\r\nHost: "
           "127.0.0.1\r\nAuthorization: Bearer " +
           ticket + "\r\n\r\n";
}

// The values are the first benchmark argument, shown as "postgres", so kSqlite must stay 0 and
// kPostgres 1 for the results to read correctly.
enum Store { kSqlite, kPostgres };
enum Load { kLogins, kTopTen };

// Runs the load for kRunTime on `clients` connections spread over the servers; reports the
// rate and the latencies.
void run(benchmark::State& state, Store store, int processes, Load load) {
    // The first call seeds both databases, whichever store is asked for. That happens before the
    // loop and outside the manual time.
    const std::string& db = store == kSqlite ? databases().sqlite : databases().postgres;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < processes; ++i) {
        servers.push_back(start_server(db));
    }
    for (auto _ : state) {
        std::atomic<bool> go{false};
        std::atomic<bool> stop{false};
        // Each client thread writes only to its own entry here and in `failures`, so neither needs
        // a lock; they are read after the threads are joined.
        std::vector<std::vector<double>> latencies(kClients);
        std::vector<int> failures(kClients, 0);
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                // Clients are dealt out in turn: three processes get 16 each, and a single one
                // gets all 48.
                Client client(servers[static_cast<std::size_t>(c % processes)]->port());
                std::mt19937_64 random(static_cast<uint64_t>(c) + 1);
                std::uniform_int_distribution<std::size_t> player(0, kPlayers - 1);
                std::string body;
                std::string ticket;
                // The login for the ticket comes before the wait for `go`, and its time is not
                // among the latencies.
                if (load == kTopTen) {
                    client.exchange(login_request(player(random)), body);
                    ticket =
                        nlohmann::json::parse(body, nullptr, false).value("session_ticket", "");
                }
                // The ticket stays the same for the run, so the read request is built once and
                // sent again and again.
                const std::string top_ten = top_ten_request(ticket);
                while (!go) {
                    std::this_thread::yield();
                }
                // `stop` is looked at only between requests, so one that is under way is still
                // finished and recorded.
                while (!stop) {
                    const std::string request =
                        load == kLogins ? login_request(player(random)) : top_ten;
                    const auto start = Clock::now();
                    const int status = client.exchange(request, body);
                    // Recorded whatever the status, so the rate and the percentiles include failed
                    // requests; "failed" tells how many there were.
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (status != 200) {
                        ++failures[static_cast<std::size_t>(c)];
                    }
                }
            });
        }
        const auto start = Clock::now();
        go = true;
        std::this_thread::sleep_for(kRunTime);
        stop = true;
        for (auto& thread : threads) {
            thread.join();
        }
        // Measured after the joins, so the requests that ended after `stop` are covered by the
        // time they are divided by.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> all;
        int failed = 0;
        for (int c = 0; c < kClients; ++c) {
            all.insert(all.end(), latencies[static_cast<std::size_t>(c)].begin(),
                       latencies[static_cast<std::size_t>(c)].end());
            failed += failures[static_cast<std::size_t>(c)];
        }
        std::sort(all.begin(), all.end());
        // Needs the sorted samples. With 5,000 of them q = 0.99 gives 0.99 * 4,999 = 4,949.01,
        // hence index 4949; with none the result is 0.
        const auto at = [&](double q) {
            return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))];
        };
        state.SetIterationTime(seconds);
        state.counters["per_second"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["failed"] = failed;
    }
    // Each server holds the pipes of those started before it: the last one goes first.
    while (!servers.empty()) {
        // Destroying a ServerProcess closes its pipe and waits for the child, which leaves only
        // when every copy of the write end is closed. A child started later holds such a copy, so
        // destroying the first server first would wait forever.
        servers.pop_back();
    }
}

void logins(benchmark::State& state) {
    // The order of the arguments is that of ArgNames and Args below: the store, then the number of
    // processes.
    run(state, static_cast<Store>(state.range(0)), static_cast<int>(state.range(1)), kLogins);
}
void top_ten(benchmark::State& state) {
    run(state, static_cast<Store>(state.range(0)), static_cast<int>(state.range(1)), kTopTen);
}

// Arguments: the store (0 SQLite, 1 PostgreSQL) and the number of server processes.
BENCHMARK(logins)
    ->ArgNames({"postgres", "processes"})
    ->Args({kSqlite, 1})
    ->Args({kPostgres, 1})
    ->Args({kPostgres, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// Uses the same seeded databases as the logins, which draw only seeded ids. One iteration is
// enough, since a run lasts kRunTime by itself.
BENCHMARK(top_ten)
    ->ArgNames({"postgres", "processes"})
    ->Args({kSqlite, 1})
    ->Args({kPostgres, 1})
    ->Args({kPostgres, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
