#pragma once
#include <cstdint>
#include <variant>

#include "update/UpdateCallbacks.h"
#include "update/UpdateResult.h"
#include "update/pop3/Pop3Mailbox.h"

struct UpdateOffer {
  std::uint32_t message = 0;
  unsigned version = 0;
};

// Reads the headers of messages 1..count in order for the first newer version the user takes. Returns
// that offer, or the result when there is none: NoUpdate, Declined, or Failed. A message the server
// will not give, or whose header is no mail header, is passed over.
std::variant<UpdateOffer, UpdateResult> FindTakenOffer(Pop3Mailbox& mailbox, const UpdateCallbacks& callbacks);
