#include "platform/Skin.h"

#include <QFile>
#include <QString>
#include <tuple>

#include "platform/SharedPictures.h"

namespace {
const char* FolderName(SkinFolder folder) {
  switch (folder) {
    case SkinFolder::Png:
      return "png";
    case SkinFolder::Bitmap:
      return "bmp";
    default:
      return "icon";
  }
}
}  // namespace

int SkinScale(qreal devicePixelRatio) { return devicePixelRatio > 1 ? 2 : 1; }

QImage LoadSkinPicture(SkinFolder folder, int id, qreal devicePixelRatio) {
  static SharedPictures<std::tuple<SkinFolder, int, int>> loaded;
  const int scale = SkinScale(devicePixelRatio);
  return loaded.get({folder, id, scale}, [folder, id, scale] {
    const QString path = QStringLiteral(":/%1/%2").arg(QLatin1String(FolderName(folder))).arg(id);
    const QString scaledPath = path + QStringLiteral("@%1x.png").arg(scale);
    const bool scaled = scale > 1 && QFile::exists(scaledPath);
    QImage picture = QImage(scaled ? scaledPath : path + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scaled ? scale : 1);
    return picture;
  });
}

void DrawPicturePart(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& source) {
  const qreal ratio = picture.devicePixelRatio();
  painter.drawImage(target, picture, QRectF(source.topLeft() * ratio, source.size() * ratio));
}

const QImage& SkinImage::at(qreal devicePixelRatio) {
  const int scale = SkinScale(devicePixelRatio);
  if (scale != m_scale) {
    m_image = LoadSkinPicture(m_folder, m_id, devicePixelRatio);
    m_scale = scale;
  }
  return m_image;
}

const QImage& SkinImage::forPainter(const QPainter& painter) { return at(painter.device()->devicePixelRatio()); }
