// Input: a sequence of 65-byte input reports (the last one may be short, as a short read is), fed to
// the packet collector and the receive parser as the HID reader feeds them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/ControllerParts.h"
#include "link/HidTransport.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitChannel.h"
#include "link/UnitController.h"
#include "link/protocol/HidPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UnitController link;
  // As during an exchange, so that every valid frame also releases the reply semaphore.
  const ReplyWait waiting(link.parts().channel);
  HidPacketCollector collector;
  for (std::size_t offset = 0; offset < size; offset += HID_REPORT_SIZE) {
    if (const auto packet = collector.feed(ReportData(data + offset, std::min(HID_REPORT_SIZE, size - offset)))) link.parts().parser.onPacket(*packet);
  }
  return 0;
}
