#pragma once
#include <optional>
#include <string>
#include <string_view>

struct MailAttachment {
  std::string fileName;  // the value after "filename=", unquoted; not yet safe to use
  std::string bytes;
};

// The base64 attachment of an update mail: the first line holding "filename=" that is followed by a
// line holding "Encoding: base64"; every line after that is decoded until one holding "-=_NextPart".
// Nothing when there is no such attachment or the text ends before its boundary line.
std::optional<MailAttachment> ExtractAttachment(std::string_view message);
