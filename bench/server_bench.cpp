// Loopback load on the game's server holding a million players, the way players and bad clients
// use it: idle kept-alive crowds, slow-header sockets, new arrivals, logins and leaderboard reads;
// and logins on PostgreSQL beside requests that need no database.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "server/validation.h"
#include "tests/server/server_process.h"
#include "tests/server/throwaway_postgres.h"

using server_test::ServerProcess;
using server_test::unlimited_server_options;

namespace {

using Clock = std::chrono::steady_clock;

// The players seeded; --players=N sets another number.
std::size_t players_seeded = 1'000'000;
// Every load runs this long; the crowds around it are set up before and let go after.
constexpr auto kRunTime = std::chrono::seconds(3);
// The benchmark names registered in main spell out this and the other crowd sizes as text, so a
// change to a figure needs its name changed there too.
constexpr int kIdleConnections = 10'000;
constexpr int kSlowSockets = 1'000;
constexpr int kReaders = 28;
// Today's comparison: 32 kept-alive clients.
constexpr int kBusyConnections = 32;
// Logins at once on PostgreSQL, and the players meanwhile asking for the time of day.
constexpr int kPostgresLogins = 256;
constexpr int kTimeReaders = 8;
// Over a run of 3 seconds this makes 600 players, one every 5,000 microseconds.
constexpr int kArrivalsPerSecond = 200;
// Eight threads share the arrivals in turn, so each has 40 ms from one of its players to the next.
constexpr int kArrivalThreads = 8;
// Threads that drive the loaded clients' connections.
constexpr int kClientThreads = 4;

// Writes the players straight into the database, each with a name and a town rank, in a child
// process: the import's page cache stays out of this process, which the servers are forked from
// and whose memory they would otherwise count as their own.
void seed(const std::string& path) {
    // Only the calling thread lives on in a forked child, so this has to run before the process
    // starts threads of its own.
    const pid_t child = ::fork();
    if (child != 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal, as after an uncaught exception, has no exit status and counts
        // as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "seeding failed\n");
            std::exit(1);
        }
        return;
    }
    bench_players::seed_sqlite(path, players_seeded);
    // Leaves without running destructors or exit handlers and without flushing stdio buffers, all
    // of which the child holds only as copies of the parent's.
    std::_Exit(0);
}

// One kept-alive HTTP/1.1 connection, one request at a time; it reconnects when the server
// ends the connection with "Connection: close", as any client would.
class Connection {
  public:
    // A failed connect is not reported here: open_ stays false and the next exchange tries again.
    explicit Connection(int port) : port_(port) { open(); }
    ~Connection() { ::close(fd_); }
    // A copy would hold the same descriptor and close it a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request and reads the whole answer; the status, or 0 when the connection failed.
    int exchange(const std::string& request, std::string& body) {
        // Reconnecting happens only at the start of a call. An exchange that fails midway is not
        // repeated; it returns 0 and leaves the new connection to the next call.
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
            // Zero means the server closed its side and a negative value an error; either way the
            // answer can't be completed.
            if (n <= 0) {
                return fail();
            }
            data.append(buffer, static_cast<std::size_t>(n));
            // The search covers all the data so far, so a blank line split between two reads is
            // still found. Bytes of the body may have come along with the head and stay in `data`.
            header_end = data.find("\r\n\r\n");
        }
        const std::size_t length_at = data.find("Content-Length: ");
        // A missing header gives npos, which is not below header_end, so the length is 0; a match
        // inside the body is ruled out the same way. The 16 skips the header's name, colon and
        // space, and stoul stops at the line's end.
        const std::size_t length =
            length_at < header_end ? std::stoul(data.substr(length_at + 16)) : 0;
        // The 4 is the blank line's "\r\n\r\n". With header_end at 120 and a length of 27, the
        // answer is whole at 151 bytes.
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
            // Forgetting the number keeps open() and the destructor from closing it again, when it
            // may already belong to another socket.
            fd_ = -1;
            open_ = false;
        }
        // The status follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
        return std::atoi(data.c_str() + 9);
    }

    // Loops because the kernel may take only part of the data. MSG_NOSIGNAL turns a write to a
    // closed connection into an error, where SIGPIPE would end the whole process. It leaves open_
    // alone: exchange marks the failure itself, and slow_headers_reading calls this directly to
    // send unfinished requests.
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

  private:
    // Also closes the socket that a failed exchange left behind, so a reconnect leaks no
    // descriptor.
    bool open() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Without this, Nagle's algorithm may hold back a small segment until earlier data is
        // acknowledged, and that delay would show up in the latencies.
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        open_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        return open_;
    }

    // Keeps fd_ as it is; the next open() or the destructor closes it.
    int fail() {
        open_ = false;
        return 0;
    }

    int port_;
    int fd_ = -1;
    bool open_ = false;
};

// The body is built first because the head has to state its size. Arrivals use this with numbers
// past the seeded players, and create_account then asks for a new account.
std::string login_request(std::size_t player) {
    const std::string body = nlohmann::json{
        {"title_id", "shopstreet"},
        {"custom_id", bench_players::custom_id(player)},
        {"create_account", true}}.dump();
    return "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string get_request(const std::string& target, const std::string& ticket) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + ticket +
           "\r\n\r\n";
}

const std::string kTopTen = "/api/v1/leaderboard?statistic=TownRank&version=0&start=0&max=10";
const std::string kDeepPage = "/api/v1/leaderboard?statistic=TownRank&start=10000&max=100";
const std::string kOwnPlace = "/api/v1/leaderboard/place?statistic=TownRank";
// A whole request that carries no ticket, ready for Connection::exchange. The three above are bare
// targets, which get_request turns into requests with a ticket.
const std::string kTime = "GET /TimeData/GetTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// An answer with a status other than 200 adds both a sample and an error, while a Caller whose
// connection breaks adds an error without a sample. The two counts therefore don't sum to the
// requests sent.
struct Latencies {
    std::vector<int64_t> nanoseconds;
    int64_t errors = 0;

    // Puts just the wanted sample in its sorted place, which is cheaper than a full sort but
    // reorders the vector. Of 1,000 samples, p = 0.99 gives 989.01, cut to index 989, the 990th
    // smallest; p = 1 gives the largest.
    double percentile_ms(double p) {
        if (nanoseconds.empty()) {
            return 0;
        }
        const auto at = nanoseconds.begin() + static_cast<std::ptrdiff_t>(
                                                  p * static_cast<double>(nanoseconds.size() - 1));
        std::nth_element(nanoseconds.begin(), at, nanoseconds.end());
        return static_cast<double>(*at) / 1e6;
    }

    // The prefix keeps two loads apart in one result, as in login_p99_ms and time_p99_ms. The rate
    // divides by the measured seconds, which run a little past kRunTime while the last answers
    // come in.
    void report(benchmark::State& state, double seconds, const char* prefix = "") {
        const std::string p(prefix);
        state.counters[p + "requests"] = static_cast<double>(nanoseconds.size());
        state.counters[p + "per_second"] = static_cast<double>(nanoseconds.size()) / seconds;
        state.counters[p + "p50_ms"] = percentile_ms(0.50);
        state.counters[p + "p99_ms"] = percentile_ms(0.99);
        state.counters[p + "max_ms"] = percentile_ms(1.0);
        state.counters[p + "errors"] = static_cast<double>(errors);
    }
};

// Logins builds a new request for a random player each time. Reads logs in once, before the load,
// and then repeats one request with that ticket.
enum class Load { Logins, Reads };

// Bytes asked of the socket at a time by the loaded clients.
constexpr std::size_t kReadChunk = 8192;

// One player's kept-alive connection, one request at a time, driven by a few client threads the
// way a crowd of devices is: the client's own cost stays small beside the server's.
class Caller {
  public:
    // Blocks until the connection is made and, for reads, until the login is answered, so all of
    // this is over before run_clients takes its start time.
    Caller(boost::asio::io_context& io, int port, Load load, const std::string& target,
           uint64_t seed)
        : socket_(io), port_(port), load_(load), random_(seed) {
        connect();
        if (load == Load::Reads) {
            request_ = login_request(pick_(random_));
            std::string body;
            exchange_now(body);
            // With exceptions turned off, a body that isn't JSON gives a discarded value, which is
            // no object. The ticket is then empty and the load still runs, with any refusals
            // counted as errors.
            const auto answer = nlohmann::json::parse(body, nullptr, false);
            request_ = get_request(
                target, answer.is_object() ? answer.value("session_ticket", "") : std::string());
        }
        // Room for 400,000 samples of 8 bytes, 3.2 MB for each caller, so that the vector need not
        // grow and copy itself during the measured run.
        latencies.nanoseconds.reserve(400'000);
    }

    // Sends requests back to back until `deadline`.
    void run(Clock::time_point deadline) {
        // The deadline is checked only before a request is sent. One already under way is finished
        // and counted.
        deadline_ = deadline;
        next();
    }

    Latencies latencies;

  private:
    void connect() {
        boost::system::error_code ec;
        // Closing first lets the same socket object serve again, since connect opens a closed
        // socket by itself.
        socket_.close(ec);
        socket_.connect({boost::asio::ip::address_v4::loopback(), static_cast<uint16_t>(port_)},
                        ec);
        socket_.set_option(boost::asio::ip::tcp::no_delay(true), ec);
        open_ = !ec;
    }

    // The whole answer sits at the front of `data_`: its status and body, or 0 when incomplete.
    int complete(std::string& body) {
        const std::size_t header_end = data_.find("\r\n\r\n");
        if (header_end == std::string::npos) {
            return 0;
        }
        const std::size_t length_at = data_.find("Content-Length: ");
        const std::size_t length =
            length_at < header_end ? std::stoul(data_.substr(length_at + 16)) : 0;
        if (data_.size() < header_end + 4 + length) {
            return 0;
        }
        body.assign(data_, header_end + 4, length);
        if (data_.find("Connection: close") < header_end) {
            // The socket itself stays until next() calls connect(), which closes it before
            // reconnecting.
            open_ = false;
        }
        const int status = std::atoi(data_.c_str() + 9);
        // Dropping everything is right only because a single request is under way at a time; with
        // several, the start of the next answer could be lost here.
        data_.clear();
        return status;
    }

    // A blocking exchange, for the login before the load starts.
    int exchange_now(std::string& body) {
        boost::system::error_code ec;
        boost::asio::write(socket_, boost::asio::buffer(request_), ec);
        // A server that closes early sets ec to end of file, which ends the loop with 0.
        while (!ec) {
            const std::size_t n = socket_.read_some(boost::asio::buffer(buffer_), ec);
            data_.append(buffer_.data(), n);
            if (const int status = complete(body)) {
                return status;
            }
        }
        return 0;
    }

    // One link of a chain: next writes, the write's handler reads, and the read's handler calls
    // next again. The handlers run from the io_context, so the stack doesn't grow, and each
    // context has a single thread, so the members need no lock. Returning without starting an
    // operation ends the chain, and the context's run() returns once all its callers have done so.
    void next() {
        if (Clock::now() >= deadline_) {
            return;
        }
        if (!open_) {
            // This blocks the other callers on the same thread. It comes before sent_ is taken, so
            // the reconnect is not part of this caller's own latency.
            connect();
            if (!open_) {
                ++latencies.errors;
                return;
            }
        }
        if (load_ == Load::Logins) {
            // Built before the clock is read, which keeps the cost of the JSON out of the sample.
            request_ = login_request(pick_(random_));
        }
        sent_ = Clock::now();
        // Asio doesn't copy the buffer, so request_ has to stay unchanged until the handler runs.
        boost::asio::async_write(socket_, boost::asio::buffer(request_),
                                 [this](boost::system::error_code ec, std::size_t) {
                                     if (ec) {
                                         fail();
                                     } else {
                                         read();
                                     }
                                 });
    }

    // Starts itself again until complete() finds the whole answer, however many pieces it comes
    // in.
    void read() {
        socket_.async_read_some(boost::asio::buffer(buffer_), [this](boost::system::error_code ec,
                                                                     std::size_t n) {
            if (ec) {
                fail();
                return;
            }
            data_.append(buffer_.data(), n);
            const int status = complete(body_);
            if (status == 0) {
                read();
                return;
            }
            latencies.nanoseconds.push_back(
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - sent_).count());
            latencies.errors += status != 200;
            next();
        });
    }

    // A broken connection ends this caller's run.
    void fail() {
        ++latencies.errors;
        open_ = false;
    }

    boost::asio::ip::tcp::socket socket_;
    int port_;
    Load load_;
    std::mt19937_64 random_;
    // Both bounds are included, hence the minus one. The range is fixed when the caller is made,
    // after main has read --players.
    std::uniform_int_distribution<std::size_t> pick_{0, players_seeded - 1};
    bool open_ = false;
    std::string request_;
    std::string data_;
    std::string body_;
    std::array<char, kReadChunk> buffer_{};
    Clock::time_point sent_;
    Clock::time_point deadline_;
};

// `clients` kept-alive connections on kClientThreads threads for kRunTime: logins of random
// players, or `target` read with a ticket of a random player.
Latencies run_clients(int port, int clients, Load load, const std::string& target,
                      double& seconds) {
    // Declared before the callers so that it is destroyed after them: their sockets must not
    // outlive their context. The hint of 1 tells Asio that one thread runs each context.
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
    for (int t = 0; t < kClientThreads; ++t) {
        contexts.push_back(std::make_unique<boost::asio::io_context>(1));
    }
    std::vector<std::unique_ptr<Caller>> callers;
    for (int c = 0; c < clients; ++c) {
        // Callers are dealt out in turn, so 28 clients put 7 on each of the 4 contexts. Seeds from
        // 1 up make the callers draw different players, and the same ones on every run.
        callers.push_back(
            std::make_unique<Caller>(*contexts[static_cast<std::size_t>(c) % contexts.size()], port,
                                     load, target, static_cast<uint64_t>(c) + 1));
    }
    const Clock::time_point begin = Clock::now();
    for (auto& caller : callers) {
        // The first write has to be queued before the threads start, because run() returns at once
        // on a context without work.
        caller->run(begin + kRunTime);
    }
    std::vector<std::thread> threads;
    for (auto& context : contexts) {
        threads.emplace_back([io = context.get()] { io->run(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    Latencies all;
    for (auto& caller : callers) {
        all.nanoseconds.insert(all.nanoseconds.end(), caller->latencies.nanoseconds.begin(),
                               caller->latencies.nanoseconds.end());
        all.errors += caller->latencies.errors;
    }
    return all;
}

void busy_clients(benchmark::State& state, const ServerProcess& server, Load load,
                  const std::string& target) {
    for (auto _ : state) {
        double seconds = 0;
        Latencies latencies = run_clients(server.port(), kBusyConnections, load, target, seconds);
        state.SetIterationTime(seconds);
        latencies.report(state, seconds);
        // The callers are gone by now, so this is the server's memory after their connections were
        // closed on this side.
        state.counters["server_rss_mb"] = server.rss_mb();
    }
}

// Logins of kPostgresLogins connections at once on a server on PostgreSQL, while kTimeReaders
// players ask for the time of day, which needs no database and must not wait for it.
void postgres_logins(benchmark::State& state) {
    // Static, so the players are seeded on the first call only, and not at all when this benchmark
    // is filtered out.
    static const std::string conninfo = bench_players::seed_postgres(players_seeded, false);
    server::ServerOptions options = unlimited_server_options(conninfo);
    options.log = [](std::string_view) {};
    const ServerProcess server(options);
    for (auto _ : state) {
        double time_seconds = 0;
        Latencies times;
        // The thread owns `times` and time_seconds until the join, and they are read only after
        // it. Each of the two loads starts its own three seconds once its own clients are
        // connected, so the two overlap without starting at the same instant.
        std::thread time_readers([&] {
            times = run_clients(server.port(), kTimeReaders, Load::Reads, "/TimeData/GetTime.php",
                                time_seconds);
        });
        double seconds = 0;
        Latencies logins = run_clients(server.port(), kPostgresLogins, Load::Logins, "", seconds);
        time_readers.join();
        state.SetIterationTime(seconds);
        logins.report(state, seconds, "login_");
        times.report(state, time_seconds, "time_");
        state.counters["server_rss_mb"] = server.rss_mb();
    }
}

// Players between two calls: each has asked for the time of day and keeps its connection.
void idle_crowd_reading(benchmark::State& state, const ServerProcess& server) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<Connection>> idle;
        idle.reserve(kIdleConnections);
        std::string body;
        int64_t refused = 0;
        for (int i = 0; i < kIdleConnections; ++i) {
            idle.push_back(std::make_unique<Connection>(server.port()));
            // A connection that couldn't be made gives 0 and counts as refused as well.
            refused += idle.back()->exchange(kTime, body) != 200;
        }
        double seconds = 0;
        Latencies latencies = run_clients(server.port(), kReaders, Load::Reads, kTopTen, seconds);
        state.SetIterationTime(seconds);
        latencies.report(state, seconds);
        state.counters["idle_refused"] = static_cast<double>(refused);
        state.counters["server_rss_mb"] = server.rss_mb();
        // The peak covers the server's whole life so far, including the benchmarks that ran before
        // this one on the same process.
        state.counters["server_peak_rss_mb"] = server.rss_mb("VmHWM:");
        // Each idle connection is still open: one more request on it is answered.
        int64_t lost = 0;
        for (auto& connection : idle) {
            // When the server has dropped the connection in the meantime, the exchange fails with
            // 0 and counts as lost; it doesn't reconnect within the same call.
            lost += connection->exchange(kTime, body) != 200;
        }
        state.counters["idle_lost"] = static_cast<double>(lost);
    }
}

// Sockets that send a request's head a byte a second, while honest players read the top ten.
void slow_headers_reading(benchmark::State& state, const ServerProcess& server) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<Connection>> slow;
        for (int i = 0; i < kSlowSockets; ++i) {
            slow.push_back(std::make_unique<Connection>(server.port()));
            // The blank line that would end the head is left out, so the request stays unfinished.
            slow.back()->send_all("GET /TimeData/GetTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        }
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            while (!done) {
                for (auto& connection : slow) {
                    // Each byte lengthens a header line that never ends. The result is ignored, so
                    // a socket the server has closed is simply passed over.
                    connection->send_all("X");
                }
                // Waiting in tenths of a second lets the thread notice `done` soon, so the join
                // doesn't add a full second.
                for (int i = 0; i < 10 && !done; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
        });
        double seconds = 0;
        Latencies latencies = run_clients(server.port(), kReaders, Load::Reads, kTopTen, seconds);
        done = true;
        // The thread uses `slow` by reference and must end before the connections are destroyed.
        trickle.join();
        state.SetIterationTime(seconds);
        latencies.report(state, seconds);
        state.counters["server_rss_mb"] = server.rss_mb();
    }
}

// New players arrive at a steady rate, each connecting, logging in (creating its account) and
// keeping its connection; the wait counts from the moment the player arrived.
void arrivals(benchmark::State& state, const ServerProcess& server) {
    for (auto _ : state) {
        const int total = kArrivalsPerSecond * static_cast<int>(kRunTime.count());
        const auto interval = std::chrono::microseconds(1'000'000 / kArrivalsPerSecond);
        // Sized in advance so that each thread writes to its own slots without a lock. It keeps
        // the players' connections open until the iteration ends.
        std::vector<std::unique_ptr<Connection>> kept(static_cast<std::size_t>(total));
        std::vector<Latencies> each(kArrivalThreads);
        // The 50 ms give the threads time to start before the first player is due.
        const auto begin = Clock::now() + std::chrono::milliseconds(50);
        std::vector<std::thread> threads;
        for (int t = 0; t < kArrivalThreads; ++t) {
            threads.emplace_back([&, t] {
                std::string body;
                // Thread 3 takes players 3, 11 and 19, due 15, 55 and 95 ms after `begin`.
                for (int i = t; i < total; i += kArrivalThreads) {
                    // The planned moment, not the moment the thread got to it. If one login takes
                    // 70 ms, the thread's next player starts 30 ms late, and those 30 ms are part
                    // of that player's sample.
                    const auto arrival = begin + i * interval;
                    std::this_thread::sleep_until(arrival);
                    auto connection = std::make_unique<Connection>(server.port());
                    // Seeded players end at players_seeded - 1, so these numbers are new to the
                    // database. A second round on the same database would meet the accounts of the
                    // first.
                    const int status = connection->exchange(
                        login_request(players_seeded + static_cast<std::size_t>(i)), body);
                    each[static_cast<std::size_t>(t)].nanoseconds.push_back(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - arrival)
                            .count());
                    each[static_cast<std::size_t>(t)].errors += status != 200;
                    kept[static_cast<std::size_t>(i)] = std::move(connection);
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        Latencies all;
        for (Latencies& mine : each) {
            all.nanoseconds.insert(all.nanoseconds.end(), mine.nanoseconds.begin(),
                                   mine.nanoseconds.end());
            all.errors += mine.errors;
        }
        int64_t over = 0;
        for (int64_t ns : all.nanoseconds) {
            over += ns > 100'000'000;
        }
        all.report(state, seconds);
        state.counters["over_100ms"] = static_cast<double>(over);
    }
}

// What the embedded server adds to the game's start and quit: a first start that makes the
// database, or a start on the database of an earlier run.
void start_and_stop(benchmark::State& state, const std::string& dir, bool fresh) {
    server::ServerOptions options;
    options.db_path = dir + "/embedded.sqlite3";
    int run = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            options.db_path = dir + "/embedded-" + std::to_string(run++) + ".sqlite3";
            state.ResumeTiming();
        }
        server::GameServer game_server(options);
        // Port 0 has the system pick a free one, so this server can't clash with the one already
        // running.
        game_server.start("127.0.0.1", 0);
        game_server.stop();
    }
}

// 10,000 connections on each side of loopback need more descriptors than the usual soft limit.
void raise_open_file_limit() {
    // A process may raise its soft limit up to the hard one without privileges. Child processes
    // inherit the limit, so main calls this before it starts the server. The second read shows
    // what is really in force; below 11,000 it only warns, and the run goes on.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < static_cast<rlim_t>(kIdleConnections + 1000)) {
        std::fprintf(stderr, "only %llu open files allowed; the idle crowd needs %d\n",
                     static_cast<unsigned long long>(limit.rlim_cur), kIdleConnections + 1000);
    }
}

// Each function runs a load of fixed length, so one iteration is enough. With manual time the
// reported figure is what the function passes to SetIterationTime, which leaves out setting up and
// closing the crowds; every function added here has to call it.
void add(const char* name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name, std::move(run))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so the loop below sees only what is left.
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.rfind("--players=", 0) == 0) {
            players_seeded = std::stoul(std::string(argument.substr(10)));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    raise_open_file_limit();

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/shopstreet-server-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    const std::string db = dir + "/server.sqlite3";
    const auto seeding = Clock::now();
    // Returns only after the child has exited, so the database is complete before the server opens
    // it.
    seed(db);
    std::printf("seeded %zu players in %.1f s\n", players_seeded,
                std::chrono::duration<double>(Clock::now() - seeding).count());
    {
        // The block ends the server before its directory is removed. The registered functions hold
        // `dir` and `server` by reference, so the benchmarks have to run inside it.
        const ServerProcess server(unlimited_server_options(db));
        // These two are timed by the library, which chooses the number of iterations, so they
        // don't go through add().
        benchmark::RegisterBenchmark(
            "server/embedded_start_and_stop_new_database",
            [&](benchmark::State& state) { start_and_stop(state, dir, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            "server/embedded_start_and_stop_existing_database",
            [&](benchmark::State& state) { start_and_stop(state, dir, false); })
            ->Unit(benchmark::kMillisecond);
        add("server/idle_10000_while_28_read_top_ten",
            [&](benchmark::State& state) { idle_crowd_reading(state, server); });
        add("server/slow_headers_1000_while_28_read_top_ten",
            [&](benchmark::State& state) { slow_headers_reading(state, server); });
        add("server/new_players_200_per_second",
            [&](benchmark::State& state) { arrivals(state, server); });
        add("server/logins_32_connections",
            [&](benchmark::State& state) { busy_clients(state, server, Load::Logins, ""); });
        add("server/top_ten_reads_32_connections",
            [&](benchmark::State& state) { busy_clients(state, server, Load::Reads, kTopTen); });
        add("server/deep_page_reads_32_connections",
            [&](benchmark::State& state) { busy_clients(state, server, Load::Reads, kDeepPage); });
        add("server/own_place_reads_32_connections",
            [&](benchmark::State& state) { busy_clients(state, server, Load::Reads, kOwnPlace); });
        // Takes no server from here, since it starts its own on PostgreSQL.
        add("server/postgres_logins_256_connections_while_8_ask_the_time", postgres_logins);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::filesystem::remove_all(dir);
    return 0;
}
