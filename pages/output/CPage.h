#pragma once
#include <cstdint>

#include "platform/MemDc.h"
#include "platform/Window.h"

// An editing page of the main window: a child window over the page area that composes the main
// window's background and its controls off screen and shows them in one copy.
class CPage : public CWindow {
 public:
  explicit CPage(QWidget* parent);

  // The main window's background, lent to the page and its controls.
  void SetBackground(CMemDcClass* background);

  // A value reported by the unit, for a channel and field of this page. Stores nothing.
  virtual void ApplyParam(int channel, int field, std::int32_t value);
  // Refreshes one text of the page in the current language.
  virtual void UpdateCaption(int item, bool useGiven, double given);
  // The highest the main window's level control of this page may go (percent).
  virtual double LevelLimit() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

  CMemDcClass* m_pBackground = nullptr;
};
