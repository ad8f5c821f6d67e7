/*
 * Displays skinned static text: the control keeps a font, a text colour, a DT_ format and the
 * text, and paints an optional fill, a skin image and then the text over its background. Each
 * setter repaints through Refresh(). A change of text also announces the new name and copies it to
 * the buddy controls, so their accessible names follow this label.
 */
#include "controls/Cvor_CStatic.h"

#include <QPainter>

#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {
constexpr int INITIAL_FONT_HEIGHT = 12;
static_assert(Cvor_CStatic::DEFAULT_FORMAT == (DT_LEFT | DT_VCENTER | DT_SINGLELINE));
}  // namespace

Cvor_CStatic::Cvor_CStatic(QWidget* parent, int id) : CSkinnedControl(parent, id), m_font(MakeFont(INITIAL_FONT_HEIGHT)), m_text(QStringLiteral("静态")) {}

void Cvor_CStatic::SetBackground(CMemDcClass* background, QRgb argbFill, int pngId) {
  m_fill = argbFill;
  if (pngId > 0) m_image = SkinImage(SkinFolder::Png, pngId);
  SetBackgroundDC(background);
}

void Cvor_CStatic::SetTextStyle(int height, const QString& face, COLORREF colour, unsigned format) {
  m_font = MakeFont(height, face);
  m_textColour = ColorFromColorRef(colour);
  m_format = format;
  Refresh();
}

void Cvor_CStatic::SetText(const QString& text) {
  const bool renamed = text != m_text;
  m_text = text;
  Refresh();
  if (!renamed) return;
  AnnounceNameChange();
  // Buddies get the simplified text, with runs of whitespace collapsed to single spaces, as
  // AddBuddy gives them.
  for (QWidget* buddy : m_buddies) {
    if (buddy != nullptr) buddy->setAccessibleName(text.simplified());
  }
}

void Cvor_CStatic::AddBuddy(QWidget* control) {
  m_buddies.emplace_back(control);
  control->setAccessibleName(m_text.simplified());
}

void Cvor_CStatic::DrawContent(QPainter& painter) {
  // A fill with zero alpha is skipped, so argbFill 0 leaves the background showing through.
  if (qAlpha(m_fill) != 0) painter.fillRect(rect(), QColor::fromRgba(m_fill));
  painter.drawImage(rect(), m_image.ForPainter(painter));
  painter.setFont(m_font);
  painter.setPen(m_textColour);
  DrawFormattedText(painter, rect(), m_text, Format());
}
