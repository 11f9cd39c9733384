/*
 * Gives buttons and sliders their behaviour: a click or a changed value runs a list of bindings,
 * each naming a target object, a component, an operation and an argument. invoke() looks these
 * names up at every call, so a bad binding shows only when it runs, unless reportBrokenBindings()
 * has checked the scene first. Bindings are saved to and loaded from JSON here, and the drag relay
 * passes pointer movement to its listeners. registerUiTypes() makes the widgets and their fields
 * known to the type registry.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

Json saveOpArg(const OpArg& a) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // No argument is written as null, which loadBinding() accepts and leaves as no
            // argument.
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<V, Ref<GameObject>>) return detail::saveRef(v);
            else return Json(v);
        },
        a);
}

// Returns false after logging when the target or component is missing. click() and setValue()
// ignore the result, so one broken binding does not stop those after it.
bool invoke(const Binding& b) {
    GameObject* target = b.target.get();
    if (!target) {
        log().error("ui", "binding to {}.{}: target object is missing", b.component, b.operation);
        return false;
    }
    Component* c = target->findComponent(b.component);
    if (!c) {
        log().error("ui", "binding: no component \"{}\" on \"{}\"", b.component, target->path());
        return false;
    }
    return target->scene().callOperation(*c, b.operation, b.argument);
}

// Checks from the target inwards and names the first missing link without running anything; an
// empty string means all were found. The texts complete the "calls ..., but ..." line of
// reportBrokenBindings().
std::string bindingProblem(const Binding& b) {
    const GameObject* target = b.target.get();
    if (!target) return "its target object is missing";
    const ComponentType* type = TypeRegistry::global().find(b.component);
    if (!type) return "there is no component type \"" + b.component + "\"";
    if (!target->findComponent(b.component)) return "\"" + target->path() + "\" has no " + b.component;
    if (!type->op(b.operation)) return b.component + " has no operation \"" + b.operation + "\"";
    return {};
}

// Counts bindings, not widgets: a button with two broken ones adds two and logs two lines.
int reportBrokenBindings(const Scene& scene) {
    int broken = 0;
    const auto check = [&](const GameObject& o, const char* widget, const std::vector<Binding>& list) {
        for (const Binding& b : list) {
            const std::string problem = bindingProblem(b);
            if (problem.empty()) continue;
            ++broken;
            log().error("ui", "scene \"{}\": {} \"{}\" calls {}.{}, but {}", scene.name(), widget, o.path(), b.component,
                        b.operation, problem);
        }
    };
    for (const GameObject* o : scene.allObjects()) {
        for (const Button* b : o->getComponents<Button>()) check(*o, "button", b->onClick);
        for (const Slider* s : o->getComponents<Slider>()) check(*o, "slider", s->onValueChanged);
    }
    return broken;
}

// loadBinding() throws on other keys, so a new one must be added to both functions.
Json saveBinding(const Binding& b) {
    return {{"target", detail::saveRef(b.target)}, {"component", b.component}, {"operation", b.operation},
            {"argument", saveOpArg(b.argument)}};
}

// Keys may come in any order, so the required ones are checked after the loop. A missing target is
// not an error here; it shows when the binding is checked or called.
void loadBinding(Binding& b, const Json& v, FieldLoader& l) {
    if (!v.is_object()) throw FieldError("expected a binding object {target, component, operation}");
    for (const auto& [k, x] : v.items()) {
        if (k == "target") l.reference(x, b.target, nullptr);
        else if (k == "component") b.component = detail::loadString(x);
        else if (k == "operation") b.operation = detail::loadString(x);
        else if (k == "argument") {
            if (x.is_boolean()) b.argument = x.get<bool>();
            else if (x.is_number_integer()) b.argument = detail::loadInt(x);
            else if (x.is_number()) b.argument = detail::loadFloat(x);
            else if (x.is_string()) b.argument = x.get<std::string>();
            else if (!x.is_null()) throw FieldError("argument must be a bool, number or string");
        } else {
            throw FieldError("unknown binding key \"" + k + "\"");
        }
    }
    if (b.component.empty() || b.operation.empty()) throw FieldError("a binding needs a component and an operation");
}

// Does not look at `interactable`: UiSystem and KeyNavigator test it before they queue a click,
// while a binding to the "click" operation runs a switched-off button as well.
void Button::click() {
    // A copy: a binding may change this button's bindings.
    const std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings) invoke(b);
}

void Slider::setValue(float v, bool notify) {
    // minValue may be the larger one, and std::clamp needs its bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower bound.
    v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // With wholeNumbers, dragging from 2.1 to 2.4 stays at 2 and calls nothing. This also ends the
    // loop when a binding sets the same value again.
    if (v == value) return;
    value = v;
    if (!notify) return;
    // A copy: a binding may change this slider's bindings.
    const std::vector<Binding> bindings = onValueChanged;
    // Each binding is copied because its own argument is replaced by the value. `value` is read
    // anew each time, so if one binding changes the slider, those after it get the newer value.
    for (Binding b : bindings) {
        b.argument = value;
        invoke(b);
    }
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range works: from 10 to 0, a value of 7.5 gives -2.5 /
    // -10 = 0.25.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

int PointerDragRelay::add(std::vector<Entry>& list, Listener fn, Component* owner) {
    Entry e;
    e.id = nextId_++;
    e.fn = std::move(fn);
    e.owner = owner;
    // Remembers that an owner was given, so that report() can tell a listener whose owner has gone
    // from one that never had any.
    e.owned = owner != nullptr;
    list.push_back(std::move(e));
    return list.back().id;
}

void PointerDragRelay::removeListener(int id) {
    // Both lists draw their ids from one counter, so an id names a single listener; an unknown id
    // removes nothing.
    for (auto* list : {&drag_, &end_}) std::erase_if(*list, [id](const Entry& e) { return e.id == id; });
}

void PointerDragRelay::report(std::vector<Entry>& list, const PointerDrag& d, const char* what) {
    // An owner that is being destroyed, or sits on an object that is, is gone already: only
    // its removal waits for the frame's end.
    const auto gone = [](const Entry& e) {
        const Component* o = e.owner.get();
        return e.owned && (!o || o->isDestroying() || o->gameObject().isDestroying());
    };
    std::erase_if(list, gone);
    // A copy: listeners may add or remove listeners while they run.
    const std::vector<Entry> now = list;
    for (const Entry& e : now) {
        // Tested again, as an earlier listener may have destroyed this one's owner. A listener
        // removed by id during the loop is still in the copy and gets this report.
        if (gone(e)) continue;
        Component* by = e.owned ? e.owner.get() : this;
        by->scene().guarded(*by, what, [&] { e.fn(d); });
    }
}

namespace {
Json saveBindings(const std::vector<Binding>& list) {
    Json a = Json::array();
    for (const auto& x : list) a.push_back(saveBinding(x));
    return a;
}

void loadBindings(std::vector<Binding>& list, const Json& v, FieldLoader& l) {
    if (!v.is_array()) throw FieldError("expected an array of bindings");
    // Clearing first gives every binding default values, as loadBinding() sets only the keys it
    // finds; old arguments would otherwise remain.
    list.clear();
    list.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) loadBinding(list[i], v[i], l);
}

// The five values placeElement() works from, shared by all widget types registered below.
template <class T>
void describeElement(TypeBuilder<T>& t) {
    ENG_FIELDS(t, anchorMin, anchorMax, pivot, position, size);
}
}  // namespace

// Declared here because their own headers do not; a changed signature must be changed here too, or
// linking fails.
void registerPanelSwitch();
void registerKeyNavigation();

// TouchDriveControls is not among these types: registerTouchDriveControls() has to be called
// separately.
void registerUiTypes() {
    registerType<Text>("Text", false, [](TypeBuilder<Text>& t) {
        describeElement(t);
        ENG_FIELDS(t, text, fontSize, color, alignment);
    });
    registerType<Image>("Image", false, [](TypeBuilder<Image>& t) {
        describeElement(t);
        ENG_FIELDS(t, picture, color);
    });
    registerType<Button>("Button", false, [](TypeBuilder<Button>& t) {
        describeElement(t);
        ENG_FIELDS(t, picture, color, label, interactable, labelColor, fontSize);
        t.op("click", &Button::click);
        // The binding list goes through its own save and load functions, which replace the whole
        // list on loading.
        t.custom(
            "onClick", "bindings", [](const Button& b) { return saveBindings(b.onClick); },
            [](Button& b, const Json& v, FieldLoader& l) { loadBindings(b.onClick, v, l); });
    });
    registerType<Slider>("Slider", false, [](TypeBuilder<Slider>& t) {
        describeElement(t);
        ENG_FIELDS(t, value, minValue, maxValue, wholeNumbers, interactable, trackColor, fillColor, handleColor);
        t.custom(
            "onValueChanged", "bindings", [](const Slider& s) { return saveBindings(s.onValueChanged); },
            [](Slider& s, const Json& v, FieldLoader& l) { loadBindings(s.onValueChanged, v, l); });
        t.op("setValue", &Slider::setValueOp);
    });
    registerType<PointerDragRelay>("PointerDragRelay", false, [](TypeBuilder<PointerDragRelay>& t) { describeElement(t); });
    registerPanelSwitch();
    registerKeyNavigation();
}

}  // namespace eng
