#pragma once
// A scene switch that buttons and scene events call: menus bind their buttons' onClick here
// ("SceneLink.load"), and the headless runner's `call` reaches it like any bound operation.
#include <string>

#include "engine/core/component.h"

namespace eng {

class SceneLink final : public Component {
public:
    std::string scene;  // what load() switches to

    /// Switches to `scene` at the end of this frame.
    void load();
    void loadNamed(std::string name);
    void loadIndex(int buildIndex);
    /// Loads the current scene again.
    void reload();
};

void registerSceneTypes();

}  // namespace eng
