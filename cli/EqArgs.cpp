/*
 * Fills EqArgs from the arguments of eq in two steps. A loop first sorts flags, valued options and
 * operands. Checks then follow on the operand count and on which options each mode accepts. The
 * first problem found is returned as text, and fields set before it stay set. Numbers must fill
 * their whole text and be finite.
 */
#include "cli/EqArgs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "equaliser/EqualiserChannels.h"

namespace {

constexpr const char* USAGE =
    "eq needs import CHANNEL FILE [--refit] [--dry-run] [--clip], export CHANNEL [FILE] or fit CHANNEL MEASUREMENT... [--target FILE] "
    "[--range LOW-HIGH] [--max-boost DB] [--dry-run] [--export FILE] [--json], each with --preset FILE.vor";
// Bounds accepted by --range and --max-boost.
constexpr double LOWEST_HZ = 10;
constexpr double HIGHEST_HZ = 24000;
constexpr double MOST_BOOST_DB = 12;

// from_chars has to use up the whole text, so "12dB" is refused, and it refuses a leading "+".
// isfinite refuses "inf" and "nan", which from_chars reads.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Splits at the first dash, so a negative low value leaves an empty low part, which is refused.
// For example, "20-20000" gives 20 to 20000, and "20000-20" is refused because low is not below
// high. On refusal, range is left as it was.
std::string ParseRange(const std::string& text, MatchRange& range) {
  const std::string wrong = "--range needs LOW-HIGH in Hz within " + std::to_string(static_cast<int>(LOWEST_HZ)) + "-" +
                            std::to_string(static_cast<int>(HIGHEST_HZ)) + ", low below high: " + text;
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return wrong;
  const std::optional<double> low = Number(std::string_view(text).substr(0, dash));
  const std::optional<double> high = Number(std::string_view(text).substr(dash + 1));
  if (!low || !high || *low < LOWEST_HZ || *high > HIGHEST_HZ || *low >= *high) return wrong;
  range = {*low, *high};
  return "";
}

}  // namespace

std::string EqArgs::parse(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  // An option's value, from "--option=VALUE" or the next argument.
  std::size_t i = 0;
  // A longer argument is "--option=VALUE", and the text after '=' is taken. Otherwise the next
  // argument is taken whatever it looks like, and i is advanced so that the loop skips it. For
  // example, "--preset --dry-run" sets preset to "--dry-run".
  const auto valueOf = [&](const std::string& arg, const std::string& option) -> std::optional<std::string> {
    if (arg.size() > option.size()) return arg.substr(option.size() + 1);
    if (i + 1 < args.size()) return args[++i];
    return std::nullopt;
  };
  // Matches the bare name or the name followed by '=', so "--presets" falls through to unknown
  // option.
  const auto isOption = [](const std::string& arg, const std::string& option) { return arg == option || arg.starts_with(option + "="); };
  std::vector<std::string> given;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--dry-run") {
      dryRun = true;
    } else if (arg == "--clip") {
      clip = true;
    } else if (arg == "--refit") {
      refit = true;
    } else if (arg == "--json") {
      json = true;
    } else if (isOption(arg, "--preset") || isOption(arg, "--target") || isOption(arg, "--export") || isOption(arg, "--range") ||
               isOption(arg, "--max-boost")) {
      const std::string option = arg.substr(0, arg.find('='));
      const std::optional<std::string> value = valueOf(arg, option);
      // "--preset=" and a trailing "--preset" are both refused here.
      if (!value || value->empty()) return option + " needs a value";
      // Records which options appeared, for the mode checks below; a repeated option keeps its
      // last value.
      given.push_back(option);
      if (option == "--preset") preset = *value;
      if (option == "--target") target = *value;
      if (option == "--export") exportFile = *value;
      if (option == "--range") {
        if (const std::string error = ParseRange(*value, range); !error.empty()) return error;
      }
      if (option == "--max-boost") {
        const std::optional<double> boost = Number(*value);
        if (!boost || *boost < 0 || *boost > MOST_BOOST_DB) return "--max-boost needs a gain in dB from 0 to 12: " + *value;
        maxBoostDb = *boost;
      }
    } else if (arg.starts_with("--")) {
      return "unknown option for eq: " + arg;
    } else {
      operands.push_back(arg);
    }
  }
  // Needs at least the subcommand and a channel.
  if (operands.size() < 2) return USAGE;
  if (operands[0] == "import") {
    mode = Mode::Import;
  } else if (operands[0] == "export") {
    mode = Mode::Export;
  } else if (operands[0] == "fit") {
    mode = Mode::Fit;
  } else {
    return USAGE;
  }
  channel = operands[1];
  // All operands after the channel are files, whose count each mode checks next.
  files.assign(operands.begin() + 2, operands.end());
  if (mode == Mode::Import && files.size() != 1) return USAGE;
  if (mode == Mode::Export && files.size() > 1) return USAGE;
  if (mode == Mode::Fit && files.empty()) return "eq fit needs one or more measurement files";
  const auto isGiven = [&given](const std::string& option) { return std::ranges::find(given, option) != given.end(); };
  if (mode == Mode::Export && (dryRun || clip || refit)) return "--dry-run, --clip and --refit are options of eq import";
  if (mode != Mode::Import && (clip || refit)) return "--clip and --refit are options of eq import";
  if (refit && clip) return "--clip snaps each filter; --refit fits the bands to all of them: choose one";
  // These options need the fit machinery, so they are refused for plain import and for export.
  if (!fits() && (json || isGiven("--range") || isGiven("--max-boost") || isGiven("--export"))) {
    return "--range, --max-boost, --export and --json are options of eq fit and eq import --refit";
  }
  if (mode != Mode::Fit && isGiven("--target")) return "--target is an option of eq fit";
  // The channel name is checked last, after every usage error.
  if (!equaliserChannelNamed(channel)) return "no equaliser channel " + channel + ": " + equaliserChannelNames();
  return "";
}
