#pragma once
#include <QFont>
#include <QObject>
#include <array>
#include <cstdint>

class CEA_Vor2;
class CMemDcClass;
class CPage;
class Cvor_CStatic;
class QComboBox;
class QWidget;
class UnitLink;
struct PageScale;

// The row under the page buttons: the music, microphone and effect level knobs, held within the
// system page's limits, the input source and channel configuration lists, and the decoder status.
class MasterLevelStrip : public QObject {
 public:
  MasterLevelStrip(QWidget& window, UnitLink& link) : m_window(window), m_link(link) {}

  // The limits page is the one that sets the levels' maxima (the system page).
  void CreateControls(CMemDcClass& background, const CPage& limitsPage);
  void LayOut(const PageScale& scale);
  // Shows a value the unit reported, where the strip shows its id.
  void ShowParam(int id, std::int32_t value);
  // Brings the levels back within their limits, writing them.
  void RederiveLevels();
  void RefreshTexts();

  CEA_Vor2& Knob(int k) { return *m_knobs[static_cast<std::size_t>(k)]; }
  QComboBox& InputSource() { return *m_inputSource; }
  QComboBox& ChannelConfiguration() { return *m_channelConfig; }
  Cvor_CStatic& DecoderStatus() { return *m_decoder; }

 private:
  void OnKnobMoved(int k);
  void RefreshKnobCaption(int k);

  QWidget& m_window;
  UnitLink& m_link;
  const CPage* m_limitsPage = nullptr;
  std::array<CEA_Vor2*, 3> m_knobs{};
  Cvor_CStatic* m_inputCaption = nullptr;
  QComboBox* m_inputSource = nullptr;
  Cvor_CStatic* m_channelCaption = nullptr;
  QComboBox* m_channelConfig = nullptr;
  Cvor_CStatic* m_decoder = nullptr;
  QFont m_listFont;
};
