#pragma once
#include <cstdint>
#include <memory>
#include <string>

// What a command prints on stdout: lines for people and scripts, or, with --json, one JSON
// document printed by End(). A command that fails does not call End(): errors go to stderr alone.
class CommandReport {
 public:
  virtual ~CommandReport() = default;

  // info
  virtual void unit(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) = 0;
  // get: a value the unit holds
  virtual void value(int id, std::int32_t code) = 0;
  // modes
  virtual void mode(int number, const std::string& name) = 0;
  // show and diff: the preset file a command reads, by its role ("file", or "a" and "b")
  virtual void presetFile(const std::string& role, const std::string& path) = 0;
  // show: a value of the file, marked where a load would send it outside its range
  virtual void fileValue(int id, std::int32_t code, bool inRange) = 0;
  // diff: a parameter the files set differently
  virtual void difference(int id, std::int32_t a, std::int32_t b) = 0;
  virtual void end() = 0;
};

// The commands that can report in JSON.
bool ReportsJson(const std::string& command);
std::unique_ptr<CommandReport> MakeCommandReport(const std::string& command, bool json);
