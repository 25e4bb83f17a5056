// The painter's shapes as signed distances, covered per pixel for smooth edges.
#include "desktop/paint.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// Pixels of slack kept between a pixel taken to be inside a shape and the depth it must reach.
constexpr float kInsideMargin = 0.02f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Same as std::lround(clamp01(v) * 255) for every float, NaN included (0), at a fraction of
// the cost: the sum is exact in double, so truncating it rounds halves up as lround does.
uint8_t byte_of(float v) {
    const float scaled = v > 0 ? std::min(v, 1.0f) * 255 : 0;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

// No pixel is sure to be inside: every one is covered by its own distance.
struct NoInside {
    Span operator()(float, float) const { return {1, 0}; }
};

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

float distance_to_segment(float x, float y, Point a, Point b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular along a to b, held between the ends. For a (0, 0), b (10,
    // 0) and point (13, 4) it is 1.3, cut to 1, so the distance is 5, measured from b. Equal ends
    // would divide by zero; t 0 then measures from a, and a stroke becomes a dot.
    const float t = len2 > 0 ? clamp01(((x - a.x) * dx + (y - a.y) * dy) / len2) : 0;
    return length(x - (a.x + t * dx), y - (a.y + t * dy));
}

}  // namespace

// t is not limited here, so a value outside 0 to 1 runs past the end colours. Alpha is mixed too,
// which is why darker and lighter give their target colour c.a.
Rgba mix(Rgba from, Rgba to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Rgba darker(Rgba c, float amount) {
    return mix(c, Rgba{0, 0, 0, c.a}, amount);
}
Rgba lighter(Rgba c, float amount) {
    return mix(c, Rgba{1, 1, 1, c.a}, amount);
}
Rgba with_alpha(Rgba c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

Ink solid(Rgba c) {
    return Ink{c, c};
}
Ink outlined(Rgba fill, Rgba line, float width) {
    return Ink{fill, fill, line, width};
}
Ink gradient(Rgba top, Rgba bottom, Rgba line, float width) {
    return Ink{top, bottom, line, width};
}
Ink blurred(Rgba c, float softness) {
    return Ink{c, c, {0, 0, 0, 0}, 0, softness};
}
Ink line_only(Rgba line, float width) {
    return Ink{{0, 0, 0, 0}, {0, 0, 0, 0}, line, width};
}

// Starts fully clear, with sizes below 1 raised to 1. pixels_ is sized from width_ and height_, so
// it must stay declared after them.
Paint::Paint(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

// Returns the frame without setting it. From origin (10, 20) and scale 2, a box at (5, 5) of size
// 50 with 100 units gives origin (20, 30) and scale 1. units must not be 0.
Frame Paint::sub_frame(float x, float y, float size, float units) const {
    return {px(x), py(y), size * frame_.scale / units};
}

// Corners may come in either order, since min and max sort them. margin is in pixels. The end is
// exclusive: edges at 2.3 and 7.6 with margin 1 give pixels 1 to 8.
Paint::PixelBox Paint::box_of(float x0, float y0, float x1, float y1, float margin) const {
    const float left = std::min(px(x0), px(x1)) - margin;
    const float right = std::max(px(x0), px(x1)) + margin;
    const float top = std::min(py(y0), py(y1)) - margin;
    const float bottom = std::max(py(y0), py(y1)) + margin;
    return {std::max(0, static_cast<int>(std::floor(left))),
            std::max(0, static_cast<int>(std::floor(top))),
            std::min(width_, static_cast<int>(std::ceil(right))),
            std::min(height_, static_cast<int>(std::ceil(bottom)))};
}

// `distance` gives the signed distance in pixels from a pixel centre to the shape's edge
// (negative inside); the edge is blended over one pixel, or over the ink's softness.
// `inside(cy, depth)` gives, for a row, pixel centres whose distance is surely below -depth:
// those are fully covered by the body, so their distance need not be worked out. The result
// is the same to the bit either way.
template <class Distance, class Inside>
void Paint::fill(PixelBox box, float top_y, float bottom_y, Distance distance, const Ink& ink,
                 Inside inside) {
    // One pixel is the least softness, which is what smooths the edge of plain inks.
    const float soft = std::max(1.0f, ink.soft * frame_.scale);
    const float line = ink.line_width * frame_.scale;
    const float span = bottom_y - top_y;
    // Covered whole (cover 1) and past the outline (t 1), with room for rounding.
    const float depth = std::max(0.5f * soft, line > 0 ? 0.5f + line : 0.0f) + kInsideMargin;
    for (int y = box.y0; y < box.y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        // One colour a row: with the shape from 0 to 10, the row centred on 2.5 is a quarter of
        // the way down. A flat span would divide by zero, so it takes the top colour.
        const Rgba body =
            span > 0 ? mix(ink.top, ink.bottom, clamp01((cy - top_y) / span)) : ink.top;
        float* row = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(box.x0)) *
                              4];
        const Span in = inside(cy, depth);
        int in_x0 = box.x1;
        int in_x1 = box.x1;
        if (in.lo <= in.hi) {
            // Turns centres into pixel columns, end exclusive: lo 2.2 and hi 6.4 give 2 and 6, as
            // pixel 2 has its centre at 2.5 and pixel 6, at 6.5, is past hi.
            in_x0 = std::clamp(static_cast<int>(std::ceil(in.lo - 0.5f)), box.x0, box.x1);
            in_x1 = std::clamp(static_cast<int>(std::floor(in.hi - 0.5f)) + 1, in_x0, box.x1);
        }
        for (int x = box.x0; x < box.x1; ++x, row += 4) {
            if (x == in_x0 && in_x0 < in_x1) {
                // What the blend below gives with cover and t both 1.
                const float a = body.a;
                const float keep = 1 - a;
                for (; x < in_x1; ++x, row += 4) {
                    row[0] = body.r * a + row[0] * keep;
                    row[1] = body.g * a + row[1] * keep;
                    row[2] = body.b * a + row[2] * keep;
                    row[3] = a + row[3] * keep;
                }
                // The run moved x and row on together, and the pixel after it goes on to the
                // distance code below in the same pass. When the run ends at the box edge there is
                // no such pixel, and without this break that code would paint one too far.
                if (x == box.x1) {
                    break;
                }
            }
            const float d = distance(static_cast<float>(x) + 0.5f, cy);
            // Softness 1 fades from full at d -0.5 through half at 0 to none at 0.5; softness 4
            // spreads that from -2 to 2.
            const float cover = clamp01(0.5f - d / soft);
            if (cover <= 0) {
                continue;
            }
            // Outline and body meet in premultiplied form, so a clear body fades the line out
            // without darkening it.
            const float t = line > 0 ? clamp01(0.5f - (d + line)) : 1;
            // With a 3-pixel line, d -1 gives t 0 (all line), -3 gives 0.5 and -4 gives 1 (all
            // body).
            const float la = ink.line.a * (1 - t);
            const float ba = body.a * t;
            const float a = (la + ba) * cover;
            const float keep = 1 - a;
            row[0] = (ink.line.r * la + body.r * ba) * cover + row[0] * keep;
            row[1] = (ink.line.g * la + body.g * ba) * cover + row[1] * keep;
            row[2] = (ink.line.b * la + body.b * ba) * cover + row[2] * keep;
            row[3] = a + row[3] * keep;
        }
    }
}

// Overwrites rather than blends, and ignores the frame. Colours are multiplied by alpha here
// because the buffer holds them that way.
void Paint::fill_all(Rgba c) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r * c.a;
        pixels_[i + 1] = c.g * c.a;
        pixels_[i + 2] = c.b * c.a;
        pixels_[i + 3] = c.a;
    }
}

void Paint::rect(float x0, float y0, float x1, float y1, const Ink& ink) {
    round_rect(x0, y0, x1, y1, 0, ink);
}

void Paint::round_rect(float x0, float y0, float x1, float y1, float radius, const Ink& ink) {
    const float cx = (px(x0) + px(x1)) / 2;
    const float cy = (py(y0) + py(y1)) / 2;
    const float hw = std::abs(px(x1) - px(x0)) / 2;
    const float hh = std::abs(py(y1) - py(y0)) / 2;
    const float r = std::clamp(radius * frame_.scale, 0.0f, std::min(hw, hh));
    const float soft = std::max(1.0f, ink.soft * frame_.scale);
    fill(
        box_of(x0, y0, x1, y1, soft), cy - hh, cy + hh,
        [=](float x, float y) {
            // qx and qy measure from an inner box shrunk by r. With hw 10, hh 5 and r 2, a point
            // 11 right of the centre has qx 3 and qy -3, so 3 + 0 - 2 = 1 pixel outside.
            const float qx = std::abs(x - cx) - (hw - r);
            const float qy = std::abs(y - cy) - (hh - r);
            return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                   std::min(std::max(qx, qy), 0.0f) - r;
        },
        ink,
        [=](float y, float depth) {
            // Away from the corners' rows the distance is the larger of the two straight
            // edges' distances.
            const float dy = std::abs(y - cy);
            if (dy > hh - r || dy > hh - depth) {
                return Span{1, 0};
            }
            return Span{cx - (hw - depth), cx + (hw - depth)};
        });
}

void Paint::ellipse(float cx, float cy, float rx, float ry, const Ink& ink) {
    const float x = px(cx);
    const float y = py(cy);
    // Keeps the divisions by a and b finite for a zero radius.
    const float a = std::max(std::abs(rx * frame_.scale), 0.01f);
    const float b = std::max(std::abs(ry * frame_.scale), 0.01f);
    const float soft = std::max(1.0f, ink.soft * frame_.scale);
    fill(
        box_of(cx - rx, cy - ry, cx + rx, cy + ry, soft), y - b, y + b,
        [=](float qx, float qy) {
            // Distance scaled by the smaller radius: exact for circles, close for ellipses.
            return (length((qx - x) / a, (qy - y) / b) - 1) * std::min(a, b);
        },
        ink,
        [=](float qy, float depth) {
            // Solves the distance formula for the row: points deeper than depth lie in the ellipse
            // shrunk by k. A circle of radius 10 with depth 0.52 has k 0.948, so its middle row
            // gives a half width of about 9.46. The margin taken off below allows for rounding in
            // the square root.
            const float k = 1 - depth / std::min(a, b);
            const float u = (qy - y) / b;
            if (k <= 0 || std::abs(u) >= k) {
                return Span{1, 0};
            }
            const float half = a * std::sqrt(k * k - u * u) - kInsideMargin;
            return Span{x - half, x + half};
        });
}

void Paint::ring(float cx, float cy, float r, float width, const Ink& ink) {
    const float x = px(cx);
    const float y = py(cy);
    const float radius = r * frame_.scale;
    const float half = width * frame_.scale / 2;
    const float soft = std::max(1.0f, ink.soft * frame_.scale);
    // box_of scales its corners itself, so this radius stays in design units while radius and half
    // are in pixels.
    const float outer = r + width / 2;
    fill(
        box_of(cx - outer, cy - outer, cx + outer, cy + outer, soft), y - radius - half,
        y + radius + half,
        [=](float qx, float qy) { return std::abs(length(qx - x, qy - y) - radius) - half; }, ink,
        NoInside{});
}

void Paint::polygon(std::initializer_list<Point> points, const Ink& ink) {
    polygon(std::vector<Point>(points), ink);
}

void Paint::polygon(const std::vector<Point>& points, const Ink& ink) {
    if (points.size() < 3) {
        return;
    }
    std::vector<Point> p;
    p.reserve(points.size());
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& q : points) {
        p.push_back({px(q.x), py(q.y)});
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    const float soft = std::max(1.0f, ink.soft * frame_.scale);
    fill(
        box_of(x0, y0, x1, y1, soft), py(y0), py(y1),
        [&p](float x, float y) {
            // Nearest edge for the distance, crossings for the side.
            float best = 1e30f;
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is included.
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                best = std::min(best, distance_to_segment(x, y, p[j], p[i]));
                // Counts an edge when one end is past y and the other is not, so an outline
                // passing through a corner on the row counts once there, and a level edge is
                // skipped before the division. Flipping at a crossing makes doubly enclosed areas
                // count as outside.
                if ((p[i].y > y) != (p[j].y > y) &&
                    x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
                    inside = !inside;
                }
            }
            return inside ? -best : best;
        },
        ink, NoInside{});
}

void Paint::line(Point a, Point b, float width, const Ink& ink) {
    const Point pa{px(a.x), py(a.y)};
    const Point pb{px(b.x), py(b.y)};
    const float half = width * frame_.scale / 2;
    const float soft = std::max(1.0f, ink.soft * frame_.scale);
    const float r = width / 2;
    fill(
        box_of(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
               std::max(a.y, b.y) + r, soft),
        std::min(pa.y, pb.y) - half, std::max(pa.y, pb.y) + half,
        [=](float x, float y) { return distance_to_segment(x, y, pa, pb) - half; }, ink,
        NoInside{});
}

void Paint::text(const SDL_Surface& surface, float cx, float cy, Rgba tint) {
    // Pixels are read as 32-bit values below, so a surface of another depth is skipped and nothing
    // is drawn.
    if (surface.format->BytesPerPixel != 4) {
        return;
    }
    // Snapped to whole pixels so glyph pixels copy one to one. The frame moves the centre but does
    // not scale the text.
    const int left = static_cast<int>(std::lround(px(cx) - static_cast<float>(surface.w) / 2));
    const int top = static_cast<int>(std::lround(py(cy) - static_cast<float>(surface.h) / 2));
    // Starts at -top when the text begins above the canvas: top -3 skips three rows.
    for (int y = std::max(0, -top); y < surface.h && top + y < height_; ++y) {
        // pitch counts bytes and may exceed w * 4, so the row offset is added before the cast to
        // 32-bit pixels.
        const auto* src = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = std::max(0, -left); x < surface.w && left + x < width_; ++x) {
            uint8_t r, g, b, a8;
            SDL_GetRGBA(src[x], surface.format, &r, &g, &b, &a8);
            const float a = tint.a * static_cast<float>(a8) / 255.0f;
            if (a <= 0) {
                continue;
            }
            float* dst =
                &pixels_[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(left + x)) *
                         4];
            const float keep = 1 - a;
            dst[0] = tint.r * static_cast<float>(r) / 255.0f * a + dst[0] * keep;
            dst[1] = tint.g * static_cast<float>(g) / 255.0f * a + dst[1] * keep;
            dst[2] = tint.b * static_cast<float>(b) / 255.0f * a + dst[2] * keep;
            dst[3] = a + dst[3] * keep;
        }
    }
}

std::vector<uint8_t> Paint::rgba_bytes() const {
    std::vector<uint8_t> out(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const float a = pixels_[i + 3];
        // Clear pixels get 0 instead of a division by zero. Otherwise a premultiplied 0.25 at
        // alpha 0.5 comes back as 0.5, byte 128.
        const float unmultiply = a > 0 ? 1 / a : 0;
        for (std::size_t k = 0; k < 3; ++k) {
            out[i + k] = byte_of(pixels_[i + k] * unmultiply);
        }
        out[i + 3] = byte_of(a);
    }
    return out;
}

}  // namespace desktop
