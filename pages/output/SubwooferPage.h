#pragma once
#include "pages/output/OutputSinglePage.h"

// The subwoofer output page: the centre's frame with the music level to 400 %, both filters on the
// high-pass scale, the eight subwoofer slopes and, for the two "USER" slopes, a Q knob per filter
// that is usable only while its filter is of a user type.
class SubwooferPage : public OutputSinglePage {
 public:
  enum : int { HPF_Q = KNOB_2, LPF_Q = KNOB_3 };

  SubwooferPage(QWidget* parent, UnitController& link);

 protected:
  void afterKnobMoved(int index) override;
  void afterListChosen(int which) override;
  void afterKnobShown(int index) override;
  void afterListShown(int which, std::int32_t code) override;

 private:
  // Makes the Q knob of a filter (0 high-pass, 1 low-pass) usable exactly while the filter's slope
  // code is a user type, and hands the graph that type's Q.
  void followSlope(int filter, std::int32_t code);
  // Hands the graph the Q knob's value for the user type the filter's list shows, if it shows one.
  void giveGraphUserQ(int filter);
  Fader& qKnob(int filter) { return knob(filter == 0 ? HPF_Q : LPF_Q); }
};
