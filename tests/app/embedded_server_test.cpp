// The server the game runs inside itself, for its one player on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/embedded_server.h"
#include "tests/support/temp_dir.h"

namespace {

// The menu and the town each log in when they start, so a player or a script moving between them
// logs in many times a minute from the same address.
TEST(EmbeddedServer, TakesEveryLoginOfItsPlayerHoweverOften) {
    TempDir dir;
    EmbeddedServer server(dir.path().string(), "shopstreet", [](std::string_view) {});
    httplib::Client client(server.url());
    const std::string body = nlohmann::json{
        {"title_id", "shopstreet"},
        {"custom_id", "0123456789abcdef0123456789abcdef"},
        {"create_account", true}}.dump();
    for (int i = 0; i < 30; ++i) {
        const auto reply = client.Post("/api/v1/login", body, "application/json");
        ASSERT_TRUE(reply) << "login " << i;
        ASSERT_EQ(reply->status, 200) << "login " << i << ": " << reply->body;
    }
}

}  // namespace
