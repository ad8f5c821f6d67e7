#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "link/LinkNotify.h"

class UnitController;

// Brings the link's notifications to the UI thread as signals, always emitted there: posted notices
// queued, sent ones (progress) and message boxes as calls that the link thread waits for. Such a
// wait ends when the link stops or is ending, whether or not the UI thread has come to the call:
// Stop and WriteBeforeStop of the link on the UI thread never wait for a link thread that waits for it. The
// call owns copies of its inputs, so a late one never reads the link thread's stack.
class LinkBridge : public QObject, public LinkListener {
  Q_OBJECT

 public:
  explicit LinkBridge(UnitController& link, QObject* parent = nullptr) : QObject(parent), m_link(link) {}

  void paramChanged(int id, std::int32_t code) override;
  void postNotice(const LinkNotice& notice) override;
  void sendNotice(const LinkNotice& notice) override;
  // Shows the report in the user's words, in the skinned box or the system's own.
  void report(const LinkReport& report) override;
  void jobFinished(LinkJob job, bool ok) override;

 signals:
  // The unit reported the code of a parameter.
  void paramReported(int id, std::int32_t code);
  void settingsLoaded();
  void linkStateChanged(LinkState state);
  void progressRangeSet(int total);
  // The caption format of the progress, UTF-8.
  void progressShown(const std::string& caption);
  void progressMoved(int position);
  void progressHidden();
  // A queued job has ended.
  void jobEnded(LinkJob job);

 private:
  // Emits the signal the notice stands for; on the UI thread.
  void emitNotice(const LinkNotice& notice);
  // Runs the call on the UI thread and waits for it unless the link stops first. Returns whether it ran.
  bool callOnUiThread(std::function<void()> call);

  UnitController& m_link;
};
