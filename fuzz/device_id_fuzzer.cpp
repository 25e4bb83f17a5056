// The device-id file on any bytes: it is taken only when it holds the identifier's form, else
// refused with a message that never repeats what the file held; it is never rewritten.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/device_id.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() /
                     ("shopstreet-fuzz-device-" + std::to_string(static_cast<long>(getpid())));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

bool is_hex(const std::string& text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool is_hex_id(const std::string& id) {
    return id.size() == 32 && is_hex(id);
}

// Whether `text` is 16 to 32 hex digits, enough to be a part of someone's id.
bool long_hex_run(const std::string& text) {
    return text.size() >= 16 && text.size() <= 32 && is_hex(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder() / "device-id";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    const auto id = read_or_create_device_id(folder().string(), error);
    std::ifstream in(file, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (id) {
        if (!is_hex_id(*id)) {
            std::abort();
        }
    } else if (error.empty() || (long_hex_run(bytes) && error.find(bytes) != std::string::npos)) {
        std::abort();
    }
    // A file that was there is the player's account key: it is read, never replaced, unless it
    // held nothing at all.
    if (!bytes.empty() && after != bytes) {
        std::abort();
    }
    return 0;
}
