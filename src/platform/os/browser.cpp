#include "platform/os/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "platform/base/log.h"

extern char** environ;

namespace fp {

bool isOpenableUrl(std::string_view url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openUrlInSystemBrowser(std::string_view url) {
    if (!isOpenableUrl(url)) {
        logError("Browser: refusing to open '" + std::string(url) + "': only http(s) addresses are opened");
        return false;
    }
    std::string program = "xdg-open";
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        // A machine without a desktop (a server, a headless run) has no opener: the game goes on as it would
        // on a phone whose browser refused the page.
        const char* why = rc == ENOENT ? "not installed" : "failed to start";
        logWarning("Browser: no system browser could be started (xdg-open " + std::string(why) + "), so '" + arg +
                   "' was not opened");
        return false;
    }
    // The opener forks the browser and exits quickly; reap it so no zombie stays behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fp
