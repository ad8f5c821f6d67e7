/*
 * Turns a failed open of the unit into one line of text for the user, chosen by the kind of
 * failure. Some wordings come from shared text helpers. The rest are built here from the device
 * name and the attempt's wait and timeout. OpenFailure::None gives an empty text.
 */
#include "cli/OpenFailureText.h"

#include <cctype>

#include "texts/UiText.h"
#include "link/UnitAccess.h"

namespace {

constexpr const char* TCP_PREFIX = "tcp:";

// "connection refused": the system's words in the middle of a sentence.
std::string InSentence(std::string reason) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

std::string NotPresentText(const OpenAttempt& attempt, const OnDemandOpen& opened) {
  std::string text;
  // The "tcp:" prefix is cut off, so "tcp:host:5000" reads "cannot connect to host:5000: ...". The
  // reason is preferred, and the detail is used only when the reason is empty.
  if (attempt.device.starts_with(TCP_PREFIX)) {
    text = "cannot connect to " + attempt.device.substr(std::string(TCP_PREFIX).size()) + ": " + InSentence(opened.reason.empty() ? opened.detail : opened.reason);
  } else {
    // The USB port names what it looked for and what it found.
    text = opened.detail.empty() ? "no Zeltra unit found on USB" : opened.detail;
  }
  // A wait of 0 adds nothing; a wait of 5 appends " (waited 5 s)".
  return attempt.waitSeconds > 0 ? text + " (waited " + std::to_string(attempt.waitSeconds) + " s)" : text;
}

}  // namespace

std::string OpenFailureText(const OpenAttempt& attempt, const OnDemandOpen& opened) {
  switch (opened.failure) {
    case OpenFailure::None:
      return {};
    case OpenFailure::NotPresent:
      return NotPresentText(attempt, opened);
    case OpenFailure::NoAccess:
      return NoAccessText(opened.detail);
    case OpenFailure::LockHeld:
      return BlockedChannelText(opened.lockName);
    case OpenFailure::LockUnusable:
      return UnusableLockText(opened.lockName, opened.detail);
    case OpenFailure::Lost:
      return "the unit (" + attempt.device + ") went away before it answered";
    case OpenFailure::NoAnswer:
      return "timed out after " + std::to_string(attempt.timeoutSeconds) + " s waiting for the unit (" + attempt.device + ") to answer the identity read";
    case OpenFailure::WrongIdentity:
      return std::string(Texts().of(TEXT_WRONG_MODEL)) + " The unit (" + attempt.device + ") reports identity " + std::to_string(opened.identity) + ", not " +
             std::to_string(UNIT_IDENTITY) + ".";
  }
  // Reached only for a value outside the enumerators listed above.
  return {};
}
