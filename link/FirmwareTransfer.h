#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The exchanges of a firmware upgrade, run on the link worker. Each request is sent again until the
// unit gives the expected answer or its tries are used up; every exchange ends once the link stops.

inline constexpr std::size_t UPGRADE_BLOCK_SIZE = 256;

struct UnitLinkState;

// Begin with the target number (1..3), answered by target | 0x80: up to 12 tries of 2 s.
bool EnterUpgradeMode(UnitLinkState& link, int target);

// True once the upgrade was cancelled (LINK_REQ_UPGRADING cleared).
bool UpgradeCancelled(const UnitLinkState& link);

enum class TransferEnd { Sent, Cancelled, Failed };
// Sends the image a page at a time, every page whole in pageSize / 256 blocks at their 24-bit image
// address, each block answered by its address (up to 11 sends of 5 s each): the unit may write a
// flash page only once it has the page's last block. What lies past the image's end is 0xFF. Before
// each page it reports
// the page's address as the progress position and stops when the transfer was cancelled
// (LINK_REQ_UPGRADING cleared).
TransferEnd SendImage(UnitLinkState& link, std::span<const std::uint8_t> image, std::size_t pageSize);

// End with 0xFF, answered by 0xFF: up to 12 tries of 2 s.
bool LeaveUpgradeMode(UnitLinkState& link);
