// Connects to 127.0.0.1:PORT as USER with a will, prints "connected" and waits to be killed; prints
// the reason and ends when it cannot connect within ten seconds.
// will_client PORT USER PASSWORD WILL_TOPIC WILL_PAYLOAD
#include <unistd.h>

#include <cstdio>
#include <future>
#include <mutex>
#include <string>

#include "broker/MosquittoConnection.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  MosquittoConnection connection({"127.0.0.1", std::stoi(argv[1]), false, argv[2], argv[3], ""}, "will-client", MqttWill{argv[4], argv[5]});
  std::promise<void> connected;
  std::once_flag once;
  MqttHandlers handlers;
  handlers.connected = [&] { std::call_once(once, [&] { connected.set_value(); }); };
  handlers.disconnected = [](const std::string& reason) { std::fprintf(stderr, "%s\n", reason.c_str()); };
  const std::string error = connection.start(handlers);
  if (!error.empty() || connected.get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::printf("not connected %s\n", error.c_str());
    return 1;
  }
  std::printf("connected\n");
  std::fflush(stdout);
  while (true) pause();
}
