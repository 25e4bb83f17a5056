// Reads adverts.json: the house adverts' identifiers, lines and timings.
#include "scenes/advert_data.h"

#include <nlohmann/json.hpp>

#include "scenes/data_reader.h"

using nlohmann::json;

namespace {

// The lines of one list: at least one, none empty, each short enough for its strip.
std::vector<std::string> read_lines(const DataReader& in, const json& root, const char* key) {
    const json& list = in.list(root, "", key);
    in.require(!list.empty(), key, "must hold at least one line");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
        std::string line = in.text(list[i], path);
        in.require(!line.empty(), path, "must not be empty");
        // The size counts bytes, not characters, so accented or non-Latin text reaches the limit
        // sooner.
        in.require(line.size() <= 120, path, "must be at most 120 bytes");
        lines.push_back(std::move(line));
    }
    return lines;
}

// Both bounds are allowed. The message cuts them to whole numbers, so pass whole bounds: 0.5 would
// be reported as 0.
double read_seconds(const DataReader& in, const json& root, const char* key, double lowest,
                    double highest) {
    const double seconds = in.number(root, "", key);
    in.require(seconds >= lowest && seconds <= highest, key,
               "must be from " + std::to_string(static_cast<int>(lowest)) + " to " +
                   std::to_string(static_cast<int>(highest)) + " seconds");
    return seconds;
}

// The field check runs first, so a misspelt optional-looking name is reported rather than ignored.
// A new field must be added to that list as well as read below.
AdvertsData read_adverts(const DataReader& in, const json& root) {
    in.object(root, "");
    in.only_fields(root, "",
                   {"app_id", "banner_unit", "rewarded_unit", "banner_seconds", "banner_lines",
                    "video_seconds", "load_seconds", "video_lines"});
    AdvertsData a;
    a.app_id = in.text(root, "", "app_id");
    a.banner_unit = in.text(root, "", "banner_unit");
    a.rewarded_unit = in.text(root, "", "rewarded_unit");
    a.banner_seconds = read_seconds(in, root, "banner_seconds", 1, 600);
    a.banner_lines = read_lines(in, root, "banner_lines");
    a.video_seconds = read_seconds(in, root, "video_seconds", 1, 60);
    // The one timing that may be 0; the banner and video lengths start at 1 second.
    a.load_seconds = read_seconds(in, root, "load_seconds", 0, 5);
    a.video_lines = read_lines(in, root, "video_lines");
    return a;
}

}  // namespace

// The result is assigned to data after the whole file has been read and checked, so a DataError
// leaves the caller's earlier values in place. Only DataError becomes a false return; another
// exception type would pass through to the caller.
bool load_advert_data(const std::string& data_dir, AdvertsData& data, std::string& error) {
    try {
        const DataReader adverts("data/adverts.json");
        data = adverts.read(
            [&] { return read_adverts(adverts, adverts.parse(data_dir + "/adverts.json")); });
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}
