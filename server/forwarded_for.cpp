// The client's address behind trusted proxies, from the right end of X-Forwarded-For.
#include "server/forwarded_for.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace server {

namespace {

// With no ranges given this is false for every address, so client_address then answers with the
// peer.
bool is_trusted(std::string_view address, std::span<const AddressRange> trusted) {
    return std::any_of(trusted.begin(), trusted.end(),
                       [&](const AddressRange& range) { return range.contains(address); });
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An entry as proxies write it: an address, "[IPv6]" or "[IPv6]:port", or "IPv4:port".
std::optional<std::string> entry_address(std::string_view entry) {
    entry = trimmed(entry);
    if (!entry.empty() && entry.front() == '[') {
        const std::size_t close = entry.find(']');
        // "[::1]:443" has its bracket closed at index 4, so the 3 characters "::1" are read and
        // the port is dropped.
        return close == std::string_view::npos ? std::nullopt
                                               : canonical_address(entry.substr(1, close - 1));
    }
    if (entry.find(':') == entry.rfind(':') && entry.find('.') != std::string_view::npos) {
        entry = entry.substr(0, entry.find(':'));
    }
    return canonical_address(entry);
}

}  // namespace

std::string client_address(std::string_view peer, std::span<const std::string_view> forwarded,
                           std::span<const AddressRange> trusted) {
    std::string client(peer);
    if (forwarded.empty() || !is_trusted(peer, trusted)) {
        return client;
    }
    // Repeated fields form one list in arrival order: "a, b" then "c" gives a, b, c, and c is
    // looked at first. The entries are views into `forwarded`.
    std::vector<std::string_view> hops;
    for (std::string_view field : forwarded) {
        while (!field.empty()) {
            const std::size_t comma = field.find(',');
            hops.push_back(field.substr(0, comma));
            field = comma == std::string_view::npos ? std::string_view{} : field.substr(comma + 1);
        }
    }
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = entry_address(*hop);
        if (!address) {
            break;
        }
        // Set before the trust check, so when every hop is trusted the leftmost one is the answer.
        client = *address;
        if (!is_trusted(client, trusted)) {
            break;
        }
    }
    return client;
}

}  // namespace server
