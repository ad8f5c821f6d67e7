/*
 * Keeps handlers for inclusive ranges of message numbers and gives each message to the first
 * matching entry, in the order the entries were added.
 */
#include "platform/MessageMap.h"

void MessageMap::OnRange(int first, int last, Handler handler) { m_entries.push_back({first, last, std::move(handler)}); }

bool MessageMap::Dispatch(int message, WPARAM wParam, LPARAM lParam) const {
  for (const Entry& entry : m_entries) {
    if (message < entry.first || message > entry.last) continue;
    entry.handler(message, wParam, lParam);
    return true;
  }
  return false;
}
