/*
 * Runs the long jobs over all of the unit's values and its modes: a full read, saving and loading
 * a preset file, and recalling or storing a mode. Each job works on the device and edit tables in
 * ParamTables, exchanges frames through UnitChannel, and reports progress and outcomes through
 * LinkEvents. Every loop polls LinkStatus, so a job ends early once the link stops running or the
 * unit is lost. A save and a mode recall both rest on readAllParams, while a load marks values for
 * writing and sendLoadedValues flushes them. The count of values left unconfirmed is kept
 * atomically and read back through unconfirmedValuesOfLastFileJob.
 */
#include "link/BulkOperations.h"

#include <filesystem>

#include "link/JobInputs.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/UnitChannel.h"
#include "link/protocol/DspCodes.h"

namespace {

// Each pass retries only the parameters whose values have not arrived yet.
constexpr int READ_PASSES = 5;
// This is the most parameters requested or flushed in one exchange.
constexpr int BATCH_SIZE = 10;
constexpr int MODE_TRIES = 3;

}  // namespace

void BulkOperations::tell(LinkReportKind kind) { m_events.report({kind}); }


// An edit whose flag is cleared counts as acknowledged; only ids below end are counted.
int BulkOperations::countAcknowledged(ParamId end) const {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) count += m_tables.edit(id).isFlagSet() ? 0 : 1;
  return count;
}

// Only ids that a load actually sends can be unconfirmed; the others are never written to the
// unit.
int BulkOperations::countUnconfirmed(ParamId end) const {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) {
    if (PresetLoadSends(id) && (m_tables.edit(id).wasAbandoned() || m_tables.edit(id).isFlagSet())) ++count;
  }
  return count;
}

PresetValues BulkOperations::deviceValues() const {
  PresetValues values{};
  for (ParamId id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = m_tables.device(id).value();
  return values;
}

bool BulkOperations::sendModeCommand(std::uint8_t code, std::span<const std::uint8_t> payload, const std::atomic<std::uint32_t>& replies, int timeoutMs) {
  for (int attempt = 0; attempt < MODE_TRIES && m_status.isRunning(); ++attempt) {
    // The count is sampled before each send, so only a reply that arrives after this attempt ends
    // the wait, not one left over from an earlier attempt.
    const std::uint32_t before = replies.load(std::memory_order_acquire);
    if (m_channel.exchangeUntil(code, payload, timeoutMs, [&] { return replies.load(std::memory_order_acquire) != before; })) return true;
  }
  return false;
}

void BulkOperations::sendLoadedValues() {
  int count = 0;
  // Whole sweeps repeat until the acknowledged count reaches PARAM_PRESET_ACK_END; apart from
  // that, only the status check inside the sweep ends the loop.
  while (count < PARAM_PRESET_ACK_END) {
    for (ParamId id = 0; id < PARAM_COUNT - 1; ++id) {
      if (!m_status.isRunning() || !m_status.isUp()) return;
      m_tables.notifyIfFresh(id);
      if (m_tables.edit(id).isFlagSet()) {
        // The wait is set up before the flush, so a reply that comes straight back still releases
        // it.
        ReplyWait wait(m_channel);
        m_tables.flushDirty(BATCH_SIZE);
        wait.wait(50);
      }
      m_events.progressPosition(countAcknowledged(PARAM_PRESET_ACK_END));
    }
    count = countAcknowledged(PARAM_PRESET_ACK_END);
    m_events.progressPosition(count);
    m_status.sleep(1);
  }
}

// The count is stored with release before the report goes out, so whoever reacts to LinkFailed
// reads the new count.
void BulkOperations::reportUnconfirmed(int count) {
  m_unconfirmedValues.store(count, std::memory_order_release);
  tell(LinkReportKind::LinkFailed);
}


bool BulkOperations::readAllParams() {
  m_events.progressRange(PARAM_COUNT);
  m_events.progressPosition(0);
  m_events.progressShow(ProgressStage::ReadingUnit);
  int best = 0;
  int count = 0;
  // A lost unit answers nothing more: the read ends rather than waiting out its passes.
  const auto going = [this] { return m_status.isRunning() && m_status.isUp(); };
  for (int pass = 0; pass < READ_PASSES && going(); ++pass) {
    for (ParamId id = 0; id < PARAM_COUNT && going(); ++id) {
      // An unset device flag means the value has not arrived; up to ten unread values are then
      // requested together.
      if (!m_tables.device(id).isFlagSet()) {
        ReplyWait wait(m_channel);
        m_tables.requestUnread(BATCH_SIZE);
        wait.wait(50);
      }
      count = m_tables.countFresh();
      best = std::max(best, count);
      // Progress moves only when best is a multiple of 100: 200 updates it, 201 does not.
      if (best % 100 == 0) m_events.progressPosition(best);
    }
    m_events.progressPosition(count);
    m_status.sleep(10);
  }
  m_events.progressPosition(count);
  m_status.sleep(10);
  m_events.progressHide();
  // A read that ended because the unit was lost is false even if every value had arrived.
  return count == PARAM_COUNT && going();
}

void BulkOperations::readAllAndRefresh() {
  // The result is ignored: whatever did arrive is still handed to the pages.
  readAllParams();
  if (!m_status.isRunning()) return;
  m_events.progressHide();
  m_events.progressPosition(0);
  m_events.progressShow(ProgressStage::UpdatingDisplay);
  m_status.sleep(1);
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    m_tables.notifyIfFresh(id);
    // Progress is updated every 26 ids: 1, 27, 53 and so on.
    if (id % 26 == 1) m_events.progressPosition(id);
  }
  m_events.post(LinkNoticeKind::SettingsLoaded);
  // This queues a name command that carries the current mode number as just read.
  m_tables.set(PARAM_MODE_COMMAND, MODE_CMD_NAME | m_tables.device(PARAM_CURRENT_MODE).value());
  m_status.sleep(100);
  m_events.progressHide();
}

// The file is written only from a read in which every value arrived, and replaced only by a complete
// new file: a save that fails leaves the old file as it was.
bool BulkOperations::savePresetFile() {
  m_status.sleep(10);
  const std::string path = m_inputs.takeSave().value_or(std::string());
  if (path.empty()) {
    tell(LinkReportKind::NoFileName);
    m_status.sleep(5);
    return false;
  }
  PresetFileWriter writer(path);
  // Opening comes before the long read, so a path that cannot be written fails at once.
  if (!writer.open()) {
    tell(LinkReportKind::SaveFailed);
    m_status.sleep(5);
    return false;
  }
  // Every value of the file comes from this read.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) m_tables.device(id).clearFlag();
  const bool complete = readAllParams();
  m_unconfirmedValues.store(PARAM_COUNT - m_tables.countFresh(), std::memory_order_release);
  // The commit runs only for a complete read; the incomplete case is checked first, so it reports
  // LinkFailed rather than SaveFailed.
  const bool written = complete && writer.commit(PresetToSave(deviceValues()));
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) m_tables.device(id).clearFlag();
  if (!m_status.isRunning()) return false;
  if (!complete) {
    tell(LinkReportKind::LinkFailed);
    m_status.sleep(5);
    return false;
  }
  if (!written) {
    tell(LinkReportKind::SaveFailed);
    m_status.sleep(5);
    return false;
  }
  m_events.report({LinkReportKind::PresetSaved, std::filesystem::path(path).filename().string()});
  m_status.sleep(5);
  return true;
}

// Succeeds only when the unit acknowledged every value of 0..1296 it was sent.
bool BulkOperations::loadPresetFile() {
  m_status.sleep(10);
  // Reset first, so a failure before any value is sent reports none unconfirmed.
  m_unconfirmedValues.store(0, std::memory_order_release);
  const std::string path = m_inputs.takeLoad().value_or(std::string());
  if (path.empty()) {
    tell(LinkReportKind::NoFileName);
    m_events.progressHide();
    return false;
  }
  const PresetReadResult file = ReadPresetFile(path);
  if (file.error != PresetReadError::None) {
    m_events.progressHide();
    tell(file.error == PresetReadError::Missing ? LinkReportKind::NoFile : LinkReportKind::FileFormatError);
    m_status.sleep(1);
    m_events.progressHide();
    return false;
  }
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    const std::int32_t value = file.values[static_cast<std::size_t>(id)];
    // Sent values are held in both tables, and the raised flags mark them as awaiting
    // acknowledgement.
    if (PresetLoadSends(id)) {
      m_tables.device(id).storeValue(value);
      m_tables.edit(id).startWrite(value);
      m_tables.device(id).raiseFlag();
      continue;
    }
    // Values the load takes are stored in both tables without being sent; all other ids only have
    // their flags cleared.
    if (PresetLoadTakes(id)) {
      m_tables.edit(id).storeValue(value);
      m_tables.device(id).storeValue(value);
    }
    m_tables.clearFlags(id, id);
  }
  m_events.progressPosition(0);
  m_events.progressShow(ProgressStage::UpdatingUnit);
  // The range is one above the acknowledgement target.
  m_events.progressRange(PARAM_PRESET_ACK_END + 1);
  sendLoadedValues();
  m_status.sleep(1);
  m_events.progressHide();
  if (!m_status.isRunning()) return false;
  const int unconfirmed = countUnconfirmed(PARAM_PRESET_ACK_END);
  if (unconfirmed > 0) {
    reportUnconfirmed(unconfirmed);
    return false;
  }
  return true;
}

bool BulkOperations::sendModeRecall(int mode) {
  // Only the low byte of the mode is sent: mode 258 recalls 2.
  const std::array<std::uint8_t, 1> modeByte{static_cast<std::uint8_t>(mode & 0xFF)};
  const std::int32_t command = MODE_CMD_RECALL | modeByte[0];
  m_tables.set(PARAM_MODE_COMMAND, command);
  if (!sendModeCommand(DSP_CMD_RECALL_MODE, modeByte, m_replies.recalls, 2000)) return false;
  std::int32_t recalled = command;
  // The register is reset to 0 only if it still holds this recall, so a command written meanwhile
  // is kept.
  m_tables.edit(PARAM_MODE_COMMAND).held.compare_exchange_strong(recalled, 0, std::memory_order_relaxed);
  return true;
}

// The recall carries its own mode number: what the mode register holds meanwhile (a name query of
// the page, a name reply) does not change which mode is recalled.
bool BulkOperations::recallMode() {
  const std::optional<int> mode = m_inputs.takeRecall();
  // A missing queued mode is reported the same way as a recall the unit never acknowledged.
  if (!mode || !sendModeRecall(*mode)) {
    tell(LinkReportKind::RecallFailed);
    return false;
  }
  m_events.progressRange(100);
  m_events.progressPosition(0);
  m_events.progressShow(ProgressStage::Recalling);
  m_status.sleep(50);
  // A recall changes the unit's values, so everything is read again.
  readAllAndRefresh();
  if (!m_status.isRunning()) return false;
  m_events.post(LinkNoticeKind::SettingsLoaded);
  m_events.progressHide();
  return true;
}

// The store payload comes from the prepared mode names, and the store waits 1000 against the
// recall's 2000.
bool BulkOperations::sendModeStore() { return sendModeCommand(DSP_CMD_STORE_MODE, m_replies.names.preparedStore(), m_replies.stores, 1000); }

bool BulkOperations::storeMode() {
  const bool stored = sendModeStore();
  tell(stored ? LinkReportKind::ModeStored : LinkReportKind::StoreFailed);
  return stored;
}

int BulkOperations::unconfirmedValuesOfLastFileJob() const { return m_unconfirmedValues.load(std::memory_order_acquire); }
