#pragma once
#include "pages/output/CPage.h"

// A surround output pair: instance 0 the side surround, 1 the rear surround, fixed at creation.
// Its controls come with its own tables.
class CWin_Round : public CPage {
 public:
  static constexpr int SIDE = 0;
  static constexpr int REAR = 1;
  CWin_Round(QWidget* parent, int instance) : CPage(parent), m_nInstance(instance) {}
  int Instance() const { return m_nInstance; }

 private:
  int m_nInstance;
};
