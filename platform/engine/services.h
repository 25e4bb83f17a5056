// What the platform gives the game through the engine: the main-thread queue, immediate-mode
// labels, the application and the services.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/geometry.h"

class Ads;
class CloudTown;
class Http;
class Notify;
class Backend;
class Prefs;
class Share;

namespace engine {

// Completions posted from other threads, delivered on the frame loop at the start of a frame.
class MainThreadQueue {
  public:
    void post(std::function<void()> work);
    // Runs everything posted so far; called by the frame loop. When one throws, the exception
    // goes on to the caller and the work after it waits for the next drain.
    void drain();
    // Whether anything waits for the next drain; safe from any thread.
    bool has_work() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

// An immediate-mode label drawn this frame from on_gui.
struct GuiLabel {
    float x, y, width, height;
    std::string text;
    int font_size;
    Color color;
    TextAlign alignment;
    bool bold;
};

// What the application gives the game: web addresses, device identifier, screen, quitting.
struct Application {
    std::string device_unique_identifier = "headless-device-0001";
    int screen_width = 1080;
    int screen_height = 1920;
    // Opens a web address; the desktop hands it to the system's browser. False when no browser
    // could be asked to open it (the desktop then puts the address on the clipboard).
    std::function<bool(const std::string&)> open_url;
    // Base address of the game's web server ("http://127.0.0.1:PORT"); empty when offline.
    std::string server_url;
    bool quit_requested = false;
    // The player's sound switch; while off, no sound reaches the front end.
    bool sound_on = true;
    // The player's text size in percent (100, 125 or 150): the front end draws every label that
    // much larger, still no larger than its box allows.
    int text_percent = 100;
};

// Services of the platform that the game reaches through the engine.
struct Services {
    Prefs* prefs = nullptr;
    // Null when the game runs without them (offline, or a test that gives none).
    Http* http = nullptr;
    Notify* notify = nullptr;
    // The game's account and leaderboard service; null when the game runs offline.
    Backend* backend = nullptr;
    // The advertising client; null when the game shows no adverts at all.
    Ads* ads = nullptr;
    // Whether an asynchronous request is still on its way; the driver's `settle` waits on it.
    std::function<bool()> requests_pending;
    // Saves and shares a picture of the screen; null where the platform has no way to.
    Share* share = nullptr;
    // The town kept on the server; null when the game runs offline.
    CloudTown* cloud_town = nullptr;
};

}  // namespace engine
