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

#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "pages/framework/PageScale.h"
#include "pages/input/EffectPage.h"
#include "pages/input/MicrophonePage.h"
#include "pages/input/MusicPage.h"
#include "pages/output/CentrePage.h"
#include "pages/output/FrontPage.h"
#include "pages/output/SubwooferPage.h"
#include "pages/output/SurroundPage.h"
#include "pages/system/SpeakerTestGroup.h"
#include "pages/system/SystemPage.h"
#include "platform/DrawText.h"
#include "platform/SkinCanvas.h"
#include "tests/controls/ControlTestSupport.h"
#include "texts/UiText.h"

namespace {

// The smallest window, the design size, and larger, wider and taller ones.
const QSize SIZES[] = {{PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT}, {1024, 720}, {1280, 800}, {1920, 1080}, {1600, 540}, {768, 1000}};
// The three languages whose texts must fit, in the order each loop switches through them.
constexpr Language LANGUAGES[] = {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH};
// The page's top in design units, turned into a row for each window size by scale.y.
constexpr double PAGE_TOP = 136;

// Trace label for a size, such as 1024x720.
std::string Named(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// A page under a stand-in of the main window of the given size, as the main window places it.
template <typename Page>
class PageAtSize {
 public:
  template <typename... Args>
  explicit PageAtSize(QSize size, Args&&... args) : scale(PageScale::of(size.width(), size.height())) {
    root.resize(size);
    background.createBlank(0, 0, size.width(), size.height());
    page = std::make_unique<Page>(&root, link, std::forward<Args>(args)...);
    page->setGeometry(0, scale.y(PAGE_TOP), size.width(), size.height() - scale.y(PAGE_TOP));
    page->setBackground(&background);
    root.show();
    QApplication::processEvents();
  }
  // Every text of the page in the language.
  void speak(Language language) {
    Texts().setLanguage(language);
    page->retranslate();
  }

  PageScale scale;
  QWidget root;
  SkinCanvas background;
  UnitController link;
  // Last member, so the page is destroyed before the root that is its parent.
  std::unique_ptr<Page> page;
};

// QRect::bottom is one short of top plus height, so this is the first row below the widget: top 5
// and height 189 give 194.
int Bottom(const QWidget& widget) { return widget.geometry().bottom() + 1; }

// The highest row of the graph at column x, in the graph's coordinates, that no other control covers.
int TopVisibleRow(QWidget& root, ResponseGraph& graph, int x) {
  for (int y = 0; y < graph.height(); ++y) {
    if (root.childAt(graph.mapTo(&root, QPoint(x, y))) == &graph) return y;
  }
  return graph.height();
}

TEST(MicPageLayout, GraphStartsBelowTheCellsAndAPointDraggedToItsVisibleTopReachesPlus12) {
  for (const QSize size : SIZES) {
    SCOPED_TRACE(Named(size));
    Texts().setLanguage(LANG_ENGLISH);
    PageAtSize<MicrophonePage> mic(size);
    TablePage& page = *mic.page;
    ResponseGraph& graph = page.graph();
    // The expected top comes from scale.y given 10 and the first cell's bottom edge, for every
    // window size.
    EXPECT_EQ(graph.geometry().top(), mic.scale.y(10, Bottom(page.cell(0))));
    // The bands spread over the axis, as a unit's values put them.
    for (int band = 0; band < page.equaliser().spec().bandCount; ++band) {
      // 25 x 1.6^band: band 0 at 25, band 7 near 671, band 14 near 18014.
      page.equaliser().bandModel(band).show(BAND_FREQUENCY, BandFrequencyCode(25 * std::pow(1.6, band)));
    }
    for (const int band : {0, 7, 14}) {
      SCOPED_TRACE(testing::Message() << "band " << band);
      const QPoint point = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + band);
      // The point is dragged straight up to the highest row no other control hides; that row must
      // be at or above the plot's top, and reaching it must give a gain of exactly 12.
      const int top = TopVisibleRow(mic.root, graph, point.x());
      EXPECT_LE(top, graph.plotRect().top()) << "the plot's top edge can be seen";
      Press(&graph, point);
      MoveTo(&graph, QPoint(point.x(), top));
      Release(&graph, QPoint(point.x(), top));
      EXPECT_EQ(page.equaliser().bandModel(band).value(BAND_GAIN), 12.0);
      EXPECT_EQ(page.cell(band).getValue(BandCell::FIELD_GAIN), 12.0);
    }
  }
}

TEST(EffectPageLayout, GraphsStartFiveBelowTheEchoGroupWithButtonsAndTitlesAboveTheirPlots) {
  for (const QSize size : SIZES) {
    SCOPED_TRACE(Named(size));
    Texts().setLanguage(LANG_ENGLISH);
    PageAtSize<EffectPage> effect(size);
    EffectPage& page = *effect.page;
    // Both graphs share one top, 5 scaled below the first echo cell, and the lowest knob edge
    // bounds the buttons from above.
    const int graphTop = effect.scale.y(5, Bottom(page.cell(0, EffectPage::ECHO)));
    int knobsBottom = 0;
    for (int knob = 0; knob < EffectPage::KNOB_COUNT; ++knob) knobsBottom = std::max(knobsBottom, Bottom(page.knob(knob)));
    for (const int group : {EffectPage::ECHO, EffectPage::REVERB}) {
      SCOPED_TRACE(group == EffectPage::ECHO ? "echo" : "reverb");
      const ResponseGraph& graph = page.graph(group);
      EXPECT_EQ(graph.geometry().top(), graphTop);
      const SkinLabel* title = page.equaliser(group).title();
      ASSERT_NE(title, nullptr);
      // plotRect is in the graph's own coordinates, so its top is the height of the strip above
      // the plot; the strip is built in the page's coordinates, like the title's geometry.
      const QRect strip(graph.geometry().topLeft(), QSize(graph.width(), graph.plotRect().top()));
      EXPECT_TRUE(strip.contains(title->geometry())) << "in the strip above the plot";
      EXPECT_GE(title->geometry().left(), graph.geometry().left() + graph.plotRect().left());
    }
    for (const int button : {EffectPage::ECHO_RESET, EffectPage::ECHO_EQ_PASS, EffectPage::REVERB_RESET, EffectPage::REVERB_EQ_PASS}) {
      SCOPED_TRACE(testing::Message() << "button " << button);
      // Each button must lie between the lowest knob and the graphs.
      EXPECT_GE(page.button(button).geometry().top(), knobsBottom);
      EXPECT_LE(Bottom(page.button(button)), graphTop);
    }
  }
}

// Each page with slope lists: the page, and its caption labels.
struct SlopeCaptions {
  const char* name;
  // Makes a page of the kind at a size, fills in its caption labels and a function that switches
  // its language, and returns the owner as a type-erased pointer, so pages of different types fit
  // one array.
  std::function<std::unique_ptr<void, void (*)(void*)>(QSize, std::vector<const SkinLabel*>&, std::function<void(Language)>&)> build;
};

template <typename Page, typename... Args>
SlopeCaptions Captions(const char* name, std::vector<int> labels, Args... args) {
  // The label indices and the page's extra arguments are captured by copy, since the lambda runs
  // after this function returns. The host is made with new and owned by the returned pointer,
  // whose deleter casts back to the real type; speak keeps a raw pointer to it, so it works only
  // while that owner lives.
  return {name, [labels, args...](QSize size, std::vector<const SkinLabel*>& found, std::function<void(Language)>& speak) {
            auto* host = new PageAtSize<Page>(size, args...);
            for (const int label : labels) found.push_back(host->page->captionLabel(label));
            speak = [host](Language language) { host->speak(language); };
            return std::unique_ptr<void, void (*)(void*)>(host, [](void* made) { delete static_cast<PageAtSize<Page>*>(made); });
          }};
}

// The part of the label's rectangle its text covers when drawn as the label draws it, without the
// clipping that would hide what runs over (the label's rectangle at (0, 0)).
QRect Ink(const SkinLabel& label) {
  // Margins of the label's own width and height on every side leave room for text that overflows
  // by up to a label's size in any direction: a 100 x 20 label draws into a 300 x 60 image at
  // (100, 20).
  const QPoint margin(label.width(), label.height());
  QImage picture(label.size() + 2 * QSize(margin.x(), margin.y()), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    // The painter is scoped so it has finished drawing before the pixels are read.
    QPainter painter(&picture);
    painter.setFont(label.textFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(margin, label.size()), label.placement(), label.text());
  }
  QRect ink;
  // Every pixel with any coverage is joined into one bounding rectangle, which is then moved back
  // by the margin into the label's coordinates.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink.translated(-margin);
}

TEST(SlopeCaptionLayout, GlyphsOfEveryLanguageFitTheLabel) {
  const SlopeCaptions pages[] = {
      Captions<MusicPage>("music", {0, 1}),
      Captions<MicrophonePage>("microphone", {MicrophonePage::SLOPE, MicrophonePage::FEEDBACK_ELIMINATOR}),
      Captions<FrontPage>("front", {10, 11}),
      Captions<SurroundPage>("side", {10, 11}, SurroundPage::SIDE),
      Captions<CentrePage>("centre", {9, 10}),
      Captions<SubwooferPage>("subwoofer", {9, 10}),
  };
  for (const SlopeCaptions& kind : pages) {
    for (const QSize size : {QSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT), QSize(1024, 720), QSize(1920, 1080)}) {
      std::vector<const SkinLabel*> labels;
      std::function<void(Language)> speak;
      // host owns the page; it stays alive through the language loop, since speak and the label
      // pointers depend on it.
      const auto host = kind.build(size, labels, speak);
      for (const Language language : LANGUAGES) {
        speak(language);
        for (const SkinLabel* label : labels) {
          ASSERT_NE(label, nullptr) << kind.name;
          // Placed after the null check, since it reads the label's text.
          SCOPED_TRACE(testing::Message() << kind.name << " " << Named(size) << " language " << int(language) << " " << label->text().toStdString());
          ASSERT_FALSE(label->text().isEmpty());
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
    PageAtSize<SystemPage> system(size, quiet);
    ImageButton& start = system.page->speakerTest().button(SpeakerTestGroup::START);
    for (const Language language : LANGUAGES) {
      SCOPED_TRACE(testing::Message() << Named(size) << " language " << int(language));
      system.speak(language);
      // Emitting clicked drives the page's handlers without any mouse event.
      emit start.clicked();
      ASSERT_TRUE(system.page->speakerTest().isRunning());
      // The expected text is built from the bytes Texts().of returns, read as UTF-8 with their
      // explicit length.
      EXPECT_EQ(start.text(), QString::fromUtf8(Texts().of(TEXT_TESTING).data(), static_cast<qsizetype>(Texts().of(TEXT_TESTING).size())));
      // The width the text takes in the button's font must not exceed the button's width, and the
      // font must not have shrunk below 8 design pixels scaled.
      EXPECT_LE(QFontMetrics(start.textFont()).horizontalAdvance(start.text()), start.width());
      EXPECT_GE(start.textFont().pixelSize(), system.scale.size(8)) << "still readable";
      // The second click is handled while the link reports SPEAKER_TEST_ALL, and the report goes
      // back to 0 afterwards, so every language starts from the same reported code.
      system.link.setReportedCode(param::SPEAKER_TEST, param::SPEAKER_TEST_ALL);
      emit start.clicked();  // stops it
      system.link.setReportedCode(param::SPEAKER_TEST, 0);
    }
  }
}

}  // namespace
