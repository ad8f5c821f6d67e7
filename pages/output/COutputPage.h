#pragma once
#include <QComboBox>
#include <QFont>
#include <array>
#include <span>
#include <vector>

#include "pages/output/CPage.h"

class CEQ_Vor0;
class Cvor_CStatic;
class CVor_Scope;
class CEA_Vor2;
class CPNG_Button;

// The shared frame of the output pages: an 8-band equaliser block with its row labels, knob
// columns with caption labels, the two slope lists, image buttons and the response graph; created
// by the first layout pass that finds the background, moved by later ones; composed off screen.
// A page adds its channel table, its knob columns and its own button reactions.
class COutputPage : public CPage {
 public:
  static constexpr int BAND_COUNT = 8;
  static constexpr int CHANNEL_HPF_FREQUENCY = 53;
  static constexpr int CHANNEL_HPF_SLOPE = 54;
  static constexpr int CHANNEL_LPF_FREQUENCY = 55;
  static constexpr int CHANNEL_LPF_SLOPE = 56;
  static constexpr int CHANNEL_EQ_ON = 30;

  // The parameters a channel writes, in order, and those whose values the unit reports back to it.
  struct Binding {
    int channel;
    std::vector<int> written;
    std::vector<int> readBack;
  };

  COutputPage(QWidget* parent, int graphId, int knobCount, int buttonCount);

  // The device value of a channel as the controls hold it now; 0 for a channel the page lacks.
  virtual std::int32_t ControlValue(int channel, int field) = 0;
  // ControlValue written to every parameter bound to the channel, left first.
  void SendParam(int channel, int field);
  bool ReadBack(int id, int& channel, int& field) const override;
  void SetAnimation(int mode) override;
  void LayOut() override;

  bool IsBuilt() const { return m_graph != nullptr; }
  CEQ_Vor0& Cell(int band) { return *m_cells[static_cast<std::size_t>(band)]; }
  CEA_Vor2& Knob(int index) { return *m_knobs[static_cast<std::size_t>(index)]; }
  CPNG_Button& Button(int index) { return *m_buttons[static_cast<std::size_t>(index)]; }
  CVor_Scope& Graph() { return *m_graph; }
  QComboBox& SlopeList(int which) { return *m_slopeLists[static_cast<std::size_t>(which)]; }
  Cvor_CStatic* CaptionLabel(int index) { return m_captions[static_cast<std::size_t>(index)]; }

 protected:
  // Every parameter the page writes goes through here.
  virtual void WriteParam(int id, std::int32_t value);

  // The page's channel table: the parameters of band b are the band's base ids plus 4·b + field.
  virtual std::span<const Binding> Bindings() const = 0;
  virtual std::span<const int> BandBases() const = 0;  // left first
  // Knob index → channel.
  virtual int KnobChannel(int index) const = 0;
  virtual int HpfKnob() const = 0;
  virtual int LpfKnob() const = 0;
  // Lays out the page's knob columns from (x0, y0) at scale s and returns their bottom.
  virtual int LayOutKnobColumns(int x0, int y0, double s) = 0;
  virtual void OnButton(int index) = 0;
  // The graph's animation mode when it is created.
  virtual int InitialAnimation() const { return 0; }

  void PaintControls(QPainter& painter) override;

  // Knobs and labels are created on the first layout pass, then only moved.
  CEA_Vor2* PlaceKnob(int index, int x, int y, double s, bool hasSwitch = false);
  Cvor_CStatic* PlaceCaption(int index, const QRect& rect, unsigned format, int textHeight);
  QComboBox* PlaceSlopeList(int which, int x, int y, int width, const std::vector<QString>& items);
  CPNG_Button* PlaceButton(int index, const QRect& rect, int normalImage, int activeImage, double s);

  void OnKnobMoved(int index);
  void OnBandCellChanged(int band, int cellField);
  void OnGraphDragged(int kind, int band);
  void OnSlopeChanged(int which);

  std::array<CEQ_Vor0*, BAND_COUNT> m_cells{};
  std::array<Cvor_CStatic*, 4> m_rowLabels{};
  CVor_Scope* m_graph = nullptr;
  std::vector<CEA_Vor2*> m_knobs;
  std::vector<Cvor_CStatic*> m_captions;
  std::array<QComboBox*, 2> m_slopeLists{};
  std::vector<CPNG_Button*> m_buttons;
  QFont m_font;
  int m_graphId;

 private:
  int LayOutEqualiserBlock(int x, int y, double s, int& bottom);
};
