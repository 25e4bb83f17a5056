// The Statistics page after a scripted day of the real town, drawn by the software renderer:
// its plots show the play and shade the time away, its labels fit at every text size, and
// Share saves the page as a PNG and says where.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "desktop/share_sheet.h"
#include "desktop/view_mapping.h"
#include "shell/rate_manager.h"
#include "stats/gameobject_statspage.h"
#include "tests/desktop/screenshots.h"
#include "tests/shell/panel_town.h"
#include "tests/support/temp_home.h"
#include "time/manager_timestamp.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// 2027-01-02 08:00 UTC.
constexpr double kMorning = 1'798'876'800;

// The named object's own rect in pixels, at the tests' size.
Box rect_box(PanelTown& town, const char* name) {
    return ::rect_box(town.must(name), kWidth, kHeight);
}

// The town's game clock runs from the morning, as the time service would set it; the clock is
// class-wide, so it is stopped again after each test.
class StatsPageShots : public testing::Test {
  protected:
    void SetUp() override {
        Manager_TimeStamp::m_TimeCounting = true;
        Manager_TimeStamp::m_LoginUnixTime = kMorning;
    }
    void TearDown() override {
        Manager_TimeStamp::m_TimeCounting = false;
        Manager_TimeStamp::m_LoginUnixTime.reset();
    }

    void quiet(PanelTown& town) {
        town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend = 1e9f;
    }

    // Hours of play in frames of ten seconds, buying a shop on each button every hour.
    void play_hours(PanelTown& town, int hours) {
        for (int h = 0; h < hours; ++h) {
            for (const char* button : {"ShopButton0", "ShopButton1", "ShopButton0"}) {
                town.tap(button);
            }
            town.frames(360, 10);
        }
    }

    // Six hours, killed, two hours away, then eight hours more: a day of the town.
    void play_day(PanelTown& town) {
        quiet(town);
        play_hours(town, 6);
        town.start();
        quiet(town);
        *Manager_TimeStamp::m_LoginUnixTime += 2 * 3600;
        play_hours(town, 8);
    }

    void open_page(PanelTown& town, const char* range) {
        ASSERT_TRUE(town.tap("MenuButton"));
        town.frames(1);
        ASSERT_TRUE(town.tap("StatsTab"));
        town.frames(1);
        ASSERT_TRUE(town.tap(range));
        town.frames(1);
    }
};

TEST_F(StatsPageShots, TheStatisticsPageAfterAScriptedDay) {
    PanelTown town;
    play_day(town);
    open_page(town, "StatsDay");
    ASSERT_TRUE(town.shown("StatsPage"));
    EXPECT_FALSE(town.shown("StatsEmpty"));

    const engine::LinePlot& income = town.component<engine::LinePlot>("IncomePlot");
    ASSERT_EQ(income.runs.size(), 2u) << "the line breaks at the time away";
    ASSERT_EQ(income.shaded.size(), 1u);
    // Killed after the last save of the clock (once a minute), then two hours away.
    const double away = income.shaded[0].to - income.shaded[0].from;
    EXPECT_GE(away, 118);
    EXPECT_LE(away, 122);
    EXPECT_DOUBLE_EQ(income.x_min, -24 * 60);
    EXPECT_GT(income.y_max, 0);
    const engine::LinePlot& shops = town.component<engine::LinePlot>("ShopsPlot");
    ASSERT_FALSE(shops.runs.empty());
    EXPECT_GT(shops.runs.back().back().y, shops.runs.front().front().y) << "shops were bought";
    EXPECT_EQ(town.text("ShopsPlotStart"), "1 day ago");
    EXPECT_EQ(town.text("MoneyPlotLatest"),
              format_0(Manager_GameManager::m_Instance->m_PlayerMoney));

    const Picture picture = shoot(*town.engine, kWidth, kHeight);
    const std::string kept = testing::TempDir() + "statistics_after_a_day.png";
    std::string error;
    EXPECT_TRUE(desktop::write_screenshot(*town.engine, kWidth, kHeight, kept, error)) << error;

    // The shaded span and the played time beside it are drawn apart: shade against fill.
    const Box plot = rect_box(town, "IncomePlot");
    const auto x_of = [&](double minutes) {
        return static_cast<float>(plot.x0 + (minutes - income.x_min) /
                                                (income.x_max - income.x_min) *
                                                (plot.x1 - plot.x0));
    };
    const float low = static_cast<float>(plot.y1) - 3;
    const Rgb shaded = picture.at(x_of((income.shaded[0].from + income.shaded[0].to) / 2), low);
    const Rgb played = picture.at(x_of(income.runs[1][income.runs[1].size() / 2].x), low);
    const Rgb before = picture.at(x_of(income.x_min + 60), low);
    EXPECT_FALSE(same(shaded, played, 20));
    EXPECT_FALSE(same(shaded, before, 20)) << "time away is marked apart from time not yet played";
    EXPECT_FALSE(same(played, before, 20));

    // The month draws the same day in hours: one point an hour played, the two hours away none.
    ASSERT_TRUE(town.tap("StatsMonth"));
    town.frames(1);
    const engine::LinePlot& hours = town.component<engine::LinePlot>("IncomePlot");
    std::size_t points = 0;
    for (const auto& run : hours.runs) {
        points += run.size();
    }
    EXPECT_GE(points, 14u);
    EXPECT_LE(points, 16u);
    EXPECT_DOUBLE_EQ(hours.x_min, -30 * 24 * 60);
    EXPECT_TRUE(desktop::write_screenshot(*town.engine, kWidth, kHeight,
                                          testing::TempDir() + "statistics_month.png", error))
        << error;
}

TEST_F(StatsPageShots, EveryLabelOfThePageFitsItsBoxAtEachTextSize) {
    PanelTown town;
    quiet(town);
    Manager_GameManager::m_Instance->m_PlayerMoney = 123456789012.0;
    town.frames(30);
    open_page(town, "StatsMonth");
    for (int percent : {100, 125, 150}) {
        SCOPED_TRACE(percent);
        town.engine->application().text_percent = percent;
        town.frames(1);
        for (const char* label : {"StatsTitle", "StatsMonthText", "IncomePlotCaption",
                                  "MoneyPlotLatest", "MoneyPlotTop", "ShopsPlotStart",
                                  "ShopsPlotNow", "StatsAwayText", "StatsShareText"}) {
            SCOPED_TRACE(label);
            const Box drawn = changed_area(*town.engine, label, kWidth, kHeight);
            const Box box = rect_box(town, label);
            ASSERT_FALSE(drawn.empty());
            EXPECT_GE(drawn.x0, box.x0 - 1);
            EXPECT_LE(drawn.x1, box.x1 + 1);
            EXPECT_GE(drawn.y0, box.y0 - 1);
            EXPECT_LE(drawn.y1, box.y1 + 1);
        }
    }
}

class SharedPage : public StatsPageShots {
  protected:
    TempHome home_;
    const std::filesystem::path& root_ = home_.path();
};

TEST_F(SharedPage, ShareSavesThePageAsAPictureAndSaysWhere) {
    PanelTown town;
    quiet(town);
    town.frames(120, 1);
    desktop::DesktopShare share(*town.engine);
    town.engine->services().share = &share;
    town.engine->application().screen_width = kWidth;
    town.engine->application().screen_height = kHeight;
    open_page(town, "StatsHour");
    const Picture page = shoot(*town.engine, kWidth, kHeight);
    ASSERT_TRUE(town.tap("StatsShare"));
    ASSERT_TRUE(town.shown("StatsShareToast"));
    const std::string note = town.text("StatsShareToastText");
    const std::string prefix = "Saved to " + (root_ / "Pictures").string() + "/shopstreet-";
    ASSERT_EQ(note.rfind(prefix, 0), 0u) << note;
    const std::string path = note.substr(std::string("Saved to ").size());
    ASSERT_TRUE(fs::exists(path)) << path;
    ASSERT_EQ(fs::path(path).extension(), ".png");

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(rgba->w, page.width);
    ASSERT_EQ(rgba->h, page.height);
    int differ = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Rgb saved{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
            differ += same(saved, page.at(static_cast<float>(x), static_cast<float>(y)), 8) ? 0 : 1;
        }
    }
    SDL_FreeSurface(rgba);
    // The shoppers walk on under the page's veil between the two pictures.
    EXPECT_LT(differ, page.width * page.height / 100) << "the picture is the page as shown";
}

}  // namespace
