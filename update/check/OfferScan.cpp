/*
 * Walks the mailbox in message order to pick the update to take: it counts the messages, reads
 * each header, parses its subject for a version and asks the caller about each one newer than this
 * program. The first version accepted ends the scan as an UpdateOffer, and mailbox failures become
 * Failed results with their UpdateFailure.
 */
#include "update/check/OfferScan.h"

#include "update/mail/UpdateSubject.h"

namespace {

// Login refusal, connection loss and a missing STLS keep their own failure; every other mailbox
// failure reads as MailboxUnreadable.
UpdateResult MailboxFailed(Pop3Failure failure, std::string message) {
  switch (failure) {
    case Pop3Failure::LoginRefused:
      return {UpdateOutcome::Failed, UpdateFailure::LoginRefused, 0, {}, std::move(message)};
    case Pop3Failure::Connection:
      return {UpdateOutcome::Failed, UpdateFailure::ServerUnreachable, 0, {}, std::move(message)};
    case Pop3Failure::NoStartTls:
      return {UpdateOutcome::Failed, UpdateFailure::NoStartTls, 0, {}, std::move(message)};
    default:
      return {UpdateOutcome::Failed, UpdateFailure::MailboxUnreadable, 0, {}, std::move(message)};
  }
}

// Failures bound to one message, a refused TOP, an unreadable reply or a header over its cap, skip
// that message instead of ending the scan.
bool PassesOver(Pop3Failure failure) {
  return failure == Pop3Failure::CommandRefused || failure == Pop3Failure::BadReply || failure == Pop3Failure::TooLarge;
}

}  // namespace

std::variant<UpdateOffer, UpdateResult> FindTakenOffer(Pop3Mailbox& mailbox, const UpdateCallbacks& callbacks) {
  const Pop3Result<std::uint32_t> count = mailbox.messageCount();
  if (!count.ok()) return MailboxFailed(count.failure, count.message);
  callbacks.report(std::to_string(count.value) + " messages in the update mailbox");
  bool declined = false;
  // number is 64-bit so the loop still ends when count is the largest uint32.
  for (std::uint64_t number = 1; number <= count.value; ++number) {
    const auto message = static_cast<std::uint32_t>(number);
    const Pop3Result<std::string> header = mailbox.header(message);
    if (!header.ok()) {
      if (!PassesOver(header.failure)) return MailboxFailed(header.failure, header.message);
      callbacks.report("message " + std::to_string(message) + " passed over: " + header.message);
      continue;
    }
    const std::optional<std::string_view> subject = SubjectOf(header.value);
    const std::optional<unsigned> version = subject ? OfferedVersion(*subject) : std::nullopt;
    if (!version || !IsNewerThanProgram(*version)) continue;
    callbacks.report("message " + std::to_string(message) + " offers version " + std::to_string(*version));
    if (!callbacks.ask || callbacks.ask(*version)) return UpdateOffer{message, *version};
    declined = true;
  }
  return UpdateResult{declined ? UpdateOutcome::Declined : UpdateOutcome::NoUpdate};
}
