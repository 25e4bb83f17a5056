// Sharing a picture of the town and telling the player where it was saved.
#include "shell/share_manager.h"

#include "platform/share.h"

void Share_Manager::ShareScreenShotUsingShareSheet() {
    Share* share = engine().services().share;
    if (share == nullptr) {
        engine().log().debug("Share: this build has no way to share");
        return;
    }
    const Share::Result result = share->share_screenshot(kBoast, m_excludedOptions);
    std::string note;
    if (result.saved) {
        note = "Saved to " + result.path;
        engine().log().debug("Share: saved " + result.path);
    } else {
        note = "The picture could not be saved";
        engine().log().error("Share: " + result.error);
    }
    // Both the panel and its text must be set; without either, the outcome goes only to the log
    // and no countdown starts.
    if (m_Toast != nullptr && m_ToastPanel != nullptr) {
        m_Toast->text = note;
        if (engine::Image* back = m_ToastPanel->get<engine::Image>()) {
            back->sprite = result.saved ? m_SavedSprite : m_FailedSprite;
        }
        m_ToastPanel->set_active(true);
        // Sharing again while a note is up gives the new note its full time. m_ToastSeconds must
        // be above zero, because update() hides the panel only on the frame the count runs out.
        t_ToastLeft = m_ToastSeconds;
    }
}

void Share_Manager::update() {
    if (t_ToastLeft <= 0) {
        return;
    }
    // Unscaled time lets the note expire even while game time stands still.
    t_ToastLeft -= engine().time().unscaled_delta_time();
    if (t_ToastLeft <= 0 && m_ToastPanel != nullptr) {
        m_ToastPanel->set_active(false);
    }
}
