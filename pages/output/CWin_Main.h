#pragma once
#include "pages/output/CTablePage.h"

// The front output pair: both sides edited together, except the delays and mutes.
class CWin_Main : public CTablePage {
 public:
  static constexpr int GRAPH_ID = 2245;
  enum KnobIndex { MUSIC, DIRECT, ECHO, REVERB, LEFT_DELAY, THRESHOLD, ATTACK, RELEASE, RATIO, RIGHT_DELAY, HPF, LPF, KNOB_COUNT };
  enum ButtonIndex { LEFT_MUTE, RIGHT_MUTE, RESET, EQ_PASS, BUTTON_COUNT };

  explicit CWin_Main(QWidget* parent);

 protected:
  int LayOutKnobColumns(int x0, int y0, const PageScale& scale) override;
};
