/*
 * Runs MosquittoConnection against a real broker that each test fixture starts, with two users and
 * an ACL. The tests cover password checks, message flow, retained messages, ACL drops, wills,
 * clean stops, reconnection and TLS. Each Client pairs a connection with a ConnectionRecorder, and
 * the tests wait on the connections, disconnect reasons and messages that the recorder collects.
 * The fixture's connected() helper queues filters before start and waits for the first connection,
 * so filters given before start must reach the broker on connect. The will test kills a separate
 * process so that the broker, not the client, publishes the will.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

#include "broker/MosquittoConnection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConnectionRecorder.h"
#include "tests/support/MosquittoBroker.h"

namespace {
using std::chrono::seconds;

// Credentials written to the broker's password file; ALICE is limited by the ACL in AliceAndAdmin,
// ADMIN is not.
const BrokerUser ALICE{"alice", "alice's secret"};
const BrokerUser ADMIN{"admin", "admin's secret"};

// A broker where alice has her own branch of topics and admin reads everything.
MosquittoBrokerSetup AliceAndAdmin(bool tls = false) {
  // Users first, then ACL lines in broker configuration form: ALICE may read and write only under
  // units/alice/ and read status/, ADMIN reads and writes every topic (#). The flag asks the
  // broker to serve TLS as well.
  return {{ALICE, ADMIN},
          {"user alice", "topic readwrite units/alice/#", "topic read status/#", "user admin", "topic readwrite #"},
          tls};
}

// A started connection and what it told.
struct Client {
  // The will, when given, goes to the connection at construction, so it is registered with the
  // broker on every connect of that connection.
  Client(BrokerEndpoint endpoint, const std::string& id, std::optional<MqttWill> will = std::nullopt)
      : connection(std::make_unique<MosquittoConnection>(std::move(endpoint), id, std::move(will))) {}
  // The returned string is only the start error, empty when start succeeded; whether the broker
  // accepted the client arrives later, through the recorder's handlers.
  std::string start() { return connection->start(recorder.handlers()); }

  // Declared before the connection so it is destroyed after it: members die in reverse order, so
  // the connection, whose handlers write into this recorder, is gone first.
  ConnectionRecorder recorder;
  std::unique_ptr<MosquittoConnection> connection;  // gone before the recorder
};

class MosquittoConnectionTest : public testing::Test {
 protected:
  // A broker that failed to come up fails each test at once, rather than through connection
  // timeouts.
  void SetUp() override { ASSERT_EQ(m_broker.error(), ""); }

  // Plain MQTT on the broker's local port, with the user's credentials and an empty CA file.
  BrokerEndpoint plain(const BrokerUser& user) const { return {"127.0.0.1", m_broker.port(), false, user.name, user.password, ""}; }

  // A client connected, its filters subscribed before it connected.
  std::unique_ptr<Client> connected(const BrokerEndpoint& endpoint, const std::string& id, const std::vector<std::string>& filters = {},
                                    std::optional<MqttWill> will = std::nullopt) {
    // The checks are EXPECTs rather than ASSERTs so the caller still gets the client and the test
    // reports every failure; a test begins only once one connection is recorded.
    auto client = std::make_unique<Client>(endpoint, id, std::move(will));
    for (const std::string& filter : filters) client->connection->subscribe(filter);
    EXPECT_EQ(client->start(), "");
    EXPECT_TRUE(client->recorder.waitConnections(1)) << id << " not connected";
    return client;
  }

  MosquittoBroker m_broker{AliceAndAdmin()};
};

TEST_F(MosquittoConnectionTest, MessagesFlowBetweenUsersWithTheirPasswords) {
  // The single-level wildcard + matches units/alice/state, so ADMIN sees ALICE's messages.
  const auto admin = connected(plain(ADMIN), "admin", {"units/+/state"});
  const auto alice = connected(plain(ALICE), "alice");
  EXPECT_TRUE(alice->connection->isConnected());
  // publish returns true only while connected; the last argument is the retained flag.
  EXPECT_TRUE(alice->connection->publish("units/alice/state", "{\"volume\":-12}", false));

  MqttMessage message;
  ASSERT_TRUE(admin->recorder.waitMessage("units/alice/state", message));
  EXPECT_EQ(message.payload, "{\"volume\":-12}");
  EXPECT_FALSE(message.retained);
  // A successful exchange leaves no disconnect reason on the publishing side.
  EXPECT_TRUE(alice->recorder.reasons().empty());
}

TEST_F(MosquittoConnectionTest, AWrongPasswordIsRefusedWithAReasonAndNeverConnects) {
  // Three refusals: a known user with a wrong password, an unknown user, and empty credentials.
  for (const BrokerUser& user : {BrokerUser{"alice", "not alice's secret"}, BrokerUser{"mallory", "anything"}, BrokerUser{"", ""}}) {
    Client client(plain(user), "intruder");
    // start itself succeeds; the refusal comes back from the broker as a disconnect reason.
    ASSERT_EQ(client.start(), "");
    ASSERT_TRUE(client.recorder.waitReason()) << user.name;
    EXPECT_NE(client.recorder.reasons().front().find("not authorised"), std::string::npos) << client.recorder.reasons().front();
    // Skipped for the empty password, since find("") would match at position 0 of any reason.
    if (!user.password.empty()) {
      EXPECT_EQ(client.recorder.reasons().front().find(user.password), std::string::npos);
    }
    // No connected handler ever ran, and the connection still refuses to publish.
    EXPECT_EQ(client.recorder.connections(), 0);
    EXPECT_FALSE(client.connection->isConnected());
    EXPECT_FALSE(client.connection->publish("units/alice/state", "x", false));
  }
}

TEST_F(MosquittoConnectionTest, ARetainedMessageReachesALaterSubscriberMarkedRetained) {
  {
    const auto alice = connected(plain(ALICE), "alice");
    // Published retained; the block then waits for a later message of ALICE's own before her
    // connection is destroyed.
    ASSERT_TRUE(alice->connection->publish("units/alice/state", "on", true));
    // The message is the broker's once a later message of the same connection came back.
    alice->connection->subscribe("units/alice/mark");
    ASSERT_TRUE(alice->connection->publish("units/alice/mark", "", false));
    MqttMessage mark;
    ASSERT_TRUE(alice->recorder.waitMessage("units/alice/mark", mark));
  }
  // ADMIN connects only after ALICE's connection is gone, so the message can only come from what
  // the broker kept, and it must be flagged retained.
  const auto admin = connected(plain(ADMIN), "admin", {"units/#"});
  MqttMessage message;
  ASSERT_TRUE(admin->recorder.waitMessage("units/alice/state", message));
  EXPECT_EQ(message.payload, "on");
  EXPECT_TRUE(message.retained);
}

TEST_F(MosquittoConnectionTest, APublishOutsideTheAclDoesNotReachOthers) {
  const auto admin = connected(plain(ADMIN), "admin", {"#"});
  const auto alice = connected(plain(ALICE), "alice");
  // The broker drops what alice may not write without a word; her messages arrive in order.
  EXPECT_TRUE(alice->connection->publish("units/bob/state", "forged", false));
  EXPECT_TRUE(alice->connection->publish("status/alice", "forged", false));
  EXPECT_TRUE(alice->connection->publish("units/alice/state", "mine", false));
  MqttMessage message;
  // Because ALICE's messages arrive in order, the forged ones would have come before "mine" had
  // the broker passed them; checking messages() after "mine" covers both.
  ASSERT_TRUE(admin->recorder.waitMessage("units/alice/state", message));
  for (const MqttMessage& m : admin->recorder.messages()) EXPECT_NE(m.payload, "forged") << m.topic;
}

TEST_F(MosquittoConnectionTest, TheWillIsPublishedRetainedWhenAClientVanishes) {
  const auto admin = connected(plain(ADMIN), "admin", {"status/#"});
  // A separate process given port, user, password, will topic and will payload; killing it with
  // SIGKILL gives it no chance to disconnect, so the broker must publish the will.
  ChildProcess vanishing({ZELTRA_WILL_CLIENT_PROGRAM, std::to_string(m_broker.port()), ADMIN.name, ADMIN.password, "status/unit-7", "offline"});
  // Waiting for the child's "connected" line makes sure the will is registered before the kill.
  ASSERT_EQ(vanishing.outputLine(), "connected");
  vanishing.signal(SIGKILL);
  vanishing.wait();

  MqttMessage will;
  ASSERT_TRUE(admin->recorder.waitMessage("status/unit-7", will));
  EXPECT_EQ(will.payload, "offline");
  // Kept by the broker for those who come later.
  const auto later = connected(plain(ALICE), "alice", {"status/#"});
  ASSERT_TRUE(later->recorder.waitMessage("status/unit-7", will));
  EXPECT_EQ(will.payload, "offline");
  EXPECT_TRUE(will.retained);
}

TEST_F(MosquittoConnectionTest, StoppingDisconnectsCleanlyWithoutTheWill) {
  const auto admin = connected(plain(ADMIN), "admin", {"status/#"});
  auto alice = connected(plain(ALICE), "alice", {}, MqttWill{"status/alice", "offline"});
  // stop disconnects on request, which must not make the broker send the will.
  alice->connection->stop();
  EXPECT_FALSE(alice->connection->isConnected());
  EXPECT_FALSE(alice->connection->publish("units/alice/state", "late", false));
  // The streamed front() runs only when the check fails, that is when reasons() is not empty.
  EXPECT_TRUE(alice->recorder.reasons().empty()) << "no handler on a stop: " << alice->recorder.reasons().front();
  // Destroying the stopped connection must not publish the will either.
  alice.reset();

  // ADMIN's own mark coming back shows the broker handled everything before it, so the absence of
  // status/alice afterwards means no will was sent.
  ASSERT_TRUE(admin->connection->publish("status/mark", "", false));
  MqttMessage mark;
  ASSERT_TRUE(admin->recorder.waitMessage("status/mark", mark));
  for (const MqttMessage& m : admin->recorder.messages()) EXPECT_NE(m.topic, "status/alice");
}

TEST_F(MosquittoConnectionTest, ReconnectsAfterTheBrokerComesBackAndRenewsItsSubscriptions) {
  const auto admin = connected(plain(ADMIN), "admin", {"units/+/command"});
  const auto alice = connected(plain(ALICE), "alice");

  // Both clients must notice the lost broker and report a reason.
  m_broker.stop();
  ASSERT_TRUE(admin->recorder.waitReason());
  ASSERT_TRUE(alice->recorder.waitReason());
  EXPECT_FALSE(admin->connection->isConnected());
  // While disconnected, publish returns false rather than reporting success.
  EXPECT_FALSE(alice->connection->publish("units/alice/command", "lost", false));

  ASSERT_TRUE(m_broker.start()) << m_broker.error();
  // waitConnections counts the first connection too, so 2 means one reconnect; the wait is longer
  // to leave room for the connection's retries.
  ASSERT_TRUE(admin->recorder.waitConnections(2, seconds(15)));
  ASSERT_TRUE(alice->recorder.waitConnections(2, seconds(15)));
  ASSERT_TRUE(alice->connection->publish("units/alice/command", "mute", false));
  MqttMessage message;
  // ADMIN receives the command only if its units/+/command filter was subscribed again after the
  // reconnect.
  ASSERT_TRUE(admin->recorder.waitMessage("units/alice/command", message));
  EXPECT_EQ(message.payload, "mute");
}

TEST_F(MosquittoConnectionTest, ASubscriptionMadeWhileConnectedTakesEffect) {
  const auto admin = connected(plain(ADMIN), "admin");
  admin->connection->subscribe("units/alice/#");
  // The same filter twice must still lead to a single delivery per message.
  admin->connection->subscribe("units/alice/#");
  ASSERT_TRUE(admin->connection->publish("units/alice/state", "1", false));
  MqttMessage message;
  ASSERT_TRUE(admin->recorder.waitMessage("units/alice/state", message));
  EXPECT_EQ(admin->recorder.messages().size(), 1u) << "one subscription for a filter given twice";
}

TEST_F(MosquittoConnectionTest, NothingIsPublishedBeforeStart) {
  Client client(plain(ALICE), "alice");
  // Before start nothing is connected and publish returns false.
  EXPECT_FALSE(client.connection->isConnected());
  EXPECT_FALSE(client.connection->publish("units/alice/state", "early", false));
}

class MosquittoTlsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_broker.error(), ""); }
  // TLS port of the same broker with ADMIN's credentials and the given CA file.
  BrokerEndpoint tls(const std::string& host, const std::string& caFile) const { return {host, m_broker.tlsPort(), true, ADMIN.name, ADMIN.password, caFile}; }

  MosquittoBroker m_broker{AliceAndAdmin(true)};
};

TEST_F(MosquittoTlsTest, MessagesFlowWithTheBrokersCa) {
  // An address and a host name, so the broker's certificate must verify for both spellings of the
  // host.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    Client client(tls(host, m_broker.caFile()), "admin-" + host);
    client.connection->subscribe("units/#");
    ASSERT_EQ(client.start(), "");
    // On failure the recorded reasons are printed, so the TLS error shows.
    ASSERT_TRUE(client.recorder.waitConnections(1)) << host << ": " << testing::PrintToString(client.recorder.reasons());
    ASSERT_TRUE(client.connection->publish("units/alice/state", host, false));
    MqttMessage message;
    ASSERT_TRUE(client.recorder.waitMessage("units/alice/state", message)) << host;
    EXPECT_EQ(message.payload, host);
  }
}

TEST_F(MosquittoTlsTest, AnotherCaNeverConnects) {
  // A CA that did not sign the broker's certificate: the handshake fails with a verify error and
  // no connection is ever counted.
  Client client(tls("127.0.0.1", m_broker.otherCaFile()), "admin");
  ASSERT_EQ(client.start(), "");
  ASSERT_TRUE(client.recorder.waitReason());
  EXPECT_NE(client.recorder.reasons().front().find("certificate verify failed"), std::string::npos) << client.recorder.reasons().front();
  EXPECT_EQ(client.recorder.connections(), 0);
}

TEST_F(MosquittoTlsTest, PlainMqttToTheTlsPortNeverConnects) {
  BrokerEndpoint endpoint = tls("127.0.0.1", "");
  // Plain MQTT aimed at the TLS port; start succeeds, but the broker never accepts the client.
  endpoint.tls = false;
  Client client(endpoint, "admin");
  ASSERT_EQ(client.start(), "");
  ASSERT_TRUE(client.recorder.waitReason());
  EXPECT_EQ(client.recorder.connections(), 0);
}

TEST_F(MosquittoTlsTest, AnUnreadableCaFileCannotStart) {
  // A CA file that cannot be read fails start itself, with an error naming the file but not the
  // password.
  Client client(tls("127.0.0.1", m_broker.folder() + "/missing.crt"), "admin");
  const std::string error = client.start();
  EXPECT_NE(error.find("missing.crt"), std::string::npos) << error;
  EXPECT_EQ(error.find(ADMIN.password), std::string::npos) << error;
}
}  // namespace
