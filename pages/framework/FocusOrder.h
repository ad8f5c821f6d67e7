#pragma once
#include <QRect>
#include <vector>

class QWidget;

// The order in which Tab visits the controls of a window: reading order, group by group. Controls
// that stand apart (a gap across the whole block between them) form groups, parted at the widest
// gaps first: columns set well apart (twice as far as the rows) are read one after the other, else
// rows; and so on inside each, so that a group is read through, left to right and top to bottom,
// before the next. A control's own controls (the boxes of a band cell) follow it;
// a container that takes no focus (a page) is read where it stands. Hidden containers keep their
// place, so that the order holds once they are shown; Tab passes by what is hidden or disabled.
std::vector<QWidget*> ReadingOrder(QWidget& root);

// Groups of a container that its drawing shows (framed groups): the controls within a group's
// rectangle (container coordinates) are read together, the group standing as one block.
void SetReadingGroups(QWidget& container, const std::vector<QRect>& groups);
// Groups of a container read row by row, left to right, however far apart their columns stand (a
// block of buttons); each stands as one block like a framed group.
void SetReadingRows(QWidget& container, const std::vector<QRect>& groups);

// Links the window's focus chain in reading order.
void ChainFocusInReadingOrder(QWidget& root);

// Gives the focus to the first control of the container that can take it, as Tab would; false when
// none can.
bool FocusFirstControl(QWidget& container);
