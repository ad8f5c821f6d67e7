#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16/MODBUS: init 0xFFFF, reflected polynomial 0xA001, no final XOR.
std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t size);
