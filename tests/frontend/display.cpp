#include "frontend/display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace fptest {

namespace {

struct Xvfb {
    pid_t pid = 0;
    std::string error;
    bool ready = false;
    Xvfb() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            ready = true;
            return;
        }
        std::string display = ":" + std::to_string(300 + getpid() % 4000);
        std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = 0;
            error = "no X server can run here: Xvfb is not installed (scripts/setup.sh installs it)";
            return;
        }
        std::error_code ec;
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(socket, ec)) {
                setenv("DISPLAY", display.c_str(), 1);
                ready = true;
                return;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                error = "no X server can run here: Xvfb " + display + " exited at once";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        error = "no X server can run here: Xvfb " + display + " did not start within 5 s";
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace

bool ensureDisplay(std::string& why) {
    static Xvfb server;
    // Mesa's software renderer and no sound card: the same pictures on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    why = server.error;
    return server.ready;
}

}  // namespace fptest
