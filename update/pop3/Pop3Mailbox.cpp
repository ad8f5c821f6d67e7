/*
 * Drives a POP3 session through one libcurl easy handle: the constructor fixes server, login,
 * security and timeouts, and each command goes through run, which sets the command, points the
 * callbacks at a fresh Exchange, performs it and maps the libcurl code to a Pop3Failure with a
 * message. m_spent adds up the time inside each perform, and run gives libcurl only what is left
 * of the total. numberInStatus parses the one-line replies of STAT and LIST; header and download
 * keep the body.
 */
#include "update/pop3/Pop3Mailbox.h"

#include <curl/curl.h>

#include <charconv>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

#include "update/text/TextLines.h"

namespace {

// A header of an update mail is small; an update is some megabytes.
constexpr std::size_t LONGEST_HEADER = 1024 * 1024;
constexpr std::size_t LONGEST_MESSAGE = 256 * 1024 * 1024;
constexpr std::size_t LONGEST_STATUS = 512;
// libcurl may end a command a few milliseconds before its time is up.
constexpr auto TIMER_SLACK = std::chrono::milliseconds(50);

// curl_global_init runs once, for the first handle, through the function-local static; if it
// failed, every later handle is null too and run reports that libcurl could not start.
CURL* NewEasyHandle() {
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  return started == CURLE_OK ? curl_easy_init() : nullptr;
}

// What libcurl hands back during one command.
struct Exchange {
  std::string statusLine{};  // the server's last reply line
  std::string body{};
  // longest caps body for this command; tooLarge records that KeepBody refused data, so a write
  // error can be told apart from a broken connection.
  std::size_t longest = 0;
  bool tooLarge = false;
  const Pop3Progress* progress = nullptr;
  std::uint64_t total = 0;
  bool cancelled = false;
};

// Each reply line overwrites the last, cut at its first CR or LF and at LONGEST_STATUS bytes;
// returning the full size tells libcurl all of it was taken.
std::size_t KeepStatusLine(char* data, std::size_t size, std::size_t count, void* exchange) {
  std::string_view line(data, size * count);
  static_cast<Exchange*>(exchange)->statusLine = line.substr(0, std::min(line.find_first_of("\r\n"), LONGEST_STATUS));
  return size * count;
}

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* opaque) {
  auto* exchange = static_cast<Exchange*>(opaque);
  // Returning 0 makes libcurl stop with CURLE_WRITE_ERROR, which FailureOf turns into TooLarge
  // through tooLarge; e.g. with a 1 MiB cap and 1,048,000 bytes held, a 1,000-byte chunk is
  // refused.
  if (exchange->body.size() + size * count > exchange->longest) {
    exchange->tooLarge = true;
    return 0;
  }
  exchange->body.append(data, size * count);
  return size * count;
}

// Counts the bytes handed over: libcurl's own count leaves out those that came with the status line.
int ReportProgress(void* opaque, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* exchange = static_cast<Exchange*>(opaque);
  exchange->cancelled = !(*exchange->progress)(exchange->body.size(), exchange->total);
  return exchange->cancelled ? 1 : 0;
}

std::string UrlOf(const Pop3Server& server) {
  const std::string host = server.host.find(':') == std::string::npos ? server.host : "[" + server.host + "]";
  return (server.security == Pop3Security::Tls ? "pop3s://" : "pop3://") + host + ":" + std::to_string(server.port) + "/";
}

// CURLE_WEIRD_SERVER_REPLY covers both a refusal and a garbled answer, so the kept status line
// decides; write and abort errors count as TooLarge or Cancelled only when this client's own
// callbacks caused them.
Pop3Failure FailureOf(CURLcode code, const Exchange& exchange) {
  switch (code) {
    case CURLE_OK:
      return Pop3Failure::None;
    case CURLE_USE_SSL_FAILED:
      return Pop3Failure::NoStartTls;
    case CURLE_LOGIN_DENIED:
      return Pop3Failure::LoginRefused;
    case CURLE_WEIRD_SERVER_REPLY:
      return exchange.statusLine.starts_with("-ERR") ? Pop3Failure::CommandRefused : Pop3Failure::BadReply;
    case CURLE_WRITE_ERROR:
      return exchange.tooLarge ? Pop3Failure::TooLarge : Pop3Failure::Connection;
    case CURLE_ABORTED_BY_CALLBACK:
      return exchange.cancelled ? Pop3Failure::Cancelled : Pop3Failure::Connection;
    default:
      return Pop3Failure::Connection;
  }
}

}  // namespace

Pop3Mailbox::Pop3Mailbox(const Pop3Server& server, const Pop3Timeouts& timeouts)
    : m_curl(NewEasyHandle()), m_place(server.host + ":" + std::to_string(server.port)), m_total(timeouts.total), m_error(CURL_ERROR_SIZE, '\0') {
  if (m_curl == nullptr) return;
  if (!server.caFile.empty()) curl_easy_setopt(m_curl, CURLOPT_CAINFO, server.caFile.c_str());
  curl_easy_setopt(m_curl, CURLOPT_URL, UrlOf(server).c_str());
  curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
  // StartTls demands STLS before the login and fails with CURLE_USE_SSL_FAILED when the server
  // lacks it; Tls is already encrypted by the pop3s scheme, and None talks in clear.
  curl_easy_setopt(m_curl, CURLOPT_USE_SSL, static_cast<long>(server.security == Pop3Security::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  curl_easy_setopt(m_curl, CURLOPT_USERNAME, server.account.c_str());
  curl_easy_setopt(m_curl, CURLOPT_PASSWORD, server.password.c_str());
  curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
  // A server that stops sending: no reply line, or less than a byte a second, for that long.
  curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeouts.stall.count()));
  curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stall.count()));
  curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error.data());
  curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, KeepStatusLine);
  curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
}

Pop3Mailbox::~Pop3Mailbox() {
  if (m_curl != nullptr) curl_easy_cleanup(m_curl);
}

Pop3Result<std::string> Pop3Mailbox::run(const std::string& command, bool withBody, std::size_t longest, const Pop3Progress* progress,
                                         std::uint64_t total) {
  if (m_curl == nullptr) return {{}, Pop3Failure::Connection, "libcurl could not start"};
  // The time left of the total becomes this command's whole timeout; e.g. a 600 s total with 590.4
  // s spent gives 9,600 ms.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_total - m_spent);
  if (left.count() <= 0) return {{}, Pop3Failure::Connection, overTime()};
  Exchange exchange{.longest = longest, .progress = progress, .total = total};
  curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, command.c_str());
  // NOBODY makes libcurl take only the status line, which holds the whole answer of STAT and LIST.
  curl_easy_setopt(m_curl, CURLOPT_NOBODY, withBody ? 0L : 1L);
  curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, progress != nullptr ? 0L : 1L);
  curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &exchange);
  curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  const auto start = std::chrono::steady_clock::now();
  CURLcode code = curl_easy_perform(m_curl);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  m_spent += elapsed;
  // A timeout counts as the total running out only if this command used up what was left, within
  // TIMER_SLACK; e.g. 9,600 ms left and 9,560 ms elapsed gives 9,610 ≥ 9,600, so overTime is told,
  // while an earlier connect or stall timeout keeps libcurl's text.
  const bool timedOut = code == CURLE_OPERATION_TIMEDOUT && elapsed + TIMER_SLACK >= left;
  // libcurl need not report the last bytes: the progress ends at the whole.
  if (code == CURLE_OK && progress != nullptr && ReportProgress(&exchange, 0, 0, 0, 0) != 0) code = CURLE_ABORTED_BY_CALLBACK;
  const Pop3Failure failure = FailureOf(code, exchange);
  switch (failure) {
    case Pop3Failure::None:
      return {withBody ? std::move(exchange.body) : std::move(exchange.statusLine)};
    case Pop3Failure::CommandRefused:
      return {{}, failure, "the mail server " + m_place + " refused " + command + ": " + Printable(exchange.statusLine)};
    case Pop3Failure::TooLarge:
      return {{}, failure, "the reply of the mail server " + m_place + " to " + command + " is too long"};
    case Pop3Failure::Cancelled:
      return {{}, failure, "cancelled"};
    case Pop3Failure::NoStartTls:
      return {{}, failure, "the mail server " + m_place + " offers no encrypted login (STLS); to log in without encryption, write " +
                               "security = none in the update settings"};
    default: {
      if (timedOut) return {{}, failure, overTime()};
      // When libcurl left no text in m_error, curl_easy_strerror gives the general text for the
      // code.
      const std::string reason = m_error.front() != '\0' ? m_error.c_str() : curl_easy_strerror(code);
      return {{}, failure, "the mail server " + m_place + ": " + reason};
    }
  }
}

std::string Pop3Mailbox::overTime() const {
  return "the mail server " + m_place + " took longer than the " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_total).count()) +
         " s one check may take";
}

// Splits the status line at blanks: words[0] must be "+OK" and words[field + 1] all digits; e.g.
// STAT "+OK 3 4821" with field 0 gives 3, and LIST "+OK 2 4096" with field 1 gives 4096.
Pop3Result<std::uint64_t> Pop3Mailbox::numberInStatus(const std::string& command, std::size_t field) {
  Pop3Result<std::string> reply = run(command, false, 0);
  if (!reply.ok()) return {0, reply.failure, std::move(reply.message)};
  std::istringstream line(reply.value);
  std::vector<std::string> words{std::istream_iterator<std::string>(line), std::istream_iterator<std::string>()};
  std::uint64_t number = 0;
  const bool read = words.size() > field + 1 && words[0] == "+OK" && [&] {
    const std::string& word = words[field + 1];
    const auto [next, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    return error == std::errc() && next == word.data() + word.size();
  }();
  if (!read) return {0, Pop3Failure::BadReply, "the mail server " + m_place + " answered " + command + " with " + Printable(reply.value)};
  return {number};
}

Pop3Result<std::uint32_t> Pop3Mailbox::messageCount() {
  Pop3Result<std::uint64_t> count = numberInStatus("STAT", 0);
  // STAT is read as 64-bit so a count beyond uint32 is caught here instead of wrapping in the cast
  // below.
  if (count.ok() && count.value > std::numeric_limits<std::uint32_t>::max()) {
    return {0, Pop3Failure::BadReply, "the mail server " + m_place + " counts more messages than a mailbox can hold"};
  }
  return {static_cast<std::uint32_t>(count.value), count.failure, std::move(count.message)};
}

Pop3Result<std::string> Pop3Mailbox::header(std::uint32_t message) { return run("TOP " + std::to_string(message) + " 0", true, LONGEST_HEADER); }

Pop3Result<std::string> Pop3Mailbox::download(std::uint32_t message, const Pop3Progress& progress) {
  const std::string number = std::to_string(message);
  // Without a size the progress runs without a total.
  const Pop3Result<std::uint64_t> size = numberInStatus("LIST " + number, 1);
  // A failed LIST is not an error here: size.value stays 0 and RETR still runs, under the larger
  // cap LONGEST_MESSAGE.
  return run("RETR " + number, true, LONGEST_MESSAGE, progress ? &progress : nullptr, size.value);
}
