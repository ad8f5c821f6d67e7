// zeltra-skin-generator as the skin is made: every picture drawn at 1x and at 2x, and the committed
// res/skin is what it draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// The files a skin.qrc lists, as "png/131.png".
QStringList ListedFiles(const fs::path& qrc) {
  QFile file(QString::fromStdString(qrc.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList files;
  const QRegularExpression entry(QStringLiteral("<file>([^<]+)</file>"));
  for (auto match = entry.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) files << match.next().captured(1);
  return files;
}

QImage Picture(const fs::path& folder, const QString& name) {
  return QImage(QString::fromStdString((folder / name.toStdString()).string())).convertToFormat(QImage::Format_ARGB32);
}

QString Name2x(QString name) { return name.replace(QStringLiteral(".png"), QStringLiteral("@2x.png")); }

// Mean difference per colour channel and pixel, in 8-bit levels.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  }
  return sum / (4.0 * a.width() * a.height());
}

// The largest difference of one colour channel of one pixel, in 8-bit levels.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

class SkinGeneratorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new fs::path(fs::temp_directory_path() / ("zeltra-skin-generator-test-" + std::to_string(getpid())));
    run = new ProgramResult(RunProgram({ZELTRA_SKIN_GENERATOR, folder->string()}));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder);
    delete run;
    delete folder;
  }
  void SetUp() override {
    ASSERT_EQ(run->status, 0) << run->err;
    files = ListedFiles(*folder / "skin.qrc");
    ASSERT_FALSE(files.isEmpty());
  }
  // The 1x pictures the generator listed.
  QStringList pictures1x() const { return files.filter(QRegularExpression(QStringLiteral("^[a-z]+/[0-9]+\\.png$"))); }

  static fs::path* folder;
  static ProgramResult* run;
  QStringList files;
};

fs::path* SkinGeneratorTest::folder = nullptr;
ProgramResult* SkinGeneratorTest::run = nullptr;

TEST_F(SkinGeneratorTest, DrawsEveryPictureAt1xAndAt2xWithExactlyTwiceItsSize) {
  const QStringList pictures = pictures1x();
  EXPECT_EQ(files.size(), 2 * pictures.size()) << "nothing but the 1x pictures and their 2x drawings";
  for (const QString& name : pictures) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(files.contains(Name2x(name)));
    const QImage picture = Picture(*folder, name);
    const QImage picture2x = Picture(*folder, Name2x(name));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture2x.size(), picture.size() * 2);
  }
}

// Not the 1x picture scaled up, nor drawn into a quarter of the 2x one: scaled down, the 2x drawing
// is the 1x picture but for its anti-aliased edges.
TEST_F(SkinGeneratorTest, The2xPictureIsTheSameDrawing) {
  for (const QString& name : pictures1x()) {
    SCOPED_TRACE(name.toStdString());
    const QImage picture = Picture(*folder, name);
    const QImage reduced = Picture(*folder, Name2x(name)).scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(reduced.size(), picture.size());
    EXPECT_LT(MeanDifference(reduced, picture), 8.0);
    const QImage enlarged = picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_NE(Picture(*folder, Name2x(name)), enlarged);
  }
}

TEST_F(SkinGeneratorTest, CommittedSkinIsWhatItDraws) {
  const fs::path committed(ZELTRA_SKIN_DIR);
  EXPECT_EQ(ListedFiles(committed / "skin.qrc"), files);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QImage drawn = Picture(*folder, name);
    const QImage kept = Picture(committed, name);
    ASSERT_EQ(kept.size(), drawn.size()) << "regenerate with: cmake --build <build> --target zeltra-skin";
    // Releases of the drawing libraries may round an edge pixel one level the other way.
    EXPECT_LE(LargestDifference(kept, drawn), 1) << "regenerate with: cmake --build <build> --target zeltra-skin";
  }
}

}  // namespace
