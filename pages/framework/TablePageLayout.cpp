/*
 * Places the table controls in the arrangements several pages share, passing each position to
 * TableControls, which creates or moves the widget. Knob columns stack knobs one pixel apart.
 * Slope lists hang under a knob column with their captions. The output and input blocks combine
 * the two and add rows of buttons below. Every size is a design value times s, cut to whole
 * pixels.
 */
#include "pages/framework/TablePageLayout.h"

#include <QRect>

#include "controls/Fader.h"
#include "controls/UiQText.h"
#include "pages/framework/FocusOrder.h"
#include "pages/framework/TableControls.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"

namespace {

constexpr TextPlacement DISTANCE_PLACEMENT = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
constexpr TextPlacement SLOPE_CAPTION_PLACEMENT = Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine;
// A slope list's height when closed; the next caption follows 3 pixels below it.
constexpr double LIST_HEIGHT = 23;
constexpr double COLUMNS_GAP = 10;

}  // namespace

int TablePageLayout::placeKnobColumn(int x, int y0, int first, int last, int distanceLabel, double s) {
  const int knobWidth = PageScale::trunc(TableControls::KNOB_WIDTH * s);
  int y = y0;
  for (int index = first; index <= last; ++index) {
    m_controls.placeKnob(index, x, y, s);
    // Each knob takes its height plus one pixel. At s = 1, three knobs from y0 = 8 sit at 8, 42
    // and 76, leaving y at 110.
    y += PageScale::trunc(TableControls::KNOB_HEIGHT * s) + 1;
  }
  // At y - 1 the label starts on the first row below the last knob: 109 in that example, since the
  // knob covers 76 to 108.
  if (distanceLabel >= 0) m_controls.placeCaption(distanceLabel, QRect(x, y - 1, knobWidth, PageScale::trunc(14 * s)), DISTANCE_PLACEMENT, PageScale::trunc(12 * s));
  return x + knobWidth;
}

int TablePageLayout::placeSlopeLists(int x, int knobBottom, double s) {
  const int knobWidth = PageScale::trunc(TableControls::KNOB_WIDTH * s);
  // Rebuilt on every pass so the list text follows the scale.
  m_listFont = MakeFont(PageScale::trunc(12 * s));
  const int captionHeight = PageScale::trunc(12 * s);
  int captionTop = knobBottom + 2;
  int listTop = 0;
  for (std::size_t which = 0; which < m_tables.lists.size(); ++which) {
    // Each later caption sits 3 pixels below the previous list's closed height.
    if (which > 0) captionTop = PageScale::trunc(listTop + LIST_HEIGHT * s + 3);
    const PageTables::List& list = m_tables.lists[which];
    m_controls.placeCaption(list.captionLabel, QRect(x, captionTop, knobWidth, captionHeight), SLOPE_CAPTION_PLACEMENT,
                            FontHeightFitting(captionHeight, UiQTextInEveryLanguage(list.captionText)));
    listTop = captionTop + captionHeight + 1;
    // The caption is placed first, so the new list can take it as its buddy.
    m_controls.placeList(static_cast<int>(which), QRect(x, listTop, knobWidth, PageScale::trunc(LIST_HEIGHT * s)), m_listFont);
  }
  return listTop;
}

int TablePageLayout::layOutOutputColumns(int equaliserRight, int top, const PageScale& scale, const std::array<KnobColumn, 3>& columns,
                                         const std::array<std::vector<RowButton>, 2>& rows) {
  const double s = scale.s;
  const int y0 = top + 3;
  int x = scale.x(COLUMNS_GAP, equaliserRight);
  int right = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Columns sit 12 design units apart. After the loop x is the third column's left edge, where
    // the lists and buttons go.
    if (i > 0) x = PageScale::trunc(right + 12 * s);
    right = placeKnobColumn(x, y0, columns[i].first, columns[i].last, columns[i].distanceLabel, s);
  }
  // The lists start under the last knob of the third column, the filter knobs.
  const int secondListTop = placeSlopeLists(x, m_controls.knob(columns[2].last)->geometry().bottom(), s);
  const int rowHeight = PageScale::trunc(18 * s);
  // The first button row starts 5 pixels below the closed height of the last list.
  const int row1 = PageScale::trunc(secondListTop + LIST_HEIGHT * s + 5);
  int rowTop = row1;
  QRect block;
  for (const std::vector<RowButton>& row : rows) {
    int left = x;
    for (const RowButton& button : row) {
      const int width = PageScale::trunc(button.width * s);
      const QRect place(left, rowTop, width, rowHeight);
      m_controls.placeButton(button.index, place, s);
      // The union of all buttons in both rows forms one reading block for tab order.
      block |= place;
      left = PageScale::trunc(left + width + 9 * s);
    }
    rowTop = PageScale::trunc(rowTop + rowHeight + 3 * s);
  }
  // Tab reads the buttons as they stand, row by row.
  SetReadingRows(m_controls.page(), {block});
  return row1 + rowHeight;
}

int TablePageLayout::layOutFilterColumn(int x, int top, int firstKnob, int lastKnob, int resetButton, int bypassButton, double s) {
  // This column starts 5 below top, the output block 3 below.
  placeKnobColumn(x, top + 5, firstKnob, lastKnob, -1, s);
  const int lastListTop = placeSlopeLists(x, m_controls.knob(lastKnob)->geometry().bottom(), s);
  const int rowTop = PageScale::trunc(lastListTop + LIST_HEIGHT * s + 5);
  const int width = PageScale::trunc(81 * s);
  const int height = PageScale::trunc(18 * s);
  m_controls.placeButton(resetButton, QRect(x, rowTop, width, height), s);
  // The bypass button sits 9 design units right of the reset button, the same width and height.
  m_controls.placeButton(bypassButton, QRect(PageScale::trunc(x + width + 9 * s), rowTop, width, height), s);
  return rowTop + height;
}
