#pragma once
#include <cstdio>
#include <string>

// A one-line progress bar on a terminal: the link's caption format filled with the percentage.
class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* out);
  void SetRange(long long total);
  void Show(const std::string& captionFormat);
  void SetPosition(long long position);
  void Hide();

 private:
  void Draw();

  std::FILE* m_out;
  bool m_enabled;
  bool m_visible = false;
  long long m_range = 100;
  long long m_position = 0;
  std::string m_caption;
};
