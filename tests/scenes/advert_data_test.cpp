// The house adverts' data: the real file loads, and each broken variant is refused by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scenes/advert_data.h"
#include "scenes/data_reader.h"
#include "tests/scenes/data_copy.h"

using nlohmann::json;

namespace {

// Loads an unedited copy, so a change to the real file that breaks a rule fails here with the
// loader's own message.
TEST(AdvertData, RealDataLoads) {
    DataCopy copy;
    AdvertsData data;
    std::string error;
    ASSERT_TRUE(load_advert_data(copy.dir(), data, error)) << error;
    EXPECT_EQ(data.video_seconds, 5);
    EXPECT_FALSE(data.banner_lines.empty());
    EXPECT_FALSE(data.video_lines.empty());
    EXPECT_FALSE(data.rewarded_unit.empty());
}

TEST(AdvertData, BrokenDataIsRefusedWithFieldAndRule) {
    // Each row makes one change to otherwise valid data and gives the full message expected for
    // it. The limits are tried just outside the range: 121 bytes against 120, 0 seconds against 1,
    // and -1 against 0.
    const struct {
        std::function<void(json&)> change;
        std::string error;
    } cases[] = {
        {[](json& j) { j["banner_lines"] = json::array(); },
         "data/adverts.json: banner_lines: must hold at least one line"},
        {[](json& j) { j["video_lines"][0] = ""; },
         "data/adverts.json: video_lines[0]: must not be empty"},
        {[](json& j) { j["banner_lines"][1] = 7; },
         "data/adverts.json: banner_lines[1]: must be text"},
        {[](json& j) { j["banner_lines"][0] = std::string(121, 'a'); },
         "data/adverts.json: banner_lines[0]: must be at most 120 bytes"},
        {[](json& j) { j["video_seconds"] = 0; },
         "data/adverts.json: video_seconds: must be from 1 to 60 seconds"},
        {[](json& j) { j["load_seconds"] = -1; },
         "data/adverts.json: load_seconds: must be from 0 to 5 seconds"},
        {[](json& j) { j["banner_seconds"] = "often"; },
         "data/adverts.json: banner_seconds: must be a number"},
        {[](json& j) { j.erase("rewarded_unit"); }, "data/adverts.json: rewarded_unit: is missing"},
        {[](json& j) { j["network"] = "elsewhere"; },
         "data/adverts.json: network: is not a known field"},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps the changes from piling up, so the error can only come
        // from this row.
        DataCopy copy;
        copy.edit("adverts.json", c.change);
        AdvertsData data;
        std::string error;
        EXPECT_FALSE(load_advert_data(copy.dir(), data, error)) << c.error;
        // The whole text is compared, so the file, the field with its index and the rule must all
        // be right.
        EXPECT_EQ(error, c.error);
    }
}

// The house adverts' feed is held to the same cap as the server's answers, before any parsing.
TEST(AdvertData, AFileBeyondTheCapIsRefusedUnread) {
    DataCopy copy;
    // The file is two bytes over the cap, yet it is valid JSON, as leading spaces are allowed. If
    // it were parsed, the complaint would be about missing fields, so the message about size shows
    // which check came first.
    copy.write("adverts.json", std::string(DataReader::kMostDataBytes, ' ') + "{}");
    AdvertsData data;
    std::string error;
    EXPECT_FALSE(load_advert_data(copy.dir(), data, error));
    EXPECT_EQ(error, "data/adverts.json: is larger than 1 MiB, far beyond any tuning file");
}

}  // namespace
