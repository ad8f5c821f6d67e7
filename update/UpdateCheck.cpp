/*
 * Runs one whole update check: it takes the process-wide turn, reads the settings, checks the
 * download folder, then hands one Pop3Mailbox to the offer scan and, when a folder was given, to
 * the fetch. Each early step ends the check with its own result before the mailbox is made, so a
 * missing or faulty settings file or folder never leads to a connection. The mailbox lives until
 * run returns, so the scan and the download share one login and one total time.
 */
#include "update/UpdateCheck.h"

#include <system_error>

#include "update/check/CheckGuard.h"
#include "update/check/OfferScan.h"
#include "update/check/UpdateFetch.h"
#include "update/save/PrivateFile.h"
#include "update/settings/SettingsFile.h"

namespace {

// Failed results made before an offer is chosen carry version 0 and no path.
UpdateResult Failed(UpdateFailure failure, std::string message) { return {UpdateOutcome::Failed, failure, 0, {}, std::move(message)}; }

// The result when the settings file gives no server to ask, or nothing.
std::optional<UpdateResult> WithoutServer(const SettingsFileRead& read, const std::filesystem::path& file) {
  switch (read.state) {
    case SettingsFileState::Missing:
      return UpdateResult{UpdateOutcome::Off, UpdateFailure::None, 0, {}, read.message};
    case SettingsFileState::Unsafe:
      return Failed(UpdateFailure::SettingsUnsafe, read.message);
    case SettingsFileState::Unreadable:
      return Failed(UpdateFailure::SettingsUnreadable, read.message);
    case SettingsFileState::Malformed:
      return Failed(UpdateFailure::SettingsMalformed, read.message);
    case SettingsFileState::Loaded:
      break;
  }
  if (read.settings.server.host.empty()) return UpdateResult{UpdateOutcome::Off, UpdateFailure::None, 0, {}, "no host in the update settings " + file.string()};
  return std::nullopt;
}

// Returns an error text, or empty.
std::string DownloadFolderFault(const std::filesystem::path& folder, bool make) {
  if (make) {
    // MakePrivateFolder also returns empty when the name already exists, so the is_directory test
    // below still catches a plain file of that name.
    if (std::string error = MakePrivateFolder(folder); !error.empty()) return error + " to save the update in";
  }
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? "" : "no folder " + folder.string() + " to save the update in";
}

}  // namespace

UpdateResult UpdateCheck::run(const UpdateCallbacks& callbacks) const {
  const CheckGuard guard;
  if (!guard.holds()) return {UpdateOutcome::Busy, UpdateFailure::None, 0, {}, "an update check is running already"};
  const SettingsFileRead read = ReadSettingsFile(m_options.settingsFile);
  if (std::optional<UpdateResult> result = WithoutServer(read, m_options.settingsFile)) return *result;
  if (m_options.downloadFolder) {
    if (std::string error = DownloadFolderFault(*m_options.downloadFolder, m_options.makeDownloadFolder); !error.empty()) {
      return Failed(UpdateFailure::SaveFailed, error);
    }
  }

  // Making the mailbox only sets up libcurl; the connection and login come with the first command
  // of the scan.
  Pop3Mailbox mailbox(read.settings.server, m_options.timeouts);
  std::variant<UpdateOffer, UpdateResult> found = FindTakenOffer(mailbox, callbacks);
  if (auto* result = std::get_if<UpdateResult>(&found)) return std::move(*result);
  const UpdateOffer& offer = std::get<UpdateOffer>(found);
  if (!m_options.downloadFolder) return {UpdateOutcome::Found, UpdateFailure::None, offer.version, {}, ""};
  return FetchUpdate(mailbox, offer, *m_options.downloadFolder, callbacks);
}
