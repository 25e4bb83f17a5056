// An X server of a test's or a benchmark's own (Xvfb, no window manager), started on a free
// display and stopped with its owner; optionally keeping its screen in a file read back as the
// server shows it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class OwnXServer {
  public:
    struct Screen {
        int width = 1280;
        int height = 1024;
        // The server keeps its screen in a file, for screen().
        bool in_file = false;
    };

    explicit OwnXServer(Screen p_Screen) : screen_(p_Screen) {
        if (screen_.in_file) {
            std::string folder =
                (std::filesystem::temp_directory_path() / "shopstreet-xvfb-XXXXXX").string();
            if (!mkdtemp(folder.data())) {
                return;
            }
            folder_ = folder;
        }
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        const std::string size =
            std::to_string(screen_.width) + "x" + std::to_string(screen_.height) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            if (folder_.empty()) {
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(),
                       "-nolisten", "tcp", static_cast<char*>(nullptr));
            } else {
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(),
                       "-fbdir", folder_.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it takes connections. The pipe stays open for the
        // server's life: Xvfb may write to it again, and a write that fails stops the server.
        ready_ = ready[0];
        fcntl(ready_, F_SETFD, FD_CLOEXEC);
        char number[16] = {};
        const ssize_t got = pid_ > 0 ? read(ready_, number, sizeof number - 1) : 0;
        if (got > 0) {
            display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        }
    }
    ~OwnXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (ready_ >= 0) {
            close(ready_);
        }
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }

    // The screen as the server holds it, four bytes a pixel (blue, green, red, zero), row after
    // row from the top; empty with the reason when the file is not the picture the server was
    // asked for (or the server keeps no file).
    std::string screen(std::string& error) const {
        const std::string path = folder_ + "/Xvfb_screen0";
        std::error_code ec;
        const auto size = folder_.empty() ? 0 : std::filesystem::file_size(path, ec);
        std::string file(ec ? 0 : static_cast<std::size_t>(size), '\0');
        std::ifstream(path, std::ios::binary)
            .read(file.data(), static_cast<std::streamsize>(file.size()));
        // An XWD file opens with 25 big-endian words; the name and the colours follow, then
        // the pixels.
        constexpr std::size_t kWords = 25;
        if (file.size() < kWords * 4) {
            error = "the screen's file is too short";
            return {};
        }
        const auto word = [&file](std::size_t i) {
            const auto* b = reinterpret_cast<const unsigned char*>(file.data() + i * 4);
            return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                   static_cast<uint32_t>(b[2]) << 8 | b[3];
        };
        const auto width = static_cast<uint32_t>(screen_.width);
        const auto height = static_cast<uint32_t>(screen_.height);
        const std::size_t start = std::size_t{word(0)} + std::size_t{word(19)} * 12;
        const std::size_t bytes = std::size_t{width} * height * 4;
        // Version 7, 32 bits a pixel, least significant byte first, red, green and blue masks,
        // rows with no padding.
        if (word(1) != 7 || word(4) != width || word(5) != height || word(7) != 0 ||
            word(11) != 32 || word(12) != width * 4 || word(14) != 0xff0000 || word(15) != 0xff00 ||
            word(16) != 0xff || file.size() < start + bytes) {
            error = "the screen's file is not a 24-bit picture of the whole screen";
            return {};
        }
        std::string pixels = file.substr(start, bytes);
        // The fourth byte is no colour, and whatever drew the pixel may leave anything there.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            pixels[i] = 0;
        }
        return pixels;
    }

  private:
    Screen screen_;
    pid_t pid_ = 0;
    int ready_ = -1;
    std::string folder_;
    std::string display_;
};
