/*
 * Turns a chosen offer into a saved file: it retrieves the whole mail with the caller's progress,
 * takes out its base64 attachment and writes it into the folder under the name SafeFileName gives.
 * Every failure after the offer keeps the offer's version in the Failed result.
 */
#include "update/check/UpdateFetch.h"

#include "update/mail/Attachment.h"
#include "update/save/PrivateFile.h"
#include "update/save/SafeFileName.h"

namespace {

UpdateResult Failed(UpdateFailure failure, const UpdateOffer& offer, std::string message) {
  return {UpdateOutcome::Failed, failure, offer.version, {}, std::move(message)};
}

}  // namespace

UpdateResult FetchUpdate(Pop3Mailbox& mailbox, const UpdateOffer& offer, const std::filesystem::path& folder, const UpdateCallbacks& callbacks) {
  callbacks.report("downloading version " + std::to_string(offer.version));
  const Pop3Result<std::string> mail = mailbox.download(offer.message, callbacks.progress);
  // Cancelled is tested before ok() so a stop from the progress callback is told apart from other
  // download failures.
  if (mail.failure == Pop3Failure::Cancelled) return Failed(UpdateFailure::DownloadCancelled, offer, "the download was cancelled");
  if (!mail.ok()) return Failed(UpdateFailure::DownloadFailed, offer, "the download failed: " + mail.message);

  const std::optional<MailAttachment> attachment = ExtractAttachment(mail.value);
  if (!attachment) return Failed(UpdateFailure::NoAttachment, offer, "the update mail holds no complete base64 attachment");
  const SavedFile saved = SaveNewPrivateFile(folder, SafeFileName(attachment->fileName), attachment->bytes);
  if (saved.path.empty()) return Failed(UpdateFailure::SaveFailed, offer, saved.error);
  return {UpdateOutcome::Saved, UpdateFailure::None, offer.version, saved.path, ""};
}
