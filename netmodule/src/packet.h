// The packet frame: marker, 16-bit big-endian total length, five big-endian
// 32-bit words, optional payload.
#pragma once
#include <cstdint>
#include <vector>

#include "cycle_buffer.h"

namespace kovra {

inline constexpr uint32_t kWordsLen = 20;           // five u32 words
inline constexpr uint32_t kMaxWireLen = 65535;      // the length field is 16 bits
inline constexpr uint32_t kKeepAliveLen = 27;       // "KOVRA" + length + five zero words

struct PacketWords {
  uint32_t reserved = 0;
  uint32_t code = 0;
  uint32_t value = 0;
  uint32_t param1 = 0;
  uint32_t param2 = 0;
};

// Total length of a packet with this marker and payload.
inline uint64_t PacketSize(uint32_t markerLen, uint32_t dataLen) { return uint64_t{markerLen} + 2 + kWordsLen + dataLen; }

// Appends one packet to `out`. False (nothing appended) when the packet would
// not fit the 16-bit length field.
bool BuildPacket(const uint8_t* marker, uint32_t markerLen, const PacketWords& w, const void* data, uint32_t dataLen,
                 std::vector<uint8_t>& out);

struct DecodedPacket {
  PacketWords words;
  const uint8_t* data = nullptr;  // null when the packet has no payload
  uint32_t dataLen = 0;
};

// Decodes a packet that ExtractPacket returned (`len` bytes from the marker
// on). False when it is too short for the five words: such packets are dropped.
bool DecodePacket(const uint8_t* packet, uint32_t len, uint32_t markerLen, DecodedPacket& out);

}  // namespace kovra
