#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

#include "texts/TextFormat.h"

namespace {
constexpr int BAR_WIDTH = 30;
}

ProgressBar::ProgressBar(std::FILE* out) : m_out(out), m_enabled(isatty(fileno(out)) != 0) {}

void ProgressBar::SetRange(long long total) { m_range = std::max(1LL, total); }

void ProgressBar::Show(const std::string& captionFormat) {
  m_caption = captionFormat;
  m_visible = true;
  Draw();
}

void ProgressBar::SetPosition(long long position) {
  m_position = std::clamp(position, 0LL, m_range);
  if (m_visible) Draw();
}

void ProgressBar::Hide() {
  if (m_visible && m_enabled) std::fprintf(m_out, "\r\033[K");
  std::fflush(m_out);
  m_visible = false;
}

void ProgressBar::Draw() {
  if (!m_enabled) return;
  const double percent = 100.0 * static_cast<double>(m_position) / static_cast<double>(m_range);
  const int filled = static_cast<int>(BAR_WIDTH * m_position / m_range);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(BAR_WIDTH, '.');
  std::fprintf(m_out, "\r\033[K[%s] %s", bar.c_str(), FormatText(m_caption, {percent}).c_str());
  std::fflush(m_out);
}
