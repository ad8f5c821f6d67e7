#pragma once
#include <filesystem>
#include <string>

enum class UpdateOutcome {
  Off,       // no settings file, or no host in it: nothing was checked
  Busy,      // another check of this process is running
  NoUpdate,  // no mail offers a version newer than this program
  Declined,  // every newer version was declined
  Found,     // a newer version, not downloaded (no download folder was given)
  Saved,     // a newer version, its attachment saved
  Failed,
};

enum class UpdateFailure {
  None,
  SettingsUnsafe,      // another user owns the settings file, or other users may read or change it
  SettingsUnreadable,  // the settings file exists but cannot be read
  SettingsMalformed,   // a line of the settings file is wrong
  ServerUnreachable,   // no connection, no TLS, or the server stopped answering
  NoStartTls,          // the server offers no STLS, and the settings allow no login in clear
  LoginRefused,
  MailboxUnreadable,   // the server's replies about the mailbox make no sense
  DownloadFailed,
  DownloadCancelled,   // by the progress callback
  NoAttachment,        // the update mail holds no complete base64 attachment
  SaveFailed,
};

struct UpdateResult {
  UpdateOutcome outcome = UpdateOutcome::NoUpdate;
  UpdateFailure failure = UpdateFailure::None;
  unsigned version = 0;          // Found, Saved, and Failed after one was chosen
  std::filesystem::path path{};  // Saved: the attachment
  std::string message{};         // Off, Busy and Failed: what to tell the user
};
