#pragma once
#include "link/protocol/UnitParams.h"
#include "pages/framework/TablePage.h"

// A pair of outputs on one page, both sides edited together except the delays and mutes: the front
// and the two surround pairs, which differ only in their parameters and their graph.
class OutputPairPage : public TablePage {
 public:
  enum KnobIndex { MUSIC, DIRECT, ECHO, REVERB, LEFT_DELAY, THRESHOLD, ATTACK, RELEASE, RATIO, RIGHT_DELAY, HPF, LPF, KNOB_COUNT };
  enum ButtonIndex { LEFT_MUTE, RIGHT_MUTE, RESET, EQ_PASS, BUTTON_COUNT };

  OutputPairPage(QWidget* parent, UnitController& link, const param::OutputPair& pair, GraphAnimation graphAnimation);

 protected:
  int layOutKnobColumns(int equaliserRight, int y0, const PageScale& scale) override;
};
