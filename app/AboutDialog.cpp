/*
 * Builds the about box on a grid: the icon spans two rows on the left, the version runs across the
 * first row, and the two update buttons and Close sit below it. Close accepts, and each update
 * button ends the dialog with its own Choice code.
 */
#include "app/AboutDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/UiQText.h"
#include "platform/Skin.h"
#include "version/Version.h"

namespace {
constexpr UiText VERSION = {"Zeltra %1.%2 版", "Zeltra %1.%2 版", "Zeltra version %1.%2"};
constexpr UiText CLOSE = {"关闭", "關閉", "Close"};
constexpr UiText UPDATE_BUTTON = {"更新软件", "更新軟件", "UpDownPC"};
constexpr UiText UPGRADE_BUTTON = {"升级设备", "升級設備", "UpDownDevice"};
}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(UiQText(ABOUT_TITLE));
  auto* layout = new QGridLayout(this);
  auto* icon = new QLabel(this);
  const qreal ratio = devicePixelRatio();
  // The image is loaded and scaled at the screen's pixel ratio, so at ratio 2 it is 128 device
  // pixels. Setting the ratio on the pixmap makes it draw 64 logical pixels wide.
  QPixmap picture = QPixmap::fromImage(LoadIconImage(SKIN_APP_ICON, ratio)).scaled(QSize(64, 64) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  picture.setDevicePixelRatio(ratio);
  icon->setPixmap(picture);
  layout->addWidget(icon, 0, 0, 2, 1);
  const QString version = UiQText(VERSION).arg(ZELTRA_VERSION_MAJOR).arg(ZELTRA_VERSION_MINOR);
  layout->addWidget(new QLabel(version, this), 0, 1, 1, 3);
  auto* close = new QPushButton(UiQText(CLOSE), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* updatePc = new QPushButton(UiQText(UPDATE_BUTTON), this);
  auto* updateDevice = new QPushButton(UiQText(UPGRADE_BUTTON), this);
  connect(updatePc, &QPushButton::clicked, this, [this] { done(UPDATE_PROGRAM); });
  connect(updateDevice, &QPushButton::clicked, this, [this] { done(UPGRADE_UNIT); });
  layout->addWidget(updatePc, 1, 1);
  layout->addWidget(updateDevice, 1, 2);
  layout->addWidget(close, 1, 3);
}
