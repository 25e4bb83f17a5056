// The house adverts' data from data/adverts.json: identifiers, banner lines and video lines.
#pragma once

#include <string>
#include <vector>

struct AdvertsData {
    std::string app_id;
    std::string banner_unit;
    std::string rewarded_unit;
    double banner_seconds = 8;
    std::vector<std::string> banner_lines;
    double video_seconds = 5;
    double load_seconds = 0.3;
    std::vector<std::string> video_lines;
};

// Reads and checks data/adverts.json in the data folder; on bad data returns false with
// "data/adverts.json: <field>: <rule>" in `error`.
bool load_advert_data(const std::string& data_dir, AdvertsData& data, std::string& error);
