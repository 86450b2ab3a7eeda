// Message codes of the command and report protocol between the host server
// and its clients: the layout of a code, its classes, the subscription modes
// and the protocol version.
#pragma once

#include <cstdint>

namespace codes {

// A code as carried in the packet's Code word, laid out 0x00CGGIII:
//   bits 20-23  class    (CodeClass below)
//   bits 12-19  group    (class 4: DeviceId, 5: subscription group,
//                         6: report group, 1-3: 0x00-0x05)
//   bits 0-11   item     (from 1; item 0 is used by the whole-record
//                         inputs, 0x40A000, 0x40C000 and the relay 0x610000)
//   bits 24-31  always 0 in a valid code
using MessageCode = uint32_t;

enum class CodeClass : uint32_t {
  KeepAlive = 0,      // client to host: keep-alive, code 0, no payload
  SimControl = 1,     // both: simulator start/stop/pause/reset, power, model
  ClientState = 2,    // client to host: state a client reports about itself
  StateInput = 3,     // client to host: bezel records, faults, electrical model
  DeviceCommand = 4,  // client to host: one command to one cockpit device
  Subscription = 5,   // client to host: SubscriptionMode for one slot
  Report = 6,         // host to client: report items; group 0x10 is the relay
};

inline constexpr uint32_t kClassShift = 20;
inline constexpr uint32_t kGroupShift = 12;
inline constexpr uint32_t kGroupMask = 0xFF;
inline constexpr uint32_t kItemMask = 0xFFF;
inline constexpr uint32_t kClassCount = 7;  // classes 0-6 carry codes

// Returned for a field out of range: its class (0xFFF) matches no table.
inline constexpr MessageCode kInvalidCode = 0xFFFFFFFFu;

namespace detail {
// Deliberately not constexpr: reaching it in a constant expression is a
// compile error, so a constant built from a bad field does not compile.
inline MessageCode BadCodeField() { return kInvalidCode; }
}  // namespace detail

// Builds a code from its three fields. The fields must be in range
// (class 0-15, group 0-255, item 0-4095); out of range gives kInvalidCode
// at run time and does not compile in a constant expression.
constexpr MessageCode MakeCode(uint32_t codeClass, uint32_t group, uint32_t item) {
  if (codeClass > 0xF || group > kGroupMask || item > kItemMask) {
    return detail::BadCodeField();
  }
  return (codeClass << kClassShift) | (group << kGroupShift) | item;
}

constexpr MessageCode MakeCode(CodeClass codeClass, uint32_t group, uint32_t item) {
  return MakeCode(static_cast<uint32_t>(codeClass), group, item);
}

// Builds a code from a class-and-group word as the tables write groups
// (0x603 = class 6, group 0x03) and an item.
constexpr MessageCode CodeFromClassGroup(uint32_t classGroup, uint32_t item) {
  if (classGroup > 0xFFF || item > kItemMask) return detail::BadCodeField();
  return (classGroup << kGroupShift) | item;
}

// The class is everything above bit 19. A code with any of bits 24-31 set
// therefore has a class above 15 and never passes for a known class.
constexpr uint32_t CodeClassOf(MessageCode code) { return code >> kClassShift; }
constexpr uint32_t CodeGroupOf(MessageCode code) { return (code >> kGroupShift) & kGroupMask; }
constexpr uint32_t CodeItemOf(MessageCode code) { return code & kItemMask; }
// Class and group together (0x603 for 0x603001), as the tables name groups.
constexpr uint32_t ClassGroupOf(MessageCode code) { return code >> kGroupShift; }

// True when bits 24-31 are 0 and the class is one of 0-6.
constexpr bool HasKnownClass(MessageCode code) { return CodeClassOf(code) < kClassCount; }

// The keep-alive packet's code (all five words 0, no payload).
inline constexpr MessageCode kKeepAliveCode = 0x000000;

// Value of every subscription (class 5) code. The host stores the value's
// low byte as it comes, so a slot may hold values above 2 (they send nothing).
enum class SubscriptionMode : uint8_t {
  SubscribeOff = 0,       // nothing is sent
  SubscribeOnce = 1,      // the group's items are sent once
  SubscribeOnChange = 2,  // sent once, then again whenever they change
};

// Protocol version 1.0.2.4, carried by the version report 0x601003.
inline constexpr uint32_t kProtocolVersion = 0x01000204;
// Versions the client library and the bezel bridge accept from a host.
inline constexpr uint32_t kAcceptedProtocolVersions[] = {0x01000203, 0x01000204};

constexpr bool IsAcceptedProtocolVersion(uint32_t version) {
  for (uint32_t accepted : kAcceptedProtocolVersions) {
    if (accepted == version) return true;
  }
  return false;
}

}  // namespace codes
