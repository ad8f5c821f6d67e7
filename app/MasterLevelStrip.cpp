/*
 * Runs the strip of three level knobs, the input source and channel configuration lists and the
 * decoder label. Values the unit reports arrive through showParam, which sets the controls without
 * writing anything. Knob moves and list choices go out through writeParam, which records them in
 * the edit history and sends them to the link. limitedLevel clamps each knob to the limits page's
 * maximum and adds the switch-on value. m_shownLevels holds what each knob last showed or wrote,
 * so a move that changes nothing sends nothing. createControls must run first, because the other
 * methods dereference the controls and the limits page.
 */
#include "app/MasterLevelStrip.h"

#include <QComboBox>

#include "controls/Fader.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/UnitController.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/EditHistory.h"
#include "pages/framework/Page.h"
#include "pages/framework/PageScale.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

constexpr TextPlacement LABEL_TEXT_PLACEMENT = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr TextPlacement DECODER_TEXT_PLACEMENT = CENTRED_LINE;


// The three level knobs: the parameters they write, the one they show, their caption.
struct LevelKnob {
  // The reported id that sets this knob's position.
  int shownParam;
  // The ids a move writes; -1 marks an unused slot, which writeLevel skips.
  int writtenParams[2];
  int captionText;
};
// Indexed like m_knobs and MASTER_NAMES. The music and microphone knobs each write two ids but
// show only the first; the effect knob writes one.
constexpr LevelKnob LEVEL_KNOBS[] = {{param::MUSIC_LEVEL_A, {param::MUSIC_LEVEL_A, param::MUSIC_LEVEL_B}, TEXT_MUSIC_LEVEL},
                                     {param::MIC_LEVEL_A, {param::MIC_LEVEL_A, param::MIC_LEVEL_B}, TEXT_MIC_LEVEL},
                                     {param::EFFECT_LEVEL, {param::EFFECT_LEVEL, -1}, TEXT_EFFECT_LEVEL}};
// A written level is the knob's total plus LEVEL_ON, and showParam takes value % LEVEL_ON to get
// the position back: for a LEVEL_ON of L, a knob at 40 writes L + 40, and a reported L + 40 shows
// 40 again when 40 < L.
constexpr int LEVEL_ON = static_cast<int>(LEVEL_SWITCH_ON);

// The knobs' object names, by MasterLevel.
const QString MASTER_NAMES[] = {QStringLiteral("musicLevel"), QStringLiteral("micLevel"), QStringLiteral("effectLevel")};

}  // namespace

void MasterLevelStrip::createControls(SkinCanvas& background, const Page& limitsPage) {
  m_limitsPage = &limitsPage;
  for (int k = 0; k < 3; ++k) {
    auto* knob = new Fader(&m_window, MASTER_NAMES[k]);
    knob->m_caption = true;
    knob->setMaximum(LEVEL_MAX_PERCENT);
    knob->setSkin(&background, SKIN_FADER, 0);
    // Each knob's index is captured, so onKnobMoved knows which entry of LEVEL_KNOBS to write.
    connect(knob, &Fader::moved, this, [this, k] { onKnobMoved(k); });
    m_knobs[static_cast<std::size_t>(k)] = knob;
  }
  const auto makeCaption = [this, &background](const QString& name) {
    auto* label = new SkinLabel(&m_window, name);
    label->setBackground(&background, 0x80DCDCDC, 0);
    return label;
  };
  m_inputCaption = makeCaption(QStringLiteral("inputCaption"));
  m_channelCaption = makeCaption(QStringLiteral("channelCaption"));

  m_inputSource = new QComboBox(&m_window);
  for (const SlopeItem& source : InputSourceList) m_inputSource->addItem(QString::fromLatin1(source.text.data(), static_cast<qsizetype>(source.text.size())));
  // A choice writes INPUT_RESET with 0 before INPUT_SOURCE with the list index, and both are
  // recorded as edits.
  connect(m_inputSource, &QComboBox::activated, this, [this](int index) {
    writeParam(param::INPUT_RESET, 0, true);
    writeParam(param::INPUT_SOURCE, index, true);
  });
  m_channelConfig = new QComboBox(&m_window);
  for (const SlopeItem& configuration : ChannelConfigurationList) m_channelConfig->addItem(QString::fromLatin1(configuration.text.data(), static_cast<qsizetype>(configuration.text.size())));
  // The list index becomes the unit's code through SlopeCode on the high-pass side, the same
  // highPassCode that showParam matches on the way back.
  connect(m_channelConfig, &QComboBox::activated, this,
          [this](int index) { writeParam(param::CHANNEL_CONFIG, static_cast<std::int32_t>(SlopeCode(ChannelConfigurationList, index, FilterSide::HighPass)), true); });

  m_inputCaption->addBuddy(m_inputSource);
  m_channelCaption->addBuddy(m_channelConfig);

  m_decoder = new SkinLabel(&m_window, QStringLiteral("decoder"));
  m_decoder->setBackground(&background, 0x80FA7B7B, 0);
  // Placeholder text, shown until the first decoder report replaces it.
  m_decoder->setText(QStringLiteral("AC-3"));
}

void MasterLevelStrip::layOut(const PageScale& scale) {
  // The three knobs, then the input and channel lists with their captions and the decoder status,
  // each one pixel (or 10 design units) after the previous.
  const int y0 = scale.y(102);
  int x = scale.x(20);
  for (Fader* knob : m_knobs) {
    knob->setGeometry(x, y0, scale.size(170), scale.size(33));
    x += scale.size(170) + 1;
  }
  const int rowY = scale.y(102, 6 * scale.s);
  const int rowControlHeight = scale.size(20);
  // The font is rebuilt at the scaled size on each layout and kept as a member, so both lists
  // share it.
  m_listFont = MakeFont(scale.size(12));
  // Returns the x just past the caption, so the next control follows it.
  const auto placeCaption = [&](SkinLabel* label, int left, int labelWidth) {
    label->setGeometry(left, rowY, scale.size(labelWidth), rowControlHeight);
    label->setTextStyle(scale.size(12), INTERFACE_FAMILY, 0x000000, LABEL_TEXT_PLACEMENT);
    return left + scale.size(labelWidth);
  };
  const auto placeList = [&](QComboBox* list, int left) {
    list->setGeometry(left, rowY, scale.size(70), rowControlHeight);
    list->setFont(m_listFont);
    return left + scale.size(70);
  };
  x = placeCaption(m_inputCaption, x, 76);
  // Each list sits 2 pixels after its caption, and each group 10 design units after the one
  // before.
  x = placeList(m_inputSource, x + 2);
  x = placeCaption(m_channelCaption, x + scale.size(10), 82);
  x = placeList(m_channelConfig, x + 2);
  m_decoder->setGeometry(x + scale.size(10), rowY, scale.size(50), rowControlHeight);
  m_decoder->setTextStyle(scale.size(12), INTERFACE_FAMILY, 0x000000, DECODER_TEXT_PLACEMENT);
}

void MasterLevelStrip::showParam(int id, std::int32_t value) {
  for (int k = 0; k < 3; ++k) {
    if (id != LEVEL_KNOBS[k].shownParam) continue;
    // The knob gets the position without the switch, while m_shownLevels keeps the full value, so
    // onKnobMoved compares like with like against limitedLevel's result.
    m_knobs[static_cast<std::size_t>(k)]->setValue(value % LEVEL_ON);
    m_shownLevels[static_cast<std::size_t>(k)] = value;
    refreshKnobCaption(k);
  }
  // An index at or past the list's end clears the selection.
  if (id == param::INPUT_SOURCE) m_inputSource->setCurrentIndex(value < m_inputSource->count() ? value : -1);
  if (id == param::CHANNEL_CONFIG) {
    // No configuration is what no selection writes; a mask the list does not know leaves it as it is.
    if (value == 0) m_channelConfig->setCurrentIndex(-1);
    // A value equal to a row's highPassCode selects that row.
    for (int i = 0; i < static_cast<int>(ChannelConfigurationList.size()); ++i) {
      if (static_cast<std::int32_t>(ChannelConfigurationList[static_cast<std::size_t>(i)].highPassCode) == value) m_channelConfig->setCurrentIndex(i);
    }
  }
  if (id == PARAM_DECODER) {
    const std::string_view decoder = DecoderName(static_cast<unsigned>(value));
    // An empty decoder name is shown as the no-signal text.
    m_decoder->setText(decoder.empty() ? UiQText(TEXT_NO_SIGNAL) : QString::fromLatin1(decoder.data(), static_cast<qsizetype>(decoder.size())));
  }
}

// Clamps the knob itself, not only the returned value, so the knob never shows more than the
// limit. With a limit of 80 and the knob at 95, the knob is set to 80 and the result is 80 +
// LEVEL_ON; the total is truncated to int.
int MasterLevelStrip::limitedLevel(int k) {
  Fader& knob = *m_knobs[static_cast<std::size_t>(k)];
  double total = knob.getTotal();
  const double limit = m_limitsPage->levelLimit(static_cast<MasterLevel>(k));
  if (total > limit) {
    knob.setValue(limit);
    total = limit;
  }
  return static_cast<int>(total + LEVEL_ON);
}

// A move that leaves the level as it was (a press on the thumb) writes nothing.
void MasterLevelStrip::onKnobMoved(int k) {
  // The check goes through limitedLevel, so even a move that writes nothing still clamps the knob
  // and refreshes its caption.
  if (limitedLevel(k) == m_shownLevels[static_cast<std::size_t>(k)]) {
    refreshKnobCaption(k);
    return;
  }
  writeLevel(k, true);
}

// m_shownLevels is updated whether or not the writes are recorded, so the next unchanged move
// still sends nothing.
void MasterLevelStrip::writeLevel(int k, bool recorded) {
  const int value = limitedLevel(k);
  m_shownLevels[static_cast<std::size_t>(k)] = value;
  for (const int id : LEVEL_KNOBS[k].writtenParams) {
    if (id >= 0) writeParam(id, value, recorded);
  }
  refreshKnobCaption(k);
}

void MasterLevelStrip::writeParam(int id, std::int32_t value, bool recorded) {
  if (recorded) m_history.record(id, value);
  m_link.setParam(id, value);
}

// LimitEdited records the writes as part of the user's limit edit; UnitLoaded writes them
// unrecorded. All three levels are written every time, changed or not.
void MasterLevelStrip::rederiveLevels(Cause cause) {
  for (int k = 0; k < 3; ++k) writeLevel(k, cause == Cause::LimitEdited);
}

void MasterLevelStrip::refreshKnobCaption(int k) {
  Fader& knob = *m_knobs[static_cast<std::size_t>(k)];
  // The caption shows the knob's total, without LEVEL_ON.
  knob.setText(FormatUiQText(LEVEL_KNOBS[k].captionText, {knob.getTotal()}));
}

// The decoder label only reports, so it is left out.
void MasterLevelStrip::setEditable(bool editable) {
  for (Fader* knob : m_knobs) knob->setEnabled(editable);
  m_inputSource->setEnabled(editable);
  m_channelConfig->setEnabled(editable);
}

void MasterLevelStrip::refreshTexts() {
  m_inputCaption->setText(UiQText(TEXT_MUSIC_INPUT));
  m_channelCaption->setText(UiQText(TEXT_CHANNEL_CONFIG));
  for (int k = 0; k < 3; ++k) refreshKnobCaption(k);
}
