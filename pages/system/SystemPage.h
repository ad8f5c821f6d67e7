#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "pages/framework/TablePage.h"
#include "pages/system/SystemGroup.h"

class KeyboardPasswordGroup;
class SystemPasswordGroup;
class PasswordChangeGroup;
class ModeGroup;
class PresetFileGroup;
class SpeakerTestGroup;

// The system page: unit-wide settings in eight etched frames. The volume limits are its knob table
// (a start never above its maximum; the maxima limit the main window's master controls); the
// language list is its own; the passwords, modes, preset files and speaker test are groups.
class SystemPage : public TablePage {
 public:
  enum KnobIndex { MUSIC_START, MUSIC_MAX, MIC_START, MIC_MAX, EFFECT_START, EFFECT_MAX, KNOB_COUNT };

  SystemPage(QWidget* parent, UnitController& link, const SystemDialogs& dialogs);
  ~SystemPage() override;

  void retranslate() override;
  double levelLimit(MasterLevel master) const override;
  void layOut() override;
  void jobFinished(LinkJob job) override;
  // Without a unit the language and the preset files are still at hand; the rest waits for it.
  void setEditable(bool editable) override;
  void endBeforeLinkStops() override;

  bool isAdministrator() const;
  QComboBox& languageList() { return *m_language; }
  KeyboardPasswordGroup& keyboardPassword() { return *m_keyboard; }
  SystemPasswordGroup& systemPassword() { return *m_system; }
  PasswordChangeGroup& passwordChange() { return *m_change; }
  ModeGroup& modes() { return *m_modes; }
  PresetFileGroup& presetFiles() { return *m_files; }
  SpeakerTestGroup& speakerTest() { return *m_speakers; }

 protected:
  void layOutControls(const PageScale& scale) override;
  void beforeKnobSent(int index) override;
  void paintControls(QPainter& painter) override;

 private:
  void chooseLanguage(int language);
  void forEachGroup(const std::function<void(SystemGroup&)>& action);
  // Disables the controls that need the unit, keeping those that were enabled to give them back.
  void holdUnitControls();

  SystemDialogs m_dialogs;
  std::unique_ptr<KeyboardPasswordGroup> m_keyboard;
  std::unique_ptr<PasswordChangeGroup> m_change;
  std::unique_ptr<SystemPasswordGroup> m_system;
  std::unique_ptr<ModeGroup> m_modes;
  std::unique_ptr<PresetFileGroup> m_files;
  std::unique_ptr<SpeakerTestGroup> m_speakers;
  SkinLabel* m_languageLabel = nullptr;
  QComboBox* m_language;
  PageScale m_scale;
  bool m_editable = true;
  std::vector<QPointer<QWidget>> m_held;  // disabled while there is no unit
};
