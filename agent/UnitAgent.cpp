/*
 * Bridges one unit's link and an MQTT broker. Link callbacks and broker handlers only queue tasks;
 * the single agent thread started in start() runs them in order. Publishing, the shared m_loaded
 * and m_published state, and command handling therefore all happen on that one thread. Commands
 * block it while they wait for the unit through waitWhileRunning, and link callbacks end those
 * waits early with wakeWaits. State goes out as retained topics, skipped when unchanged since last
 * sent. Availability turns online only after a full settings load, and offline on unit loss or
 * stop.
 */
#include "agent/UnitAgent.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "broker/Base64.h"
#include "cli/ParamJson.h"
#include "link/PresetFile.h"
#include "link/UnitController.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"
#include "texts/UiText.h"
#include "wording/LinkReportText.h"
#include "wording/PresetRefusal.h"

namespace {

// Each timeout bounds how long one command can block the agent thread: parameter writes, a single
// mode-name query, recall and store jobs, and preset file jobs.
constexpr std::chrono::seconds WRITE_TIMEOUT{10};
constexpr std::chrono::seconds NAME_TIMEOUT{2};
constexpr std::chrono::seconds MODE_JOB_TIMEOUT{30};
constexpr std::chrono::seconds FILE_JOB_TIMEOUT{60};
constexpr const char* UNIT_LOST = "the unit is not connected";

// The parameters published: every one with a name, but the passwords.
bool IsPublished(int id) {
  // Parameters without a slug have no topic and are skipped as well.
  return id != param::KEYBOARD_PASSWORD && id != PARAM_SYSTEM_PASSWORD_A && id != PARAM_SYSTEM_PASSWORD_B && !ParamSlug(id).empty();
}

void Log(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Every occurrence of a text replaced by another.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

UnitAgent::UnitAgent(MqttConnection& broker, UnitController& unit, AgentTopics topics)
    : m_broker(broker), m_unit(unit), m_topics(std::move(topics)), m_published(PARAM_COUNT, -1) {
  // Placeholder names, used until fetchModeNames reads the unit's own.
  for (int mode = 1; mode <= MODE_COUNT; ++mode) m_modeNames[static_cast<std::size_t>(mode - 1)] = "Mode " + std::to_string(mode);
}

UnitAgent::~UnitAgent() { stop(); }

// The broker's last will marks the unit offline on the availability topic if the agent's
// connection drops without stop().
MqttWill UnitAgent::Will(const AgentTopics& topics) { return {topics.availability(), "offline"}; }

std::string UnitAgent::start() {
  // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed to it.
  std::string folder = (std::filesystem::temp_directory_path() / "zeltra-agent-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return "cannot create a folder in " + std::filesystem::temp_directory_path().string();
  m_folder = folder;
  // The agent thread starts before any handler can post, so tasks from the first callbacks have a
  // runner.
  m_thread = std::thread(&UnitAgent::run, this);
  MqttHandlers handlers;
  // Each handler only posts, so its work runs on the agent thread.
  handlers.connected = [this] { post([this] { onBrokerConnected(); }); };
  handlers.disconnected = [this](const std::string& reason) { post([reason] { Log("broker: " + reason); }); };
  handlers.message = [this](const MqttMessage& message) { post([this, message] { onMessage(message); }); };
  m_broker.subscribe(m_topics.commands());
  m_broker.subscribe(m_topics.homeAssistantCommands());
  if (std::string error = m_broker.start(handlers); !error.empty()) return error;
  // The link starts last, with this object as its listener, once the broker handlers are in place.
  if (!m_unit.start(this)) return "the link to the unit did not start";
  return "";
}

void UnitAgent::stop() {
  {
    std::lock_guard lock(m_mutex);
    // Returns when the thread never started or stop already ran, so the destructor's call after an
    // explicit stop does nothing.
    if (!m_thread.joinable() || m_ending) return;
    m_ending = true;
  }
  m_wake.notify_all();
  // Stopping the link ends every wait of a command under way.
  m_unit.stop();
  m_thread.join();
  // Offline is published after the thread has ended, so no queued task can publish online after
  // it.
  m_broker.publish(m_topics.availability(), "offline", true);
  m_broker.stop();
  std::error_code ignored;
  // Removing the folder also discards preset files left by load.
  std::filesystem::remove_all(m_folder, ignored);
}

void UnitAgent::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    // Once stop has begun, new tasks are dropped, and run exits without running tasks still
    // queued.
    if (m_ending) return;
    m_tasks.push_back(std::move(task));
  }
  m_wake.notify_all();
}

void UnitAgent::run() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
    if (m_ending) return;
    std::function<void()> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    // The task runs unlocked so link and broker threads can still post while it waits on the unit.
    lock.unlock();
    task();
    lock.lock();
  }
}

// Link threads.

void UnitAgent::paramChanged(int id, std::int32_t code) {
  // A name query of the agent waits for this.
  if (id == PARAM_MODE_COMMAND) m_unit.wakeWaits();
  post([this, id, code] { onParamChanged(id, code); });
}

void UnitAgent::postNotice(const LinkNotice& notice) {
  if (notice.kind == LinkNoticeKind::SettingsLoaded) post([this] { onSettingsLoaded(); });
  // Of the link states, only Failed is acted on here.
  if (notice.kind == LinkNoticeKind::LinkState && static_cast<LinkState>(notice.value) == LinkState::Failed) {
    // A command waiting for the unit ends at once.
    m_unit.wakeWaits();
    // onUnitLost queues behind the command the wake just ended, because tasks run in order.
    post([this] { onUnitLost(); });
  }
}

void UnitAgent::report(const LinkReport& report) {
  const WordedReport worded = WordLinkReport(report);
  const std::string text = worded.caption.empty() ? worded.text : worded.caption + " " + worded.text;
  // The mutex guards m_lastLogged against reports from link threads. A text equal to the last one
  // logged is not printed again, so a repeated report prints once.
  std::lock_guard lock(m_linkMutex);
  if (text == m_lastLogged) return;
  m_lastLogged = text;
  Log(text);
}

void UnitAgent::jobFinished(LinkJob job, bool ok) {
  {
    std::lock_guard lock(m_linkMutex);
    // Only the latest result per job kind is kept; forgetJob clears it before the next run.
    m_finishedJobs[job] = ok;
  }
  // Waking lets awaitJob's predicate see the result now rather than at its timeout.
  m_unit.wakeWaits();
}

// The agent's thread.

bool UnitAgent::unitReady() const { return m_loaded && m_unit.isUp(); }

void UnitAgent::publish(const std::string& topic, const std::string& payload, bool retain) { m_broker.publish(topic, payload, retain); }

void UnitAgent::publishAvailability() { publish(m_topics.availability(), m_loaded ? "online" : "offline", true); }

// On each broker (re)connect, the retained state is sent again when the unit is loaded, and
// availability follows.
void UnitAgent::onBrokerConnected() {
  if (m_loaded) publishState();
  publishAvailability();
}

void UnitAgent::publishState() {
  publishDiscovery();
  publishInfo(true);
  // always = true sends every topic, even one that matches what was last published.
  for (int id = 0; id < PARAM_COUNT; ++id) publishParam(id, m_unit.reportedCode(id), true);
}

void UnitAgent::onSettingsLoaded() {
  if (!m_unit.isUp()) return;
  // The first load after start or after a loss counts as connecting. The mode names are read
  // before discovery so the select offers them, and availability turns online only at the end.
  const bool connecting = !m_loaded;
  if (connecting) fetchModeNames();
  m_loaded = true;
  if (connecting) publishDiscovery();
  publishInfo(false);
  // Later loads publish only the parameters whose codes changed.
  for (int id = 0; id < PARAM_COUNT; ++id) publishParam(id, m_unit.reportedCode(id), false);
  // Online once everything it tells is there.
  if (connecting) publishAvailability();
}

void UnitAgent::onUnitLost() {
  if (!m_loaded) return;
  // Clearing m_loaded stops parameter updates, and makes the next settings load count as
  // connecting, so the mode names are read again.
  m_loaded = false;
  publishAvailability();
}

void UnitAgent::onParamChanged(int id, std::int32_t code) {
  if (!m_loaded) return;
  publishParam(id, code, false);
  // The info topic carries the current mode and the decoder, so it is rebuilt when either changes.
  if (id == PARAM_CURRENT_MODE || id == PARAM_DECODER) publishInfo(false);
}

void UnitAgent::publishParam(int id, std::int32_t code, bool always) {
  if (!IsPublished(id)) return;
  std::int32_t& published = m_published[static_cast<std::size_t>(id)];
  // Unless forced, a code equal to the one last sent for this id is not sent again.
  if (!always && published == code) return;
  published = code;
  publish(m_topics.param(ParamSlug(id)), ParamJsonWithValue(id, code).text(), true);
}

// A mode outside 1..MODE_COUNT gives an empty name.
std::string UnitAgent::modeName(int mode) const { return mode >= 1 && mode <= MODE_COUNT ? m_modeNames[static_cast<std::size_t>(mode - 1)] : ""; }

void UnitAgent::publishInfo(bool always) {
  const std::int32_t mode = m_unit.reportedCode(PARAM_CURRENT_MODE);
  const std::string info = UnitInfoJson(m_unit.reportedCode(PARAM_IDENTITY), mode, modeName(mode), ParamValueText(PARAM_DECODER, m_unit.reportedCode(PARAM_DECODER))).text();
  // Compared as whole JSON text, so a change in any member publishes it again.
  if (!always && info == m_publishedInfo) return;
  m_publishedInfo = info;
  publish(m_topics.info(), info, true);
}

void UnitAgent::publishDiscovery() {
  for (const DiscoveryConfig& config : DiscoveryConfigs(m_topics, m_modeNames)) publish(config.topic, config.payload, true);
}

// The names are asked one by one; a name that does not arrive keeps the one known before.
void UnitAgent::fetchModeNames() {
  // Stops early once the link is down. Each query can block the agent thread for up to
  // NAME_TIMEOUT.
  for (int mode = 1; mode <= MODE_COUNT && m_unit.isUp(); ++mode) {
    // The mode number is ORed into MODE_CMD_NAME to ask for that mode's name.
    m_unit.setParam(PARAM_MODE_COMMAND, MODE_CMD_NAME | mode);
    // Waits until the write is no longer pending; paramChanged wakes this wait when the register
    // changes.
    m_unit.waitWhileRunning(NAME_TIMEOUT, [this] { return !m_unit.pendingWrite(PARAM_MODE_COMMAND) || !m_unit.isUp(); });
    // The reply to the query clears the register.
    if (m_unit.lastSetCode(PARAM_MODE_COMMAND) == 0) m_modeNames[static_cast<std::size_t>(mode - 1)] = UnitModeName(m_unit);
  }
}

void UnitAgent::onMessage(const MqttMessage& message) {
  if (message.retained) return;  // a command left on the broker is not carried out again
  JsonObject answer;
  std::string error;
  if (m_topics.isCommand(message.topic)) {
    ReadCommand command = ReadCommandPayload(message.payload);
    if (!command.error.empty()) {
      // An unreadable command is answered with a null request, whether or not the unit is ready.
      publish(m_topics.reply(), Answer(std::nullopt, command.error).text(), false);
      return;
    }
    JsonObject more;
    // A command runs only while the unit is ready; otherwise the reply carries UNIT_LOST.
    error = unitReady() ? runCommand(m_topics.commandVerbOf(message.topic), command.body, more) : UNIT_LOST;
    answer = Answer(command.request, error);
    // Members added by the command, such as save's preset, are sent only when it succeeded.
    if (error.empty()) answer.append(more);
  } else if (m_topics.isHomeAssistantCommand(message.topic)) {
    const std::string entity = m_topics.entityOf(message.topic);
    const HomeAssistantCommand command = ReadHomeAssistantCommand(entity, message.payload, m_modeNames);
    // Here the unit's readiness is checked before the payload's own error.
    if (!unitReady()) {
      error = UNIT_LOST;
    } else if (!command.error.empty()) {
      error = command.error;
    } else {
      error = command.recall ? recall(*command.recall) : setParams(CheckParamWrites(command.values));
    }
    // These payloads carry no request, so the reply's request is "ha/" plus the entity.
    answer = Answer("ha/" + entity, error);
  } else {
    // Other topics are ignored and get no reply.
    return;
  }
  publish(m_topics.reply(), answer.text(), false);
}

std::string UnitAgent::runCommand(const std::string& verb, const nlohmann::json& body, JsonObject& answer) {
  if (verb == "set") return setParams(CheckSetCommand(body));
  if (verb == "recall") {
    const CheckedMode mode = CheckRecallCommand(body);
    return mode.error.empty() ? recall(mode.mode) : mode.error;
  }
  if (verb == "store") return store(CheckStoreCommand(body));
  if (verb == "load") return load(CheckLoadCommand(body));
  if (verb == "save") return save(answer);
  return "unknown command " + verb + " (set, recall, store, load, save)";
}

// Success only once the unit has confirmed every write.
std::string UnitAgent::setParams(const CheckedWrites& checked) {
  if (!checked.error.empty()) return checked.error;
  // Every write is sent before any waiting, then one wait covers them all.
  for (const auto [id, code] : checked.writes) m_unit.setParam(id, code);
  const auto settled = [&] {
    // A lost link ends the wait at once; the loop below then lists what stayed unconfirmed.
    if (!m_unit.isUp()) return true;
    for (const ParamPair& write : checked.writes) {
      if (m_unit.pendingWrite(write.id)) return false;
    }
    return true;
  };
  const bool done = m_unit.waitWhileRunning(WRITE_TIMEOUT, settled);
  std::string unconfirmed;
  for (const auto [id, code] : checked.writes) {
    // A write counts as confirmed when nothing is pending for it and the unit reports the exact
    // code sent. Its topic is updated without waiting for the change notice. For example, if A=1
    // and B=2 are sent and the unit reports B as 3, only B is listed as unconfirmed.
    if (!m_unit.pendingWrite(id) && m_unit.reportedCode(id) == code) {
      publishParam(id, code, false);
    } else {
      unconfirmed += (unconfirmed.empty() ? "" : ", ") + ParamLabel(id) + "=" + ParamValueText(id, code);
    }
  }
  if (unconfirmed.empty()) return "";
  if (!m_unit.isUp()) return "lost the unit before it confirmed " + unconfirmed;
  // done being true with writes left over means the unit settled on other codes; false means the
  // timeout passed.
  return (done ? "the unit did not confirm " : "timed out waiting for the unit to confirm ") + unconfirmed;
}

void UnitAgent::forgetJob(LinkJob job) {
  std::lock_guard lock(m_linkMutex);
  m_finishedJobs.erase(job);
}

std::string UnitAgent::awaitJob(LinkJob job, std::chrono::seconds timeout) {
  std::optional<bool> ok;
  // The predicate reads m_finishedJobs under m_linkMutex, because jobFinished writes it from a
  // link thread.
  m_unit.waitWhileRunning(timeout, [&] {
    std::lock_guard lock(m_linkMutex);
    if (const auto finished = m_finishedJobs.find(job); finished != m_finishedJobs.end()) ok = finished->second;
    return ok || !m_unit.isUp();
  });
  // A job reported as failed while the link is down counts as a lost unit.
  if (ok) return *ok ? "" : m_unit.isUp() ? "the unit did not carry it out" : "lost the unit";
  return m_unit.isUp() ? "timed out waiting for the unit" : "lost the unit";
}

std::string UnitAgent::recall(int mode) {
  // The old result is cleared before queueing, so a result from an earlier run is not taken for
  // this one.
  forgetJob(LinkJob::RecallMode);
  m_unit.queueModeRecall(mode);
  return awaitJob(LinkJob::RecallMode, MODE_JOB_TIMEOUT);
}

std::string UnitAgent::store(const CheckedStore& store) {
  if (!store.error.empty()) return store.error;
  // Only an accepted name is stored; any other check result gives one fixed text.
  if (m_unit.prepareModeStore(store.mode, store.name) != ModeNameCheck::Accepted) return std::string(Texts().of(TEXT_NAME_NOT_SUPPORTED));
  forgetJob(LinkJob::StoreMode);
  m_unit.queueJobs({LinkJob::StoreMode});
  std::string error = awaitJob(LinkJob::StoreMode, MODE_JOB_TIMEOUT);
  if (!error.empty()) return error;
  // The local name changes only after the unit confirmed the store. Discovery and info are then
  // sent again so the new name appears.
  m_modeNames[static_cast<std::size_t>(store.mode - 1)] = store.name;
  publishDiscovery();
  publishInfo(true);
  return "";
}

// The load job never sends the passwords, the keyboard lock or the user level of a file.
std::string UnitAgent::load(const CheckedLoad& load) {
  if (!load.error.empty()) return load.error;
  // Each load overwrites the same file in the agent's temporary folder.
  const std::filesystem::path path = m_folder / "preset.vor";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(load.preset.data()), static_cast<std::streamsize>(load.preset.size()));
    if (!file.flush()) return "cannot write " + path.string();
  }
  // The written file is checked before anything is queued to the unit.
  const CheckedPreset checked = CheckPresetFile(path.string());
  if (std::string refusal = PresetLoadRefusal(path.string(), checked, load.force); !refusal.empty()) {
    // When the file's values could be read, the refusal also tells how to send them anyway.
    if (checked.values) refusal += "; nothing was sent: load it with \"force\": true to send these values all the same";
    // The temporary path inside the refusal is replaced by "preset".
    return Replaced(refusal, path.string(), "preset");
  }
  forgetJob(LinkJob::LoadPresetFile);
  m_unit.queuePresetLoad(path.string());
  return awaitJob(LinkJob::LoadPresetFile, FILE_JOB_TIMEOUT);
}

std::string UnitAgent::save(JsonObject& answer) {
  const std::filesystem::path path = m_folder / "saved.vor";
  forgetJob(LinkJob::SavePresetFile);
  m_unit.queuePresetSave(path.string());
  if (std::string error = awaitJob(LinkJob::SavePresetFile, FILE_JOB_TIMEOUT); !error.empty()) return error;
  std::ifstream file(path, std::ios::binary);
  // The whole file is read back into memory and then removed; a file that cannot be opened reads
  // as zero bytes.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  // Anything other than exactly PRESET_FILE_BYTES is refused, including a file that could not be
  // opened.
  if (bytes.size() != PRESET_FILE_BYTES) return "the saved preset could not be read back";
  answer.addString("preset", EncodeBase64(bytes));
  return "";
}
