// The user's data folder, which holds the preference store.
//
// Chosen in this order: the folder given on the command line, else $XDG_DATA_HOME/firepost, else
// ~/.local/share/firepost. An XDG_DATA_HOME that is empty or relative is ignored, as the XDG rules ask.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

/// File name of the preference store inside the data folder.
inline constexpr std::string_view kPrefsFileName = "prefs.sqlite3";

/// The environment variables the data folder depends on; nothing for an unset one.
struct DataDirEnv {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;

    /// This process's environment.
    static DataDirEnv fromProcess();
};

struct DataDirResult {
    std::filesystem::path dir;
    /// One message naming the folder and what is wrong; empty on success.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Where the data folder is (`requested` if not empty), without looking at the disk.
DataDirResult findDataDir(const std::filesystem::path& requested, const DataDirEnv& env);

/// Finds the data folder and creates it (with its parents) when missing; a new folder is private to the user.
DataDirResult createDataDir(const std::filesystem::path& requested, const DataDirEnv& env);

/// The preference store's file inside `dataDir`.
inline std::filesystem::path prefsFileIn(const std::filesystem::path& dataDir) { return dataDir / kPrefsFileName; }

}  // namespace fp
