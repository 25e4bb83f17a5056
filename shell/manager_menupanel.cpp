// The in-game menu's page switching, the rating link and the erasing of every save.
#include "shell/manager_menupanel.h"

#include <utility>

#include "core/prefs_encoding.h"
#include "shell/manager_sound.h"

namespace {

// Whole-number keys that are no part of the town, which an erase leaves as they are: the
// player's settings, and the mark that this device's first start is behind it (without it the
// fresh town's login would wipe the store once more, settings and all).
const char* const kKeptKeys[] = {Manager_Sound::kSoundOffKey, Manager_Sound::kTextSizeKey,
                                 "FirstDelete"};

// Null entries are skipped, so a list may have unfilled places.
void hide_all(const std::vector<engine::GameObject*>& pages) {
    for (engine::GameObject* page : pages) {
        if (page != nullptr) {
            page->set_active(false);
        }
    }
}

void show(engine::GameObject* page) {
    if (page != nullptr) {
        page->set_active(true);
    }
}

}  // namespace

void Manager_MenuPanel::f_OpenMenu(engine::GameObject* p_Open) {
    hide_all(m_Menus);
    show(p_Open);
}

// Entry 0 is in m_Menus, so hide_all has just switched it off; it is shown again to stand together
// with p_Open, whereas f_OpenMenu leaves p_Open alone. The roster is refreshed on each opening,
// giving rows that hid themselves earlier another chance to appear.
void Manager_MenuPanel::f_OpenMenuPanel(engine::GameObject* p_Open) {
    hide_all(m_Menus);
    show(p_Open);
    show(m_Menus.empty() ? nullptr : m_Menus[0]);
    f_CheckPeople();
}

void Manager_MenuPanel::f_OpenMenu2(engine::GameObject* p_Open) {
    hide_all(m_OpenMenu2);
    show(p_Open);
}

void Manager_MenuPanel::f_OpenMenuPanel2(engine::GameObject* p_Open) {
    hide_all(m_OpenMenu2);
    show(p_Open);
    // An empty list gives null, which show ignores.
    show(m_OpenMenu2.empty() ? nullptr : m_OpenMenu2[0]);
}

void Manager_MenuPanel::f_CloseMenuPanel(engine::GameObject* p_Close) {
    if (p_Close != nullptr) {
        p_Close->set_active(false);
    }
}

void Manager_MenuPanel::f_CheckPeople() {
    if (m_PeopleContainer == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_PeopleContainer->child_count(); ++i) {
        m_PeopleContainer->child(i)->set_active(true);
    }
}

void Manager_MenuPanel::f_ApplicationURL(const std::string& p_URL) {
    const bool opened = engine().application().open_url && engine().application().open_url(p_URL);
    if (m_LinkNote != nullptr) {
        m_LinkNote->text = opened ? "" : kNoBrowser;
    }
    set_bool(engine().prefs(), "GameRated", true);
}

// A store that refuses the wipe keeps the town as it was; the town stays up, unchanged.
// The player's settings are no part of the town: they are written back in the same
// transaction as the wipe, so the erase lands with them or not at all.
void Manager_MenuPanel::f_DeleteSaves() {
    Prefs& prefs = engine().prefs();
    Prefs::Transaction together(prefs);
    std::vector<std::pair<const char*, int32_t>> kept;
    for (const char* key : kKeptKeys) {
        if (prefs.has_key(key)) {
            kept.emplace_back(key, prefs.get_int(key));
        }
    }
    bool wiped = prefs.delete_all();
    for (const auto& [key, value] : kept) {
        wiped = prefs.set_int(key, value) && wiped;
    }
    if (!wiped) {
        together.rollback();
    }
    if (!wiped || !together.commit()) {
        engine().log().error("Delete saves: the store refused; the saved town is kept");
        return;
    }
    engine().log().debug("Saves deleted by the player");
    engine().load_scene(scene().name());
}
