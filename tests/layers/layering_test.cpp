// The layers hold: no game folder reaches JSON, SQLite, curl, SDL or another library's headers,
// nor the services, scenes, front end or app that are built on top of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 9> kGameFolders = {
    "core", "lots", "shoppers", "missions", "powerups", "time", "online", "ads", "shell"};

// Headers of the libraries the lower layers wrap, by the start of their include path.
constexpr std::array<const char*, 10> kLibraryHeaders = {
    "nlohmann/", "sqlite3",  "curl/",    "SDL",   "httplib",
    "boost/",    "openssl/", "unicode/", "libpq", "pqxx"};

bool is_game_folder(const std::string& folder) {
    for (const char* f : kGameFolders) {
        if (folder == f) {
            return true;
        }
    }
    return false;
}

// The include lines of a source text that leave the game's side: a library header, or a
// header of our own outside platform/ and the game folders.
std::vector<std::string> foreign_includes(const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) {
            continue;
        }
        const std::string header = m[2];
        bool library = false;
        for (const char* prefix : kLibraryHeaders) {
            library = library || header.starts_with(prefix);
        }
        const auto slash = header.find('/');
        const bool ours = m[1] == "\"";
        const bool allowed_own =
            slash != std::string::npos &&
            (header.starts_with("platform/") || is_game_folder(header.substr(0, slash)));
        if (library || (ours && !allowed_own)) {
            out.push_back(header);
        }
    }
    return out;
}

TEST(Layers, TheCheckFindsWhatLeavesTheGameSide) {
    const std::string text =
        "#include <vector>\n"
        "#include \"platform/engine.h\"\n"
        "#include \"lots/class_buildings.h\"\n"
        "#include <nlohmann/json.hpp>\n"
        "  #  include <SDL2/SDL.h>\n"
        "#include <sqlite3.h>\n"
        "#include <curl/curl.h>\n"
        "#include \"scenes/town_data.h\"\n"
        "#include \"services/memory_prefs.h\"\n"
        "// #include is only a word in a comment here\n";
    EXPECT_THAT(foreign_includes(text),
                testing::ElementsAre("nlohmann/json.hpp", "SDL2/SDL.h", "sqlite3.h", "curl/curl.h",
                                     "scenes/town_data.h", "services/memory_prefs.h"));
}

TEST(Layers, GameFoldersUseOnlyTheStandardLibraryAndPlatform) {
    const fs::path root = SHOPSTREET_SOURCE_DIR;
    int files = 0;
    for (const char* folder : kGameFolders) {
        if (!fs::is_directory(root / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
                continue;
            }
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_THAT(foreign_includes(text.str()), testing::IsEmpty())
                << fs::relative(entry.path(), root).string();
        }
    }
    // The folders were really read.
    EXPECT_GT(files, 0);
}

}  // namespace
