#pragma once
#include "pages/framework/CTablePage.h"

// The microphone page: the microphone's 15-band equaliser and high-pass filter in two copies, and
// its feedback eliminator.
class CWin_MIC : public CTablePage {
 public:
  enum KnobIndex { HPF, KNOB_COUNT };
  enum ButtonIndex { RESET, EQ_PASS, BUTTON_COUNT };
  enum ListIndex { SLOPE, FEEDBACK_ELIMINATOR, LIST_COUNT };

  CWin_MIC(QWidget* parent, UnitLink& link);

 protected:
  int LayOutKnobColumns(int equaliserRight, int top, const PageScale& scale) override;
};
