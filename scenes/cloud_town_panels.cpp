// The panels of the town kept on the server: "I have a code" in the main menu, "Move to another
// computer" in the town's settings, and the notice of a town kept as a backup.
#include "scenes/cloud_town_panels.h"

#include "online/manager_cloudtown.h"
#include "scenes/ui_kit.h"
#include "shell/manager_menupanel.h"

void make_code_panels(engine::Scene& scene, engine::GameObject& canvas) {
    auto& cloud = scene.create("Manager_CloudTown").add<Manager_CloudTown>();

    // Below the name panel, which a new computer shows first: the code is what it needs.
    engine::Button& open =
        ui::labelled(canvas, "HaveCodeButton", "I have a code", "ui/button", 0, -740, 600, 110);
    // Its button swallows taps, so nothing underneath reacts while the player types.
    engine::GameObject& panel =
        ui::button(canvas, "CodePanel", "ui/panel", 0, 0, 960, 820).game_object();
    ui::text(panel, "CodeTitle", "Your town from another computer", 0, 320, 880, 90, 48, ui::kInk);
    ui::text(panel, "CodeHelp",
             "On the other computer, open the menu's Settings and choose \"Move to another "
             "computer\". Type the code it shows here.",
             0, 190, 860, 150, 32, ui::kInk, engine::TextAlign::Center, false);
    engine::Image& field_back = ui::image(panel, "CodeField", "ui/row", 0, 40, 700, 120);
    field_back.accepts_taps = false;
    auto& field = field_back.game_object().add<engine::InputField>();
    field.placeholder = "Code";
    field.character_limit = 20;
    cloud.m_CodeField = &field;
    cloud.m_CodeMessage = &ui::text(panel, "CodeMessage", "", 0, -100, 860, 130, 32, ui::kInk,
                                    engine::TextAlign::Center, false);
    engine::Button& use = ui::labelled(panel, "UseCodeButton", "Link this computer",
                                       "ui/button/green", 0, -210, 560, 120);
    use.on_click.add(cloud, [](Manager_CloudTown& c) { c.f_UseTransferCode(); });
    engine::Button& back = ui::labelled(panel, "CodeBack", "Back", "ui/button", 0, -335, 300, 100);
    back.on_click.add([&panel] { panel.set_active(false); });
    // Over the menu and the name panel: nothing beneath takes a tap or a key, and Esc goes back.
    ui::overlay(panel, &back);
    open.on_click.add([&panel] { panel.set_active(true); });
    panel.set_active(false);

    engine::GameObject& notice =
        ui::button(canvas, "CloudNotice", "ui/panel", 0, 0, 960, 820).game_object();
    cloud.m_NoticeText = &ui::text(notice, "CloudNoticeText", "", 0, 90, 880, 560, 34, ui::kInk,
                                   engine::TextAlign::UpperLeft, false);
    engine::Button& ok =
        ui::labelled(notice, "CloudNoticeOk", "OK", "ui/button/green", 0, -320, 300, 110);
    ok.on_click.add(cloud, [](Manager_CloudTown& c) { c.f_CloseNotice(); });
    ui::overlay(notice, &ok);
    notice.set_active(false);
    cloud.m_NoticePanel = &notice;
}

engine::GameObject& make_move_page(engine::Scene& scene, engine::GameObject& settings,
                                   engine::GameObject& base, Manager_MenuPanel& menu) {
    auto& cloud = scene.create("Manager_CloudTown").add<Manager_CloudTown>();
    cloud.m_TownLoaded = true;
    engine::GameObject& page = ui::object(settings, "MovePage", 0, 0, 980, 1400);
    ui::text(page, "MoveTitle", "Move to another computer", 0, 480, 900, 90, 48, ui::kInk);
    cloud.m_MoveCode = &ui::text(page, "MoveCode", "", 0, 300, 900, 140, 80, ui::kInk);
    cloud.m_MoveMessage = &ui::text(page, "MoveMessage", "", 0, 80, 880, 260, 34, ui::kInk,
                                    engine::TextAlign::Center, false);
    engine::Button& back = ui::labelled(page, "MoveBack", "Back", "ui/button", 0, -520, 300, 110);
    back.on_click.add(menu, [&base](Manager_MenuPanel& m) { m.f_OpenMenuPanel2(&base); });
    page.set_active(false);

    engine::Button& open = ui::labelled(base, "MoveButton", "Move to another computer", "ui/button",
                                        0, -200, 600, 120);
    open.on_click.add(menu, [&page](Manager_MenuPanel& m) { m.f_OpenMenu2(&page); });
    open.on_click.add(cloud, [](Manager_CloudTown& c) { c.f_AskTransferCode(); });
    return page;
}
