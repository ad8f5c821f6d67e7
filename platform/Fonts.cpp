#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QRect>
#include <algorithm>
#include <QStringList>

void InstallFontSubstitutions() {
  const QStringList cjk{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")};
  for (const char* face : {"宋体", "黑体", "FZZhunYuan-M02"}) QFont::insertSubstitutions(QString::fromUtf8(face), cjk);
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
  QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont MakeFont(int height, const QString& face, int width, int weight) {
  QFont font(face);
  font.setPixelSize(std::max(1, height));
  if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  if (width > 0 && height > 0) font.setStretch(std::clamp(200 * width / height, 1, 4000));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

int FontHeightFitting(int height, const QStringList& samples, const QString& face) {
  const auto fits = [height, &samples](const QFontMetrics& metrics) {
    // On one line at the bottom of the box the baseline stands one descent above its bottom.
    const int baseline = height - metrics.descent();
    return std::all_of(samples.begin(), samples.end(), [&](const QString& sample) {
      const QRect glyphs = metrics.tightBoundingRect(sample).translated(0, baseline);
      return glyphs.top() >= 0 && glyphs.bottom() < height;
    });
  };
  for (int pixels = height; pixels > 1; --pixels) {
    if (fits(QFontMetrics(MakeFont(pixels, face)))) return pixels;
  }
  return 1;
}

QFont FontFittingWidth(const QFont& font, const QString& text, int width) {
  QFont fitted = font;
  for (int pixels = font.pixelSize(); pixels > 1 && QFontMetrics(fitted).horizontalAdvance(text) > width; --pixels) fitted.setPixelSize(pixels - 1);
  return fitted;
}
