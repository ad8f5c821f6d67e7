#include "app/CLinkBridge.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "app/dialogs/MessageBox.h"
#include "platform/Window.h"

void CLinkBridge::PostNotice(const LinkNotice& notice) { PostMessage(m_mainWindow, WM_LINK_NOTIFY, notice.code, static_cast<LPARAM>(notice.value)); }

void CLinkBridge::SendNotice(const LinkNotice& notice) {
  // The caption of a progress show is valid for the length of the call: the window copies it.
  const LPARAM value = notice.code == LN_PROGRESS_SHOW ? reinterpret_cast<LPARAM>(&notice.caption) : static_cast<LPARAM>(notice.value);
  SendMessage(m_mainWindow, WM_LINK_NOTIFY, notice.code, value);
}

int CLinkBridge::ShowMessageBox(const std::string& text, const std::string& caption, int kind) { return ::ShowMessageBox(text, caption, kind); }

void CLinkBridge::ShowStandardMessage(const std::string& text) {
  QMetaObject::invokeMethod(
      qApp, [&] { QMessageBox::warning(nullptr, QStringLiteral("Zeltra"), QString::fromStdString(text)); },
      QThread::currentThread() == qApp->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void CLinkBridge::JobFinished(std::uint32_t, bool) {}
