#include "pages/framework/CPage.h"

#include <QPainter>

#include "platform/Skin.h"
#include "platform/SkinnedControl.h"

namespace {
constexpr double FULL_LEVEL = 100.0;
}

CPage::CPage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void CPage::SetBackground(CMemDcClass* background) {
  m_pBackground = background;
  LayOut();
  update();
}

void CPage::LayOut() {}

void CPage::resizeEvent(QResizeEvent*) { LayOut(); }

std::int32_t CPage::ControlValue(int, int) { return 0; }

void CPage::SendParam(int, int) {}

void CPage::ApplyParam(int, int, std::int32_t) {}

void CPage::UpdateCaption(int, bool, double) {}

double CPage::LevelLimit(MasterLevel) const { return FULL_LEVEL; }

std::vector<CPage::ReadBackBinding> CPage::ReadBackBindings() const { return {}; }

void CPage::SetAnimation(int) {}

void CPage::paintEvent(QPaintEvent*) {
  if (m_pBackground == nullptr || !m_pBackground->IsValid()) return;
  // The page's part of the background, then its controls at their places in top-level
  // coordinates, shifted onto the page.
  const QPoint at = mapTo(window(), QPoint(0, 0));
  QPainter painter(this);
  DrawPicturePart(painter, QRectF(QPointF(0, 0), size()), m_pBackground->Image(), QRectF(at, size()));
  painter.translate(-at);
  PaintControls(painter);
}

void CPage::PaintControls(QPainter& painter) {
  // The controls have no meta-object of their own: find them by their C++ type.
  for (QObject* child : children()) {
    auto* control = dynamic_cast<CSkinnedControl*>(child);
    if (control != nullptr && !control->isHidden()) control->PaintInto(painter, true);
  }
}
