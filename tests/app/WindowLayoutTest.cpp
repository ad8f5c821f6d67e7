// The main window at the sizes it allows: every control of the window and of each page inside the
// window, none running into another that it kept clear of at the design size, the master row and the
// graphs' labels at the window's scale, and every button's and radio button's text within it, in the
// three languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QRadioButton>
#include <cstdlib>
#include <map>
#include <set>

#include "app/MainWindow.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "pages/framework/PageScale.h"
#include "pages/framework/TablePage.h"
#include "tests/link/LinkTestSupport.h"
#include "texts/UiText.h"

namespace {

// The smallest window, below, at and above the design size, and wide and tall shapes.
const QSize SIZES[] = {{PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT}, {1000, 700}, {1024, 720}, {1280, 800}, {1920, 1080}, {1600, 540}, {768, 1000}};
constexpr QSize DESIGN(PageScale::DESIGN_WIDTH, PageScale::DESIGN_HEIGHT);
constexpr Language LANGUAGES[] = {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH};
// The about button stands above the window on purpose: the system menu opens the about box.
const QString ABOUT_BUTTON = QStringLiteral("about");
// The plot's top margin at the design size. The test scales it through PageScale before comparing.
constexpr double GRAPH_TOP_MARGIN = 16;

// Gives, for example, "1024x720" for the traces.
std::string Named(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// Opening returns a default-constructed OpenResult, so the window runs without a unit.
class AbsentPort : public HidPort {
 public:
  OpenResult open(std::uint16_t, std::uint16_t) override { return {}; }
};

class WindowLayout : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    Texts().setLanguage(LANG_ENGLISH);
    link.setPort(std::make_unique<AbsentPort>());
    // Started and shown, with events processed, so the layout exists before anything is measured.
    window.start();
    window.show();
    QApplication::processEvents();
  }
  // The link is stopped before the members are destroyed.
  void TearDown() override { link.stop(); }

  void resize(QSize size) {
    window.resize(size);
    // Processing events lets the layout settle at the new size before it is measured.
    QApplication::processEvents();
  }
  void speak(Language language) {
    Texts().setLanguage(language);
    window.refreshTexts();
  }

  // The controls the user sees with the page shown, in window coordinates: the window's own and
  // the page's.
  std::map<const QWidget*, QRect> controls() {
    // Only the direct children of the window and of the current page are taken. Hidden widgets,
    // top-level windows and Page widgets themselves are skipped, since the second add() covers the
    // page's contents. The about button is skipped because it stands over the window on purpose.
    std::map<const QWidget*, QRect> controls;
    const auto add = [&](const QObject& parent) {
      for (const QObject* child : parent.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget == nullptr || !widget->isVisible() || widget->isWindow() || dynamic_cast<const Page*>(widget) != nullptr) continue;
        if (const auto* control = dynamic_cast<const SkinnedControl*>(widget); control != nullptr && control->objectName() == ABOUT_BUTTON) continue;
        controls[widget] = QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
      }
    };
    add(window);
    add(window.page(window.currentPage()));
    return controls;
  }

  TempFolder runtime;
  UnitController link;
  MainWindow window{link};
};

TEST_F(WindowLayout, TheWindowIsNoSmallerThanThreeQuartersOfTheDesignSize) {
  resize(QSize(700, 480));
  EXPECT_EQ(window.size(), QSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT));
}

TEST_F(WindowLayout, EveryControlStaysInsideAndClearOfItsNeighboursAtEverySize) {
  for (int page = 0; page < PAGE_COUNT; ++page) {
    resize(DESIGN);
    window.selectPage(page);
    QApplication::processEvents();
    const std::map<const QWidget*, QRect> design = controls();
    std::set<std::pair<const QWidget*, const QWidget*>> overlapping;
    for (const auto& [a, ra] : design) {
      for (const auto& [b, rb] : design) {
        // Comparing pointers with a < b counts each pair once and never pairs a widget with
        // itself. Overlaps already present at the design size are recorded and tolerated at every
        // other size.
        if (a < b && ra.intersects(rb)) overlapping.insert({a, b});
      }
    }
    for (const QSize size : SIZES) {
      SCOPED_TRACE(testing::Message() << "page " << page << " at " << Named(size));
      resize(size);
      const std::map<const QWidget*, QRect> placed = controls();
      // A control that is hidden or shown only at some sizes would change the count.
      EXPECT_EQ(placed.size(), design.size()) << "the same controls are shown";
      for (const auto& [a, ra] : placed) {
        EXPECT_FALSE(ra.isEmpty()) << a->metaObject()->className();
        // The whole rectangle, not just its corner, must lie inside the window.
        EXPECT_TRUE(window.rect().contains(ra)) << a->metaObject()->className() << " at " << ra.x() << "," << ra.y() << " " << ra.width() << "x" << ra.height();
        for (const auto& [b, rb] : placed) {
          if (a < b && !overlapping.contains({a, b})) {
            EXPECT_FALSE(ra.intersects(rb)) << a->metaObject()->className() << " at " << ra.x() << "," << ra.y() << " and " << b->metaObject()->className() << " at "
                                            << rb.x() << "," << rb.y();
          }
        }
      }
    }
  }
}

TEST_F(WindowLayout, MasterRowAndGraphLabelsScaleWithTheWindow) {
  for (const QSize size : SIZES) {
    SCOPED_TRACE(Named(size));
    resize(size);
    // The expected sizes are the design sizes scaled: knobs 170 by 33, input source 20 high with a
    // 12-pixel font.
    const PageScale scale = PageScale::of(size.width(), size.height());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(window.knob(k).size(), QSize(scale.size(170), scale.size(33))) << "knob " << k;
    EXPECT_EQ(window.inputSource().height(), scale.size(20));
    EXPECT_EQ(window.inputSource().font().pixelSize(), scale.size(12));
    // Every page but the last must be a TablePage with a graph. The reference dynamic_cast throws
    // bad_cast otherwise.
    for (int page = 0; page < PAGE_COUNT - 1; ++page) {
      auto& graphs = dynamic_cast<TablePage&>(window.page(page));
      EXPECT_EQ(graphs.graph().plotRect().top(), scale.size(GRAPH_TOP_MARGIN)) << "page " << page;
    }
  }
}

TEST_F(WindowLayout, ButtonAndRadioTextsFitTheirControlsInEveryLanguage) {
  // The smallest, design and largest sizes, each in every language and on every page.
  for (const QSize size : {QSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT), DESIGN, QSize(1920, 1080)}) {
    resize(size);
    for (const Language language : LANGUAGES) {
      speak(language);
      for (int page = 0; page < PAGE_COUNT; ++page) {
        window.selectPage(page);
        QApplication::processEvents();
        for (const auto& [widget, rect] : controls()) {
          SCOPED_TRACE(testing::Message() << Named(size) << " language " << int(language) << " page " << page);
          if (const auto* button = dynamic_cast<const ImageButton*>(widget)) {
            // A button's text is measured in the font it draws with. A radio button is compared
            // through its size hint.
            EXPECT_LE(QFontMetrics(button->textFont()).horizontalAdvance(button->text()), button->width()) << button->text().toStdString();
          } else if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
            EXPECT_LE(radio->sizeHint().width(), radio->width()) << radio->text().toStdString();
          }
        }
      }
    }
  }
}

}  // namespace
