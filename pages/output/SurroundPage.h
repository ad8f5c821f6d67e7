#pragma once
#include "controls/ResponseGraph.h"
#include "pages/output/OutputPairPage.h"

// A surround output pair: instance 0 the side surround, 1 (or any other) the rear surround, fixed at
// creation. The front page with the instance's parameters and a still graph.
class SurroundPage : public OutputPairPage {
 public:
  static constexpr int SIDE = 0;
  static constexpr int REAR = 1;

  SurroundPage(QWidget* parent, UnitController& link, int instance)
      : OutputPairPage(parent, link, instance == SIDE ? param::SIDE : param::REAR, GraphAnimation::Still), m_instance(instance) {}
  int instance() const { return m_instance; }

 private:
  int m_instance;
};
