// The main menu on the headless engine with an in-memory store and a fake account service.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "online/leaderboard_manager.h"
#include "online/manager_accountmanager.h"
#include "online/manager_mainmenu.h"
#include "online/playfab_accountrenaming.h"
#include "online/playfab_mainlogin.h"
#include "platform/engine.h"
#include "scenes/online_objects.h"
#include "services/memory_prefs.h"
#include "tests/online/fake_backend.h"

// The login state lives for the whole process; every test starts as a fresh process would.
inline void reset_account_state() {
    PlayFab_MainLogin::m_LoggedIn = false;
    Manager_AccountManager::m_FirstTime = false;
    Manager_AccountManager::m_Username.reset();
}

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_account_state();
        engine.services().prefs = &prefs;
        engine.services().backend = &backend;
        engine.application().device_unique_identifier = "0123456789abcdef0123456789abcdef";
        register_menu_scene(engine, OnlineOptions{"shopstreet-test", "https://example.test/p"});
        engine.register_scene("elsewhere", [](engine::Scene& scene) { scene.create("Nothing"); });
    }
    void TearDown() override { reset_account_state(); }

    void start_menu() {
        ASSERT_TRUE(engine.load_scene_now("menu"));
        menu = engine.scene()->find("Manager_MainMenu")->get<Manager_MainMenu>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(1 / 60.f);
        }
    }
    engine::GameObject* find(const char* name) const { return engine.scene()->find(name); }
    std::string text(const char* name) const { return find(name)->get<engine::Text>()->text; }
    bool tap(const char* name) {
        engine::GameObject* object = find(name);
        if (!object || engine::tap_refusal(*object)) {
            return false;
        }
        object->get<engine::Button>()->on_click.invoke();
        return true;
    }
    // Starts the menu and answers its login; a returning player is then asked for the name.
    void log_in() {
        start_menu();
        frames(1);
        FakeBackend::succeed(backend.logins, BackendLogin{"PLAYER", false});
        frames(1);
    }

    MemoryPrefs prefs;
    FakeBackend backend;
    engine::Engine engine;
    Manager_MainMenu* menu = nullptr;
};
