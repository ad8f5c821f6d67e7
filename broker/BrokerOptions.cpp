#include "broker/BrokerOptions.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr const char* OPTIONS[] = {"--broker", "--username", "--password-file", "--cafile"};
}  // namespace

bool IsBrokerOption(const std::string& option) { return std::ranges::find(OPTIONS, option) != std::end(OPTIONS); }

std::string SetBrokerOption(const std::string& option, const std::string& value, BrokerOptions& options) {
  if (value.empty()) return option + " needs a value";
  if (option == "--broker") {
    options.url = value;
  } else if (option == "--username") {
    options.username = value;
  } else if (option == "--password-file") {
    options.passwordFile = value;
  } else if (option == "--cafile") {
    options.caFile = value;
  } else {
    return "unknown option " + option;
  }
  return "";
}
