// Where the pages put their graphs, buttons and captions at the sizes the window allows, and whether
// their texts fit the controls that hold them, in the three languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>

#include "texts/UiText.h"
#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/Cvor_CStatic.h"
#include "link/UnitLink.h"
#include "link/ParamTable.h"
#include "pages/framework/PageScale.h"
#include "pages/input/CWin_Effect.h"
#include "pages/input/CWin_MIC.h"
#include "pages/input/CWin_Music.h"
#include "pages/output/CWin_BASS.h"
#include "pages/output/CWin_CEN.h"
#include "pages/output/CWin_Main.h"
#include "pages/output/CWin_Round.h"
#include "pages/system/CWin_System.h"
#include "pages/system/SpeakerTestGroup.h"
#include "platform/DrawText.h"
#include "platform/MemDc.h"
#include "tests/controls/ControlTestSupport.h"

namespace {

// The smallest window, the design size, and larger, wider and taller ones.
const QSize SIZES[] = {{PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT}, {1024, 720}, {1280, 800}, {1920, 1080}, {1600, 540}, {768, 1000}};
constexpr Language LANGUAGES[] = {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH};
constexpr double PAGE_TOP = 136;

std::string Named(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// A page under a stand-in of the main window of the given size, as the main window places it.
template <typename Page>
class PageAtSize {
 public:
  template <typename... Args>
  explicit PageAtSize(QSize size, Args&&... args) : scale(PageScale::Of(size.width(), size.height())) {
    root.resize(size);
    background.CreateBlank(0, 0, size.width(), size.height());
    page = std::make_unique<Page>(&root, link, std::forward<Args>(args)...);
    page->setGeometry(0, scale.Y(PAGE_TOP), size.width(), size.height() - scale.Y(PAGE_TOP));
    page->SetBackground(&background);
    root.show();
    QApplication::processEvents();
  }
  // Every text of the page in the language.
  void Speak(Language language) {
    LanguageIndex = language;
    for (int item = 0; item < 20; ++item) page->UpdateCaption(item, false, 0);
  }

  PageScale scale;
  QWidget root;
  CMemDcClass background;
  UnitLink link;
  std::unique_ptr<Page> page;
};

int Bottom(const QWidget& widget) { return widget.geometry().bottom() + 1; }

// The highest row of the graph at column x, in the graph's coordinates, that no other control covers.
int TopVisibleRow(QWidget& root, CVor_Scope& graph, int x) {
  for (int y = 0; y < graph.height(); ++y) {
    if (root.childAt(graph.mapTo(&root, QPoint(x, y))) == &graph) return y;
  }
  return graph.height();
}

TEST(MicPageLayout, GraphStartsBelowTheCellsAndAPointDraggedToItsVisibleTopReachesPlus12) {
  for (const QSize size : SIZES) {
    SCOPED_TRACE(Named(size));
    LanguageIndex = LANG_ENGLISH;
    PageAtSize<CWin_MIC> mic(size);
    CTablePage& page = *mic.page;
    CVor_Scope& graph = page.Graph();
    EXPECT_EQ(graph.geometry().top(), mic.scale.Y(10, Bottom(page.Cell(0))));
    for (const int band : {0, 7, 14}) {
      SCOPED_TRACE(testing::Message() << "band " << band);
      const QPoint point = graph.PointCentre(CVor_Scope::FIRST_BAND_POINT + band);
      const int top = TopVisibleRow(mic.root, graph, point.x());
      EXPECT_LE(top, graph.PlotRect().top()) << "the plot's top edge can be seen";
      Press(&graph, point);
      MoveTo(&graph, QPoint(point.x(), top));
      Release(&graph, QPoint(point.x(), top));
      EXPECT_EQ(graph.GetBandGain(band), 12.0);
      EXPECT_EQ(page.Cell(band).GetValue(CEQ_Vor0::FIELD_GAIN), 12.0);
    }
  }
}

TEST(EffectPageLayout, GraphsStartFiveBelowTheEchoGroupWithButtonsAndTitlesAboveTheirPlots) {
  for (const QSize size : SIZES) {
    SCOPED_TRACE(Named(size));
    LanguageIndex = LANG_ENGLISH;
    PageAtSize<CWin_Effect> effect(size);
    CWin_Effect& page = *effect.page;
    const int graphTop = effect.scale.Y(5, Bottom(page.Cell(0, CWin_Effect::ECHO)));
    int knobsBottom = 0;
    for (int knob = 0; knob < CWin_Effect::KNOB_COUNT; ++knob) knobsBottom = std::max(knobsBottom, Bottom(page.Knob(knob)));
    for (const int group : {CWin_Effect::ECHO, CWin_Effect::REVERB}) {
      SCOPED_TRACE(group == CWin_Effect::ECHO ? "echo" : "reverb");
      const CVor_Scope& graph = page.Graph(group);
      EXPECT_EQ(graph.geometry().top(), graphTop);
      const Cvor_CStatic* title = page.Equaliser(group).Title();
      ASSERT_NE(title, nullptr);
      const QRect strip(graph.geometry().topLeft(), QSize(graph.width(), graph.PlotRect().top()));
      EXPECT_TRUE(strip.contains(title->geometry())) << "in the strip above the plot";
      EXPECT_GE(title->geometry().left(), graph.geometry().left() + graph.PlotRect().left());
    }
    for (const int button : {CWin_Effect::ECHO_RESET, CWin_Effect::ECHO_EQ_PASS, CWin_Effect::REVERB_RESET, CWin_Effect::REVERB_EQ_PASS}) {
      SCOPED_TRACE(testing::Message() << "button " << button);
      EXPECT_GE(page.Button(button).geometry().top(), knobsBottom);
      EXPECT_LE(Bottom(page.Button(button)), graphTop);
    }
  }
}

// Each page with slope lists: the page, and its caption labels.
struct SlopeCaptions {
  const char* name;
  std::function<std::unique_ptr<void, void (*)(void*)>(QSize, std::vector<const Cvor_CStatic*>&, std::function<void(Language)>&)> build;
};

template <typename Page, typename... Args>
SlopeCaptions Captions(const char* name, std::vector<int> labels, Args... args) {
  return {name, [labels, args...](QSize size, std::vector<const Cvor_CStatic*>& found, std::function<void(Language)>& speak) {
            auto* host = new PageAtSize<Page>(size, args...);
            for (const int label : labels) found.push_back(host->page->CaptionLabel(label));
            speak = [host](Language language) { host->Speak(language); };
            return std::unique_ptr<void, void (*)(void*)>(host, [](void* made) { delete static_cast<PageAtSize<Page>*>(made); });
          }};
}

// The part of the label's rectangle its text covers when drawn as the label draws it, without the
// clipping that would hide what runs over (the label's rectangle at (0, 0)).
QRect Ink(const Cvor_CStatic& label) {
  const QPoint margin(label.width(), label.height());
  QImage picture(label.size() + 2 * QSize(margin.x(), margin.y()), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setFont(label.Font());
    painter.setPen(Qt::black);
    DrawFormattedText(painter, QRect(margin, label.size()), label.Text(), label.Format());
  }
  QRect ink;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink.translated(-margin);
}

TEST(SlopeCaptionLayout, GlyphsOfEveryLanguageFitTheLabel) {
  const SlopeCaptions pages[] = {
      Captions<CWin_Music>("music", {0, 1}),
      Captions<CWin_MIC>("microphone", {CWin_MIC::SLOPE, CWin_MIC::FEEDBACK_ELIMINATOR}),
      Captions<CWin_Main>("front", {10, 11}),
      Captions<CWin_Round>("side", {10, 11}, CWin_Round::SIDE),
      Captions<CWin_CEN>("centre", {9, 10}),
      Captions<CWin_BASS>("subwoofer", {9, 10}),
  };
  for (const SlopeCaptions& kind : pages) {
    for (const QSize size : {QSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT), QSize(1024, 720), QSize(1920, 1080)}) {
      std::vector<const Cvor_CStatic*> labels;
      std::function<void(Language)> speak;
      const auto host = kind.build(size, labels, speak);
      for (const Language language : LANGUAGES) {
        speak(language);
        for (const Cvor_CStatic* label : labels) {
          ASSERT_NE(label, nullptr) << kind.name;
          SCOPED_TRACE(testing::Message() << kind.name << " " << Named(size) << " language " << int(language) << " " << label->Text().toStdString());
          ASSERT_FALSE(label->Text().isEmpty());
          const QRect ink = Ink(*label);
          EXPECT_TRUE(QRect(QPoint(0, 0), label->size()).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " in " << label->width() << "x" << label->height();
        }
      }
    }
  }
}

TEST(SpeakerTestLayout, StartButtonsTextFitsWhileTestingInEveryLanguage) {
  const SystemDialogs quiet{[](const QString&) {}, [](const QString&) { return false; }};
  for (const QSize size : {QSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT), QSize(1024, 720), QSize(1920, 1080)}) {
    PageAtSize<CWin_System> system(size, quiet);
    CPNG_Button& start = system.page->SpeakerTest().Button(SpeakerTestGroup::START);
    for (const Language language : LANGUAGES) {
      SCOPED_TRACE(testing::Message() << Named(size) << " language " << int(language));
      system.Speak(language);
      emit start.clicked();
      ASSERT_TRUE(system.page->SpeakerTest().IsRunning());
      EXPECT_EQ(start.Text(), QString::fromUtf8(UiTextOf(TEXT_TESTING).data(), static_cast<qsizetype>(UiTextOf(TEXT_TESTING).size())));
      EXPECT_LE(QFontMetrics(start.TextFont()).horizontalAdvance(start.Text()), start.width());
      EXPECT_GE(start.TextFont().pixelSize(), system.scale.Size(8)) << "still readable";
      system.link.Device(param::SPEAKER_TEST).StoreValue(param::SPEAKER_TEST_ALL);
      emit start.clicked();  // stops it
      system.link.Device(param::SPEAKER_TEST).StoreValue(0);
    }
  }
}

}  // namespace
