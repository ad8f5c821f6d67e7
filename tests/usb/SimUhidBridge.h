#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sim/SimUnit.h"
#include "tests/usb/UhidDevice.h"

// Plugs the simulated unit into this machine's HID stack: it appears as a USB HID device with the
// Zeltra's vendor and product ids, and a thread of its own carries each report the PC writes to the
// unit and each report of the unit back.
class SimUhidBridge {
 public:
  // The serial tells units of one test apart; by default one for this process.
  explicit SimUhidBridge(std::shared_ptr<SimUnit> unit, std::string serial = {});
  ~SimUhidBridge();
  SimUhidBridge(const SimUhidBridge&) = delete;
  SimUhidBridge& operator=(const SimUhidBridge&) = delete;

  // False with the reason in error when the kernel refuses the device.
  bool plugIn(std::string& error);
  // As pulling the cable: the device is gone, and the unit forgets what it had not yet sent.
  void unplug();

  // The kernel has started the device: it took the report descriptor and a driver bound it.
  bool started() const { return m_started.load(std::memory_order_acquire); }
  std::optional<std::filesystem::path> hidrawNode() const;
  const std::string& serial() const { return m_serial; }
  // The first thing that went wrong while carrying reports; empty when nothing did.
  std::string problem() const;

 private:
  void serve();
  void handle(const uhid_event& event);
  void sendUnitReports();
  void noteProblem(const std::string& problem);

  std::shared_ptr<SimUnit> m_unit;
  std::string m_serial;
  std::unique_ptr<UhidDevice> m_device;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_started{false};
  mutable std::mutex m_problemMutex;
  std::string m_problem;
};
