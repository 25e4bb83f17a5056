// The desktop's share sheet and web opener.
#include "desktop/share_sheet.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "desktop/front_end.h"
#include "desktop/processes.h"

namespace desktop {

namespace {

// Saves a screenshot into the pictures folder under a name built from the local time, then puts
// the caller's text and the file's path on the clipboard; separately, it passes web addresses to
// xdg-open. A share finds the folder, creates it, picks a free name and writes the picture, and a
// failure to find, create or write returns at once with its error text. The clipboard comes last,
// so a refusal there is logged while the share still counts as saved.
std::string stamp_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name of its own: two shares within one second never save over each other.
std::filesystem::path free_name(const std::filesystem::path& folder) {
    const std::string stem = "shopstreet-" + stamp_now();
    std::filesystem::path path = folder / (stem + ".png");
    // Numbering starts at 2 because the plain name is the first: stem.png, then stem-2.png, then
    // stem-3.png.
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    }
    return path;
}

}  // namespace

std::string pictures_folder() {
    const char* home = std::getenv("HOME");
    // A std::string must not be built from a null pointer, so an unset HOME becomes empty and is
    // handled like an empty one below.
    const std::string home_dir = home != nullptr ? home : "";
    if (std::optional<std::string> named = run_and_read({"xdg-user-dir", "PICTURES"})) {
        // A line ending left on would become part of the folder's name and make the comparison
        // with the home folder fail.
        while (!named->empty() && (named->back() == '\n' || named->back() == '\r')) {
            named->pop_back();
        }
        // Without a pictures entry xdg-user-dir answers the home folder itself.
        if (!named->empty() && named->front() == '/' &&
            std::filesystem::path(*named) != std::filesystem::path(home_dir)) {
            return *named;
        }
    }
    // A relative HOME is turned down too, since the path would then depend on the working
    // directory.
    if (home_dir.empty() || home_dir.front() != '/') {
        return {};
    }
    return (std::filesystem::path(home_dir) / "Pictures").string();
}

Share::Result DesktopShare::share_screenshot(const std::string& text,
                                             const std::vector<std::string>&) {
    Result result;
    const std::string folder = pictures_folder();
    if (folder.empty()) {
        result.error = "no pictures folder: HOME is not set";
        return result;
    }
    std::error_code ec;
    // A folder that already exists leaves ec clear, and this overload reports failure through ec
    // instead of throwing.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        result.error = "cannot make " + folder + ": " + ec.message();
        return result;
    }
    const std::filesystem::path path = free_name(folder);
    const engine::Application& app = engine_.application();
    std::string error;
    if (!write_screenshot(engine_, app.screen_width, app.screen_height, path.string(), error)) {
        result.error = "cannot write " + path.string() + ": " + error;
        return result;
    }
    result.saved = true;
    result.path = path.string();
    // A game without a window (the headless driver) has no clipboard to fill.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
        SDL_SetClipboardText((text + "\n" + result.path).c_str()) != 0) {
        engine_.log().error(std::string("Share: the clipboard refused the text: ") +
                            SDL_GetError());
    }
    return result;
}

bool open_url(engine::Log& log, const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        log.error("Open address: refused, not a web address: " + url);
        return false;
    }
    if (on_path("xdg-open") && launch_detached({"xdg-open", url})) {
        log.debug("Open address: handed to xdg-open: " + url);
        return true;
    }
    log.error("Open address: no browser could be started for " + url);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(url.c_str()) != 0) {
        log.error(std::string("Open address: the clipboard refused it: ") + SDL_GetError());
    }
    return false;
}

}  // namespace desktop
