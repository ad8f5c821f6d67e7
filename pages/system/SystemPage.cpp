#include "pages/system/SystemPage.h"

#include <QComboBox>
#include <QPainter>

#include "controls/Fader.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/LinkState.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/FocusOrder.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/system/SpeakerTestGroup.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "texts/LanguageFile.h"
#include "texts/UiText.h"

namespace {

constexpr double FULL_LEVEL = LEVEL_MAX_PERCENT;

// The volume limits by knob index: start and maximum of the music, microphone and effect.
constexpr int LIMIT_PARAMS[] = {param::MUSIC_START_LEVEL, param::MUSIC_MAX_LEVEL,  param::MIC_START_LEVEL,
                                param::MIC_MAX_LEVEL,     param::EFFECT_START_LEVEL, param::EFFECT_MAX_LEVEL};

// The eight group frames in main-window design units.
struct Frame {
  int left, top, right, bottom;
};
enum FrameIndex { LIMITS, SYSTEM_PASSWORD, LANGUAGE, KEYBOARD, MODES, PASSWORD_CHANGE, PRESET_FILES, SPEAKERS };
constexpr Frame FRAMES[] = {{16, 151, 417, 297}, {429, 151, 706, 253}, {719, 151, 1006, 218}, {16, 306, 417, 417},
                            {429, 261, 706, 417}, {719, 226, 1006, 417}, {16, 425, 540, 646}, {552, 425, 1006, 646}};
constexpr int PAGE_TOP = 136;
// How far below its frame's top a group starts: most groups, the limit knobs, the speaker test.
constexpr int GROUP_INSET_Y = 20;
constexpr int LIMITS_INSET_Y = 15;
constexpr int SPEAKERS_INSET_Y = 5;
constexpr double KNOB_WIDTH = 170;
constexpr double KNOB_HEIGHT = 33;
constexpr unsigned FRAME_SHADOW = 0xA0A0A0;

// A frame in page coordinates: its corners follow the width and height of the window.
QRect FrameRect(FrameIndex frame, const PageScale& scale) {
  const Frame& f = FRAMES[frame];
  return {QPoint(scale.x(f.left), scale.y(f.top - PAGE_TOP)), QPoint(scale.x(f.right), scale.y(f.bottom - PAGE_TOP))};
}

// A group's origin in page coordinates: a little inside its frame's top left corner.
QPoint GroupOrigin(FrameIndex frame, int insetX, int insetY, const PageScale& scale) {
  return FrameRect(frame, scale).topLeft() + QPoint(scale.size(insetX), scale.size(insetY));
}

PageTables SystemTables() {
  PageTables tables;
  constexpr int CAPTIONS[] = {TEXT_MUSIC_START, TEXT_MUSIC_MAX, TEXT_MIC_START, TEXT_MIC_MAX, TEXT_EFFECT_START, TEXT_EFFECT_MAX};
  for (int knob = 0; knob < SystemPage::KNOB_COUNT; ++knob) {
    // The starts begin at 0, the maxima at full level.
    KnobSpec spec{CAPTIONS[knob]};
    spec.initial = knob % 2 == 1 ? FULL_LEVEL : 0;
    tables.knobs.push_back({spec, ParamIds::both({LIMIT_PARAMS[knob]})});
  }
  return tables;
}

}  // namespace

SystemPage::SystemPage(QWidget* parent, UnitController& link, const SystemDialogs& dialogs)
    : TablePage(parent, link, SystemTables()),
      m_dialogs(dialogs),
      m_keyboard(std::make_unique<KeyboardPasswordGroup>(*this, link, m_dialogs, [this](int id, std::int32_t value) { writeParam(id, value); })),
      m_change(std::make_unique<PasswordChangeGroup>(*this, link, m_dialogs)),
      m_system(std::make_unique<SystemPasswordGroup>(*this, link, m_dialogs, [this] { m_change->enable(); })),
      m_modes(std::make_unique<ModeGroup>(*this, link, m_dialogs, [this] { return isAdministrator(); })),
      m_files(std::make_unique<PresetFileGroup>(*this, link, m_dialogs, [this] { return isAdministrator(); })),
      m_speakers(std::make_unique<SpeakerTestGroup>(*this, link, m_dialogs)),
      m_language(new QComboBox(this)) {
  for (int language = 0; language < LANGUAGE_COUNT; ++language) m_language->addItem(UiQText(TEXT_LANGUAGE_NAME, language));
  const Language shown = Texts().language();
  m_language->setCurrentIndex(shown < LANGUAGE_COUNT ? shown : -1);
  connect(m_language, &QComboBox::activated, this, [this](int language) { chooseLanguage(language); });
  // The lock and the mode's name show what they are told; there is no code to read back from them.
  m_bindings.bind(param::KEYBOARD_LOCK, {[this](std::int32_t code) { m_keyboard->showLock(code); }, {}});
  m_bindings.bind(param::USER_LEVEL, {[this](std::int32_t code) { m_system->showUserLevel(code); }, [this] { return isAdministrator() ? 1 : 0; }});
  m_bindings.bind(PARAM_CURRENT_MODE, {[this](std::int32_t code) { m_modes->showCurrentMode(code); }, [this] { return m_modes->chosenMode(); }});
  m_bindings.bind(PARAM_MODE_COMMAND, {[this](std::int32_t) { m_modes->showName(); }, {}});
}

SystemPage::~SystemPage() = default;

void SystemPage::forEachGroup(const std::function<void(SystemGroup&)>& action) {
  for (SystemGroup* group : std::initializer_list<SystemGroup*>{m_keyboard.get(), m_system.get(), m_change.get(), m_modes.get(), m_files.get(), m_speakers.get()}) {
    action(*group);
  }
}

bool SystemPage::isAdministrator() const { return m_system->isAdministrator(); }

void SystemPage::retranslate() {
  TablePage::retranslate();
  forEachGroup([](SystemGroup& group) { group.setTexts(); });
  if (m_languageLabel != nullptr) m_languageLabel->setText(UiQText(TEXT_LANGUAGE));
}

double SystemPage::levelLimit(MasterLevel master) const {
  constexpr KnobIndex MAXIMA[] = {MUSIC_MAX, MIC_MAX, EFFECT_MAX};
  return isBuilt() ? knob(MAXIMA[master]).getValue() : FULL_LEVEL;
}

void SystemPage::jobFinished(LinkJob job) {
  if (job == LinkJob::SavePresetFile) m_files->refill();
}

void SystemPage::setEditable(bool editable) {
  m_editable = editable;
  if (!editable) {
    holdUnitControls();
    return;
  }
  for (QWidget* control : m_held) {
    if (control != nullptr) control->setEnabled(true);
  }
  m_held.clear();
}

void SystemPage::holdUnitControls() {
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr || !control->isEnabled() || control == m_language || control == m_languageLabel || m_files->holds(*control)) continue;
    control->setEnabled(false);
    m_held.emplace_back(control);
  }
}

void SystemPage::endBeforeLinkStops() { m_speakers->endBeforeLinkStops(); }

// A start never above its maximum: a start is held at the maximum; a lowered maximum takes the
// start down with it (the start written first) and brings the master controls within it.
void SystemPage::beforeKnobSent(int index) {
  const bool isStart = index % 2 == 0;
  Fader& start = knob(isStart ? index : index - 1);
  Fader& maximum = knob(isStart ? index + 1 : index);
  if (!isStart) emit levelLimitsChanged();
  if (start.getValue() <= maximum.getValue()) return;
  start.setValue(maximum.getValue());
  showKnobCaption(isStart ? index : index - 1);
  if (!isStart) sendKnob(index - 1);
}

void SystemPage::chooseLanguage(int language) {
  if (language < 0 || language >= LANGUAGE_COUNT) return;
  Texts().setLanguage(static_cast<Language>(language));
  emit languageChanged();
  WriteLanguageFile(static_cast<std::uint8_t>(language));
}

void SystemPage::layOutControls(const PageScale& scale) {
  m_scale = scale;
  const double s = scale.s;
  // Three rows of two limit knobs, spread evenly over the width of their frame and down its height.
  const QRect limits = FrameRect(LIMITS, scale);
  const double knobWidth = KNOB_WIDTH * s;
  const double gap = (limits.width() - 2 * knobWidth) / 3;
  const double rowGap = 0.25 * (limits.height() - 3 * KNOB_HEIGHT * s);
  int top = limits.top() + scale.size(LIMITS_INSET_Y);
  for (int row = 0; row < 3; ++row) {
    const int left = PageScale::trunc(limits.left() + gap);
    const Fader* startKnob = controls().placeKnob(2 * row, left, top, s);
    controls().placeKnob(2 * row + 1, PageScale::trunc(left + knobWidth + gap), top, s);
    top = PageScale::trunc(startKnob->geometry().bottom() + 1 + rowGap);
  }

  m_keyboard->layOut(m_background, GroupOrigin(KEYBOARD, 10, GROUP_INSET_Y, scale), scale);
  m_change->layOut(m_background, GroupOrigin(PASSWORD_CHANGE, 10, GROUP_INSET_Y, scale), scale);
  m_system->layOut(m_background, GroupOrigin(SYSTEM_PASSWORD, 12, GROUP_INSET_Y, scale), scale);
  m_modes->layOut(m_background, GroupOrigin(MODES, 12, GROUP_INSET_Y, scale), scale);
  m_files->layOut(m_background, GroupOrigin(PRESET_FILES, 12, GROUP_INSET_Y, scale), scale);
  m_speakers->layOut(m_background, GroupOrigin(SPEAKERS, 10, SPEAKERS_INSET_Y, scale), scale);

  const QPoint language = GroupOrigin(LANGUAGE, 12, GROUP_INSET_Y, scale);
  if (m_languageLabel == nullptr) {
    m_languageLabel = new SkinLabel(this, QStringLiteral("languageLabel"));
    m_languageLabel->setBackground(m_background, 0, 0);
    m_languageLabel->addBuddy(m_language);
    m_languageLabel->show();
  }
  m_languageLabel->setGeometry(language.x(), language.y(), scale.size(120), scale.size(20));
  m_languageLabel->setTextStyle(scale.size(12), INTERFACE_FAMILY, 0xDCDCDC, Qt::AlignLeft | Qt::AlignTop);
  m_language->setGeometry(PageScale::trunc(language.x() + 123 * s), language.y(), scale.size(120), scale.size(20));
  m_language->setFont(MakeFont(scale.size(12)));

  // Tab reads the page frame by frame.
  std::vector<QRect> groups;
  for (int frame = 0; frame < static_cast<int>(std::size(FRAMES)); ++frame) groups.push_back(FrameRect(static_cast<FrameIndex>(frame), scale));
  SetReadingGroups(*this, groups);
  // Controls created or enabled by this pass wait for the unit as the others do.
  if (!m_editable) holdUnitControls();
}

void SystemPage::layOut() {
  TablePage::layOut();
  retranslate();
}

// The frames, etched: grey, then white one pixel right and down.
void SystemPage::paintControls(QPainter& painter) {
  const QPoint page = mapTo(window(), QPoint(0, 0));
  for (const QColor colour : {QColor(QRgb(FRAME_SHADOW)), QColor(Qt::white)}) {
    const int shift = colour == Qt::white ? 1 : 0;
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    for (int frame = 0; frame < static_cast<int>(std::size(FRAMES)); ++frame) {
      painter.drawRect(FrameRect(static_cast<FrameIndex>(frame), m_scale).translated(page + QPoint(shift, shift)));
    }
  }
}
