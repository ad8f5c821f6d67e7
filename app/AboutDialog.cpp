#include "app/AboutDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/Skin.h"
#include "version/Version.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于 Zeltra"));
  auto* layout = new QGridLayout(this);
  auto* icon = new QLabel(this);
  const qreal ratio = devicePixelRatio();
  QPixmap picture = QPixmap::fromImage(LoadIconImage(SKIN_APP_ICON, ratio)).scaled(QSize(64, 64) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  picture.setDevicePixelRatio(ratio);
  icon->setPixmap(picture);
  layout->addWidget(icon, 0, 0, 2, 1);
  const QString version = QStringLiteral("Zeltra %1.%2 版").arg(ZELTRA_VERSION_MAJOR).arg(ZELTRA_VERSION_MINOR);
  layout->addWidget(new QLabel(version, this), 0, 1, 1, 3);
  auto* close = new QPushButton(QStringLiteral("Colse"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* updatePc = new QPushButton(QStringLiteral("UpDownPC"), this);
  auto* updateDevice = new QPushButton(QStringLiteral("UpDownDevice"), this);
  connect(updatePc, &QPushButton::clicked, this, [this] { done(UPDATE_PROGRAM); });
  connect(updateDevice, &QPushButton::clicked, this, [this] { done(UPGRADE_UNIT); });
  layout->addWidget(updatePc, 1, 1);
  layout->addWidget(updateDevice, 1, 2);
  layout->addWidget(close, 1, 3);
}
