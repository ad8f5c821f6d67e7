#include "pages/framework/FocusOrder.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

const char* const GROUPS_PROPERTY = "readingGroups";
const char* const ROWS_PROPERTY = "readingRows";

// A control (or a widget holding controls), or a framed group of them.
struct Unit {
  QWidget* widget;  // null for a group
  QRect rect;       // in the root's coordinates
  std::vector<Unit> members;
  bool byRows = false;  // a group read row by row
};

bool TakesTab(const QWidget& widget) { return (widget.focusPolicy() & Qt::TabFocus) != 0; }

std::vector<QWidget*> ChildWidgets(const QWidget& parent) {
  std::vector<QWidget*> widgets;
  for (QObject* object : parent.children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child != nullptr && !child->isWindow()) widgets.push_back(child);
  }
  return widgets;
}

bool HoldsTabStop(const QWidget& widget) {
  if (TakesTab(widget)) return true;
  const std::vector<QWidget*> children = ChildWidgets(widget);
  return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return HoldsTabStop(*child); });
}

// The child widgets that Tab can reach or that hold such widgets, in their creation order. Other
// windows (dialogs, pop-ups) are not part of the reading, and neither is what takes no focus (a
// label, a graph), so that it never joins blocks that stand apart.
// Units within a framed group of the parent become one unit, standing where the frame stands.
std::vector<Unit> ChildUnits(QWidget& parent, QWidget& root) {
  std::vector<Unit> groups;
  for (const char* property : {GROUPS_PROPERTY, ROWS_PROPERTY}) {
    for (const QVariant& group : parent.property(property).toList()) {
      const QRect frame = group.toRect();
      groups.push_back({nullptr, QRect(parent.mapTo(&root, frame.topLeft()), frame.size()), {}, property == ROWS_PROPERTY});
    }
  }
  std::vector<Unit> units;
  for (QWidget* child : ChildWidgets(parent)) {
    if (!HoldsTabStop(*child)) continue;
    Unit unit{child, QRect(child->mapTo(&root, QPoint(0, 0)), child->size()), {}};
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const Unit& g) { return g.rect.contains(unit.rect.center()); });
    if (group != groups.end()) {
      group->members.push_back(unit);
    } else {
      units.push_back(unit);
    }
  }
  for (Unit& group : groups) {
    if (!group.members.empty()) units.push_back(std::move(group));
  }
  return units;
}

void Arrange(std::vector<Unit> units, QWidget& root, std::vector<QWidget*>& order, bool byRows = false);

void Read(QWidget& parent, QWidget& root, std::vector<QWidget*>& order);

void Append(const Unit& unit, QWidget& root, std::vector<QWidget*>& order) {
  if (unit.widget == nullptr) {
    Arrange(unit.members, root, order, unit.byRows);
    return;
  }
  if (TakesTab(*unit.widget)) order.push_back(unit.widget);
  Read(*unit.widget, root, order);
}

// Where units stand apart along one axis: the gaps that nothing spans, and the widest of them.
struct Gaps {
  std::vector<Unit> sorted;   // by their start along the axis
  std::vector<int> gapAfter;  // the gap after each unit, -1 where a unit goes on past it
  int widest = -1;
};

Gaps GapsAlong(std::vector<Unit> units, bool rows) {
  const auto start = [rows](const Unit& u) { return rows ? u.rect.top() : u.rect.left(); };
  const auto end = [rows](const Unit& u) { return rows ? u.rect.top() + u.rect.height() : u.rect.left() + u.rect.width(); };
  std::stable_sort(units.begin(), units.end(), [&](const Unit& a, const Unit& b) { return start(a) < start(b); });
  Gaps gaps{std::move(units), {}, -1};
  int reach = 0;
  for (std::size_t i = 0; i < gaps.sorted.size(); ++i) {
    reach = i == 0 ? end(gaps.sorted[i]) : std::max(reach, end(gaps.sorted[i]));
    const int gap = i + 1 < gaps.sorted.size() && start(gaps.sorted[i + 1]) >= reach ? start(gaps.sorted[i + 1]) - reach : -1;
    gaps.gapAfter.push_back(gap);
    gaps.widest = std::max(gaps.widest, gap);
  }
  return gaps;
}

// The units parted at the widest gaps along the axis, in order.
std::vector<std::vector<Unit>> PartAtWidest(const Gaps& gaps) {
  std::vector<std::vector<Unit>> parts(1);
  for (std::size_t i = 0; i < gaps.sorted.size(); ++i) {
    parts.back().push_back(gaps.sorted[i]);
    if (gaps.gapAfter[i] == gaps.widest && i + 1 < gaps.sorted.size()) parts.emplace_back();
  }
  return parts;
}

// The widest gap parts the groups first: columns set well apart (twice as far as the rows) are read
// one after the other, each top to bottom; otherwise rows, each left to right. A group read by rows
// is parted into its rows first.
void Arrange(std::vector<Unit> units, QWidget& root, std::vector<QWidget*>& order, bool byRows) {
  if (units.size() > 1) {
    const Gaps rows = GapsAlong(units, true);
    const Gaps columns = GapsAlong(units, false);
    const bool byColumns = columns.widest >= 0 && (rows.widest < 0 || (!byRows && columns.widest > 2 * rows.widest));
    if (byColumns || rows.widest >= 0) {
      for (std::vector<Unit>& part : PartAtWidest(byColumns ? columns : rows)) Arrange(std::move(part), root, order);
      return;
    }
    // Units that overlap every way (the pages, stacked on one place) keep their creation order.
  }
  for (const Unit& unit : units) Append(unit, root, order);
}

void Read(QWidget& parent, QWidget& root, std::vector<QWidget*>& order) { Arrange(ChildUnits(parent, root), root, order); }

QVariantList GroupList(const std::vector<QRect>& groups) {
  QVariantList list;
  for (const QRect& group : groups) list.append(group);
  return list;
}

}  // namespace

void SetReadingGroups(QWidget& container, const std::vector<QRect>& groups) { container.setProperty(GROUPS_PROPERTY, GroupList(groups)); }

void SetReadingRows(QWidget& container, const std::vector<QRect>& groups) { container.setProperty(ROWS_PROPERTY, GroupList(groups)); }

std::vector<QWidget*> ReadingOrder(QWidget& root) {
  std::vector<QWidget*> order;
  Read(root, root, order);
  return order;
}

void ChainFocusInReadingOrder(QWidget& root) {
  const std::vector<QWidget*> order = ReadingOrder(root);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool FocusFirstControl(QWidget& container) {
  for (QWidget* control : ReadingOrder(container)) {
    if (!control->isVisible() || !control->isEnabled()) continue;
    control->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}
