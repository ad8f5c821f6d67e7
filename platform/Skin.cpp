#include "platform/Skin.h"

#include <QString>

namespace {
QImage LoadResource(const char* folder, int id) {
  return QImage(QStringLiteral(":/%1/%2.png").arg(QLatin1String(folder)).arg(id)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
}  // namespace

QImage LoadPngResource(int id) { return LoadResource("png", id); }
QImage LoadBitmapImage(int id) { return LoadResource("bmp", id); }
QImage LoadIconImage(int id) { return LoadResource("icon", id); }
