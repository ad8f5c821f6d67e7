#pragma once
#include <filesystem>

#include "update/UpdateCallbacks.h"
#include "update/UpdateResult.h"
#include "update/check/OfferScan.h"
#include "update/pop3/Pop3Mailbox.h"

// Downloads the mail of an offer and saves its attachment in folder as a new file, under the name the
// mail gives or a numbered form of it: Saved, or Failed with nothing written.
UpdateResult FetchUpdate(Pop3Mailbox& mailbox, const UpdateOffer& offer, const std::filesystem::path& folder, const UpdateCallbacks& callbacks);
