#include "bench/ReaderOnSimUnit.h"

#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/MessageLink.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"

ReaderOnSimUnit::ReaderOnSimUnit(const SimFaults& faults) : m_unit(std::make_shared<SimUnit>(faults)) {
  g_hidCmd.Io().SetPort(std::make_unique<SimHidPort>(m_unit));
  m_opened = g_hidCmd.Io().OpenDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status == OpenStatus::Opened;
  if (!m_opened) return;
  ClearParamTables();
  ResetReceiveBuffer();
  g_replySemaphore.Reset();
  g_lastReplyTick.store(TickMs());
  g_linkRunning.store(1);
  StartHidReader();
}

ReaderOnSimUnit::~ReaderOnSimUnit() {
  g_linkRunning.store(0);
  JoinHidReader();
  g_hidCmd.Io().SetPort(nullptr);
}
