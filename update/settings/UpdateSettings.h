#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "update/pop3/Pop3Server.h"

// The settings of the online update. An empty host turns the update off.
struct UpdateSettings {
  Pop3Server server;
  std::filesystem::path updater;  // a program the editor may offer to start; empty when none
};

// Reads "key = value" lines: a line whose first character other than blanks is '#' is a comment,
// blank lines are skipped, blanks around keys and values are dropped. Keys: host, port (default 110,
// 995 with tls), account, password, security (none, starttls (default), tls), cafile and updater
// (absolute paths).
// With a host, account and password are required. On a fault returns nothing and sets error,
// naming the line ("line 3: ...").
std::optional<UpdateSettings> ParseUpdateSettings(std::string_view text, std::string& error);
