// The account's class-wide fields: whether this is the first play on the device, and the name.
#pragma once

#include <string>

class Manager_AccountManager {
  public:
    // True on the first play on the device, until the tutorial has been opened.
    static bool m_FirstTime;
    static std::string m_Username;
};
