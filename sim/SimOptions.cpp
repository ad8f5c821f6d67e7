/*
 * Turns zeltra-sim's arguments into SimOptions. OptionParser walks the arguments with one cursor.
 * An option that takes a value pulls the next argument through value(), then parses it, checks its
 * range and stores it in the options or their faults. The first error stops the walk and leaves
 * its message in error, and options set before it stay set. --listen is required unless --help or
 * --version appeared.
 */
#include "sim/SimOptions.h"

#include <charconv>
#include <limits>
#include <sstream>

const char* const SIM_USAGE =
    "usage: zeltra-sim --listen HOST:PORT [--state FILE] [--seed N] [--loss P] [--delay MS]\n"
    "                  [--garbage P] [--trailing-garbage P] [--false-starts] [--split] [--coalesce]\n"
    "                  [--identity N] [--decoder-cycle MS] [--mode-cycle MS] [--speaker-dwell MS]\n"
    "                  [--ignore-writes] [--no-upgrade-begin] [--block-loss P] [--wrong-addresses N]\n"
    "                  [--unplug-after N]\n"
    "       zeltra-sim --help | --version\n"
    "  --listen HOST:PORT  serve the simulated unit on this address (port 0: any free port)\n"
    "  --state FILE        keep the unit's parameters and modes in FILE across runs\n"
    "  --seed N            seed of the fault generator (default 1)\n"
    "  --loss P            probability 0..1 that a reply is lost\n"
    "  --delay MS          delay of each report in milliseconds, 0..60000\n"
    "  --garbage P         probability 0..1 of random bytes before a reply\n"
    "  --trailing-garbage P  probability 0..1 of random bytes after a reply, in its packet\n"
    "  --false-starts      the random bytes hold a false frame start (0x80, a length, a wrong CRC)\n"
    "  --split             cut every reply packet in two, inside a frame\n"
    "  --coalesce          send the replies waiting together in one packet; unsolicited replies\n"
    "                      wait for the answer to the next packet from the PC\n"
    "  --identity N        identity the unit reports, 0..65535 (default 17)\n"
    "  --decoder-cycle MS  step the decoder status (1322: PCM, AC3, DTS) every MS milliseconds,\n"
    "                      reporting each change unasked; 1..3600000\n"
    "  --mode-cycle MS     step the current mode number (1313: 1..16) the same way, without\n"
    "                      recalling the mode's settings\n"
    "  --speaker-dwell MS  how long each loudspeaker of a speaker test (1316) sounds, 1..3600000\n"
    "                      (default 1000)\n"
    "  --ignore-writes     neither act on nor echo parameter writes\n"
    "  --no-upgrade-begin  ignore firmware upgrade begins: no upgrade mode, no answer\n"
    "  --block-loss P      probability 0..1 that the answer to a firmware block is lost\n"
    "  --wrong-addresses N  the answers to the first N firmware blocks carry another address\n"
    "  --unplug-after N    unplug the unit for good once N reports have gone out to the PC\n";

namespace {

// MAX_DELAY_MS bounds --delay. MAX_PERIOD_MS, one hour, bounds --decoder-cycle, --mode-cycle and
// --speaker-dwell.
constexpr int MAX_DELAY_MS = 60000;
constexpr int MAX_PERIOD_MS = 3600000;

// Streaming the bounds prints 0.0 and 1.0 as "0" and "1", and the uint64_t maximum in full digits,
// in the error messages.
template <typename Number>
std::string ToText(Number value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

class OptionParser {
 public:
  OptionParser(const std::vector<std::string>& args, SimOptions& options, std::string& error)
      : m_args(args), m_options(options), m_error(error) {}

  bool parse() {
    // The flag is set from the option name alone. A bad --listen value returns false before the
    // check below is reached.
    bool haveListen = false;
    while (m_next < m_args.size()) {
      const std::string& option = m_args[m_next++];
      haveListen = haveListen || option == "--listen";
      if (!parseOption(option)) return false;
    }
    // The check runs only after every argument is parsed, so --help or --version anywhere on the
    // line lifts the requirement.
    if (!haveListen && !m_options.help && !m_options.version) return fail("--listen HOST:PORT is required");
    return true;
  }

 private:
  bool parseOption(const std::string& option) {
    SimFaults& faults = m_options.faults;
    if (option == "--help" || option == "-h") {
      m_options.help = true;
      return true;
    }
    // Flags take no value and may repeat; a repeat leaves them true.
    if (option == "--version") return flag(m_options.version);
    if (option == "--split") return flag(faults.splitFrames);
    if (option == "--false-starts") return flag(faults.falseFrameStarts);
    if (option == "--coalesce") return flag(faults.coalesceReplies);
    if (option == "--no-upgrade-begin") return flag(faults.ignoreUpgradeBegin);
    if (option == "--ignore-writes") return flag(faults.ignoreWrites);
    // A repeated value option overwrites the earlier one, so the last value wins.
    if (option == "--listen") return listen(option);
    if (option == "--state") return state(option);
    // The seed may be any 64-bit value, 0 included.
    if (option == "--seed") return numberOption(option, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), faults.seed);
    if (option == "--loss") return numberOption(option, 0.0, 1.0, faults.replyLossProbability);
    if (option == "--garbage") return numberOption(option, 0.0, 1.0, faults.garbageProbability);
    if (option == "--trailing-garbage") return numberOption(option, 0.0, 1.0, faults.trailingGarbageProbability);
    if (option == "--delay") return numberOption(option, 0, MAX_DELAY_MS, faults.delayMs);
    // The bounds are typed uint16_t, so from_chars parses into uint16_t and "70000" fails as out
    // of range before the bound check.
    if (option == "--identity") return numberOption(option, std::uint16_t{0}, std::uint16_t{65535}, faults.identity);
    if (option == "--block-loss") return numberOption(option, 0.0, 1.0, faults.blockReplyLossProbability);
    // Zero is accepted and leaves every block answer unchanged.
    if (option == "--wrong-addresses") return numberOption(option, 0, std::numeric_limits<int>::max(), faults.wrongAddressReplies);
    if (option == "--unplug-after") return unplugAfter(option);
    // These periods are optional fields, so a successful period() both sets and enables the cycle.
    if (option == "--decoder-cycle") return period(option, m_options.decoderCycle);
    if (option == "--mode-cycle") return period(option, m_options.modeCycle);
    if (option == "--speaker-dwell") return period(option, faults.speakerDwell);
    // A stray word that follows no value option, such as "foo", also lands here.
    return fail("unknown option \"" + option + "\"");
  }

  static bool flag(bool& flag) {
    flag = true;
    return true;
  }

  bool fail(std::string message) {
    m_error = std::move(message);
    return false;
  }

  // The next argument is taken whatever it looks like, so "--state --seed" makes "--seed" the file
  // name.
  const std::string* value(const std::string& option) {
    if (m_next >= m_args.size()) {
      // The false from fail is dropped here; nullptr tells the caller, and m_error already holds
      // the reason.
      fail(option + " needs a value");
      return nullptr;
    }
    return &m_args[m_next++];
  }

  bool listen(const std::string& option) {
    const std::string* text = value(option);
    if (text == nullptr) return false;
    const auto endpoint = ParseHostPort(*text);
    if (!endpoint) return fail(option + ": \"" + *text + "\" is not HOST:PORT");
    m_options.listen = *endpoint;
    return true;
  }

  bool unplugAfter(const std::string& option) {
    std::uint64_t reports = 0;
    // The lower bound is 1, so "--unplug-after 0" is refused, and the optional is set only on
    // success.
    if (!numberOption(option, std::uint64_t{1}, std::numeric_limits<std::uint64_t>::max(), reports)) return false;
    m_options.faults.unplugAfterReports = reports;
    return true;
  }

  bool state(const std::string& option) {
    const std::string* text = value(option);
    if (text == nullptr) return false;
    // An empty name is refused here; any other text is stored without further checks.
    if (text->empty()) return fail(option + " needs a file name");
    m_options.stateFile = *text;
    return true;
  }

  // A period of 1 ms to an hour, into std::chrono::milliseconds or an optional one.
  template <typename Milliseconds>
  bool period(const std::string& option, Milliseconds& out) {
    // The value is parsed as int within 1..3600000 and then converted, so "0" and "3600001" are
    // both refused.
    int milliseconds = 0;
    if (!numberOption(option, 1, MAX_PERIOD_MS, milliseconds)) return false;
    out = std::chrono::milliseconds(milliseconds);
    return true;
  }

  template <typename Number>
  bool numberOption(const std::string& option, Number low, Number high, Number& out) {
    const std::string* text = value(option);
    if (text == nullptr) return false;
    Number value{};
    // Unsigned types reject "-1" and leading '+' or spaces as invalid input. For double, texts
    // such as "0.5" and "1e-1" parse.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Writing the range as !(low <= value <= high) also refuses NaN, which from_chars accepts for
    // double, because every comparison with NaN is false.
    if (text->empty() || error != std::errc() || end != text->data() + text->size() || !(value >= low && value <= high)) {
      return fail(option + ": \"" + *text + "\" is not a number from " + ToText(low) + " to " + ToText(high));
    }
    out = value;
    return true;
  }

  // The members are references, so the parser must not outlive the arguments, options or error it
  // was given.
  const std::vector<std::string>& m_args;
  SimOptions& m_options;
  std::string& m_error;
  // m_next is the index of the next unread argument, shared by parse() and value().
  std::size_t m_next = 0;
};

}  // namespace

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
  // The parser is a temporary that lives only for this call.
  return OptionParser(args, options, error).parse();
}
