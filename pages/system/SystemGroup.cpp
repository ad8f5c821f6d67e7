/*
 * Places and captions a group's controls from the placement table that each subclass returns.
 * layOut stores the background, origin and scale, then placeControls walks the table: a skinned
 * label or button is created on the first pass and only moved and restyled afterwards, while a
 * supplied Qt widget is just placed. setTexts and holds walk the same table, so one entry ties a
 * control's creation, caption and membership together. Every design rectangle goes through place,
 * which scales it and offsets it from the group origin.
 */
#include "pages/system/SystemGroup.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/UnitController.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "texts/UiText.h"

namespace {
constexpr double TEXT_HEIGHT = 12;
constexpr double RADIO_MARK = 13;
constexpr double RADIO_SPACING = 4;
constexpr unsigned LABEL_COLOUR = 0xDCDCDC;
constexpr TextPlacement LABEL_PLACEMENT = Qt::AlignLeft | Qt::AlignTop;
constexpr std::int64_t BUTTON_ACTIVE_COLOUR = 0x01FFFFFF;
}  // namespace

void SystemGroup::layOut(SkinCanvas* background, QPoint origin, const PageScale& scale) {
  m_background = background;
  m_origin = origin;
  m_scale = scale;
  placeControls();
}


void SystemGroup::placeControls() {
  for (const Placement& placement : placements()) {
    QWidget* placed = placement.widget;
    if (placement.label != nullptr) {
      placed = placeLabel(*placement.label, placement.name, placement.rect, placement.named);
    } else if (placement.button != nullptr) {
      placed = placeButton(*placement.button, placement.name, placement.rect, placement.normalImage, placement.activeImage, placement.clicked);
    } else {
      placeWidget(*placed, placement.rect);
    }
    // The flag is read again on every layout pass, so a change to it takes effect at the next
    // pass.
    if (placement.enabledBy != nullptr) placed->setEnabled(*placement.enabledBy);
  }
}

void SystemGroup::setTexts() {
  // Before a layout pass with a background has run, the table's label and button slots may still
  // be empty, so there is nothing to caption yet.
  if (m_background == nullptr) return;
  for (const Placement& placement : placements()) {
    if (!placement.text) continue;
    const QString text = UiQText(*placement.text);
    if (placement.label != nullptr) {
      (*placement.label)->setText(text);
    } else if (placement.button != nullptr) {
      (*placement.button)->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(placement.widget)) {
      button->setText(text);
    } else {
      // A widget that is not a button shows no caption, so its text only names it for screen
      // readers.
      placement.widget->setAccessibleName(text);
    }
  }
}

bool SystemGroup::holds(const QWidget& widget) {
  for (const Placement& placement : placements()) {
    // The slot that is filled is checked, with label before button before widget; a label's named
    // buddy also counts as held.
    const QWidget* placed = placement.label != nullptr ? *placement.label : placement.button != nullptr ? *placement.button : placement.widget;
    if (placed == &widget || placement.named == &widget) return true;
  }
  return false;
}

// Position and size are scaled separately: with origin (30, 40), scale 1.5 and design rect (10,
// 20, 100, 12), the result is (45, 70, 150, 18).
QRect SystemGroup::place(QRect designRect) const {
  const double s = m_scale.s;
  const int left = PageScale::trunc(m_origin.x() + designRect.x() * s);
  const int top = PageScale::trunc(m_origin.y() + designRect.y() * s);
  return {left, top, PageScale::trunc(designRect.width() * s), PageScale::trunc(designRect.height() * s)};
}

void SystemGroup::placeWidget(QWidget& widget, QRect designRect) const {
  widget.setGeometry(place(designRect));
  widget.setFont(MakeFont(m_scale.size(TEXT_HEIGHT)));
  // A radio button's mark and the space after it grow and shrink with its text.
  if (qobject_cast<QRadioButton*>(&widget) != nullptr) {
    widget.setStyleSheet(QStringLiteral("QRadioButton { spacing: %1px; } QRadioButton::indicator { width: %2px; height: %2px; }")
                             .arg(m_scale.size(RADIO_SPACING))
                             .arg(m_scale.size(RADIO_MARK)));
  }
}

SkinLabel* SystemGroup::placeLabel(SkinLabel*& label, const QString& name, QRect designRect, QWidget* named) {
  // The name, buddy, background and click action are used only on creation; later calls only move
  // and restyle.
  if (label == nullptr) {
    label = new SkinLabel(&m_page, name);
    label->setBackground(m_background, 0, 0);
    if (named != nullptr) label->addBuddy(named);
    label->show();
  }
  label->setGeometry(place(designRect));
  label->setTextStyle(PageScale::trunc(TEXT_HEIGHT * m_scale.s), INTERFACE_FAMILY, LABEL_COLOUR, LABEL_PLACEMENT);
  return label;
}

ImageButton* SystemGroup::placeButton(ImageButton*& button, const QString& name, QRect designRect, int normalImage, int activeImage, std::function<void()> clicked) {
  if (button == nullptr) {
    button = new ImageButton(&m_page, name);
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(button, &ImageButton::clicked, button, std::move(clicked));
    button->setImages(m_background, normalImage, activeImage);
    button->show();
  }
  button->setGeometry(place(designRect));
  button->setTextStyle(PageScale::trunc(TEXT_HEIGHT * m_scale.s), INTERFACE_FAMILY, 0x000000, CENTRED_LINE, BUTTON_ACTIVE_COLOUR);
  return button;
}

QLineEdit* SystemGroup::makePasswordBox(ImageButton* const& enterPresses) const {
  auto* box = new QLineEdit(&m_page);
  box->setEchoMode(QLineEdit::Password);
  // The pattern also accepts an empty box; the validator is the box's child, so it goes with the
  // box.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  // This captures a reference to the caller's pointer, not its value, so a button created later is
  // still found. That pointer must outlive the box, and while it is null, Enter does nothing.
  QObject::connect(box, &QLineEdit::returnPressed, box, [&enterPresses] {
    if (enterPresses != nullptr) enterPresses->click();
  });
  return box;
}

bool SystemGroup::unitConnected() const {
  if (m_link.isUp()) return true;
  tell(TEXT_NO_DEVICE);
  return false;
}

void SystemGroup::tell(int text) const { m_dialogs.tell(UiQText(text)); }
