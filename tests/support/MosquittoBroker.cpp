/*
 * Runs a Mosquitto broker as a child process inside a private temporary folder. The constructor
 * makes the folder, adds users with the Mosquitto password tool, optionally makes two CAs and a
 * server certificate with openssl, and writes the ACL. It then picks free loopback ports and calls
 * start, up to five times. start rewrites the config for the current ports, launches the broker
 * and polls until every listener accepts; otherwise it kills the broker and puts its stderr and
 * log into m_error, just as run does with a failing tool's stderr.
 */
#include "tests/support/MosquittoBroker.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// A port nobody listens on now.
int FreePort() {
  // Binding to port 0 lets the kernel pick an unused port, which getsockname reads back; the
  // result is 0 if either call fails. The socket is closed before the broker binds, so another
  // process can take the port in between.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// True when a TCP connect to the loopback port succeeds; nothing is sent before the socket closes.
bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return accepted;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

constexpr int FIRST_START_TRIES = 5;  // a port taken by someone else in between
}  // namespace

MosquittoBroker::MosquittoBroker(MosquittoBrokerSetup setup) : m_setup(std::move(setup)) {
  // mkdtemp fills in the trailing XXXXXX in place, so the buffer must be writable.
  std::string pattern = (std::filesystem::temp_directory_path() / "zeltra-mosquitto-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    m_error = "cannot make a folder for the broker";
    return;
  }
  m_folder = pattern;
  // On these failures run has already set m_error, m_port stays 0 and no broker runs.
  if (!writeUsers() || (m_setup.tls && !makeCertificates())) return;
  writeFile("acl", [this] {
    std::string lines;
    for (const std::string& line : m_setup.acl) lines += line + "\n";
    return lines;
  }());
  // Each try takes fresh ports; after the last failed try m_error holds that try's message.
  for (int tries = 0; tries < FIRST_START_TRIES; ++tries) {
    m_port = FreePort();
    m_tlsPort = m_setup.tls ? FreePort() : 0;
    if (start()) return;
  }
}

MosquittoBroker::~MosquittoBroker() {
  stop();
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
}

std::string MosquittoBroker::writeFile(const std::string& name, const std::string& content) const {
  const std::string path = m_folder + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  // Applied after writing, so a file that already existed is also limited to owner read and write.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return path;
}

bool MosquittoBroker::run(const std::vector<std::string>& args) {
  const ProgramResult result = RunProgram(args);
  if (result.status != 0) m_error = args[0] + " failed: " + result.err;
  return result.status == 0;
}

bool MosquittoBroker::writeUsers() {
  // The empty file exists before the tool adds users to it; each user is one batch call, and the
  // first failure skips the rest.
  const std::string file = writeFile("passwd", "");
  for (const BrokerUser& user : m_setup.users) {
    if (!run({ZELTRA_MOSQUITTO_PASSWD_PROGRAM, "-b", file, user.name, user.password})) return false;
  }
  return true;
}

bool MosquittoBroker::makeCertificates() {
  const std::string openssl = ZELTRA_OPENSSL_PROGRAM;
  const auto newCa = [&](const std::string& name) {
    return run({openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=Test " + name,
                "-keyout", m_folder + "/" + name + ".key", "-out", m_folder + "/" + name + ".crt"});
  };
  const std::string extensions = writeFile("server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  // ca must exist before it signs server.csr; other-ca signs nothing, so it cannot verify the
  // server certificate.
  return newCa("ca") && newCa("other-ca") &&
         run({openssl, "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=localhost", "-keyout", m_folder + "/server.key",
              "-out", m_folder + "/server.csr"}) &&
         run({openssl, "x509", "-req", "-in", m_folder + "/server.csr", "-CA", caFile(), "-CAkey", m_folder + "/ca.key", "-days", "2", "-extfile", extensions, "-out",
              m_folder + "/server.crt"});
}

void MosquittoBroker::writeConfig() {
  // With per_listener_settings false, both listeners share the password file and ACL; anonymous
  // clients are refused and nothing is kept between starts.
  std::string config = "per_listener_settings false\nallow_anonymous false\npersistence false\nuser root\n";
  config += "password_file " + m_folder + "/passwd\nacl_file " + m_folder + "/acl\n";
  config += "log_dest file " + m_folder + "/mosquitto.log\nlog_type error\nlog_type warning\nlog_type notice\n";
  config += "listener " + std::to_string(m_port) + " 127.0.0.1\n";
  if (m_setup.tls) {
    config += "listener " + std::to_string(m_tlsPort) + " 127.0.0.1\n";
    config += "cafile " + caFile() + "\ncertfile " + m_folder + "/server.crt\nkeyfile " + m_folder + "/server.key\n";
  }
  writeFile("mosquitto.conf", config);
}

bool MosquittoBroker::start() {
  // Stopping first lets start run on a live broker; the config is rewritten each time for the
  // current ports.
  stop();
  m_error.clear();
  writeConfig();
  // The broker dies with this process, whatever ends it.
  m_broker = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/setpriv", "--pdeathsig", "KILL", ZELTRA_MOSQUITTO_PROGRAM, "-c", m_folder + "/mosquitto.conf"});
  if (takesConnections()) return true;
  std::string out;
  std::string err;
  // Reaching here means the broker exited or never accepted within the deadline, so it is killed
  // and reaped to collect its stderr.
  m_broker->signal(SIGKILL);
  m_broker->finish(out, err);
  m_broker.reset();
  m_error = "mosquitto did not start: " + err + ReadAll(m_folder + "/mosquitto.log");
  return false;
}

bool MosquittoBroker::takesConnections() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Leaving as soon as the broker exits avoids waiting the full ten seconds on a bad config or a
  // taken port; probes repeat every 10 ms.
  while (m_broker->running() && std::chrono::steady_clock::now() < deadline) {
    if (Accepts(m_port) && (!m_setup.tls || Accepts(m_tlsPort))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void MosquittoBroker::stop() {
  // Does nothing without a broker, so start and the destructor may both call it.
  if (!m_broker) return;
  m_broker->signal(SIGKILL);
  m_broker->wait();
  m_broker.reset();
}
