// The town kept on the game's server: brought up to date as it changes, and moved to another
// computer with a code.
#pragma once

#include <functional>
#include <string>

// What a request for the player came to: the code to copy, or the sentence that says what
// happened or why nothing did.
struct CloudTownAnswer {
    bool ok = false;
    std::string text;
    // The transfer code itself, when the answer gives one.
    std::string code = {};
};

// Every answer comes later, on the frame loop.
class CloudTown {
  public:
    using Done = std::function<void(const CloudTownAnswer&)>;

    virtual ~CloudTown() = default;

    // Every frame, with the frame's real seconds. While `town_loaded` is false nothing of the
    // saved game is in use, so a town from the server may be put in its place.
    virtual void update(float unscaled_seconds, bool town_loaded) = 0;
    // Whether the first look at the account's town since the start is still under way; the
    // town waits for it, so that it never opens on a town about to be replaced.
    virtual bool busy() const = 0;
    // A code for the other computer, with when it stops working, or why there is none.
    virtual void ask_transfer_code(Done done) = 0;
    // Links this computer to the account of the code and brings its town here, keeping the
    // town already here as a backup.
    virtual void use_transfer_code(std::string code, Done done) = 0;
    // A sentence for the player, given once (such as where a town was kept as a backup); empty
    // when there is none.
    virtual std::string take_notice() = 0;
};
