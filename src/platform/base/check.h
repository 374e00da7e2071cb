// Engine invariants that callers broke (a null reference dereferenced, no runtime current...). They go to one
// replaceable hook: by default it logs the message as an exception and aborts; a test installs one that throws, so
// it can catch the failure and check it.
#pragma once

#include <string_view>

namespace fp {

/// Told of a broken invariant. It must not return: abort, or throw.
using CheckFailureHook = void (*)(std::string_view message);

/// Installs `hook` (null: the default) and returns the one it replaces.
CheckFailureHook setCheckFailureHook(CheckFailureHook hook);

/// Reports a broken invariant through the hook; aborts if the hook returns.
[[noreturn]] void checkFailed(std::string_view message);

}  // namespace fp
