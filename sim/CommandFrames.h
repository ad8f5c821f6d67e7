#pragma once
#include <functional>
#include <span>

#include "link/protocol/DspFrame.h"

// Finds the commands in the payload of one packet from the PC. A command with a payload of 250 bytes
// or more (a firmware block) carries 0xFF as its length byte; the PC sends it alone in its packet, so
// its true length is the packet's. Everything else is scanned as ordinary frames.
void ScanCommandFrames(std::span<const std::uint8_t> packet, const std::function<void(const DspFrameView&)>& onFrame);
