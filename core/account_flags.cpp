// The login's class-wide flags.
#include "core/account_flags.h"

bool LoginFlag::m_LoggedIn = false;
bool FirstPlayFlag::m_FirstTime = false;
