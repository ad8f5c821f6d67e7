// The pages declared by tables (surround, centre, subwoofer, music, microphone, effects) driven through
// their controls, on a 1024 x 720 stand-in of the main window: what each writes, what it shows of the
// unit's values, and its own reactions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "equaliser/FreqScale.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamDescription.h"
#include "link/protocol/ParamNames.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/input/EffectPage.h"
#include "pages/input/MicrophonePage.h"
#include "pages/input/MusicPage.h"
#include "pages/output/CentrePage.h"
#include "pages/output/SubwooferPage.h"
#include "pages/output/SurroundPage.h"
#include "platform/SkinCanvas.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/pages/BindingCheck.h"
#include "tests/pages/RecordedWrite.h"
#include "texts/UiText.h"

namespace {

// The page kinds PageHost can build; Side and Rear are the same surround page class with different
// arguments.
enum class Kind { Side, Rear, Centre, Sub, Music, Mic, Effect };

// Records what a page writes. Every page kind is recorded the same way.
template <typename Page>
class Recording : public Page {
 public:
  // Forwards every argument, so each page's own constructor signature works unchanged.
  template <typename... Args>
  explicit Recording(Args&&... args) : Page(std::forward<Args>(args)...) {}
  // The vector each write is appended to; PageHost sets this pointer right after construction,
  // before the page is handed out.
  std::vector<Write>* writes = nullptr;

 protected:
  void writeParam(int id, std::int32_t value) override { writes->push_back({id, value}); }
};

// Builds one page of a kind inside a 1024 x 720 root, placed as the main window places it, with
// English texts, and records its writes. Members are destroyed in reverse order, so the page goes
// first, while the writes vector and root it points to still exist.
class PageHost {
 public:
  explicit PageHost(Kind kind) {
    Texts().setLanguage(LANG_ENGLISH);
    root.resize(1024, 720);
    background.createBlank(0, 0, 1024, 720);
    // Side and Rear differ only in the argument given to the surround page.
    switch (kind) {
      case Kind::Side: page = make<SurroundPage>(SurroundPage::SIDE); break;
      case Kind::Rear: page = make<SurroundPage>(SurroundPage::REAR); break;
      case Kind::Centre: page = make<CentrePage>(); break;
      case Kind::Sub: page = make<SubwooferPage>(); break;
      case Kind::Music: page = make<MusicPage>(); break;
      case Kind::Mic: page = make<MicrophonePage>(); break;
      case Kind::Effect: page = make<EffectPage>(); break;
    }
    page->setGeometry(0, 136, 1024, 584);
    page->setBackground(&background);
    root.show();
    QApplication::processEvents();
    // Called after the page is shown and events have run, so captions checked later are the
    // English ones.
    page->retranslate();
  }

  // What the user does: a knob moved to a value, a list item chosen, a button clicked.
  void moveKnob(int index, double value) {
    Fader& knob = page->knob(index);
    knob.setValue(value);
    // moved carries getValue after setValue, so the page receives the value the knob actually
    // holds rather than the one asked for, as with a user's move.
    emit knob.moved(knob.getValue());
  }
  void choose(int list, int item) {
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted by hand.
    page->slopeList(list).setCurrentIndex(item);
    emit page->slopeList(list).activated(item);
  }
  // A cell asking for a value of a field, as the user's gestures do.
  void setCell(int band, int field, double value, int equaliser = 0) { emit page->cell(band, equaliser).fieldChanged(field, value); }
  // A graph reporting a drag of a filter corner or of a band's field.
  void dragFilter(int equaliser, int filter, double frequency) { emit page->graph(equaliser).filterDragged(filter, frequency); }
  // Emits the graph's signal directly; a band number past the page's last is left for the page to
  // ignore, as MicDragPastTheLastBandIgnored checks.
  void dragBand(int equaliser, int band, BandField field, double value) { emit page->graph(equaliser).bandFieldDragged(band, field, value); }
  void click(int button) {
    QTest::mouseClick(&page->button(button), Qt::LeftButton);
    // Pending events run after the click, so its effects are recorded before the caller takes the
    // writes.
    QApplication::processEvents();
  }
  // A value from the unit, routed as the main window routes it.
  bool report(int id, std::int32_t value) {
    // A fresh ReadBackMap over this page alone is built for every report; a false result means the
    // id is not one this page shows, and nothing is shown then.
    Page* const pages[] = {page.get()};
    const ParamBinding* binding = ReadBackMap(pages).binding(id);
    if (binding != nullptr) binding->show(value);
    return binding != nullptr;
  }
  std::vector<Write> takeWrites() { return std::exchange(writes, {}); }

  QWidget root;
  SkinCanvas background;
  UnitController link;
  std::vector<Write> writes;
  std::unique_ptr<TablePage> page;

 private:
  template <typename Page, typename... Args>
  std::unique_ptr<TablePage> make(Args... args) {
    // The recorder gets the root as parent, the controller and the kind's extra arguments; its
    // writes pointer is set before it is returned as a TablePage.
    auto made = std::make_unique<Recording<Page>>(&root, link, args...);
    made->writes = &writes;
    return made;
  }
};

// One row of the parameterised test: name becomes the test's name, so it keeps to letters, gtest
// allowing only letters, digits and underscores there; act drives a fresh host, and expected is
// the whole list of writes in order.
struct WriteCase {
  const char* name;
  Kind kind;
  std::function<void(PageHost&)> act;
  std::vector<Write> expected;
};

class PageWrites : public testing::TestWithParam<WriteCase> {};

// Every case builds its own host, so writes from one case never reach another; the comparison
// covers ids, values and order.
TEST_P(PageWrites, WriteTheirOwnParameters) {
  PageHost host(GetParam().kind);
  GetParam().act(host);
  EXPECT_EQ(host.takeWrites(), GetParam().expected);
}

// Knob index 0, the music level in the cases that use it.
constexpr int MUSIC = 0;
constexpr int SINGLE_DELAY = OutputSinglePage::DELAY;

// Cases that do two things chain them with the comma operator in one lambda body, as in
// CentreMuteTwice, which expects 1 then 0. In MusicHighPassOff, MicHighPassOff and ReverbLowPass a
// report first puts the knob somewhere else, so the following move is a change.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageWrites,
    testing::Values(
        WriteCase{"RearMusicLevel", Kind::Rear, [](PageHost& h) { h.moveKnob(MUSIC, 575); }, {{58, 575}, {62, 575}}},
        WriteCase{"SideMusicLevel", Kind::Side, [](PageHost& h) { h.moveKnob(MUSIC, 575); }, {{50, 575}, {54, 575}}},
        WriteCase{"SideRightMute", Kind::Side, [](PageHost& h) { h.click(OutputPairPage::RIGHT_MUTE); }, {{95, 1}}},
        WriteCase{"RearHighPassSlope", Kind::Rear, [](PageHost& h) { h.choose(0, 2); }, {{1170, 26}, {1234, 26}}},
        WriteCase{"CentreDelay", Kind::Centre, [](PageHost& h) { h.moveKnob(SINGLE_DELAY, 73); }, {{85, 730}}},
        WriteCase{"CentreMuteTwice", Kind::Centre, [](PageHost& h) { h.click(OutputSinglePage::MUTE), h.click(OutputSinglePage::MUTE); }, {{93, 1}, {93, 0}}},
        WriteCase{"CentreBypass", Kind::Centre, [](PageHost& h) { h.click(OutputSinglePage::EQ_PASS); }, {{109, 0}}},
        WriteCase{"SubMusicLevel350", Kind::Sub, [](PageHost& h) { h.moveKnob(MUSIC, 850); }, {{42, 850}}},
        WriteCase{"SubUserSlopeThenBessel", Kind::Sub, [](PageHost& h) { h.choose(0, 7), h.choose(0, 0); }, {{914, 36}, {914, 22}}},
        WriteCase{"SubHighPassQ", Kind::Sub, [](PageHost& h) { h.moveKnob(SubwooferPage::HPF_Q, 6); }, {{917, 100}}},
        WriteCase{"SubLowPassOnTheHighPassScale", Kind::Sub, [](PageHost& h) { h.moveKnob(OutputSinglePage::LPF, 143); }, {{931, 303}}},
        WriteCase{"MusicSendToTheFront", Kind::Music, [](PageHost& h) { h.moveKnob(MusicPage::SEND_FRONT, 45); }, {{66, 45}, {67, 45}}},
        WriteCase{"MusicSendToTheSub", Kind::Music, [](PageHost& h) { h.moveKnob(MusicPage::SEND_SUB, 45); }, {{68, 45}}},
        WriteCase{"MusicBandGainBothCopies", Kind::Music, [](PageHost& h) { h.setCell(0, BandCell::FIELD_GAIN, 6); }, {{660, 560}, {756, 560}}},
        WriteCase{"MusicHighPassOff", Kind::Music, [](PageHost& h) { h.report(627, 100); h.moveKnob(MusicPage::HPF, 0); }, {{627, 0x8000}, {723, 0x8000}}},
        WriteCase{"MusicBypass", Kind::Music, [](PageHost& h) { h.click(MusicPage::EQ_PASS); }, {{102, 0}, {103, 0}}},
        WriteCase{"MicLastBandGainBothCopies", Kind::Mic, [](PageHost& h) { h.setCell(14, BandCell::FIELD_GAIN, 6); }, {{268, 560}, {396, 560}}},
        WriteCase{"MicHighPassSlope", Kind::Mic, [](PageHost& h) { h.choose(MicrophonePage::SLOPE, 1); }, {{178, 20}, {306, 20}}},
        WriteCase{"MicHighPassOff", Kind::Mic, [](PageHost& h) { h.report(179, 100); h.moveKnob(MicrophonePage::HPF, 0); }, {{179, 0x8000}, {307, 0x8000}}},
        WriteCase{"MicFeedbackEliminator", Kind::Mic, [](PageHost& h) { h.choose(MicrophonePage::FEEDBACK_ELIMINATOR, 2); }, {{74, 2}}},
        WriteCase{"MicBypassBothCopiesNeverParameter0", Kind::Mic, [](PageHost& h) { h.click(MicrophonePage::EQ_PASS); }, {{100, 0}, {101, 0}}},
        WriteCase{"MicLowPassDragChangesNothing", Kind::Mic, [](PageHost& h) { h.dragFilter(0, ResponseGraph::LPF_POINT, 1000); }, {}},
        WriteCase{"MicDragPastTheLastBandIgnored", Kind::Mic, [](PageHost& h) { h.dragBand(0, 15, BAND_GAIN, 3); }, {}},
        WriteCase{"EchoDelayTime", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::ECHO_DELAY_TIME, 350); }, {{77, 3500}}},
        WriteCase{"ReverbTimeAtTheEnd", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::REVERB_TIME, 81); }, {{81, 5000}}},
        WriteCase{"ReverbTimeBetweenSteps", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::REVERB_TIME, 3); }, {{81, 187}}},
        WriteCase{"EchoRightDelayInTheMiddle", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::ECHO_RIGHT_DELAY, 50); }, {{78, 50}}},
        WriteCase{"EchoEffectLevelSwitchedOn", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::ECHO_EFFECT_LEVEL, 540); }, {{31, 540}}},
        WriteCase{"EchoHighPassAtItsTop", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::ECHO_HPF, 205); }, {{435, 1000}}},
        WriteCase{"ReverbLowPass", Kind::Effect, [](PageHost& h) { h.report(547, 20600); h.moveKnob(EffectPage::REVERB_LPF, 0); }, {{547, 5990}}},
        WriteCase{"EchoRepeatRatio", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::ECHO_REPEAT_RATIO, 45); }, {{79, 45}}},
        WriteCase{"ReverbPreDelay", Kind::Effect, [](PageHost& h) { h.moveKnob(EffectPage::REVERB_PRE_DELAY, 20); }, {{80, 200}}},
        WriteCase{"ReverbBandQ", Kind::Effect, [](PageHost& h) { h.setCell(1, BandCell::FIELD_Q, 2, EffectPage::REVERB); }, {{569, 200}}},
        WriteCase{"ReverbBypass", Kind::Effect, [](PageHost& h) { h.click(EffectPage::REVERB_EQ_PASS); }, {{105, 0}}}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Every control of every page at its ends (levels with their switch off and on, every list item, every
// band field, every button twice) writes only settings the parameter description names, each within
// its range.
TEST(PageControls, WriteOnlyCodesWithinTheMapsRanges) {
  // How many of each kind of control the loops below drive on each page kind.
  const struct {
    Kind kind;
    int knobs;
    int lists;
    int equalisers;
    int buttons;
  } pages[] = {
      {Kind::Side, OutputPairPage::KNOB_COUNT, 2, 1, OutputPairPage::BUTTON_COUNT},
      {Kind::Centre, OutputSinglePage::KNOB_COUNT, 2, 1, OutputSinglePage::BUTTON_COUNT},
      {Kind::Sub, OutputSinglePage::KNOB_COUNT, 2, 1, OutputSinglePage::BUTTON_COUNT},
      {Kind::Music, MusicPage::KNOB_COUNT, 2, 1, MusicPage::BUTTON_COUNT},
      {Kind::Mic, MicrophonePage::KNOB_COUNT, MicrophonePage::LIST_COUNT, 1, MicrophonePage::BUTTON_COUNT},
      {Kind::Effect, EffectPage::KNOB_COUNT, 0, 2, EffectPage::BUTTON_COUNT},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(static_cast<int>(p.kind));
    PageHost host(p.kind);
    // A knob taken to its ends with the keys, as far as the user can move it: from 0 down, from
    // beyond its range (switch off, and on) up.
    for (int knob = 0; knob < p.knobs; ++knob) {
      Fader& fader = host.page->knob(knob);
      fader.setSliderEnabled(true);
      // Values far outside any range, so the codes checked below are the ones the page produces at
      // its ends.
      for (const auto& [value, key] : {std::pair{0.0, Qt::Key_Left}, std::pair{499.0, Qt::Key_Right}, std::pair{1e9, Qt::Key_Right}}) {
        fader.setValue(value);
        QTest::keyClick(&fader, key);
      }
    }
    for (int list = 0; list < p.lists; ++list) {
      for (int item = 0; item < host.page->slopeList(list).count(); ++item) host.choose(list, item);
    }
    for (int equaliser = 0; equaliser < p.equalisers; ++equaliser) {
      for (int band = 0; band < host.page->equaliser(equaliser).spec().bandCount; ++band) {
        // Every band type is set before the fields, and each field gets -1e9, 0 and 1e9, far past
        // any range, so the writes show what the page does at its limits.
        for (const int type : {BandCell::TYPE_HIGH_SHELF, BandCell::TYPE_LOW_SHELF, BandCell::TYPE_PEAKING}) host.setCell(band, BandCell::FIELD_TYPE, type, equaliser);
        for (const int field : {BandCell::FIELD_GAIN, BandCell::FIELD_FREQUENCY, BandCell::FIELD_Q}) {
          for (const double value : {-1e9, 0.0, 1e9}) host.setCell(band, field, value, equaliser);
        }
      }
    }
    for (int button = 0; button < p.buttons; ++button) {
      host.click(button);
      host.click(button);
    }
    const std::vector<Write> writes = host.takeWrites();
    // More than 50 writes keeps the checks below from passing on an almost empty list.
    EXPECT_GT(writes.size(), 50u);
    for (const Write& write : writes) {
      const ParamDescription& description = DescriptionOf(write.id);
      // A write fails if its id has no description name or is marked unitOnly; ParamLabel names it
      // in the message.
      EXPECT_FALSE(description.name.empty() || description.unitOnly) << ParamLabel(write.id) << " is no setting the PC writes";
      EXPECT_TRUE(description.range.contains(write.value)) << ParamLabel(write.id) << " = " << write.value << ", outside " << description.range.text();
    }
  }
}

// Every id a page shows goes to one control, which shows the code as the unit holds it and writes
// nothing back.
TEST(PageControls, EachBindingShowsExactlyTheCodesItIsGiven) {
  for (const Kind kind : {Kind::Side, Kind::Rear, Kind::Centre, Kind::Sub, Kind::Music, Kind::Mic, Kind::Effect}) {
    SCOPED_TRACE(static_cast<int>(kind));
    PageHost host(kind);
    // The per-binding checks are done by ExpectEachBindingShowsExactlyItsCodes; afterwards nothing
    // may have been written.
    ExpectEachBindingShowsExactlyItsCodes(*host.page);
    EXPECT_EQ(host.takeWrites(), std::vector<Write>{});
  }
}

// Each knob, list, mute and bypass button of every page writes exactly the parameters its table
// entry names, in that order, all with one value: the table is where a control's ids are read.
TEST(PageControls, EachWritesExactlyTheIdsItsEntryNames) {
  const auto ids = [](const std::vector<Write>& writes) {
    std::vector<int> written;
    for (const Write& write : writes) written.push_back(write.id);
    return written;
  };
  // True when every write has the first one's value; std::ranges::all_of on an empty list is true
  // without calling the lambda, so front is never read then.
  const auto oneValue = [](const std::vector<Write>& writes) {
    return std::ranges::all_of(writes, [&writes](const Write& write) { return write.value == writes.front().value; });
  };
  for (const Kind kind : {Kind::Side, Kind::Rear, Kind::Centre, Kind::Sub, Kind::Music, Kind::Mic, Kind::Effect}) {
    SCOPED_TRACE(static_cast<int>(kind));
    PageHost host(kind);
    const PageTables& tables = host.page->tables();
    for (std::size_t knob = 0; knob < tables.knobs.size(); ++knob) {
      // Each knob goes to 3 and each list to item 1; the written ids must match the table's list
      // exactly, in order.
      host.moveKnob(static_cast<int>(knob), 3);
      const std::vector<Write> writes = host.takeWrites();
      EXPECT_EQ(ids(writes), tables.knobs[knob].ids.written) << "knob " << knob;
      EXPECT_TRUE(oneValue(writes)) << "knob " << knob;
    }
    for (std::size_t list = 0; list < tables.lists.size(); ++list) {
      host.choose(static_cast<int>(list), 1);
      const std::vector<Write> writes = host.takeWrites();
      EXPECT_EQ(ids(writes), tables.lists[list].ids.written) << "list " << list;
      EXPECT_TRUE(oneValue(writes)) << "list " << list;
    }
    for (std::size_t button = 0; button < tables.buttons.size(); ++button) {
      const PageTables::Button& entry = tables.buttons[button];
      // Reset buttons are skipped here; their writes are checked by the reset tests.
      if (entry.action == PageTables::ButtonAction::ResetEqualiser) continue;
      host.click(static_cast<int>(button));
      const std::vector<Write> writes = host.takeWrites();
      // A mute button must write its own entry's ids; any other button reaching here, such as a
      // bypass, writes the eqOn ids of the equaliser its entry names.
      const std::vector<int>& expected =
          entry.action == PageTables::ButtonAction::Mute ? entry.ids.written : tables.equalisers[static_cast<std::size_t>(entry.equaliser)].eqOn.written;
      // An empty expectation would match a button that writes nothing.
      EXPECT_FALSE(expected.empty()) << "button " << button;
      EXPECT_EQ(ids(writes), expected) << "button " << button;
      EXPECT_TRUE(oneValue(writes)) << "button " << button;
    }
  }
}

// Every knob moves on the encoding and over the range of the parameters it writes: copies agree on
// both, the knob's top writes the top of the description's first span (a level switched off, a
// filter's whole hertz), and a filter knob moves the graph corner its parameter names.
TEST(PageControls, KnobsTakeEncodingAndRangeFromTheParameterDescription) {
  for (const Kind kind : {Kind::Side, Kind::Rear, Kind::Centre, Kind::Sub, Kind::Music, Kind::Mic, Kind::Effect}) {
    SCOPED_TRACE(static_cast<int>(kind));
    PageHost host(kind);
    const PageTables& tables = host.page->tables();
    for (std::size_t index = 0; index < tables.knobs.size(); ++index) {
      const PageTables::Knob& knob = tables.knobs[index];
      // The first written id's description is the reference every other copy is compared against,
      // by encoding and by range text.
      const ParamDescription& description = DescriptionOf(knob.ids.written.front());
      SCOPED_TRACE(description.name);
      for (const int id : knob.ids.written) {
        EXPECT_EQ(DescriptionOf(id).encoding, description.encoding) << ParamLabel(id);
        EXPECT_EQ(DescriptionOf(id).range.text(), description.range.text()) << ParamLabel(id);
      }
      if (description.encoding == ParamEncoding::FilterFrequency) {
        // A filter-frequency knob whose description name contains HPF must drive graph filter 0;
        // any other drives filter 1.
        EXPECT_EQ(KnobFilter(knob.spec), description.name.find("HPF") != std::string::npos ? 0 : 1);
      }

      Fader& fader = host.page->knob(static_cast<int>(index));
      fader.setSliderEnabled(true);
      // 499 for a knob with a switch, 1e9 otherwise; the single Right press then decides the first
      // write.
      fader.setValue(KnobHasSwitch(knob.spec) ? 499 : 1e9);
      QTest::keyClick(&fader, Qt::Key_Right);
      const std::vector<Write> writes = host.takeWrites();
      ASSERT_FALSE(writes.empty());
      EXPECT_EQ(writes.front().value, description.range.spans().front().high);
    }
  }
}

TEST(OutputPageReadBack, EachIdReachesOnlyItsPage) {
  // Three hosts side by side, each building its own ReadBackMap, so a report reaches only the page
  // it is given to.
  PageHost side(Kind::Side);
  PageHost rear(Kind::Rear);
  PageHost centre(Kind::Centre);
  EXPECT_TRUE(rear.report(1170, 26));
  // Code 26 shows as 48db on the rear, as it does on the microphone's slope list.
  EXPECT_EQ(rear.page->slopeList(0).currentText().toStdString(), "48db");
  EXPECT_FALSE(side.report(1170, 26)) << "the rear's high-pass slope is not the side's";
  EXPECT_FALSE(centre.report(1042, 8)) << "the first id past the centre's bands belongs to the side surround";

  // 1042 and then 1106 both reach the side's first list; the later report's code, 26, is what
  // stays.
  EXPECT_TRUE(side.report(1042, 20));
  EXPECT_TRUE(side.report(1106, 26));
  EXPECT_EQ(side.page->slopeList(0).currentText().toStdString(), "48db") << "the right copy comes later and wins";
  EXPECT_FALSE(side.report(1138, 500)) << "the right-hand bands are written, never shown";
  EXPECT_TRUE(side.writes.empty() && rear.writes.empty() && centre.writes.empty()) << "a read-back never writes back";
}

TEST(CentrePage, DelayShowsItsDistanceAndResetWritesInOrder) {
  PageHost centre(Kind::Centre);
  // 73 ms shows 24.82 m, 73 x 0.34; the front page's 12.3 ms shows 4.18 m by the same ratio.
  centre.moveKnob(SINGLE_DELAY, 73);
  EXPECT_EQ(centre.page->knob(SINGLE_DELAY).text().toStdString(), "Delay:    73ms");
  EXPECT_EQ(centre.page->captionLabel(SINGLE_DELAY)->text().toStdString(), "Delay distance:  24.82M");
  EXPECT_EQ(centre.page->button(OutputSinglePage::MUTE).text().toStdString(), "Mute");

  centre.takeWrites();
  // The centre has one copy of each band: 8 bands x 3 fields + 2 filters = 26 writes, band b field
  // f at 1010 + 4b + f, so band 1's gain is 1016.
  centre.click(OutputSinglePage::RESET);
  const auto writes = centre.takeWrites();
  ASSERT_EQ(writes.size(), 26u);
  constexpr int FIELDS_IN_ORDER[] = {2, 1, 3};  // gain, frequency, Q
  for (int band = 0; band < 8; ++band) {
    for (int step = 0; step < 3; ++step) EXPECT_EQ(writes[static_cast<std::size_t>(3 * band + step)].id, 1010 + 4 * band + FIELDS_IN_ORDER[step]);
  }
  EXPECT_EQ(writes[24], (Write{979, 32965}));
  EXPECT_EQ(writes[25], (Write{995, 20600}));
}

TEST(SubwooferPage, QKnobsFollowTheUserSlopesAndResetOpensTheLowPassPastItsScale) {
  PageHost sub(Kind::Sub);
  TablePage& page = *sub.page;
  EXPECT_TRUE(page.knob(SubwooferPage::HPF_Q).isUsable()) << "usable at creation, until a slope says otherwise";
  // Item 7 keeps the Q knob usable and sets the graph's high-pass type to 36, the code
  // SubUserSlopeThenBessel expects for it; item 0 makes the knob unusable.
  sub.choose(0, 7);
  EXPECT_TRUE(page.knob(SubwooferPage::HPF_Q).isUsable());
  EXPECT_EQ(page.graph().filterType(0), 36);
  sub.choose(0, 0);
  EXPECT_FALSE(page.knob(SubwooferPage::HPF_Q).isUsable());

  // Code 33 on the low-pass slope id shows USER 12db and makes the low-pass Q usable; 95 on its Q
  // id puts the knob at 5, captioned 0.9.
  EXPECT_TRUE(sub.report(930, 33));
  EXPECT_EQ(page.slopeList(1).currentText().toStdString(), "USER 12db");
  EXPECT_TRUE(page.knob(SubwooferPage::LPF_Q).isUsable());
  sub.report(933, 95);
  EXPECT_EQ(page.knob(SubwooferPage::LPF_Q).getValue(), 5);
  EXPECT_EQ(page.knob(SubwooferPage::LPF_Q).text().toStdString(), "LPF Q:   0.9");

  sub.takeWrites();
  // Reset ends by writing 20600 to the low-pass, above the 303 its drag range tops out at, and the
  // knob's caption shows that value.
  sub.click(OutputSinglePage::RESET);
  EXPECT_EQ(sub.takeWrites().back(), (Write{931, 20600}));
  EXPECT_EQ(page.knob(OutputSinglePage::LPF).text().toStdString(), "LPF Freq:   20600Hz");
}

// Where a knob's thumb stands for a value: its groove runs from 10 to 159 of the 170-wide design,
// centred 24 down the 33-high knob.
QPoint KnobThumb(const Fader& knob, double value, double maximum) {
  // Linear along the groove: at width 170, value 6 of 11 gives x = 10 + 149 x 6 / 11, truncated to
  // 91, and y 24; other widths scale both ends.
  const double start = 10.0 * knob.width() / 170;
  const double end = 159.0 * knob.width() / 170;
  return QPoint(static_cast<int>(start + (end - start) * value / maximum), 24 * knob.height() / 33);
}

// Dragged with the mouse: pressed on the thumb, moved and released. A Q knob with its user slope
// chosen follows the whole drag, like any other knob.
TEST(SubwooferPage, KnobsFollowADragOfTheirThumb) {
  constexpr int NO_LIST = -1;
  constexpr int USER_12DB = 6;
  constexpr int USER_24DB = 7;
  const struct {
    const char* name;
    int knob;
    int list;  // the list whose user slope makes the knob usable, and that slope
    int slope;
    double maximum;
    double to;
    Write last;
  } cases[] = {
      {"high-pass Q, USER 12db", SubwooferPage::HPF_Q, 0, USER_12DB, 11, 6, {917, 100}},
      {"high-pass Q, USER 24db", SubwooferPage::HPF_Q, 0, USER_24DB, 11, 11, {917, 150}},
      {"low-pass Q, USER 24db", SubwooferPage::LPF_Q, 1, USER_24DB, 11, 3, {933, 70}},
      {"threshold", OutputSinglePage::THRESHOLD, NO_LIST, 0, 34, 17, {125, 97}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageHost sub(Kind::Sub);
    // A Q knob needs its user slope chosen first; the writes that choice makes are dropped.
    if (c.list != NO_LIST) sub.choose(c.list, c.slope);
    sub.takeWrites();
    Fader& knob = sub.page->knob(c.knob);
    // The drag starts on the thumb where the knob's current value puts it, passes a midpoint and
    // ends at the target's spot.
    const QPoint from = KnobThumb(knob, knob.getValue(), c.maximum);
    const QPoint to = KnobThumb(knob, c.to, c.maximum);
    Press(&knob, from);
    MoveTo(&knob, (from + to) / 2);
    MoveTo(&knob, to);
    Release(&knob, to);
    EXPECT_EQ(knob.getValue(), c.to);
    EXPECT_TRUE(knob.isUsable());
    const std::vector<Write> writes = sub.takeWrites();
    ASSERT_FALSE(writes.empty()) << "the moves send";
    EXPECT_EQ(writes.back(), c.last);
    // Consecutive writes must differ in code, and all must go to the one id the case ends on.
    for (std::size_t i = 1; i < writes.size(); ++i) EXPECT_NE(writes[i].value, writes[i - 1].value) << "only a changed code is written";
    for (const Write& write : writes) EXPECT_EQ(write.id, c.last.id);
  }
}

// A slope code read from the unit decides whether its Q knob is usable: a code of the list by its
// item (the two user slopes), a code outside it (a preset file, another program) when it is
// greater than 5. A Q read back afterwards leaves that as it is.
TEST(SubwooferPage, SlopeCodeReadBackDecidesWhetherTheQKnobIsUsable) {
  const struct {
    int slopeId;
    std::int32_t code;
    int knob;
    bool usable;
  } cases[] = {
      {914, 22, SubwooferPage::HPF_Q, false}, {914, 33, SubwooferPage::HPF_Q, true}, {914, 36, SubwooferPage::HPF_Q, true},
      {914, 9, SubwooferPage::HPF_Q, true},   {914, 40, SubwooferPage::HPF_Q, true}, {914, 5, SubwooferPage::HPF_Q, false},
      {930, 23, SubwooferPage::LPF_Q, false}, {930, 22, SubwooferPage::LPF_Q, true}, {930, 37, SubwooferPage::LPF_Q, true},
      {930, 40, SubwooferPage::LPF_Q, true},
  };
  // Codes of the lists that make the knobs unusable ("Link Riley 48db") and usable ("USER 12db").
  const auto fixedSlope = [](int slopeId) { return slopeId == 914 ? 30 : 31; };
  const auto userSlope = [](int slopeId) { return slopeId == 914 ? 32 : 33; };
  PageHost sub(Kind::Sub);
  TablePage& page = *sub.page;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slopeId << " = " << c.code);
    sub.report(c.slopeId, c.usable ? fixedSlope(c.slopeId) : userSlope(c.slopeId));  // the knob starts the other way
    // The knob must start in the opposite state, or the next report could show no change.
    ASSERT_NE(page.knob(c.knob).isUsable(), c.usable);
    EXPECT_TRUE(sub.report(c.slopeId, c.code));
    EXPECT_EQ(page.knob(c.knob).isUsable(), c.usable);
    // The Q id is the slope id plus 3 (917, 933); code 70 puts the knob at 3, as the low-pass drag
    // case shows, and must not change usability.
    EXPECT_TRUE(sub.report(c.slopeId + 3, 70));
    EXPECT_EQ(page.knob(c.knob).getValue(), 3);
    EXPECT_EQ(page.knob(c.knob).isUsable(), c.usable) << "after its Q was read back";
  }
  EXPECT_TRUE(sub.writes.empty()) << "a read-back never writes back";
}

TEST(MusicPage, ShowsTheUnitsFiltersAndSendsAndResetsBothCopies) {
  PageHost music(Kind::Music);
  TablePage& page = *music.page;
  // 530 on id 70 shows as 30% on the surround send.
  EXPECT_TRUE(music.report(70, 530));
  EXPECT_EQ(page.knob(MusicPage::SEND_SIDE).text().toStdString(), "Surround out:    30%");
  // 659 + 4 x 3 = 671 is band 3's frequency, shown as 250 in the cell.
  EXPECT_TRUE(music.report(659 + 4 * 3, 250));
  EXPECT_EQ(page.cell(3).getValue(BandCell::FIELD_FREQUENCY), 250);
  EXPECT_TRUE(music.report(626, 20));
  EXPECT_TRUE(music.report(738, 27));
  EXPECT_EQ(page.slopeList(0).currentText().toStdString(), "24db");
  EXPECT_EQ(page.slopeList(1).currentText().toStdString(), "48db");
  EXPECT_TRUE(music.report(627, 0x8000));
  EXPECT_EQ(page.knob(MusicPage::HPF).text().toStdString(), "HPF Freq:   OFF");
  // 754 lies in the second copy, which starts 96 ids after the first, as band 0's gain 660 and 756
  // show.
  EXPECT_FALSE(music.report(754, 7)) << "the second copy of the equaliser is written, never shown";
  EXPECT_TRUE(music.writes.empty());

  music.click(MusicPage::RESET);
  const auto writes = music.takeWrites();
  // Two copies of 8 bands x 3 fields plus four filter writes, 52 in all, starting with band 0's
  // gain in each copy.
  ASSERT_EQ(writes.size(), 8u * 3 * 2 + 4);
  EXPECT_EQ(writes[0], (Write{660, 500}));
  EXPECT_EQ(writes[1], (Write{756, 500}));
  const std::vector<Write> filters(writes.end() - 4, writes.end());
  EXPECT_EQ(filters, (std::vector<Write>{{627, 32965}, {723, 32965}, {643, 20600}, {739, 20600}}));
}

TEST(MicPage, FollowsTheUnitAndResetWritesItsOwnFrequencies) {
  PageHost mic(Kind::Mic);
  TablePage& page = *mic.page;
  EXPECT_TRUE(mic.report(74, 3));
  EXPECT_EQ(page.slopeList(MicrophonePage::FEEDBACK_ELIMINATOR).currentText().toStdString(), "3");
  EXPECT_TRUE(mic.report(178, 26));
  EXPECT_EQ(page.slopeList(MicrophonePage::SLOPE).currentText().toStdString(), "48db");
  EXPECT_TRUE(mic.report(179, 101));
  EXPECT_EQ(page.knob(MicrophonePage::HPF).text().toStdString(), "HPF Freq:    101Hz");
  // Code 0 on id 100 turns the equaliser off, and the EQ pass button shows STATE_ON for it.
  EXPECT_TRUE(mic.report(100, 0));
  EXPECT_FALSE(page.equaliser().isEqOn());
  EXPECT_EQ(page.button(MicrophonePage::EQ_PASS).getState(), ImageButton::STATE_ON);
  // Band 14's gain is 268, as MicLastBandGainBothCopies writes, so its Q is 269 and 270 is the
  // first id past the bands.
  EXPECT_FALSE(mic.report(270, 1)) << "one past the last band";
  // 338 is 128 past 210, band 0's first field, the same offset that takes 268 to 396.
  EXPECT_FALSE(mic.report(338, 1)) << "the second copy is written, never shown";
  EXPECT_TRUE(mic.writes.empty()) << "a read-back never writes back";
  EXPECT_EQ(page.captionLabel(MicrophonePage::FEEDBACK_ELIMINATOR)->text().toStdString(), " MIC_FBE:");

  mic.click(MicrophonePage::RESET);
  const auto writes = mic.takeWrites();
  // Fifteen bands, both copies, three fields, then the high-pass in both copies: 92 writes, each
  // field written first copy then second.
  ASSERT_EQ(writes.size(), 15u * 3 * 2 + 2);
  EXPECT_EQ(writes[2], (Write{211, 0x8000 + 318})) << "31.8 Hz as it is, not its nearest step";
  // Index 14 x 6 + 2 is band 14's frequency in the first copy, 267 = 210 + 56 + 1, and the next
  // index is its second copy, 395.
  EXPECT_EQ(writes[14 * 6 + 2], (Write{267, 25541}));
  EXPECT_EQ(writes[14 * 6 + 3], (Write{395, 25541}));
  const std::vector<Write> filter(writes.end() - 2, writes.end());
  EXPECT_EQ(filter, (std::vector<Write>{{179, 32965}, {307, 32965}}));
  EXPECT_EQ(page.slopeList(MicrophonePage::SLOPE).currentText().toStdString(), "48db") << "the slope is left as it is";
}

// What a knob of the effects page shows of a value from the unit.
struct EffectReadBack {
  // The id and code reported, the knob that should show them, the position expected and the knob's
  // full caption.
  int id;
  std::int32_t value;
  int knob;
  double position;
  const char* caption;
};

TEST(EffectPage, KnobsShowTheUnitsValuesInTheirEncodings) {
  PageHost effect(Kind::Effect);
  // Codes between steps or past the end land on a position: 3505 on 350, 60 on 1 with a caption of
  // 62ms, and 6000 on 81, still captioned 5000ms like 5000 on 80.
  const EffectReadBack cases[] = {
      {77, 3505, EffectPage::ECHO_DELAY_TIME, 350, "Echo DelayTime:350ms"},
      {75, 1234, EffectPage::ECHO_PRE_DELAY, 123, "Echo PreDelay: 123ms"},
      {81, 5000, EffectPage::REVERB_TIME, 80, "Reverb Time: 5000ms"},
      {81, 60, EffectPage::REVERB_TIME, 1, "Reverb Time:   62ms"},
      {81, 6000, EffectPage::REVERB_TIME, 81, "Reverb Time: 5000ms"},
      {78, 50, EffectPage::ECHO_RIGHT_DELAY, 50, "Echo RDelay:    0%"},
      {78, 20, EffectPage::ECHO_RIGHT_DELAY, 20, "Echo RDelay:  -30%"},
      {76, 7, EffectPage::ECHO_RIGHT_PRE_DELAY, 7, "Echo RPreDelay:  7%"},
      {79, 530, EffectPage::ECHO_REPEAT_RATIO, 30, "Echo RepeatRatio:30%"},
      {31, 540, EffectPage::ECHO_EFFECT_LEVEL, 40, "Echo Eff Vol:    40%"},
      {32, 40, EffectPage::REVERB_DIRECT_LEVEL, 40, "Reverb Dir Vol: 40%"},
      {435, 1000, EffectPage::ECHO_HPF, 205, "HPF Freq:   1000Hz"},
      {531, 0x8000, EffectPage::REVERB_HPF, 0, "HPF Freq:   OFF"},
      {547, 20600, EffectPage::REVERB_LPF, 64, "LPF Freq:   20600Hz"},
  };
  for (const EffectReadBack& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(effect.report(c.id, c.value));
    Fader& knob = effect.page->knob(c.knob);
    EXPECT_EQ(knob.getValue(), c.position);
    EXPECT_EQ(knob.text().toStdString(), c.caption);
  }
  EXPECT_DOUBLE_EQ(effect.page->graph(EffectPage::ECHO).filterFrequency(0), 1000) << "the effects' high-pass corners reach 1000 Hz";
  EXPECT_TRUE(effect.writes.empty()) << "a read-back never writes back";
}

TEST(EffectPage, EachGroupResetsAndDragsOnlyItself) {
  PageHost effect(Kind::Effect);
  TablePage& page = *effect.page;
  effect.click(EffectPage::ECHO_RESET);
  // Echo reset writes each of its three bands as gain, frequency, Q (band b's gain at 468 + 4b),
  // then its high-pass 435 and low-pass 451; the reverb's ids are 96 higher.
  EXPECT_EQ(effect.takeWrites(), (std::vector<Write>{{468, 500}, {467, 260}, {469, 100}, {472, 500}, {471, 1000}, {473, 100}, {476, 500}, {475, 18000}, {477, 100}, {435, 32965}, {451, 20600}}));
  effect.click(EffectPage::REVERB_RESET);
  EXPECT_EQ(effect.takeWrites(), (std::vector<Write>{{564, 500}, {563, 260}, {565, 100}, {568, 500}, {567, 1000}, {569, 100}, {572, 500}, {571, 18000}, {573, 100}, {531, 32965}, {547, 20600}}));

  // Dragging the reverb's high-pass to 1000 moves only the reverb knob, to 205, and writes 531.
  effect.dragFilter(EffectPage::REVERB, ResponseGraph::HPF_POINT, 1000);
  EXPECT_EQ(page.knob(EffectPage::REVERB_HPF).getValue(), 205);
  EXPECT_EQ(page.knob(EffectPage::ECHO_HPF).getValue(), 1) << "the echo's knob stays where its reset put it";
  // Band 2's gain drag writes 476 = 468 + 8 with 530; band 3 lies past the echo's three bands and
  // writes nothing.
  effect.dragBand(EffectPage::ECHO, 2, BAND_GAIN, 3);
  effect.dragBand(EffectPage::ECHO, 3, BAND_GAIN, 3);
  EXPECT_EQ(effect.takeWrites(), (std::vector<Write>{{531, 1000}, {476, 530}}));
}

// The equaliser of a page driven with the mouse and keys on its cells and graph (the subwoofer
// page: band b, field f is id 946 + 4·b + f; the low-pass corner is 931).
constexpr int SUB_BAND_IDS = 946;
// Band 2's gain is 946 + 8 + 2 = 956.
int SubBandId(int band, int field) { return SUB_BAND_IDS + 4 * band + field; }

// The pointer through the top-level window, as the window system drives it; points in the
// widget's coordinates.
void PointerAction(QWidget* widget, QEvent::Type type, QPoint at) {
  // Events go to the top-level QWindow at the point mapped into it, so Qt delivers them to
  // whatever widget lies there, as real pointer input would; any other event type sends nothing.
  QWindow* window = widget->window()->windowHandle();
  const QPoint inWindow = widget->mapTo(widget->window(), at);
  if (type == QEvent::MouseButtonPress) QTest::mousePress(window, Qt::LeftButton, {}, inWindow);
  if (type == QEvent::MouseMove) QTest::mouseMove(window, inWindow);
  if (type == QEvent::MouseButtonRelease) QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
}

void ClickOn(QWidget* widget, QPoint at) {
  PointerAction(widget, QEvent::MouseButtonPress, at);
  PointerAction(widget, QEvent::MouseButtonRelease, at);
}

void DragOn(QWidget* widget, QPoint from, QPoint to) {
  PointerAction(widget, QEvent::MouseButtonPress, from);
  // The midpoint move gives the widget a move between press and release, not just one jump.
  PointerAction(widget, QEvent::MouseMove, (from + to) / 2);
  PointerAction(widget, QEvent::MouseMove, to);
  PointerAction(widget, QEvent::MouseButtonRelease, to);
}

// Keeps only the writes to one id, in their order.
std::vector<Write> WritesTo(const std::vector<Write>& writes, int id) {
  std::vector<Write> found;
  std::ranges::copy_if(writes, std::back_inserter(found), [id](const Write& w) { return w.id == id; });
  return found;
}

TEST(EqualiserByMouse, ShelfReadBackIsNotBoostedByThumbKeysOrGraph) {
  const struct {
    const char* how;
    std::function<void(TablePage&, int band)> raise;
  } raises[] = {
      {"thumb dragged to the top",
       [](TablePage& page, int band) {
         // At -2 dB the thumb's centre stands at y 69 of the 52 x 189 cell, on the track at x 31.
         DragOn(&page.cell(band), QPoint(31, 69), QPoint(31, 0));
       }},
      {"up key on the focused cell",
       [](TablePage& page, int band) {
         page.cell(band).setFocus();
         for (int key = 0; key < 15; ++key) QTest::keyClick(&page.cell(band), Qt::Key_Up);
       }},
      {"graph point dragged up",
       [](TablePage& page, int band) {
         const QPoint point = page.graph().pointCentre(ResponseGraph::FIRST_BAND_POINT + band);
         DragOn(&page.graph(), point, point - QPoint(0, 80));
       }},
  };
  // Each of types 5 and 6, reported on field 0, is combined with each way of raising the gain.
  for (const int type : {5, 6}) {
    for (const auto& raise : raises) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", " << raise.how);
      PageHost sub(Kind::Sub);
      const int band = 2;
      ASSERT_TRUE(sub.report(SubBandId(band, 0), type));
      ASSERT_TRUE(sub.report(SubBandId(band, 2), 480));  // -2.0 dB
      sub.takeWrites();
      raise.raise(*sub.page, band);
      const std::vector<Write> gains = WritesTo(sub.takeWrites(), SubBandId(band, 2));
      ASSERT_FALSE(gains.empty());
      // Whatever the gesture, the gain stops at 500 and never passes it, and the cell and the
      // model both read 0.
      EXPECT_EQ(gains.back().value, 500) << "0 dB";
      for (const Write& w : gains) EXPECT_LE(w.value, 500);
      EXPECT_EQ(sub.page->cell(band).getValue(BandCell::FIELD_GAIN), 0.0);
      EXPECT_EQ(sub.page->equaliser().bandModel(band).value(BAND_GAIN), 0.0);
    }
  }
}

TEST(EqualiserByMouse, CellAndGraphCaptionShowABandAlike) {
  const struct {
    int field;
    std::int32_t code;
    const char* shown;
  } cases[] = {
      {1, 0x8000 + 629, "62.9"}, {1, 1003, "1003"}, {1, 0x8000 + 105, "10.5"}, {1, 20600, "20600"},
      {2, 502, "0.2"},          {2, 260, "-24.0"}, {2, 563, "6.3"},          {2, 620, "12.0"},
      {3, 127, "1.27"},         {3, 1200, "12.0"}, {3, 40, "0.40"},
  };
  // Indexed by field number, so entry 0 is unused; box object names and caption prefixes for
  // frequency, gain and Q.
  const char* const boxes[] = {nullptr, "frequencyBox", "gainBox", "qBox"};
  const char* const captionLines[] = {nullptr, "F:", "G:", "Q:"};
  // Returns the graph caption's line with that prefix minus its two characters, or an empty string
  // when no line has it.
  const auto captionLine = [](const ResponseGraph& graph, const char* prefix) {
    for (const QString& line : graph.caption().split(u'\n')) {
      if (line.startsWith(QLatin1String(prefix))) return line.mid(2);
    }
    return QString();
  };
  PageHost sub(Kind::Sub);
  TablePage& page = *sub.page;
  const int band = 4;
  // Each code must read the same in the cell's box and in the graph caption: 0x8000 + 629 as 62.9,
  // 1003 as 1003, gain 502 as 0.2 and 260 as -24.0, Q 127 as 1.27 and 1200 as 12.0.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " code " << c.code);
    ASSERT_TRUE(sub.report(SubBandId(band, c.field), c.code));
    const QLineEdit* box = page.cell(band).findChild<QLineEdit*>(boxes[c.field]);
    EXPECT_EQ(box->text().toStdString(), c.shown);
    EXPECT_EQ(captionLine(page.graph(), captionLines[c.field]).toStdString(), c.shown);
  }
  EXPECT_TRUE(sub.takeWrites().empty()) << "a read-back writes nothing";

  // After the user's own changes on either control they still agree.
  const QPoint point = page.graph().pointCentre(ResponseGraph::FIRST_BAND_POINT + band);
  // A drag on the graph, then Down and Left on the focused cell, change the band from both sides
  // before the comparison.
  DragOn(&page.graph(), point + QPoint(0, 3), point + QPoint(-41, -37));
  page.cell(band).setFocus();
  QTest::keyClick(&page.cell(band), Qt::Key_Down);
  QTest::keyClick(&page.cell(band), Qt::Key_Left);
  for (const int field : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "after the user, field " << field);
    EXPECT_EQ(captionLine(page.graph(), captionLines[field]), page.cell(band).findChild<QLineEdit*>(boxes[field])->text());
  }
}

TEST(EqualiserByMouse, ClickOnAGraphPointSelectsItAndWritesNothingADragKeepsTheGrabOffset) {
  PageHost sub(Kind::Sub);
  TablePage& page = *sub.page;
  const int band = 3;
  // Frequency 1000 and gain 564 put the point at a known place before the clicks.
  ASSERT_TRUE(sub.report(SubBandId(band, 1), 1000));
  ASSERT_TRUE(sub.report(SubBandId(band, 2), 564));  // +6.4 dB
  const QPoint point = page.graph().pointCentre(ResponseGraph::FIRST_BAND_POINT + band);
  sub.takeWrites();
  // Clicks up to 9 px off the centre still select the band's point, without writing or moving it.
  for (const QPoint off : {QPoint(0, 3), QPoint(0, -3), QPoint(5, 9), QPoint(-9, -5)}) {
    SCOPED_TRACE(testing::Message() << "click at " << off.x() << ", " << off.y());
    ClickOn(&page.graph(), point + off);
    EXPECT_EQ(page.graph().selectedPoint(), ResponseGraph::FIRST_BAND_POINT + band);
    EXPECT_TRUE(sub.takeWrites().empty());
    EXPECT_EQ(page.cell(band).getValue(BandCell::FIELD_GAIN), 6.4);
    EXPECT_EQ(page.graph().pointCentre(ResponseGraph::FIRST_BAND_POINT + band), point);
  }
  // Grabbed 3 px below its centre and moved 10 px up: the point moves 10 px, not 7.
  DragOn(&page.graph(), point + QPoint(0, 3), point + QPoint(0, -7));
  const std::vector<Write> gains = WritesTo(sub.takeWrites(), SubBandId(band, 2));
  ASSERT_FALSE(gains.empty());
  // The last gain write matches the cell's value through BandGainCode and lies above the starting
  // 564.
  EXPECT_EQ(gains.back().value, BandGainCode(page.cell(band).getValue(BandCell::FIELD_GAIN)));
  EXPECT_GT(gains.back().value, 564);
  EXPECT_NEAR(page.graph().pointCentre(ResponseGraph::FIRST_BAND_POINT + band).y(), point.y() - 10, 1);
}

TEST(SubwooferPage, GraphShowsTheLowPassTheUnitHasAndADragStartsFromIt) {
  const struct {
    std::int32_t code;
    double shown;
    bool rollOff;
  } cases[] = {{20600, 20600, false}, {5000, 5000, true}, {250, 250, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PageHost sub(Kind::Sub);
    TablePage& page = *sub.page;
    ASSERT_TRUE(sub.report(931, c.code));
    ResponseGraph& graph = page.graph();
    EXPECT_EQ(graph.filterFrequency(ResponseGraph::LPF_POINT), c.shown);
    const QPoint corner = graph.pointCentre(ResponseGraph::LPF_POINT);
    ClickOn(&graph, corner);
    ASSERT_EQ(graph.selectedPoint(), ResponseGraph::LPF_POINT);
    EXPECT_EQ(std::ranges::any_of(graph.selectedCurve(), [](int y) { return y != 0; }), c.rollOff);
    EXPECT_TRUE(sub.takeWrites().empty()) << "grabbing it writes nothing";
    EXPECT_EQ(graph.filterFrequency(ResponseGraph::LPF_POINT), c.shown);

    // A 3 px drag to the left; the last write to 931 is read back as a frequency.
    DragOn(&graph, corner, corner - QPoint(3, 0));
    const std::vector<Write> corners = WritesTo(sub.takeWrites(), 931);
    ASSERT_FALSE(corners.empty());
    // Within the drag range a 3 px move stays near the corner; from beyond it, the move brings
    // the corner to the top of its range.
    const double written = FrequencyFromCode(static_cast<unsigned>(corners.back().value));
    // The written value is capped at 303: from 20600 or 5000 it is at most 303 and above 272.7,
    // while from 250 it stays at most 250 and above 225.
    EXPECT_EQ(written, std::min(graph.filterFrequency(ResponseGraph::LPF_POINT), 303.0));
    EXPECT_LE(written, std::min(c.shown, 303.0));
    EXPECT_GT(written, std::min(c.shown, 303.0) * 0.9);
  }
}

}  // namespace
