#pragma once
#include <QWidget>

#include "platform/Message.h"
#include "platform/MessageMap.h"

// A window with a control id that takes numbered messages, sent (a direct call, or a blocking call
// from another thread) or posted (queued). Its message map routes them to handlers.
class CWindow : public QWidget {
 public:
  explicit CWindow(QWidget* parent = nullptr, int id = 0);

  int Id() const { return m_id; }
  // The default routes the message through the message map and returns 0.
  virtual LRESULT OnMessage(int message, WPARAM wParam, LPARAM lParam);

 protected:
  bool event(QEvent* event) override;
  // Notifies the parent with a message numbered with this window's id.
  void PostToParent(WPARAM wParam, LPARAM lParam);
  LRESULT SendToParent(WPARAM wParam, LPARAM lParam);

  MessageMap m_messageMap;

 private:
  int m_id;
};

// Delivers a message to a CWindow; other widgets ignore it. SendMessage returns once the target
// has handled it, on the target's thread; PostMessage returns at once.
LRESULT SendMessage(QWidget* target, int message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostMessage(QWidget* target, int message, WPARAM wParam = 0, LPARAM lParam = 0);
