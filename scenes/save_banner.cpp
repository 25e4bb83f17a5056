// The banner that tells the player, for as long as it lasts, that progress is not being saved.
#include "scenes/save_banner.h"

#include <string>

#include "platform/prefs.h"
#include "scenes/ui_kit.h"

void SaveBanner::update() {
    const SaveProblem problem = engine().prefs().save_problem();
    const bool failing = problem != SaveProblem::None;
    if (failing) {
        m_Message->text =
            "Progress is not being saved: " + std::string(save_problem_cause(problem));
    }
    if (m_Panel->active_self() != failing) {
        m_Panel->set_active(failing);
    }
}

SaveBanner& make_save_banner(engine::GameObject& canvas) {
    // Just below the top bar, clear of the money and the goods.
    engine::GameObject& holder = ui::object(canvas, "SaveBanner", 0, 580, 1040, 84);
    engine::Image& panel = ui::image(holder, "SaveBannerPanel", "ui/banner", 0, 0, 1040, 84);
    // It only tells; taps go through to the street below.
    panel.accepts_taps = false;
    SaveBanner& banner = holder.add<SaveBanner>();
    banner.m_Panel = &panel.game_object();
    banner.m_Message =
        &ui::text(panel.game_object(), "SaveBannerText", "", 0, 0, 1000, 70, 34, ui::kWhite);
    panel.game_object().set_active(false);
    return banner;
}

void SaveBanner::remap(const engine::CloneMap& map) {
    m_Panel = map.map(m_Panel);
    m_Message = map.map(m_Message);
}
