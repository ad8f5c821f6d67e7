#include "cli/EqCommand.h"

#include <cstdio>
#include <optional>

#include "cli/CliCommands.h"
#include "cli/PresetReport.h"
#include "equaliser/FilterExport.h"
#include "equaliser/FilterReport.h"
#include "link/FileAccess.h"
#include "link/FileReplacement.h"
#include "link/PresetFile.h"
#include "link/UnitController.h"
#include "link/protocol/ParamCodes.h"
#include "texts/UiText.h"

namespace {

constexpr const char* DRY_RUN = "--dry-run";
constexpr const char* CLIP = "--clip";
constexpr const char* PRESET = "--preset";
constexpr int BAND_FIELDS = 4;

struct EqArgs {
  std::vector<std::string> operands;  // import|export, CHANNEL, FILE
  std::string preset;
  bool dryRun = false;
  bool clip = false;
  std::string error;
};

EqArgs ParseEqArgs(const std::vector<std::string>& args) {
  EqArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == DRY_RUN) {
      parsed.dryRun = true;
    } else if (arg == CLIP) {
      parsed.clip = true;
    } else if (arg == PRESET || arg.starts_with(std::string(PRESET) + "=")) {
      const bool joined = arg != PRESET;
      parsed.preset = joined ? arg.substr(arg.find('=') + 1) : i + 1 < args.size() ? args[++i] : "";
      if (parsed.preset.empty()) parsed.error = "--preset needs a preset file";
    } else if (arg.starts_with("--")) {
      parsed.error = "unknown option for eq: " + arg;
    } else {
      parsed.operands.push_back(arg);
    }
  }
  return parsed;
}

void Fail(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Each id of every block whose code differs from the band's new one.
template <typename CodeOf>
std::vector<ParamPair> ChangedIds(const EqualiserChannel& channel, const std::vector<BandCodes>& bands, CodeOf codeOf) {
  std::vector<ParamPair> changes;
  for (int band = 0; band < channel.bandCount; ++band) {
    for (int field = 0; field < BAND_FIELDS; ++field) {
      const auto code = static_cast<std::int32_t>(bands[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)]);
      for (const int id : channel.bandIds(band, field)) {
        if (codeOf(id) != code) changes.push_back({static_cast<ParamId>(id), code});
      }
    }
  }
  return changes;
}

std::string Counted(std::size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); }

}  // namespace

std::string EqCommand::checkUsage(const std::vector<std::string>& args) {
  const EqArgs parsed = ParseEqArgs(args);
  if (!parsed.error.empty()) return parsed.error;
  const std::vector<std::string>& operands = parsed.operands;
  const std::string usage = "eq needs import CHANNEL FILE [--dry-run] [--clip] or export CHANNEL [FILE], either with --preset FILE.vor";
  if (operands.size() < 2 || (operands[0] != "import" && operands[0] != "export")) return usage;
  const bool import = operands[0] == "import";
  if (import ? operands.size() != 3 : operands.size() > 3) return usage;
  if (!import && (parsed.dryRun || parsed.clip)) return "--dry-run and --clip are options of eq import";
  if (!equaliserChannelNamed(operands[1])) return "no equaliser channel " + operands[1] + ": " + equaliserChannelNames();
  return "";
}

bool EqCommand::onPresetFile(const std::vector<std::string>& args) { return !ParseEqArgs(args).preset.empty(); }

EqCommand::EqCommand(const std::vector<std::string>& args) {
  const EqArgs parsed = ParseEqArgs(args);
  m_import = parsed.operands[0] == "import";
  m_channel = equaliserChannelNamed(parsed.operands[1]);
  if (parsed.operands.size() == 3) m_file = parsed.operands[2];
  m_preset = parsed.preset;
  m_dryRun = parsed.dryRun;
  m_clip = parsed.clip;
}

int EqCommand::checkInput() {
  if (!m_import) {
    if (const std::string unwritable = m_file.empty() ? "" : UnwritableFile(m_file); !unwritable.empty()) {
      Fail(unwritable);
      return EXIT_FAILED;
    }
    return EXIT_OK;
  }
  if (const std::string unreadable = UnreadableFile(m_file); !unreadable.empty()) {
    Fail(unreadable);
    return EXIT_FAILED;
  }
  const std::optional<std::string> text = readFilterFile(m_file);
  if (!text) {
    Fail(m_file + ": no filter file (larger than 1 MB or unreadable)\nNothing was changed.");
    return EXIT_USAGE;
  }
  auto prepared = FilterImport::prepare(*text, m_channel->bandCount, m_clip);
  if (const FilterTextError* refusal = std::get_if<FilterTextError>(&prepared)) {
    const std::string line = refusal->lineNumber > 0 ? " line " + std::to_string(refusal->lineNumber) : "";
    Fail(m_file + line + ": " + refusal->reason + "\nNothing was changed.");
    return EXIT_USAGE;
  }
  m_filters.emplace(std::get<FilterImport>(std::move(prepared)));
  return EXIT_OK;
}

void EqCommand::importInto(std::vector<BandCodes>& bands) const {
  bands = m_filters->codesFrom(bands);
  std::fputs(FilterReport(*m_filters, bands).text().c_str(), stdout);
}

int EqCommand::exportBands(const std::vector<BandCodes>& bands) const {
  const FilterExport exported = filterTextOf(bands);
  if (!exported.text) {
    Fail("the " + std::string(m_channel->name) + " equaliser cannot be exported: " + exported.refusal + (m_file.empty() ? "" : "\n" + m_file + " was not written."));
    return EXIT_FAILED;
  }
  const std::string& text = *exported.text;
  if (m_file.empty()) {
    std::fputs(text.c_str(), stdout);
    return EXIT_OK;
  }
  FileReplacement file(m_file);
  if (!file.open() || !file.commit(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    Fail(UnwritableFile(m_file).empty() ? "cannot write " + m_file : UnwritableFile(m_file));
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

int EqCommand::runOnUnit(UnitController& link, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<ParamId> ids;
  for (const int id : m_import ? m_channel->allBandIds() : m_channel->readBackIds()) ids.push_back(static_cast<ParamId>(id));
  if (!link.readParams(ids, deadline).empty()) {
    Fail((link.isUp() ? "timed out waiting for the " : "lost the unit while waiting for the ") + std::string(m_channel->name) + " equaliser's bands");
    return EXIT_FAILED;
  }
  const auto unitCode = [&link](int id) { return link.reportedCode(static_cast<ParamId>(id)); };
  std::vector<BandCodes> bands = m_channel->bandsFrom(unitCode);
  if (!m_import) return exportBands(bands);
  importInto(bands);
  const std::vector<ParamPair> writes = ChangedIds(*m_channel, bands, unitCode);
  if (m_dryRun || writes.empty()) {
    std::printf("%s\n", m_dryRun ? ("dry run: " + Counted(writes.size()) + " would change; nothing was sent").c_str() : "nothing to change");
    return EXIT_OK;
  }
  const std::vector<WriteOutcome> outcomes = link.writeParams(writes, std::chrono::steady_clock::now() + timeout);
  int status = EXIT_OK;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto [id, value] = writes[i];
    if (outcomes[i] == WriteOutcome::Confirmed && link.reportedCode(id) == value) continue;
    const std::string write = std::to_string(id) + "=" + std::to_string(value);
    Fail(outcomes[i] == WriteOutcome::TimedOut ? (link.isUp() ? "timed out waiting for the unit to confirm " : "lost the unit while waiting for it to confirm ") + write
                                               : "the unit did not confirm " + write);
    status = EXIT_FAILED;
  }
  if (status == EXIT_OK) std::printf("%s written\n", Counted(writes.size()).c_str());
  return status;
}

int EqCommand::runOnPresetFile() {
  if (const int status = checkInput(); status != EXIT_OK) return status;
  const CheckedPreset preset = TellPresetCheck(m_preset);
  if (!preset.values) return EXIT_FAILED;
  PresetValues values = *preset.values;
  const auto fileCode = [&values](int id) { return values[static_cast<std::size_t>(id)]; };
  std::vector<BandCodes> bands = m_channel->bandsFrom(fileCode);
  if (!m_import) return exportBands(bands);
  if (!preset.outside.empty()) {
    TellOutOfRange(m_preset, preset.outside);
    Fail("Nothing was changed.");
    return EXIT_USAGE;
  }
  importInto(bands);
  const std::vector<ParamPair> changes = ChangedIds(*m_channel, bands, fileCode);
  if (m_dryRun || changes.empty()) {
    std::printf("%s\n", m_dryRun ? ("dry run: " + Counted(changes.size()) + " would change; " + m_preset + " was left as it was").c_str() : "nothing to change");
    return EXIT_OK;
  }
  for (const auto [id, value] : changes) values[id] = value;
  PresetFileWriter writer(m_preset);
  if (!writer.open() || !writer.commit(values)) {
    Fail(std::string(Texts().of(TEXT_SAVE_FAILED)) + "\n" + (UnwritableFile(m_preset).empty() ? "cannot write " + m_preset : UnwritableFile(m_preset)));
    return EXIT_FAILED;
  }
  std::printf("%s written to %s\n", Counted(changes.size()).c_str(), m_preset.c_str());
  return EXIT_OK;
}
