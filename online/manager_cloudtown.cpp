// The town kept on the server as the player sees it: the code for another computer, the code
// typed on this one, and what the server's copy did to the town here.
#include "online/manager_cloudtown.h"

#include "online/manager_accountmanager.h"
#include "platform/cloud_town.h"
#include "platform/prefs.h"

namespace {

constexpr const char* kOffline = "Moving a town needs the game's server, and the game is offline.";

void say(engine::Text* label, const std::string& text) {
    if (label) {
        label->text = text;
    }
}

}  // namespace

void Manager_CloudTown::update() {
    CloudTown* cloud = engine().services().cloud_town;
    if (!cloud) {
        return;
    }
    cloud->update(engine().time().unscaled_delta_time(), m_TownLoaded);
    // Kept for a scene that can show it, and for the next menu once this one is leaving.
    if (!m_NoticePanel || t_Leaving) {
        return;
    }
    const std::string notice = cloud->take_notice();
    if (!notice.empty()) {
        say(m_NoticeText, notice);
        m_NoticePanel->set_active(true);
    }
}

void Manager_CloudTown::f_AskTransferCode() {
    say(m_MoveCode, "");
    CloudTown* cloud = engine().services().cloud_town;
    if (!cloud) {
        say(m_MoveMessage, kOffline);
        return;
    }
    say(m_MoveMessage, "Asking the server for a code...");
    cloud->ask_transfer_code(while_alive(t_Alive, [this](const CloudTownAnswer& answer) {
        say(m_MoveCode, answer.code);
        say(m_MoveMessage, answer.text);
    }));
}

void Manager_CloudTown::f_UseTransferCode() {
    CloudTown* cloud = engine().services().cloud_town;
    const std::string code = m_CodeField ? m_CodeField->text : std::string();
    if (!cloud) {
        say(m_CodeMessage, kOffline);
        return;
    }
    if (code.empty()) {
        say(m_CodeMessage, "Type the code the other computer shows.");
        return;
    }
    say(m_CodeMessage, "Linking this computer...");
    cloud->use_transfer_code(code, while_alive(t_Alive, [this](const CloudTownAnswer& answer) {
                                 say(m_CodeMessage, answer.text);
                                 if (answer.ok) {
                                     // The town that came is no first play, whatever this computer
                                     // had before.
                                     Manager_AccountManager::m_FirstTime =
                                         !engine().prefs().has_key("FirstTimePlaying");
                                     t_Leaving = true;
                                     engine().load_scene("menu");
                                 }
                             }));
}

void Manager_CloudTown::f_CloseNotice() {
    if (m_NoticePanel) {
        m_NoticePanel->set_active(false);
    }
}

void Manager_CloudTown::write_state(engine::StateWriter& out) const {
    out.field("m_NoticeText", m_NoticeText ? m_NoticeText->text : std::string());
    out.field("m_MoveCode", m_MoveCode ? m_MoveCode->text : std::string());
    out.field("m_MoveMessage", m_MoveMessage ? m_MoveMessage->text : std::string());
    out.field("m_CodeMessage", m_CodeMessage ? m_CodeMessage->text : std::string());
}
