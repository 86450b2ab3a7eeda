// Wire of the virtual HID hub: one SOCK_SEQPACKET message per request,
// answer, input report or notice; numbers little-endian; texts UTF-8 as
// [u16 length][bytes]. Every reader checks lengths before it reads.
//
// Client to hub:
//   list                   [01]                     -> [81][u16 n] n x interface
//   open                   [02][u8 mode][str path]  -> [82][u32 error]   (mode: 1 read, 2 write)
//   write (write channel)  [03][u32 seq][report]    -> [83][u32 seq][u32 error]
//   watch                  [04]                     -> [84][u32 0], then notices
// Hub to client:
//   input report (read channel)   [10][report]
//   notice (watch channel)        [20][u8 kind][str path]   (kind 1 arrival, 2 removal)
// interface: [u8 flags][u16 vendor][u16 product][u16 version]
//            [str path][str manufacturer][str product][str serial]
//            flags bit 0: the device can be probed (not held exclusively)
// A channel of a device that is unplugged is closed by the hub.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vhid::wire {

inline constexpr uint8_t kList = 0x01;
inline constexpr uint8_t kOpen = 0x02;
inline constexpr uint8_t kWrite = 0x03;
inline constexpr uint8_t kWatch = 0x04;
inline constexpr uint8_t kAnswer = 0x80;  // | request
inline constexpr uint8_t kInput = 0x10;
inline constexpr uint8_t kNotice = 0x20;

inline constexpr uint8_t kModeRead = 1;
inline constexpr uint8_t kModeWrite = 2;
inline constexpr uint8_t kArrival = 1;
inline constexpr uint8_t kRemoval = 2;

// Largest message either side sends or takes.
inline constexpr size_t kMaxMessage = 65536;
// Longest report the hub takes or sends.
inline constexpr size_t kMaxReport = 4096;

struct Interface {
  bool probeable = true;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
  std::string path;
  std::string manufacturer;
  std::string product;
  std::string serial;
};

// Appends fields.
void PutU16(std::string& out, uint16_t v);
void PutU32(std::string& out, uint32_t v);
void PutText(std::string& out, std::string_view s);  // cut at 65535 bytes
void PutInterface(std::string& out, const Interface& i);

// Reads fields from a message; each returns false (and reads nothing) when
// the message is too short.
class Reader {
 public:
  explicit Reader(std::string_view msg) : m_(msg) {}
  bool U8(uint8_t* v);
  bool U16(uint16_t* v);
  bool U32(uint32_t* v);
  bool Text(std::string* s);
  bool Rest(std::string* s);
  bool Interface(wire::Interface* i);
  size_t Left() const { return m_.size() - at_; }

 private:
  std::string_view m_;
  size_t at_ = 0;
};

// The list answer's interfaces, or nullopt when it is malformed.
std::optional<std::vector<Interface>> ParseList(std::string_view msg);

// Socket helpers: one message out (false when it could not be sent whole);
// one message in, waiting up to timeoutMs (kInfinite: no limit). The result
// of Receive: >0 its length, 0 the peer closed, -1 an error, -2 time-out.
bool Send(int fd, std::string_view msg);
int Receive(int fd, std::string* msg, uint32_t timeoutMs);

// Connects to the hub's socket; -1 (errno set) when nothing listens there.
int Connect(const std::string& path);

// The hub's socket: FTD_HID_HUB, else <runtime folder>/hidhub.sock.
std::string DefaultHubPath();

}  // namespace vhid::wire
