/*
 * Draws a one-line bar by rewriting the current line with a carriage return and the ANSI
 * erase-to-end-of-line sequence. show starts the delay clock when the bar is not yet visible. show
 * and setPosition redraw, and hide erases what was drawn. draw writes nothing off a terminal,
 * before the delay has passed, or when the line is unchanged.
 */
#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace {
constexpr int BAR_WIDTH = 30;
constexpr std::chrono::milliseconds SHORT_JOB{500};
}  // namespace

ProgressBar::ProgressBar(std::FILE* out, bool terminal, Clock::duration delay) : m_out(out), m_terminal(terminal), m_delay(delay) {}

ProgressBar ProgressBar::forStream(std::FILE* out) { return ProgressBar(out, isatty(fileno(out)) != 0, SHORT_JOB); }

// A total of 0 or below becomes 1, so draw never divides by zero.
void ProgressBar::setRange(long long total) { m_range = std::max(1LL, total); }

void ProgressBar::show(const std::string& job) {
  if (!m_visible) m_shownAt = Clock::now();
  m_job = job;
  m_visible = true;
  draw();
}

void ProgressBar::setPosition(long long position) {
  m_position = std::clamp(position, 0LL, m_range);
  if (m_visible) draw();
}

void ProgressBar::hide() {
  if (m_drawn) std::fprintf(m_out, "\r\033[K");
  std::fflush(m_out);
  m_visible = false;
  m_drawn = false;
}

void ProgressBar::draw() {
  if (!m_terminal || Clock::now() - m_shownAt < m_delay) return;
  const double percent = 100.0 * static_cast<double>(m_position) / static_cast<double>(m_range);
  // Integer arithmetic: at 300 of 1000, 30 * 300 / 1000 gives 9 filled cells, and the text shows
  // 30 %.
  const int filled = static_cast<int>(BAR_WIDTH * m_position / m_range);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(BAR_WIDTH, '.');
  char percentText[16];
  std::snprintf(percentText, sizeof percentText, "%3.0f %%", percent);
  const std::string line = "[" + bar + "] " + m_job + " " + percentText;
  if (m_drawn && line == m_line) return;
  std::fprintf(m_out, "\r\033[K%s", line.c_str());
  std::fflush(m_out);
  m_drawn = true;
  m_line = line;
}
