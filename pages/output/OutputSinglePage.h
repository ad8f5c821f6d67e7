#pragma once
#include "link/protocol/UnitParams.h"
#include "pages/framework/TablePage.h"

// A single output on one page (centre, subwoofer): eleven knobs in three columns, one delay, one
// mute, reset and bypass.
class OutputSinglePage : public TablePage {
 public:
  enum KnobIndex { KNOB_0, KNOB_1, KNOB_2, KNOB_3, THRESHOLD, ATTACK, RELEASE, RATIO, DELAY, HPF, LPF, KNOB_COUNT };
  enum ButtonIndex { MUTE, RESET, EQ_PASS, BUTTON_COUNT };

  // The centre's tables for an output: music, direct, echo and reverb levels in knobs 0..3.
  static PageTables centreTables(const param::OutputSingle& output);

  OutputSinglePage(QWidget* parent, UnitController& link, PageTables tables) : TablePage(parent, link, std::move(tables)) {}

 protected:
  int layOutKnobColumns(int equaliserRight, int y0, const PageScale& scale) override;
};
