// A home folder of a test's own, with its config folder: HOME and XDG_CONFIG_HOME point into a
// fresh directory for the test's life and are put back after it, so the pictures the game saves
// land where the test looks and nowhere else.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

class TempHome {
  public:
    TempHome() : home_(kept("HOME")), config_(kept("XDG_CONFIG_HOME")) {
        std::filesystem::create_directories(dir_.path() / "config");
        setenv("HOME", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    }
    ~TempHome() {
        put_back("HOME", home_);
        put_back("XDG_CONFIG_HOME", config_);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    static std::optional<std::string> kept(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void put_back(const char* name, const std::optional<std::string>& v) {
        if (v) {
            setenv(name, v->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    TempDir dir_;
    std::optional<std::string> home_;
    std::optional<std::string> config_;
};
