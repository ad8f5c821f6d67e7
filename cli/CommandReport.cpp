/*
 * Picks the report for a command: JSON named after the command with --json, plain text otherwise.
 */
#include "cli/CommandReport.h"

#include "cli/JsonReport.h"
#include "cli/TextReport.h"

std::unique_ptr<CommandReport> MakeCommandReport(const std::string& command, bool json) {
  if (json) return std::make_unique<JsonReport>(command);
  return std::make_unique<TextReport>();
}
