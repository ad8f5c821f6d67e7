/*
 * Checks how MakeHidPort turns a device string into a port: usb by serial or bus position, the
 * in-process sim unit, and tcp by host and port. An accepted string gives a port whose lock name
 * carries the serial, bus path or host and port, an empty lock name for sim, and an empty error. A
 * rejected string gives a null port and an error that repeats the input.
 */
#include "devices/PortSelection.h"

#include <gtest/gtest.h>

#include <string>

#include "link/protocol/DspCodes.h"

namespace {

// Each port shows which unit it reaches by the lock that keeps other programs off that unit.
TEST(PortSelection, MakesThePortNamed) {
  // The lock name keeps the host without the brackets an IPv6 address needs in the device string,
  // and joins host and port with an underscore.
  const struct {
    const char* device;
    const char* lockName;
  } cases[] = {
      {"usb:ZL0001", "HID_VID_4084_PID_4357_SN_ZL0001"},
      {"usb:@1-2.4", "HID_VID_4084_PID_4357_AT_1-2.4"},
      {"sim", ""},
      {"tcp:127.0.0.1:4000", "TCP_127.0.0.1_4000"},
      {"tcp:[::1]:65535", "TCP_::1_65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    std::string error;
    const auto port = MakeHidPort(c.device, error);
    // ASSERT rather than EXPECT, so a null port ends this case before the dereference below.
    ASSERT_NE(port, nullptr) << error;
    EXPECT_EQ(port->lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), c.lockName);
    EXPECT_EQ(error, "");
  }
}

TEST(PortSelection, SimIsAUnitInThisProcess) {
  std::string error;
  const auto port = MakeHidPort("sim", error);
  ASSERT_NE(port, nullptr) << error;
  // The sim unit opens with the vendor and product ids and hands back a connection.
  const OpenResult opened = port->open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  EXPECT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
  EXPECT_NE(opened.connection, nullptr);
}

TEST(PortSelection, RefusesAnythingElse) {
  // A tcp string is refused without a port, with port 0 or above 65535, and with an unbracketed
  // IPv6 host. Unknown schemes list every accepted form. Matching is case-sensitive, so "USB"
  // fails, and an empty string still appears in the message.
  const struct {
    const char* device;
    const char* error;
  } cases[] = {
      {"tcp:localhost", "expected tcp:HOST:PORT, got tcp:localhost"},
      {"tcp:localhost:0", "expected tcp:HOST:PORT, got tcp:localhost:0"},
      {"tcp:localhost:65536", "expected tcp:HOST:PORT, got tcp:localhost:65536"},
      {"tcp:::1:4000", "expected tcp:HOST:PORT, got tcp:::1:4000"},
      {"usb:", "unknown device usb: (usb, usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS, sim or tcp:HOST:PORT)"},
      {"USB", "unknown device USB (usb, usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS, sim or tcp:HOST:PORT)"},
      {"simulator", "unknown device simulator (usb, usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS, sim or tcp:HOST:PORT)"},
      {"", "unknown device  (usb, usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS, sim or tcp:HOST:PORT)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    std::string error;
    EXPECT_EQ(MakeHidPort(c.device, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
