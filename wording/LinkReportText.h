#pragma once
#include <string>

#include "link/LinkReport.h"

// A report of the link in the user's words, as the editor shows it and the command-line tool prints it.
struct WordedReport {
  std::string text;
  std::string caption;       // empty for most
  bool standardBox = false;  // shown in the system's own box rather than the skinned one
};
WordedReport WordLinkReport(const LinkReport& report);

// The caption format of a progress ("%d" for the position where it has one).
std::string ProgressCaption(ProgressStage stage);
