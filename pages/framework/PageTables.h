#pragma once
#include <span>
#include <vector>

#include "texts/UiText.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/KnobTable.h"
#include "pages/framework/ValueScales.h"

// What a page is made of, as tables: its equalisers, knobs, image buttons and lists, each naming the
// parameters it writes and shows; the page binds every id shown to its control.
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
    int equaliser = 0;                   // ResetEqualiser, BypassEqualiser: the equaliser it acts on
    ParamIds ids = {};                   // Mute: the switch it writes and shows
    int captionText = NO_TEXT;           // a text of the table, refreshed with the language
    const char* fixedCaption = nullptr;  // or a caption that never changes
    int initialState = NO_STATE;         // a ImageButton state given at creation
  };

  // A drop-down list: the parameters it writes and shows, its items and filter side (a list of plain
  // values takes its codes as high-pass codes), the equaliser whose graph's slope it drives (-1:
  // none), and the caption label (by index) that names it.
  struct List {
    ParamIds ids;
    std::span<const SlopeItem> items;
    FilterSide side;
    int equaliser;
    int captionLabel;
    int captionText;
  };

  // An equaliser's "REST" and "EQ PASS" buttons; the
  // bypass button either starts in its off state or keeps the state the control is created with.
  static Button resetButton(int equaliser);
  static Button bypassButton(int equaliser, bool startsOff = true);

  std::vector<EqualiserSpec> equalisers;
  std::vector<Knob> knobs;      // by knob index
  std::vector<Button> buttons;  // by button index
  std::vector<List> lists;
  int rowLabelFirstText = TEXT_ROW_GAIN;
};
