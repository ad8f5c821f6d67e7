// The progress bar on a terminal: named by the job, drawn only for jobs that last.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/ProgressBar.h"

namespace {

using namespace std::chrono_literals;

// What a job of the given length (in the bar's terms: whether it outlasts the delay) draws.
std::string Drawn(bool terminal, ProgressBar::Clock::duration delay) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
  ProgressBar bar(out.get(), terminal, delay);
  bar.setRange(200);
  bar.show("Sending preset");
  bar.setPosition(60);
  bar.setPosition(60);
  bar.setPosition(200);
  bar.hide();
  std::rewind(out.get());
  std::string text;
  for (int c = std::fgetc(out.get()); c != EOF; c = std::fgetc(out.get())) text += static_cast<char>(c);
  return text;
}

TEST(ProgressBar, DrawsTheJobOnlyOnATerminalAndOnlyOnceItHasLasted) {
  const std::string drawn = Drawn(true, 0s);
  EXPECT_EQ(drawn,
            "\r\033[K[..............................] Sending preset   0 %"
            "\r\033[K[#########.....................] Sending preset  30 %"
            "\r\033[K[##############################] Sending preset 100 %"
            "\r\033[K")
      << "a line changes only when its text does, and is cleared at the end";
  EXPECT_EQ(Drawn(true, 1h), "") << "a job that ends within the delay leaves nothing";
  EXPECT_EQ(Drawn(false, 0s), "") << "not a terminal";
}

}  // namespace
