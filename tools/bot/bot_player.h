// The bot's player: looks at the street, the orders and the shops' prices as a player sees them
// and taps what an attentive player taps.
#pragma once

#include <functional>

#include "tools/bot/bot_town.h"

// Who plays: the attentive player of the pace tables, or a naive one who buys the cheapest shop
// or power-up there is (passing a shop its button says has no partner) and combines the first
// two top-level shops that make something.
enum class BotPlayer { Attentive, Naive };

// What the player remembers between looks: how the present street's reputation has grown.
struct BotMemory {
    double street_opened = 0;
    // The best growth of the income bonus per hour a move from this street would have made.
    double best_rate = 0;
};

// What one look at the town did.
struct LookResult {
    int shops_bought = 0;
    int powerups_bought = 0;
    int merges = 0;
    int combinations = 0;
    int claims = 0;
    // Coins paid for shops and power-ups, so that what the town earned can be told apart.
    double spent = 0;
    int perks_bought = 0;
    // The confirmed move to a new street; the town is built anew at the end of the next frame.
    bool moved = false;
};

// One look: claims the orders the goods cover, merges equal shops, combines top-level partners,
// then buys the cheapest useful shop or power-up while the money allows. Power-ups for time
// away are of no use to a player who never leaves, and are not bought. `after_tap` runs after
// every tap that changed the street, so that a shop merged on in the same look is still seen.
// Then it spends its reputation on perks, the cheapest level first, and moves to a new street
// once the move earns enough: the attentive player once the share by which a move would raise
// its income bonus, per hour of this street, has passed its best; the naive one at once.
LookResult look_and_tap(BotTown& town, BotPlayer player, BotMemory& memory,
                        const std::function<void()>& after_tap);
