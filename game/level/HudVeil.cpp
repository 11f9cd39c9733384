/*
 * Checks each frame whether a listed panel is active and, if so, walks the HUD roots and disables
 * their widgets. Each widget it disables is remembered, and that list alone decides what is
 * enabled again when the last panel goes or this script is disabled.
 */
#include "game/level/HudVeil.h"

#include <algorithm>

#include "engine/ui/widgets.h"
#include "game/level/AutoPause.h"
#include "game/level/FreeModeGameManager.h"
#include "game/props/HelecopterLogic.h"
#include "game/state/contract.h"

namespace game {

void HudVeil::firstFrame() {
    FreeModeGameManager* manager = FreeModeGameManager::instance.get();
    // The defaults fill only an empty list; panels set in the scene are used as they are.
    if (panels.empty()) {
        if (manager)
            panels = {manager->objectivedialoge, manager->pauseMenu, manager->levelComplete, manager->gameoverpanel,
                      manager->Loading};
        if (AutoPause* pause = getComponent<AutoPause>().get()) panels.push_back(pause->overlay);
        // A helicopter intro is a show of its own: its cameras and cards take turns from the
        // first frame until the level is handed back.
        for (eng::GameObject* o : scene().allObjects())
            if (const HelecopterLogic* intro = o->getComponent<HelecopterLogic>().get())
                panels.insert(panels.end(), {intro->helecam, intro->fadeinimage, intro->fadeoutimage, intro->camerashow});
    }
    if (huds.empty()) {
        huds.push_back(&self());
        if (manager)
            if (eng::GameObject* hud = manager->gameObject().findChild("HUD").get()) huds.push_back(hud);
        if (eng::GameObject* hud = find(names::HudCamera).get()) huds.push_back(hud);
    }
    // Run at once, so a panel already open clears the HUD in this same frame.
    tick();
}

bool HudVeil::panelShows() const {
    return std::any_of(panels.begin(), panels.end(), [](const eng::Ref<eng::GameObject>& p) {
        const eng::GameObject* o = p.get();
        return o && o->activeInHierarchy();
    });
}

bool HudVeil::isPanel(const eng::GameObject& o) const {
    return std::any_of(panels.begin(), panels.end(), [&o](const eng::Ref<eng::GameObject>& p) { return p.get() == &o; });
}

void HudVeil::tick() {
    if (!panelShows()) {
        if (veiled_) restore();
        return;
    }
    veiled_ = true;
    // Every frame while the panel shows: a pop-up switched on behind it stays hidden too.
    for (const eng::Ref<eng::GameObject>& root : huds)
        if (eng::GameObject* o = root.get()) clear(*o);
}

void HudVeil::clear(eng::GameObject& o) {
    // The walk stops at a panel lying under a HUD root, so its own widgets stay on. Inactive
    // branches are skipped and picked up in a later frame if they come on.
    if (isPanel(o) || !o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        auto* widget = dynamic_cast<eng::UIElement*>(c.get());
        // Widgets already off are not recorded, so restore never enables one the game had
        // disabled, and repeated passes add no duplicates.
        if (!widget || !widget->isEnabled()) continue;
        widget->setEnabled(false);
        cleared_.emplace_back(widget);
    }
    for (eng::GameObject* child : o.children()) clear(*child);
}

void HudVeil::restore() {
    // A widget destroyed in the meantime reads as null and is passed over.
    for (const eng::Ref<eng::Component>& c : cleared_)
        if (eng::Component* widget = c.get()) widget->setEnabled(true);
    cleared_.clear();
    veiled_ = false;
}

void HudVeil::disabled() { restore(); }

void HudVeil::describe(eng::TypeBuilder<HudVeil>& t) { ENG_FIELDS(t, panels, huds); }

}  // namespace game
