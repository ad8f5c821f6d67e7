#pragma once
#include <atomic>
#include <cstdint>
#include <span>

#include "link/PresetFile.h"
#include "link/protocol/DspCodes.h"

class JobInputs;
class LinkEvents;
class LinkStatus;
class ParamTables;
class UnitChannel;
enum class LinkReportKind;
struct UnitReplies;

// The long jobs over all the unit's values and its modes, run by the worker on the inputs queued with
// them (link/JobInputs.h); each returns false when it reported a failure to the user.
class BulkOperations {
 public:
  BulkOperations(LinkStatus& status, LinkEvents& events, UnitChannel& channel, ParamTables& tables, JobInputs& inputs, UnitReplies& replies)
      : m_status(status), m_events(events), m_channel(channel), m_tables(tables), m_inputs(inputs), m_replies(replies) {}

  // Reads every parameter whose value has not arrived yet, in five passes, with progress. True when
  // every value arrived and the unit is still there.
  bool readAllParams();
  // Reads every parameter and hands the values to the pages.
  void readAllAndRefresh();

  bool savePresetFile();
  bool loadPresetFile();
  bool recallMode();
  bool storeMode();

  // The mode commands themselves, sent up to three times until the unit acknowledges them: make a
  // stored mode current, store the current settings as the mode prepared from the mode names. True
  // once acknowledged.
  bool sendModeRecall(int mode);
  bool sendModeStore();

  // The values the last save did not receive, or the last load did not get confirmed by the unit.
  int unconfirmedValuesOfLastFileJob() const;

 private:
  void tell(LinkReportKind kind);
  int countAcknowledged(ParamId end) const;
  // The values of a load that the unit has not confirmed: given up, or still waiting.
  int countUnconfirmed(ParamId end) const;
  PresetValues deviceValues() const;
  // Sends a mode command, up to three times, until the unit's reply of that kind arrives: the reply
  // count grows past what it was before the command was sent.
  bool sendModeCommand(std::uint8_t code, std::span<const std::uint8_t> payload, const std::atomic<std::uint32_t>& replies, int timeoutMs);
  // Sends the loaded values until every one of 0..1296 is acknowledged or given up. Stops early when
  // the link stops or the unit is lost; the caller then counts what was not confirmed.
  void sendLoadedValues();
  void reportUnconfirmed(int count);

  LinkStatus& m_status;
  LinkEvents& m_events;
  UnitChannel& m_channel;
  ParamTables& m_tables;
  JobInputs& m_inputs;
  UnitReplies& m_replies;
  std::atomic<int> m_unconfirmedValues{0};
};
