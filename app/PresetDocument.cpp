#include "app/PresetDocument.h"

#include "app/LinkBridge.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"

namespace {
constexpr std::chrono::milliseconds WATCH_INTERVAL{200};

// The values the editor changes: what a load takes, but for the heartbeat the link writes itself.
bool EditorChanges(int id) { return PresetLoadTakes(id) && id != PARAM_HEARTBEAT; }
}  // namespace

PresetDocument::PresetDocument(std::filesystem::path path, const PresetValues& fileValues, UnitController& link, LinkBridge& bridge)
    : m_path(std::move(path)), m_fileValues(fileValues), m_link(link) {
  connect(&bridge, &LinkBridge::settingsLoaded, this, [this] {
    m_loaded = true;
    refreshModified();
  });
  // A confirmed write is told to nobody: the unit's values are looked at a few times a second.
  connect(&m_watch, &QTimer::timeout, this, [this] {
    if (m_loaded) refreshModified();
  });
  m_watch.start(WATCH_INTERVAL);
}

QString PresetDocument::title() const {
  return QString::fromStdString(m_path.filename().string()) + (m_modified ? QStringLiteral("*") : QString());
}

PresetValues PresetDocument::valuesToSave() const {
  PresetValues values = m_fileValues;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    if (EditorChanges(id)) values[static_cast<std::size_t>(id)] = m_link.reportedCode(id);
  }
  return values;
}

bool PresetDocument::saveAs(const std::filesystem::path& path) {
  if (!m_loaded) return false;
  const PresetValues values = valuesToSave();
  PresetFileWriter writer(path);
  if (!writer.open() || !writer.commit(values)) return false;
  const bool renamed = path != m_path;
  m_path = path;
  m_fileValues = values;
  refreshModified();
  if (renamed) emit titleChanged(title());
  return true;
}

void PresetDocument::refreshModified() {
  const bool modified = valuesToSave() != m_fileValues;
  if (modified == m_modified) return;
  m_modified = modified;
  emit titleChanged(title());
}
