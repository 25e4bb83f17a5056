// The tutorial that the first play opens: four drawn pages with buttons to turn them.
#include "core/manager_gamemanager.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"
#include "shell/howtoplay_manger.h"

void make_tutorial(TownBuild& town) {
    engine::Button& backing = ui::button(*town.canvas, "HowToPlay", "ui/panel", 0, 0, 960, 1480);
    engine::GameObject& viewer = backing.game_object();
    auto& pages = viewer.add<Howtoplay_Manger>();
    pages.m_Tutorial = {"tutorial/0", "tutorial/1", "tutorial/2", "tutorial/3"};
    pages.m_SpriteRenderer = &ui::image(viewer, "TutorialPage", "tutorial/0", 0, 90, 880, 1180);

    engine::Button& previous =
        ui::button(viewer, "TutorialPrevious", "ui/button", -230, -610, 340, 120);
    previous.on_click.add(pages, [](Howtoplay_Manger& h) { h.f_PageNavigation(-1); });
    ui::text(previous.game_object(), "TutorialPreviousText", "Back", 0, 0, 300, 80, 50, ui::kWhite);
    engine::Button& next =
        ui::button(viewer, "TutorialNext", "ui/button/green", 230, -610, 340, 120);
    next.on_click.add(pages, [](Howtoplay_Manger& h) { h.f_PageNavigation(1); });
    ui::text(next.game_object(), "TutorialNextText", "Next", 0, 0, 300, 80, 50, ui::kWhite);
    pages.m_ButtonPrevious = &previous;
    // The corner cross (and Esc) skips the rest of the tutorial, as on every other panel.
    engine::Button& close = ui::button(viewer, "TutorialClose", "ui/button/red", 410, 690, 90, 90);
    close.on_click.add([&viewer] { viewer.set_active(false); });
    ui::image(close.game_object(), "TutorialCloseIcon", "ui/icon/close", 0, 0, 56, 56);
    ui::overlay(viewer, &close);

    town.gm->m_HowToPlay = &viewer;
    viewer.set_active(false);
}
