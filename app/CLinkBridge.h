#pragma once
#include "link/LinkNotify.h"

class CWindow;

// Brings the link's notifications to the main window on the UI thread: posted notices as posted
// messages, sent ones (progress) as blocking calls, message boxes shown by the UI thread while the
// link thread waits.
class CLinkBridge : public LinkListener {
 public:
  explicit CLinkBridge(CWindow* mainWindow) : m_mainWindow(mainWindow) {}

  void PostNotice(const LinkNotice& notice) override;
  void SendNotice(const LinkNotice& notice) override;
  int ShowMessageBox(const std::string& text, const std::string& caption, int kind) override;
  void ShowStandardMessage(const std::string& text) override;
  void JobFinished(std::uint32_t job, bool ok) override;

 private:
  CWindow* m_mainWindow;
};
