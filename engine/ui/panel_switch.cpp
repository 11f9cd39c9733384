/*
 * Turns off the objects in one list, then turns on those in another, skipping empty references; an
 * object in both is switched on last. Bindings reach this as the operation "Switch".
 */
#include "engine/ui/panel_switch.h"

#include "engine/core/gameobject.h"
#include "engine/core/types.h"

namespace eng {

void PanelSwitch::Switch() {
    for (const Ref<GameObject>& o : hide)
        if (GameObject* p = o.get()) p->setActive(false);
    for (const Ref<GameObject>& o : show)
        if (GameObject* p = o.get()) p->setActive(true);
}

void registerPanelSwitch() {
    registerType<PanelSwitch>("PanelSwitch", false, [](TypeBuilder<PanelSwitch>& t) {
        t.field("hide", &PanelSwitch::hide).field("show", &PanelSwitch::show);
        t.op("Switch", &PanelSwitch::Switch);
    });
}

}  // namespace eng
