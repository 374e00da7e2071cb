/*
 * Chooses the data folder from the request or the environment and creates it on demand. The
 * environment comes in as a DataDirEnv value, so findDataDir depends on its arguments alone, while
 * createDataDir starts from its answer and then works on the disk. Errors are logged as they arise
 * and returned in the result.
 */
#include "platform/os/data_dir.h"

#include <cstdlib>
#include <system_error>

#include "platform/base/log.h"

namespace fp {

namespace {

// Keeps an unset variable apart from one set to an empty string.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

DataDirResult failure(std::string message) {
    logError(message);
    return {{}, std::move(message)};
}

}  // namespace

DataDirEnv DataDirEnv::fromProcess() { return {variable("XDG_DATA_HOME"), variable("HOME")}; }

DataDirResult findDataDir(const std::filesystem::path& requested, const DataDirEnv& env) {
    if (!requested.empty()) return {requested, {}};
    // An empty path is not absolute either, so this one test sends both cases on to HOME.
    if (env.xdgDataHome && std::filesystem::path(*env.xdgDataHome).is_absolute()) {
        return {std::filesystem::path(*env.xdgDataHome) / "firepost", {}};
    }
    if (env.home && !env.home->empty()) return {std::filesystem::path(*env.home) / ".local/share/firepost", {}};
    return failure("data: cannot find the data folder: neither XDG_DATA_HOME (absolute) nor HOME is set; "
                   "give one with --data-dir");
}

DataDirResult createDataDir(const std::filesystem::path& requested, const DataDirEnv& env) {
    DataDirResult found = findDataDir(requested, env);
    if (!found.ok()) return found;
    const std::filesystem::path& dir = found.dir;
    std::error_code ec;
    // An existing folder returns here, before the permissions call, so its mode is left as the
    // user set it.
    if (std::filesystem::is_directory(dir, ec)) return found;
    if (std::filesystem::exists(dir, ec)) return failure("data: " + dir.string() + " exists but is not a folder");
    // A false result without an error code means the folder is already there, for instance because
    // another process just made it; that counts as success.
    if (!std::filesystem::create_directories(dir, ec) && ec) {
        return failure("data: cannot create the data folder " + dir.string() + ": " + ec.message());
    }
    // The XDG rules ask for new data folders to be readable by their owner only.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    return found;
}

}  // namespace fp
