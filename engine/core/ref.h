#pragma once
// Handles from scripts to objects. Every engine object (scene object or component) owns a slot
// in one table; a Ref holds the slot's index and generation, so a reference to a destroyed object
// reads as missing instead of dangling. Using a missing reference throws MissingReference,
// which the engine catches at the boundary of the script call that used it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class Object;

/// Thrown when a script uses a reference that is missing (never set, or its object destroyed).
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const char* what);
    const char* field;
    const char* operation;  // the innermost named operation running when it was thrown, or null
};

/// Names the script operation that runs for the scope's lifetime, so that an error report can
/// say "DriveScript.rayCastFunction" rather than only "DriveScript.tick". Without a name it is
/// the enclosing function's: `eng::OperationScope op;` at the top of rayCastFunction.
class OperationScope {
public:
    explicit OperationScope(const char* name = __builtin_FUNCTION()) : prev_(current_) { current_ = name; }
    ~OperationScope() { current_ = prev_; }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
    static const char* current() { return current_; }

private:
    const char* prev_;
    static inline const char* current_ = nullptr;
};

inline MissingReference::MissingReference(const char* what)
    : std::runtime_error(what), field(what), operation(OperationScope::current()) {}

class HandleTable {
public:
    struct Handle {
        uint32_t index = 0;  // 0 is the null handle
        uint32_t generation = 0;
    };
    static Handle acquire(Object* obj);
    static void release(Handle h);
    static Object* resolve(Handle h) {
        if (h.index == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot> slots_;  // slot 0 is never used
    static std::vector<uint32_t> free_;
};

/// Base of everything a Ref can point at.
class Object {
public:
    Object() : handle_(HandleTable::acquire(this)) {}
    Object(const Object&) : handle_(HandleTable::acquire(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { HandleTable::release(handle_); }
    HandleTable::Handle handle() const { return handle_; }

private:
    HandleTable::Handle handle_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const char* label) : label_(label) {}
    RefBase(const RefBase& o) : handle_(o.handle_), label_(o.label_) {}
    /// Assignment keeps this reference's own label (a field keeps its name whatever it holds).
    RefBase& operator=(const RefBase& o) {
        handle_ = o.handle_;
        if (!label_) label_ = o.label_;
        return *this;
    }
    Object* object() const { return HandleTable::resolve(handle_); }
    explicit operator bool() const { return object() != nullptr; }
    void reset() { handle_ = {}; }
    void setObject(Object* o) { assign(o); }
    const char* label() const { return label_ ? label_ : "reference"; }
    void setLabel(const char* l) { label_ = l; }
    bool sameAs(const RefBase& o) const { return handle_.index == o.handle_.index && handle_.generation == o.handle_.generation; }

protected:
    void assign(Object* o) { handle_ = o ? o->handle() : HandleTable::Handle{}; }
    [[noreturn]] void missing() const { throw MissingReference(label()); }
    HandleTable::Handle handle_;
    const char* label_ = nullptr;  // static string: the field or query this reference came from
};

/// A checked reference to an engine object of type T.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// An empty reference that reports itself as `label` when used.
    Ref(std::nullptr_t, const char* label) : RefBase(label) {}
    Ref(T* p, const char* label = nullptr) : RefBase(label) { assign(p); }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& o) : RefBase(o) {}
    Ref& operator=(T* p) {
        assign(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref& operator=(const Ref<U>& o) {
        RefBase::operator=(o);
        return *this;
    }

    /// The object, or nullptr when missing.
    T* get() const { return static_cast<T*>(object()); }
    /// The object; throws MissingReference when missing.
    T& operator*() const { return need(); }
    T* operator->() const { return &need(); }
    T& need() const {
        T* p = get();
        if (!p) missing();
        return *p;
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

/// A missing reference error raised by a script itself, e.g. for an object it searched for.
[[noreturn]] inline void throwMissing(const char* what) { throw MissingReference(what); }

}  // namespace eng
