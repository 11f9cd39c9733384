#pragma once
// What the renderer draws: mesh renderers with materials, sprites, cameras and a directional
// light. Plain data components; the window backend reads them, headless runs ignore them.
// Renderers of inactive objects, disabled renderers and invisible ones are not drawn.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/types.h"

namespace eng {

/// A surface look. Scripts swap whole materials at run time (e.g. a red blink).
struct Material {
    Vec4 color{1};
    std::string texture;  // picture name from the content library, empty for none
    bool unlit = false;
    bool operator==(const Material&) const = default;
};

class MeshRenderer final : public Component {
public:
    /// Model name: a primitive ("cube", "sphere", "cylinder", "plane", "capsule", "quad") or a
    /// model of the content library.
    std::string mesh = "cube";
    Material material;
    bool visible = true;
};

class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;  // cameras draw in increasing depth order
    Vec4 clearColor{0.53f, 0.72f, 0.88f, 1};
    bool clearDepthOnly = false;
    /// Viewport on the screen, normalised (x, y, width, height).
    Vec4 viewport{0, 0, 1, 1};
    /// Distance fog towards the clear colour, so far streets fade instead of ending.
    bool fog = true;
    float fogStart = 60;
    float fogEnd = 220;
};

/// A picture drawn on a quad: facing the camera (billboard) or flat in the object's XY plane.
class SpriteRenderer final : public Component {
public:
    std::string picture = "white";
    Vec4 color{1};
    Vec2 size{1, 1};  // metres, before the object's scale
    bool billboard = true;
    bool unlit = true;
    bool visible = true;
};

class Light final : public Component {
public:
    Vec4 color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    Vec4 ambient{0.45f, 0.47f, 0.52f, 1};
};

/// Materials as scene files write them: {"color": [r, g, b, a], "texture": "name", "unlit": false}.
Material loadMaterial(const Json& v);
Json materialJson(const Material& m);

void registerRenderTypes();

}  // namespace eng
