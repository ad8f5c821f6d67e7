#pragma once
#include "link/ports/HidPort.h"

// The unit on USB, through hidapi's hidraw backend.
class UsbHidPort : public HidPort {
 public:
  UsbHidPort();
  ~UsbHidPort() override;
  OpenResult Open(std::uint16_t vendorId, std::uint16_t productId) override;
};
