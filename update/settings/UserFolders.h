#pragma once
#include <filesystem>

// The user's home folder: $HOME, else the one the user database gives; empty when there is none.
std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME/zeltra/update.conf, or ~/.config/zeltra/update.conf when that variable is unset,
// empty or not an absolute path.
std::filesystem::path DefaultSettingsPath();

// Where the editor saves updates: $XDG_DOWNLOAD_DIR when it is a folder, else ~/Downloads (which may
// not exist yet); empty without a home folder.
std::filesystem::path DefaultDownloadFolder();
