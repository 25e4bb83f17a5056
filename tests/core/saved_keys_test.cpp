// What a saved game may hold under each key: the type and range the game reads it with.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/saved_keys.h"

namespace {

// Runs keys with typed values through saved_value_fault, which gives an empty optional for a pair
// it takes and a message for one it refuses. Many rows sit on either side of one rule: the value's
// type, its range or the form of the key. A last check outside the table pins one message word for
// word.
TEST(SavedKeys, EachKeyTakesOnlyWhatTheGameSaves) {
    // NaN compares false with any number, so a range check that only rejects "too low" or "too
    // high" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // The number in a key counts too: LotName23 is taken, but LotName, LotName07 and
        // LotName1000 are not, and 94 fits LotBought2 but not LotBought3.
        const char* key;
        // The held type decides as well: LotLevel0 takes int32_t 5 but not the text "5", so rows
        // spell their types out.
        SavedValue value;
        bool taken;
    } cases[] = {
        {"LotName23", std::string("Grocery"), true},
        {"LotName", std::string("Grocery"), false},
        {"LotName07", std::string("Grocery"), false},
        {"LotName1000", std::string("Grocery"), false},
        {"LotName0", std::string(""), false},
        {"LotLevel0", int32_t{5}, true},
        {"LotLevel0", std::string("5"), false},
        {"LotItem3", std::string("BottledWater"), true},
        {"LotItem3", std::string("Pizza"), false},
        {"LotBought2", int32_t{94}, true},
        {"LotBought3", int32_t{94}, false},
        {"LotBought0", int32_t{-1}, false},
        {"ItemProduceAmount5", int32_t{1'000'000'000}, true},
        {"ItemProduceAmount5", int32_t{1'000'000'001}, false},
        {"PlayerMoney", std::string("4879143"), true},
        {"PlayerMoney", std::string("-1"), false},
        {"PlayerMoney", 5.0f, false},
        {"SpeedValue", nan, false},
        {"SpeedValue", 2.0f, true},
        {"m_LogoutUnixTime", std::string(""), true},
        {"m_LogoutUnixTime", std::string("0"), false},
        {"m_LogoutUnixTime", std::string("1728036000"), true},
        {"PhotoshopOpen", int32_t{1}, true},
        {"PhotoshopOpen", int32_t{2}, false},
        {"PowerSpawnValue", 0.5f, true},
        {"MissionabcdefghijklmnopReward", std::string("600"), true},
        {"MissionabcdefghijklmnopReward", std::string("1e308"), false},
        {"MissionabcdefghijklmnopPortrait", int32_t{3}, true},
        {"Missionabc-efghijklmnopPortrait", int32_t{3}, false},
        {"ConfirmedDisplayName", std::string("Ana"), true},
        {"ConfirmedDisplayName", std::string("\xff"), false},
        {"Unknown", int32_t{1}, false},
        {"", int32_t{1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!saved_value_fault(c.key, c.value).has_value(), c.taken) << c.key;
    }
    EXPECT_EQ(saved_value_fault(std::string(65, 'k'), int32_t{1}),
              "the key is longer than any the game saves");
}

}  // namespace
