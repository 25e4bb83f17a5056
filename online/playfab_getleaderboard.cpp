// The scene-configured leaderboard read.
#include "online/playfab_getleaderboard.h"

#include "online/backend_access.h"
#include "online/playfab_mainlogin.h"

// Builds a query from the scene's settings and splits the answer into parallel lists of names and
// values before running the success action. A failed read runs the other action and leaves the
// previous lists in place.
void PlayFab_GetLeaderboard::remap(const engine::CloneMap& map) {
    m_OnGetSuccess.remap(map);
    m_OnGetFailed.remap(map);
}

void PlayFab_GetLeaderboard::f_GetLeaderboard() {
    Backend* backend = backend_of(*this);
    if (!PlayFab_MainLogin::m_LoggedIn || !backend) {
        return;
    }
    m_Request = LeaderboardQuery{m_LeaderboardName, m_Version, m_StartPosition, m_EndPosition};
    backend->get_leaderboard(
        m_Request,
        while_alive(t_Alive, [this](const BackendResult<std::vector<LeaderboardEntry>>& r) {
            if (!r.ok()) {
                log_backend_error(*this, r.error->report);
                m_OnGetFailed.invoke();
                return;
            }
            // Emptied first, so a repeated read replaces the old entries instead of adding to
            // them.
            m_DisplayName.clear();
            m_Value.clear();
            for (const LeaderboardEntry& entry : r.value) {
                // A nameless entry still takes a slot, keeping both lists aligned by index.
                m_DisplayName.push_back(entry.display_name.value_or(std::string()));
                m_Value.push_back(entry.value);
            }
            m_OnGetSuccess.invoke();
        }));
}
