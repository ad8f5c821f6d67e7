/*
 * Makes interface fonts and finds the sizes at which text fits. FontHeightFitting steps down one
 * pixel at a time until every sample's tight glyph box lies inside the box. FontFittingWidth
 * shrinks a font until the text's advance fits the width.
 */
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QRect>
#include <algorithm>
#include <QStringList>

QFont MakeFont(int height, const QString& family, int width, int weight) {
  QFont font(family);
  font.setPixelSize(std::max(1, height));
  if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  // The stretch is the percentage of width against half the height: width 6 at height 12 gives
  // 200*6/12 = 100, which is normal width.
  if (width > 0 && height > 0) font.setStretch(std::clamp(200 * width / height, 1, 4000));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

int FontHeightFitting(int height, const QStringList& samples, const QString& family) {
  const auto fits = [height, &samples](const QFontMetrics& metrics) {
    // On one line at the bottom of the box the baseline stands one descent above its bottom.
    const int baseline = height - metrics.descent();
    return std::all_of(samples.begin(), samples.end(), [&](const QString& sample) {
      const QRect glyphs = metrics.tightBoundingRect(sample).translated(0, baseline);
      return glyphs.top() >= 0 && glyphs.bottom() < height;
    });
  };
  // Size 1 is returned without testing, even if it still does not fit.
  for (int pixels = height; pixels > 1; --pixels) {
    if (fits(QFontMetrics(MakeFont(pixels, family)))) return pixels;
  }
  return 1;
}

QFont FontFittingWidth(const QFont& font, const QString& text, int width) {
  QFont fitted = font;
  // This stops at 1 pixel even if the text is still too wide. A font without a pixel size reports
  // -1, so it is returned unchanged.
  for (int pixels = font.pixelSize(); pixels > 1 && QFontMetrics(fitted).horizontalAdvance(text) > width; --pixels) fitted.setPixelSize(pixels - 1);
  return fitted;
}
