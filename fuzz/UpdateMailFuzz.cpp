// Input: an update mail as the mailbox hands it over. Whatever it holds, the subject is a line of its
// header, a version comes only from a subject of this product, the attachment is no longer than its
// base64 allows and the name it is saved under is a plain file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/mail/Attachment.h"
#include "update/mail/UpdateSubject.h"
#include "update/save/SafeFileName.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.starts_with('.') || name.find_first_of("/\\") != std::string_view::npos) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view mail(reinterpret_cast<const char*>(data), size);

  if (const std::optional<std::string_view> subject = SubjectOf(mail)) {
    Require(subject->find('\n') == std::string_view::npos);
    Require(subject->data() >= mail.data() + 9 && std::string_view(subject->data() - 9, 9) == "Subject: ");
    if (OfferedVersion(*subject)) {
      Require(subject->find(UPDATE_PRODUCT_ID) != std::string_view::npos && subject->find(UPDATE_VERSION_TAG) != std::string_view::npos);
    }
  }
  if (const std::optional<MailAttachment> attachment = ExtractAttachment(mail)) {
    Require(attachment->bytes.size() <= size / 4 * 3 + 2);
    Require(IsPlainFileName(SafeFileName(attachment->fileName)));
  }
  Require(IsPlainFileName(SafeFileName(mail)));
  return 0;
}
