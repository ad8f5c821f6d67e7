#include "app/CZeltraDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>
#include <QPainterPath>
#include <QShortcut>
#include <QThread>
#include <QWindow>
#include <cmath>

#include "app/CAboutDlg.h"
#include "app/CUpDown.h"
#include "app/UpdateRunner.h"
#include "app/WindowPlacement.h"
#include "app/dialogs/JinDuTiao.h"
#include "app/dialogs/MessageBox.h"
#include "controls/CEA_Vor2.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/Cvor_CStatic.h"
#include "controls/UiQText.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/UnitLink.h"
#include "link/ParamTable.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/CPage.h"
#include "pages/framework/FocusOrder.h"
#include "pages/input/CWin_Effect.h"
#include "pages/input/CWin_MIC.h"
#include "pages/input/CWin_Music.h"
#include "pages/output/CWin_BASS.h"
#include "pages/output/CWin_CEN.h"
#include "pages/output/CWin_Main.h"
#include "pages/output/CWin_Round.h"
#include "pages/system/CWin_System.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

constexpr int DRAG_BAND = 35;
constexpr int RESIZE_MARGIN = 5;
constexpr double PAGE_AREA_TOP = 136;
constexpr unsigned BUTTON_TEXT_FORMAT = 0x50000025;
constexpr unsigned LABEL_TEXT_FORMAT = 0x40000126;
constexpr unsigned DECODER_TEXT_FORMAT = 0x40000125;

// The ids of the main window's own controls.
constexpr int ID_TITLE_FIRST = 2024;
constexpr int ID_PAGE_FIRST = 3024;
constexpr int ID_ROW_LEFT = 3104;
constexpr int ID_ROW_RIGHT = 3105;
constexpr int ID_KNOB_FIRST = 13024;
constexpr int ID_INPUT_CAPTION = 13124;
constexpr int ID_LINK_STATE = 13324;
constexpr int ID_DECODER = 21024;
constexpr int ID_CHANNEL_CAPTION = 21025;

enum TitleButton { TITLE_MINIMISE, TITLE_MAXIMISE, TITLE_CLOSE, TITLE_ABOUT };
struct TitleButtonSkin {
  int normalImage;
  int activeImage;
  double designRight;  // the button's left edge is right·sx − 12·s
};
constexpr TitleButtonSkin TITLE_BUTTONS[] = {
    {SKIN_MINIMISE, SKIN_MINIMISE_ACTIVE, 971}, {SKIN_MAXIMISE, SKIN_MAXIMISE_ACTIVE, 991}, {SKIN_CLOSE, SKIN_CLOSE_ACTIVE, 1011}, {SKIN_ABOUT, SKIN_ABOUT, 24}};

// Page index → caption text, in page-button order: music, mic, effect, front, centre, sub, side, rear, system.
constexpr int PAGE_CAPTIONS[PAGE_COUNT] = {TEXT_PAGE_MUSIC, TEXT_PAGE_MIC,  TEXT_PAGE_EFFECT, TEXT_PAGE_FRONT, TEXT_PAGE_CENTRE,
                                          TEXT_PAGE_SUB,   TEXT_PAGE_SIDE, TEXT_PAGE_REAR,   TEXT_PAGE_SYSTEM};
// Pages are created front, sub, centre, side surround, rear surround, music, mic, effect, system.
constexpr int PAGE_CREATION_ORDER[PAGE_COUNT] = {3, 5, 4, 6, 7, 0, 1, 2, 8};
enum PageIndex { PAGE_MUSIC, PAGE_MIC, PAGE_EFFECT, PAGE_FRONT, PAGE_CENTRE, PAGE_SUB, PAGE_SIDE, PAGE_REAR, PAGE_SYSTEM };

// The three level knobs: the parameters they write, the one they show, their caption.
struct LevelKnob {
  int shownParam;
  int writtenParams[2];
  int captionText;
};
constexpr LevelKnob LEVEL_KNOBS[] = {{param::MUSIC_LEVEL_A, {param::MUSIC_LEVEL_A, param::MUSIC_LEVEL_B}, TEXT_MUSIC_LEVEL},
                                     {param::MIC_LEVEL_A, {param::MIC_LEVEL_A, param::MIC_LEVEL_B}, TEXT_MIC_LEVEL},
                                     {param::EFFECT_LEVEL, {param::EFFECT_LEVEL, -1}, TEXT_EFFECT_LEVEL}};
constexpr int LEVEL_ON = static_cast<int>(LEVEL_SWITCH_ON);
const char* const DECODERS[] = {"PCM", "AC3", "DTS"};

// The system page's messages in the program's skinned boxes: no caption for messages, "Warning!"
// for questions.
SystemDialogs SkinnedSystemDialogs() {
  return {[](const QString& text) { ShowMessageBox(text.toStdString(), {}, MB_KIND_OK); },
          [](const QString& text) { return ShowMessageBox(text.toStdString(), std::string(UiTextOf(TEXT_WARNING)), MB_KIND_YES_NO) == MB_RESULT_YES; }};
}

// What a screen reader calls the maximise button, which has no text of its own in the table; by
// language: simplified Chinese, traditional Chinese, English.
const char* const MAXIMISE_NAMES[LANGUAGE_COUNT] = {"最大化", "最大化", "Maximize"};

}  // namespace

CZeltraDlg::CZeltraDlg(UnitLink& link) : QWidget(nullptr), m_link(link) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("Zeltra"));
  setWindowIcon(QIcon(QPixmap::fromImage(LoadIconImage(SKIN_APP_ICON))));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT);

  CreatePageKeys();
  ConnectLink();
}

// Ctrl+Tab and Ctrl+PgDn step to the next page, Ctrl+Shift+Tab and Ctrl+PgUp back, Ctrl+1 … Ctrl+9
// choose one, from wherever the focus is in the window.
void CZeltraDlg::CreatePageKeys() {
  const auto bind = [this](const QList<QKeySequence>& keys, auto action) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  bind({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, [this] { StepPage(1); });
  bind({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
       [this] { StepPage(-1); });
  for (int index = 0; index < PAGE_COUNT; ++index) bind({QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index))}, [this, index] { SelectPage(index); });
}

void CZeltraDlg::OnTitleButton(int which) {
  switch (which) {
    case TITLE_MINIMISE:
      showMinimized();
      break;
    case TITLE_MAXIMISE:
      isMaximized() ? showNormal() : showMaximized();
      break;
    case TITLE_CLOSE:
      close();
      break;
    default:
      ShowAbout();
  }
}

void CZeltraDlg::StepPage(int step) { SelectPage((m_currentPage + step + PAGE_COUNT) % PAGE_COUNT); }

void CZeltraDlg::KeepPlacement() {
  WindowPlacement::Restore(*this);
  m_keepsPlacement = true;
}

// Whatever way the program ends, a loudspeaker test does not outlive it.
CZeltraDlg::~CZeltraDlg() { StopLinkAfterPages(); }

void CZeltraDlg::Start() {
  for (const int index : PAGE_CREATION_ORDER) {
    CPage* page = CreatePage(index);
    page->hide();
    m_pages[static_cast<std::size_t>(index)] = page;
    connect(page, &CPage::languageChanged, this, &CZeltraDlg::RefreshTexts);
    connect(page, &CPage::levelLimitsChanged, this, &CZeltraDlg::RederiveLevels, Qt::QueuedConnection);
  }
  m_presetFiles.offerSendOn(*m_pages[PAGE_SYSTEM]);
  m_progress = new CJinDuTiao(this);
  CreateControls();
  setGeometry(0, 0, PageScale::DESIGN_WIDTH, PageScale::DESIGN_HEIGHT);
  LayOut();
  for (CPage* page : m_pages) page->SetBackground(&m_background);
  SelectPage(PAGE_MUSIC);
  ChainFocusInReadingOrder(*this);
  m_link.Start(&m_linkBridge);
  QMetaObject::invokeMethod(this, &CZeltraDlg::RefreshTexts, Qt::QueuedConnection);
  m_update = std::make_unique<UpdateRunner>(this, *m_progress, [this] {
    ShutDown();
    close();
  });
  m_update->Start(true);
}

CPage* CZeltraDlg::CreatePage(int index) {
  switch (index) {
    case PAGE_MUSIC: return new CWin_Music(this, m_link);
    case PAGE_MIC: return new CWin_MIC(this, m_link);
    case PAGE_EFFECT: return new CWin_Effect(this, m_link);
    case PAGE_FRONT: return new CWin_Main(this, m_link);
    case PAGE_CENTRE: return new CWin_CEN(this, m_link);
    case PAGE_SUB: return new CWin_BASS(this, m_link);
    case PAGE_SIDE: return new CWin_Round(this, m_link, CWin_Round::SIDE);
    case PAGE_REAR: return new CWin_Round(this, m_link, CWin_Round::REAR);
    default: return new CWin_System(this, m_link, SkinnedSystemDialogs());
  }
}

void CZeltraDlg::CreateControls() {
  for (int i = 0; i < 4; ++i) {
    auto* button = new CPNG_Button(this, ID_TITLE_FIRST + i);
    button->SetImages(&m_background, TITLE_BUTTONS[i].normalImage, TITLE_BUTTONS[i].activeImage);
    connect(button, &CPNG_Button::clicked, this, [this, i] { OnTitleButton(i); });
    m_titleButtons[static_cast<std::size_t>(i)] = button;
  }
  // The about button lies above the window, out of sight: the keyboard does not go there either.
  m_titleButtons[TITLE_ABOUT]->setFocusPolicy(Qt::NoFocus);
  m_rowLeft = new Cvor_CStatic(this, ID_ROW_LEFT);
  m_rowLeft->SetBackground(&m_background, 0, SKIN_PAGE_ROW_LEFT);
  m_rowLeft->SetText(QString());
  for (int i = 0; i < PAGE_COUNT; ++i) {
    auto* button = new CPNG_Button(this, ID_PAGE_FIRST + i);
    const int face = i == 0 ? 0 : i == PAGE_COUNT - 1 ? 2 : 1;
    button->SetImages(&m_background, SKIN_PAGE_BUTTON_LEFT + face, SKIN_PAGE_BUTTON_LEFT_ACTIVE + face);
    connect(button, &CPNG_Button::clicked, this, [this, i] { SelectPage(i); });
    m_pageButtons[static_cast<std::size_t>(i)] = button;
  }
  m_rowRight = new Cvor_CStatic(this, ID_ROW_RIGHT);
  m_rowRight->SetBackground(&m_background, 0, SKIN_PAGE_ROW_RIGHT);
  m_rowRight->SetText(QString());

  m_linkState = new CPNG_Button(this, ID_LINK_STATE);
  m_linkState->SetImages(&m_background, SKIN_LINK_STATE, SKIN_LINK_STATE);
  m_linkState->SetText(QStringLiteral("连接成功!"));
  connect(m_linkState, &CPNG_Button::clicked, this, &CZeltraDlg::ToggleLink);

  for (int k = 0; k < 3; ++k) {
    auto* knob = new CEA_Vor2(this, ID_KNOB_FIRST + k);
    knob->m_bCaption = true;
    knob->SetMaximum(LEVEL_MAX_PERCENT);
    knob->SetSkin(&m_background, SKIN_FADER, 0);
    connect(knob, &CEA_Vor2::moved, this, [this, k] { OnKnobMoved(k); });
    m_knobs[static_cast<std::size_t>(k)] = knob;
  }
  const auto makeCaption = [this](int id) {
    auto* label = new Cvor_CStatic(this, id);
    label->SetBackground(&m_background, 0x80DCDCDC, 0);
    return label;
  };
  m_inputCaption = makeCaption(ID_INPUT_CAPTION);
  m_channelCaption = makeCaption(ID_CHANNEL_CAPTION);

  m_inputSource = new QComboBox(this);
  for (const SlopeItem& source : InputSourceList) m_inputSource->addItem(QString::fromLatin1(source.text.data(), static_cast<qsizetype>(source.text.size())));
  connect(m_inputSource, &QComboBox::activated, this, [this](int index) {
    m_link.SetParam(param::INPUT_RESET, 0);
    m_link.SetParam(param::INPUT_SOURCE, index);
  });
  m_channelConfig = new QComboBox(this);
  for (const SlopeItem& configuration : ChannelConfigurationList) m_channelConfig->addItem(QString::fromLatin1(configuration.text.data(), static_cast<qsizetype>(configuration.text.size())));
  connect(m_channelConfig, &QComboBox::activated, this,
          [this](int index) { m_link.SetParam(param::CHANNEL_CONFIG, static_cast<std::int32_t>(SlopeCode(ChannelConfigurationList, index, FilterSide::HighPass))); });

  m_inputCaption->AddBuddy(m_inputSource);
  m_channelCaption->AddBuddy(m_channelConfig);

  m_decoder = new Cvor_CStatic(this, ID_DECODER);
  m_decoder->SetBackground(&m_background, 0x80FA7B7B, 0);
  m_decoder->SetText(QStringLiteral("AC-3"));
}

void CZeltraDlg::LayOut() {
  const int width = this->width();
  const int height = this->height();
  if (width <= 0 || height <= 0) return;
  m_scale = PageScale::Of(width, height);
  const PageScale& scale = m_scale;

  RenderBackground();

  const double corner = 8 * scale.s;
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, width, height), corner, corner);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));

  // Positions follow the width and height, sizes and texts the smaller factor, so that nothing
  // changes its proportions or runs into its neighbour at any size.
  for (int i = 0; i < 4; ++i) {
    const int top = i == TITLE_ABOUT ? -1000 : scale.Y(11);
    m_titleButtons[static_cast<std::size_t>(i)]->setGeometry(scale.X(TITLE_BUTTONS[i].designRight, -12 * scale.s), top, scale.Size(12), scale.Size(13));
  }

  const int rowTop = scale.Y(51, 0.5);
  const int rowHeight = scale.Size(43);
  int x = scale.X(26);
  m_rowLeft->setGeometry(x, rowTop, scale.Size(19), rowHeight);
  x += scale.Size(19);
  for (CPNG_Button* button : m_pageButtons) {
    button->setGeometry(x, rowTop, scale.Size(83), rowHeight);
    button->SetTextStyle(scale.Size(20), QStringLiteral("宋体"), 0xFAFAFA, BUTTON_TEXT_FORMAT, 0x1E1E1E);
    x += scale.Size(83);
  }
  m_rowRight->setGeometry(x, rowTop, scale.Size(19), rowHeight);
  m_linkState->setGeometry(scale.X(905), scale.Y(39), scale.Size(72), scale.Size(26));
  m_linkState->SetTextStyle(scale.Size(12), QStringLiteral("宋体"), 0xE8E8E8, BUTTON_TEXT_FORMAT, 0xFFFFFF);

  // The master row: the three knobs, then the input and channel lists with their captions and the
  // decoder status, each one pixel (or 10 design units) after the previous.
  const int y0 = scale.Y(102);
  x = scale.X(20);
  for (CEA_Vor2* knob : m_knobs) {
    knob->setGeometry(x, y0, scale.Size(170), scale.Size(33));
    x += scale.Size(170) + 1;
  }
  const int rowY = scale.Y(102, 6 * scale.s);
  const int rowControlHeight = scale.Size(20);
  m_listFont = MakeFont(scale.Size(12));
  const auto placeCaption = [&](Cvor_CStatic* label, int left, int labelWidth) {
    label->setGeometry(left, rowY, scale.Size(labelWidth), rowControlHeight);
    label->SetTextStyle(scale.Size(12), QStringLiteral("宋体"), 0x000000, LABEL_TEXT_FORMAT);
    return left + scale.Size(labelWidth);
  };
  const auto placeList = [&](QComboBox* list, int left) {
    list->setGeometry(left, rowY, scale.Size(70), rowControlHeight);
    list->setFont(m_listFont);
    return left + scale.Size(70);
  };
  x = placeCaption(m_inputCaption, x, 76);
  x = placeList(m_inputSource, x + 2);
  x = placeCaption(m_channelCaption, x + scale.Size(10), 82);
  x = placeList(m_channelConfig, x + 2);
  m_decoder->setGeometry(x + scale.Size(10), rowY, scale.Size(50), rowControlHeight);
  m_decoder->SetTextStyle(scale.Size(12), QStringLiteral("宋体"), 0x000000, DECODER_TEXT_FORMAT);

  const int pageTop = scale.Y(PAGE_AREA_TOP);
  for (CPage* page : m_pages) {
    if (page == nullptr) continue;
    page->setGeometry(0, pageTop, width, height - pageTop);
    page->LayOut();
  }
  if (m_pages[PAGE_SYSTEM] != nullptr) ChainFocusInReadingOrder(*this);
  update();
}

void CZeltraDlg::RenderBackground() {
  const qreal ratio = devicePixelRatio();
  const QImage& skin = m_skin.At(ratio);
  const QSize designSize = skin.deviceIndependentSize().toSize();
  m_background.CreateBlank(0, 0, width(), height(), ratio);
  if (!skin.isNull()) m_background.StretchFrom(0, 0, width(), height(), skin, GdiRect{0, 0, designSize.width(), designSize.height()});
}

void CZeltraDlg::SelectPage(int index) {
  if (index < 0 || index >= PAGE_COUNT) return;
  const QWidget* focus = QApplication::focusWidget();
  const bool focusLeaves = index != m_currentPage && focus != nullptr && m_pages[static_cast<std::size_t>(m_currentPage)]->isAncestorOf(focus);
  m_currentPage = index;
  for (int i = 0; i < PAGE_COUNT; ++i) {
    m_pageButtons[static_cast<std::size_t>(i)]->SetState(i == index ? CPNG_Button::STATE_ON : CPNG_Button::STATE_HOVER);
    m_pages[static_cast<std::size_t>(i)]->setVisible(i == index);
    m_pages[static_cast<std::size_t>(i)]->SetAnimation(i == index ? CVor_Scope::ANIMATION_FROM_BAND_0 : CVor_Scope::ANIMATION_STILL);
  }
  // The keyboard follows into the page shown, as in a tab widget.
  if (focusLeaves && !FocusFirstControl(*m_pages[static_cast<std::size_t>(index)])) m_pageButtons[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
}

void CZeltraDlg::paintEvent(QPaintEvent*) {
  // On a screen of another pixel ratio the pages and controls take the background afresh.
  if (m_background.Image().devicePixelRatio() != devicePixelRatio()) RenderBackground();
  QPainter painter(this);
  painter.drawImage(0, 0, m_background.Image());
  painter.setFont(MakeFont(m_scale.Size(22), QStringLiteral("FZZhunYuan-M02"), 0, 500));
  painter.setPen(QColor(80, 80, 80));
  const QRect nameRect(PageScale::Trunc(30 * m_scale.sx), PageScale::Trunc(4 * m_scale.sy), PageScale::Trunc(900 * m_scale.sx) - PageScale::Trunc(30 * m_scale.sx), PageScale::Trunc(30 * m_scale.sy) - PageScale::Trunc(4 * m_scale.sy));
  DrawFormattedText(painter, nameRect, m_presetFiles.caption(), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CZeltraDlg::resizeEvent(QResizeEvent*) {
  if (m_linkState != nullptr) LayOut();  // once the controls exist
}

Qt::Edges CZeltraDlg::EdgesAt(const QPoint& point) const {
  Qt::Edges edges;
  if (point.x() < RESIZE_MARGIN) edges |= Qt::LeftEdge;
  if (point.x() >= width() - RESIZE_MARGIN) edges |= Qt::RightEdge;
  if (point.y() < RESIZE_MARGIN) edges |= Qt::TopEdge;
  if (point.y() >= height() - RESIZE_MARGIN) edges |= Qt::BottomEdge;
  return edges;
}

void CZeltraDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || isMaximized() || windowHandle() == nullptr) return;
  const QPoint at = event->position().toPoint();
  if (const Qt::Edges edges = EdgesAt(at); edges != Qt::Edges()) {
    windowHandle()->startSystemResize(edges);
  } else if (at.y() < DRAG_BAND) {
    windowHandle()->startSystemMove();
  }
}

void CZeltraDlg::mouseMoveEvent(QMouseEvent* event) {
  const Qt::Edges edges = isMaximized() ? Qt::Edges() : EdgesAt(event->position().toPoint());
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  const bool falling = (edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge);
  if (horizontal && vertical) {
    setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  } else if (horizontal || vertical) {
    setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
}

void CZeltraDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (event->pos().y() >= DRAG_BAND) return;
  QMenu menu(this);
  m_presetFiles.addActions(menu);
  menu.addAction(QStringLiteral("关于 Zeltra(&A)..."), this, &CZeltraDlg::ShowAbout);
  menu.exec(event->globalPos());
}

void CZeltraDlg::closeEvent(QCloseEvent* event) {
  if (m_closing) return;
  // The question about a preset file's unsaved changes takes the place of the one whether to exit.
  const bool closes = m_presetFiles.hasUnsavedChanges()
                          ? m_presetFiles.mayClose()
                          : ::ShowMessageBox(std::string(UiTextOf(TEXT_ASK_EXIT)), std::string(UiTextOf(TEXT_TIP)), MB_KIND_OK_CANCEL) == MB_RESULT_OK;
  if (!closes) {
    event->ignore();
    return;
  }
  ShutDown();
  event->accept();
}

void CZeltraDlg::ShutDown() {
  if (m_keepsPlacement && !m_closing) WindowPlacement::Save(*this);
  m_closing = true;
  hide();
  StopLinkAfterPages();
  m_background.Release();
  QThread::msleep(30);
}

void CZeltraDlg::ConnectLink() {
  connect(&m_linkBridge, &CLinkBridge::paramReported, this, &CZeltraDlg::OnParam);
  connect(&m_linkBridge, &CLinkBridge::settingsLoaded, this, [this] {
    ++m_settingsLoads;
    QMetaObject::invokeMethod(this, &CZeltraDlg::RederiveLevels, Qt::QueuedConnection);
  });
  connect(&m_linkBridge, &CLinkBridge::linkStateChanged, this, &CZeltraDlg::OnLinkState);
  connect(&m_linkBridge, &CLinkBridge::progressRangeSet, this, [this](int total) { m_progress->SetRange(total); });
  connect(&m_linkBridge, &CLinkBridge::progressShown, this, [this](const std::string& caption) {
    m_progress->SetProgressText(caption, 0, std::string());
    m_progress->ShowProgress();
  });
  connect(&m_linkBridge, &CLinkBridge::progressMoved, this, [this](int position) { m_progress->SetProgressPos(position); });
  connect(&m_linkBridge, &CLinkBridge::progressHidden, this, [this] { m_progress->HideProgress(); });
  connect(&m_linkBridge, &CLinkBridge::jobFinished, this, [this](std::uint32_t job) {
    for (CPage* page : m_pages) page->JobFinished(job);
  });
}

void CZeltraDlg::OnLinkState(int state) {
  if (state >= 0 && state <= LINK_STATE_READY) m_linkState->SetText(UiQText(TEXT_LINK_CONNECTED + state));
}

void CZeltraDlg::OnParam(int id) {
  if (id >= 0 && id < PARAM_COUNT) ShowParam(id, m_link.Device(id).Value());
}

void CZeltraDlg::ShowParam(int id, std::int32_t value) {
  RouteToPage(id, value);
  for (int k = 0; k < 3; ++k) {
    if (id != LEVEL_KNOBS[k].shownParam) continue;
    m_knobs[static_cast<std::size_t>(k)]->SetValue(value % LEVEL_ON);
    RefreshKnobCaption(k);
  }
  if (id == param::INPUT_SOURCE) m_inputSource->setCurrentIndex(value < m_inputSource->count() ? value : -1);
  if (id == param::CHANNEL_CONFIG) {
    for (int i = 0; i < static_cast<int>(ChannelConfigurationList.size()); ++i) {
      if (static_cast<std::int32_t>(ChannelConfigurationList[static_cast<std::size_t>(i)].highPassCode) == value) m_channelConfig->setCurrentIndex(i);
    }
  }
  if (id == PARAM_DECODER) m_decoder->SetText(value >= 1 && value <= 3 ? QString::fromLatin1(DECODERS[value - 1]) : UiQText(TEXT_NO_SIGNAL));
}

void CZeltraDlg::RouteToPage(int id, std::int32_t value) {
  for (CPage* page : m_pages) {
    int channel = 0;
    int field = 0;
    if (page->ReadBack(id, channel, field)) page->ApplyParam(channel, field, value);
  }
}

void CZeltraDlg::OnKnobMoved(int k) {
  CEA_Vor2& knob = *m_knobs[static_cast<std::size_t>(k)];
  double total = knob.GetTotal();
  const double limit = m_pages[PAGE_SYSTEM]->LevelLimit(static_cast<MasterLevel>(k));
  if (total > limit) {
    knob.SetValue(limit);
    total = limit;
  }
  const int value = static_cast<int>(total + LEVEL_ON);
  for (const int id : LEVEL_KNOBS[k].writtenParams) {
    if (id >= 0) m_link.SetParam(id, value);
  }
  RefreshKnobCaption(k);
}

void CZeltraDlg::RederiveLevels() {
  for (int k = 0; k < 3; ++k) OnKnobMoved(k);
}

void CZeltraDlg::RefreshKnobCaption(int k) {
  CEA_Vor2& knob = *m_knobs[static_cast<std::size_t>(k)];
  knob.SetText(FormatUiQText(LEVEL_KNOBS[k].captionText, {knob.GetTotal()}));
}

void CZeltraDlg::RefreshTexts() {
  for (int i = 0; i < PAGE_COUNT; ++i) {
    m_pageButtons[static_cast<std::size_t>(i)]->SetText(UiQText(PAGE_CAPTIONS[i]));
    m_pages[static_cast<std::size_t>(i)]->setAccessibleName(UiQText(PAGE_CAPTIONS[i]));
  }
  m_titleButtons[TITLE_MINIMISE]->setAccessibleName(UiQText(TEXT_MINIMISE));
  m_titleButtons[TITLE_MAXIMISE]->setAccessibleName(QString::fromUtf8(MAXIMISE_NAMES[LanguageIndex.load() % LANGUAGE_COUNT]));
  m_titleButtons[TITLE_CLOSE]->setAccessibleName(UiQText(TEXT_EXIT));
  m_titleButtons[TITLE_ABOUT]->setAccessibleName(QStringLiteral("关于 Zeltra"));
  m_inputCaption->SetText(UiQText(TEXT_MUSIC_INPUT));
  m_channelCaption->SetText(UiQText(TEXT_CHANNEL_CONFIG));
  for (int k = 0; k < 3; ++k) RefreshKnobCaption(k);
  // The link state keeps its meaning in the new language.
  const QString linkText = m_linkState->Text();
  for (int entry = TEXT_LINK_CONNECTED; entry <= TEXT_LINK_READY; ++entry) {
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
      if (linkText == UiQText(entry, language)) m_linkState->SetText(UiQText(entry));
    }
  }
  for (CPage* page : m_pages) {
    for (int item = 0; item < 20; ++item) page->UpdateCaption(item, false, 0);
  }
}

void CZeltraDlg::ToggleLink() {
  if (m_link.IsRunning()) {
    StopLinkAfterPages();
    m_linkState->SetText(UiQText(TEXT_LINK_DISCONNECTED));
  } else {
    m_link.Start(&m_linkBridge);
  }
}

void CZeltraDlg::ReopenLink(std::unique_ptr<HidPort> port) {
  const bool running = m_link.IsRunning();
  if (running) StopLinkAfterPages();
  m_link.SetPort(std::move(port));
  if (running) m_link.Start(&m_linkBridge);
}

void CZeltraDlg::StopLinkAfterPages() {
  for (CPage* page : m_pages) {
    if (page != nullptr) page->EndBeforeLinkStops();
  }
  m_link.Stop();
}

void CZeltraDlg::ShowAbout() {
  CAboutDlg about(this);
  switch (about.exec()) {
    case CAboutDlg::UPDATE_PROGRAM:
      m_update->Start(false);
      break;
    case CAboutDlg::UPGRADE_UNIT: {
      CUpDown upgrade(this, m_link);
      upgrade.exec();
      break;
    }
    default:
      break;
  }
}
