#pragma once
#include <string>

// Temporary files that a signal ending the program (SIGINT, SIGTERM, SIGHUP) removes, so that a save
// cut short by Ctrl-C leaves nothing behind. A handful can be registered at once.

// Installs the handlers; a program that writes files calls it once at start.
void RemoveTemporaryFilesOnSignals();

// Registers a temporary file; returns a slot for Forget, or -1 when every slot is taken (the file is
// then not removed by a signal, but still by its writer).
int RememberTemporaryFile(const std::string& path);
void ForgetTemporaryFile(int slot);
