#pragma once
#include "pages/framework/TablePage.h"

// The effects page: the echo and the reverb, each with a 3-band equaliser and its own graph, and
// fifteen knobs for their levels, filters and times. Every setting has a single parameter.
class EffectPage : public TablePage {
 public:
  enum EqualiserIndex { ECHO, REVERB };
  enum KnobIndex {
    ECHO_EFFECT_LEVEL,
    ECHO_DIRECT_LEVEL,
    ECHO_HPF,
    ECHO_LPF,
    ECHO_PRE_DELAY,
    ECHO_DELAY_TIME,
    ECHO_REPEAT_RATIO,
    ECHO_RIGHT_PRE_DELAY,
    ECHO_RIGHT_DELAY,
    REVERB_PRE_DELAY,
    REVERB_EFFECT_LEVEL,
    REVERB_DIRECT_LEVEL,
    REVERB_HPF,
    REVERB_LPF,
    REVERB_TIME,
    KNOB_COUNT
  };
  enum ButtonIndex { ECHO_RESET, ECHO_EQ_PASS, REVERB_RESET, REVERB_EQ_PASS, BUTTON_COUNT };

  EffectPage(QWidget* parent, UnitController& link);

 protected:
  void layOutControls(const PageScale& scale) override;
};
