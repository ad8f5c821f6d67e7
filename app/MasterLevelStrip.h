#pragma once
#include <QFont>
#include <QObject>
#include <array>
#include <cstdint>

class EditHistory;
class Fader;
class SkinCanvas;
class Page;
class SkinLabel;
class QComboBox;
class QWidget;
class UnitController;
struct PageScale;

// The row under the page buttons: the music, microphone and effect level knobs, held within the
// system page's limits, the input source and channel configuration lists, and the decoder status.
class MasterLevelStrip : public QObject {
 public:
  MasterLevelStrip(QWidget& window, UnitController& link, EditHistory& history) : m_window(window), m_link(link), m_history(history) {}

  // The limits page is the one that sets the levels' maxima (the system page).
  void createControls(SkinCanvas& background, const Page& limitsPage);
  void layOut(const PageScale& scale);
  // Shows a value the unit reported, where the strip shows its id.
  void showParam(int id, std::int32_t value);
  // Brings the levels back within their limits, writing them: as part of the user's edit of a
  // limit, or (not recorded) after the unit's values have loaded.
  enum class Cause { LimitEdited, UnitLoaded };
  void rederiveLevels(Cause cause);
  void refreshTexts();
  // Whether the knobs and lists take edits.
  void setEditable(bool editable);

  Fader& knob(int k) { return *m_knobs[static_cast<std::size_t>(k)]; }
  QComboBox& inputSource() { return *m_inputSource; }
  QComboBox& channelConfiguration() { return *m_channelConfig; }
  SkinLabel& decoderStatus() { return *m_decoder; }

 private:
  // The knob's level with its switch, as written, held within its limit.
  int limitedLevel(int k);
  void onKnobMoved(int k);
  void writeLevel(int k, bool recorded);
  // A write for the user is recorded as an edit; one that follows from the unit's values is not.
  void writeParam(int id, std::int32_t value, bool recorded);
  void refreshKnobCaption(int k);

  QWidget& m_window;
  UnitController& m_link;
  EditHistory& m_history;
  const Page* m_limitsPage = nullptr;
  std::array<Fader*, 3> m_knobs{};
  // The level each knob shows: the unit's, or the last one written.
  std::array<int, 3> m_shownLevels{-1, -1, -1};
  SkinLabel* m_inputCaption = nullptr;
  QComboBox* m_inputSource = nullptr;
  SkinLabel* m_channelCaption = nullptr;
  QComboBox* m_channelConfig = nullptr;
  SkinLabel* m_decoder = nullptr;
  QFont m_listFont;
};
