// The tuning-data loaders on a damaged file: the input's first byte picks which of the six files
// it replaces, the rest is the file. Data that loads must also build the town and play a frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/town_frame.h"
#include "scenes/town_data.h"
#include "services/memory_prefs.h"

namespace {

constexpr const char* kFiles[] = {"shoppers.json", "buildings.json", "economy.json",
                                  "powerups.json", "missions.json",  "perks.json"};
constexpr std::size_t kFileCount = std::size(kFiles);

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A data folder of this process's own, holding the shipped files.
struct DataFolder {
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shopstreet-fuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        for (std::size_t i = 0; i < kFileCount; ++i) {
            shipped[i] =
                read_whole(std::filesystem::path(SHOPSTREET_SOURCE_DIR "/data") / kFiles[i]);
            if (shipped[i].empty()) {
                std::abort();
            }
            write_whole(dir / kFiles[i], shipped[i]);
        }
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
    std::string shipped[kFileCount];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DataFolder folder;
    if (size == 0) {
        return 0;
    }
    const std::size_t which = data[0] % kFileCount;
    write_whole(folder.dir / kFiles[which],
                std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    TownData town;
    std::string error;
    const bool loaded = load_town_data(folder.dir, town, error);
    write_whole(folder.dir / kFiles[which], folder.shipped[which]);
    if (!loaded) {
        // A refusal names the file and what is wrong with it.
        if (error.rfind("data/", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    MemoryPrefs prefs;
    play_one_town_frame(town, prefs);
    return 0;
}
