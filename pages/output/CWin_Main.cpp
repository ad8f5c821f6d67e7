#include "pages/output/CWin_Main.h"

#include "app/UiQText.h"
#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/Cvor_CStatic.h"
#include "controls/FreqScale.h"
#include "pages/output/ValueScales.h"
#include "platform/Fonts.h"

namespace {

// Channel of each knob, by knob index.
constexpr int KNOB_CHANNELS[CWin_Main::KNOB_COUNT] = {32, 33, 35, 36, 46, 42, 43, 44, 45, 48, 53, 55};
constexpr int BAND_BASES[] = {818, 882};  // left, right
constexpr double RESET_FREQUENCIES[COutputPage::BAND_COUNT] = {20.9, 43.4, 99, 250, 618, 1500, 3560, 7850};

const std::vector<COutputPage::Binding> BINDINGS = {
    {30, {106, 107}, {106}},      {32, {34, 38}, {34, 38}},     {33, {35, 39}, {35, 39}},     {35, {36, 40}, {36, 40}},
    {36, {37, 41}, {37, 41}},     {37, {90}, {90}},             {39, {91}, {91}},             {42, {117, 121}, {117, 121}},
    {43, {115, 119}, {115, 119}}, {44, {116, 120}, {116, 120}}, {45, {114, 118}, {114, 118}}, {46, {82}, {82}},
    {48, {83}, {83}},             {53, {787, 851}, {787, 851}}, {54, {786, 850}, {786, 850}}, {55, {803, 867}, {803, 867}},
    {56, {802, 866}, {802, 866}},
};

constexpr int LEVEL_CAPTIONS[] = {34, 35, 37, 38};
constexpr int STATIC_TEXT_ITEM = 13;
constexpr int MUTED = 1;
constexpr int NOT_MUTED = 2;
constexpr unsigned DISTANCE_FORMAT = 0x40000120;
constexpr unsigned SLOPE_CAPTION_FORMAT = 0x40000128;
constexpr int CAPTION_HPF_SLOPE = 10;  // caption labels 3134 and 3135 sit under the filter knobs
constexpr int CAPTION_LPF_SLOPE = 11;

int Trunc(double value) { return static_cast<int>(value); }

std::vector<QString> SlopeItems() {
  std::vector<QString> items;
  for (const SlopeItem& item : ::SlopeList) items.push_back(QString::fromUtf8(item.text.data(), static_cast<int>(item.text.size())));
  return items;
}

// The cell field that holds each band parameter field (type, frequency, gain, Q).
constexpr int CELL_FIELD_OF_BAND_FIELD[] = {3, 1, 0, 2};

}  // namespace

CWin_Main::CWin_Main(QWidget* parent) : COutputPage(parent, GRAPH_ID, KNOB_COUNT, BUTTON_COUNT) {}

std::span<const COutputPage::Binding> CWin_Main::Bindings() const { return BINDINGS; }

std::span<const int> CWin_Main::BandBases() const { return BAND_BASES; }

int CWin_Main::KnobChannel(int index) const { return KNOB_CHANNELS[index]; }

std::int32_t CWin_Main::ControlValue(int channel, int field) {
  if (!IsBuilt()) return 0;
  if (channel >= 0 && channel < BAND_COUNT) {
    if (field < 0 || field > 3) return 0;
    return static_cast<std::int32_t>(BandCode(field, Cell(channel).GetValue(CELL_FIELD_OF_BAND_FIELD[field])));
  }
  const auto knob = [this](int index) { return Knob(index).GetValue(); };
  switch (channel) {
    case CHANNEL_EQ_ON:
      return Graph().IsEqOn() ? 1 : 0;
    case 32:
      return static_cast<std::int32_t>(LevelCode(Knob(MUSIC).GetTotal()));
    case 33:
      return static_cast<std::int32_t>(LevelCode(Knob(DIRECT).GetTotal()));
    case 35:
      return static_cast<std::int32_t>(LevelCode(Knob(ECHO).GetTotal()));
    case 36:
      return static_cast<std::int32_t>(LevelCode(Knob(REVERB).GetTotal()));
    case 37:
      return Button(LEFT_MUTE).GetState() == MUTED ? 1 : 0;
    case 39:
      return Button(RIGHT_MUTE).GetState() == MUTED ? 1 : 0;
    case 42:
      return static_cast<std::int32_t>(ThresholdCode(knob(THRESHOLD)));
    case 43:
      return static_cast<std::int32_t>(AttackCode(knob(ATTACK)));
    case 44:
      return static_cast<std::int32_t>(ReleaseCode(knob(RELEASE)));
    case 45:
      return static_cast<std::int32_t>(RatioCode(knob(RATIO)));
    case 46:
      return static_cast<std::int32_t>(DelayCode(knob(LEFT_DELAY)));
    case 48:
      return static_cast<std::int32_t>(DelayCode(knob(RIGHT_DELAY)));
    case CHANNEL_HPF_FREQUENCY:
      return static_cast<std::int32_t>(HpfCode(knob(HPF)));
    case CHANNEL_LPF_FREQUENCY:
      return static_cast<std::int32_t>(LpfCode(knob(LPF)));
    case CHANNEL_HPF_SLOPE:
      return static_cast<std::int32_t>(SlopeCode(::SlopeList, SlopeList(0).currentIndex(), FilterSide::HighPass));
    case CHANNEL_LPF_SLOPE:
      return static_cast<std::int32_t>(SlopeCode(::SlopeList, SlopeList(1).currentIndex(), FilterSide::LowPass));
    default:
      return 0;
  }
}

void CWin_Main::ApplyParam(int channel, int field, std::int32_t code) {
  if (!IsBuilt()) return;
  const auto value = static_cast<unsigned>(code);
  if (channel >= 0 && channel < BAND_COUNT) {
    CEQ_Vor0& cell = Cell(channel);
    switch (field) {
      case 0:
        cell.SetValue(3, code);
        Graph().SetBandType(channel, code);
        break;
      case 1: {
        const double frequency = BandFrequencyFromCode(value);
        Graph().SetBandFrequency(channel, Trunc(frequency));
        cell.SetValue(1, frequency);
        break;
      }
      case 2: {
        const double gain = BandGainFromCode(value);
        Graph().SetBandGain(channel, gain);
        cell.SetValue(0, gain);
        break;
      }
      case 3: {
        const double q = BandQFromCode(value);
        Graph().SetBandQ(channel, q);
        cell.SetValue(2, q);
        break;
      }
      default:
        break;
    }
    return;
  }
  const auto setKnob = [this](int index, double position) {
    Knob(index).SetValue(position);
    UpdateCaption(index, false, 0);
  };
  switch (channel) {
    case CHANNEL_EQ_ON:
      Graph().SetEqOn(static_cast<char>(code));
      Button(EQ_PASS).SetState(Graph().IsEqOn() ? 2 : 1);
      break;
    case 32:
      setKnob(MUSIC, code);
      break;
    case 33:
      setKnob(DIRECT, code);
      break;
    case 35:
      setKnob(ECHO, code);
      break;
    case 36:
      setKnob(REVERB, code);
      break;
    case 37:
      Button(LEFT_MUTE).SetState(code > 0 ? MUTED : NOT_MUTED);
      break;
    case 39:
      Button(RIGHT_MUTE).SetState(code > 0 ? MUTED : NOT_MUTED);
      break;
    case 42:
      setKnob(THRESHOLD, ThresholdPosition(value));
      break;
    case 43:
      setKnob(ATTACK, AttackPosition(value));
      break;
    case 44:
      setKnob(RELEASE, ReleasePosition(value));
      break;
    case 45:
      setKnob(RATIO, RatioPosition(value));
      break;
    case 46:
      setKnob(LEFT_DELAY, DelayFromCode(value));
      break;
    case 48:
      setKnob(RIGHT_DELAY, DelayFromCode(value));
      break;
    case CHANNEL_HPF_FREQUENCY: {
      const double frequency = FilterFrequencyFromCode(value);
      Graph().SetFilterFrequency(0, frequency);
      setKnob(HPF, HpfPositionFromFrequency(frequency));
      break;
    }
    case CHANNEL_LPF_FREQUENCY: {
      const double frequency = FilterFrequencyFromCode(value);
      Graph().SetFilterFrequency(1, frequency);
      setKnob(LPF, LpfPositionFromFrequency(frequency));
      break;
    }
    case CHANNEL_HPF_SLOPE:
      Graph().SetFilterType(code);
      SlopeList(0).setCurrentIndex(SlopeSelection(::SlopeList, value, FilterSide::HighPass));
      break;
    case CHANNEL_LPF_SLOPE:
      Graph().SetFilterType(code);
      SlopeList(1).setCurrentIndex(SlopeSelection(::SlopeList, value, FilterSide::LowPass));
      break;
    default:
      break;
  }
}

void CWin_Main::UpdateDelayCaption(int knob, int label, int shortFormat, int longFormat) {
  const double v = Knob(knob).GetValue();
  Knob(knob).SetText(FormatUiQText(v < DELAY_FINE_THRESHOLD ? shortFormat : longFormat, {v}));
  if (Cvor_CStatic* distance = CaptionLabel(label)) distance->SetText(FormatUiQText(66, {DelayDistance(v)}));
}

void CWin_Main::UpdateCaption(int item, bool useGiven, double given) {
  if (!IsBuilt()) return;
  if (item == STATIC_TEXT_ITEM) {
    for (std::size_t row = 0; row < m_rowLabels.size(); ++row) m_rowLabels[row]->SetText(UiQText(30 + static_cast<int>(row)));
    CaptionLabel(CAPTION_HPF_SLOPE)->SetText(UiQText(49));
    CaptionLabel(CAPTION_LPF_SLOPE)->SetText(UiQText(59));
    Button(LEFT_MUTE).SetText(UiQText(69));
    Button(RIGHT_MUTE).SetText(UiQText(71));
    return;
  }
  if (item < 0 || item >= KNOB_COUNT) return;
  CEA_Vor2& knob = Knob(item);
  const double v = useGiven ? given : knob.GetValue();
  switch (item) {
    case MUSIC:
    case DIRECT:
    case ECHO:
    case REVERB:
      knob.SetText(FormatUiQText(LEVEL_CAPTIONS[item], {static_cast<long long>(LevelPercent(useGiven ? given : knob.GetTotal()))}));
      break;
    case LEFT_DELAY:
      UpdateDelayCaption(LEFT_DELAY, LEFT_DELAY, 63, 62);
      break;
    case RIGHT_DELAY:
      UpdateDelayCaption(RIGHT_DELAY, RIGHT_DELAY, 68, 67);
      break;
    case THRESHOLD:
      knob.SetText(FormatUiQText(42, {static_cast<long long>(ThresholdDbu(v))}));
      break;
    case ATTACK:
      knob.SetText(FormatUiQText(43, {AttackMs(v)}));
      break;
    case RELEASE:
      knob.SetText(FormatUiQText(44, {static_cast<long long>(ReleaseCode(v))}));
      break;
    case RATIO:
      knob.SetText(FormatUiQText(45, {Ratio(v)}));
      break;
    case HPF:
    case LPF: {
      const double frequency = item == HPF ? FrequencyFromHpfPosition(v) : FrequencyFromLpfPosition(v);
      const int off = item == HPF ? 48 : 55;
      switch (FilterCaptionOf(frequency)) {
        case FilterCaption::Off:
          knob.SetText(UiQText(off));
          break;
        case FilterCaption::Tenths:
          knob.SetText(FormatUiQText(off - 1, {frequency}));
          break;
        case FilterCaption::Whole:
          knob.SetText(FormatUiQText(off - 2, {static_cast<long long>(frequency)}));
          break;
      }
      break;
    }
    default:
      break;
  }
}

int CWin_Main::LayOutKnobColumns(int x0, int top, double s) {
  const int y0 = top + 3;
  const int knobWidth = Trunc(170 * s);
  const auto column = [&](int x, int first, int last, int distanceLabel) {
    int y = y0;
    for (int index = first; index <= last; ++index) {
      PlaceKnob(index, x, y, s, index <= REVERB);
      y += Trunc(33 * s) + 1;
    }
    if (distanceLabel >= 0) PlaceCaption(distanceLabel, QRect(x, y - 1, knobWidth, Trunc(14 * s)), DISTANCE_FORMAT, Trunc(12 * s));
    return x + knobWidth;
  };
  const int right1 = column(x0, MUSIC, LEFT_DELAY, LEFT_DELAY);
  const int x1 = Trunc(right1 + 12 * s);
  const int right2 = column(x1, THRESHOLD, RIGHT_DELAY, RIGHT_DELAY);
  const int x2 = Trunc(right2 + 12 * s);
  column(x2, HPF, LPF, -1);

  m_font = MakeFont(Trunc(12 * s));
  const int slopeCaptionTop = Knob(LPF).geometry().bottom() + 2;
  const int slopeCaptionHeight = Trunc(12 * s);
  PlaceCaption(CAPTION_HPF_SLOPE, QRect(x2, slopeCaptionTop, knobWidth, slopeCaptionHeight), SLOPE_CAPTION_FORMAT, slopeCaptionHeight);
  const int hpfListTop = slopeCaptionTop + slopeCaptionHeight + 1;
  PlaceSlopeList(0, x2, hpfListTop, knobWidth, SlopeItems());
  const int lpfCaptionTop = Trunc(hpfListTop + 23 * s + 3);
  PlaceCaption(CAPTION_LPF_SLOPE, QRect(x2, lpfCaptionTop, knobWidth, slopeCaptionHeight), SLOPE_CAPTION_FORMAT, slopeCaptionHeight);
  const int lpfListTop = lpfCaptionTop + slopeCaptionHeight + 1;
  PlaceSlopeList(1, x2, lpfListTop, knobWidth, SlopeItems());

  const int rowHeight = Trunc(18 * s);
  const int buttonWidth = Trunc(81 * s);
  const int row1 = Trunc(lpfListTop + 23 * s + 5);
  const int row2 = Trunc(row1 + rowHeight + 3 * s);
  const bool created = m_buttons[LEFT_MUTE] == nullptr;
  const int secondX = Trunc(x2 + buttonWidth + 9 * s);
  PlaceButton(LEFT_MUTE, QRect(x2, row1, buttonWidth, rowHeight), 133, 163, s);
  PlaceButton(RIGHT_MUTE, QRect(secondX, row1, buttonWidth, rowHeight), 133, 163, s);
  PlaceButton(RESET, QRect(x2, row2, buttonWidth, rowHeight), 133, 134, s);
  PlaceButton(EQ_PASS, QRect(secondX, row2, buttonWidth, rowHeight), 133, 163, s);
  if (created) {
    for (const int index : {LEFT_MUTE, RIGHT_MUTE, EQ_PASS}) Button(index).SetState(NOT_MUTED);
    Button(RESET).SetText(QStringLiteral("REST"));
    Button(EQ_PASS).SetText(QStringLiteral("EQ PASS"));
  }

  Knob(HPF).SetMaximum(HPF_KNOB_MAX);
  Knob(LPF).SetMaximum(LPF_KNOB_MAX);
  Knob(MUSIC).SetMaximum(200);
  Knob(DIRECT).SetMaximum(200);
  Knob(THRESHOLD).SetMaximum(THRESHOLD_KNOB_MAX);
  Knob(ATTACK).SetMaximum(static_cast<double>(AttackTable.size() - 1));
  Knob(RELEASE).SetMaximum(static_cast<double>(ReleaseTable.size() - 1));
  Knob(RATIO).SetMaximum(static_cast<double>(RatioTable.size() - 1));
  Knob(LEFT_DELAY).SetFineThreshold(DELAY_FINE_THRESHOLD);
  Knob(RIGHT_DELAY).SetFineThreshold(DELAY_FINE_THRESHOLD);
  return row1 + rowHeight;
}

void CWin_Main::OnButton(int index) {
  switch (index) {
    case LEFT_MUTE:
      Button(LEFT_MUTE).ToggleState();
      SendParam(37, 0);
      break;
    case RIGHT_MUTE:
      Button(RIGHT_MUTE).ToggleState();
      SendParam(39, 0);
      break;
    case RESET:
      ResetEqualiserAndFilters();
      break;
    case EQ_PASS:
      ToggleBypass();
      break;
    default:
      break;
  }
}

void CWin_Main::ResetEqualiserAndFilters() {
  for (int band = 0; band < BAND_COUNT; ++band) {
    const double frequency = RESET_FREQUENCIES[band];
    CEQ_Vor0& cell = Cell(band);
    cell.SetValue(1, frequency);
    cell.SetValue(2, 1.0);
    cell.SetValue(0, 0.0);
    Graph().SetBandGain(band, 0);
    Graph().SetBandFrequency(band, frequency);
    Graph().SetBandQ(band, 1);
    SendParam(band, 2);
    SendParam(band, 1);
    SendParam(band, 3);
  }
  Graph().SetFilterFrequency(0, 19.7);
  Knob(HPF).SetValue(HpfPositionFromFrequency(19.7));
  UpdateCaption(HPF, false, 0);
  SendParam(CHANNEL_HPF_FREQUENCY, 0);
  Graph().SetFilterFrequency(1, 20600);
  Knob(LPF).SetValue(LpfPositionFromFrequency(20600));
  UpdateCaption(LPF, false, 0);
  SendParam(CHANNEL_LPF_FREQUENCY, 0);
}

void CWin_Main::ToggleBypass() {
  Graph().SetEqOn(Graph().IsEqOn() ? 0 : 1);
  Button(EQ_PASS).SetState(Graph().IsEqOn() ? 2 : 1);
  SendParam(CHANNEL_EQ_ON, 0);
}
