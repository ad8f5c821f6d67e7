#pragma once
#include <chrono>
#include <cstdio>
#include <string>

// A one-line progress bar naming the job: "[#########.....................] Sending preset  30 %".
// Drawn only on a terminal, and only once the job has been under way for the delay: a job that
// ends sooner leaves nothing behind.
class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressBar(std::FILE* out, bool terminal, Clock::duration delay);
  // On the stream, drawn where it is a terminal, for jobs longer than half a second.
  static ProgressBar forStream(std::FILE* out);
  void setRange(long long total);
  void show(const std::string& job);
  void setPosition(long long position);
  void hide();

 private:
  void draw();

  std::FILE* m_out;
  bool m_terminal;
  Clock::duration m_delay;
  bool m_visible = false;
  bool m_drawn = false;
  Clock::time_point m_shownAt;
  long long m_range = 100;
  long long m_position = 0;
  std::string m_job;
  std::string m_line;  // as drawn last
};
