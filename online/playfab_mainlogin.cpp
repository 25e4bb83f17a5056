// The backend login's class-wide flag, which lives for the whole process.
#include "online/playfab_mainlogin.h"

bool PlayFab_MainLogin::m_LoggedIn = false;
