// Wires the protocol to the HTTP layer: settings checked, store opened, start and stop.
#include "server/game_server.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "server/api.h"
#include "server/http_server.h"
#include "server/operations.h"
#include "server/routes.h"
#include "server/store_factory.h"
#include "server/store_queue.h"

namespace server {

namespace {

// Shorter sessions would end before a player's next call.
constexpr double kMinSessionHours = 1.0 / 60;

// Database connections per process, however many threads serve: a few busy connections answer
// more than many idle ones, and each costs the database a process of its own.
constexpr int kMaxConnections = 8;

// Adds no time stamp: with log_json each line must stay one parsable JSON object.
void write_raw(std::string_view line) {
    std::cerr << line << std::endl;
}

void write_stderr(std::string_view line) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the caller's struct, where gmtime would share a static one between threads
    // that may log at once.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    std::cerr << stamp << line << std::endl;
}

// A request as the io thread or a worker of the store's queue answers it.
void serve(Api& api, Operations& operations, const HttpRequest& request, Respond respond) {
    if (auto reply = operations.answer(request)) {
        respond(std::move(*reply));
    } else {
        route(api, request, std::move(respond));
    }
}

ApiReply busy() {
    ApiReply reply = error_reply(503, "ServerBusy", "the server is busy; try again shortly");
    reply.retry_after = 1;
    return reply;
}

}  // namespace

// The null store tells start() to open the one named in the options.
GameServer::GameServer(ServerOptions options) : GameServer(std::move(options), nullptr) {}

GameServer::GameServer(ServerOptions options, std::unique_ptr<ServerStore> store)
    : options_(std::move(options)), store_(std::move(store)) {
    if (!options_.clock) {
        options_.clock = [] { return std::chrono::system_clock::now(); };
    }
    if (options_.log_json) {
        // Every line is one JSON object: the request lines as they are, the others wrapped.
        request_log_ = options_.log ? options_.log : write_raw;
        // The sink is captured by copy before options_.log is replaced, so the wrapper does not
        // call itself. Bytes that are not valid UTF-8 are replaced, since dump would otherwise
        // throw on them.
        options_.log = [sink = request_log_](std::string_view line) {
            sink(nlohmann::json{{"message", line}}.dump(-1, ' ', false,
                                                        nlohmann::json::error_handler_t::replace));
        };
    } else if (!options_.log) {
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
    if (!(options_.session_hours >= kMinSessionHours)) {
        throw std::runtime_error("the session length must be at least one minute");
    }
    HttpSettings settings;
    settings.threads = options_.threads > 0
                           ? options_.threads
                           : static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
    if (!store_) {
        if (options_.db_path.empty()) {
            throw std::runtime_error("no database was given");
        }
        store_ =
            open_store(options_.db_path, std::min(settings.threads, kMaxConnections), options_.log);
    }
    if (store_->remote()) {
        // As many workers as the store has connections: one more would only wait for one.
        store_queue_ = std::make_unique<StoreQueue>(
            std::min(settings.threads, kMaxConnections),
            static_cast<std::size_t>(std::max(options_.store_queue, 1)));
    }
    api_ = std::make_unique<Api>(*store_, options_);
    operations_ = std::make_unique<Operations>(*store_, request_log_);
    settings.request_time = options_.request_time;
    settings.body_limit = body_limit;
    settings.keep_alive = std::chrono::seconds(options_.keep_alive_seconds);
    settings.connections_per_address = options_.connections_per_address;
    settings.trusted_proxies = options_.trusted_proxies;
    settings.cert_file = options_.cert_file;
    settings.key_file = options_.key_file;
    settings.log = options_.log;
    settings.finished = [operations = operations_.get()](const FinishedRequest& request) {
        operations->finished(request);
    };
    // The request's views stay valid until it is answered, so a worker may read them later.
    auto http = std::make_unique<HttpServer>(
        settings, [api = api_.get(), operations = operations_.get(), queue = store_queue_.get(),
                   log = options_.log](const HttpRequest& request, Respond respond) {
            if (!queue || !needs_store(request) || !Operations::needs_store(request)) {
                serve(*api, *operations, request, std::move(respond));
                return;
            }
            if (!queue->try_post([api, operations, request, respond, log] {
                    try {
                        serve(*api, *operations, request, respond);
                    } catch (const std::exception& failure) {
                        log(std::string("internal error: ") + failure.what());
                        respond(error_reply(500, "InternalError",
                                            "the server could not complete the request"));
                    }
                })) {
                respond(busy());
            }
        });
    try {
        http->start(host, port);
    } catch (...) {
        store_queue_.reset();
        operations_.reset();
        api_.reset();
        throw;
    }
    http_ = std::move(http);
    port_ = http_->port();
}

void GameServer::stop() {
    if (!http_) {
        return;
    }
    http_->stop();
    http_.reset();
    store_queue_.reset();
    operations_.reset();
    api_.reset();
    store_.reset();
    port_ = 0;
}

}  // namespace server
