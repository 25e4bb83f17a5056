// Booleans, integer lists and string lists kept in the preference store's plain values.
#include "core/prefs_encoding.h"

#include "core/base64.h"
#include "core/utf16_text.h"

namespace {

// The kind byte comes first in the encoded bytes and each reader compares it with its own
// constant, so changing either value makes the lists already stored unreadable.
constexpr uint8_t int_list_kind = 1;
constexpr uint8_t string_list_kind = 3;
// Each length has to fit the single header byte it is cast to; with a higher limit, 256 would be
// stored as 0.
constexpr size_t longest_element = 255;
// The shortest Base64 text before the bar: one group of four characters.
constexpr size_t shortest_header = 4;

std::string joined(std::string_view first, std::string_view second) {
    std::string line(first);
    line += second;
    return line;
}

void log_corrupt(engine::Log& log, std::string_view key) {
    log.error(joined("Corrupt preference file for ", key));
}

// Checks and stores the elements; a null pointer stands for an absent element.
bool store_string_list(Prefs& prefs, engine::Log& log, std::string_view key,
                       const std::vector<const std::string*>& elements) {
    // Everything is checked and gathered before the single write at the end, so a refused element
    // leaves the key untouched.
    std::vector<uint8_t> header{string_list_kind};
    header.reserve(elements.size() + 1);
    size_t body_size = 0;
    for (const std::string* element : elements) {
        if (!element) {
            log.error(joined("Can't save null entries in the string array when setting ", key));
            return false;
        }
        // The limit and the header count UTF-16 units while body_size counts UTF-8 bytes for the
        // reserve: "é" is one unit but two bytes.
        const size_t length = utf16_length(*element);
        if (length > longest_element) {
            log.error(joined("Strings cannot be longer than 255 characters when setting ", key));
            return false;
        }
        header.push_back(static_cast<uint8_t>(length));
        body_size += element->size();
    }
    std::string text = base64_encode(header);
    text.reserve(text.size() + 1 + body_size);
    // The Base64 alphabet has no bar, so the first bar ends the header even when elements contain
    // bars: "ab" and "c|d" give the header bytes 3, 2, 3 and the text "AwID|abc|d".
    text += '|';
    for (const std::string* element : elements) {
        text += *element;
    }
    return prefs.set_string(key, text);
}

}  // namespace

bool set_bool(Prefs& prefs, std::string_view key, bool value) {
    return prefs.set_int(key, value ? 1 : 0);
}

bool get_bool(const Prefs& prefs, std::string_view key) {
    return prefs.get_int(key) == 1;
}

bool set_int_list(Prefs& prefs, std::string_view key, const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes{int_list_kind};
    bytes.reserve(1 + 4 * values.size());
    for (const int32_t value : values) {
        // Shifting the unsigned form keeps negative values well defined: 258 is written as 2, 1,
        // 0, 0 and -1 as four bytes of 255.
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
        }
    }
    return prefs.set_string(key, base64_encode(bytes));
}

IntListRead get_int_list(const Prefs& prefs, engine::Log& log, std::string_view key) {
    if (!prefs.has_key(key)) {
        return {};
    }
    const std::optional<std::vector<uint8_t>> bytes = base64_decode(prefs.get_string(key));
    if (!bytes) {
        return {ListReadStatus::FormatError, {}};
    }
    // A valid list has one kind byte plus four per element: 1 byte is an empty list, 9 bytes hold
    // two values, 8 bytes are corrupt. The kind check below relies on there being a first byte.
    if (bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        log_corrupt(log, key);
        return {};
    }
    if ((*bytes)[0] != int_list_kind) {
        log.error(joined(key, " is not a Int32 array"));
        return {};
    }
    IntListRead read;
    read.values.reserve((bytes->size() - 1) / 4);
    for (size_t at = 1; at < bytes->size(); at += 4) {
        uint32_t bits = 0;
        // Going from the last byte down undoes the writer's order, so 2, 1, 0, 0 becomes 258
        // again.
        for (int i = 3; i >= 0; --i) {
            bits = bits << 8 | (*bytes)[at + i];
        }
        read.values.push_back(static_cast<int32_t>(bits));
    }
    return read;
}

bool set_string_list(Prefs& prefs, engine::Log& log, std::string_view key,
                     const std::vector<std::optional<std::string>>& values) {
    std::vector<const std::string*> elements;
    elements.reserve(values.size());
    for (const std::optional<std::string>& value : values) {
        // The pointers refer into the caller's values, which outlive the call; one absent element
        // makes the whole list refused.
        elements.push_back(value ? &*value : nullptr);
    }
    return store_string_list(prefs, log, key, elements);
}

bool set_string_list(Prefs& prefs, engine::Log& log, std::string_view key,
                     const std::vector<std::string>& values) {
    std::vector<const std::string*> elements;
    elements.reserve(values.size());
    for (const std::string& value : values) {
        elements.push_back(&value);
    }
    return store_string_list(prefs, log, key, elements);
}

StringListRead get_string_list(const Prefs& prefs, engine::Log& log, std::string_view key) {
    if (!prefs.has_key(key)) {
        return {};
    }
    const std::string text = prefs.get_string(key);
    const size_t bar = text.find('|');
    // Without a bar, find gives npos and this view is the whole text; the test below must return
    // before bar + 1 is used, since npos + 1 wraps to 0.
    const std::string_view before_bar = std::string_view(text).substr(0, bar);
    if (bar == std::string::npos || utf16_length(before_bar) < shortest_header) {
        log_corrupt(log, key);
        return {};
    }
    const std::optional<std::vector<uint8_t>> header = base64_decode(before_bar);
    if (!header) {
        return {ListReadStatus::FormatError, {}};
    }
    if (header->empty() || (*header)[0] != string_list_kind) {
        log.error(joined(key, " is not a string array"));
        return {};
    }
    // Lengths count UTF-16 code units, so the elements are cut from the UTF-16 form.
    const std::u16string body = to_utf16(std::string_view(text).substr(bar + 1));
    StringListRead read;
    // The header is known to hold its kind byte here, so the subtraction cannot wrap.
    read.values.reserve(header->size() - 1);
    size_t at = 0;
    for (size_t i = 1; i < header->size(); ++i) {
        const size_t length = (*header)[i];
        // The offset never passes the body's end, so the subtraction stays valid. Lengths 2 and 3
        // over a body of four units fail at the second element, and the first is dropped with it.
        if (length > body.size() - at) {
            log_corrupt(log, key);
            return {};
        }
        read.values.push_back(to_utf8(std::u16string_view(body).substr(at, length)));
        at += length;
    }
    return read;
}
