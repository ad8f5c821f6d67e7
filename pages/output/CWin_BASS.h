#pragma once
#include "pages/output/COutputSinglePage.h"

// The subwoofer output page: the centre's frame with the music level to 400 %, both filters on the
// high-pass scale, the eight subwoofer slopes and, for the two "USER" slopes, a Q knob per filter
// that is usable only while its filter is of a user type.
class CWin_BASS : public COutputSinglePage {
 public:
  enum : int { HPF_Q = KNOB_2, LPF_Q = KNOB_3 };

  CWin_BASS(QWidget* parent, UnitLink& link);

 protected:
  void AfterKnobMoved(int index) override;
  void AfterListChosen(int which) override;
  void AfterApplyParam(int channel, std::int32_t code) override;

 private:
  // Makes the Q knob of a filter (0 high-pass, 1 low-pass) usable exactly while the filter's slope
  // code is a user type, and hands the graph that type's Q.
  void FollowSlope(int filter, std::int32_t code);
  // Hands the graph the Q knob's value for the user type the filter's list shows, if it shows one.
  void GiveGraphUserQ(int filter);
  CEA_Vor2& QKnob(int filter) { return Knob(filter == 0 ? HPF_Q : LPF_Q); }
};
