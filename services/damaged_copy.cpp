// Keeps a copy of a damaged store and its log beside it, before anything may write over them.
#include "services/damaged_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "services/prefs_backups.h"

namespace fs = std::filesystem;

namespace {

// A town is a few dozen kilobytes; a file far beyond that is no town to keep a second copy of.
constexpr std::uintmax_t kLargestKept = 64u << 20;

// Whether two files hold the same bytes; an absent file equals only an absent one.
bool same_bytes(const std::string& a, const std::string& b) {
    std::error_code ec_a, ec_b;
    const bool has_a = fs::exists(a, ec_a), has_b = fs::exists(b, ec_b);
    if (has_a != has_b || !has_a) {
        return has_a == has_b;
    }
    if (fs::file_size(a, ec_a) != fs::file_size(b, ec_b) || ec_a || ec_b) {
        return false;
    }
    std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
    std::vector<char> buffer_a(1 << 16), buffer_b(1 << 16);
    while (in_a && in_b) {
        in_a.read(buffer_a.data(), static_cast<std::streamsize>(buffer_a.size()));
        in_b.read(buffer_b.data(), static_cast<std::streamsize>(buffer_b.size()));
        if (in_a.gcount() != in_b.gcount() ||
            std::memcmp(buffer_a.data(), buffer_b.data(),
                        static_cast<std::size_t>(in_a.gcount())) != 0) {
            return false;
        }
    }
    return !in_a.bad() && !in_b.bad();
}

// A copy under a temporary name, flushed and renamed into place.
bool copy_whole(const std::string& from, const std::string& to, std::string& error) {
    std::string temp = (fs::path(to).parent_path() / ".damaged-copy-XXXXXX").string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(fd);
    std::error_code ec;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    const int flushed = ec ? -1 : ::open(temp.c_str(), O_RDONLY);
    const bool synced = flushed >= 0 && fsync(flushed) == 0;
    if (flushed >= 0) {
        close(flushed);
    }
    if (ec || !synced || std::rename(temp.c_str(), to.c_str()) != 0) {
        error = ec ? ec.message() : std::string(std::strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string kept_damaged_name(const std::string& store) {
    const std::string base = store + ".damaged-" + utc_stamp(std::chrono::system_clock::now());
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

std::optional<std::string> identical_kept_copy(const std::string& store) {
    const std::string log = store + "-wal";
    const std::string prefix = fs::path(store).filename().string() + ".damaged-";
    // A kept store is named by its file, or by its log alone when the file was lost.
    std::set<std::string> kept;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(store).parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string path = it->path().string();
        if (!it->path().filename().string().starts_with(prefix)) {
            continue;
        }
        if (path.ends_with("-wal") || path.ends_with("-shm")) {
            path.resize(path.size() - 4);
        }
        kept.insert(path);
    }
    for (const std::string& path : kept) {
        if (same_bytes(store, path) && same_bytes(log, path + "-wal")) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> keep_damaged_copy(const std::string& store, std::string& error) {
    if (std::optional<std::string> kept = identical_kept_copy(store)) {
        return kept;
    }
    const std::string log = store + "-wal";
    std::error_code ec;
    for (const std::string& file : {store, log}) {
        if (fs::exists(file, ec) && fs::file_size(file, ec) > kLargestKept) {
            error = file + " is too large to keep a copy of";
            return std::nullopt;
        }
    }
    const std::string kept = kept_damaged_name(store);
    if (fs::exists(log, ec) && !copy_whole(log, kept + "-wal", error)) {
        error = "cannot copy " + log + ": " + error;
        return std::nullopt;
    }
    if (fs::exists(store, ec) && !copy_whole(store, kept, error)) {
        unlink((kept + "-wal").c_str());
        error = "cannot copy " + store + ": " + error;
        return std::nullopt;
    }
    return kept;
}
