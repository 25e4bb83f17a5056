// The login's class-wide flags that the town's manager reads before it pays for the time away or
// opens the first play's tutorial. They outlive a scene; the login (online/'s PlayFab_MainLogin)
// and the account (online/'s Manager_AccountManager) derive from these and set them under their
// own names.
#pragma once

class LoginFlag {
  public:
    // True after a successful login, false after a failed one.
    static bool m_LoggedIn;
};

class FirstPlayFlag {
  public:
    // True when "FirstTimePlaying" was absent at a start; the first logged-in play clears it.
    static bool m_FirstTime;
};
