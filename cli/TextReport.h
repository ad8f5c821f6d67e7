#pragma once
#include "cli/CommandReport.h"
#include "link/ModeName.h"

// Lines as people read them and scripts parse them: "832 620" for get, "4 \"Late Night\"" for
// modes, "832 Front L EQ band 4 gain: +6.0 dB" for show. Each line is printed at once.
class TextReport : public CommandReport {
 public:
  void unit(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) override;
  void value(int id, std::int32_t code) override;
  void mode(int number, const std::string& name) override;
  void presetFile(const std::string& role, const std::string& path) override;
  void fileValue(int id, std::int32_t code, bool inRange) override;
  void difference(int id, std::int32_t a, std::int32_t b) override;
  void end() override;
};
