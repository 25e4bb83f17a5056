// Typing into a text field: the limit counts characters, not bytes, and backspace takes whole ones.
#include "desktop/text_entry.h"

#include <gtest/gtest.h>

namespace {

// Sets up a field, types into it and compares the text, then erases one character at a time. A
// limit of 0 lets all 13 characters in, so zero means unlimited.
TEST(TextEntry, TheLimitCountsCharactersAndBackspaceRemovesWholeOnes) {
    struct Case {
        int limit;
        const char* before;
        const char* typed;
        const char* after;
    };
    // In the last case é takes two bytes and € three, so five bytes pass a limit of 2 and only the
    // "!" is dropped.
    for (const Case c : {Case{0, "", "Anyone at all", "Anyone at all"}, Case{3, "ab", "cd", "abc"},
                         Case{3, "abc", "d", "abc"},
                         Case{2, "", "\xc3\xa9\xe2\x82\xac!", "\xc3\xa9\xe2\x82\xac"}}) {
        engine::InputField field;
        field.character_limit = c.limit;
        field.text = c.before;
        desktop::type_into(field, c.typed);
        EXPECT_EQ(field.text, c.after);
    }
    engine::InputField field;
    field.text = "a\xe2\x82\xac";
    desktop::erase_last(field);
    EXPECT_EQ(field.text, "a");
    desktop::erase_last(field);
    // The field is already empty here; erasing again must leave it so.
    desktop::erase_last(field);
    EXPECT_EQ(field.text, "");
}

}  // namespace
