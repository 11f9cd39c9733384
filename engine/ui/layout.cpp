#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"

namespace eng {

UiScreen UiScreen::of(glm::ivec2 pixels) {
    UiScreen s;
    s.pixels = glm::max(pixels, glm::ivec2(1));
    // By the height, or by the width on screens narrower than 5:3 (4:3 tablets), so that the
    // reference layout's 800 x 480 always fits whole: the extra room goes to the long side.
    const Vec2 px(static_cast<float>(s.pixels.x), static_cast<float>(s.pixels.y));
    s.scale = std::min(px.x / kReferenceWidth, px.y / kReferenceHeight);
    s.reference = px / s.scale;
    return s;
}

Rect placeElement(const UIElement& e, const Rect& parent) {
    const Vec2 origin(parent.x, parent.y), extent(parent.width, parent.height);
    const Vec2 lo = origin + e.anchorMin * extent, hi = origin + e.anchorMax * extent;
    const Vec2 size = (hi - lo) + e.size;
    const Vec2 pivotAt = lo + (hi - lo) * e.pivot + e.position;
    const Vec2 corner = pivotAt - e.pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

namespace {
void walk(GameObject& o, const Rect& parent, const UiScreen& screen, std::vector<UiItem>& out) {
    if (!o.activeInHierarchy() || o.isDestroying()) return;
    Rect inner = parent;
    bool placed = false;
    for (const auto& c : o.components()) {
        auto* e = dynamic_cast<UIElement*>(c.get());
        if (!e || e->isDestroying()) continue;
        const Rect r = placeElement(*e, parent);
        // Children sit in the first widget's rect even when that widget is switched off.
        if (!placed) inner = r;
        placed = true;
        if (e->isLive()) out.push_back(UiItem{e, r, screen.toPixels(r)});
    }
    for (GameObject* child : o.children()) walk(*child, inner, screen, out);
}
}  // namespace

std::vector<UiItem> layoutUi(const Scene& scene, const UiScreen& screen) {
    std::vector<UiItem> out;
    layoutUi(scene, screen, out);
    return out;
}

void layoutUi(const Scene& scene, const UiScreen& screen, std::vector<UiItem>& out) {
    out.clear();
    const Rect whole{0, 0, screen.reference.x, screen.reference.y};
    for (GameObject* root : scene.roots()) walk(*root, whole, screen, out);
}

}  // namespace eng
