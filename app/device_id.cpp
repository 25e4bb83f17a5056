// Creates the device identifier once and reads it back on every later start.
#include "app/device_id.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// A device-id file is 33 bytes; anything much longer is damage, read no further.
constexpr std::size_t kMostBytes = 64;

bool is_hex_id(std::string_view text) {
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

// Closes the file however the read ends.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

std::string failure(const std::string& path, const char* what, int error_number) {
    return "The device id file " + path + " " + what + ": " + std::strerror(error_number);
}

// Fills the empty file under its lock: only one start can find it empty.
bool fill(int fd, const std::string& path, const std::string& id, std::string& error) {
    const std::string line = id + "\n";
    if (::pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()) ||
        ::fsync(fd) != 0) {
        const int saved = errno;
        ::ftruncate(fd, 0);
        error = failure(path, "cannot be written", saved);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> device_id_from_text(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    if (!is_hex_id(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<std::string> read_or_create_device_id(
    const std::string& data_dir, std::string& error,
    const std::function<void(const std::string&)>& note) {
    const std::string path = data_dir + "/device-id";
    // Created if absent, never truncated; the lock keeps two starts from each filling it.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A file the player made read-only, or a read-only disk, still gives the id to read.
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    }
    const OpenFile file(fd);
    if (file.fd() < 0) {
        error = failure(path, "cannot be read", errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) {
        error = failure(path, "cannot be read", errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "The device id file " + path + " cannot be read: it is not a plain file";
        return std::nullopt;
    }
    if (::flock(file.fd(), LOCK_EX) != 0 || ::fstat(file.fd(), &info) != 0) {
        error = failure(path, "cannot be read", errno);
        return std::nullopt;
    }
    if ((info.st_mode & 0077) != 0) {
        // The id is the account's only key: no one else on the machine may read it.
        if (::fchmod(file.fd(), 0600) != 0) {
            error = failure(path, "cannot be made private", errno);
            return std::nullopt;
        }
        if (note) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
            note("device-id: it could be read by others (mode " + std::string(mode) +
                 "); made private (mode 0600)");
        }
    }
    if (info.st_size == 0) {
        std::string id = fresh_id();
        if (!fill(file.fd(), path, id, error)) {
            return std::nullopt;
        }
        return id;
    }
    std::string text(kMostBytes, '\0');
    const ssize_t got = ::pread(file.fd(), text.data(), text.size(), 0);
    if (got < 0) {
        error = failure(path, "cannot be read", errno);
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(got));
    std::optional<std::string> id = device_id_from_text(text);
    if (!id) {
        error = "The device id file " + path +
                " is damaged (it must hold 32 hex digits); it was left as it is, because it is "
                "the key to the player's account";
    }
    return id;
}
