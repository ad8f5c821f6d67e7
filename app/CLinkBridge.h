#pragma once
#include <functional>

#include "link/LinkNotify.h"

class CWindow;

// Brings the link's notifications to the main window on the UI thread: posted notices as posted
// messages, sent ones (progress) and message boxes as calls that the link thread waits for. Such a
// wait ends when the link stops or is ending, whether or not the UI thread has come to the call:
// StopLink and WriteBeforeStop on the UI thread never wait for a link thread that waits for it. The
// call owns copies of its inputs, so a late one never reads the link thread's stack.
class CLinkBridge : public LinkListener {
 public:
  explicit CLinkBridge(CWindow* mainWindow) : m_mainWindow(mainWindow) {}

  void PostNotice(const LinkNotice& notice) override;
  void SendNotice(const LinkNotice& notice) override;
  int ShowMessageBox(const std::string& text, const std::string& caption, int kind) override;
  void ShowStandardMessage(const std::string& text) override;
  void JobFinished(std::uint32_t job, bool ok) override;

 private:
  // Runs the call on the UI thread and waits for it unless the link stops first. Returns whether it ran.
  bool CallOnUiThread(std::function<void()> call);

  CWindow* m_mainWindow;
};
