// The house adverts' frames: the banner strip under the money bar and the video's backdrop.
#include <algorithm>

#include "desktop/art.h"

namespace desktop {

namespace {

// A slim mint strip with a round "AD" tag at its left, so it never reads as a button.
void banner(Paint& p, Fonts& fonts) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    const float r = h * 0.5f;
    const float line = std::max(1.0f, h * 0.05f);
    p.round_rect(1, 1, w - 1, h - 1, r, outlined(hex(0xE9F7EF), hex(0x7FBF9A), line));
    const float tag = h * 0.8f;
    p.round_rect(h * 0.15f, h * 0.1f, h * 0.15f + tag * 1.4f, h * 0.9f, tag * 0.5f,
                 solid(hex(0x3E9C6A)));
    paint_label(p, fonts, "AD", h * 0.15f + tag * 0.7f, h * 0.5f, h * 0.5f, true, Rgba{1, 1, 1, 1});
}

// A deep evening sky behind the video, darker at the bottom where the countdown sits.
void backdrop(Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    p.rect(0, 0, w, h, gradient(hex(0x2B5C8A), hex(0x1A2238)));
    const float glow = std::min(w, h) * 0.42f;
    p.circle(w * 0.5f, h * 0.42f, glow, blurred(Rgba{1, 0.9f, 0.6f, 0.25f}, glow * 0.5f));
}

}  // namespace

bool paint_advert(std::string_view name, Paint& p, Fonts& fonts) {
    p.set_frame({});
    if (name == "advert/banner") {
        banner(p, fonts);
    } else if (name == "advert/backdrop") {
        backdrop(p);
    } else {
        return false;
    }
    return true;
}

}  // namespace desktop
