#pragma once
#include "link/ports/HidPort.h"

// The unit on USB, through hidapi's hidraw backend.
class UsbHidPort : public HidPort {
 public:
  UsbHidPort();
  ~UsbHidPort() override;
  OpenResult open(std::uint16_t vendorId, std::uint16_t productId) override;
  // "HID_VID_4084_PID_4357" for the Zeltra unit.
  std::string lockName(std::uint16_t vendorId, std::uint16_t productId) const override;
};
