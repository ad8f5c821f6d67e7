/*
 * Renders a fit either as lines of text or as one JSON document with the same content. The content
 * is each band (flat when its gain is zero), the error before and after, and for a refit the
 * deviations from the filters and which set was chosen. The JSON adds the number of changes,
 * whether it was a dry run, and whether the write was done.
 */
#include "cli/FitReport.h"

#include "cli/JsonText.h"
#include "equaliser/FilterReport.h"
#include "equaliser/NumberText.h"
#include "link/protocol/ParamCodes.h"

namespace {

bool IsFlat(const BandSetting& band) { return band.gain == 0; }

std::string ErrorText(const FitError& error) {
  return "RMS " + fixedNumber(error.rmsDb, 2) + " dB, largest " + fixedNumber(error.largestDb, 2) + " dB at " + fixedNumber(error.largestAtHz, 0) + " Hz";
}

std::string DeviationText(const Deviation& deviation) {
  // "at" is added only for a positive deviation, so zero prints as "0.00 dB".
  return fixedNumber(deviation.db, 2) + " dB" + (deviation.db > 0 ? " at " + fixedNumber(deviation.frequency, 0) + " Hz" : "");
}

JsonObject ErrorJson(const FitError& error) {
  return JsonObject().addDecimal("rms", error.rmsDb, 2).addDecimal("largest", error.largestDb, 2).addDecimal("at", error.largestAtHz, 0);
}

JsonObject DeviationJson(const Deviation& deviation) { return JsonObject().addDecimal("largest", deviation.db, 2).addDecimal("at", deviation.frequency, 0); }

}  // namespace

std::string FitReport::text() const {
  std::string text;
  for (std::size_t index = 0; index < bands.size(); ++index) {
    // Bands are numbered from 1.
    text += "band " + std::to_string(index + 1) + ": " + (IsFlat(bands[index]) ? "flat" : BandSettingText(bands[index])) + "\n";
  }
  text += "before: " + ErrorText(before) + "\n";
  text += "after: " + ErrorText(after) + "\n";
  if (refit) {
    text += "largest difference from the filters: fitted " + DeviationText(refit->fitted) + "; each filter snapped " +
            (refit->snapped ? DeviationText(*refit->snapped) : "impossible (" + refit->snapRefusal + ")") + "\n";
    if (refit->snapSet) text += "the snapped filters match better and are set\n";
  }
  return text;
}

std::string FitReport::json(std::size_t changes, bool dryRun, bool done) const {
  std::vector<JsonObject> bandObjects;
  for (std::size_t index = 0; index < bands.size(); ++index) {
    const BandSetting& band = bands[index];
    bandObjects.push_back(JsonObject()
                              .addNumber("band", static_cast<std::int64_t>(index + 1))
                              .addBool("flat", IsFlat(band))
                              .addString("type", BandTypeName(static_cast<unsigned>(band.type)))
                              .addDecimal("frequency", band.frequency, band.frequency < 100 ? 1 : 0)
                              .addDecimal("gain", band.gain, 1)
                              .addDecimal("q", band.q, 2));
  }
  JsonObject document;
  document.addString("channel", channel).addArray("bands", bandObjects).addObject("before", ErrorJson(before)).addObject("after", ErrorJson(after));
  if (refit) {
    JsonObject refitObject;
    refitObject.addObject("fitted", DeviationJson(refit->fitted));
    if (refit->snapped) {
      refitObject.addObject("snapped", DeviationJson(*refit->snapped));
    } else {
      // JSON carries either "snapped" or "snapRefused", never both.
      refitObject.addString("snapRefused", refit->snapRefusal);
    }
    // Names the set that was written: the snapped filters or the fitted bands.
    refitObject.addString("set", refit->snapSet ? "snapped" : "fitted");
    document.addObject("refit", refitObject);
  }
  document.addNumber("changes", static_cast<std::int64_t>(changes)).addBool("dryRun", dryRun).addBool("done", done);
  return document.text() + "\n";
}
