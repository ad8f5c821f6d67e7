/*
 * Implements the skinned static label. Its setters store the fill, image, font, colour, placement
 * and text, then mark the control stale. drawContent paints the fill, the stretched image and the
 * text, in that order. A change of text also renames the buddy controls for screen readers.
 */
#include "controls/SkinLabel.h"

#include <QPainter>

#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {
constexpr int INITIAL_FONT_HEIGHT = 12;

}  // namespace

SkinLabel::SkinLabel(QWidget* parent, const QString& name) : SkinnedControl(parent, name, Background::Plain), m_font(MakeFont(INITIAL_FONT_HEIGHT)), m_text(QStringLiteral("静态")) {}

void SkinLabel::setBackground(SkinCanvas* background, QRgb argbFill, int pngId) {
  m_fill = argbFill;
  // A PNG id of 0 or below leaves the current image in place.
  if (pngId > 0) m_image = SkinImage(SkinFolder::Png, pngId);
  setBackgroundDc(background);
}

void SkinLabel::setTextStyle(int height, const QString& face, COLORREF colour, TextPlacement placement) {
  m_font = MakeFont(height, face);
  m_textColour = ColorFromColorRef(colour);
  m_placement = placement;
  markStale();
}

void SkinLabel::setText(const QString& text) {
  const bool renamed = text != m_text;
  m_text = text;
  markStale();
  // The label is redrawn even when the text is unchanged; the name is announced and buddies are
  // renamed only on a real change.
  if (!renamed) return;
  announceNameChange();
  for (QWidget* buddy : m_buddies) {
    // Buddies are held by QPointer, so one already destroyed reads as null and is skipped.
    if (buddy != nullptr) buddy->setAccessibleName(text.simplified());
  }
}

void SkinLabel::addBuddy(QWidget* control) {
  m_buddies.emplace_back(control);
  control->setAccessibleName(m_text.simplified());
}

void SkinLabel::drawContent(QPainter& painter) {
  // A fill whose alpha is 0 is not painted at all.
  if (qAlpha(m_fill) != 0) painter.fillRect(rect(), QColor::fromRgba(m_fill));
  painter.drawImage(rect(), m_image.forPainter(painter));
  painter.setFont(m_font);
  painter.setPen(m_textColour);
  painter.drawText(rect(), placement(), m_text);
}
