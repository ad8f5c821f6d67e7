#pragma once
#include <QFont>
#include <QPointer>
#include <QRgb>
#include <vector>
#include <QString>

#include "controls/ColorRef.h"
#include "platform/DrawText.h"
#include "platform/Skin.h"
#include "platform/SkinnedControl.h"

// The static text of the pages: transparent over the page background, with an optional translucent
// fill and a stretched PNG under its text. It looks the same whether or not its page takes input.
class SkinLabel : public SkinnedControl {
 public:
  // Placement 0 draws the text left-aligned, vertically centred, on one line.
  static constexpr TextPlacement DEFAULT_PLACEMENT = LEFT_LINE;

  SkinLabel(QWidget* parent, const QString& name);

  // argbFill with alpha 0 lays no fill. A PNG id of 0 or below keeps the current image.
  void setBackground(SkinCanvas* background, QRgb argbFill, int pngId);
  void setTextStyle(int height, const QString& face, COLORREF colour, TextPlacement placement);
  void setText(const QString& text);
  const QString& text() const { return m_text; }
  const QFont& textFont() const { return m_font; }
  TextPlacement placement() const { return m_placement != 0 ? m_placement : DEFAULT_PLACEMENT; }

  // A control the label names: a screen reader calls it by the label's text, in every language.
  void addBuddy(QWidget* control);

  QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
  QString accessibleText() const override { return m_text; }

 protected:
  void drawContent(QPainter& painter) override;

 private:
  QFont m_font;
  QString m_text;
  QColor m_textColour = Qt::black;
  TextPlacement m_placement = 0;
  SkinImage m_image;
  QRgb m_fill = 0;
  std::vector<QPointer<QWidget>> m_buddies;
};
