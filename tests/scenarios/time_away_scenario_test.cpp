// A returning player through the headless driver: the town is left at 10:00 and opened again
// at 11:00 against the game's own server, and the panel pays the hour.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless.h"
#include "app/script.h"
#include "app/settings.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "server/game_server.h"
#include "services/net/curl_http.h"
#include "services/sqlite_prefs.h"
#include "tests/support/temp_dir.h"
#include "tests/time/time_fixture.h"

namespace {

// The game's server as the game starts it, with the time service fixed by --service-time.
std::unique_ptr<server::GameServer> time_server(const TempDir& dir, const std::string& flag) {
    std::string error;
    const std::optional<Settings> settings = parse_settings({"--service-time", flag}, error);
    EXPECT_TRUE(settings) << error;
    server::ServerOptions options;
    options.db_path = (dir.path() / "server.sqlite3").string();
    options.service_time = settings->service_time;
    options.log = [](std::string_view) {};
    auto server = std::make_unique<server::GameServer>(options);
    server->start("127.0.0.1", 0);
    return server;
}

// One run of the town on the saved game in `dir`, logged in, driven by `script`; returns what
// the driver printed.
std::string play(const TempDir& dir, const server::GameServer& server, const std::string& script) {
    time_test::fresh_process();
    TownData data;
    std::string error;
    EXPECT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
    const std::string data_dir = (dir.path() / "data").string();
    std::filesystem::create_directories(data_dir);
    std::unique_ptr<SqlitePrefs> prefs =
        SqlitePrefs::open(data_dir, error, [](std::string_view) {});
    EXPECT_TRUE(prefs) << error;
    // A player past the first start's clean-up and first play.
    prefs->set_int("FirstDelete", 1);
    prefs->set_int("FirstTimePlaying", 0);
    engine::Engine engine;
    engine.services().prefs = prefs.get();
    net::CurlHttp http(engine.main_thread());
    engine.services().http = &http;
    engine.application().server_url = "http://127.0.0.1:" + std::to_string(server.port());
    register_town_scene(engine, std::move(data), TownOptions{true, false, {}});
    engine.load_scene_now("town");
    // The town's own login has no backend here, so the login is granted by hand.
    engine.step(1.0f / 60);
    PlayFab_MainLogin::m_LoggedIn = true;
    // The answer comes over loopback; frames go on until it is in, as the driver's settle does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Manager_TimeStamp::m_OfflineMeasured && std::chrono::steady_clock::now() < deadline) {
        engine.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Manager_TimeStamp::m_OfflineMeasured) << "no answer from the time service";
    std::istringstream lines(script);
    const std::optional<std::vector<ScriptLine>> parsed = parse_script(lines, error);
    EXPECT_TRUE(parsed) << error;
    std::ostringstream out;
    std::ostringstream err;
    const HeadlessResult result = run_script(engine, *parsed, 1.0f / 60, out, err);
    EXPECT_EQ(result.exit_code, 0) << err.str();
    time_test::fresh_process();
    return out.str();
}

nlohmann::json state_in(const std::string& printed) {
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') {
            return nlohmann::json::parse(line);
        }
    }
    ADD_FAILURE() << "no state line in " << printed;
    return {};
}

TEST(TimeAwayScenario, AnHourAwayIsPaidOnThePanelAsWorkedOutFromTheCatalogue) {
    TempDir dir;
    {
        const auto ten = time_server(dir, "10:00:00");
        play(dir, *ten,
             "frames 2\n"
             "tap OfflineClose\n"
             "tap CheatMoney\n"
             "frames 1\n"
             "tap ShopButton0\n"
             "tap ShopButton0\n"
             "tap ShopButton1\n"
             "tap ShopButton2\n"
             "frames 2\n"
             "event quit\n");
    }
    const auto eleven = time_server(dir, "11:00:00");
    const std::string printed = play(dir, *eleven,
                                     "frames 2\n"
                                     "print OfflineMoney\n"
                                     "print OfflineItemCount0\n"
                                     "state\n");
    const nlohmann::json state = state_in(printed);
    EXPECT_EQ(state.at("Manager_TimeStamp").at("m_OfflineSecond"), 3600);
    // Level 1 shops with the offline power-up at 1, S = 3600:
    //   photocopy store (T 3.0, P 3):  1200 shoppers × 3 / 50 =  72, twice: 144
    //   food store      (T 3.4, P 8): 1058.8 × 8 / 50 = 169.4     -> 169
    //   grocery         (T 3.8, P 16): 947.4 × 16 / 50 = 303.2    -> 303
    // 144 + 169 + 303 = 616. Goods: paper 3600 / 8 / 20 = 22.5 -> 22 a store, food
    // 3600 / 9 / 20 = 20, water 3600 / 10 / 20 = 18.
    EXPECT_EQ(printed.substr(0, printed.find('{')), "+616\n44\n");
    const nlohmann::json& items = state.at("Manager_GameManager").at("m_ItemProduced");
    EXPECT_EQ(items[0].at("m_Amount"), 44);
    EXPECT_EQ(items[1].at("m_Amount"), 20);
    EXPECT_EQ(items[2].at("m_Amount"), 18);
}

}  // namespace
