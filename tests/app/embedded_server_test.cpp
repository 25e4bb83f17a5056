// The server the game runs inside itself, for its one player on loopback.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/embedded_server.h"
#include "tests/server/server_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The menu and the town each log in when they start, so a player or a script moving between them
// logs in many times a minute from the same address.
TEST(EmbeddedServer, TakesEveryLoginOfItsPlayerHoweverOften) {
    TempDir dir;
    EmbeddedServer server(dir.path().string(), "shopstreet", std::nullopt, [](std::string_view) {});
    const int port = std::stoi(server.url().substr(server.url().rfind(':') + 1));
    const std::string body = nlohmann::json{
        {"title_id", "shopstreet"},
        {"custom_id", "0123456789abcdef0123456789abcdef"},
        {"create_account", true}}.dump();
    for (int i = 0; i < 30; ++i) {
        const server_test::Reply reply = server_test::exchange(
            port, "POST", "/api/v1/login", {{"Content-Type", "application/json"}}, body);
        ASSERT_EQ(reply.status, 200) << "login " << i << ": " << reply.body;
    }
}

}  // namespace
