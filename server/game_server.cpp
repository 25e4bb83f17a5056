// Wires the protocol to cpp-httplib: routes, body limit, error bodies, threads, start and stop.
#include "server/game_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include "server/api.h"
#include "server/sqlite_store.h"

namespace server {

namespace {

constexpr std::size_t kMaxBody = 16 * 1024;
// Requests a client may send over one kept-alive connection before it must reconnect.
constexpr std::size_t kRequestsPerConnection = 10000;

void write_stderr(std::string_view line) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    std::cerr << stamp << line << std::endl;
}

void send(httplib::Response& res, const ApiReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.content_type);
    if (reply.retry_after > 0) {
        res.set_header("Retry-After", std::to_string(reply.retry_after));
    }
}

ApiReply too_large() {
    return Api::error(413, "RequestTooLarge", "the request body is over 16 KiB");
}

// Reads a body of at most kMaxBody bytes, whether its length was announced or not.
std::optional<std::string> read_body(httplib::Response& res, const httplib::ContentReader& reader,
                                     bool& too_big) {
    std::string body;
    too_big = false;
    const bool read = reader([&](const char* data, std::size_t length) {
        if (body.size() + length > kMaxBody) {
            too_big = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (res.status == 413) {
        too_big = true;
    }
    if (!read) {
        return std::nullopt;
    }
    return body;
}

ApiReply status_error(int status) {
    switch (status) {
        case 404:
            return Api::error(404, "NotFound", "no such endpoint");
        case 413:
            return too_large();
        case 414:
            return Api::error(414, "RequestTooLarge", "the request line is too long");
        default:
            return Api::error(status, "InvalidParameter", "the request could not be read");
    }
}

// The HTTP library listens with a backlog of 5, too short for a burst of new connections:
// those beyond it wait for a SYN retry, a second or more. Listening again widens it.
template <class Base>
class WideBacklog : public Base {
  public:
    using Base::Base;
    void widen_backlog() { ::listen(this->svr_sock_, SOMAXCONN); }
};

template <class Base>
void widen_backlog(httplib::Server& http) {
    static_cast<WideBacklog<Base>&>(http).widen_backlog();
}

}  // namespace

GameServer::GameServer(ServerOptions options) : GameServer(std::move(options), nullptr) {}

GameServer::GameServer(ServerOptions options, std::unique_ptr<ServerStore> store)
    : options_(std::move(options)), store_(std::move(store)) {
    if (!options_.clock) {
        options_.clock = [] { return std::chrono::system_clock::now(); };
    }
    if (!options_.log) {
        options_.log = write_stderr;
    }
}

GameServer::~GameServer() {
    stop();
}

void GameServer::start(const std::string& host, int port) {
    if (http_) {
        throw std::runtime_error("the server is already running");
    }
    if (options_.cert_file.empty() != options_.key_file.empty()) {
        throw std::runtime_error("HTTPS needs both a certificate and a key");
    }
    if (!(options_.session_hours > 0)) {
        throw std::runtime_error("the session length must be above 0 hours");
    }
    if (!store_) {
        if (options_.db_path.empty()) {
            throw std::runtime_error("no database file was given");
        }
        store_ = std::make_unique<SqliteServerStore>(options_.db_path);
    }
    // A client that hangs up mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<httplib::Server> http;
    if (secure()) {
        auto tls = std::make_unique<WideBacklog<httplib::SSLServer>>(options_.cert_file.c_str(),
                                                                     options_.key_file.c_str());
        if (!tls->is_valid()) {
            throw std::runtime_error("cannot load the certificate " + options_.cert_file +
                                     " or the key " + options_.key_file);
        }
        http = std::move(tls);
    } else {
        http = std::make_unique<WideBacklog<httplib::Server>>();
    }
    const std::size_t threads =
        options_.threads > 0 ? static_cast<std::size_t>(options_.threads)
                             : std::max<std::size_t>(8, 2 * std::thread::hardware_concurrency());
    http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http->set_tcp_nodelay(true);
    http->set_keep_alive_max_count(kRequestsPerConnection);
    http->set_keep_alive_timeout(options_.keep_alive_seconds);
    http->set_payload_max_length(kMaxBody);
    http_ = std::move(http);
    api_ = std::make_unique<Api>(*store_, options_);
    add_routes();

    port_ =
        port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) {
        http_.reset();
        api_.reset();
        port_ = 0;
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    }
    if (secure()) {
        widen_backlog<httplib::SSLServer>(*http_);
    } else {
        widen_backlog<httplib::Server>(*http_);
    }
    listener_done_ = false;
    listener_ = std::thread([this] {
        http_->listen_after_bind();
        listener_done_ = true;
    });
    // stop() only reaches a server whose accept loop has begun.
    while (!http_->is_running() && !listener_done_) {
        std::this_thread::yield();
    }
}

void GameServer::stop() {
    if (!http_) {
        return;
    }
    http_->stop();
    listener_.join();
    http_.reset();
    api_.reset();
    store_.reset();
    port_ = 0;
}

void GameServer::add_routes() {
    httplib::Server& http = *http_;
    Api& api = *api_;

    http.Get("/TimeData/GetTime.php", [&api](const httplib::Request&, httplib::Response& res) {
        send(res, api.time_of_day());
    });

    const auto with_body = [](auto call) {
        return [call](const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& reader) {
            bool too_big = false;
            const auto body = read_body(res, reader, too_big);
            if (too_big) {
                send(res, too_large());
            } else if (!body) {
                send(res, status_error(400));
            } else {
                send(res, call(req, *body));
            }
        };
    };
    http.Post("/api/v1/login",
              with_body([&api](const httplib::Request& req, const std::string& body) {
                  return api.login(req.remote_addr, body);
              }));
    http.Post("/api/v1/display-name",
              with_body([&api](const httplib::Request& req, const std::string& body) {
                  return api.display_name(req.get_header_value("Authorization"), body);
              }));
    http.Post("/api/v1/statistics",
              with_body([&api](const httplib::Request& req, const std::string& body) {
                  return api.statistics(req.get_header_value("Authorization"), body);
              }));
    http.Get("/api/v1/account", [&api](const httplib::Request& req, httplib::Response& res) {
        send(res, api.account(req.get_header_value("Authorization")));
    });
    http.Get("/api/v1/leaderboard", [&api](const httplib::Request& req, httplib::Response& res) {
        send(res, api.leaderboard(req.get_header_value("Authorization"), req.params));
    });

    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            send(res, status_error(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler([this](const httplib::Request&, httplib::Response& res,
                                      std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            options_.log(std::string("internal error: ") + e.what());
        } catch (...) {
            options_.log("internal error of an unknown kind");
        }
        send(res, Api::error(500, "InternalError", "the server could not complete the request"));
    });
}

}  // namespace server
