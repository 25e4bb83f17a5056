// Whether the preference store already holds a game saved by an earlier start.
#pragma once

#include "platform/prefs.h"

// True when the store holds the town ("LotName0" or "PlayerMoney"), any key of the power-up
// records, or the shopper progress: what the town's restores would bring back.
bool holds_saved_town(const Prefs& prefs);
