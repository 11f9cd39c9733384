#pragma once
// Component types by name, with each type's editor fields and bindable operations in one small
// table. The scene loader, the state dump, clone and the headless runner all read the same table.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {

class Component;
class GameObject;
using Json = nlohmann::json;

/// Bad data for a field: the message says what was expected.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ComponentType;

/// What a field's loader needs from the scene loader: references are resolved once the whole
/// object tree exists, assets are looked up by name.
class FieldLoader {
public:
    virtual ~FieldLoader() = default;
    /// Resolve the reference `pathJson` (a path string or null) later into `target`; `want` is the component type (nullptr: a scene object).
    virtual void reference(const Json& pathJson, RefBase& target, const ComponentType* want) = 0;
};

/// Hooks a component type overrides; the scene keeps only those in its call lists.
enum Hook : uint32_t {
    kHookTick = 1u << 0,
    kHookAfterTick = 1u << 1,
    kHookGui = 1u << 2,
    kHookContact = 1u << 3,
    kHookTrigger = 1u << 4,
};

struct FieldInfo {
    std::string name;
    std::string kind;  // "bool", "int", "float", "string", "vec2", "vec3", "rotation", "color", "object", "objects", a component type name, ...
    std::function<Json(const Component&)> save;
    std::function<void(Component&, const Json&, FieldLoader&)> load;
    /// Visits the references a field holds (clone remaps those that point inside the copy).
    std::function<void(Component&, const std::function<void(RefBase&)>&)> refs;
    /// Names a reference field after itself (set when the component is attached).
    std::function<void(Component&)> label;
};

/// Argument of a bound operation, as a button or a scene event passes it.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

struct OpInfo {
    std::string name;
    std::string arg;  // "", "bool", "int", "float", "string", "object"
    std::function<void(Component&, const OpArg&)> call;
};

struct ComponentType {
    /// Runs a frame hook for the consecutive components of this type in a call list, from
    /// `i` on, as direct calls rather than virtual ones; stops at the first component of
    /// another type (holes and components not started yet are skipped). `current` is the
    /// component being called, for the error report if it throws.
    using BatchFn = void (*)(std::vector<Component*>& calls, size_t& i, size_t n, Component*& current);

    std::string name;
    uint32_t hooks = 0;
    BatchFn tickBatch = nullptr;
    BatchFn afterTickBatch = nullptr;
    bool script = false;  // game script (true) or engine component
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    const ComponentType* find(std::string_view name) const;
    template <class T>
    const ComponentType* of() const {
        auto it = byCpp_.find(std::type_index(typeid(T)));
        return it == byCpp_.end() ? nullptr : it->second;
    }
    std::vector<const ComponentType*> all() const;

    ComponentType& add(std::unique_ptr<ComponentType> t, std::type_index cpp);

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byCpp_;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {
    using type = T;
};

Json saveRef(const RefBase& r);
float loadFloat(const Json& v);
int loadInt(const Json& v);
bool loadBool(const Json& v);
std::string loadString(const Json& v);
Vec2 loadVec2(const Json& v);
Vec3 loadVec3(const Json& v);
Vec4 loadColor(const Json& v);
Quat loadRotation(const Json& v);  // Euler degrees [x, y, z]
Json saveVec(const float* p, int n);
Json saveRotation(const Quat& q);
template <class T>
const ComponentType* refType();
}  // namespace detail

/// Builder that fills a ComponentType from member pointers, each named after its member:
///   ENG_FIELDS(t, speed, target);  ENG_OPS(t, pickDone);
/// or, for a scene name that differs from the member, t.field("speed", &PassengerEnterAI::speed).
template <class T>
class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    /// A plain member of T (or of one of its bases).
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(const char* name, M C::*member);

    /// A field with its own conversion (for values that are not plain members).
    TypeBuilder& custom(const char* name, const char* kind, std::function<Json(const T&)> save,
                        std::function<void(T&, const Json&, FieldLoader&)> load) {
        FieldInfo f;
        f.name = name;
        f.kind = kind;
        f.save = [save](const Component& c) { return save(static_cast<const T&>(c)); };
        f.load = [load](Component& c, const Json& v, FieldLoader& l) { load(static_cast<T&>(c), v, l); };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& op(const char* name, void (T::*fn)()) {
        t_.ops.push_back({name, "", [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& op(const char* name, void (T::*fn)(A));

private:
    ComponentType& t_;
};

/// Registers T under `name`; `describe` adds fields and operations.
template <class T>
ComponentType& registerType(const char* name, bool script, void (*describe)(TypeBuilder<T>&) = nullptr);

/// Registers the game script T under `name` with its `static void describe(TypeBuilder<T>&)`,
/// if it has one. ENG_REGISTER_SCRIPTS names each script after its class.
template <class T>
ComponentType& registerScript(const char* name) {
    if constexpr (requires { static_cast<void (*)(TypeBuilder<T>&)>(&T::describe); })
        return registerType<T>(name, true, &T::describe);
    else
        return registerType<T>(name, true);
}

/// The name T is registered under (what scenes write), from the type table.
template <class T>
const std::string& typeName() {
    static const std::string unregistered = "unregistered type";
    const ComponentType* t = TypeRegistry::global().of<T>();
    return t ? t->name : unregistered;
}

}  // namespace eng

// --- names written once ------------------------------------------------------------------------
// A field, an operation or a script is named after its C++ member or class, so the name is
// written in one place:
//   ENG_FIELDS(t, CameraTarget, forntDoor);   // ENG_FIELDS(t, CameraTarget); ...
//   ENG_OPS(t, pickDone, dropDone);           // ENG_OPS(t, pickDone); ...
//   ENG_REGISTER_SCRIPTS(DriveScript, Passenger);  // eng::registerScript<DriveScript>("DriveScript"); ...
#define ENG_DETAIL_PARENS ()
#define ENG_DETAIL_EXPAND(...) ENG_DETAIL_EXPAND3(ENG_DETAIL_EXPAND3(ENG_DETAIL_EXPAND3(ENG_DETAIL_EXPAND3(__VA_ARGS__))))
#define ENG_DETAIL_EXPAND3(...) ENG_DETAIL_EXPAND2(ENG_DETAIL_EXPAND2(ENG_DETAIL_EXPAND2(ENG_DETAIL_EXPAND2(__VA_ARGS__))))
#define ENG_DETAIL_EXPAND2(...) ENG_DETAIL_EXPAND1(ENG_DETAIL_EXPAND1(ENG_DETAIL_EXPAND1(ENG_DETAIL_EXPAND1(__VA_ARGS__))))
#define ENG_DETAIL_EXPAND1(...) __VA_ARGS__
#define ENG_DETAIL_FOR_EACH(macro, ctx, ...) __VA_OPT__(ENG_DETAIL_EXPAND(ENG_DETAIL_FOR_EACH_STEP(macro, ctx, __VA_ARGS__)))
#define ENG_DETAIL_FOR_EACH_STEP(macro, ctx, first, ...) \
    macro(ctx, first) __VA_OPT__(ENG_DETAIL_FOR_EACH_AGAIN ENG_DETAIL_PARENS(macro, ctx, __VA_ARGS__))
#define ENG_DETAIL_FOR_EACH_AGAIN() ENG_DETAIL_FOR_EACH_STEP
#define ENG_DETAIL_FIELD(t, member) t.field(#member, &std::remove_reference_t<decltype(t)>::Type::member);
#define ENG_DETAIL_OP(t, member) t.op(#member, &std::remove_reference_t<decltype(t)>::Type::member);
#define ENG_DETAIL_SCRIPT(unused, Class) ::eng::registerScript<Class>(#Class);
#define ENG_FIELDS(t, ...) ENG_DETAIL_FOR_EACH(ENG_DETAIL_FIELD, t, __VA_ARGS__)
#define ENG_OPS(t, ...) ENG_DETAIL_FOR_EACH(ENG_DETAIL_OP, t, __VA_ARGS__)
#define ENG_REGISTER_SCRIPTS(...) ENG_DETAIL_FOR_EACH(ENG_DETAIL_SCRIPT, ~, __VA_ARGS__)

#include "engine/core/types_impl.h"
