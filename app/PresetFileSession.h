#pragma once
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>
#include <string>

#include "app/PresetDocument.h"

class Page;
class UsbBus;
class MainWindow;
class QMenu;

// Editing a preset file without the unit: opens a file (Ctrl+O, a file dropped on the window, the
// command line) on a simulated unit holding its values, saves it (Ctrl+S) or saves it as another
// file (Ctrl+Shift+S), asks about unsaved changes before it is closed, and goes back to the unit,
// with or without the file's values.
class PresetFileSession : public QObject {
  Q_OBJECT

 public:
  enum class CloseChoice { Save, Discard, Cancel };

  explicit PresetFileSession(MainWindow& window);
  ~PresetFileSession() override;

  // Checks the file as a load checks it; a refused file is told and leaves what is open as it was.
  bool open(const QString& path);
  // Saves the open file; one that cannot be written is told with its reason, and the changes may
  // go to another file instead.
  bool save();
  // Saves the values to another file, which becomes the open file.
  bool saveAs(const QString& path);
  // Where Open and Save As start: the open file's folder, else the working folder.
  QString dialogFolder() const;
  bool hasUnsavedChanges() const { return m_document && m_document->isModified(); }
  // Whether the open file may close: unsaved changes are saved, discarded or keep it open as the
  // user answers.
  bool mayClose();
  // The unit the editor goes back to: the --device it was started with, looked for on the bus given
  // (the system's USB without one). The title bar names it by its serial or bus position.
  void setUnitDevice(std::string device, std::shared_ptr<UsbBus> bus = nullptr);
  // Closes the file (asking about unsaved changes) and reopens the link on the unit. A bare "usb"
  // among several units asks which; without an answer the file stays open.
  void connectToUnit();
  // Puts the file's values as edited on the unit, as a load does, and goes on with the unit; the file
  // stays open where no unit is chosen.
  void sendToUnit();
  // Offers sendToUnit on the system page's preset files.
  void offerSendOn(Page& systemPage);
  // Open…, Save, Save As… and Connect to unit.
  void addActions(QMenu& menu);

  // The name on the window's title bar: the unit's, and the open file's.
  QString caption() const;
  PresetDocument* document() const { return m_document.get(); }
  // Answers the question about unsaved changes instead of the user.
  void setCloseQuestion(std::function<CloseChoice()> question) { m_closeQuestion = std::move(question); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CloseChoice askAboutUnsavedChanges() const;
  void chooseFile();
  // Asks for another file to save to; false when none is chosen or it cannot be written.
  bool chooseSaveTarget();
  // Tells why the file cannot be saved and offers to save it under another name.
  bool offerAnotherName(const std::string& path);
  // Whether the link now goes to the unit.
  bool switchToUnit();
  void showTitle();
  void tell(const std::string& text) const;

  MainWindow& m_window;
  std::unique_ptr<PresetDocument> m_document;
  std::unique_ptr<QTemporaryFile> m_sent;  // the values on their way to the unit, until the next send
  std::function<CloseChoice()> m_closeQuestion;
  std::string m_unitDevice = "usb";
  std::shared_ptr<UsbBus> m_usbBus;
  QString m_unitTitle;
};
