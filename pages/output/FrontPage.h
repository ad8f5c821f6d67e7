#pragma once
#include "controls/ResponseGraph.h"
#include "pages/output/OutputPairPage.h"

// The front output pair; its graph pulses from the start.
class FrontPage : public OutputPairPage {
 public:
  FrontPage(QWidget* parent, UnitController& link) : OutputPairPage(parent, link, param::FRONT, GraphAnimation::Pulse) {}
};
