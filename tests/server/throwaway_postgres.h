// A PostgreSQL cluster of its own in a temporary folder on a free port, for tests and benchmarks.
#pragma once

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace server_test {

// Started once per process on first use and stopped when the process ends. PostgreSQL refuses
// to run as root, so as root its programs run as the user "nobody", who owns the folder.
class ThrowawayPostgres {
  public:
    // The cluster of this process, started on first call; check `problem()` before use.
    static ThrowawayPostgres& shared() {
        static ThrowawayPostgres cluster;
        return cluster;
    }

    ~ThrowawayPostgres() {
        if (running_) {
            pg_ctl({"stop", "-m", "immediate"});
        }
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    ThrowawayPostgres(const ThrowawayPostgres&) = delete;
    ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

    // Why there is no cluster; empty when it runs.
    const std::string& problem() const { return problem_; }

    std::string conninfo(const std::string& database) const {
        return "postgresql://shopstreet@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }

    // A new, empty database; its name.
    std::string new_database() {
        const std::string name =
            "test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
        run_sql("CREATE DATABASE " + name + " TEMPLATE template0");
        return name;
    }

    // Runs statements on `database` as the cluster's owner; false when they failed.
    bool run_sql(const std::string& sql, const std::string& database = "postgres") const {
        PGconn* connection = PQconnectdb(conninfo(database).c_str());
        bool ok = PQstatus(connection) == CONNECTION_OK;
        if (ok) {
            PGresult* result = PQexec(connection, sql.c_str());
            const auto status = PQresultStatus(result);
            ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            PQclear(result);
        }
        PQfinish(connection);
        return ok;
    }

    // Stops the cluster the way its operators restart it: every connection is ended at once.
    bool stop() {
        running_ = !pg_ctl({"stop", "-m", "fast"});
        return !running_;
    }
    bool start() {
        running_ = pg_ctl({"start", "-w", "-t", "60", "-l", dir_ + "/log", "-o", options()});
        return running_;
    }

  private:
    ThrowawayPostgres() {
        const std::string bin = find_bin();
        if (bin.empty()) {
            problem_ =
                "PostgreSQL's initdb and pg_ctl were found neither on PATH nor in "
                "/usr/lib/postgresql/*/bin (Debian package postgresql)";
            return;
        }
        bin_ = bin;
        char pattern[] = "/tmp/shopstreet-postgres-XXXXXX";
        if (!mkdtemp(pattern)) {
            problem_ = "cannot make a temporary folder for PostgreSQL";
            return;
        }
        dir_ = pattern;
        if (::geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                problem_ = "cannot hand the PostgreSQL folder to the user nobody";
                return;
            }
            as_nobody_ = true;
        }
        if (!run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "shopstreet", "-A", "trust",
                  "--no-sync", "-E", "UTF8", "--locale=C"})) {
            problem_ = "initdb failed in " + dir_;
            return;
        }
        // A free port may be taken by someone else between the look and the start: try again.
        for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
            port_ = free_port();
            start();
        }
        if (!running_) {
            problem_ = "PostgreSQL did not start; its log is " + dir_ + "/log";
        }
    }

    // Surviving a power cut is not what these runs test: nothing waits for the disk, though every
    // commit still reaches the log before it is answered.
    std::string options() const {
        return "-p " + std::to_string(port_) + " -k " + dir_ +
               " -c listen_addresses=127.0.0.1 -c fsync=off "
               "-c full_page_writes=off -c max_connections=200";
    }

    static std::string find_bin() {
        if (const char* path = std::getenv("PATH")) {
            std::string all = path;
            for (std::size_t start = 0; start <= all.size();) {
                const std::size_t end = std::min(all.find(':', start), all.size());
                const std::filesystem::path dir = all.substr(start, end - start);
                if (!dir.empty() && ::access((dir / "initdb").c_str(), X_OK) == 0 &&
                    ::access((dir / "pg_ctl").c_str(), X_OK) == 0) {
                    return dir.string();
                }
                start = end + 1;
            }
        }
        std::string best;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = entry.path() / "bin";
            if (::access((bin / "pg_ctl").c_str(), X_OK) == 0 && bin.string() > best) {
                best = bin.string();
            }
        }
        return best;
    }

    static int free_port() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    bool pg_ctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {bin_ + "/pg_ctl", "-D", dir_ + "/data", "-s"});
        return run(args);
    }

    // Runs a program (as nobody when this process is root) with its output to the cluster's
    // folder; true when it exited 0.
    bool run(std::vector<std::string> args) const {
        if (as_nobody_) {
            args.insert(args.begin(),
                        {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"});
        }
        const std::string output = dir_ + "/commands.log";
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            if (std::freopen(output.c_str(), "a", stdout) &&
                std::freopen(output.c_str(), "a", stderr)) {
                ::chdir(dir_.c_str());
                ::execvp(argv[0], argv.data());
            }
            std::_Exit(127);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    std::string bin_;
    std::string dir_;
    std::string problem_;
    bool as_nobody_ = false;
    bool running_ = false;
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace server_test

// For a test's SetUp: ends it when this process has no PostgreSQL, as a skip on a developer's
// machine without one and as a failure under CI, which runs the server's tests on PostgreSQL too.
#define SHOPSTREET_REQUIRE_POSTGRES(cluster)                                                       \
    do {                                                                                           \
        if (!(cluster).problem().empty()) {                                                        \
            if (std::getenv("CI")) {                                                               \
                FAIL() << "CI runs the server's tests on PostgreSQL too: " << (cluster).problem(); \
            }                                                                                      \
            GTEST_SKIP() << "PostgreSQL cases skipped: " << (cluster).problem();                   \
        }                                                                                          \
    } while (false)
