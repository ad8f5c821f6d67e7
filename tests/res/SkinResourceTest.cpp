/*
 * Checks that each skin picture in the Qt resources loads at its listed pixel size, and that its
 * @2x companion loads at exactly twice that size. SkinPicture holds a resource path and the
 * expected width and height. INSTANTIATE_TEST_SUITE_P runs the single parameterized test once per
 * entry. PrintTo makes gtest name a failing case by its path instead of dumping the struct's
 * bytes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

struct SkinPicture {
  const char* path;
  int width;
  int height;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so failure
// messages show only the resource path.
void PrintTo(const SkinPicture& picture, std::ostream* out) { *out << picture.path; }

class SkinResourceTest : public testing::TestWithParam<SkinPicture> {};

// Each picture also comes drawn at 2x, "<id>@2x.png", exactly twice as wide and high.
TEST_P(SkinResourceTest, ExistsWithItsPixelSizeAndAt2xWithTwiceIt) {
  const SkinPicture& picture = GetParam();
  // fromLatin1 is enough because every listed path is plain ASCII.
  const QString path = QString::fromLatin1(picture.path);
  const QImage image(path);
  // ASSERT ends the case here, because comparing the size of a null image would only add a second,
  // less useful failure.
  ASSERT_FALSE(image.isNull()) << picture.path;
  EXPECT_EQ(image.size(), QSize(picture.width, picture.height));
  const QString path2x = QString(path).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
  const QImage image2x(path2x);
  ASSERT_FALSE(image2x.isNull()) << qPrintable(path2x);
  // For :/png/132.png at 340x33, the @2x file must measure 680x66.
  EXPECT_EQ(image2x.size(), QSize(2 * picture.width, 2 * picture.height));
}

// Several entries share a size, for example the six 83x43 pictures. The :/bmp entries also end in
// .png, so they get the same @2x rename.
INSTANTIATE_TEST_SUITE_P(Skin, SkinResourceTest,
                         testing::Values(SkinPicture{":/png/131.png", 120, 250},
                                         SkinPicture{":/png/132.png", 340, 33},
                                         SkinPicture{":/png/133.png", 81, 18},
                                         SkinPicture{":/png/134.png", 81, 18},
                                         SkinPicture{":/png/163.png", 81, 18},
                                         SkinPicture{":/png/135.png", 83, 43},
                                         SkinPicture{":/png/136.png", 83, 43},
                                         SkinPicture{":/png/137.png", 83, 43},
                                         SkinPicture{":/png/166.png", 83, 43},
                                         SkinPicture{":/png/167.png", 83, 43},
                                         SkinPicture{":/png/168.png", 83, 43},
                                         SkinPicture{":/png/138.png", 72, 26},
                                         SkinPicture{":/png/149.png", 171, 18},
                                         SkinPicture{":/png/150.png", 171, 18},
                                         SkinPicture{":/png/164.png", 171, 18},
                                         SkinPicture{":/png/156.png", 80, 25},
                                         SkinPicture{":/png/157.png", 80, 25},
                                         SkinPicture{":/png/158.png", 150, 25},
                                         SkinPicture{":/png/159.png", 150, 25},
                                         SkinPicture{":/png/139.png", 12, 13},
                                         SkinPicture{":/png/140.png", 12, 13},
                                         SkinPicture{":/png/141.png", 12, 13},
                                         SkinPicture{":/png/142.png", 12, 13},
                                         SkinPicture{":/png/143.png", 12, 13},
                                         SkinPicture{":/png/144.png", 12, 13},
                                         SkinPicture{":/png/161.png", 12, 13},
                                         SkinPicture{":/png/169.png", 19, 43},
                                         SkinPicture{":/png/170.png", 19, 43},
                                         SkinPicture{":/png/172.png", 18, 322},
                                         SkinPicture{":/png/173.png", 18, 322},
                                         SkinPicture{":/png/174.png", 18, 170},
                                         SkinPicture{":/png/178.png", 50, 50},
                                         SkinPicture{":/png/179.png", 50, 50},
                                         SkinPicture{":/bmp/135.png", 1024, 720},
                                         SkinPicture{":/bmp/146.png", 541, 161},
                                         SkinPicture{":/bmp/147.png", 541, 161},
                                         SkinPicture{":/icon/128.png", 256, 256}));

}  // namespace
