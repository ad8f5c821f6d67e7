#pragma once
#include <functional>
#include <vector>

#include "platform/Message.h"

// Routes messages (control notifications carry the control's id as their number) to handlers by
// ranges of message numbers.
class MessageMap {
 public:
  using Handler = std::function<void(int message, WPARAM wParam, LPARAM lParam)>;

  void On(int message, Handler handler) { OnRange(message, message, std::move(handler)); }
  void OnRange(int first, int last, Handler handler);
  // True when a handler took the message.
  bool Dispatch(int message, WPARAM wParam, LPARAM lParam) const;

 private:
  struct Entry {
    int first;
    int last;
    Handler handler;
  };
  std::vector<Entry> m_entries;
};
