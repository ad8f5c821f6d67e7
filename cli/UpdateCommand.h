#pragma once
#include <string>
#include <vector>

// zeltra-cli update [--config FILE] [--download DIR]: one check of the update mailbox, without the
// unit. Prints "update N" for the first newer version, or "no update"; with --download also saves its
// attachment in DIR and prints "saved PATH". Asks nothing and starts nothing.
class UpdateCommand {
 public:
  // Checks the arguments; returns an error text, or empty.
  static std::string checkUsage(const std::vector<std::string>& args);
  static int run(const std::vector<std::string>& args);
};
