/*
 * Forwards scene switches to the engine and registers the component with its field and operations,
 * so they can be reached by name.
 */
#include "engine/scene/scene_link.h"

#include "engine/runtime/engine.h"
#include "engine/core/types.h"

namespace eng {

void SceneLink::load() { engine().loadScene(scene); }
void SceneLink::loadNamed(std::string name) { engine().loadScene(name); }
void SceneLink::loadIndex(int buildIndex) { engine().loadScene(buildIndex); }
// Qualified because the string field `scene` hides the base class's scene().
void SceneLink::reload() { engine().loadScene(this->Component::scene().name()); }

void registerSceneTypes() {
    registerType<SceneLink>("SceneLink", false, [](TypeBuilder<SceneLink>& t) {
        ENG_FIELDS(t, scene);
        ENG_OPS(t, load, loadNamed, loadIndex, reload);
    });
}

}  // namespace eng
