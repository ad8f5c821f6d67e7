#include "pages/framework/FocusOrder.h"

#include <QWidget>
#include <algorithm>
#include <span>

namespace {

struct Unit {
  QWidget* widget;
  QRect rect;  // in the root's coordinates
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
std::vector<Unit> ChildUnits(QWidget& parent, QWidget& root) {
  std::vector<Unit> units;
  for (QWidget* child : ChildWidgets(parent)) {
    if (HoldsTabStop(*child)) units.push_back({child, QRect(child->mapTo(&root, QPoint(0, 0)), child->size())});
  }
  return units;
}

void Read(QWidget& parent, QWidget& root, std::vector<QWidget*>& order);

void Append(const Unit& unit, QWidget& root, std::vector<QWidget*>& order) {
  if (TakesTab(*unit.widget)) order.push_back(unit.widget);
  Read(*unit.widget, root, order);
}

// Splits the units where nothing spans the gap between them, along y (vertical) or x.
std::vector<std::vector<Unit>> Split(std::vector<Unit> units, bool vertical) {
  const auto start = [vertical](const Unit& u) { return vertical ? u.rect.top() : u.rect.left(); };
  const auto end = [vertical](const Unit& u) { return vertical ? u.rect.top() + u.rect.height() : u.rect.left() + u.rect.width(); };
  std::stable_sort(units.begin(), units.end(), [&](const Unit& a, const Unit& b) { return start(a) < start(b); });
  std::vector<std::vector<Unit>> bands;
  int bandEnd = 0;
  for (const Unit& unit : units) {
    if (bands.empty() || start(unit) >= bandEnd) {
      bands.emplace_back();
      bandEnd = end(unit);
    }
    bands.back().push_back(unit);
    bandEnd = std::max(bandEnd, end(unit));
  }
  return bands;
}

void Arrange(std::vector<Unit> units, QWidget& root, std::vector<QWidget*>& order) {
  if (units.size() > 1) {
    for (const bool vertical : {true, false}) {
      std::vector<std::vector<Unit>> bands = Split(units, vertical);
      if (bands.size() < 2) continue;
      for (std::vector<Unit>& band : bands) Arrange(std::move(band), root, order);
      return;
    }
    // Units that overlap every way (the pages, stacked on one place) keep their creation order.
  }
  for (const Unit& unit : units) Append(unit, root, order);
}

void Read(QWidget& parent, QWidget& root, std::vector<QWidget*>& order) { Arrange(ChildUnits(parent, root), root, order); }

}  // namespace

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
