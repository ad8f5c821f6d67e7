// zeltra-icon-scaler SOURCE SIZE OUTPUT
//
// Writes the picture SOURCE, scaled to fit SIZE x SIZE pixels, as the PNG file OUTPUT.

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: zeltra-icon-scaler SOURCE SIZE OUTPUT\n", stderr);
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  bool validSize = false;
  const int size = QString::fromLocal8Bit(argv[2]).toInt(&validSize);
  if (source.isNull() || !validSize || size <= 0) {
    std::fprintf(stderr, "zeltra-icon-scaler: no picture in %s, or no size in %s\n", argv[1], argv[2]);
    return 1;
  }
  const QImage icon = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!icon.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "zeltra-icon-scaler: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
