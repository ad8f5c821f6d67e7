/*
 * Carries out eq on the unit or on a preset file. The constructor parses the arguments and looks
 * up the channel. checkInput checks the files to write and prepares either snapped filters
 * (m_filters) or a fit (m_fit) before any link is used. bandsAfter reads these, so runOnUnit needs
 * checkInput to have succeeded first; runOnPresetFile calls it itself. Both runs read the
 * channel's present codes, turn them into new ones with bandsAfter, optionally export them, and
 * write only the ids whose codes differ. Export mode only turns the present codes into filter
 * text.
 */
#include "cli/EqCommand.h"

#include <cstdio>
#include <optional>
#include <variant>

#include "cli/CliCommands.h"
#include "cli/PresetReport.h"
#include "equaliser/FilterExport.h"
#include "equaliser/FilterReport.h"
#include "equaliser/FilterRefit.h"
#include "link/FileAccess.h"
#include "link/FileReplacement.h"
#include "link/PresetFile.h"
#include "link/UnitController.h"
#include "link/protocol/ParamCodes.h"
#include "texts/UiText.h"

namespace {

// Fields of one BandCodes entry, indexed 0 to 3.
constexpr int BAND_FIELDS = 4;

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

// The filter file's text, or the exit status of its refusal.
std::variant<std::string, int> FilterFileText(const std::string& path) {
  // Readability is checked first so that the message names the cause; both refusals give
  // EXIT_USAGE.
  if (const std::string unreadable = UnreadableFile(path); !unreadable.empty()) {
    Fail(unreadable);
    return EXIT_USAGE;
  }
  std::optional<std::string> text = readFilterFile(path);
  if (!text) {
    Fail(path + ": no filter file (larger than 1 MB or unreadable)\nNothing was changed.");
    return EXIT_USAGE;
  }
  return std::move(*text);
}

// For example, 1 gives "1 value" and 3 gives "3 values".
std::string Counted(std::size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); }

}  // namespace

std::string EqCommand::checkUsage(const std::vector<std::string>& args) { return EqArgs().parse(args); }

// Parse errors are ignored here; the arguments are expected to have passed checkUsage.
bool EqCommand::onPresetFile(const std::vector<std::string>& args) {
  EqArgs parsed;
  parsed.parse(args);
  return !parsed.preset.empty();
}

EqCommand::EqCommand(const std::vector<std::string>& args) {
  m_args.parse(args);
  // The lookup succeeds because checkUsage refused unknown channels.
  m_channel = equaliserChannelNamed(m_args.channel);
}

int EqCommand::checkInput() {
  // Two files may be written: the target of export and the --export file. Empty entries are
  // skipped, and an unwritable one stops before anything is read or sent.
  for (const std::string& written : {m_args.mode == EqArgs::Mode::Export && !m_args.files.empty() ? m_args.files.front() : std::string(), m_args.exportFile}) {
    if (const std::string unwritable = written.empty() ? "" : UnwritableFile(written); !unwritable.empty()) {
      Fail(unwritable);
      return EXIT_FAILED;
    }
  }
  switch (m_args.mode) {
    case EqArgs::Mode::Export: return EXIT_OK;
    // Import snaps each filter, or with --refit fits the bands to the filters' whole response.
    case EqArgs::Mode::Import: return m_args.refit ? fitToFile() : checkFilterFile();
    case EqArgs::Mode::Fit: return fitToMeasurements();
  }
  return EXIT_OK;
}

int EqCommand::checkFilterFile() {
  const auto text = FilterFileText(m_args.files.front());
  if (const int* status = std::get_if<int>(&text)) return *status;
  auto prepared = FilterImport::prepare(std::get<std::string>(text), m_channel->bandCount, m_args.clip);
  if (const FilterTextError* refusal = std::get_if<FilterTextError>(&prepared)) {
    // The line number is shown only when the refusal gives one above zero.
    const std::string line = refusal->lineNumber > 0 ? " line " + std::to_string(refusal->lineNumber) : "";
    Fail(m_args.files.front() + line + ": " + refusal->reason + "\nNothing was changed.");
    return EXIT_USAGE;
  }
  m_filters.emplace(std::get<FilterImport>(std::move(prepared)));
  return EXIT_OK;
}

int EqCommand::fitToFile() {
  const std::string& path = m_args.files.front();
  const auto text = FilterFileText(path);
  if (const int* status = std::get_if<int>(&text)) return *status;
  const FilterRefitRead read = RefitFilterText(std::get<std::string>(text), path, m_args.range, {m_channel->bandCount, m_args.maxBoostDb});
  if (!read.refit) {
    Fail(read.refusal + "\nNothing was changed.");
    return EXIT_USAGE;
  }
  const FilterRefit& refit = *read.refit;
  // The report takes the band set the refit chose to set, with the deviations of both ways of
  // fitting.
  m_fit = FitReport{std::string(m_channel->name), refit.set.bands, refit.set.before, refit.set.after,
                    FitReport::Refit{refit.fitted, refit.snapped, refit.snapRefusal, refit.snapSet}};
  return EXIT_OK;
}

int EqCommand::fitToMeasurements() {
  const WantedRead wanted = WantedFromMeasurements(m_args.files, m_args.target, m_args.range);
  if (!wanted.wanted) {
    Fail(wanted.refusal + "\nNothing was changed.");
    return EXIT_USAGE;
  }
  const ChannelFit fit = FitChannel(*wanted.wanted, {m_channel->bandCount, m_args.maxBoostDb});
  m_fit = FitReport{std::string(m_channel->name), fit.bands, fit.before, fit.after, std::nullopt};
  return EXIT_OK;
}

// A fitted band left flat keeps the frequency and Q the channel holds, and a flat band stays as it is.
std::vector<BandCodes> EqCommand::bandsAfter(const std::vector<BandCodes>& present) const {
  // A filter import turns the present codes into new ones and prints its report at once, even with
  // --json, which parse allows only with a fit.
  if (m_filters) {
    std::vector<BandCodes> bands = m_filters->codesFrom(present);
    std::fputs(FilterReport(*m_filters, bands).text().c_str(), stdout);
    return bands;
  }
  std::vector<BandCodes> bands = present;
  // Bands beyond the fitted count keep their present codes.
  for (std::size_t band = 0; band < bands.size() && band < m_fit->bands.size(); ++band) {
    const BandSetting& fitted = m_fit->bands[band];
    if (fitted.gain != 0) {
      bands[band] = bandCodesOf(fitted);
    } else if (bandSettingOf(present[band]).gain != 0) {
      // A band the fit leaves flat but the unit holds with gain becomes a flat peaking band with
      // the present frequency and Q. Only its type and gain codes can then differ. For example,
      // present gain 3 and fitted gain 0 write just the gain and perhaps the type.
      bands[band] = bandCodesOf({BAND_TYPE_PEAKING, 0, 0, 0});
      bands[band][BAND_FREQUENCY] = present[band][BAND_FREQUENCY];
      bands[band][BAND_Q] = present[band][BAND_Q];
    }
  }
  // With --json the text is not printed, and tellDone prints the JSON document at the end.
  if (!m_args.json) std::fputs(m_fit->text().c_str(), stdout);
  return bands;
}

void EqCommand::tellDone(std::size_t changes, bool done, const std::string& line) const {
  // JSON is printed only for a fit, since parse allows --json only when fits() holds.
  if (m_fit && m_args.json) {
    std::fputs(m_fit->json(changes, m_args.dryRun, done).c_str(), stdout);
  } else if (!line.empty()) {
    std::printf("%s\n", line.c_str());
  }
}

int EqCommand::exportBands(const std::vector<BandCodes>& bands, const std::string& file) const {
  const FilterExport exported = filterTextOf(bands);
  if (!exported.text) {
    Fail("the " + std::string(m_channel->name) + " equaliser cannot be exported: " + exported.refusal + (file.empty() ? "" : "\n" + file + " was not written."));
    return EXIT_FAILED;
  }
  const std::string& text = *exported.text;
  if (file.empty()) {
    std::fputs(text.c_str(), stdout);
    return EXIT_OK;
  }
  FileReplacement replacement(file);
  // The text goes through a FileReplacement opened and then committed with the whole text.
  if (!replacement.open() || !replacement.commit(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    // UnwritableFile is asked again to name the cause, with a plain message when it finds none.
    Fail(UnwritableFile(file).empty() ? "cannot write " + file : UnwritableFile(file));
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

int EqCommand::runOnUnit(UnitController& link, std::chrono::seconds timeout) {
  // One deadline covers the read, and the write below gets a fresh one.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool exporting = m_args.mode == EqArgs::Mode::Export;
  std::vector<ParamId> ids;
  // Export reads readBackIds, and the other modes read every band id they may compare.
  for (const int id : exporting ? m_channel->readBackIds() : m_channel->allBandIds()) ids.push_back(static_cast<ParamId>(id));
  if (!link.readParams(ids, deadline).empty()) {
    // isUp tells a timeout apart from a lost link.
    Fail((link.isUp() ? "timed out waiting for the " : "lost the unit while waiting for the ") + std::string(m_channel->name) + " equaliser's bands");
    return EXIT_FAILED;
  }
  const auto unitCode = [&link](int id) { return link.reportedCode(static_cast<ParamId>(id)); };
  const std::vector<BandCodes> present = m_channel->bandsFrom(unitCode);
  if (exporting) return exportBands(present, m_args.files.empty() ? std::string() : m_args.files.front());
  const std::vector<BandCodes> bands = bandsAfter(present);
  // The export runs before any write, so its failure leaves the unit unchanged.
  if (!m_args.exportFile.empty()) {
    if (const int status = exportBands(bands, m_args.exportFile); status != EXIT_OK) return status;
  }
  const std::vector<ParamPair> writes = ChangedIds(*m_channel, bands, unitCode);
  // Nothing is sent for a dry run or when no code differs, and done is reported false.
  if (m_args.dryRun || writes.empty()) {
    tellDone(writes.size(), false, m_args.dryRun ? "dry run: " + Counted(writes.size()) + " would change; nothing was sent" : "nothing to change");
    return EXIT_OK;
  }
  const std::vector<WriteOutcome> outcomes = link.writeParams(writes, std::chrono::steady_clock::now() + timeout);
  int status = EXIT_OK;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto [id, value] = writes[i];
    // A write counts only when it is confirmed and the code reported after it equals the value
    // sent. Otherwise the loop goes on, so every failed write is named.
    if (outcomes[i] == WriteOutcome::Confirmed && link.reportedCode(id) == value) continue;
    const std::string write = std::to_string(id) + "=" + std::to_string(value);
    Fail(outcomes[i] == WriteOutcome::TimedOut ? (link.isUp() ? "timed out waiting for the unit to confirm " : "lost the unit while waiting for it to confirm ") + write
                                               : "the unit did not confirm " + write);
    status = EXIT_FAILED;
  }
  // On failure the line is empty, and only the JSON of a fit is printed.
  tellDone(writes.size(), status == EXIT_OK, status == EXIT_OK ? Counted(writes.size()) + " written" : "");
  return status;
}

int EqCommand::runOnPresetFile() {
  if (const int status = checkInput(); status != EXIT_OK) return status;
  const CheckedPreset preset = TellPresetCheck(m_args.preset);
  // Without values the exit status is EXIT_FAILED.
  if (!preset.values) return EXIT_FAILED;
  PresetValues values = *preset.values;
  const auto fileCode = [&values](int id) { return values[static_cast<std::size_t>(id)]; };
  const std::vector<BandCodes> present = m_channel->bandsFrom(fileCode);
  // Export reads the file even when values are out of range, since that check comes after it.
  if (m_args.mode == EqArgs::Mode::Export) return exportBands(present, m_args.files.empty() ? std::string() : m_args.files.front());
  // Values outside their ranges refuse any change to the file.
  if (!preset.outside.empty()) {
    TellOutOfRange(m_args.preset, preset.outside);
    Fail("Nothing was changed.");
    return EXIT_USAGE;
  }
  const std::vector<BandCodes> bands = bandsAfter(present);
  if (!m_args.exportFile.empty()) {
    if (const int status = exportBands(bands, m_args.exportFile); status != EXIT_OK) return status;
  }
  const std::vector<ParamPair> changes = ChangedIds(*m_channel, bands, fileCode);
  if (m_args.dryRun || changes.empty()) {
    tellDone(changes.size(), false, m_args.dryRun ? "dry run: " + Counted(changes.size()) + " would change; " + m_args.preset + " was left as it was" : "nothing to change");
    return EXIT_OK;
  }
  // Preset values are indexed by id, and the file is rewritten whole with the changes applied.
  for (const auto [id, value] : changes) values[id] = value;
  PresetFileWriter writer(m_args.preset);
  if (!writer.open() || !writer.commit(values)) {
    Fail(std::string(Texts().of(TEXT_SAVE_FAILED)) + "\n" + (UnwritableFile(m_args.preset).empty() ? "cannot write " + m_args.preset : UnwritableFile(m_args.preset)));
    tellDone(changes.size(), false, "");
    return EXIT_FAILED;
  }
  tellDone(changes.size(), true, Counted(changes.size()) + " written to " + m_args.preset);
  return EXIT_OK;
}
