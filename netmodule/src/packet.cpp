/*
 * Packs and unpacks the packet frame: BuildPacket appends a frame to the caller's buffer, and
 * DecodePacket reads the words back, taking the payload size from `len` alone.
 */
#include "packet.h"

#include <cstring>

#include "platform/bytes.h"

namespace kovra {

bool BuildPacket(const uint8_t* marker, uint32_t markerLen, const PacketWords& w, const void* data, uint32_t dataLen,
                 std::vector<uint8_t>& out) {
  uint64_t total = PacketSize(markerLen, dataLen);
  // With a 5-byte marker the overhead is 27, so 65508 payload bytes still fit; 65509 are refused
  // before `out` changes.
  if (total > kMaxWireLen) return false;
  size_t at = out.size();
  out.resize(at + total);
  // Taken after the resize, which may move the buffer.
  uint8_t* p = out.data() + at;
  std::memcpy(p, marker, markerLen);
  p += markerLen;
  plat::StoreBE16(p, static_cast<uint16_t>(total));
  p += 2;
  plat::StoreBE32(p, w.reserved);
  plat::StoreBE32(p + 4, w.code);
  plat::StoreBE32(p + 8, w.value);
  plat::StoreBE32(p + 12, w.param1);
  plat::StoreBE32(p + 16, w.param2);
  p += kWordsLen;
  if (dataLen != 0) std::memcpy(p, data, dataLen);
  return true;
}

bool DecodePacket(const uint8_t* packet, uint32_t len, uint32_t markerLen, DecodedPacket& out) {
  // Summed in 64 bits so a huge `markerLen` cannot wrap; the subtraction below then cannot go
  // negative.
  if (packet == nullptr || uint64_t{len} < uint64_t{markerLen} + 2) return false;
  const uint8_t* p = packet + markerLen + 2;
  uint32_t rest = len - markerLen - 2;
  if (rest < kWordsLen) return false;
  out.words.reserved = plat::LoadBE32(p);
  out.words.code = plat::LoadBE32(p + 4);
  out.words.value = plat::LoadBE32(p + 8);
  out.words.param1 = plat::LoadBE32(p + 12);
  out.words.param2 = plat::LoadBE32(p + 16);
  rest -= kWordsLen;
  // Points into `packet`, so it lasts only as long as that buffer's contents.
  out.data = rest ? p + kWordsLen : nullptr;
  out.dataLen = rest;
  return true;
}

}  // namespace kovra
