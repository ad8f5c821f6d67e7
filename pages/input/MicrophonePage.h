#pragma once
#include "pages/framework/TablePage.h"

// The microphone page: the microphone's 15-band equaliser and high-pass filter in two copies, and
// its feedback eliminator.
class MicrophonePage : public TablePage {
 public:
  enum KnobIndex { HPF, KNOB_COUNT };
  enum ButtonIndex { RESET, EQ_PASS, BUTTON_COUNT };
  enum ListIndex { SLOPE, FEEDBACK_ELIMINATOR, LIST_COUNT };

  MicrophonePage(QWidget* parent, UnitController& link);

 protected:
  int layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) override;
};
