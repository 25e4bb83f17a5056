// The server's protocol on any request: the input's first four lines are the method, the target
// (path and query), the Authorization field and the Content-Type field, the rest is the body. An
// Authorization of "@" stands for a live session's "Bearer <ticket>", so the calls behind the
// login are reached too. The store is a throwaway SQLite file of this process.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/api.h"
#include "server/routes.h"
#include "server/sqlite_store.h"

namespace {

struct Server {
    Server() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shopstreet-fuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        // One instant for the whole run, and no limits: a refusal for going too fast would hide
        // every call behind it.
        options.clock = [] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1'766'000'000));
        };
        options.log = [](std::string_view) {};
        options.logins_per_minute = 0;
        options.writes_per_minute = 0;
        options.reads_per_minute = 0;
        store = std::make_unique<server::SqliteServerStore>((dir / "server.sqlite3").string());
        api = std::make_unique<server::Api>(*store, options);
        log_in();
    }
    ~Server() {
        api.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void log_in() {
        server::HttpRequest request;
        request.method = "POST";
        request.target = "/api/v1/login";
        request.remote_address = "127.0.0.1";
        request.body = R"({"title_id": "shopstreet", "custom_id": "fuzz-player-0001",
                           "create_account": true})";
        const server::ApiReply reply = answer(request);
        if (reply.status != 200) {
            std::abort();
        }
        authorization =
            "Bearer " + nlohmann::json::parse(reply.body).at("session_ticket").get<std::string>();
    }

    // A login is answered from the store's own thread: the call waits for it.
    server::ApiReply answer(const server::HttpRequest& request) {
        std::promise<server::ApiReply> reply;
        server::route(*api, request, [&](server::ApiReply given) { reply.set_value(given); });
        return reply.get_future().get();
    }

    std::filesystem::path dir;
    server::ServerOptions options;
    std::unique_ptr<server::SqliteServerStore> store;
    std::unique_ptr<server::Api> api;
    std::string authorization;
};

// Takes the next line off the front of `text`.
std::string_view next_line(std::string_view& text) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    server::HttpRequest request;
    request.method = next_line(text);
    request.target = next_line(text);
    request.authorization = next_line(text);
    request.content_type = next_line(text);
    request.remote_address = "192.0.2.1";
    request.body = text;
    const bool as_player = request.authorization == "@";
    if (as_player) {
        request.authorization = server.authorization;
    }

    const server::ApiReply reply = server.answer(request);
    if (reply.status < 200 || reply.status > 599) {
        std::abort();
    }
    // Every JSON reply is whole JSON, and every refusal says what went wrong.
    if (reply.content_type == "application/json") {
        const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            std::abort();
        }
        if (reply.status >= 400 && (!body.contains("error") || !body.contains("message"))) {
            std::abort();
        }
    }
    if (reply.status == 500) {
        std::abort();
    }
    // The fuzzer's own session ends with a logout; the next input gets a new one.
    if (as_player && request.target.substr(0, request.target.find('?')) == "/api/v1/logout") {
        server.log_in();
    }
    return 0;
}
