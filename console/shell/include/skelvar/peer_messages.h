// The peer link's datagrams: building each one and reading it back within
// the 256-byte receive buffer. Nothing here touches a socket.
//
// Byte 0 is the type. Texts are 8-bit; a text that ends a datagram is sent
// without its zero byte. Identities are the 8 bytes of the host adapter's
// hardware-address field. The flight times are little-endian doubles.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skelvar/settings.h"

namespace skelvar {

enum PeerMessageType : uint8_t {
  kPeerHello = 0x00,
  kPeerHostCallsG1000 = 0x01,
  kPeerHostCallsIos = 0x02,
  kPeerJoinG1000 = 0x04,
  kPeerJoinIos = 0x05,
  kPeerInvite = 0x06,
  kPeerStatus = 0x08,
  kPeerFlightTime = 0x09,
  kPeerJoinAccept = 0x0B,
  kPeerPowerCommand = 0x0C,
  kPeerStopSimulation = 0x0D,
};

inline constexpr size_t kPeerDatagramMax = 256;
using PeerBytes = std::vector<uint8_t>;

// Power command values.
inline constexpr uint8_t kPeerShutDown = 1;
inline constexpr uint8_t kPeerRestart = 2;

// The host's status as it sends it to its joined computers.
struct PeerHostStatus {
  bool g1000Joined = false;
  bool iosJoined = false;
  std::string g1000Name, g1000Address;
  std::string iosName, iosAddress;
  std::string hostName;
  uint8_t simulatorSoftware = 0;
  uint8_t g1000SoftwareKind = 0;
  std::string networkName;
};

struct PeerFlightTimes {
  double workTime = 0;
  double totalFlightTime = 0;
  double lastFlightTime = 0;
  double thisFlightTime = 0;
};

// ---- building ----
PeerBytes EncodeHello(std::string_view ownName);
// type kPeerHostCallsG1000 or kPeerHostCallsIos.
PeerBytes EncodeHostCall(uint8_t type, std::string_view hostName, std::string_view networkName,
                         const HardwareAddress& identity);
// type kPeerJoinG1000 or kPeerJoinIos.
PeerBytes EncodeJoin(uint8_t type, std::string_view ownName);
PeerBytes EncodeInvite(std::string_view hostName, const HardwareAddress& identity);
PeerBytes EncodeMemberStatus(uint8_t role, uint8_t g1000SoftwareKind, std::string_view ownName);
// Names are cut (the same cap for every name, never inside a UTF-8
// character) so that the datagram fits 256 bytes; addresses are never cut.
PeerBytes EncodeHostStatus(const PeerHostStatus& status);
PeerBytes EncodeFlightTime(const PeerFlightTimes& times);
PeerBytes EncodeJoinAccept(const HardwareAddress& identity);
PeerBytes EncodePowerCommand(uint8_t command);
PeerBytes EncodeStopSimulation();

// ---- reading ----
// A received datagram as the link holds it: 256 bytes, zero beyond what came.
using PeerBuffer = std::array<uint8_t, kPeerDatagramMax>;
PeerBuffer ToPeerBuffer(const uint8_t* data, size_t size);

// Walks texts by their zero bytes; a text ends at its zero byte or at the
// end of the buffer. Reads past the end give empty texts and zero bytes.
class PeerReader {
 public:
  PeerReader(const PeerBuffer& buffer, size_t at) : b_(buffer), at_(at) {}
  std::string Text();
  uint8_t Byte();
  HardwareAddress Identity();
  size_t Position() const { return at_; }

 private:
  const PeerBuffer& b_;
  size_t at_;
};

// A dotted IPv4 address of at most 15 characters ("a.b.c.d", each 0-255).
bool IsDottedIpv4(std::string_view text);

struct PeerHostCall {
  std::string hostName;
  std::string networkName;
  HardwareAddress identity{};
};
PeerHostCall ParseHostCall(const PeerBuffer& b);

struct PeerInviteMessage {
  std::string hostName;
  HardwareAddress identity{};
};
PeerInviteMessage ParseInvite(const PeerBuffer& b);

struct PeerMemberStatus {
  uint8_t role = 0;
  uint8_t g1000SoftwareKind = 0;
  std::string name;
};
PeerMemberStatus ParseMemberStatus(const PeerBuffer& b);

// The host form (byte 1 == 1). Nothing when an address it carries is not a
// dotted IPv4 address.
std::optional<PeerHostStatus> ParseHostStatus(const PeerBuffer& b);
PeerFlightTimes ParseFlightTime(const PeerBuffer& b);
// The text from byte 1 (hello, joins).
std::string ParseName(const PeerBuffer& b);
HardwareAddress ParseJoinAccept(const PeerBuffer& b);

}  // namespace skelvar
