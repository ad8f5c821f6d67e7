#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cli/CliListener.h"
#include "cli/CommandReport.h"

class UnitController;

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// The file of `load FILE [--force]`, the option on either side.
std::string LoadedPresetFile(const std::vector<std::string>& args);

// Runs one command against a connected unit. Output on stdout through the report, messages on stderr.
class CliCommands {
 public:
  CliCommands(UnitController& link, CliListener& listener, std::chrono::seconds timeout, CommandReport& report);

  // Checks the arguments of a command before the link starts; returns an error text, or empty.
  static std::string checkUsage(const std::string& command, const std::vector<std::string>& args);
  // Checks what needs no unit (the files a command reads or writes) before the link starts; tells
  // what is wrong and returns the exit status, or EXIT_OK.
  static int checkInput(const std::string& command, const std::vector<std::string>& args);
  // The commands the link worker runs, once it has read all the unit's settings (the upgrade). The
  // others run on the calling thread and ask the unit for just what they need.
  static bool runsOnWorker(const std::string& command);
  int run(const std::string& command, const std::vector<std::string>& args);

 private:
  int info();
  int get(const std::vector<std::string>& args);
  int set(const std::vector<std::string>& args);
  int saveFile(const std::string& path);
  // With force, values outside their ranges pass too.
  static int checkPresetToLoad(const std::string& path, bool force);
  int loadFile(const std::string& path);
  int modes();
  int recall(int mode);
  int store(int mode, const std::string& name);
  int upgrade(const std::vector<std::string>& args);
  int equaliser(const std::vector<std::string>& args);

  // Waits for the end of a queued job; past the timeout only while running(), when given, holds.
  int awaitJob(LinkJob job, const std::function<bool()>& running = {});
  CliListener::Deadline deadline() const;

  UnitController& m_link;
  CliListener& m_listener;
  std::chrono::seconds m_timeout;
  CommandReport& m_report;
};
