// The scene-configured statistic update.
#include "online/playfab_setleaderboard.h"

#include "online/backend_access.h"
#include "online/playfab_mainlogin.h"

// Posts one value under the statistic named in the scene, then runs the success or failure action
// once the answer arrives. When logged out or without a backend, neither action runs.
void PlayFab_SetLeaderboard::remap(const engine::CloneMap& map) {
    m_OnSetSuccess.remap(map);
    m_OnSetFailed.remap(map);
}

void PlayFab_SetLeaderboard::f_SetLeaderboard(int p_Value) {
    Backend* backend = backend_of(*this);
    if (!PlayFab_MainLogin::m_LoggedIn || !backend) {
        return;
    }
    // Replaces the previous request: posting 5 and then 8 leaves one entry, holding 8.
    m_Request = {StatisticUpdate{m_LeaderboardName, p_Value}};
    backend->update_statistics(m_Request,
                               while_alive(t_Alive, [this](const BackendResult<BackendDone>& r) {
                                   if (r.ok()) {
                                       engine().log().debug("Updated");
                                       m_OnSetSuccess.invoke();
                                   } else {
                                       log_backend_error(*this, r.error->report);
                                       m_OnSetFailed.invoke();
                                   }
                               }));
}
