// Sharing a picture of the game: the platform saves the current screen and hands a text on.
#pragma once

#include <string>
#include <vector>

class Share {
  public:
    virtual ~Share() = default;

    struct Result {
        bool saved = false;
        // Where the picture was saved, when it was.
        std::string path;
        // Why it was not, in words for the log.
        std::string error;
    };

    // Saves a picture of the current screen and offers `text` and the picture's place to the
    // player's other applications, leaving out the targets named in `excluded`.
    virtual Result share_screenshot(const std::string& text,
                                    const std::vector<std::string>& excluded) = 0;
};
