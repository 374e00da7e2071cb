// Generational handles: a reference that reads null once its target is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

namespace fp {

/// Index into the world's slot table plus the slot's generation at the time the handle was made.
/// Generation 0 never names a live object, so a default handle is null.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }
    friend bool operator==(Handle a, Handle b) = default;
};

class Object;

namespace detail {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// The slot table of the current world; set by the world that is current.
extern Slot* g_slots;
extern uint32_t g_slotCount;

inline Object* resolve(Handle h) {
    if (h.index >= g_slotCount) return nullptr;
    const Slot& s = g_slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}
}  // namespace detail

/// Base of every scene object and component: carries its handle.
class Object {
public:
    virtual ~Object() = default;
    Handle handle() const { return handle_; }

protected:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    friend class World;
    Handle handle_;
};

/// A typed handle. Resolves to the target, or to null once it is destroyed (or was never set).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    static Ref fromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

    T* get() const { return static_cast<T*>(detail::resolve(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    Handle handle_;
};

}  // namespace fp

template <>
struct std::hash<fp::Handle> {
    size_t operator()(fp::Handle h) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(h.generation) << 32) | h.index);
    }
};
