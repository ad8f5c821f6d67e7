#pragma once
// A real Mosquitto broker for the tests, on 127.0.0.1 and ports of its own, in a folder of its own
// that goes with it: users with passwords, an ACL, no persistence, and a TLS listener on request
// with a certificate for 127.0.0.1 and localhost from a CA made for the test (and a second CA that
// did not sign it).
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

struct BrokerUser {
  std::string name;
  std::string password;
};

struct MosquittoBrokerSetup {
  std::vector<BrokerUser> users;
  // Lines of Mosquitto's acl_file: "user NAME", "topic readwrite|read|write TOPIC", "pattern ...".
  std::vector<std::string> acl;
  bool tls = false;
};

class MosquittoBroker {
 public:
  // Makes the folder and starts the broker; error() tells what failed.
  explicit MosquittoBroker(MosquittoBrokerSetup setup);
  ~MosquittoBroker();
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  // Empty once the broker takes connections.
  const std::string& error() const { return m_error; }
  // Kills the broker: its clients lose their connections.
  void stop();
  // Starts it again on the same ports; false (error() says why) when it takes no connections.
  bool start();

  int port() const { return m_port; }
  int tlsPort() const { return m_tlsPort; }
  const std::string& folder() const { return m_folder; }
  std::string caFile() const { return m_folder + "/ca.crt"; }
  std::string otherCaFile() const { return m_folder + "/other-ca.crt"; }
  // A file in the folder with this content, its mode 0600; its path.
  std::string writeFile(const std::string& name, const std::string& content) const;

 private:
  bool writeUsers();
  bool makeCertificates();
  void writeConfig();
  // Runs a program to its end; false with the error set when it fails.
  bool run(const std::vector<std::string>& args);
  bool takesConnections();

  const MosquittoBrokerSetup m_setup;
  std::string m_folder;
  int m_port = 0;
  int m_tlsPort = 0;
  std::unique_ptr<ChildProcess> m_broker;
  std::string m_error;
};
