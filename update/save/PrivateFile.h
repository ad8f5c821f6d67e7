#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Writes bytes to folder/name with mode 0600, replacing a file of that name. The bytes go to a
// temporary file in the folder first, renamed into place once complete: a failure leaves neither a
// partial file nor the temporary one. Returns an error text, or empty.
std::string SavePrivateFile(const std::filesystem::path& folder, const std::string& name, std::string_view bytes);
