// zeltra: the editor.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/ScreenshotRun.h"
#include "app/UnitChoiceAtStart.h"
#include "app/dialogs/MessageBox.h"
#include "devices/PortSelection.h"
#include "link/DeviceLock.h"
#include "link/TemporaryFiles.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "texts/LanguageFile.h"
#include "texts/UiText.h"
#include "version/Version.h"

namespace {

// The desktop launcher's working folder, "~/Zeltra", created if missing: the language file and the
// preset files go there rather than into the home folder.
bool EnterHomeFolder() {
  const QString folder = QDir::home().filePath(QStringLiteral("Zeltra"));
  if (QDir().mkpath(folder) && QDir::setCurrent(folder)) return true;
  std::fprintf(stderr, "zeltra: cannot work in %s\n", qPrintable(folder));
  return false;
}

// Whether the arguments ask only for help or the version (the help with Qt's own options, --help-all,
// still needs the window's application to know them all).
bool AsksForHelpOrVersion(QCommandLineParser& parser, int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  parser.parse(arguments);
  return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
}

}  // namespace

int main(int argc, char** argv) {
  RemoveTemporaryFilesOnSignals();
  QCoreApplication::setApplicationName(QStringLiteral("zeltra"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(ZELTRA_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Editor of the Zeltra unit"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption device(QStringLiteral("device"),
                                  QStringLiteral("usb, usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS, sim or tcp:HOST:PORT (default usb; among several units, usb asks which)"),
                                  QStringLiteral("DEVICE"), QStringLiteral("usb"));
  const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("render the main window to FILE once loaded, then exit"), QStringLiteral("FILE"));
  const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("page shown in the screenshot (0..8)"), QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption homeFolder(QStringLiteral("home-folder"), QStringLiteral("work in ~/Zeltra, created if missing, instead of the current folder"));
  parser.addOptions({device, screenshot, page, homeFolder});
  parser.addPositionalArgument(QStringLiteral("FILE.vor"), QStringLiteral("edit a preset file, without the unit"), QStringLiteral("[FILE.vor]"));
  // Help and version are answered before the window's application starts, so that they need no
  // display: the parser prints them and ends the program.
  if (AsksForHelpOrVersion(parser, argc, argv)) {
    const QCoreApplication withoutDisplay(argc, argv);
    parser.process(withoutDisplay);
  }

  QApplication application(argc, argv);
  parser.process(application);
  if (parser.isSet(homeFolder) && !EnterHomeFolder()) return 1;

  // A first start speaks the language of the system, and keeps it from then on.
  Texts().setLanguage(static_cast<Language>(ReadLanguageFile(".", LanguageOfLocale(QLocale::system().name().toStdString()))));

  int pageIndex = 0;
  const bool headless = parser.isSet(screenshot);
  if (headless) {
    bool validPage = false;
    pageIndex = parser.value(page).toInt(&validPage);
    if (!validPage || pageIndex < 0 || pageIndex >= PAGE_COUNT) {
      std::fprintf(stderr, "zeltra: --page takes 0..8\n");
      return 2;
    }
    // Nobody can answer a box; and a picture taken beside a running editor does not disturb it.
    SetMessageBoxesHeadless(true);
  }

  const auto usbBus = std::make_shared<HidapiBus>();
  const QStringList presetFile = parser.positionalArguments();
  // A preset file is edited without the unit: there is nothing to choose yet.
  const std::optional<std::string> chosenDevice = presetFile.isEmpty() ? DeviceToOpen(parser.value(device).toStdString(), usbBus, headless) : parser.value(device).toStdString();
  if (!chosenDevice) return headless ? 1 : 0;
  const std::string& deviceName = *chosenDevice;
  std::string error;
  std::unique_ptr<HidPort> port = MakeHidPort(deviceName, error, usbBus);
  if (!port) {
    std::fprintf(stderr, "zeltra: %s\n", error.c_str());
    return 2;
  }
  // Named as the link names the unit's lock: localhost and 127.0.0.1 are one unit, a USB unit is
  // named by its serial or socket, a simulated unit belongs to its program alone (no name).
  const std::string unitLock = port->lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  UnitController link;
  link.setPort(std::move(port));

  // One running editor per unit in a session: editors on different units run side by side. The
  // kernel releases the lock when the process ends. A lock file that cannot be opened says nothing
  // of another copy: the device lock still guards the unit.
  NamedLock singleCopy("Zeltra_" + unitLock, SessionLockFolder());
  if (!headless && presetFile.isEmpty() && !unitLock.empty() && singleCopy.tryAcquire().status == LockStatus::HeldByOther) {
    const std::string message = std::string(Texts().of(TEXT_ALREADY_RUNNING)) + " (" + deviceName + ")";
    std::fprintf(stderr, "zeltra: %s\n", message.c_str());
    ShowMessageBox(message, std::string(), BoxButtons::Ok);
    return 0;
  }

  MainWindow window(link);
  window.presetFiles().setUnitDevice(deviceName, usbBus);
  if (!presetFile.isEmpty() && !window.presetFiles().open(presetFile.first()) && headless) return 1;
  window.start();
  if (headless) return RunScreenshot(window, pageIndex, parser.value(screenshot));
  window.keepPlacement();
  window.show();
  return QApplication::exec();
}
