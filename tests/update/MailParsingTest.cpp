// The parts of an update mail: subject, version, base64 lines, the attachment and its file name.
#include <gtest/gtest.h>

#include "tests/update/UpdateMail.h"
#include "update/mail/Attachment.h"
#include "update/mail/Base64Line.h"
#include "update/mail/UpdateSubject.h"
#include "update/save/SafeFileName.h"

namespace {

// The subject is found only as its own header field before the first blank line, and runs to the
// line end without the CR. A field whose name merely ends in Subject, or a Subject line in the
// body, gives no subject, while an empty value is an empty subject, not none.
TEST(UpdateSubjectTest, SubjectIsTheRestOfItsHeaderLine) {
  const struct {
    const char* name;
    std::string header;
    std::optional<std::string_view> subject;
  } cases[] = {
      {"among other fields", "From: a@b\r\nSubject: Norvel_QP410_RM3 Number:105_\r\nMIME-Version: 1.0\r\n\r\n", "Norvel_QP410_RM3 Number:105_"},
      {"last field, no MIME-Version after it", "From: a@b\r\nSubject: hello there\r\n\r\n", "hello there"},
      {"first line, bare line ends", "Subject: x\nTo: y\n", "x"},
      {"empty subject", "Subject: \r\n\r\n", ""},
      {"no subject", "From: a@b\r\nTo: c@d\r\n\r\n", std::nullopt},
      {"another field ending in Subject", "X-Original-Subject: old\r\n\r\n", std::nullopt},
      {"only in the body", "From: a@b\r\n\r\nSubject: in the body\r\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SubjectOf(c.header), c.subject) << c.name;
}

// A version comes only from digits right after the tag, and only when the program's id also stands
// somewhere in the subject. A space, sign or letter among the digits, no digits, another tag or a
// value too large for unsigned gives none; leading zeros are allowed, so 0105 reads as 105.
TEST(UpdateSubjectTest, VersionFollowsTheTagUpToTheUnderscore) {
  const struct {
    std::string subject;
    std::optional<unsigned> version;
    bool newer;
  } cases[] = {
      {"Norvel_QP410_RM3 Number:105_UpData", 105, true},
      {"Norvel_QP410_RM3 Number:101_", 101, true},
      {"Norvel_QP410_RM3 Number:100_UpData", 100, false},
      {"Norvel_QP410_RM3 Number:99_UpData", 99, false},
      {"Number:0105_x Norvel_QP410_RM3", 105, true},  // the id may stand anywhere
      {"Norvel_QP410_RM3 Number:105_2", 105, true},   // digits end at the first '_'
      {"Norvel_QP410_RM3 Number:107", 107, true},     // or at the end
      {"Norvel_QP410_RM4 Number:200_UpData", std::nullopt, false},
      {"Number:200_UpData", std::nullopt, false},
      {"Norvel_QP410_RM3 Version:105_", std::nullopt, false},
      {"Norvel_QP410_RM3 Number:_105", std::nullopt, false},
      {"Norvel_QP410_RM3 Number: 105_", std::nullopt, false},
      {"Norvel_QP410_RM3 Number:10a5_", std::nullopt, false},
      {"Norvel_QP410_RM3 Number:-105_", std::nullopt, false},
      {"Norvel_QP410_RM3 Number:99999999999999999999_", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const std::optional<unsigned> version = OfferedVersion(c.subject);
    EXPECT_EQ(version, c.version) << c.subject;
    // Newer is asked only when a version was read; the cases put the boundary between 100 and 101,
    // so 100 itself is not newer.
    EXPECT_EQ(version && IsNewerThanProgram(*version), c.newer) << c.subject;
  }
}

// Example of a short group: "TWE" is 3 characters, or 18 bits, which hold two whole bytes, and the
// 2 bits left over are dropped. Everything after the first '=' is ignored, so "TQ==TWFu" stops at
// "M".
TEST(Base64LineTest, DecodesALine) {
  const struct {
    std::string line;
    std::string bytes;
  } cases[] = {
      {"TWFu", "Man"},
      {"TWE=", "Ma"},                             // one '=': two bytes
      {"TQ==", "M"},                              // two '=': one byte
      {"TWFuIGlz\r", "Man is"},
      {" TW\tFu*IG-lz ", "Man is"},               // characters outside the alphabet are skipped
      {"+/8A", std::string("\xFB\xFF\x00", 3)},
      {"TQ==TWFu", "M"},                          // nothing after the fill
      {"TWE", "Ma"},                              // a group cut short keeps its whole bytes
      {"", ""},
      {"====", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeBase64Line(c.line), c.bytes) << c.line;
}

// The lengths straddle 1024 bytes; with a width of 1u << 20 characters, even 3000 bytes, which
// encode to 4000 characters, stay on one line, so each must decode in a single call.
TEST(Base64LineTest, KeepsLongLines) {
  for (const std::size_t length : {1023u, 1024u, 1025u, 3000u}) {
    const std::string bytes = TestBytes(length);
    const std::vector<std::string> lines = Base64Lines(bytes, 1u << 20);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(DecodeBase64Line(lines[0]), bytes) << length;
  }
}

// A mail made by UpdateMail for version 105 must give back its attachment byte for byte, with its
// file name.
TEST(AttachmentTest, SpreadOverManyLinesComesOutByteForByte) {
  const std::string bytes = TestBytes(40000);
  const std::optional<MailAttachment> attachment = ExtractAttachment(UpdateMail(UpdateSubject(105), "UpData.exe", bytes));
  ASSERT_TRUE(attachment);
  EXPECT_EQ(attachment->fileName, "UpData.exe");
  EXPECT_EQ(attachment->bytes, bytes);
}

TEST(AttachmentTest, LinesOfDifferentLengthsAndBareLineEnds) {
  const std::string bytes = TestBytes(5000);
  // Only '\n' ends the lines here, and the body mixes one long line with 64-character lines, so
  // decoding can rely neither on CRLF nor on one line width.
  std::string mail = "Content-Disposition: attachment; filename=Zeltra.run\nContent-Transfer-Encoding: base64\n\n";
  // 2000 characters give 1500 bytes: the old program dropped lines of 1024 bytes or more.
  for (const std::string& line : Base64Lines(bytes.substr(0, 1500), 2000)) mail += line + "\n";
  // The other 3500 bytes follow in 64-character lines.
  for (const std::string& line : Base64Lines(bytes.substr(1500), 64)) mail += line + "\n";
  // The closing boundary ends the base64 data; the last attachment test shows that without one
  // nothing is returned.
  mail += "------=_NextPart_000_0012--\n";
  const std::optional<MailAttachment> attachment = ExtractAttachment(mail);
  ASSERT_TRUE(attachment);
  EXPECT_EQ(attachment->fileName, "Zeltra.run");
  EXPECT_EQ(attachment->bytes, bytes);
}

// The first part names a file but is 7bit, so its name is dropped and the search goes on; in the
// second part two dispositions come before the base64 header, and the later name, UpData.exe, is
// the one kept.
TEST(AttachmentTest, AFileNameNotFollowedByBase64KeepsTheSearchGoing) {
  const std::string mail =
      "Content-Disposition: attachment; filename=\"notes.txt\"\r\n"
      "Content-Transfer-Encoding: 7bit\r\n"
      "\r\n"
      "TWFu these words are no base64 data\r\n"
      "------=_NextPart_000_0012\r\n"
      "Content-Disposition: attachment; filename=\"first.txt\"\r\n"
      "Content-Disposition: attachment; filename=\"UpData.exe\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n"
      "TWFu\r\n"
      "------=_NextPart_000_0012--\r\n";
  const std::optional<MailAttachment> attachment = ExtractAttachment(mail);
  ASSERT_TRUE(attachment);
  EXPECT_EQ(attachment->fileName, "UpData.exe");
  EXPECT_EQ(attachment->bytes, "Man");
}

// A quoted name ends at its closing quote, so a ';' inside it stays and backslash-escaped quotes
// become plain ones; an unclosed quote runs to the line end; an unquoted name ends at ';', with
// spaces trimmed; an empty quoted name stays empty.
TEST(AttachmentTest, TheFileNameEndsWhereItsValueEnds) {
  const struct {
    std::string disposition;
    std::string name;
  } cases[] = {
      {"attachment; filename=\"a.bin\"; size=5", "a.bin"},
      {"attachment; filename=\"a.bin\"", "a.bin"},
      {"attachment; filename=\"Zeltra Editor; 1.05.run\"; size=5", "Zeltra Editor; 1.05.run"},
      {"attachment; filename=\"say \\\"hi\\\".run\"", "say \"hi\".run"},
      {"attachment; filename=\"unclosed.run", "unclosed.run"},
      {"attachment; filename=a.bin; size=5", "a.bin"},
      {"attachment; filename= a.bin ;size=5", "a.bin"},
      {"attachment; filename=a.bin", "a.bin"},
      {"attachment; filename=\"\"; size=5", ""},
  };
  for (const auto& c : cases) {
    // Each disposition goes into the smallest mail that yields an attachment: the base64 header, a
    // blank line, "TWFu" and a closing boundary.
    const std::string mail = "Content-Disposition: " + c.disposition + "\r\nContent-Transfer-Encoding: base64\r\n\r\nTWFu\r\n--=_NextPart--\r\n";
    const std::optional<MailAttachment> attachment = ExtractAttachment(mail);
    ASSERT_TRUE(attachment) << c.disposition;
    EXPECT_EQ(attachment->fileName, c.name) << c.disposition;
    EXPECT_EQ(attachment->bytes, "Man") << c.disposition;
  }
}

TEST(AttachmentTest, NoCompleteAttachmentGivesNothing) {
  const std::string complete = UpdateMail(UpdateSubject(105), "UpData.exe", "abc");
  const struct {
    const char* name;
    std::string mail;
  } cases[] = {
      {"ends before the boundary", complete.substr(0, complete.find("\r\n--", complete.find("base64")))},
      {"no attachment", PlainMail(UpdateSubject(105))},
      {"file name on the last line", "Content-Disposition: attachment; filename=\"UpData.exe\"\r\n"},
      {"base64 before the file name", "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=x\r\n\r\nTWFu\r\n-=_NextPart\r\n"},
      {"empty", ""},
  };
  // An attachment needs a file name, then a base64 header, then data closed by a boundary line;
  // the first case cuts the mail just before the CRLF that starts the boundary, so all the data is
  // there but never closed.
  for (const auto& c : cases) EXPECT_FALSE(ExtractAttachment(c.mail)) << c.name;
}

// The name is cut to its part after the last '/' or '\\'; leading dots, outer spaces and control
// bytes such as NUL, CR, LF and DEL go; if nothing is left, UpData.exe is used. Example:
// "../../.bashrc" keeps ".bashrc", which loses its dot to give "bashrc".
TEST(SafeFileNameTest, OnlyAPlainNameIsLeft) {
  const struct {
    std::string mailName;
    std::string name;
  } cases[] = {
      {"UpData.exe", "UpData.exe"},
      {"Zeltra Editor 1.05.run", "Zeltra Editor 1.05.run"},
      {"../../.bashrc", "bashrc"},
      {"/usr/bin/zeltra", "zeltra"},
      {"C:\\Program Files\\Zeltra\\UpData.exe", "UpData.exe"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"..", "UpData.exe"},
      {"dir/..", "UpData.exe"},
      {"folder/", "UpData.exe"},
      {"", "UpData.exe"},
      {"  ", "UpData.exe"},
      {"...", "UpData.exe"},
      {".profile", "profile"},
      {std::string("a\0b\r\nc\x7F", 8), "abc"},
      {" spaced.exe ", "spaced.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.mailName), c.name) << c.mailName;
}

}  // namespace
