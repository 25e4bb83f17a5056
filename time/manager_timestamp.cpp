// The game clock's class-wide fields, which live for the whole process.
#include "time/manager_timestamp.h"

float Manager_TimeStamp::m_LoginHour = 0;
float Manager_TimeStamp::m_LoginMinutes = 0;
float Manager_TimeStamp::m_LoginSeconds = 0;
int32_t Manager_TimeStamp::m_OfflineSecond = 0;
bool Manager_TimeStamp::m_TimeCounting = false;
