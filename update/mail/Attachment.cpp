#include "update/mail/Attachment.h"

#include "update/mail/Base64Line.h"
#include "update/text/TextLines.h"

namespace {

constexpr std::string_view NAME_TAG = "filename=";
constexpr std::string_view BASE64_TAG = "Encoding: base64";
constexpr std::string_view BOUNDARY_TAG = "-=_NextPart";

// A quoted name ends at its closing quote ('\' takes the next character as it is); a bare one at ';'.
std::string FileNameAfterTag(std::string_view line) {
  const std::string_view value = TrimBlanks(line.substr(line.find(NAME_TAG) + NAME_TAG.size()));
  if (!value.starts_with('"')) return std::string(TrimBlanks(value.substr(0, value.find(';'))));
  std::string name;
  for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    name.push_back(value[i]);
  }
  return name;
}

// Reads lines up to the start of the base64 data; false when the text ends first.
bool FindBase64Start(LineReader& lines, std::string& fileName) {
  std::string_view line;
  bool afterName = false;
  while (lines.next(line)) {
    if (afterName && line.find(BASE64_TAG) != std::string_view::npos) return true;
    afterName = line.find(NAME_TAG) != std::string_view::npos;
    if (afterName) fileName = FileNameAfterTag(line);
  }
  return false;
}

}  // namespace

std::optional<MailAttachment> ExtractAttachment(std::string_view message) {
  LineReader lines(message);
  MailAttachment attachment;
  if (!FindBase64Start(lines, attachment.fileName)) return std::nullopt;
  std::string_view line;
  while (lines.next(line)) {
    if (line.find(BOUNDARY_TAG) != std::string_view::npos) return attachment;
    attachment.bytes += DecodeBase64Line(line);
  }
  return std::nullopt;
}
