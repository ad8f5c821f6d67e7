#pragma once
#include <memory>

#include "pages/framework/CTablePage.h"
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
class CWin_System : public CTablePage {
 public:
  enum KnobIndex { MUSIC_START, MUSIC_MAX, MIC_START, MIC_MAX, EFFECT_START, EFFECT_MAX, KNOB_COUNT };

  CWin_System(QWidget* parent, UnitLink& link, const SystemDialogs& dialogs);
  ~CWin_System() override;

  std::int32_t ControlValue(int channel, int field) override;
  void ApplyParam(int channel, int field, std::int32_t code) override;
  void UpdateCaption(int item, bool useGiven, double given) override;
  double LevelLimit(MasterLevel master) const override;
  void LayOut() override;
  void JobFinished(std::uint32_t job) override;
  void EndBeforeLinkStops() override;

  bool IsAdministrator() const;
  QComboBox& LanguageList() { return *m_language; }
  KeyboardPasswordGroup& KeyboardPassword() { return *m_keyboard; }
  SystemPasswordGroup& SystemPassword() { return *m_system; }
  PasswordChangeGroup& PasswordChange() { return *m_change; }
  ModeGroup& Modes() { return *m_modes; }
  PresetFileGroup& PresetFiles() { return *m_files; }
  SpeakerTestGroup& SpeakerTest() { return *m_speakers; }

 protected:
  void LayOutControls(const PageScale& scale) override;
  void BeforeKnobSent(int index) override;
  void PaintControls(QPainter& painter) override;

 private:
  void ChooseLanguage(int language);
  void ForEachGroup(const std::function<void(SystemGroup&)>& action);

  SystemDialogs m_dialogs;
  std::unique_ptr<KeyboardPasswordGroup> m_keyboard;
  std::unique_ptr<PasswordChangeGroup> m_change;
  std::unique_ptr<SystemPasswordGroup> m_system;
  std::unique_ptr<ModeGroup> m_modes;
  std::unique_ptr<PresetFileGroup> m_files;
  std::unique_ptr<SpeakerTestGroup> m_speakers;
  Cvor_CStatic* m_languageLabel = nullptr;
  QComboBox* m_language;
  PageScale m_scale;
};
