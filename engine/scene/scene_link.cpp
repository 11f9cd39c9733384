#include "engine/scene/scene_link.h"

#include "engine/runtime/engine.h"
#include "engine/core/types.h"

namespace eng {

void SceneLink::load() { engine().loadScene(scene); }
void SceneLink::loadNamed(std::string name) { engine().loadScene(name); }
void SceneLink::loadIndex(int buildIndex) { engine().loadScene(buildIndex); }
void SceneLink::reload() { engine().loadScene(this->Component::scene().name()); }

void registerSceneTypes() {
    registerType<SceneLink>("SceneLink", false, [](TypeBuilder<SceneLink>& t) {
        t.field("scene", &SceneLink::scene);
        t.op("load", &SceneLink::load).op("loadNamed", &SceneLink::loadNamed);
        t.op("loadIndex", &SceneLink::loadIndex).op("reload", &SceneLink::reload);
    });
}

}  // namespace eng
