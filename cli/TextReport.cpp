/*
 * Prints each report event to stdout as a line as soon as it comes. presetFile prints nothing, so
 * diff and show print only parameter lines. end flushes stdout.
 */
#include "cli/TextReport.h"

#include <cstdio>

#include "link/protocol/ParamNames.h"

void TextReport::unit(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) {
  std::printf("identity %d\n", identity);
  std::printf("mode %d %s\n", mode, Quoted(modeName).c_str());
  std::printf("decoder %s\n", decoder.c_str());
}

void TextReport::value(int id, std::int32_t code) { std::printf("%d %d\n", id, code); }

void TextReport::mode(int number, const std::string& name) { std::printf("%d %s\n", number, Quoted(name).c_str()); }

void TextReport::presetFile(const std::string& /*role*/, const std::string& /*path*/) {}

void TextReport::fileValue(int id, std::int32_t code, bool inRange) {
  // A value in range prints bare; any other gets two spaces and its parameter's range in brackets
  // after it.
  const std::string mark = inRange ? "" : "  [outside " + ParamRangeOf(id).text() + "]";
  std::printf("%s: %s%s\n", ParamLabel(id).c_str(), ParamValueText(id, code).c_str(), mark.c_str());
}

void TextReport::difference(int id, std::int32_t a, std::int32_t b) {
  std::printf("%s: %s -> %s\n", ParamLabel(id).c_str(), ParamValueText(id, a).c_str(), ParamValueText(id, b).c_str());
}

void TextReport::end() { std::fflush(stdout); }
