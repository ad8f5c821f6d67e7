#pragma once
#include <filesystem>
#include <string>
#include <string_view>

struct SavedFile {
  std::filesystem::path path;  // empty when nothing was saved
  std::string error;           // why, or empty
};

// Writes bytes to a new file of mode 0600 in folder, named name or, while that is taken, name with
// " (1)", " (2)" ... before its extension. Never replaces a file: the bytes go to a temporary file in
// the folder first, given a name only if that name is free. A failure leaves neither a partial file
// nor the temporary one.
SavedFile SaveNewPrivateFile(const std::filesystem::path& folder, const std::string& name, std::string_view bytes);

// Makes folder with mode 0700 unless it exists; returns an error text, or empty.
std::string MakePrivateFolder(const std::filesystem::path& folder);
