#pragma once
// UI widgets, laid out on the 800x480 reference screen and scaled to the window. Each sits on a
// scene object; a child's rect is placed inside its parent's widget rect when it has one.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace eng {

/// Calls a bound operation of a component, as a button click or a scene event does.
struct Binding {
    Ref<GameObject> target;
    std::string component;  // type name
    std::string operation;
    OpArg argument;
};
/// Runs `b` through the scene's guarded call; false when it could not run.
bool invoke(const Binding& b);
Json saveBinding(const Binding& b);
void loadBinding(Binding& b, const Json& v, FieldLoader& l);

class UIElement : public Component {
public:
    /// Anchors in the parent rect, normalised; pivot in this rect, normalised.
    Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
    /// Offset from the anchor point and size, in reference-screen pixels.
    Vec2 position{0};
    Vec2 size{100, 30};
};

class Text final : public UIElement {
public:
    std::string text;
    float fontSize = 24;
    Vec4 color{1};
    int alignment = 1;  // 0 left, 1 centre, 2 right
};

class Image final : public UIElement {
public:
    std::string picture;
    Vec4 color{1};
};

class Button final : public UIElement {
public:
    std::string picture;
    Vec4 color{1};
    std::string label;
    std::vector<Binding> onClick;
    /// True while the primary pointer or a touch holds the button (pedals read it).
    bool held = false;
    bool interactable = true;
};

void registerUiTypes();

}  // namespace eng
