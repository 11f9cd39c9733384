#pragma once
// UI widgets, laid out on the 800x480 reference screen and scaled to the window. Each sits on a
// scene object; a child's rect is placed inside its parent's widget rect when it has one.
//
// Layout (engine/ui/layout.h): the screen is scaled by its height (480 reference pixels tall,
// as wide as its aspect ratio makes it; on screens narrower than 5:3, 800 wide and taller), so
// anchors keep elements at their edges on wider or narrower screens. Reference coordinates have y up, origin bottom-left, like Input's pointer.
// Along each axis an element's rect spans its anchors in the parent rect plus `size` (so with
// equal anchors it is `size` big), and its pivot sits at the anchors' pivot point plus
// `position`. Later objects draw on top and receive the pointer first.
#include <cstdint>
#include <functional>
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
/// What is wrong with `b` (target, component or operation missing), or "" when it can run.
std::string bindingProblem(const Binding& b);
/// Logs one line for every button or slider binding of `scene` that cannot run, naming the
/// widget and what it calls; returns how many. Run when a scene starts, so that a button bound
/// to an operation that does not exist is known before anyone presses it.
int reportBrokenBindings(const Scene& scene);
/// An operation argument as JSON (null when there is none).
Json saveOpArg(const OpArg& a);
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
    /// True while the arrow keys or a gamepad have the focus on it (engine/ui/key_navigation.h).
    bool focused = false;
    bool interactable = true;
    Vec4 labelColor{0.1f, 0.1f, 0.12f, 1};
    float fontSize = 20;

    /// Runs the onClick bindings, as a tap on the button does (also for a script or a test
    /// reaching a button that is not on screen).
    void click();
};

/// A horizontal slider: pressing or dragging along it sets the value, which calls the
/// onValueChanged bindings with the new value as their argument.
class Slider final : public UIElement {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Vec4 trackColor{0.25f, 0.25f, 0.28f, 0.9f};
    Vec4 fillColor{0.95f, 0.75f, 0.15f, 1};
    Vec4 handleColor{1};
    std::vector<Binding> onValueChanged;

    /// Clamps (and rounds with wholeNumbers); calls the bindings when the value changed.
    void setValue(float v, bool notify = true);
    /// Where the value sits between min and max, 0..1.
    float normalizedValue() const;
    /// The bindable form of setValue (a button or scene event sets the slider).
    void setValueOp(float v) { setValue(v); }
};

/// A pointer drag as a drag relay reports it; positions and movement in screen pixels.
struct PointerDrag {
    int pointerId = 0;  // -1 for the primary pointer, else the touch id
    Vec2 position{0};
    Vec2 delta{0};      // movement since the last report
};

/// A UI rect that passes pointer drags that start on it to listeners added at run time
/// (e.g. an orbit camera). A listener tied to an owner is dropped once the owner is destroyed;
/// listeners that throw are reported like any script call and the others still run.
class PointerDragRelay final : public UIElement {
public:
    using Listener = std::function<void(const PointerDrag&)>;
    PointerDragRelay() = default;
    /// A copy (clone) starts with no listeners: they belong to the scripts that added them.
    PointerDragRelay(const PointerDragRelay& o) : UIElement(o) {}

    /// Returns an id for removeListener.
    int addDragListener(Listener fn, Component* owner = nullptr) { return add(drag_, std::move(fn), owner); }
    int addEndDragListener(Listener fn, Component* owner = nullptr) { return add(end_, std::move(fn), owner); }
    void removeListener(int id);
    size_t listenerCount() const { return drag_.size() + end_.size(); }

    /// Engine side (the UI system): tell the listeners.
    void reportDrag(const PointerDrag& d) { report(drag_, d, "drag"); }
    void reportEndDrag(const PointerDrag& d) { report(end_, d, "endDrag"); }

private:
    struct Entry {
        int id = 0;
        Listener fn;
        Ref<Component> owner;
        bool owned = false;
    };
    int add(std::vector<Entry>& list, Listener fn, Component* owner);
    void report(std::vector<Entry>& list, const PointerDrag& d, const char* what);
    std::vector<Entry> drag_, end_;
    int nextId_ = 1;
};

void registerUiTypes();

}  // namespace eng
