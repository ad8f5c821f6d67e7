#pragma once
#include "pages/framework/TablePage.h"

// The music input page, the one the editor opens on: the music's 8-band equaliser and filters in
// two copies, and its five send levels to the outputs.
class MusicPage : public TablePage {
 public:
  enum KnobIndex { HPF, LPF, SEND_FRONT, SEND_SUB, SEND_CENTRE, SEND_SIDE, SEND_REAR, KNOB_COUNT };
  enum ButtonIndex { RESET, EQ_PASS, BUTTON_COUNT };

  MusicPage(QWidget* parent, UnitController& link);

 protected:
  int layOutKnobColumns(int equaliserRight, int y0, const PageScale& scale) override;
};
