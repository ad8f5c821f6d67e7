/*
 * Loads skin pictures from resources at a scale of 1 or 2 and draws parts of them given in
 * device-independent units. LoadSkinPicture caches by folder, id and scale, so ratios 1.5 and 2
 * share one 2x picture. SkinImage holds its own copy and asks again only when the scale changes.
 */
#include "platform/Skin.h"

#include <QFile>
#include <QPainter>
#include <QTransform>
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

// For example, ratios 1 and 0.5 give 1, while ratios 1.25 and 3 give 2.
int SkinScale(qreal devicePixelRatio) { return devicePixelRatio > 1 ? 2 : 1; }

QImage LoadSkinPicture(SkinFolder folder, int id, qreal devicePixelRatio) {
  // The cache lives for the whole program and is keyed by scale, not by ratio.
  static SharedPictures<std::tuple<SkinFolder, int, int>> loaded;
  const int scale = SkinScale(devicePixelRatio);
  return loaded.get({folder, id, scale}, [folder, id, scale] {
    const QString path = QStringLiteral(":/%1/%2").arg(QLatin1String(FolderName(folder))).arg(id);
    const QString scaledPath = path + QStringLiteral("@%1x.png").arg(scale);
    // The @2x file is used only when a scale above 1 is asked for and the file exists; otherwise
    // the 1x file is used and given ratio 1.
    const bool scaled = scale > 1 && QFile::exists(scaledPath);
    QImage picture = QImage(scaled ? scaledPath : path + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scaled ? scale : 1);
    return picture;
  });
}

void DrawPicturePart(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& source) {
  const qreal ratio = picture.devicePixelRatio();
  // The source is scaled into the picture's own pixels: (10, 0, 20, 8) in a picture of ratio 2
  // becomes (20, 0, 40, 16).
  const QRectF pixels(source.topLeft() * ratio, source.size() * ratio);
  // A part that lands on the device's pixels one to one is copied in device pixels: the painter
  // would otherwise scale it down by the picture's ratio and up by the device's, pixel by pixel.
  const QTransform device = painter.deviceTransform();
  const QRectF landing = device.mapRect(target);
  // The fast path needs a transform of only scale and translation, a landing size equal to the
  // pixel size, and a whole-pixel top-left, for example a 2x picture painted on a ratio 2 screen.
  if (device.type() <= QTransform::TxScale && landing.size() == pixels.size() && landing.topLeft() == QPointF(landing.topLeft().toPoint())) {
    painter.save();
    // The transform is set so that landing, already mapped to device pixels, is not mapped a
    // second time. The save and restore return the caller's transform afterwards.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(landing, picture, pixels);
    painter.restore();
    return;
  }
  painter.drawImage(target, picture, pixels);
}

const QImage& SkinImage::at(qreal devicePixelRatio) {
  const int scale = SkinScale(devicePixelRatio);
  // m_scale starts at 0, so the first call always loads. Ratios 1 then 1.5 load twice, and a later
  // call at 2 loads nothing.
  if (scale != m_scale) {
    m_image = LoadSkinPicture(m_folder, m_id, devicePixelRatio);
    m_scale = scale;
  }
  return m_image;
}

const QImage& SkinImage::forPainter(const QPainter& painter) { return at(painter.device()->devicePixelRatio()); }
