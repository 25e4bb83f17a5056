// Merges damaged rects: each draw of a rect costs a pass over the frame's copies and a change of
// the clip, so close ones are joined, and a frame damaged nearly all over is drawn whole.
#include "desktop/damage.h"

#include <algorithm>

namespace desktop {

namespace {

// Rects this close are joined, sparing a pass for a sliver between them.
constexpr int kJoinPixels = 8;
// Beyond this share of the output damaged, or this many rects, one rect covers it all.
constexpr double kMostOfTheOutput = 0.6;
constexpr std::size_t kMostRects = 48;

long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

bool near(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x - kJoinPixels < b.x + b.w && b.x - kJoinPixels < a.x + a.w &&
           a.y - kJoinPixels < b.y + b.h && b.y - kJoinPixels < a.y + a.h;
}

}  // namespace

Damage::Damage(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

void Damage::add(const SDL_Rect& rect) {
    const SDL_Rect output{0, 0, width_, height_};
    SDL_Rect joined{};
    if (!SDL_IntersectRect(&rect, &output, &joined)) {
        return;
    }
    // A joined rect may now be near one it was not near before, so look again from the start.
    for (std::size_t i = 0; i < rects_.size();) {
        if (near(rects_[i], joined)) {
            SDL_UnionRect(&rects_[i], &joined, &joined);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects_.push_back(joined);
    long long damaged = 0;
    for (const SDL_Rect& r : rects_) {
        damaged += area(r);
    }
    if (rects_.size() > kMostRects ||
        static_cast<double>(damaged) > kMostOfTheOutput * static_cast<double>(area(output))) {
        rects_.assign(1, output);
    }
}

}  // namespace desktop
