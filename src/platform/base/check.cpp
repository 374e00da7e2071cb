#include "platform/base/check.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/base/log.h"

namespace fp {

namespace {

void logAndAbort(std::string_view message) {
    log().write(LogLevel::Exception, message);
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    std::abort();
}

CheckFailureHook g_hook = nullptr;

}  // namespace

CheckFailureHook setCheckFailureHook(CheckFailureHook hook) { return std::exchange(g_hook, hook); }

void checkFailed(std::string_view message) {
    (g_hook ? g_hook : logAndAbort)(message);
    std::abort();  // a hook that returned: carrying on would dereference null
}

}  // namespace fp
