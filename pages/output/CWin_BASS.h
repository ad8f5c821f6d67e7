#pragma once
#include "pages/output/COutputSinglePage.h"

// The subwoofer output page: the centre's frame with the music level to 400 %, both filters on the
// high-pass scale, the eight subwoofer slopes and, for the two "USER" slopes, a Q knob per filter
// that is usable only while its filter is of a user type.
class CWin_BASS : public COutputSinglePage {
 public:
  enum : int { HPF_Q = KNOB_2, LPF_Q = KNOB_3 };

  explicit CWin_BASS(QWidget* parent);

 protected:
  void AfterKnobMoved(int index) override;
  void AfterListChosen(int which) override;
  void AfterApplyParam(int channel) override;

 private:
  // Makes the Q knob of a filter (0 high-pass, 1 low-pass) usable exactly while its list shows a
  // user type, and hands the graph that type's Q.
  void FollowUserType(int filter);
};
