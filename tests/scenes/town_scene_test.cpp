// The town as built from the real data: the street's geometry, the named controls, the options,
// and a first shop that earns money.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/manager_gamemanager.h"
#include "lots/gameobject_playinglot.h"
#include "platform/engine.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"

namespace {

// Builds the town from the data directory on an engine of its own, and lets a test look objects up
// by name, tap them and run frames. Each test makes its own Town, so money, shops and settings
// don't carry over from one test to the next.
class Town {
  public:
    // A failed load is reported with EXPECT because the ASSERT macros can't be used in a
    // constructor; construction therefore goes on after the failure.
    explicit Town(TownOptions options = {}) {
        std::string error;
        EXPECT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
        // The settings and the random seed are in place before the scene loads, so that whatever
        // the loading reads or draws comes from them and repeats from run to run.
        engine.services().prefs = &prefs;
        engine.random().seed(7);
        register_town_scene(engine, data, options);
        engine.load_scene_now("town");
    }

    engine::GameObject* find(const char* name) const { return engine.scene()->find(name); }
    engine::GameObject& must(const char* name) const {
        engine::GameObject* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Taps as a player would: only an active, tappable, interactable object takes it.
    bool tap(const char* name) {
        // A missing object and a refused one both give false. The click goes straight to the
        // button with no hit test, so a control covered by another still takes it here; hit_test
        // is what checks covering.
        engine::GameObject* o = find(name);
        if (o == nullptr || engine::tap_refusal(*o) != nullptr) {
            return false;
        }
        o->get<engine::Button>()->on_click.invoke();
        return true;
    }
    // Runs whole frames of a sixtieth of a second, with any fraction of a frame cut off: 0.1 runs
    // 6 frames and 20 runs 1200.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) {
            engine.step(1 / 60.f);
        }
    }

    TownData data;
    MemoryPrefs prefs;
    // Declared last so that it is destroyed first, while the prefs its services point to still
    // exist.
    engine::Engine engine;
};

// World y of a shopper row: the people container's local y carried through its parents.
float row_world_y(const engine::GameObject& people, float local_y) {
    // Only scale and offset are applied, so the result holds as long as the container isn't
    // rotated.
    return people.transform().position().y + local_y * people.transform().lossy_scale().y;
}

TEST(TownScene, LotsStandInRowsOfFourJustAboveTheShopperRows) {
    Town town;
    engine::GameObject& lots = town.must("Lots");
    const engine::GameObject& people = town.must("People");
    // World units per canvas unit. Dividing a world distance by it gives canvas units, in which
    // the expected numbers below are written.
    const float canvas = town.must("Canvas").transform().lossy_scale().y;
    ASSERT_EQ(lots.child_count(), 24u);
    // The shopper rows in the people container's local units, top row first. The gaps differ (275,
    // then 255, then 270), so each lot is measured against its own row; i / 4 picks it, with lots
    // 4 to 7 using 185.
    const float rows[] = {460, 185, -70, -340, -610, -880};
    for (int i = 0; i < 24; ++i) {
        const engine::GameObject& lot = *lots.child(static_cast<std::size_t>(i));
        EXPECT_EQ(lot.name(), "Lot" + std::to_string(i));
        ASSERT_NE(lot.get<GameObject_PlayingLot>(), nullptr);
        const engine::Vector3 at = lot.transform().position();
        const float above = (at.y - row_world_y(people, rows[i / 4])) / canvas;
        EXPECT_NEAR(above, 80, 1) << lot.name();
        // The first lot of a row has no neighbour to its left. The others must share its height
        // and stand further right, which fixes the child order as left to right.
        if (i % 4 != 0) {
            const engine::Vector3 left =
                lots.child(static_cast<std::size_t>(i - 1))->transform().position();
            EXPECT_FLOAT_EQ(at.y, left.y);
            EXPECT_GT(at.x, left.x);
        }
        // Shoppers leave at world x 3, past every lot.
        EXPECT_LT(at.x + lot.transform().size.x / 2 * canvas, 3);
    }
    // The two ends fix both scale and offset: 1340 local units between the rows become 1139 on the
    // canvas, a scale of 0.85, and 460 * 0.85 + 60 gives 451.
    EXPECT_NEAR(row_world_y(people, 460) / canvas, 451, 0.01);
    EXPECT_NEAR(row_world_y(people, -880) / canvas, -688, 0.01);
    EXPECT_NEAR(3 / canvas, 576, 0.01);
}

// An upright box in world units, with x0 <= x1 and y0 <= y1; overlap relies on that order.
struct Rect {
    float x0, y0, x1, y1;
};

// The pivot is the fraction of the size that lies left of and below the position: a width of 2
// with pivot 0.5 at x 3 spans 2 to 4. Rotation isn't taken into account.
Rect world_rect(const engine::GameObject& o) {
    const engine::Transform& t = o.transform();
    const engine::Vector3 p = t.position();
    const engine::Vector3 s = t.lossy_scale();
    const float w = std::abs(t.size.x * s.x);
    const float h = std::abs(t.size.y * s.y);
    return {p.x - t.pivot.x * w, p.y - t.pivot.y * h, p.x + (1 - t.pivot.x) * w,
            p.y + (1 - t.pivot.y) * h};
}

// The comparisons are strict, so boxes that only share an edge don't overlap: one ending at x 3
// and another starting at x 3 are clear of each other.
bool overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Collects buttons depth first. An inactive object drops out with all its children, while a button
// without width is left out but its children are still searched.
void controls_in(const engine::GameObject& o, std::vector<const engine::GameObject*>& out) {
    if (!o.active_self()) {
        return;
    }
    if (o.get<engine::Button>() && o.transform().size.x > 0) {
        out.push_back(&o);
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        controls_in(*o.child(i), out);
    }
}

// Every lot's picture, its level badge and the coins it pays stay clear of every control drawn
// over the street.
TEST(TownScene, NoControlStandsOverAnyLot) {
    Town town;
    // One frame runs before measuring, so the boxes and active states are those the scene has once
    // it is running.
    town.engine.step(1 / 60.f);
    std::vector<const engine::GameObject*> controls;
    for (const char* bar : {"TopBar", "BottomBar", "MenuButton", "ShareButton", "StreetButton"}) {
        controls_in(town.must(bar), controls);
    }
    const engine::GameObject& lots = town.must("Lots");
    for (std::size_t i = 0; i < lots.child_count(); ++i) {
        const Rect lot = world_rect(*lots.child(i));
        for (const engine::GameObject* control : controls) {
            EXPECT_FALSE(overlap(lot, world_rect(*control)))
                << control->name() << " over " << lots.child(i)->name();
        }
    }
}

// Stops at a button, so the text inside one isn't collected; such a caption lies on its own button
// and would count as an overlap.
void labels_in(const engine::GameObject& o, std::vector<const engine::GameObject*>& out) {
    if (!o.active_self() || o.get<engine::Button>()) {
        return;
    }
    if (o.get<engine::Text>()) {
        out.push_back(&o);
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        labels_in(*o.child(i), out);
    }
}

// A label of the top bar may fill its box at the largest text size (the money shrinks only to
// fit it), so no box reaches under a button beside it.
TEST(TownScene, NoLabelOfTheTopBarReachesUnderItsButtons) {
    // The cheat option adds a control, so the layout has to hold both with and without it.
    for (const bool cheats : {false, true}) {
        TownOptions options;
        options.cheats = cheats;
        Town town(options);
        town.engine.step(1 / 60.f);
        std::vector<const engine::GameObject*> controls;
        std::vector<const engine::GameObject*> labels;
        controls_in(town.must("TopBar"), controls);
        labels_in(town.must("TopBar"), labels);
        // Without labels the loops below would compare nothing and the test would pass unnoticed.
        ASSERT_FALSE(labels.empty());
        for (const engine::GameObject* label : labels) {
            for (const engine::GameObject* control : controls) {
                EXPECT_FALSE(overlap(world_rect(*label), world_rect(*control)))
                    << label->name() << " reaches under " << control->name()
                    << (cheats ? " with the cheat" : "");
            }
        }
        // Starting b after a compares each pair once and no control with itself: three controls
        // give 0-1, 0-2 and 1-2.
        for (std::size_t a = 0; a < controls.size(); ++a) {
            for (std::size_t b = a + 1; b < controls.size(); ++b) {
                EXPECT_FALSE(overlap(world_rect(*controls[a]), world_rect(*controls[b])))
                    << controls[a]->name() << " over " << controls[b]->name();
            }
        }
    }
}

TEST(TownScene, DemolitionShowsTheHammerAndSaysHowItWorksUntilItEnds) {
    Town town;
    town.engine.step(1 / 60.f);
    const auto banner_shown = [&town] {
        // Exactly one match is required, so a missing or doubled banner counts as not shown.
        const auto found = town.engine.scene()->find_by_path("DemolitionBanner", true);
        return found.size() == 1 && found.front()->active_in_hierarchy();
    };
    EXPECT_FALSE(banner_shown());
    ASSERT_TRUE(town.tap("DemolishButton"));
    town.engine.step(1 / 60.f);
    EXPECT_TRUE(banner_shown());
    EXPECT_EQ(town.must("DemolitionText").get<engine::Text>()->text, "Tap shops to remove them");
    EXPECT_NE(town.find("DemolitionHammer"), nullptr);
    // The same button ends demolition; there is no separate control for it.
    ASSERT_TRUE(town.tap("DemolishButton"));
    town.engine.step(1 / 60.f);
    EXPECT_FALSE(banner_shown());
}

TEST(TownScene, TheSelectedShopWearsARingAndDemolitionAHammerBesideTheirTints) {
    Town town;
    town.engine.step(1 / 60.f);
    auto& gm = *Manager_GameManager::m_Instance;
    // Enough for both purchases. The frame that follows lets the scene act on the new sum before
    // tap asks whether the button takes a click.
    gm.m_PlayerMoney = 1e6;
    town.engine.step(1 / 60.f);
    ASSERT_TRUE(town.tap("ShopButton0"));
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.engine.step(1 / 60.f);
    // An empty lot is named "Lot", so any other name marks a shop. The indices found here also
    // pick the children of Lots.
    std::vector<int> shops;
    for (std::size_t i = 0; i < gm.m_LotName.size(); ++i) {
        if (gm.m_LotName[i] != "Lot") {
            shops.push_back(static_cast<int>(i));
        }
    }
    ASSERT_EQ(shops.size(), 2u);
    engine::GameObject& lots = town.must("Lots");
    const auto ringed = [&lots](int lot) {
        return lots.child(static_cast<std::size_t>(lot))
            ->find_child("SelectedMark")
            ->active_in_hierarchy();
    };
    // The first shop is clicked directly on its button, so tap's refusal check plays no part.
    lots.child(static_cast<std::size_t>(shops[0]))->get<engine::Button>()->on_click.invoke();
    town.engine.step(1 / 60.f);
    ASSERT_EQ(gm.m_SelectingState, 1);
    EXPECT_TRUE(ringed(shops[0]));
    EXPECT_FALSE(ringed(shops[1])) << "the partner keeps its colour but wears no ring";
    ASSERT_TRUE(town.tap("CancelSelection"));
    town.engine.step(1 / 60.f);
    EXPECT_FALSE(ringed(shops[0]));

    // Demolition marks the shops it may remove with a hammer, the empty lots with none.
    const auto hammered = [&lots](std::size_t lot) {
        return lots.child(lot)->find_child("DemolishMark")->active_in_hierarchy();
    };
    ASSERT_TRUE(town.tap("DemolishButton"));
    town.engine.step(1 / 60.f);
    // Goes over all the lots, so it proves both halves: a hammer on each shop and none on an empty
    // lot.
    for (std::size_t i = 0; i < gm.m_LotName.size(); ++i) {
        EXPECT_EQ(hammered(i), gm.m_LotName[i] != "Lot") << i;
    }
    ASSERT_TRUE(town.tap("DemolishButton"));
    town.engine.step(1 / 60.f);
    EXPECT_FALSE(hammered(static_cast<std::size_t>(shops[0])));
}

TEST(TownScene, ControlsArePresentAndTheCameraShowsTheCanvas) {
    Town town;
    for (const char* name : {"Canvas",
                             "Main Camera",
                             "CancelSelection",
                             "MoneyText",
                             "SpeedUpText",
                             "SpeedUpButton",
                             "ItemRow0",
                             "ItemRow5",
                             "ItemAmount0",
                             "ItemAmount5",
                             "ShopButton0",
                             "ShopButton2",
                             "PriceText0",
                             "PriceText2",
                             "LotLevelText0",
                             "LotLevelText2",
                             "DemolishButton",
                             "PowerUpsButton",
                             "MoneyPopups",
                             "ProductionPopups",
                             "Class_Buildings",
                             "Class_People",
                             "Manager_PowerUps",
                             "Manager_Achievements",
                             "Manager_GameManager"}) {
        town.must(name);
    }
    // The panel can't be found until its button is tapped, and the other two need options that
    // this town leaves off.
    EXPECT_EQ(town.find("PowerUpsPanel"), nullptr);
    EXPECT_EQ(town.find("CheatMoney"), nullptr);
    EXPECT_EQ(town.find("FPSCounter"), nullptr);

    // The main camera sees the 5.625 by 10 world units of the canvas.
    const engine::Matrix4& p = town.engine.scene()->main_camera()->projection;
    EXPECT_NEAR(p[0] * 2.8125f, 1, 1e-5);
    EXPECT_NEAR(p[5] * 5, 1, 1e-5);
}

TEST(TownScene, PowerUpPanelOpensWithElevenRowsAndCloses) {
    Town town;
    ASSERT_TRUE(town.tap("PowerUpsButton"));
    // The reference is kept because the check after closing needs the object itself, and a closed
    // panel may no longer be found by name.
    engine::GameObject& panel = town.must("PowerUpsPanel");
    for (const char* row :
         {"PowerUpMissionReward", "PowerUpDiscount0", "PowerUpDiscount1", "PowerUpDiscount2",
          "PowerUpProduce", "PowerUpSpawn", "PowerUpOfflineIncome", "PowerUpOfflineProduce",
          "PowerUpBuildingLevelUp0", "PowerUpBuildingLevelUp1", "PowerUpBuildingLevelUp2"}) {
        EXPECT_EQ(town.engine.scene()->find_by_path(std::string(row) + "/Buy").size(), 1u) << row;
    }
    town.seconds(0.1f);
    engine::GameObject* level = town.engine.scene()->find_by_path("PowerUpSpawn/Level").at(0);
    EXPECT_EQ(level->get<engine::Text>()->text, "More Shoppers (Lv. 0/15)");
    ASSERT_TRUE(town.tap("PowerUpsClose"));
    EXPECT_FALSE(panel.active_self());
}

TEST(TownScene, CheatMoneyAndFrameTimeOnlyWhenAskedFor) {
    // The braces fill the fields by position, so a change to the order of TownOptions changes what
    // is asked for here.
    Town town(TownOptions{true, true, {}, {}});
    town.must("FPSCounter");
    // No frame runs between reading the money and comparing it, so no shop income can blur the
    // exact difference.
    const double before = Manager_GameManager::m_Instance->m_PlayerMoney;
    ASSERT_TRUE(town.tap("CheatMoney"));
    EXPECT_DOUBLE_EQ(Manager_GameManager::m_Instance->m_PlayerMoney, before + 1000000);
}

// A finger lands on the topmost control under it: a shop, else the street that deselects, and
// nothing under the open power-up panel.
TEST(TownScene, TapsReachTheTopmostControl) {
    Town town;
    town.seconds(0.1f);
    ASSERT_TRUE(town.tap("ShopButton0"));
    town.seconds(0.1f);
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    int shop = -1;
    // Starts from -1 and keeps the last match, so the assertion after the loop fails if the
    // purchase built no such shop.
    for (int i = 0; i < 24; ++i) {
        shop = gm.m_LotName[static_cast<std::size_t>(i)] == "Photocopy Store" ? i : shop;
    }
    ASSERT_GE(shop, 0);
    engine::GameObject& lot = *town.must("Lots").child(static_cast<std::size_t>(shop));
    const engine::Vector3 at = lot.transform().position();
    engine::Scene& scene = *town.engine.scene();
    EXPECT_EQ(engine::hit_test(scene, {at.x, at.y}), &lot);
    // Between two lots of a row, and an empty lot, are the street.
    const engine::Vector3 empty =
        town.must("Lots").child(shop == 0 ? 1 : 0)->transform().position();
    EXPECT_EQ(engine::hit_test(scene, {0, at.y}), town.find("CancelSelection"));
    EXPECT_EQ(engine::hit_test(scene, {empty.x, empty.y}), town.find("CancelSelection"));

    ASSERT_TRUE(town.tap("PowerUpsButton"));
    // Only says that the shop no longer gets the tap; which part of the panel does is left open.
    EXPECT_NE(engine::hit_test(scene, {at.x, at.y}), &lot);
}

// The street works end to end: a bought shop sends shoppers along its row who reach it and pay.
TEST(TownScene, AFirstShopEarnsMoney) {
    Town town;
    // Declared after the town, so it is gone before the engine whose log it captures.
    engine::LogCapture log(town.engine.log());
    town.seconds(0.5f);
    ASSERT_TRUE(town.tap("ShopButton0"));
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    // Read after the purchase, so the price is already paid and the growth measured below is
    // income alone.
    const double after_purchase = gm.m_PlayerMoney;
    town.seconds(20);
    EXPECT_GT(gm.m_PlayerMoney, after_purchase + 10);
    EXPECT_THAT(log.error_lines(), ::testing::IsEmpty());
}

}  // namespace
