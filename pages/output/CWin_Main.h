#pragma once
#include "controls/CVor_Scope.h"
#include "pages/output/COutputPairPage.h"

// The front output pair; its graph pulses from the start.
class CWin_Main : public COutputPairPage {
 public:
  static constexpr int GRAPH_ID = 2245;
  CWin_Main(QWidget* parent, UnitLink& link) : COutputPairPage(parent, link, param::FRONT, GRAPH_ID, CVor_Scope::ANIMATION_PULSE) {}
};
