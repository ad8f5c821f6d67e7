#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>

#include "link/PresetFile.h"

class LinkBridge;
class UnitController;

// A preset file open in the editor, its values on the simulated unit the link talks to: the file's
// path, whether the unit's confirmed values differ from what the file holds, and writing them back.
class PresetDocument : public QObject {
  Q_OBJECT

 public:
  PresetDocument(std::filesystem::path path, const PresetValues& fileValues, UnitController& link, LinkBridge& bridge);

  const std::filesystem::path& path() const { return m_path; }
  bool isModified() const { return m_modified; }
  // The file name, with "*" while there are unsaved changes.
  QString title() const;
  // What the file holds once saved: its own records, those the editor changes replaced by the unit's
  // confirmed values.
  PresetValues valuesToSave() const;
  // Writes the file through a temporary file renamed over it; false, the file as it was, when it
  // cannot be written (or before the unit's values have loaded).
  bool save() { return saveAs(m_path); }
  // Writes the values to another file, which becomes the document's; false, nothing changed, when
  // that file cannot be written.
  bool saveAs(const std::filesystem::path& path);

 signals:
  void titleChanged(const QString& title);

 private:
  void refreshModified();

  std::filesystem::path m_path;
  PresetValues m_fileValues;
  UnitController& m_link;
  QTimer m_watch;
  bool m_loaded = false;
  bool m_modified = false;
};
