// The backend login's class-wide flag, which the offline check waits for.
#pragma once

class PlayFab_MainLogin {
  public:
    // True once the backend login has succeeded in this process; survives scene changes.
    static bool m_LoggedIn;
};
