// Creates the device identifier once and reads it back on every later start.
#include "app/device_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Upper-case digits pass too, although fresh_id() writes lower case only.
bool is_hex_id(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !letter) {
            return false;
        }
    }
    return true;
}

// Four 32-bit words give eight digits each, 32 in all. The lowest four bits come out first, so the
// word 0x1234abcd becomes "dcba4321".
std::string fresh_id() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = source();
        for (int j = 0; j < 8; ++j) {
            id += kHex[word & 0xf];
            word >>= 4;
        }
    }
    return id;
}

// Written to a new file only, so a racing start never overwrites an account's id.
bool create(const std::string& path, const std::string& id, std::string& error) {
    // O_EXCL makes the open fail when the file already exists, so of two starts racing here the
    // later one reports an error and keeps no identifier of its own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "The device id file " + path + " cannot be created: " + std::strerror(errno);
        return false;
    }
    const std::string line = id + "\n";
    // The identifier counts as created only once the whole line is written and fsync has
    // succeeded, so the game never goes on with one that was not stored.
    const bool written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
        ::fsync(fd) == 0;
    // Kept now because close and unlink below may change errno before the message is built.
    const int saved_errno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        error = "The device id file " + path + " cannot be written: " + std::strerror(saved_errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> read_or_create_device_id(const std::string& data_dir,
                                                    std::string& error) {
    const std::string path = data_dir + "/device-id";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only a missing file leads to a new identifier. Any other failure, such as a denied
        // permission, stops here, since the account's file may well exist.
        if (errno != ENOENT) {
            error = "The device id file " + path + " cannot be read: " + std::strerror(errno);
            return std::nullopt;
        }
        std::string id = fresh_id();
        if (!create(path, id, error)) {
            return std::nullopt;
        }
        return id;
    }
    std::ifstream in(path, std::ios::binary);
    if (!S_ISREG(info.st_mode) || !in) {
        error = "The device id file " + path + " cannot be read";
        return std::nullopt;
    }
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // Drops the one newline that create() adds, so its 33 bytes read back as 32. A second newline
    // or a carriage return stays and fails the check below.
    if (text.ends_with('\n')) {
        text.pop_back();
    }
    if (!is_hex_id(text)) {
        error = "The device id file " + path +
                " is damaged (it must hold 32 hex digits); it was left as it is, because it is "
                "the key to the player's account";
        return std::nullopt;
    }
    return text;
}
