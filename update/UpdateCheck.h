#pragma once
#include <filesystem>
#include <optional>

#include "update/UpdateCallbacks.h"
#include "update/UpdateResult.h"
#include "update/pop3/Pop3Server.h"
#include "update/settings/UserFolders.h"

struct UpdateCheckOptions {
  std::filesystem::path settingsFile = DefaultSettingsPath();
  // Where the update is saved; none: the check only looks for one (Found).
  std::optional<std::filesystem::path> downloadFolder{};
  // Whether a missing download folder is made, private (0700); else it must exist.
  bool makeDownloadFolder = false;
  Pop3Timeouts timeouts;
};

// One check of the update mailbox: reads the settings, logs in, looks for the first newer version
// taken and saves its attachment. Never starts a program. Blocks its thread until done; the callbacks
// run on that thread. While one check runs in the process, others end at once with Busy.
class UpdateCheck {
 public:
  explicit UpdateCheck(UpdateCheckOptions options) : m_options(std::move(options)) {}

  UpdateResult run(const UpdateCallbacks& callbacks) const;

 private:
  UpdateCheckOptions m_options;
};
