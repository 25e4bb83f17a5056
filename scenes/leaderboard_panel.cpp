// The town-rank panel: three columns of the top ten and the player's own row, drawn like the
// power-up panel, opened from a button on the top bar.
#include "online/leaderboard_manager.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

namespace {

// The board lists the top ten, a line each; each column keeps its lines in rows of their own,
// so a long name or a large number moves no other line.
constexpr int kBoardRows = 10;

engine::Text& column(engine::GameObject& panel, std::string name, float x, float w,
                     engine::TextAlign align) {
    engine::Text& text =
        ui::text(panel, std::move(name), "", x, 290, w, 700, 44, ui::kInk, align, false);
    text.rows = kBoardRows;
    return text;
}

void make_own_row(engine::GameObject& panel, Leaderboard_Manager& board) {
    engine::GameObject& row =
        ui::image(panel, "YourRow", "ui/row", 0, -560, 960, 118).game_object();
    board.m_YourRankText = &ui::text(row, "YourRankText", "", -380, 0, 120, 80, 44, ui::kInk);
    board.m_YourNameText = &ui::text(row, "YourNameText", "", -40, 0, 520, 80, 44, ui::kInk,
                                     engine::TextAlign::MiddleLeft);
    board.m_YourNameText->rows = 1;
    board.m_YourNameText->elide = true;
    board.m_YourMMRText = &ui::text(row, "YourMMRText", "", 370, 0, 200, 80, 44, ui::kInk);
}

}  // namespace

void make_leaderboard_panel(TownBuild& town) {
    auto& board = town.scene.create("Leaderboard_Manager").add<Leaderboard_Manager>();

    // Its button swallows taps, so the street underneath stays untouched while it is open.
    engine::Button& backing =
        ui::button(*town.canvas, "LeaderboardPanel", "ui/panel", 0, -40, 1020, 1660);
    engine::GameObject& panel = backing.game_object();
    ui::text(panel, "LeaderboardTitle", "Town Ranks", 0, 760, 600, 80, 60, ui::kInk);
    engine::Button& close =
        ui::button(panel, "LeaderboardClose", "ui/button/red", 440, 760, 90, 90);
    close.on_click.add([&panel] { panel.set_active(false); });
    ui::overlay(panel, &close);
    ui::image(close.game_object(), "LeaderboardCloseIcon", "ui/icon/close", 0, 0, 56, 56);

    ui::text(panel, "RankHeading", "Rank", -380, 680, 160, 60, 40, ui::kInk);
    ui::text(panel, "NameHeading", "Name", -40, 680, 520, 60, 40, ui::kInk,
             engine::TextAlign::MiddleLeft);
    ui::text(panel, "MMRHeading", "Shops", 370, 680, 200, 60, 40, ui::kInk);
    board.m_RankText = &column(panel, "RankText", -380, 120, engine::TextAlign::UpperCenter);
    board.m_NameText = &column(panel, "NameText", -40, 520, engine::TextAlign::UpperLeft);
    // Names are cut short to the column rather than shrunk, so they all read at one size.
    board.m_NameText->elide = true;
    board.m_MMRText = &column(panel, "MMRText", 370, 200, engine::TextAlign::UpperCenter);
    ui::text(panel, "YourHeading", "You", 0, -460, 600, 60, 40, ui::kInk);
    make_own_row(panel, board);
    panel.set_active(false);

    engine::GameObject* bar = town.canvas->find_child("TopBar");
    engine::Button& open =
        ui::button(bar ? *bar : *town.canvas, "LeaderboardButton", "ui/button", -30, 80, 110, 90);
    ui::text(open.game_object(), "LeaderboardButtonText", "Ranks", 0, 0, 110, 60, 26, ui::kWhite);
    open.on_click.add([&panel] { panel.set_active(true); });
    open.on_click.add(board, [](Leaderboard_Manager& b) { b.f_SetLeaderboardButton(); });
    open.on_click.add(board, [](Leaderboard_Manager& b) { b.f_GetLeaderboard(); });
}
