// The account's class-wide fields, which live for the whole process.
#include "online/manager_accountmanager.h"

bool Manager_AccountManager::m_FirstTime = false;
std::string Manager_AccountManager::m_Username;
