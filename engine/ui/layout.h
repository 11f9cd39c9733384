#pragma once
// Lays the scene's UI widgets out on the screen: the 800x480 reference screen scaled by the
// screen height, or by its width on screens narrower than 5:3 (see widgets.h for the rules).
// Drawing and pointer hit-testing both use this, so what is hit is what is seen.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/widgets.h"

namespace eng {

class Scene;

inline constexpr float kReferenceHeight = 480;
inline constexpr float kReferenceWidth = 800;

/// How the reference screen maps onto a screen of `pixels`.
struct UiScreen {
    glm::ivec2 pixels{800, 480};
    float scale = 1;          // screen pixels per reference pixel
    Vec2 reference{800, 480};  // the whole screen in reference pixels

    static UiScreen of(glm::ivec2 pixels);
    /// Screen pixels (y up) to reference pixels and back.
    Vec2 toReference(Vec2 screen) const { return screen / scale; }
    Rect toPixels(const Rect& r) const { return {r.x * scale, r.y * scale, r.width * scale, r.height * scale}; }
};

/// Where one element sits, in reference pixels (y up).
Rect placeElement(const UIElement& e, const Rect& parent);

struct UiItem {
    UIElement* element = nullptr;
    Rect rect;    // reference pixels, y up
    Rect pixels;  // screen pixels, y up
};

/// Every live widget of active objects, in drawing order (parents first, then children in
/// order), each placed inside its nearest widget ancestor (or the screen).
std::vector<UiItem> layoutUi(const Scene& scene, const UiScreen& screen);
/// The same into `out` (cleared first), reusing its storage.
void layoutUi(const Scene& scene, const UiScreen& screen, std::vector<UiItem>& out);

}  // namespace eng
