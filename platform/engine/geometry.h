// Plain values of the scene: vectors, colours, matrices, picture names, text alignment and
// each object's transform.
#pragma once

#include <array>
#include <string>

namespace engine {

class GameObject;

struct Vector2 {
    float x = 0;
    float y = 0;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    bool operator==(const Color&) const = default;
};

// A column-major 4x4 matrix, as the projection of a camera.
using Matrix4 = std::array<float, 16>;

// A picture is a name such as "building/grocery/3"; the front end's art resolves it.
using Sprite = std::string;

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, Center, MiddleRight };

// Position, scale and interface rect of one object; world values follow the parents.
class Transform {
  public:
    Vector3 local_position;
    Vector3 local_scale{1, 1, 1};
    // Interface rect in local units, drawn and hit-tested around the position by the pivot.
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};

    // World position derived through the parents' positions and scales.
    Vector3 position() const;
    // Sets the local position so that the world position becomes `world`.
    void set_position(Vector3 world);
    // The product of the scales of this object and its parents.
    Vector3 lossy_scale() const;
    // Moves by a distance in world units along the object's own axes.
    void translate(float dx, float dy, float dz = 0);

  private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

}  // namespace engine
