// A copy of the game's data folder in a fresh directory, to load as it is or with one edit.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class DataCopy {
  public:
    DataCopy() {
        std::string pattern = "/tmp/shopstreet-data-XXXXXX";
        dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        for (const char* file : {"buildings.json", "shoppers.json", "powerups.json", "economy.json",
                                 "missions.json", "adverts.json", "perks.json"}) {
            std::filesystem::copy_file(std::filesystem::path(SHOPSTREET_SOURCE_DIR "/data") / file,
                                       std::filesystem::path(dir_) / file);
        }
    }
    ~DataCopy() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;

    const std::string& dir() const { return dir_; }

    // Rewrites one file after `change` has edited its JSON.
    void edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) const {
        nlohmann::json j = nlohmann::json::parse(std::ifstream(dir_ + "/" + file));
        change(j);
        std::ofstream(dir_ + "/" + file, std::ios::trunc) << j.dump(2);
    }
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(dir_ + "/" + file, std::ios::trunc) << text;
    }
    void remove(const std::string& file) const { std::filesystem::remove(dir_ + "/" + file); }

  private:
    std::string dir_;
};
