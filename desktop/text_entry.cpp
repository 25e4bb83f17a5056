// Characters are counted as UTF-8 sequences: a lead byte starts one, continuation bytes follow.
#include "desktop/text_entry.h"

namespace desktop {

namespace {

// Edits a field's text by whole UTF-8 characters, telling bytes of the form 10xxxxxx, which
// continue a character, from those that start one.
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int characters(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        count += continuation(c) ? 0 : 1;
    }
    return count;
}

}  // namespace

void type_into(engine::InputField& field, std::string_view typed) {
    // A limit of 5 with 3 characters present leaves room for 2; without a limit, -1 never counts
    // down to 0.
    int room = field.character_limit > 0 ? field.character_limit - characters(field.text) : -1;
    std::size_t i = 0;
    while (i < typed.size() && room != 0) {
        std::size_t end = i + 1;
        while (end < typed.size() && continuation(typed[end])) {
            ++end;
        }
        field.text.append(typed.substr(i, end - i));
        i = end;
        if (room > 0) {
            --room;
        }
    }
}

void erase_last(engine::InputField& field) {
    while (!field.text.empty()) {
        // Removing a two-byte "é" pops its continuation byte, then its lead byte, and stops.
        const char last = field.text.back();
        field.text.pop_back();
        if (!continuation(last)) {
            return;
        }
    }
}

}  // namespace desktop
