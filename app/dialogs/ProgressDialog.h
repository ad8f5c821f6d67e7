#pragma once
#include <QImage>
#include <QWidget>

#include <atomic>
#include <string>

#include "platform/Skin.h"

// The progress window: a translucent, always-on-top picture of a bar with a percentage caption and
// a second text in its top band. Created once by the main window (its owner); only shown and hidden.
// Every call except IsHidden belongs to the UI thread.
class ProgressDialog : public QWidget {
 public:
  explicit ProgressDialog(QWidget* owner = nullptr);

  // The total that positions are fractions of; a range below 1 counts as 1.
  void setRange(int range);
  // Redraws the caption with the percentage of the position and the bar for it, then centres the
  // window over the program's top-level window.
  void setProgressPos(int position);
  // captionFormat holds one floating-point conversion for the percentage, e.g. "%5.0f %%".
  void setProgressText(const std::string& captionFormat, int position, const std::string& secondText);

  void showProgress();
  void hideProgress();
  // Readable from any thread.
  bool isProgressHidden() const { return m_hidden.load(std::memory_order_acquire); }

  // What the last SetProgressPos drew.
  int barWidth() const { return m_barWidth; }
  const std::string& captionText() const { return m_captionText; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void centreOverTopLevel();
  // Draws the window's picture for the given pixel ratio.
  void drawPicture(qreal devicePixelRatio);

  SkinImage m_background{SkinFolder::Bitmap, SKIN_PROGRESS_BACKGROUND};
  SkinImage m_bar{SkinFolder::Bitmap, SKIN_PROGRESS_BAR};
  QImage m_picture;
  int m_range = 1;
  std::atomic<bool> m_hidden{true};
  std::string m_captionFormat;
  std::string m_secondText;
  std::string m_captionText;
  int m_barWidth = 0;
};
