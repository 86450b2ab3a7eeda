// The USB-CAN adapter library as the CAN cockpit driver uses it: seven
// functions over a two-channel adapter, a 24-byte frame record and a 16-byte
// channel configuration record.
//
// This build's library is a stand-in: the adapter is a virtual bus that the
// virtual cockpit (or a test) serves, see vcan/bus.h. Without a bus
// listening the adapter is absent and VCI_OpenDevice fails.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

// Adapter type of the two-channel USB-CAN adapter.
inline constexpr uint32_t kVciDeviceTypeUsbCan2 = 4;

#pragma pack(push, 1)
// One CAN frame as the adapter takes and hands it back.
struct VciCanFrame {
  uint32_t id;          // CAN identifier (29 bits when extended)
  uint32_t timeStamp;   // adapter time stamp of a received frame
  uint8_t timeFlag;     // 1 when timeStamp is valid
  uint8_t sendType;     // 0 normal (automatic retransmission), 1 single transmission
  uint8_t remoteFlag;   // 1 remote frame
  uint8_t externFlag;   // 1 extended (29-bit) identifier
  uint8_t dataLen;      // 0 to 8
  uint8_t data[8];
  uint8_t reserved[3];
};
static_assert(sizeof(VciCanFrame) == 24);
static_assert(offsetof(VciCanFrame, dataLen) == 12);
static_assert(offsetof(VciCanFrame, data) == 13);

// Channel configuration passed to VCI_InitCAN.
struct VciInitConfig {
  uint32_t accCode;   // acceptance code
  uint32_t accMask;   // acceptance mask (0xFFFFFFFF: accept every identifier)
  uint32_t reserved;
  uint8_t filter;     // 3: extended frames only
  uint8_t timing0;    // bus timing register 0
  uint8_t timing1;    // bus timing register 1
  uint8_t mode;       // 0 normal operation
};
static_assert(sizeof(VciInitConfig) == 16);
static_assert(offsetof(VciInitConfig, filter) == 12);
#pragma pack(pop)

// Every function returns 1 for success unless stated otherwise.
FTD_API int32_t VCI_OpenDevice(uint32_t devType, uint32_t devIndex, uint32_t reserved);
FTD_API int32_t VCI_CloseDevice(uint32_t devType, uint32_t devIndex);
FTD_API int32_t VCI_InitCAN(uint32_t devType, uint32_t devIndex, uint32_t channel,
                            const VciInitConfig* config);
FTD_API int32_t VCI_StartCAN(uint32_t devType, uint32_t devIndex, uint32_t channel);
FTD_API int32_t VCI_ClearBuffer(uint32_t devType, uint32_t devIndex, uint32_t channel);
// Number of frames the adapter accepted (0 to count).
FTD_API int32_t VCI_Transmit(uint32_t devType, uint32_t devIndex, uint32_t channel,
                             const VciCanFrame* frames, uint32_t count);
// Number of frames stored into the buffer (0 to capacity), negative on error
// (adapter not open, channel not started, bad arguments). With waitTimeMs
// above 0 and no frame in the channel's buffer, the call waits up to that
// many milliseconds for one and returns as soon as frames are there; 0 or
// less never waits.
FTD_API int32_t VCI_Receive(uint32_t devType, uint32_t devIndex, uint32_t channel,
                            VciCanFrame* buffer, uint32_t capacity, int32_t waitTimeMs);

// Stand-in only: a connector that VCI_OpenDevice calls instead of connecting
// to the bus socket. It returns a connected SOCK_SEQPACKET descriptor (owned
// by the caller from then on) or -1. The in-process bus of vcan/bus.h sets it;
// nullptr restores the socket path.
using VcanConnector = int (*)(void* context, uint32_t devIndex);
FTD_API void VCAN_SetConnector(VcanConnector connector, void* context);
