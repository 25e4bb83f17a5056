// The menu's Statistics page: an overlay over the menu with a plot each of income per minute,
// money and shops bought, the choice of range, and Share, with the sampler it reads.
#include <string>

#include "scenes/town_build.h"
#include "scenes/ui_kit.h"
#include "shell/share_manager.h"
#include "stats/gameobject_statspage.h"
#include "stats/manager_statistics.h"

namespace {

// The plots' places on the page, top down, with their names and captions.
struct PlotRow {
    const char* name;
    const char* caption;
    float y;
};
constexpr PlotRow kRows[] = {{"IncomePlot", "Income per minute", 390},
                             {"MoneyPlot", "Money", -30},
                             {"ShopsPlot", "Shops bought", -450}};
constexpr float kPlotX = 60;
constexpr float kPlotWidth = 820;
constexpr float kPlotHeight = 270;

void make_plot(engine::GameObject& page, GameObject_StatsPage& stats, std::size_t q) {
    const PlotRow& row = kRows[q];
    engine::GameObject& frame = ui::image(page, std::string(row.name) + "Frame", "ui/row", kPlotX,
                                          row.y, kPlotWidth + 24, kPlotHeight + 24)
                                    .game_object();
    stats.m_Plots[q] =
        &ui::object(frame, row.name, 0, 0, kPlotWidth, kPlotHeight).add<engine::LinePlot>();
    const float top = row.y + kPlotHeight / 2;
    const float bottom = row.y - kPlotHeight / 2;
    ui::text(page, std::string(row.name) + "Caption", row.caption, -150, top + 50, 620, 56, 38,
             ui::kInk, engine::TextAlign::MiddleLeft);
    stats.m_Latest[q] = &ui::text(page, std::string(row.name) + "Latest", "", 300, top + 50, 300,
                                  56, 38, ui::kInk, engine::TextAlign::MiddleRight);
    // The axis: its top and 0 to the left of the plot, the range's start and now below it.
    const float axis_x = kPlotX - kPlotWidth / 2 - 85;
    stats.m_Tops[q] = &ui::text(page, std::string(row.name) + "Top", "", axis_x, top - 20, 150, 40,
                                30, ui::kInk, engine::TextAlign::MiddleRight, false);
    ui::text(page, std::string(row.name) + "Zero", "0", axis_x, bottom + 20, 150, 40, 30, ui::kInk,
             engine::TextAlign::MiddleRight, false);
    stats.m_Starts[q] =
        &ui::text(page, std::string(row.name) + "Start", "", kPlotX - kPlotWidth / 2 + 150,
                  bottom - 38, 300, 40, 28, ui::kInk, engine::TextAlign::MiddleLeft, false);
    ui::text(page, std::string(row.name) + "Now", "now", kPlotX + kPlotWidth / 2 - 100, bottom - 38,
             200, 40, 28, ui::kInk, engine::TextAlign::MiddleRight, false);
}

}  // namespace

engine::GameObject& make_stats_page(TownBuild& town, engine::GameObject& menu_panel) {
    auto& sampler = town.scene.create("Manager_Statistics").add<Manager_Statistics>();

    // Its button swallows taps, so the menu beneath stays as it is while the page is open.
    engine::Button& backing = ui::button(menu_panel, "StatsPage", "ui/panel", 0, 0, 1020, 1660);
    engine::GameObject& page = backing.game_object();
    auto& stats = page.add<GameObject_StatsPage>();
    stats.m_Statistics = &sampler;
    ui::text(page, "StatsTitle", "Statistics", 0, 760, 600, 80, 60, ui::kInk);
    engine::Button& close = ui::button(page, "StatsClose", "ui/button/red", 440, 760, 90, 90);
    ui::image(close.game_object(), "StatsCloseIcon", "ui/icon/close", 0, 0, 56, 56);
    close.on_click.add([&page] { page.set_active(false); });
    ui::overlay(page, &close);

    const char* names[] = {"StatsHour", "StatsDay", "StatsMonth"};
    const char* labels[] = {"Hour", "Day", "Month"};
    for (int r = 0; r < 3; ++r) {
        engine::Button& choice =
            ui::labelled(page, names[r], labels[r], "ui/button",
                         -300.0f + 300.0f * static_cast<float>(r), 650, 280, 90);
        choice.on_click.add(stats, [r](GameObject_StatsPage& s) { s.f_ChooseRange(r); });
        stats.m_RangeButtons[static_cast<std::size_t>(r)] = &choice;
    }
    for (std::size_t q = 0; q < 3; ++q) {
        make_plot(page, stats, q);
    }
    stats.m_EmptyNote = &ui::image(page, "StatsEmpty", "ui/note", 0, 180, 900, 110).game_object();
    ui::text(*stats.m_EmptyNote, "StatsEmptyText",
             "Statistics start as the town plays on the game's clock", 0, 0, 860, 90, 34,
             ui::kWhite, engine::TextAlign::Center, false);

    // The key to the shading, and Share, along the foot of the page.
    engine::Image& swatch = ui::image(page, "StatsAwayKey", "", -400, -730, 60, 40);
    swatch.color = engine::LinePlot{}.shade;
    swatch.accepts_taps = false;
    ui::text(page, "StatsAwayText", "Time away", -210, -730, 300, 50, 32, ui::kInk,
             engine::TextAlign::MiddleLeft, false);
    // A share of the page's own, whose note stands on the page rather than under it.
    auto& share = town.scene.create("Stats_ShareManager").add<Share_Manager>();
    engine::Button& share_button =
        ui::labelled(page, "StatsShare", "Share", "ui/button/green", 330, -730, 260, 90);
    share_button.on_click.add(share, [](Share_Manager& s) { s.ShareScreenShotUsingShareSheet(); });
    engine::Image& note = ui::image(page, "StatsShareToast", "ui/note", 0, -620, 980, 100);
    share.m_Toast = &ui::text(note.game_object(), "StatsShareToastText", "", 0, 0, 940, 84, 30,
                              ui::kWhite, engine::TextAlign::Center, false);
    share.m_ToastPanel = &note.game_object();
    note.game_object().set_active(false);
    page.set_active(false);
    return page;
}
