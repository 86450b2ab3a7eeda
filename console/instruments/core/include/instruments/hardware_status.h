// What the hardware test window reads each status cycle: the console's
// mirror of the host's device blocks (3048 bytes, one block per device type
// at a fixed offset) and the peer link's role, own-G1000 flag and addresses.
// The status pass fills it on the worker thread; the window reads a copy on
// the GUI thread.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace skelvar {
class HostClient;
struct HostStatusRecord;
}

namespace instruments {

struct BlockPlace {
  int type;
  uint16_t offset;
  uint16_t size;
};

// Every device block of the record, in the record's order.
const std::array<BlockPlace, 39>& BlockPlaces();
// The place of `type`, or null for a type the record does not hold.
const BlockPlace* FindBlock(int type);

class HostStatusRecord {
 public:
  static constexpr size_t kSize = 3048;

  // The block of `type`, or null.
  const uint8_t* Block(int type) const;
  uint8_t* Block(int type);

  // Same-device count: byte 47 of a device block, byte 45 of the three
  // G1000 bezel records (1035-1037); 0 for an unknown type.
  uint8_t Count(int type) const;
  // The serial (bytes 4-23) and firmware (bytes 24-43) texts: read up to the
  // first NUL within their 20 bytes, never beyond.
  std::string SerialText(int type) const;
  std::string FirmwareText(int type) const;
  uint16_t U16(int type, int offset) const;
  uint8_t U8(int type, int offset) const;

  // Test helper: the count byte of `type`.
  void SetCount(int type, uint8_t count);

  std::array<uint8_t, kSize> bytes{};
};

// One refill as the status pass does it while the client is open: the blocks
// of the radios, the Bell 206 units and the two DA types only while the host
// reports a connection. Returns false (record untouched) while the client is
// not open.
bool RefillHostStatus(skelvar::HostClient& client, HostStatusRecord& record);

struct HardwareStatus {
  HostStatusRecord record;
  uint8_t role = 0;           // network role 0-3
  bool ownG1000 = false;      // this host computer is its own G1000 computer
  std::string hostAddress;    // the host computer's IP text
  std::string g1000Address;   // the G1000 computer's IP text
  double elapsedMs = 0;       // the status cycle's time since its previous pass
};

// The console status pass's record as the window reads it: its device
// blocks (which begin at the breaker panel's offset 40) and the peer link's
// fields (the cycle's elapsed time among them). Runs on the status pass's thread, which fills the record.
std::shared_ptr<HardwareStatus> StatusFromRecord(const skelvar::HostStatusRecord& record);

// A device text as the information box shows it: UTF-8 decoded, at most 20
// characters (UTF-8 bytes of the first 20 characters).
std::string CutTo20Characters(const std::string& utf8);

}  // namespace instruments
