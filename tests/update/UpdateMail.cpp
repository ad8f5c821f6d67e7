/*
 * Builds mails as the tests' POP3 server hands them out: a fixed head with a text part, an
 * optional base64 attachment, and a closing MIME boundary, with every line ended by "\r\n". Base64
 * is encoded here, so a saved attachment can be compared with the bytes it came from.
 */
#include "tests/update/UpdateMail.h"

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view BOUNDARY = "----=_NextPart_000_0012_01D2A5C3.5E8F1A40";

std::string Base64(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    unsigned group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // A group of count bytes gives count+1 characters and '=' for the rest: the one byte 0x41
    // makes group 0x410000, giving "QQ" then "==".
    for (std::size_t k = 0; k < 4; ++k) text += k <= count ? ALPHABET[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return text;
}

std::string Head(const std::string& subject) {
  // The text part includes a line beginning with a dot, which POP3 byte-stuffs on the wire.
  return "Return-Path: <updates@example.com>\r\n"
         "From: \"Updates\" <updates@example.com>\r\n"
         "To: <editor@example.com>\r\n"
         "Subject: " + subject + "\r\n"
         "Date: Tue, 7 Mar 2017 10:15:00 +0800\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed;\r\n"
         "\tboundary=\"" + std::string(BOUNDARY) + "\"\r\n"
         "\r\n"
         "This is a multi-part message in MIME format.\r\n"
         "\r\n"
         "--" + std::string(BOUNDARY) + "\r\n"
         "Content-Type: text/plain;\r\n"
         "\tcharset=\"gb2312\"\r\n"
         "Content-Transfer-Encoding: 7bit\r\n"
         "\r\n"
         "New version of the editor.\r\n"
         ".hidden line starting with a dot\r\n"
         "\r\n";
}

}  // namespace

std::vector<std::string> Base64Lines(std::string_view bytes, std::size_t lineLength) {
  const std::string text = Base64(bytes);
  std::vector<std::string> lines;
  // The last line holds what is left and may be shorter.
  for (std::size_t i = 0; i < text.size(); i += lineLength) lines.push_back(text.substr(i, lineLength));
  return lines;
}

std::string UpdateMail(const std::string& subject, const std::string& fileName, std::string_view bytes) {
  std::string mail = Head(subject) + "--" + std::string(BOUNDARY) + "\r\n" +
                     "Content-Type: application/octet-stream;\r\n"
                     "\tname=\"" + fileName + "\"\r\n"
                     "Content-Disposition: attachment; filename=\"" + fileName + "\"\r\n"
                     "Content-Transfer-Encoding: base64\r\n"
                     "\r\n";
  for (const std::string& line : Base64Lines(bytes)) mail += line + "\r\n";
  // The blank line ends the base64 body before the closing boundary, marked by its trailing "--".
  return mail + "\r\n--" + std::string(BOUNDARY) + "--\r\n\r\n";
}

std::string PlainMail(const std::string& subject) { return Head(subject) + "--" + std::string(BOUNDARY) + "--\r\n\r\n"; }

std::string UpdateSubject(unsigned version) { return "Norvel_QP410_RM3 Number:" + std::to_string(version) + "_UpData"; }

std::string TestBytes(std::size_t count) {
  std::string bytes(count, '\0');
  // Adding 7 each step, an odd number and so coprime to 256, passes through all 256 values every
  // 256 bytes, and i/256 shifts each round: i=1 gives 7, i=256 gives 1.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}
