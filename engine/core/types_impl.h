/*
 * Turns C++ members and methods into the type-erased entries of the type table. registerType
 * creates an entry and adds it to the registry, then lets `describe` fill it through a
 * TypeBuilder, whose field and op wrap member pointers in functions taking a plain Component.
 * Those functions cast to T without a check, so an entry may only be used on components that are a
 * T. The member's C++ type picks the conversion at compile time, and loadValue, saveValue and
 * kindOf have to agree on it.
 */
#pragma once
// Template definitions for types.h.
#include "engine/core/component.h"

namespace eng {

namespace detail {

// Null stands for GameObject; any other T gets an entry. The registry is asked on each call, so a
// T registered later is still found. The fallback is built once per T and has only a name and
// isInstance; its create function and fields are empty.
template <class T>
const ComponentType* refType() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return nullptr;
    } else {
        if (const ComponentType* t = TypeRegistry::global().of<T>()) return t;
        // A base class with no entry of its own (e.g. Collider) is matched by its C++ type; a null
        // here would let the loader put a scene object into a component reference.
        static const ComponentType base = [] {
            ComponentType t;
            t.name = "matching component";
            t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            return t;
        }();
        return &base;
    }
}

template <class M>
void loadValue(M& m, const Json& v, FieldLoader& l) {
    if constexpr (std::is_same_v<M, bool>) {
        m = loadBool(v);
    } else if constexpr (std::is_same_v<M, int>) {
        m = loadInt(v);
    } else if constexpr (std::is_same_v<M, float>) {
        m = loadFloat(v);
    } else if constexpr (std::is_same_v<M, std::string>) {
        m = loadString(v);
    } else if constexpr (std::is_same_v<M, Vec2>) {
        m = loadVec2(v);
    } else if constexpr (std::is_same_v<M, Vec3>) {
        m = loadVec3(v);
    } else if constexpr (std::is_same_v<M, Vec4>) {
        m = loadColor(v);
    } else if constexpr (std::is_same_v<M, Quat>) {
        m = loadRotation(v);
    } else if constexpr (IsRef<M>::value) {
        l.reference(v, m, refType<typename IsRef<M>::type>());
    } else if constexpr (IsRefVector<M>::value) {
        if (!v.is_array()) throw FieldError("expected an array of references");
        m.clear();
        // The vector gets its final size before an element is handed out, because the loader fills
        // the targets later and growth would move them. The clear before it keeps old references
        // from surviving in reused elements.
        m.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) l.reference(v[i], m[i], refType<typename IsRefVector<M>::type>());
    } else if constexpr (std::is_enum_v<M>) {
        m = static_cast<M>(loadInt(v));
    } else {
        static_assert(sizeof(M) == 0, "no JSON conversion for this field type");
    }
}

template <class M>
Json saveValue(const M& m) {
    if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
                  std::is_same_v<M, std::string>) {
        return m;
    } else if constexpr (std::is_same_v<M, Vec2>) {
        return saveVec(&m.x, 2);
    } else if constexpr (std::is_same_v<M, Vec3>) {
        return saveVec(&m.x, 3);
    } else if constexpr (std::is_same_v<M, Vec4>) {
        return saveVec(&m.x, 4);
    } else if constexpr (std::is_same_v<M, Quat>) {
        return saveRotation(m);
    } else if constexpr (IsRef<M>::value) {
        return saveRef(m);
    } else if constexpr (IsRefVector<M>::value) {
        Json a = Json::array();
        for (const auto& r : m) a.push_back(saveRef(r));
        return a;
    } else if constexpr (std::is_enum_v<M>) {
        return static_cast<int>(m);
    } else {
        static_assert(sizeof(M) == 0, "no JSON conversion for this field type");
    }
}

// Enums fall through to "int", matching how they are loaded and saved. An unsupported type would
// too, but field() also compiles loadValue and saveValue for it, and their assertions stop the
// build.
template <class M>
const char* kindOf() {
    if constexpr (std::is_same_v<M, bool>) return "bool";
    else if constexpr (std::is_same_v<M, int>) return "int";
    else if constexpr (std::is_same_v<M, float>) return "float";
    else if constexpr (std::is_same_v<M, std::string>) return "string";
    else if constexpr (std::is_same_v<M, Vec2>) return "vec2";
    else if constexpr (std::is_same_v<M, Vec3>) return "vec3";
    else if constexpr (std::is_same_v<M, Vec4>) return "color";
    else if constexpr (std::is_same_v<M, Quat>) return "rotation";
    else if constexpr (IsRef<M>::value) return "reference";
    else if constexpr (IsRefVector<M>::value) return "references";
    else return "int";
}

template <class A>
A opArg(const OpArg& a) {
    if (const A* v = std::get_if<A>(&a)) return *v;
    if constexpr (std::is_same_v<A, float>) {
        if (const int* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    }
    if constexpr (std::is_same_v<A, int>) {
        if (const float* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    }
    return A{};
}

template <class A>
const char* argKind() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return "bool";
    else if constexpr (std::is_same_v<D, int>) return "int";
    else if constexpr (std::is_same_v<D, float>) return "float";
    else if constexpr (std::is_same_v<D, std::string>) return "string";
    else return "object";
}

enum class BatchHook { Tick, AfterTick };

/// ComponentType::BatchFn for T. Every component whose type entry is T's was made as a T (by
/// the entry's create or clone), so calling T's override by name is the virtual call's target.
template <class T, BatchHook H>
void runBatch(std::vector<Component*>& calls, size_t& i, size_t n, Component*& current) {
    // The first entry sets the batch's type and is read unchecked, so `i` must start on a
    // component, not a hole. With started components of types A, A, a hole, then B, both A's are
    // called and `i` is left at 3, where the next batch can begin. If a hook throws, `i` still
    // points at its component.
    const ComponentType* type = &calls[i]->type();
    for (; i < n; ++i) {
        Component* c = calls[i];
        if (!c || !c->started()) continue;
        if (&c->type() != type) return;
        current = c;
        if constexpr (H == BatchHook::Tick)
            static_cast<T*>(c)->T::tick();
        else
            static_cast<T*>(c)->T::afterTick();
    }
}

}  // namespace detail

// The wrappers capture the member pointer and no component, so one FieldInfo serves every T. The
// functions that set labels also keep the `name` pointer itself, so its text must live as long as
// the table, as a string literal does.
template <class T>
template <class M, class C>
    requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::field(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.kind = detail::kindOf<M>();
    f.save = [member](const Component& c) { return detail::saveValue(static_cast<const T&>(c).*member); };
    f.load = [member](Component& c, const Json& v, FieldLoader& l) { detail::loadValue(static_cast<T&>(c).*member, v, l); };
    // Reference fields carry their field name, so a missing one is reported by name.
    if constexpr (detail::IsRef<M>::value) {
        f.refs = [member](Component& c, const std::function<void(RefBase&)>& visit) { visit(static_cast<T&>(c).*member); };
        f.label = [member, name](Component& c) { (static_cast<T&>(c).*member).setLabel(name); };
    } else if constexpr (detail::IsRefVector<M>::value) {
        f.refs = [member](Component& c, const std::function<void(RefBase&)>& visit) {
            for (auto& r : static_cast<T&>(c).*member) visit(r);
        };
        // Replaces the load set above: loading recreates the elements, so their labels have to be
        // set after it.
        f.load = [member, name](Component& c, const Json& v, FieldLoader& l) {
            auto& vec = static_cast<T&>(c).*member;
            detail::loadValue(vec, v, l);
            for (auto& r : vec) r.setLabel(name);
        };
    }
    t_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class A>
TypeBuilder<T>& TypeBuilder<T>::op(const char* name, void (T::*fn)(A)) {
    using D = std::decay_t<A>;
    t_.ops.push_back({name, detail::argKind<A>(), [fn](Component& c, const OpArg& a) {
                          (static_cast<T&>(c).*fn)(detail::opArg<D>(a));
                      }});
    return *this;
}

template <class T>
ComponentType& registerType(const char* name, bool script, void (*describe)(TypeBuilder<T>&)) {
    // A known name returns before `describe` runs, so its fields and operations are not added
    // twice.
    if (const ComponentType* existing = TypeRegistry::global().find(name)) return const_cast<ComponentType&>(*existing);
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->script = script;
    t->create = [] { return std::unique_ptr<Component>(new T()); };
    t->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    t->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    // A hook counts as overridden when T's member differs from the one Component declares.
    uint32_t hooks = 0;
    // For an inherited hook, &T::tick has the type of the class that declared it, so an override
    // in a base between Component and T counts too. A T overriding just tick and gui gets 1 | 4 =
    // 5.
    if (!std::is_same_v<decltype(&T::tick), void (Component::*)()>) hooks |= kHookTick;
    if (!std::is_same_v<decltype(&T::afterTick), void (Component::*)()>) hooks |= kHookAfterTick;
    if (!std::is_same_v<decltype(&T::gui), void (Component::*)()>) hooks |= kHookGui;
    if (!std::is_same_v<decltype(&T::contactBegin), void (Component::*)(const Contact&)>) hooks |= kHookContact;
    if (!std::is_same_v<decltype(&T::triggerEnter), void (Component::*)(Collider&)>) hooks |= kHookTrigger;
    t->hooks = hooks;
    // Direct calls where T's hook is reachable from here (a private override is called
    // virtually, one at a time).
    if constexpr (requires(T& c) { c.T::tick(); }) t->tickBatch = &detail::runBatch<T, detail::BatchHook::Tick>;
    if constexpr (requires(T& c) { c.T::afterTick(); })
        t->afterTickBatch = &detail::runBatch<T, detail::BatchHook::AfterTick>;
    // Added before `describe` runs, so the builder writes into the registry's own entry and the
    // type can already be looked up meanwhile.
    ComponentType& ref = TypeRegistry::global().add(std::move(t), std::type_index(typeid(T)));
    if (describe) {
        TypeBuilder<T> b(ref);
        describe(b);
    }
    return ref;
}

}  // namespace eng
