// Calls wired in content: a widget event (a button's click, a toggle's change) that calls an operation by
// name on the components of a target object, with an optional argument written as text.
//
// Operations without an argument are those a component type lists for delayed calls (describeInvokables).
// Operations taking one argument (int32, float, bool, or text) are made callable by name once at start-up:
//     fp::registerUiCall<&UIManager::TabClick>("TabClick");
// An empty argument takes the event's own value instead (a toggle's state, an input field's text).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace fp {

class GameObject;

struct UiCall {
    Ref<GameObject> target;
    std::string method;
    std::string argument;

    template <class V>
    void visitFields(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
    }
};

namespace detail {

/// Calls the operation with its argument parsed from text; false when the text does not parse.
using UiCallFn = bool (*)(Component* component, std::string_view argument);

void addUiCall(std::string_view typeName, std::string_view method, UiCallFn fn);
UiCallFn findUiCall(std::string_view typeName, std::string_view method);

bool parseUiArgument(std::string_view text, int32_t& out);
bool parseUiArgument(std::string_view text, float& out);
bool parseUiArgument(std::string_view text, bool& out);
inline bool parseUiArgument(std::string_view text, std::string& out) {
    out = std::string(text);
    return true;
}

template <class M>
struct UiMethodTraits;
template <class C, class A>
struct UiMethodTraits<void (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};

}  // namespace detail

/// Makes a one-argument operation of a component type callable by name from wired calls.
template <auto Method>
void registerUiCall(std::string_view name) {
    using Traits = detail::UiMethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    using A = typename Traits::Arg;
    detail::addUiCall(C::kTypeName, name, [](Component* c, std::string_view text) {
        A value{};
        if (!detail::parseUiArgument(text, value)) return false;
        (static_cast<C*>(c)->*Method)(value);
        return true;
    });
}

/// Runs wired calls in order. `value` stands in for an empty argument; `source` and `eventName` name the
/// widget event in error messages. A call whose target is gone, whose operation no component of the target
/// offers, or whose argument does not parse is reported and skipped.
void invokeUiCalls(const std::vector<UiCall>& calls, std::string_view value, const GameObject& source,
                   std::string_view eventName);

/// "Root/Child/Grandchild": an object's name path, for messages.
std::string hierarchyPath(const GameObject& object);

}  // namespace fp
