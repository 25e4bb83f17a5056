// A small anti-aliased painter on a pixel canvas: the brush the game's procedural art draws with.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace desktop {

// A straight (not premultiplied) colour, each channel 0 to 1.
struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};

// A colour from 0xRRGGBB.
constexpr Rgba hex(uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
}
Rgba mix(Rgba from, Rgba to, float t);
Rgba darker(Rgba c, float amount);
Rgba lighter(Rgba c, float amount);
Rgba with_alpha(Rgba c, float alpha);

// How a shape is filled: a flat or top-to-bottom colour, an optional outline drawn inside the
// edge, and an edge softness for shadows and glows (all widths in design units).
struct Ink {
    Rgba top;
    Rgba bottom;
    Rgba line{0, 0, 0, 0};
    float line_width = 0;
    float soft = 0;
};

Ink solid(Rgba c);
Ink outlined(Rgba fill, Rgba line, float width);
Ink gradient(Rgba top, Rgba bottom, Rgba line = {0, 0, 0, 0}, float width = 0);
Ink blurred(Rgba c, float softness);
// Only the outline, the inside left clear.
Ink line_only(Rgba line, float width);

// Pixel centres from lo to hi across a row; empty when lo > hi.
struct Span {
    float lo = 1;
    float hi = 0;
};

struct Point {
    float x = 0;
    float y = 0;
};

// Design units map to pixels as origin + unit × scale; y grows downwards.
struct Frame {
    float x = 0;
    float y = 0;
    float scale = 1;
};

class Paint {
  public:
    Paint(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const Frame& frame() const { return frame_; }
    void set_frame(Frame frame) { frame_ = frame; }
    // A frame of `units` design units across the box (x, y, size) of the current frame.
    Frame sub_frame(float x, float y, float size, float units = 100) const;

    void fill_all(Rgba c);
    void rect(float x0, float y0, float x1, float y1, const Ink& ink);
    void round_rect(float x0, float y0, float x1, float y1, float radius, const Ink& ink);
    void ellipse(float cx, float cy, float rx, float ry, const Ink& ink);
    void circle(float cx, float cy, float r, const Ink& ink) { ellipse(cx, cy, r, r, ink); }
    // A ring of the given width centred on radius r.
    void ring(float cx, float cy, float r, float width, const Ink& ink);
    void polygon(std::initializer_list<Point> points, const Ink& ink);
    void polygon(const std::vector<Point>& points, const Ink& ink);
    // A stroke with round ends.
    void line(Point a, Point b, float width, const Ink& ink);
    // White-on-clear text from SDL_ttf, tinted and centred on (cx, cy) in design units.
    void text(const SDL_Surface& surface, float cx, float cy, Rgba tint);

    // Straight-alpha RGBA bytes, row by row, for a texture.
    std::vector<uint8_t> rgba_bytes() const;

  private:
    struct PixelBox {
        int x0, y0, x1, y1;
    };
    PixelBox box_of(float x0, float y0, float x1, float y1, float margin) const;
    template <class Distance, class Inside>
    void fill(PixelBox box, float top_y, float bottom_y, Distance distance, const Ink& ink,
              Inside inside);
    float px(float x) const { return frame_.x + x * frame_.scale; }
    float py(float y) const { return frame_.y + y * frame_.scale; }

    int width_;
    int height_;
    Frame frame_;
    // Premultiplied RGBA, four floats a pixel.
    std::vector<float> pixels_;
};

}  // namespace desktop
