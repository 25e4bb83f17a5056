// Every key the game saves, with its type and range; the restores mend what falls outside, and
// an import refuses it.
#include "core/saved_keys.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "core/item_kind.h"
#include "core/manager_street.h"
#include "core/number_format.h"
#include "core/order_keys.h"
#include "core/prefs_encoding.h"
#include "core/shop_price.h"
#include "core/statistics_blocks.h"
#include "core/utf16_text.h"

namespace {

// Bounds far beyond play but below what the restores would still mend without a word.
using shop_price::kMostShopsBought;
constexpr int32_t kMostGoods = 1'000'000'000;
// Widening this also raises kMostReward below and the ranges of the other rules that use it, among
// them the bought counts and an order's Portrait.
constexpr int32_t kMostLevel = 1000;
// The highest index itself. The families pass kMostIndex + 1 as their count, so LotLevel0 to
// LotLevel999 are accepted and LotLevel1000 is not.
constexpr int32_t kMostIndex = 999;
// Works out at 300,000. It is a double because whole_coins compares parsed doubles against it.
constexpr double kMostReward = 300.0 * kMostLevel;

using Check = std::function<std::optional<std::string>(const SavedValue&)>;

// Like the other checks, gives no value when all is well and the reason as text when not. Both
// ends belong to the range. A float is refused even when it is whole, since get_if looks at the
// type held and converts nothing.
std::optional<std::string> whole(const SavedValue& p_Value, int32_t p_Low, int32_t p_High) {
    const auto* number = std::get_if<int32_t>(&p_Value);
    if (!number) {
        return "the game reads it as an int";
    }
    if (*number < p_Low || *number > p_High) {
        return std::to_string(*number) + " is outside " + std::to_string(p_Low) + " to " +
               std::to_string(p_High);
    }
    return std::nullopt;
}

std::optional<std::string> real(const SavedValue& p_Value, double p_Low, double p_High) {
    const auto* number = std::get_if<float>(&p_Value);
    if (!number) {
        return "the game reads it as a float";
    }
    // A NaN compares false with both bounds and would slip through the range test, so finiteness
    // is tested first. The float widens to double exactly, so a bound equal to the largest float
    // still admits that float.
    if (!std::isfinite(*number) || *number < p_Low || *number > p_High) {
        return general_float(*number) + " is outside " + general_double(p_Low) + " to " +
               general_double(p_High);
    }
    return std::nullopt;
}

// Null when the value holds another type. The pointer leads into p_Value and must not outlive it.
const std::string* text_of(const SavedValue& p_Value) {
    return std::get_if<std::string>(&p_Value);
}

Check ints(int32_t p_Low, int32_t p_High) {
    // The bounds are captured by copy, because the check is stored in the rule table and runs long
    // after this call has returned.
    return [=](const SavedValue& v) { return whole(v, p_Low, p_High); };
}

Check floats(double p_Low, double p_High) {
    return [=](const SavedValue& v) { return real(v, p_Low, p_High); };
}

Check flag() {
    // Matches the 1 or 0 that set_bool stores; any other integer is refused here, though get_bool
    // would read it as false.
    return ints(0, 1);
}

// Any finite float: the power-up values' ranges come from the tuning data, and the power-up
// restore holds them to it.
Check any_float() {
    // The low end is minus the largest float, because numeric_limits<float>::min() is the smallest
    // positive normal value. What is left to refuse is a value of another type, an infinity or a
    // NaN.
    return floats(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

// Puts the type test in front of a rule on the text, so the rules themselves can take a plain
// string. The rule is moved into the returned check, which then owns it.
Check text(std::function<std::optional<std::string>(const std::string&)> p_Rule) {
    return [p_Rule = std::move(p_Rule)](const SavedValue& v) -> std::optional<std::string> {
        const std::string* t = text_of(v);
        if (!t) {
            return "the game reads it as a string";
        }
        return p_Rule(*t);
    };
}

std::optional<std::string> not_utf8(const std::string& p_Text) {
    // Bytes that are not UTF-8 turn into U+FFFD on the way to UTF-16, so a damaged text comes back
    // different from what went in.
    if (to_utf8(to_utf16(p_Text)) != p_Text) {
        return std::string("it is not valid UTF-8");
    }
    return std::nullopt;
}

bool is_mission_name(std::string_view p_Name) {
    constexpr std::string_view kPrefix = "Mission";
    constexpr std::size_t kLetters = 16;
    // The length must be exact: 7 for the prefix and 16 after it, 23 in all. That keeps a key such
    // as MissionLevel, with 12 characters, from passing as an order's name.
    if (p_Name.size() != kPrefix.size() + kLetters || !p_Name.starts_with(kPrefix)) {
        return false;
    }
    for (char c : p_Name.substr(kPrefix.size())) {
        // Written as plain ASCII ranges, so the answer does not depend on the locale as
        // std::isalnum would.
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

// A one-key store, so the list encodings read a value exactly as the game reads it.
class OneKey final : public Prefs {
  public:
    // The text is owned but the key is only viewed, so the key must outlive the store. The callers
    // below pass a literal.
    OneKey(std::string_view p_Key, std::string p_Text) : key_(p_Key), text_(std::move(p_Text)) {}
    // Nothing can be changed through this store: each setter and deletion reports failure.
    bool set_int(std::string_view, int32_t) override { return false; }
    bool set_float(std::string_view, float) override { return false; }
    bool set_string(std::string_view, std::string_view) override { return false; }
    int32_t get_int(std::string_view) const override { return 0; }
    float get_float(std::string_view) const override { return 0; }
    std::string get_string(std::string_view p_Key) const override {
        return p_Key == key_ ? text_ : std::string();
    }
    bool has_key(std::string_view p_Key) const override { return p_Key == key_; }
    bool delete_key(std::string_view) override { return false; }
    bool delete_all() override { return false; }
    void begin_transaction() override {}
    bool end_transaction(bool) override { return false; }

  private:
    std::string_view key_;
    std::string text_;
};

// The list encodings write their corruption messages to a log: any line there is a fault.
Check int_list() {
    return text([](const std::string& t) -> std::optional<std::string> {
        engine::Log quiet;
        // The capture has to be in place before the read. A corrupt text still gives status Ok
        // with an empty list, and the error line is what tells it apart.
        const engine::LogCapture said(quiet);
        const IntListRead read = get_int_list(OneKey("k", t), quiet, "k");
        if (read.status != ListReadStatus::Ok || !said.error_lines().empty() ||
            read.values.empty()) {
            return std::string("it is not a list of amounts");
        }
        for (int32_t amount : read.values) {
            // An amount runs from 1 to kMostGoods; zero is refused too, as an order must ask for
            // something.
            if (amount <= 0 || amount > kMostGoods) {
                return "it asks for " + std::to_string(amount) + " goods";
            }
        }
        return std::nullopt;
    });
}

Check string_list(std::function<bool(const std::string&)> p_Element, const char* p_What) {
    // p_What is kept as a bare pointer, so it must be a literal or otherwise live as long as the
    // rule table. It completes both messages, "not a list of ..." and "not one of the ...".
    return text([p_Element = std::move(p_Element),
                 p_What](const std::string& t) -> std::optional<std::string> {
        engine::Log quiet;
        const engine::LogCapture said(quiet);
        const StringListRead read = get_string_list(OneKey("k", t), quiet, "k");
        // Unlike int_list, an empty list passes here, so SavedMissions may name no orders at all.
        if (read.status != ListReadStatus::Ok || !said.error_lines().empty()) {
            return std::string("it is not a list of ") + p_What;
        }
        for (const std::string& element : read.values) {
            if (!p_Element(element)) {
                // The element is passed through UTF-16 and back so that the message stays valid
                // UTF-8 whatever the element holds.
                return "\"" + to_utf8(to_utf16(element)) + "\" is not one of the " + p_What;
            }
        }
        return std::nullopt;
    });
}

std::optional<std::string> money(const std::string& p_Text) {
    double value = 0;
    // Reads with the game's own parser, so a decimal comma is accepted as well: "1234,5" counts as
    // 1234.5. Trailing characters make the parse fail, and a negative sum is refused after it.
    if (!parse_money_text(p_Text, value) || !std::isfinite(value) || value < 0) {
        return "\"" + to_utf8(to_utf16(p_Text)) + "\" is not an amount of money";
    }
    return std::nullopt;
}

// Whole coins from 0 to `most`, in the plain decimal form; else why not, as `what`.
std::optional<std::string> whole_coins(const std::string& p_Text, double most, const char* what) {
    double value = 0;
    const char* end = p_Text.data() + p_Text.size();
    const auto [stop, error] = std::from_chars(p_Text.data(), end, value);
    // The stop position catches a text that only begins as a number: "12,5" stops at the comma,
    // since no comma is replaced here as it is for money. Comparing with the floor refuses
    // fractions, so 150.5 fails against 150 while 150.0 passes.
    if (p_Text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) ||
        value < 0 || value != std::floor(value) || value > most) {
        return "\"" + to_utf8(to_utf16(p_Text)) + "\" is not " + what;
    }
    return std::nullopt;
}

std::optional<std::string> reward(const std::string& p_Text) {
    return whole_coins(p_Text, kMostReward, "a reward an order pays");
}

std::optional<std::string> order_bonus(const std::string& p_Text) {
    // At this bound of 1e15 a double still holds every whole number exactly, so the comparison
    // with the floor remains meaningful.
    return whole_coins(p_Text, kMostOrderBonus, "what the Regulars perk adds to an order");
}

std::optional<std::string> unix_time(const std::string& p_Text) {
    int64_t value = 0;
    const char* end = p_Text.data() + p_Text.size();
    const auto [stop, error] = std::from_chars(p_Text.data(), end, value);
    // An empty text is accepted and skips the other tests. Otherwise the whole text must be one
    // number above zero that fits 64 bits; from_chars reports an overflow as an error.
    if (!p_Text.empty() && (error != std::errc{} || stop != end || value <= 0)) {
        return "\"" + to_utf8(to_utf16(p_Text)) + "\" is not a Unix time";
    }
    return std::nullopt;
}

std::optional<std::string> goods_name(const std::string& p_Text) {
    // Accepts whatever kind the name lookup knows. An order's Request list is stricter and also
    // turns down None.
    if (!item_from_name(p_Text)) {
        return "\"" + to_utf8(to_utf16(p_Text)) + "\" names no goods kind";
    }
    return std::nullopt;
}

std::optional<std::string> shop_name(const std::string& p_Text) {
    // The length counts bytes, not characters, and borrows the limit set for keys.
    if (p_Text.empty() || p_Text.size() > kMostSavedKeyBytes) {
        return std::string("it is not the name of a shop");
    }
    return not_utf8(p_Text);
}

// A key of its own, or a family: the name followed by a decimal index up to `indices` - 1.
struct Rule {
    std::string name;
    // Zero marks a single key whose name must match in full. A count of 3 stands for the name
    // followed by 0, 1 or 2.
    int indices;
    Check check;
};

const std::vector<Rule>& rules() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<Rule> table = [] {
        std::vector<Rule> t = {
            {"LotName", kMostIndex + 1, text(shop_name)},
            {"LotLevel", kMostIndex + 1, ints(0, kMostLevel)},
            {"LotItem", kMostIndex + 1, text(goods_name)},
            {"LotBought", 3, ints(0, kMostShopsBought)},
            {"LotPriceGrowth", 3, floats(0, std::numeric_limits<float>::max())},
            {"ItemProduceAmount", 6, ints(0, kMostGoods)},
            {"PlayerMoney", 0, text(money)},
            {"PeopleLevel", kMostIndex + 1, ints(1, kMostLevel)},
            {"PeopleExperience", kMostIndex + 1, floats(0, std::numeric_limits<float>::max())},
            {"BuildingLevelUpBought", 3, ints(0, kMostLevel)},
            {"BuildingLevelUpValue", 3, any_float()},
            {"PowerDiscountBought", 3, ints(0, kMostLevel)},
            {"PowerDiscountValue", 3, any_float()},
            {"SpeedValue", 0, floats(0, 100)},
            {"MaxSpeedUpMinute", 0, floats(0, 1440)},
            {"MaxSpeedUpSecond", 0, floats(0, 60)},
            {"CurrentSpeedUpMinute", 0, floats(0, 1440)},
            {"CurrentSpeedUpSecond", 0, floats(0, 60)},
            {"MissionLevel", 0, ints(1, kMostLevel)},
            {"CurrentMissionTreshold", 0, ints(1, kMostLevel)},
            {"MaxMissionSlot", 0, ints(1, 12)},
            {"CurrentRegenMinute", 0, floats(0, 1440)},
            {"CurrentRegenSecond", 0, floats(0, 60)},
            {"SavedMissions", 0,
             string_list([](const std::string& name) { return is_mission_name(name); },
                         "orders' names")},
            {"m_LogoutHour", 0, floats(0, 25)},
            {"m_LogoutMinutes", 0, floats(0, 60)},
            {"m_LogoutSeconds", 0, floats(0, 60)},
            {"m_LogoutUnixTime", 0, text(unix_time)},
            {"FirstDelete", 0, flag()},
            {"FirstTimePlaying", 0, flag()},
            {"GameRated", 0, flag()},
            {"GameIsRated", 0, flag()},
            {"ShopstreetSoundOff", 0, flag()},
            {"ConfirmedDisplayName", 0, text([](const std::string& name) {
                 // The limit is in bytes and an empty name passes. The optional is spelled out
                 // because both branches of the conditional need a common type.
                 return name.size() > 256 ? std::optional<std::string>("it is too long")
                                          : not_utf8(name);
             })},
        };
        // The streets moved from and the perks bought.
        constexpr int32_t kMostReputation = Manager_Street::kMostReputation;
        t.push_back({"StreetReputation", 0, ints(0, kMostReputation)});
        t.push_back({"StreetReputationSpent", 0, ints(0, kMostReputation)});
        t.push_back({"StreetMoves", 0, ints(0, kMostReputation)});
        t.push_back({"StreetCoinsEarned", 0, text(money)});
        t.push_back({"StreetCoinsBefore", 0, text(money)});
        t.push_back({"StreetMovePending", 0, ints(0, kMostReputation)});
        t.push_back({"PerkLevel", kMostIndex + 1, ints(0, kMostLevel)});
        for (std::string_view power : {"PowerMissionReward", "PowerProduce", "PowerSpawn",
                                       "PowerOfflineIncome", "PowerOfflineProduce"}) {
            // Each name gives two single keys, such as PowerSpawnBought and PowerSpawnValue, with
            // no index after them, unlike the PowerDiscount families above.
            t.push_back({std::string(power) + "Bought", 0, ints(0, kMostLevel)});
            t.push_back({std::string(power) + "Value", 0, any_float()});
        }
        // The statistics: each slot's key holds a block of its own slot, as the game reads it.
        for (int slot = 0; slot < stats_blocks::kMinuteSlots; ++slot) {
            // The slot is captured by value because the check runs after the loop has ended.
            // Handing it to the decoder ties the block to this key, and the decoder's fault, if
            // there is one, becomes the answer.
            t.push_back({stats_blocks::minute_key(slot), 0, text([slot](const std::string& block) {
                             return stats_blocks::decode_minutes(slot, block).m_Fault;
                         })});
        }
        for (int slot = 0; slot < stats_blocks::kHourSlots; ++slot) {
            t.push_back({stats_blocks::hour_key(slot), 0, text([slot](const std::string& block) {
                             return stats_blocks::decode_hours(slot, block).m_Fault;
                         })});
        }
        for (std::string_view opened : {"PhotoshopOpen", "FoodstoreOpen", "GroceryOpen", "CafeOpen",
                                        "BookstoreOpen", "MallOpen"}) {
            t.push_back({std::string(opened), 0, flag()});
        }
        return t;
    }();
    return table;
}

// The index after a family's name: decimal digits without a leading zero, below `indices`.
bool index_fits(std::string_view p_Digits, int p_Indices) {
    // A leading zero is refused so that "7" and "07" cannot both stand for the same index; "0"
    // alone is fine.
    if (p_Digits.empty() || (p_Digits.size() > 1 && p_Digits.front() == '0')) {
        return false;
    }
    int index = 0;
    const auto [end, error] =
        std::from_chars(p_Digits.data(), p_Digits.data() + p_Digits.size(), index);
    // The number must reach the end of the text, so "12x" fails, and one too large for an int
    // fails by its error code. With 1000 indices, 999 fits and 1000 does not.
    return error == std::errc{} && end == p_Digits.data() + p_Digits.size() && index < p_Indices;
}

}  // namespace

// No value means the key and its value are acceptable; otherwise the text says why not. The sizes
// are tested first, then the rule table, then the pattern of an order's keys.
std::optional<std::string> saved_value_fault(std::string_view p_Key, const SavedValue& p_Value) {
    if (p_Key.size() > kMostSavedKeyBytes) {
        return "the key is longer than any the game saves";
    }
    // Tested before any rule runs, so no check has to decode or parse a text beyond this size.
    // Values of other types pass straight on.
    if (const std::string* t = text_of(p_Value); t && t->size() > kMostSavedTextBytes) {
        return "its text is longer than any the game saves";
    }
    for (const Rule& rule : rules()) {
        // The prefix is tested before substr is called, which keeps the start position within the
        // key. For "LotLevel12" the rest is "12", which fits below 1000.
        const bool named = rule.indices == 0
                               ? p_Key == rule.name
                               : p_Key.starts_with(rule.name) &&
                                     index_fits(p_Key.substr(rule.name.size()), rule.indices);
        if (named) {
            return rule.check(p_Value);
        }
    }
    // An order's keys: its name, then what they hold.
    static const std::array<std::pair<std::string_view, Check>, 5> kOrderKeys = {{
        {"Amount", int_list()},
        {"Request", string_list(
                        [](const std::string& name) {
                            const auto item = item_from_name(name);
                            // None is a kind the lookup can return but not goods that an order can
                            // ask for, so it is refused apart from unknown names.
                            return item && *item != e_ItemToProduce::None;
                        },
                        "goods kinds")},
        {"Reward", text(reward)},
        {kMissionBonusSuffix, text(order_bonus)},
        {"Portrait", ints(0, kMostLevel)},
    }};
    for (const auto& [suffix, check] : kOrderKeys) {
        // ends_with comes first so that the subtraction cannot wrap below zero. A Reward key has
        // 29 characters; without the 6 of its suffix, the 23 of an order's name remain.
        if (p_Key.ends_with(suffix) &&
            is_mission_name(p_Key.substr(0, p_Key.size() - suffix.size()))) {
            return check(p_Value);
        }
    }
    // Whatever matched neither table is refused, so a key newly added to the save needs a rule
    // above or it ends up here.
    return std::string("the game saves no key of that name");
}
