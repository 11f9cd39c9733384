#pragma once
// The end-point arrow: every frame it looks the level's end point up by the tag "EndPoint" and
// turns to face it. A level without an end point hides the arrow (its renderers and those of its
// children) rather than leaving it pointing nowhere; it shows again once an end point appears.
#include "engine/runtime/script.h"

namespace game {

class arrow1 : public eng::Script {
public:
    eng::Ref<eng::GameObject> finishpoint;

    void tick() override;

    bool shown() const { return shown_; }

    static void describe(eng::TypeBuilder<arrow1>& t);

private:
    void show(bool on);
    bool shown_ = true;
};

}  // namespace game
