#include "pages/system/SystemGroup.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "platform/DrawText.h"
#include "texts/UiText.h"
#include "controls/CPNG_Button.h"
#include "controls/Cvor_CStatic.h"
#include "controls/UiQText.h"
#include "link/UnitLink.h"
#include "platform/Fonts.h"

namespace {
constexpr double TEXT_HEIGHT = 12;
constexpr double RADIO_MARK = 13;
constexpr double RADIO_SPACING = 4;
constexpr unsigned LABEL_COLOUR = 0xDCDCDC;
constexpr unsigned LABEL_FORMAT = WINDOW_CHILD | DT_LEFT;
constexpr std::int64_t BUTTON_ACTIVE_COLOUR = 0x01FFFFFF;
}  // namespace

void SystemGroup::LayOut(CMemDcClass* background, QPoint origin, const PageScale& scale) {
  m_background = background;
  m_origin = origin;
  m_scale = scale;
  PlaceControls();
}

void SystemGroup::PaintComposed(QPainter& painter) const {
  for (CSkinnedControl* control : m_composed) {
    if (!control->isHidden()) control->PaintInto(painter, true);
  }
}

void SystemGroup::PlaceControls() {
  for (const Placement& placement : Placements()) {
    QWidget* placed = placement.widget;
    if (placement.label != nullptr) {
      placed = PlaceLabel(*placement.label, placement.id, placement.rect, placement.named);
    } else if (placement.button != nullptr) {
      placed = PlaceButton(*placement.button, placement.id, placement.rect, placement.normalImage, placement.activeImage, placement.clicked);
    } else {
      PlaceWidget(*placed, placement.rect);
    }
    if (placement.enabledBy != nullptr) placed->setEnabled(*placement.enabledBy);
  }
}

void SystemGroup::SetTexts() {
  if (m_background == nullptr) return;
  for (const Placement& placement : Placements()) {
    if (!placement.text) continue;
    const QString text = UiQText(*placement.text);
    if (placement.label != nullptr) {
      (*placement.label)->SetText(text);
    } else if (placement.button != nullptr) {
      (*placement.button)->SetText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(placement.widget)) {
      button->setText(text);
    } else {
      placement.widget->setAccessibleName(text);
    }
  }
}

QRect SystemGroup::Place(QRect designRect) const {
  const double s = m_scale.s;
  const int left = PageScale::Trunc(m_origin.x() + designRect.x() * s);
  const int top = PageScale::Trunc(m_origin.y() + designRect.y() * s);
  return {left, top, PageScale::Trunc(designRect.width() * s), PageScale::Trunc(designRect.height() * s)};
}

void SystemGroup::PlaceWidget(QWidget& widget, QRect designRect) const {
  widget.setGeometry(Place(designRect));
  widget.setFont(MakeFont(m_scale.Size(TEXT_HEIGHT)));
  // A radio button's mark and the space after it grow and shrink with its text.
  if (qobject_cast<QRadioButton*>(&widget) != nullptr) {
    widget.setStyleSheet(QStringLiteral("QRadioButton { spacing: %1px; } QRadioButton::indicator { width: %2px; height: %2px; }")
                             .arg(m_scale.Size(RADIO_SPACING))
                             .arg(m_scale.Size(RADIO_MARK)));
  }
}

Cvor_CStatic* SystemGroup::PlaceLabel(Cvor_CStatic*& label, int id, QRect designRect, QWidget* named) {
  if (label == nullptr) {
    label = new Cvor_CStatic(&m_page, id);
    label->SetBackground(m_background, 0, 0);
    if (named != nullptr) label->AddBuddy(named);
    label->show();
    m_composed.push_back(label);
  }
  label->setGeometry(Place(designRect));
  label->SetTextStyle(PageScale::Trunc(TEXT_HEIGHT * m_scale.s), QStringLiteral("宋体"), LABEL_COLOUR, LABEL_FORMAT);
  return label;
}

CPNG_Button* SystemGroup::PlaceButton(CPNG_Button*& button, int id, QRect designRect, int normalImage, int activeImage, std::function<void()> clicked) {
  if (button == nullptr) {
    button = new CPNG_Button(&m_page, id);
    QObject::connect(button, &CPNG_Button::clicked, button, std::move(clicked));
    button->SetImages(m_background, normalImage, activeImage);
    button->show();
    m_composed.push_back(button);
  }
  button->setGeometry(Place(designRect));
  button->SetTextStyle(PageScale::Trunc(TEXT_HEIGHT * m_scale.s), QStringLiteral("宋体"), 0x000000, BUTTON_CAPTION_FORMAT, BUTTON_ACTIVE_COLOUR);
  return button;
}

QLineEdit* SystemGroup::MakePasswordBox(CPNG_Button* const& enterPresses) const {
  auto* box = new QLineEdit(&m_page);
  box->setEchoMode(QLineEdit::Password);
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  QObject::connect(box, &QLineEdit::returnPressed, box, [&enterPresses] {
    if (enterPresses != nullptr) enterPresses->Click();
  });
  return box;
}

bool SystemGroup::UnitConnected() const {
  if (m_link.IsUp()) return true;
  Tell(TEXT_NO_DEVICE);
  return false;
}

void SystemGroup::Tell(int text) const { m_dialogs.tell(UiQText(text)); }
