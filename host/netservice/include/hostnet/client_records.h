// Per-client records of the host's network service: one ClientRecord per
// connected client with one SubscriptionSlot per subscription code.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "codes/message_code.h"

namespace hostnet {

struct SubscriptionSlot {
  uint8_t sent = 0;         // 0 while the first answer of the slot's group is due
  uint8_t mode = 0;         // SubscriptionMode as the client sent it (low byte, unchecked)
  int32_t clockOffset = 0;  // slot of 0x50F001 only: ElapsedTicks() - the client's time
};

// 96 codes in 97 slots; slot 2 belongs to no code and stays zero.
inline constexpr std::size_t kClientSlotCount = 97;

// What the report publisher keeps per client besides the slots: the G1000
// simulator data report is timed and the stop notice owed per client.
struct ClientReportState {
  uint32_t simDataLastSend = 0;  // TickCount of the last repeated 0x60F001
  uint8_t simDataTimed = 0;      // 1 once a repeated 0x60F001 went out
  uint8_t stopNoticeOwed = 0;    // 1 until a 0x60F001 carrying the stop notice went out
};

struct ClientRecord {
  uint32_t socket = 0;
  sockaddr_in peerAddress{};
  std::array<SubscriptionSlot, kClientSlotCount> slots{};
  ClientReportState reports{};
};

// Slot of a subscription code in ClientRecord::slots (the publisher and the
// dispatcher share it), or -1 for a code the host does not accept:
//   0 0x500001; 1 0x501001; 3-12 0x502001-0x50200A;
//   13-30 0x503001-0x50B002 (two per group, item 001 first);
//   31, 32 0x52A001, 0x52A002; 33-54 0x511001-0x51C002 without 0x515;
//   55-58 0x51E001-0x51F002; 59-78 0x520001-0x529002; 79-88 0x52B001-0x52F002;
//   89-94 0x50C001, 0x50D001, 0x50E001, 0x50F001, 0x510001, 0x510002;
//   95, 96 0x515001, 0x515002.
int ClientSlotIndex(codes::MessageCode code);

// Clients by socket, visited in ascending socket order.
using ClientTable = std::map<uint32_t, std::unique_ptr<ClientRecord>>;

}  // namespace hostnet
