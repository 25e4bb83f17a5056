// The boolean, integer-list and string-list encodings, byte for byte, and their error lines.
#include "core/prefs_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/memory_prefs.h"

namespace {

using Lines = std::vector<std::string>;

// log_ has to be declared before capture_, because members are built in that order and capture_ is
// built from log_. A fresh fixture for each test also means a store and a log with nothing left
// from the test before.
class PrefsEncoding : public ::testing::Test {
  protected:
    Lines errors() const { return capture_.error_lines(); }

    MemoryPrefs prefs_;
    engine::Log log_;
    engine::LogCapture capture_{log_};
};

// Integers other than 1 read as false, 2 and -1 included, so a stored flag does not follow the C++
// rule that nonzero is true.
TEST_F(PrefsEncoding, BooleanIsTrueOnlyForTheInteger1) {
    struct Case {
        std::optional<int32_t> stored;
        bool read;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false},
                          Case{-1, false}}) {
        // A store of its own for each case: with a shared one, the flag written by one case would
        // still be there for another that needs the key absent.
        MemoryPrefs prefs;
        if (c.stored) {
            prefs.set_int("Flag", *c.stored);
        }
        // The -99 serves just the failure message, where it marks the case with nothing stored.
        EXPECT_EQ(get_bool(prefs, "Flag"), c.read) << c.stored.value_or(-99);
    }
    // The type of the stored value counts too: the text "1" is not the integer 1.
    prefs_.set_string("Text", "1");
    EXPECT_FALSE(get_bool(prefs_, "Text"));
}

TEST_F(PrefsEncoding, BooleanIsStoredAsInteger) {
    EXPECT_TRUE(set_bool(prefs_, "Yes", true));
    EXPECT_TRUE(set_bool(prefs_, "No", false));
    EXPECT_EQ(prefs_.get_int("Yes"), 1);
    EXPECT_EQ(prefs_.get_int("No"), 0);
    // False is written as a real 0 instead of being left out, so a flag switched off can be told
    // from one that was not set.
    EXPECT_TRUE(prefs_.has_key("No"));
}

TEST_F(PrefsEncoding, IntegerListTextsAndRoundTrips) {
    // The stored text is compared character for character as well as read back. A round trip alone
    // would still pass if writer and reader changed together, while lists saved earlier became
    // unreadable. The cases include the empty list, a negative number and both ends of the 32-bit
    // range.
    const std::vector<std::pair<std::vector<int32_t>, std::string>> cases = {
        {{}, "AQ=="},
        {{5}, "AQUAAAA="},
        {{1, -2}, "AQEAAAD+////"},
        {{3, 10, 250}, "AQMAAAAKAAAA+gAAAA=="},
        {{INT32_MIN, INT32_MAX}, "AQAAAID///9/"},
    };
    for (const auto& [list, text] : cases) {
        ASSERT_TRUE(set_int_list(prefs_, "List", list));
        EXPECT_EQ(prefs_.get_string("List"), text);
        const IntListRead read = get_int_list(prefs_, log_, "List");
        EXPECT_EQ(read.status, ListReadStatus::Ok) << text;
        EXPECT_EQ(read.values, list) << text;
    }
    EXPECT_EQ(errors(), Lines{});
}

// Damage comes back in two ways. Text that is valid base64 but holds the wrong content gives
// status Ok, an empty list and one error line. Text that is not valid base64 gives FormatError and
// logs nothing, so a caller has to look at the status to notice it.
TEST_F(PrefsEncoding, IntegerListReadsOfStoredTexts) {
    struct Case {
        std::string stored;
        ListReadStatus status;
        std::vector<int32_t> values;
        Lines errors;
    };
    const Lines corrupt = {"Corrupt preference file for Key"};
    const Lines not_ints = {"Key is not a Int32 array"};
    // The malformed texts break base64 in different places: a bar or a hyphen, which its alphabet
    // lacks, missing or excess padding, a space after the end, and more text after the padding.
    const std::vector<Case> cases = {
        {"AQMAAAAKAAAA+gAAAA==", ListReadStatus::Ok, {3, 10, 250}, {}},
        {"AQIDBAUG", ListReadStatus::Ok, {}, corrupt},  // six bytes
        {"", ListReadStatus::Ok, {}, corrupt},          // no bytes at all
        {"AgUAAAA=", ListReadStatus::Ok, {}, not_ints},
        {"Aw==", ListReadStatus::Ok, {}, not_ints},
        {"AwUE|PaperFood", ListReadStatus::FormatError, {}, {}},
        {"AQ=", ListReadStatus::FormatError, {}, {}},
        {"AQ== ", ListReadStatus::FormatError, {}, {}},
        {"AQ==AQ==", ListReadStatus::FormatError, {}, {}},
        {"A===", ListReadStatus::FormatError, {}, {}},
        {"AQU-AAA=", ListReadStatus::FormatError, {}, {}},
    };
    for (const Case& c : cases) {
        // A capture for each case, so that the lines compared below come from this one read.
        engine::LogCapture capture(log_);
        prefs_.set_string("Key", c.stored);
        const IntListRead read = get_int_list(prefs_, log_, "Key");
        EXPECT_EQ(read.status, c.status) << c.stored;
        EXPECT_EQ(read.values, c.values) << c.stored;
        EXPECT_EQ(capture.error_lines(), c.errors) << c.stored;
    }
}

// An absent key is a normal state and stays silent, unlike a key holding an empty text, which the
// reads above and below report as corrupt.
TEST_F(PrefsEncoding, AbsentListsReadEmptyWithoutComplaint) {
    EXPECT_EQ(get_int_list(prefs_, log_, "Missing").values, std::vector<int32_t>{});
    EXPECT_EQ(get_string_list(prefs_, log_, "Missing").values, std::vector<std::string>{});
    EXPECT_EQ(errors(), Lines{});
}

TEST_F(PrefsEncoding, StringListTextsAndRoundTrips) {
    using Strings = std::vector<std::string>;
    // The lengths stand in base64 before the first bar, and the strings follow it run together
    // without separators. A bar inside a string therefore needs no escaping: "a|b" and "" are
    // stored with the text a|b after the first bar. An empty list still gets its bar.
    const std::vector<std::pair<Strings, std::string>> cases = {
        {{}, "Aw==|"},
        {{"Paper", "Food"}, "AwUE|PaperFood"},
        {{"a|b", ""}, "AwMA|a|b"},
        {{std::string(255, 'x')}, "A/8=|" + std::string(255, 'x')},
        // é is one UTF-16 unit in two bytes, the grinning face two units in four bytes.
        {{"é", "😀", "Café"}, "AwECBA==|é😀Café"},
    };
    for (const auto& [list, text] : cases) {
        ASSERT_TRUE(set_string_list(prefs_, log_, "List", list));
        EXPECT_EQ(prefs_.get_string("List"), text);
        const StringListRead read = get_string_list(prefs_, log_, "List");
        EXPECT_EQ(read.status, ListReadStatus::Ok) << text;
        EXPECT_EQ(read.values, list) << text;
    }
    EXPECT_EQ(errors(), Lines{});
}

TEST_F(PrefsEncoding, StringListWriteRefusalsKeepTheOldValue) {
    using Elements = std::vector<std::optional<std::string>>;
    // Each face takes two UTF-16 units, so 128 of them make 256, one more than the limit of 255.
    // Counted as characters they would be only 128 and would pass.
    std::string grins;
    for (int i = 0; i < 128; ++i) {
        grins += "😀";
    }
    // In the last case the null comes before a text of 300 characters, and the null is what gets
    // reported.
    const std::vector<std::pair<Elements, std::string>> cases = {
        {{"Paper", std::string(256, 'x')},
         "Strings cannot be longer than 255 characters when setting List"},
        {{grins}, "Strings cannot be longer than 255 characters when setting List"},
        {{"Paper", std::nullopt, std::string(300, 'x')},
         "Can't save null entries in the string array when setting List"},
    };
    for (const auto& [elements, message] : cases) {
        engine::LogCapture capture(log_);
        // A good list is put in place first, so a refused write that had already touched the key
        // would show.
        prefs_.set_string("List", "AwUE|PaperFood");
        EXPECT_FALSE(set_string_list(prefs_, log_, "List", elements));
        EXPECT_EQ(prefs_.get_string("List"), "AwUE|PaperFood");
        EXPECT_EQ(capture.error_lines(), Lines{message});
    }
    // An empty string is a proper element with length 0; just a missing one is refused.
    EXPECT_TRUE(set_string_list(prefs_, log_, "List", Elements{"Paper", ""}));
    EXPECT_EQ(prefs_.get_string("List"), "AwUA|Paper");
}

TEST_F(PrefsEncoding, StringListReadsOfStoredTexts) {
    struct Case {
        std::string stored;
        ListReadStatus status;
        std::vector<std::string> values;
        Lines errors;
    };
    const Lines corrupt = {"Corrupt preference file for Key"};
    const Lines not_strings = {"Key is not a string array"};
    // Text beyond what the lengths add up to is dropped without complaint: PaperFoodAndMore gives
    // Paper and Food. Too little text is corrupt, and so is a text with no bar. The bar is looked
    // for before the kind of list is checked, which is why the same integer list reads as corrupt
    // without a bar and as "not a string array" with one.
    const std::vector<Case> cases = {
        {"Aw==|", ListReadStatus::Ok, {}, {}},
        {"AwMA|a|b", ListReadStatus::Ok, {"a|b", ""}, {}},
        {"AwUE|PaperFoodAndMore", ListReadStatus::Ok, {"Paper", "Food"}, {}},
        {"AwI=|a", ListReadStatus::Ok, {}, corrupt},
        {"AwUE", ListReadStatus::Ok, {}, corrupt},
        {"", ListReadStatus::Ok, {}, corrupt},
        {"Aw=|Paper", ListReadStatus::Ok, {}, corrupt},
        {"AQUAAAA=", ListReadStatus::Ok, {}, corrupt},
        {"AQUAAAA=|", ListReadStatus::Ok, {}, not_strings},
        {"AQ==|", ListReadStatus::Ok, {}, not_strings},
        {"Aw=?|x", ListReadStatus::FormatError, {}, {}},
        {"AwUE=|x", ListReadStatus::FormatError, {}, {}},
        // Lengths cut the UTF-16 form: one unit of é, then the grinning face's two.
        {"AwEC|é😀", ListReadStatus::Ok, {"é", "😀"}, {}},
        // A cut through the face's two units leaves a half on each side.
        {"AwEB|😀", ListReadStatus::Ok, {"\uFFFD", "\uFFFD"}, {}},
        {"AwI=|é", ListReadStatus::Ok, {}, corrupt},
    };
    for (const Case& c : cases) {
        engine::LogCapture capture(log_);
        prefs_.set_string("Key", c.stored);
        const StringListRead read = get_string_list(prefs_, log_, "Key");
        EXPECT_EQ(read.status, c.status) << c.stored;
        EXPECT_EQ(read.values, c.values) << c.stored;
        EXPECT_EQ(capture.error_lines(), c.errors) << c.stored;
    }
}

// The store refuses from the first write on. The setters report that through their result alone
// and log nothing, so a caller that ignores the result loses the failure.
TEST_F(PrefsEncoding, StoreFailureMakesEveryWriteReportFalse) {
    prefs_.fail_after_writes(0);
    EXPECT_FALSE(set_bool(prefs_, "Flag", true));
    EXPECT_FALSE(set_int_list(prefs_, "Ints", {1, 2}));
    EXPECT_FALSE(set_string_list(prefs_, log_, "Names", std::vector<std::string>{"Paper"}));
    EXPECT_EQ(errors(), Lines{});
}

}  // namespace
