// A string-keyed event bus for loosely coupled views. Handlers are called in the order they were added.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"

namespace fp {
class GameObject;
}

namespace firepost {

/// A handler of the bus: a free function, or an operation bound to its target object. Two handlers are equal
/// when they call the same operation on the same target, so a component can remove exactly what it added. The
/// target is held by handle: once it is destroyed the handler does nothing (and the bus drops it).
class processEvent {
public:
    using Function = void (*)(fp::GameObject* obj, int32_t param1, int32_t param2);

    processEvent() = default;
    processEvent(Function fn) : fn_(fn) {}  // NOLINT(google-explicit-constructor): a plain function is a handler

    /// A handler that calls `(target->*Method)(obj, param1, param2)`: `processEvent::bind<&Item::refresh>(this)`.
    template <auto Method, class T>
    static processEvent bind(T* target) {
        static_assert(std::is_base_of_v<fp::Object, T>, "the bus binds operations of scene objects and components");
        processEvent e;
        e.target_ = target ? static_cast<const fp::Object*>(target)->handle() : fp::Handle{};
        e.member_ = [](fp::Object* t, fp::GameObject* obj, int32_t p1, int32_t p2) {
            (static_cast<T*>(t)->*Method)(obj, p1, p2);
        };
        e.identity_ = &identityOf<T, Method>;
        return e;
    }

    void operator()(fp::GameObject* obj, int32_t param1, int32_t param2) const;
    bool isEmpty() const { return !fn_ && !member_; }
    /// A bound handler whose target is gone.
    bool isStale() const { return member_ && !fp::detail::resolve(target_); }
    bool operator==(const processEvent& other) const {
        return fn_ == other.fn_ && target_ == other.target_ && identity_ == other.identity_;
    }

private:
    using Member = void (*)(fp::Object* target, fp::GameObject* obj, int32_t param1, int32_t param2);
    // One distinct address per (type, operation): lambdas' function pointers may be folded, this may not.
    template <class T, auto Method>
    static inline const char identityOf = 0;

    Function fn_ = nullptr;
    fp::Handle target_;
    Member member_ = nullptr;
    const void* identity_ = nullptr;
};

class EventCenter {
public:
    /// The single bus of the process (of the current runtime), created empty on first call.
    static EventCenter& GetInstance();

    /// Appends `func` to the handlers of `name` (the same handler twice is called twice).
    void Regist(std::string_view name, processEvent func);
    /// Removes the last occurrence of `func` from the handlers of `name`; an absent name or handler is ignored.
    void UnRegist(std::string_view name, processEvent func);
    /// Calls every handler of `name` in order; handlers added or removed meanwhile take effect next time.
    void Trigger(std::string_view name, fp::GameObject* obj, int32_t param1, int32_t param2);

    /// Handlers currently registered under `name`.
    size_t handlerCount(std::string_view name) const;

    /// Event name to its handlers, in order of registration.
    std::map<std::string, std::vector<processEvent>, std::less<>> eventMap;
};

}  // namespace firepost
