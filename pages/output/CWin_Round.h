#pragma once
#include "controls/CVor_Scope.h"
#include "pages/output/COutputPairPage.h"

// A surround output pair: instance 0 the side surround, 1 (or any other) the rear surround, fixed at
// creation. The front page with the instance's parameters and a still graph.
class CWin_Round : public COutputPairPage {
 public:
  static constexpr int SIDE = 0;
  static constexpr int REAR = 1;
  static constexpr int GRAPH_ID = 2224;

  CWin_Round(QWidget* parent, UnitLink& link, int instance)
      : COutputPairPage(parent, link, instance == SIDE ? param::SIDE : param::REAR, GRAPH_ID, CVor_Scope::ANIMATION_STILL), m_nInstance(instance) {}
  int Instance() const { return m_nInstance; }

 private:
  int m_nInstance;
};
