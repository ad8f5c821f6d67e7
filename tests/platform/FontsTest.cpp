#include "platform/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// The families of the glyphs that draw the text in the font.
QStringList FamiliesDrawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
  return families;
}

// A family fontconfig does not know would be drawn in another's glyphs without a word.
TEST(Fonts, TheNamedFamiliesAreInstalledUnderTheirNames) {
  for (const QString& family : {INTERFACE_FAMILY, SERIF_FAMILY}) EXPECT_EQ(QFontInfo(MakeFont(12, family)).family(), family);
}

TEST(Fonts, TheInterfaceFamilyDrawsChineseAndLatinItself) {
  for (const QString& text : {QStringLiteral("音乐 麦克风"), QStringLiteral("音樂 麥克風"), QStringLiteral("AUX1 -12.5dB 100%")}) {
    EXPECT_EQ(FamiliesDrawing(text, MakeFont(12)), QStringList{INTERFACE_FAMILY}) << text.toStdString();
  }
}

}  // namespace
