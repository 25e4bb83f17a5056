// The layers hold: no game folder reaches JSON, SQLite, curl, SDL or another library's headers,
// nor the services, scenes, front end or app that are built on top of it; the engine knows no
// game type; the services and the front end reach only platform/, the engine and their own
// libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game folders from the lowest up: a file may include headers of its own folder and of the
// folders before it, never of one after it. A new folder takes its place in this one list.
constexpr std::array kGameFolders = {"core",     "time",     "online", "shoppers", "lots",
                                     "powerups", "missions", "ads",    "shell",    "stats"};

// Headers of the libraries the lower layers wrap, by the start of their include path.
constexpr std::array<const char*, 10> kLibraryHeaders = {
    "nlohmann/", "sqlite3",  "curl/",    "SDL",   "httplib",
    "boost/",    "openssl/", "unicode/", "libpq", "pqxx"};

// The place of a game folder in the order, or -1 for a folder that is not one.
int rank_of(const std::string& folder) {
    const auto* at = std::find(kGameFolders.begin(), kGameFolders.end(), folder);
    return at == kGameFolders.end() ? -1 : static_cast<int>(at - kGameFolders.begin());
}

bool is_game_folder(const std::string& folder) {
    return rank_of(folder) >= 0;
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

// Every .cpp and .h under `folder`, with its text.
std::vector<std::pair<std::string, std::string>> sources_of(const fs::path& folder,
                                                            bool recursive = true) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!fs::is_directory(folder)) {
        return out;
    }
    const auto read = [&out](const fs::directory_entry& entry) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            return;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.emplace_back(fs::relative(entry.path(), SHOPSTREET_SOURCE_DIR).string(), text.str());
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            read(entry);
        }
    } else {
        for (const auto& entry : fs::directory_iterator(folder)) {
            read(entry);
        }
    }
    return out;
}

TEST(Layers, GameFoldersUseOnlyTheStandardLibraryAndPlatform) {
    const fs::path root = SHOPSTREET_SOURCE_DIR;
    int files = 0;
    for (const char* folder : kGameFolders) {
        for (const auto& [path, text] : sources_of(root / folder)) {
            ++files;
            EXPECT_THAT(foreign_includes(text), testing::IsEmpty()) << path;
        }
    }
    // The folders were really read.
    EXPECT_GT(files, 0);
}

// The quoted headers of our own that a source text includes, by their folder.
std::vector<std::string> own_folders_included(const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^/"]+)/[^"]+")");
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, include)) {
            out.push_back(m[1]);
        }
    }
    return out;
}

// The game folders a file of `folder` includes headers of that come later in the order.
std::vector<std::string> higher_folders_included(const std::string& folder,
                                                 const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& included : own_folders_included(text)) {
        if (rank_of(included) > rank_of(folder)) {
            out.push_back(included);
        }
    }
    return out;
}

TEST(Layers, TheOrderCheckFindsAnIncludeOfAHigherFolder) {
    const std::string text =
        "#include \"core/manager_gamemanager.h\"\n"
        "#include \"lots/gameobject_playinglot.h\"\n"
        "#include \"platform/engine.h\"\n"
        "#include \"missions/manager_mission.h\"\n"
        "#include \"time/manager_timestamp.h\"\n";
    EXPECT_THAT(higher_folders_included("lots", text), testing::ElementsAre("missions"));
    EXPECT_THAT(higher_folders_included("core", text),
                testing::ElementsAre("lots", "missions", "time"));
    EXPECT_THAT(higher_folders_included("shell", text), testing::IsEmpty());
}

// The game folders depend one way: each is reached from the ones above it, and reaches them only
// through what it defines itself (an interface a higher folder implements and registers).
TEST(Layers, EachGameFolderIncludesOnlyItselfAndTheFoldersBelow) {
    const fs::path root = SHOPSTREET_SOURCE_DIR;
    for (const char* folder : kGameFolders) {
        const auto sources = sources_of(root / folder);
        EXPECT_FALSE(sources.empty()) << folder;
        for (const auto& [path, text] : sources) {
            EXPECT_THAT(higher_folders_included(folder, text), testing::IsEmpty())
                << path << " includes a header of a folder above " << folder << "/";
        }
    }
}

// The engine, the services and the front end sit below the game: each reaches only platform/,
// the engine and its own folder, never a game folder, the scenes or the app.
TEST(Layers, TheLowerLayersKnowNoGameType) {
    const fs::path root = SHOPSTREET_SOURCE_DIR;
    struct Layer {
        const char* folder;
        bool recursive;
        std::vector<std::string> may_include;
    };
    const Layer layers[] = {
        {"engine", true, {"engine", "platform"}},
        {"services", false, {"services", "platform", "engine"}},
        {"services/net", true, {"services", "platform", "engine"}},
        {"desktop", true, {"desktop", "platform", "engine"}},
    };
    for (const Layer& layer : layers) {
        const auto sources = sources_of(root / layer.folder, layer.recursive);
        EXPECT_FALSE(sources.empty()) << layer.folder;
        for (const auto& [path, text] : sources) {
            for (const std::string& folder : own_folders_included(text)) {
                EXPECT_THAT(layer.may_include, testing::Contains(folder))
                    << path << " includes a header of " << folder << "/";
            }
        }
    }
}

// The compilers each build preset names are among what scripts/needs has bootstrap install for
// it, so that a fresh machine configures every preset.
TEST(Layers, EveryPresetsCompilerIsInstalledByBootstrap) {
    const fs::path root = SHOPSTREET_SOURCE_DIR;
    std::ifstream needs_file(root / "scripts" / "needs");
    ASSERT_TRUE(needs_file) << "scripts/needs";
    std::vector<std::pair<std::string, std::string>> commands;  // preset, command
    std::string line;
    while (std::getline(needs_file, line)) {
        std::istringstream words(line);
        std::string preset, kind, what, package;
        if (line.empty() || line[0] == '#' || !(words >> preset >> kind >> what >> package)) {
            continue;
        }
        if (kind == "command") {
            commands.emplace_back(preset, what);
        }
    }
    std::ifstream presets_file(root / "CMakePresets.json");
    std::stringstream presets;
    presets << presets_file.rdbuf();
    // Each configure preset's name, then the compilers it sets, in the order the file gives.
    static const std::regex entry(
        R"re("name"\s*:\s*"([^"]+)"|"CMAKE_(?:C|CXX)_COMPILER"\s*:\s*"([^"]+)")re");
    const std::string text = presets.str();
    const std::string configure = text.substr(0, text.find("\"buildPresets\""));
    std::string preset;
    int presets_seen = 0;
    for (auto it = std::sregex_iterator(configure.begin(), configure.end(), entry);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) {
            preset = (*it)[1];
            ++presets_seen;
            continue;
        }
        const std::string compiler = (*it)[2];
        const bool listed =
            std::find(commands.begin(), commands.end(), std::make_pair(preset, compiler)) !=
                commands.end() ||
            std::find(commands.begin(), commands.end(),
                      std::make_pair(std::string("all"), compiler)) != commands.end();
        EXPECT_TRUE(listed) << "preset " << preset << " compiles with " << compiler
                            << ", which scripts/needs does not list for it";
    }
    EXPECT_GE(presets_seen, 5);
}

}  // namespace
