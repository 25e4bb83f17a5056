// Posting the town rank and filling the leaderboard's columns from the newest read.
#include "online/leaderboard_manager.h"

#include <string>

#include "core/manager_gamemanager.h"
#include "online/backend_access.h"
#include "online/playfab_mainlogin.h"

Leaderboard_Manager* Leaderboard_Manager::m_Instance = nullptr;

namespace {

// Labels are optional: one that is not set is skipped, here and in the two helpers below.
void set(engine::Text* label, const std::string& text) {
    if (label) {
        label->text = text;
    }
}

void append(engine::Text* label, const std::string& text) {
    if (label) {
        label->text += text;
    }
}

std::string text_of(const engine::Text* label) {
    return label ? label->text : std::string();
}

}  // namespace

// The newest component to wake takes over the shared pointer.
void Leaderboard_Manager::awake() {
    m_Instance = this;
}

// Clears the pointer only while it still names this component. If another one woke first, its
// pointer must survive the end of this one.
void Leaderboard_Manager::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Leaderboard_Manager::write_state(engine::StateWriter& out) const {
    out.field("m_RankText", text_of(m_RankText));
    out.field("m_NameText", text_of(m_NameText));
    out.field("m_MMRText", text_of(m_MMRText));
    out.field("m_YourRankText", text_of(m_YourRankText));
    out.field("m_YourNameText", text_of(m_YourNameText));
    out.field("m_YourMMRText", text_of(m_YourMMRText));
}

// The manager is checked as well because the value to post comes from it. A missing backend is
// left to f_SetLeaderboard.
void Leaderboard_Manager::f_SetLeaderboardButton() {
    if (!PlayFab_MainLogin::m_LoggedIn || !Manager_GameManager::m_Instance) {
        return;
    }
    f_SetLeaderboard(Manager_GameManager::m_Instance->f_LoadShopsBought());
}

void Leaderboard_Manager::f_SetLeaderboard(int p_Value) {
    Backend* backend = backend_of(*this);
    if (!PlayFab_MainLogin::m_LoggedIn || !backend) {
        return;
    }
    m_SetLeaderboards = {StatisticUpdate{"TownRank", p_Value}};
    // Counted before the call, so the count is right even if the answer comes before
    // update_statistics returns.
    ++t_PostsInFlight;
    backend->update_statistics(m_SetLeaderboards,
                               while_alive(t_Alive, [this](const BackendResult<BackendDone>& r) {
                                   if (r.ok()) {
                                       engine().log().debug("Updated");
                                   } else {
                                       log_backend_error(*this, r.error->report);
                                   }
                                   // Lowered after a failure as well as a success, otherwise one
                                   // failed post would hold back a waiting read for good.
                                   --t_PostsInFlight;
                                   // With two posts under way, the first answer lowers the count
                                   // to 1 and the read keeps waiting; the second lowers it to 0
                                   // and sends it. However many reads were asked for meanwhile,
                                   // one goes out.
                                   if (t_PostsInFlight == 0 && t_ReadWaiting) {
                                       t_ReadWaiting = false;
                                       f_SendRead();
                                   }
                               }));
}

void Leaderboard_Manager::f_GetLeaderboard() {
    if (!PlayFab_MainLogin::m_LoggedIn || !backend_of(*this)) {
        return;
    }
    // Stored in the member because f_SendRead may run later, from the answer to a post, and takes
    // the query from there.
    m_GetLeaderboards = LeaderboardQuery{"TownRank", 0, 0, 10};
    if (t_PostsInFlight > 0) {
        t_ReadWaiting = true;
        // A read already on its way would show the rank from before the post.
        ++t_ReadsSent;
    } else {
        f_SendRead();
    }
    f_ClearLabels();
}

void Leaderboard_Manager::f_SendRead() {
    Backend* backend = backend_of(*this);
    if (!backend) {
        return;
    }
    // The callback keeps its own copy of this number to compare with the counter when the answer
    // arrives. If read 4 is under way and f_GetLeaderboard raises the counter to 5 while a post is
    // pending, answer 4 is dropped and the delayed read goes out as 6.
    const uint64_t read = ++t_ReadsSent;
    backend->get_leaderboard(
        m_GetLeaderboards,
        while_alive(t_Alive, [this, read](const BackendResult<std::vector<LeaderboardEntry>>& r) {
            // Tested before the error check, so the failure of an outdated read can't blank
            // columns that a newer one has filled.
            if (read != t_ReadsSent) {
                return;
            }
            if (!r.ok()) {
                log_backend_error(*this, r.error->report);
                f_ClearLabels();
                return;
            }
            f_ShowEntries(r.value);
        }));
}

// Each answer replaces the columns, so two reads never leave two lists one after the other.
void Leaderboard_Manager::f_ShowEntries(const std::vector<LeaderboardEntry>& p_Entries) {
    f_ClearLabels();
    // Names may be absent or shared; only the server's id says which row is the player's.
    const Backend* backend = backend_of(*this);
    // Without a backend the id stays empty, and the test in the loop then matches no row, not even
    // an entry that has an empty id.
    const std::string own = backend ? backend->player_id() : std::string();
    for (std::size_t i = 0; i < p_Entries.size(); ++i) {
        const LeaderboardEntry& entry = p_Entries[i];
        // The rank is the position in the answer, so the first entry is 1, and two entries with
        // equal values still get different ranks.
        const std::string rank = std::to_string(i + 1);
        const std::string value = std::to_string(entry.value);
        append(m_RankText, rank + "\n");
        // A missing name still adds its line break, which keeps the three columns level row by
        // row.
        append(m_NameText, entry.display_name.value_or(std::string()) + "\n");
        append(m_MMRText, value + "\n");
        // When the player is not among the entries, the player's own labels stay empty from the
        // clearing above.
        if (!own.empty() && entry.player_id == own) {
            set(m_YourRankText, rank);
            set(m_YourNameText, entry.display_name.value_or(std::string()));
            set(m_YourMMRText, value);
        }
    }
}

// Covers the columns and the player's own row together, so a row from an earlier answer can't
// stand beside a new list.
void Leaderboard_Manager::f_ClearLabels() {
    for (engine::Text* label :
         {m_RankText, m_NameText, m_MMRText, m_YourRankText, m_YourNameText, m_YourMMRText}) {
        set(label, std::string());
    }
}
