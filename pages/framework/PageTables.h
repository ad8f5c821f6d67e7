#pragma once
#include <span>
#include <vector>

#include "texts/UiText.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/KnobTable.h"
#include "pages/framework/ValueScales.h"

// What a page is made of, as tables: its equalisers, knobs, image buttons and lists, each naming the
// parameters it writes and shows. The channel number an entry also carries only routes the unit's
// reports of the ids it shows back to it (see Page::readBackBindings).
struct PageTables {
  static constexpr int NO_STATE = -1;

  struct Knob {
    KnobSpec spec;
    ParamIds ids;
  };

  enum class ButtonAction { Mute, ResetEqualiser, BypassEqualiser };
  struct Button {
    int normalImage;
    int activeImage;
    ButtonAction action;
    int target = 0;                      // Mute: the channel its read-back routes by; the others: the equaliser
    ParamIds ids = {};                   // Mute: the switch it writes and shows
    int captionText = NO_TEXT;           // a text of the table, refreshed with the language
    const char* fixedCaption = nullptr;  // or a caption that never changes
    int id = 0;                          // 0: the page's first button id + the button's index
    int initialState = NO_STATE;         // a ImageButton state given at creation
  };

  // A drop-down list: the channel its read-back routes by, the parameters it writes and shows, its
  // items and filter side (a list of plain values takes its codes as high-pass codes), the equaliser
  // whose graph's slope it drives (-1: none), and the caption label (by index) that names it.
  struct List {
    int channel;
    ParamIds ids;
    std::span<const SlopeItem> items;
    FilterSide side;
    int equaliser;
    int captionLabel;
    int captionText;
  };

  // A parameter the page shows through controls of its own rather than its tables', and the channel
  // its read-back routes by.
  struct ShownElsewhere {
    int channel;
    int id;
  };

  // An equaliser's "REST" and "EQ PASS" buttons (id 0: the page's first button id + the index); the
  // bypass button either starts in its off state or keeps the state the control is created with.
  static Button resetButton(int equaliser, int id = 0);
  static Button bypassButton(int equaliser, int id = 0, bool startsOff = true);

  std::vector<EqualiserSpec> equalisers;
  std::vector<Knob> knobs;      // by knob index
  std::vector<Button> buttons;  // by button index
  std::vector<List> lists;
  std::vector<ShownElsewhere> shownElsewhere;
  int staticTextItem;  // the UpdateCaption item that sets the static texts
  int rowLabelFirstText = TEXT_ROW_GAIN;
  int knobIdFirst = 3024;
  int captionIdFirst = 3124;
  int buttonIdFirst = 4024;
};
