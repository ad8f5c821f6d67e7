/*
 * Finds the subject in a mail header and reads the offered version number out of it; SubjectOf
 * returns a view into the header it is given, so that header must outlive the result.
 */
#include "update/mail/UpdateSubject.h"

#include <charconv>

#include "update/text/TextLines.h"

namespace {
constexpr std::string_view SUBJECT_FIELD = "Subject: ";
}

std::optional<std::string_view> SubjectOf(std::string_view header) {
  LineReader lines(header);
  std::string_view line;
  // The header ends at the first empty line.
  while (lines.next(line) && !line.empty()) {
    if (line.starts_with(SUBJECT_FIELD)) return line.substr(SUBJECT_FIELD.size());
  }
  return std::nullopt;
}

std::optional<unsigned> OfferedVersion(std::string_view subject) {
  if (subject.find(UPDATE_PRODUCT_ID) == std::string_view::npos) return std::nullopt;
  const std::size_t tag = subject.find(UPDATE_VERSION_TAG);
  if (tag == std::string_view::npos) return std::nullopt;
  std::string_view digits = subject.substr(tag + UPDATE_VERSION_TAG.size());
  digits = digits.substr(0, digits.find('_'));
  unsigned version = 0;
  const char* end = digits.data() + digits.size();
  // from_chars must take every character up to '_' or the end: a sign, blank or letter there, no
  // digits at all, or a number too big for unsigned gives no version; e.g. "Number:205_x" gives
  // 205.
  const auto [next, error] = std::from_chars(digits.data(), end, version);
  if (error != std::errc() || next != end) return std::nullopt;
  return version;
}
