/*
 * Keeps the status bytes of the devices in one flat record and finds them by block number.
 * BlockPlaces gives each number its offset and size, and the accessors and RefillHostStatus work
 * from that table. StatusFromRecord instead copies the whole device area in one piece, so the
 * table must agree with the byte layout of skelvar's record.
 */
#include "instruments/hardware_status.h"

#include <cstring>

#include "skelvar/host_client.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/status.h"

namespace instruments {

// Rows follow the bytes, not the numbers, and leave no gaps: 1003 fills bytes 40 to 95, so 1001
// starts at 96, and 1039 ends at 3042. A changed size shifts every later offset.
const std::array<BlockPlace, 39>& BlockPlaces() {
  static const std::array<BlockPlace, 39> places{{
      {1003, 40, 56},    {1001, 96, 60},    {1002, 156, 90},   {1004, 246, 76},   {1005, 322, 78},
      {1006, 400, 70},   {1037, 470, 54},   {1035, 524, 72},   {1036, 596, 72},   {1007, 668, 72},
      {1008, 740, 134},  {1009, 874, 80},   {1010, 954, 52},   {1015, 1006, 50},  {1011, 1056, 50},
      {1012, 1106, 50},  {1013, 1156, 50},  {1014, 1206, 50},  {1019, 1256, 52},  {1020, 1308, 52},
      {1018, 1360, 52},  {1017, 1412, 54},  {1022, 1466, 50},  {1016, 1516, 50},  {1021, 1566, 50},
      {1030, 1616, 54},  {1034, 1670, 184}, {1023, 1854, 70},  {1024, 1924, 142}, {1025, 2066, 142},
      {1026, 2208, 60},  {1027, 2268, 62},  {1028, 2330, 68},  {1029, 2398, 64},  {1031, 2462, 78},
      {1032, 2540, 62},  {1033, 2602, 68},  {1038, 2670, 150}, {1039, 2820, 222},
  }};
  return places;
}

const BlockPlace* FindBlock(int type) {
  if (type == 0) return nullptr;
  for (const BlockPlace& p : BlockPlaces())
    if (p.type == type) return &p;
  return nullptr;
}

// Null for a number without a place; otherwise the pointer reaches into bytes and is valid only
// while the record lives.
const uint8_t* HostStatusRecord::Block(int type) const {
  const BlockPlace* p = FindBlock(type);
  return p != nullptr ? bytes.data() + p->offset : nullptr;
}

uint8_t* HostStatusRecord::Block(int type) {
  const BlockPlace* p = FindBlock(type);
  return p != nullptr ? bytes.data() + p->offset : nullptr;
}

static bool IsBezel(int type) { return type >= 1035 && type <= 1037; }

// The count is at byte 47, but at 45 in blocks 1035 to 1037. SetCount makes the same choice, and
// an unknown block counts 0.
uint8_t HostStatusRecord::Count(int type) const {
  const uint8_t* b = Block(type);
  return b != nullptr ? b[IsBezel(type) ? 45 : 47] : 0;
}

void HostStatusRecord::SetCount(int type, uint8_t count) {
  if (uint8_t* b = Block(type)) b[IsBezel(type) ? 45 : 47] = count;
}

static std::string BoundedText(const uint8_t* block, int offset) {
  if (block == nullptr) return {};
  const char* text = reinterpret_cast<const char*>(block + offset);
  // A text may fill all 20 bytes with no closing zero, so the search for its end must stop there.
  return std::string(text, strnlen(text, 20));
}

std::string HostStatusRecord::SerialText(int type) const { return BoundedText(Block(type), 4); }
std::string HostStatusRecord::FirmwareText(int type) const { return BoundedText(Block(type), 24); }

uint16_t HostStatusRecord::U16(int type, int offset) const {
  const BlockPlace* p = FindBlock(type);
  // Both bytes must lie in the block: in 1011, 50 bytes long, offset 48 still reads and 49 gives
  // 0.
  if (p == nullptr || offset + 2 > p->size) return 0;
  const uint8_t* b = bytes.data() + p->offset + offset;
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint8_t HostStatusRecord::U8(int type, int offset) const {
  const BlockPlace* p = FindBlock(type);
  if (p == nullptr || offset >= p->size) return 0;
  return bytes[p->offset + offset];
}

static bool NeedsConnection(int type) {
  return (type >= 1023 && type <= 1029) || (type >= 1031 && type <= 1033) || type == 1038 || type == 1039;
}

bool RefillHostStatus(skelvar::HostClient& client, HostStatusRecord& record) {
  if (!client.IsOpen()) return false;
  const bool connected = client.ConnectStatus() != 0;
  for (const BlockPlace& p : BlockPlaces()) {
    // A skipped block is not cleared; it keeps the bytes it had before this call.
    if (p.type == 0 || (NeedsConnection(p.type) && !connected)) continue;
    client.GetHardwareData(p.type, record.bytes.data() + p.offset, p.size);
  }
  return true;
}

std::shared_ptr<HardwareStatus> StatusFromRecord(const skelvar::HostStatusRecord& record) {
  auto status = std::make_shared<HardwareStatus>();
  static_assert(40 + skelvar::kDeviceBlockBytes <= HostStatusRecord::kSize);
  std::memcpy(status->record.bytes.data() + 40, record.deviceBlocks.data(), skelvar::kDeviceBlockBytes);
  // Without a peer link the role, addresses and elapsed time keep their initial values.
  if (record.peerLink) {
    const skelvar::PeerLinkFields& f = record.peerLink->Fields();
    status->role = f.role;
    status->ownG1000 = f.ownG1000Computer;
    status->hostAddress = f.hostAddress.str();
    status->g1000Address = f.g1000Address.str();
    status->elapsedMs = f.elapsed;
  }
  return status;
}

std::string CutTo20Characters(const std::string& utf8) {
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others count. The cut
    // falls before the 21st character and never splits one.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (chars == 20) return utf8.substr(0, i);
      ++chars;
    }
  }
  return utf8;
}

}  // namespace instruments
