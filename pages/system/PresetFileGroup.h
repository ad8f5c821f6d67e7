#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pages/system/SystemGroup.h"

class QListWidget;

// The preset files ("*.vor") in the working folder: a name box over the list of the files found,
// save the unit's settings to a file, delete a file, send a file to the unit. The transfers are the
// link's jobs.
class PresetFileGroup : public SystemGroup {
 public:
  PresetFileGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, std::function<bool()> isAdministrator);

  void setTexts() override;
  // Lists the preset files of the working folder.
  void refill();

  // Offers "Send to unit" beside "Update To Equip": it puts the preset file the editor has open, as
  // edited, on the unit.
  void setSendEditedFile(std::function<void()> send);

  QLineEdit& fileName() { return *m_fileName; }
  QListWidget& files() { return *m_files; }

 protected:
  std::vector<Placement> placements() override;

 private:
  // The typed name as a path in the working folder, ".vor" added unless the name ends in it (in any
  // case); empty when nothing is typed.
  std::string typedPath() const;
  void save();
  void deleteFile();
  void send();
  // A file no preset (a record wider than 16 bits) is refused; one holding values no control gives
  // is sent only when the user agrees.
  bool maySend(const std::string& path) const;

  std::function<bool()> m_isAdministrator;
  QLineEdit* m_fileName;
  QListWidget* m_files;
  SkinLabel* m_label = nullptr;
  ImageButton* m_save = nullptr;
  ImageButton* m_delete = nullptr;
  ImageButton* m_send = nullptr;
  std::function<void()> m_sendEditedFile;
  ImageButton* m_sendEdited = nullptr;
};

// The preset files in a folder (names ending in ".vor", in any case), by name.
std::vector<std::string> PresetFilesIn(const std::filesystem::path& folder);
