#include "engine/ui/widgets.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

namespace {
Json saveArg(const OpArg& a) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<V, Ref<GameObject>>) return detail::saveRef(v);
            else return Json(v);
        },
        a);
}
}  // namespace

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

Json saveBinding(const Binding& b) {
    return {{"target", detail::saveRef(b.target)}, {"component", b.component}, {"operation", b.operation},
            {"argument", saveArg(b.argument)}};
}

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

namespace {
template <class T>
void describeElement(TypeBuilder<T>& t) {
    t.field("anchorMin", &T::anchorMin).field("anchorMax", &T::anchorMax).field("pivot", &T::pivot);
    t.field("position", &T::position).field("size", &T::size);
}
}  // namespace

void registerUiTypes() {
    registerType<Text>("Text", false, [](TypeBuilder<Text>& t) {
        describeElement(t);
        t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
        t.field("alignment", &Text::alignment);
    });
    registerType<Image>("Image", false, [](TypeBuilder<Image>& t) {
        describeElement(t);
        t.field("picture", &Image::picture).field("color", &Image::color);
    });
    registerType<Button>("Button", false, [](TypeBuilder<Button>& t) {
        describeElement(t);
        t.field("picture", &Button::picture).field("color", &Button::color).field("label", &Button::label);
        t.field("interactable", &Button::interactable);
        t.custom(
            "onClick", "bindings",
            [](const Button& b) {
                Json a = Json::array();
                for (const auto& x : b.onClick) a.push_back(saveBinding(x));
                return a;
            },
            [](Button& b, const Json& v, FieldLoader& l) {
                if (!v.is_array()) throw FieldError("expected an array of bindings");
                b.onClick.clear();
                b.onClick.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i) loadBinding(b.onClick[i], v[i], l);
            });
    });
}

}  // namespace eng
