#pragma once
#include "pages/output/COutputPage.h"

// The front output pair: both sides edited together, except the delays and mutes.
class CWin_Main : public COutputPage {
 public:
  static constexpr int GRAPH_ID = 2245;
  enum KnobIndex { MUSIC, DIRECT, ECHO, REVERB, LEFT_DELAY, THRESHOLD, ATTACK, RELEASE, RATIO, RIGHT_DELAY, HPF, LPF, KNOB_COUNT };
  enum ButtonIndex { LEFT_MUTE, RIGHT_MUTE, RESET, EQ_PASS, BUTTON_COUNT };

  explicit CWin_Main(QWidget* parent);

  std::int32_t ControlValue(int channel, int field) override;
  void ApplyParam(int channel, int field, std::int32_t code) override;
  void UpdateCaption(int item, bool useGiven, double given) override;

 protected:
  std::span<const Binding> Bindings() const override;
  std::span<const int> BandBases() const override;
  int KnobChannel(int index) const override;
  int HpfKnob() const override { return HPF; }
  int LpfKnob() const override { return LPF; }
  int LayOutKnobColumns(int x0, int y0, double s) override;
  void OnButton(int index) override;
  int InitialAnimation() const override { return 2; }

 private:
  void ResetEqualiserAndFilters();
  void ToggleBypass();
  void UpdateDelayCaption(int knob, int label, int shortFormat, int longFormat);
};
