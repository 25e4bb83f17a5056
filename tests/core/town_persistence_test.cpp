// Saving and restoring the town: round trips, damaged and smaller saves, a store giving up half
// way, a kill right after a purchase, and the saves on application events.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/state_json.h"
#include "services/sqlite_prefs.h"
#include "tests/support/mini_town.h"
#include "tests/support/temp_dir.h"
#include "time/manager_timestamp.h"

namespace {

// What a player finds of the town after a start.
struct Town {
    // One entry per lot here and in levels, in lot order, so towns with different lot counts
    // compare unequal.
    std::vector<std::string> names;
    std::vector<int> levels;
    // Shops bought so far, one entry per price record. The price itself is left out of the
    // comparison.
    std::vector<int> bought;
    std::vector<int> amounts;
    double money = 0;
    // Compares member by member, money included, with no tolerance. The test of a store that gives
    // up relies on this to tell a whole save from a mixture of two.
    bool operator==(const Town&) const = default;
};

// Copies the values out of the manager, so the result stays usable after its town is destroyed,
// which is how reopen returns it.
Town snapshot(const Manager_GameManager& gm) {
    // The two empty braces are the bought counts and the goods, which the loops below fill in
    // record order.
    Town t{gm.m_LotName, gm.m_LotLevels, {}, {}, gm.m_PlayerMoney};
    for (const c_LotPrices& record : gm.m_LotPrices) {
        t.bought.push_back(record.m_Bought);
    }
    for (const c_ItemProduced& entry : gm.m_ItemProduced) {
        t.amounts.push_back(entry.m_Amount);
    }
    return t;
}

// Acts as a restart: a second town is built on the same store and only what it restored is handed
// back. Pass the lot count of the town that saved when the result is compared with a snapshot of
// it, since the lists must have equal length.
Town reopen(Prefs& store, int lots = 24) {
    mini::MiniTown town(mini::MiniTownConfig{.lots = lots}, store);
    town.build();
    return snapshot(*town.gm);
}

TEST(TownSave, ShopsEmptyLotsPricesGoodsAndMoneyRoundTrip) {
    MemoryPrefs store;
    {
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        town.build();
        town.place(5, 1, 3);
        // Only the count is set, no price. The 132 expected after the restart has to follow from
        // the count of 2.
        town.gm->m_LotPrices[0].m_Bought = 2;
        town.gm->m_ItemProduced[4].m_Amount = 12;
        town.gm->m_PlayerMoney = 1234.5;
        town.gm->f_SaveLotData();
    }
    // The first town is gone by now, so these lines check the raw texts and numbers in the store
    // before a second town reads them. An empty lot is written out as "Lot", 0 and "None" rather
    // than skipped.
    EXPECT_EQ(store.get_string("LotName5"), "Food Store");
    EXPECT_EQ(store.get_int("LotLevel5"), 3);
    EXPECT_EQ(store.get_string("LotItem5"), "Food");
    EXPECT_EQ(store.get_string("LotName0"), "Lot");
    EXPECT_EQ(store.get_int("LotLevel0"), 0);
    EXPECT_EQ(store.get_string("LotItem0"), "None");
    // Money is kept as text, unlike levels and counts, which are whole numbers in the store.
    EXPECT_EQ(store.get_string("PlayerMoney"), "1234.5");

    mini::MiniTown town(mini::MiniTownConfig{}, store);
    town.build();
    EXPECT_EQ(town.gm->m_LotName[5], "Food Store");
    EXPECT_EQ(town.gm->m_LotLevels[5], 3);
    EXPECT_EQ(town.gm->m_LotItems[5], e_ItemToProduce::Food);
    EXPECT_EQ(town.gm->m_LotItems[0], e_ItemToProduce::None);
    EXPECT_EQ(town.gm->m_LotPrices[0].m_LotPrice, 132);
    EXPECT_EQ(town.gm->m_ItemProduced[4].m_Amount, 12);
    EXPECT_EQ(town.gm->m_PlayerMoney, 1234.5);
}

// Each text is restored in a store of its own. A comma counts as the decimal mark, so "1234,5"
// gives 1234.5, and the exponent form is the one large sums are written in.
TEST(TownSave, MoneyTextsOfEveryFormRestore) {
    const struct {
        const char* text;
        double money;
    } cases[] = {{"1234.5", 1234.5}, {"1E+15", 1e15}, {"1234,5", 1234.5}, {"2.5E+16", 2.5e16}};
    for (const auto& c : cases) {
        MemoryPrefs store;
        // The store holds just this name and the money. The rest of a save is absent, and the
        // money has to restore all the same.
        store.set_string("LotName0", "Lot");
        store.set_string("PlayerMoney", c.text);
        EXPECT_EQ(reopen(store).money, c.money) << c.text;
    }
}

TEST(TownSave, LargeMoneyIsWrittenInExponentForm) {
    mini::MiniTown town;
    town.build();
    town.gm->m_PlayerMoney = 1e15;
    // Writes the money with no call to f_SaveLotData, and the text must be one that the restore
    // test above accepts.
    town.gm->f_MoneyOnly();
    EXPECT_EQ(town.prefs.get_string("PlayerMoney"), "1E+15");
}

// Records the registry as the game manager's restore leaves it, before any lot has started.
class RegistryProbe : public engine::ComponentBase<RegistryProbe> {
  public:
    // Copies taken at awake. Reading the manager later would show the items after the lots had put
    // them right.
    std::vector<e_ItemToProduce> items;
    double money = 0;
    void awake() override {
        // Uses m_Instance unchecked, so the game manager has to be awake and restored before this
        // component wakes.
        items = Manager_GameManager::m_Instance->m_LotItems;
        money = Manager_GameManager::m_Instance->m_PlayerMoney;
    }
};

TEST(TownSave, ADamagedValueIsLoggedAndTheRestRestores) {
    MemoryPrefs store;
    {
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        town.build();
        town.place(2, 1, 2);
        town.place(6, 0, 1);
        town.gm->m_ItemProduced[4].m_Amount = 9;
        town.gm->m_PlayerMoney = 555;
        town.gm->f_SaveLotData();
    }
    // Damaged after the first town is gone, so no later save of that town can write good values
    // back over these.
    store.set_string("LotItem2", "Bananas");
    store.set_string("PlayerMoney", "lots");

    mini::MiniTown town(mini::MiniTownConfig{}, store);
    RegistryProbe* probe = nullptr;
    // The hook runs inside build, which puts the probe into the scene in time for its awake to see
    // the restored registry. The pointer it fills is read once build has returned.
    town.on_build = [&probe](mini::MiniTown& t) {
        probe = &t.canvas->create_child("Probe").add<RegistryProbe>();
    };
    // The capture must be open before build, because the restore that logs the damage happens
    // there.
    engine::LogCapture log(town.engine.log());
    town.build();

    const std::vector<std::string> errors = log.error_lines();
    for (const char* key : {"LotItem2", "PlayerMoney"}) {
        // Exactly one line may mention each key: none would hide the damage from whoever reads the
        // log, and two would report it twice.
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [key](const std::string& line) {
                                    return line.find(key) != std::string::npos;
                                }),
                  1)
            << key;
    }
    // Right after the restore the unreadable item is None. Once the lots have started, the checks
    // below find Food again, which can only come from the shop's name because the stored text is
    // still "Bananas".
    EXPECT_EQ(probe->items[2], e_ItemToProduce::None);
    EXPECT_EQ(probe->items[6], e_ItemToProduce::Paper);
    // The unreadable money falls back to the starting 1000, not to the 555 that was saved.
    EXPECT_EQ(probe->money, 1000);
    EXPECT_EQ(town.gm->m_LotName[2], "Food Store");
    EXPECT_EQ(town.gm->m_LotLevels[2], 2);
    EXPECT_EQ(town.gm->m_LotItems[2], e_ItemToProduce::Food);
    EXPECT_EQ(town.gm->m_LotName[6], "Photocopy Store");
    EXPECT_EQ(town.gm->m_ItemProduced[4].m_Amount, 9);
}

// A saved town of empty lots with 500 money; each case then damages it.
void save_empty_town(MemoryPrefs& store, int lot_without_level = -1) {
    for (int i = 0; i < 24; ++i) {
        const std::string index = std::to_string(i);
        store.set_string("LotName" + index, "Lot");
        // The default of -1 matches no lot, so every level is written. Passing 5 leaves LotLevel5
        // absent, which is a different case from a stored 0.
        if (i != lot_without_level) {
            store.set_int("LotLevel" + index, 0);
        }
        store.set_string("LotItem" + index, "None");
    }
    for (int k = 0; k < 3; ++k) {
        store.set_int("LotBought" + std::to_string(k), 0);
    }
    for (int k = 0; k < 6; ++k) {
        store.set_int("ItemProduceAmount" + std::to_string(k), 0);
    }
    // Differs from the 1000 a new town starts with, so a fallback to the starting money can be
    // told from the saved value.
    store.set_string("PlayerMoney", "500");
}

// A Food Store (top level 3 in the small town) on lot 5, as a save would hold it.
void food_store_on_lot_5(MemoryPrefs& store) {
    // Replaces the empty entry already saved for lot 5. Level 2 is below the top level, so the
    // entry is valid until a case changes it.
    store.set_string("LotName5", "Food Store");
    store.set_int("LotLevel5", 2);
    store.set_string("LotItem5", "Food");
}

// One way to spoil a valid save of a Food Store on lot 5, with the name and level the restore must
// arrive at and the complete text of the single error line.
struct DamagedLot {
    const char* what;
    std::function<void(MemoryPrefs&)> damage;
    std::string name;
    int level;
    std::string log_line;
};

// Every damaged lot entry becomes an empty lot or a shop at a level its kind has, with one line
// naming the key; the town then plays without a fault, frame after frame.
TEST(TownRestore, DamagedLotEntriesAreMendedOnceWithOneLogLine) {
    // U+FFFD in UTF-8, which the log line shows in place of the stray byte 0xFF.
    const std::string replacement = "\xEF\xBF\xBD";
    // A level above the top is lowered to 3, while one below 1 empties the lot. A value of the
    // wrong type reads as 0 or as an empty text, so the level stored as "2" is reported as 0 and
    // the name stored as 7 as "".
    const std::vector<DamagedLot> cases = {
        {"a level above the top", [](MemoryPrefs& s) { s.set_int("LotLevel5", 4); }, "Food Store",
         3, "LotLevel5: 4 is above the Food Store's top level 3; restored as 3"},
        {"a level far above the top", [](MemoryPrefs& s) { s.set_int("LotLevel5", 99); },
         "Food Store", 3, "LotLevel5: 99 is above the Food Store's top level 3; restored as 3"},
        {"level 0", [](MemoryPrefs& s) { s.set_int("LotLevel5", 0); }, "Lot", 0,
         "LotLevel5: 0 for a Food Store; restored as an empty lot"},
        {"a negative level", [](MemoryPrefs& s) { s.set_int("LotLevel5", -2); }, "Lot", 0,
         "LotLevel5: -2 for a Food Store; restored as an empty lot"},
        {"a level stored as text", [](MemoryPrefs& s) { s.set_string("LotLevel5", "2"); }, "Lot", 0,
         "LotLevel5: 0 for a Food Store; restored as an empty lot"},
        {"no level",
         [](MemoryPrefs& s) {
             // The store has no single-key delete: rebuild it without the level.
             MemoryPrefs copy;
             // Builds the same save again with LotLevel5 left out, then adds the shop's name and
             // item but no level. Moving the copy over the original drops the old level with
             // everything else.
             save_empty_town(copy, 5);
             copy.set_string("LotName5", "Food Store");
             copy.set_string("LotItem5", "Food");
             s = std::move(copy);
         },
         "Lot", 0, "LotLevel5: no level for a Food Store; restored as an empty lot"},
        {"an empty name", [](MemoryPrefs& s) { s.set_string("LotName5", ""); }, "Lot", 0,
         "LotName5: \"\" names no shop; restored as an empty lot"},
        {"an unknown name", [](MemoryPrefs& s) { s.set_string("LotName5", "Bogus"); }, "Lot", 0,
         "LotName5: \"Bogus\" names no shop; restored as an empty lot"},
        {"a name stored as a number", [](MemoryPrefs& s) { s.set_int("LotName5", 7); }, "Lot", 0,
         "LotName5: \"\" names no shop; restored as an empty lot"},
        {"a name that is not UTF-8",
         [](MemoryPrefs& s) { s.set_string("LotName5", "Food\xFF Store"); }, "Lot", 0,
         "LotName5: \"Food" + replacement + " Store\" names no shop; restored as an empty lot"},
        {"a level on an empty lot",
         [](MemoryPrefs& s) {
             // The item stays "Food" from the valid save. The lot must still end with None and
             // without a second log line.
             s.set_string("LotName5", "Lot");
             s.set_int("LotLevel5", 3);
         },
         "Lot", 0, "LotLevel5: 3 on an empty lot; restored as 0"},
    };
    for (const DamagedLot& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPrefs store;
        // The order matters: a whole empty town, then the valid shop on lot 5, then the damage, so
        // one entry alone is wrong when the town is built.
        save_empty_town(store);
        food_store_on_lot_5(store);
        c.damage(store);
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        // Needs the engine of a constructed town but must come before build, where the damaged
        // entry is read.
        engine::LogCapture log(town.engine.log());
        town.build();
        EXPECT_EQ(town.gm->m_LotName[5], c.name);
        EXPECT_EQ(town.gm->m_LotLevels[5], c.level);
        EXPECT_EQ(town.gm->m_LotItems[5],
                  c.name == "Lot" ? e_ItemToProduce::None : e_ItemToProduce::Food);
        // Compares the whole list, so an extra error about another key fails the case as surely as
        // a missing one.
        EXPECT_EQ(log.error_lines(), std::vector<std::string>{c.log_line});

        // Half a minute of play must add no error line, and the lot itself must agree with the
        // mended registry rather than bring the damaged value back.
        town.seconds(30);
        EXPECT_EQ(log.error_lines().size(), 1u) << log.error_lines().back();
        EXPECT_EQ(town.lots[5]->m_LotName, c.name);
        EXPECT_EQ(town.lots[5]->m_CurrentLevel, c.level);
        // The state line is JSON, whatever bytes the save held.
        EXPECT_TRUE(nlohmann::json::accept(scene_state_json(town.engine)));
    }
}

// Whatever text reaches the state line, it is JSON: bytes that are not UTF-8 show as U+FFFD.
TEST(StateLine, TextThatIsNotUtf8IsReplacedRatherThanEndingTheRun) {
    mini::MiniTown town;
    town.build();
    // Neither 0xFF nor 0xFE can occur in UTF-8. Each is replaced by itself, which is why two
    // U+FFFD are expected below.
    town.gm->m_SelectedLotName = "Food\xff\xfe Store";
    // 0xC3 opens a two-byte character whose second byte is missing, so the text ends in the middle
    // of a character.
    town.lots[3]->m_LotName = std::string("Caf\xc3", 4);
    std::string line;
    // By default nlohmann::json throws when it writes out text that is not UTF-8, which would end
    // the run.
    ASSERT_NO_THROW(line = scene_state_json(town.engine));
    const nlohmann::json state = nlohmann::json::parse(line);
    EXPECT_EQ(state["Manager_GameManager"]["m_SelectedLotName"], "Food\uFFFD\uFFFD Store");
}

// Like DamagedLot, but for single numbers. The reader returns double so that whole numbers, floats
// and money share one table; each of them converts without loss.
struct DamagedNumber {
    const char* key;
    std::function<void(MemoryPrefs&)> damage;
    std::function<double(const Manager_GameManager&)> read;
    double restored;
    std::string log_line;
};

TEST(TownRestore, MoneyGoodsCountsAndTheSpeedUpOutOfRangeAreMendedOnceWithOneLogLine) {
    const auto money = [](const Manager_GameManager& gm) { return gm.m_PlayerMoney; };
    const auto paper = [](const Manager_GameManager& gm) {
        return static_cast<double>(gm.m_ItemProduced[0].m_Amount);
    };
    const auto bought = [](const Manager_GameManager& gm) {
        return static_cast<double>(gm.m_LotPrices[1].m_Bought);
    };
    // A speed-up of 3:00 at twice the speed saved while running (the scene's is 2:00), with one
    // of its values replaced.
    const auto running = [](float minutes, float seconds, const char* key, float value) {
        // Captures by value, because the returned function is called long after the arguments of
        // this call are gone.
        return [=](MemoryPrefs& s) {
            s.set_float("SpeedValue", 2);
            s.set_float("MaxSpeedUpMinute", 3);
            s.set_float("MaxSpeedUpSecond", 0);
            s.set_float("CurrentSpeedUpMinute", minutes);
            s.set_float("CurrentSpeedUpSecond", seconds);
            // Has to come last: it overwrites one of the five values just written, the one that
            // key names.
            s.set_float(key, value);
        };
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto speed = [](const Manager_GameManager& gm) { return double{gm.m_SpeedValue}; };
    const auto minutes_left = [](const Manager_GameManager& gm) {
        return double{gm.m_CurrentSpeedUpMinute};
    };
    const auto seconds_left = [](const Manager_GameManager& gm) {
        return double{gm.m_CurrentSpeedUpSecond};
    };
    const auto full_minutes = [](const Manager_GameManager& gm) {
        return double{gm.m_MaxSpeedUpMinute};
    };
    const auto full_seconds = [](const Manager_GameManager& gm) {
        return double{gm.m_MaxSpeedUpSecond};
    };
    // Counts out of range go to the nearer limit, while other values take a default. A remaining
    // minute of 1E+09 becomes 3, the full time in the save, but an infinite full time becomes 2,
    // the scene's own. Seconds of 75 become 59, since 60 would already be another minute.
    const std::vector<DamagedNumber> cases = {
        {"PlayerMoney", [](MemoryPrefs& s) { s.set_string("PlayerMoney", "-1000"); }, money, 1000,
         "PlayerMoney: -1000 is below 0; restored as 1000"},
        {"PlayerMoney", [](MemoryPrefs& s) { s.set_string("PlayerMoney", "nan"); }, money, 1000,
         "PlayerMoney: \"nan\" is not a number; restored as 1000"},
        {"ItemProduceAmount0", [](MemoryPrefs& s) { s.set_int("ItemProduceAmount0", -7); }, paper,
         0, "ItemProduceAmount0: -7 is below 0; restored as 0"},
        {"ItemProduceAmount0", [](MemoryPrefs& s) { s.set_int("ItemProduceAmount0", 2147483647); },
         paper, 1e9, "ItemProduceAmount0: 2147483647 is above 1000000000; restored as 1000000000"},
        {"LotBought1", [](MemoryPrefs& s) { s.set_int("LotBought1", -5); }, bought, 0,
         "LotBought1: -5 is below 0; restored as 0"},
        {"LotBought1", [](MemoryPrefs& s) { s.set_int("LotBought1", 2147483647); }, bought, 1e8,
         "LotBought1: 2147483647 is above 100000000; restored as 100000000"},
        {"SpeedValue", running(1, 30, "SpeedValue", nan), speed, 2,
         "SpeedValue: NaN is not above 0 and at most 100; restored as 2"},
        {"SpeedValue", running(1, 30, "SpeedValue", 1e30f), speed, 2,
         "SpeedValue: 1E+30 is not above 0 and at most 100; restored as 2"},
        {"SpeedValue", running(1, 30, "SpeedValue", -3), speed, 2,
         "SpeedValue: -3 is not above 0 and at most 100; restored as 2"},
        {"CurrentSpeedUpMinute", running(1, 30, "CurrentSpeedUpMinute", 1e9f), minutes_left, 3,
         "CurrentSpeedUpMinute: 1E+09 is above 1440; restored as 3"},
        {"CurrentSpeedUpMinute", running(1, 30, "CurrentSpeedUpMinute", -4), minutes_left, 0,
         "CurrentSpeedUpMinute: -4 is not between 0 and 1440; restored as 0"},
        {"CurrentSpeedUpSecond", running(2, 30, "CurrentSpeedUpSecond", nan), seconds_left, 0,
         "CurrentSpeedUpSecond: NaN is not between 0 and 60; restored as 0"},
        {"CurrentSpeedUpSecond", running(1, 30, "CurrentSpeedUpSecond", 75), seconds_left, 59,
         "CurrentSpeedUpSecond: 75 is not below 60; restored as 59"},
        {"MaxSpeedUpMinute", running(1, 30, "MaxSpeedUpMinute", inf), full_minutes, 2,
         "MaxSpeedUpMinute: Infinity is not between 0 and 1440; restored as 2"},
        {"MaxSpeedUpSecond", running(1, 30, "MaxSpeedUpSecond", 60), full_seconds, 0,
         "MaxSpeedUpSecond: 60 is not from 0 to below 60; restored as 0"},
        // A key of the wrong type used to read 0 without a word.
        {"LotBought1", [](MemoryPrefs& s) { s.set_string("LotBought1", "abc"); }, bought, 0,
         "LotBought1: holds text \"abc\", not a whole number; read as 0"},
        {"LotBought1", [](MemoryPrefs& s) { s.set_string("LotBought1", ""); }, bought, 0,
         "LotBought1: holds text \"\", not a whole number; read as 0"},
        {"LotBought1", [](MemoryPrefs& s) { s.set_string("LotBought1", "\xff\xfe"); }, bought, 0,
         "LotBought1: holds text \"\xEF\xBF\xBD\xEF\xBF\xBD\", not a whole number; read as 0"},
        {"ItemProduceAmount0", [](MemoryPrefs& s) { s.set_float("ItemProduceAmount0", 5.5f); },
         paper, 0, "ItemProduceAmount0: holds float 5.5, not a whole number; read as 0"},
        {"PlayerMoney", [](MemoryPrefs& s) { s.set_int("PlayerMoney", 5000); }, money, 1000,
         "PlayerMoney: holds int 5000, not a text; read as \"1000\""},
        {"SpeedValue",
         [&running](MemoryPrefs& s) {
             // Saves a valid speed of 3 and then puts text over it. The expected 2 is the speed of
             // a new town, so neither the old value nor a 0 can pass for it.
             running(1, 30, "SpeedValue", 3)(s);
             s.set_string("SpeedValue", "fast");
         },
         speed, 2, "SpeedValue: holds text \"fast\", not a number; read as 2"},
    };
    for (const DamagedNumber& c : cases) {
        SCOPED_TRACE(c.log_line);
        MemoryPrefs store;
        // Saved first, so the damaged key replaces a good one, or in the speed-up cases adds a
        // running speed-up to a town that is otherwise in order.
        save_empty_town(store);
        c.damage(store);
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        engine::LogCapture log(town.engine.log());
        town.build();
        EXPECT_EQ(c.read(*town.gm), c.restored);
        EXPECT_EQ(log.error_lines(), std::vector<std::string>{c.log_line});
        // The price follows the bought count, so even the highest count of 100000000 must give a
        // price that has not wrapped below 0.
        EXPECT_GE(town.gm->m_LotPrices[1].m_LotPrice, 0);
    }
}

TEST(TownRestore, GoodsStopAtTheCeilingInsteadOfWrappingRound) {
    mini::MiniTown town;
    town.build();
    town.place(0, 0, 1);
    // A reference into the registry, so the checks below see what the lot has added since.
    c_ItemProduced& paper = town.gm->m_ItemProduced[0];
    // One short of the ceiling: the first production reaches it and the second has to leave it
    // there.
    paper.m_Amount = c_ItemProduced::kMostAmount - 1;
    town.lots[0]->f_UpdateProducedItems(0);
    town.lots[0]->f_UpdateProducedItems(0);
    EXPECT_EQ(paper.m_Amount, c_ItemProduced::kMostAmount);
    // The largest 32-bit int. Added plainly to any amount above 0 it would overflow, so the limit
    // has to be applied without forming that sum in an int.
    paper.f_Add(2147483647);
    EXPECT_EQ(paper.m_Amount, c_ItemProduced::kMostAmount);
    // Nothing here calls a save, so the stored amount was written by the calls above, and it too
    // must stay at the ceiling.
    EXPECT_EQ(town.prefs.get_int("ItemProduceAmount0"), c_ItemProduced::kMostAmount);
}

TEST(TownSave, ASmallerSavedTownLeavesTheExtraLotsEmpty) {
    MemoryPrefs store;
    {
        mini::MiniTown town(mini::MiniTownConfig{.lots = 4}, store);
        town.build();
        for (int i = 0; i < 4; ++i) {
            town.place(i, 2, 1);
        }
        town.gm->f_SaveLotData();
    }
    // Twice the lots on the same store. Lots 4 to 7 have no entry in it and must come up empty,
    // while the first four keep their shops.
    mini::MiniTown town(mini::MiniTownConfig{.lots = 8}, store);
    town.build();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(town.gm->m_LotName[i], i < 4 ? "Grocery" : "Lot") << i;
        EXPECT_EQ(town.gm->m_LotLevels[i], i < 4 ? 1 : 0) << i;
        EXPECT_EQ(town.gm->m_LotItems[i],
                  i < 4 ? e_ItemToProduce::BottledWater : e_ItemToProduce::None)
            << i;
    }
}

TEST(TownSave, AStoreGivingUpHalfWayLeavesTheWholeSaveBeforeOrAfter) {
    constexpr int kLots = 8;
    bool landed = false;
    // Each round allows one more write than the last and stops at the first save that lands whole.
    // The bound of 200 ends the loop if none does, and the check after it then fails.
    for (int k = 0; k < 200 && !landed; ++k) {
        MemoryPrefs store;
        mini::MiniTown town(mini::MiniTownConfig{.lots = kLots}, store);
        town.build();
        town.place(3, 0, 2);
        town.place(4, 0, 2);
        town.gm->m_PlayerMoney = 500;
        // Puts the earlier town into the store in full, so there is a complete save to fall back
        // on.
        town.gm->f_SaveLotData();
        const Town before = snapshot(*town.gm);

        // A merge: the two shops become one of the next level, and goods and money move on.
        town.clear(3);
        town.place(4, 0, 3);
        // Money, goods and a bought count change along with the lots, so a save that mixed old and
        // new keys would equal neither snapshot.
        town.gm->m_PlayerMoney = 650.25;
        town.gm->m_ItemProduced[0].m_Amount = 4;
        town.gm->m_LotPrices[1].m_Bought = 2;
        const Town after = snapshot(*town.gm);

        store.fail_after_writes(k);
        town.gm->f_SaveLotData();
        // The store has to work again before the restart, so that what is found depends on the
        // interrupted save alone.
        store.stop_failing();
        // Needs kLots: with the default of 24 the lists would be longer than those of both
        // snapshots and could match neither.
        const Town found = reopen(store, kLots);
        EXPECT_TRUE(found == before || found == after) << "store gave up after " << k << " writes";
        landed = found == after;
    }
    EXPECT_TRUE(landed);
}

TEST(TownSave, AKillRightAfterAPurchaseKeepsIt) {
    const TempDir temp;
    const std::string dir = temp.path().string();

    // The child opens the store itself and the parent waits until it is dead, because an SQLite
    // connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(dir, error);
        if (!store) {
            // _exit rather than return, so the child neither runs the destructor of its copy of
            // the temporary directory nor carries on with the test program.
            _exit(2);
        }
        mini::MiniTown town(mini::MiniTownConfig{}, *store);
        town.build();
        town.gm->f_BuyShops(2);
        // SIGKILL cannot be caught, so no destructor and no exit save runs. Whatever the parent
        // finds was written by the purchase itself. The exit below is reached only if raise fails.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a real kill from an ordinary exit: status 2 means the child could not open its store,
    // 3 that it outlived the signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    std::string error;
    std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(dir, error);
    ASSERT_NE(store, nullptr) << error;
    {
        mini::MiniTown town(mini::MiniTownConfig{}, *store);
        town.build();
        // The purchase took 300 of the starting 1000. The next price of 345 is 1.15 times that,
        // and it follows the restored count of 1.
        EXPECT_EQ(town.gm->m_PlayerMoney, 700);
        EXPECT_EQ(town.gm->m_LotPrices[2].m_Bought, 1);
        EXPECT_EQ(town.gm->m_LotPrices[2].m_LotPrice, 345);
        // Counted over the whole town, so the test does not depend on which lot the purchase
        // picked.
        int groceries = 0;
        for (std::size_t i = 0; i < town.gm->m_LotName.size(); ++i) {
            if (town.gm->m_LotName[i] == "Grocery" && town.gm->m_LotLevels[i] == 1) {
                ++groceries;
            }
        }
        EXPECT_EQ(groceries, 1);
    }
}

// A town of busy shops saves every few frames for an hour; the journal beside the store is
// folded back all along, so it stays a small fraction of what it would grow to unchecked, and
// leaving the game empties it.
TEST(ApplicationSave, TheJournalStaysSmallThroughAnHourOfPlay) {
    const TempDir temp;
    const std::string dir = temp.path().string();
    // SQLite names its write-ahead log after the database file with "-wal" added.
    const std::string journal = dir + "/" + SqlitePrefs::file_name + "-wal";
    std::string error;
    std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(dir, error);
    ASSERT_TRUE(store) << error;
    mini::MiniTown town(mini::MiniTownConfig{.popup_animation = true}, *store);
    town.build();
    for (int i = 0; i < 24; i += 3) {
        // With i in steps of 3 this alternates between two shops: kind 0 at level 1 on lots 0, 6,
        // 12 and 18, and kind 3 at level 2 on lots 3, 9, 15 and 21.
        town.place(i, i % 6, 1 + i % 2);
    }
    town.gm->f_SaveLotData();

    constexpr float kStep = 0.25f;
    // 240 frames of 0.25 seconds make one minute of game time.
    constexpr int kFramesPerMinute = 240;
    std::uintmax_t largest = 0;
    for (int minute = 0; minute < 60; ++minute) {
        for (int sample = 0; sample < 10; ++sample) {
            // 24 frames, or 6 seconds of play, between samples, so the hour is measured 600 times.
            town.frames(kFramesPerMinute / 10, kStep);
            std::error_code ec;
            // With an error code file_size does not throw but returns the largest value of its
            // type, so a missing journal breaks the upper limit below instead of passing as small.
            largest = std::max(largest, std::filesystem::file_size(journal, ec));
        }
        // A lot tap saves the whole town, as players do all the time.
        town.gm->f_SaveLotData();
    }
    // Shows that the shops really produced through the hour. With an idle town the size limit
    // would prove nothing.
    EXPECT_GT(town.gm->m_ItemProduced[0].m_Amount, 1000);
    // A journal that had stayed empty would mean the store was not writing through it, and the
    // limit of 256 KiB would hold for no reason.
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, 256u * 1024u);

    town.engine.send_pause(true);
    std::error_code ec;
    // The file must exist and be empty. If it were missing, file_size would return its error value
    // and not 0.
    EXPECT_EQ(std::filesystem::file_size(journal, ec), 0u);
}

TEST(ApplicationSave, ResumingOrGainingFocusWritesNothing) {
    mini::MiniTown town;
    town.build();
    // Taken after build, so writes made while the town starts are not counted.
    const int writes = town.memory_prefs.write_count();
    town.engine.send_pause(false);
    town.engine.send_focus(true);
    EXPECT_EQ(town.memory_prefs.write_count(), writes);
}

TEST(ApplicationSave, PauseFocusLossAndQuitStoreClockSpeedUpAndTown) {
    for (const char* event : {"pause", "focus lost", "quit"}) {
        mini::MiniTown town;
        town.build();
        // These are static and outlast the town, so each round sets them again. The login clock of
        // 13:45:30.5 is expected under the logout keys.
        Manager_TimeStamp::m_LoginHour = 13;
        Manager_TimeStamp::m_LoginMinutes = 45;
        Manager_TimeStamp::m_LoginSeconds = 30.5f;
        Manager_TimeStamp::m_TimeCounting = true;
        town.gm->m_CurrentSpeedUpMinute = 1;
        town.gm->m_CurrentSpeedUpSecond = 12;
        // Raises the money from 1000 to 1001000 without saving it, so the stored sum below can
        // come only from the event.
        town.gm->Cheat_AddMoney();
        // One side is made a std::string so that the texts are compared. Two plain char pointers
        // would compare addresses.
        if (event == std::string("pause")) {
            town.engine.send_pause(true);
        } else if (event == std::string("focus lost")) {
            town.engine.send_focus(false);
        } else {
            town.engine.send_quit();
        }
        const Prefs& prefs = town.prefs;
        EXPECT_EQ(prefs.get_float("m_LogoutHour"), 13) << event;
        EXPECT_EQ(prefs.get_float("m_LogoutMinutes"), 45) << event;
        EXPECT_EQ(prefs.get_float("m_LogoutSeconds"), 30.5f) << event;
        // The test does not set the speed or the full minutes. Both are a new town's own values,
        // which the event has to store beside the time left.
        EXPECT_EQ(prefs.get_float("SpeedValue"), 2) << event;
        EXPECT_EQ(prefs.get_float("MaxSpeedUpMinute"), 2) << event;
        EXPECT_EQ(prefs.get_float("CurrentSpeedUpMinute"), 1) << event;
        EXPECT_EQ(prefs.get_float("CurrentSpeedUpSecond"), 12) << event;
        EXPECT_EQ(prefs.get_string("PlayerMoney"), "1001000") << event;
        // The last of the 24 lots, as a sign that the save went through the whole town and not
        // just the money.
        EXPECT_EQ(prefs.get_string("LotName23"), "Lot") << event;
        EXPECT_EQ(reopen(town.memory_prefs).money, 1001000) << event;
    }
    // Puts the static clock back, since the tests that run later in this process would otherwise
    // inherit it.
    Manager_TimeStamp::m_LoginHour = 0;
    Manager_TimeStamp::m_LoginMinutes = 0;
    Manager_TimeStamp::m_LoginSeconds = 0;
    Manager_TimeStamp::m_TimeCounting = false;
}

TEST(ApplicationSave, ACrashBeforeAnyMoneySaveLosesTheCheat) {
    MemoryPrefs store;
    {
        mini::MiniTown town(mini::MiniTownConfig{}, store);
        town.build();
        // Changes the money in play only. The town then goes out of scope with no pause, focus
        // loss or quit, so nothing stores the new sum and the restart finds the starting 1000.
        town.gm->Cheat_AddMoney();
    }
    EXPECT_EQ(reopen(store).money, 1000);
}

}  // namespace
