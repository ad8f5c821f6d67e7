#pragma once
#include <string>

// Why a program cannot use a file, told with its path and the system's reason:
// "cannot read A.vor: no such file or directory". Empty when nothing stands in the way.

// A file to read: it must exist, be readable and not be a folder.
std::string UnreadableFile(const std::string& path);
// An existing file the user may not write, or that no one may write, whoever the user is.
bool IsReadOnlyFile(const std::string& path);
// A file to write in place of any old one: its folder must exist and be writable, the path must
// not name a folder, and an old file must not be read-only.
std::string UnwritableFile(const std::string& path);
