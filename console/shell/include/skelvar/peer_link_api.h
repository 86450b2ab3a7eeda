// The peer link as the rest of the console sees it: its fields, which the
// pages read directly, and its operations. The link itself is built on this
// interface; the recording fake (skelvar/testing/fakes.h) stands in for it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skelvar/settings.h"

namespace skelvar {

// A NUL-terminated 8-bit text in a field of N bytes. Assigning cuts the text
// to N-1 bytes, never inside a UTF-8 character.
template <size_t N>
struct FixedText {
  std::array<char, N> bytes{};

  std::string str() const {
    size_t n = 0;
    while (n < N && bytes[n] != 0) ++n;
    return std::string(bytes.data(), n);
  }
  bool empty() const { return bytes[0] == 0; }
  void clear() { bytes.fill(0); }
  void assign(std::string_view text) {
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n < text.size()) {
      while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    bytes.fill(0);
    for (size_t i = 0; i < n; ++i) bytes[i] = text[i];
  }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  bool operator==(std::string_view text) const { return str() == text; }
};

// Network roles, the same values in the link and in the settings record.
enum NetworkRole : uint8_t {
  kSingleComputer = 0,
  kHostComputer = 1,
  kG1000Computer = 2,
  kIosComputer = 3,
};

using AddressText = FixedText<20>;
using NameText = FixedText<256>;

struct PeerLinkFields {
  int socket = 0;  // the UDP socket's number, 0 while there is none
  uint8_t role = kSingleComputer;
  AddressText broadcastAddress;
  NameText networkName;
  HardwareAddress hardwareAddress{};
  FixedText<260> adapterDescription;
  AddressText ownAddress;
  AddressText hostAddress;
  AddressText g1000Address;
  AddressText iosAddress;
  HardwareAddress hostIdentity{};
  NameText ownName;
  NameText hostName;
  NameText g1000Name;
  NameText iosName;
  bool connected = false;
  bool g1000Joined = false;
  bool iosJoined = false;
  // The last datagram a service took, with its sender; `received`: the
  // service took at least one.
  std::array<uint8_t, 256> receiveBuffer{};
  std::string senderAddress;  // dotted
  bool received = false;
  double hostSilence = 0;    // ms
  double g1000Silence = 0;   // ms
  double iosSilence = 0;     // ms
  double lastClock = 0;      // ms
  double elapsed = 0;        // ms
  bool ownG1000Computer = false;
  double announceTimer = 0;  // ms
  uint8_t g1000SoftwareKind = 0;
  uint8_t simulatorSoftware = 0;
};

// A datagram a service took, with its dotted sender.
struct PeerDatagram {
  std::array<uint8_t, 256> bytes{};
  std::string sender;
};

class PeerLinkOps {
 public:
  virtual ~PeerLinkOps() = default;

  virtual PeerLinkFields& Fields() = 0;

  virtual bool InitPeerLink() = 0;
  // One service; always true. It takes every datagram that is waiting,
  // within a few milliseconds, each handled in turn.
  virtual bool PollPeerLink() = 0;
  // The flight-time datagrams from the host (roles 2 and 3) and the
  // power-command datagrams the last service took, in the order they came,
  // for the status pass; each is handed out once.
  virtual std::vector<PeerDatagram> TakeStatusDatagrams() = 0;
  virtual void CreatePeerNetwork(const std::string& networkName) = 0;
  virtual void JoinAsG1000Computer(const std::string& name, const std::string& address,
                                   const HardwareAddress& identity, bool invite) = 0;
  virtual void JoinAsIosComputer(const std::string& hostName, const std::string& hostAddress,
                                 const HardwareAddress& identity) = 0;
  virtual void SelectPeerAdapter(const std::string& description) = 0;
  // False when the address is "0.0.0.0".
  virtual bool BindPeerSocket(const std::string& address) = 0;
  virtual bool ReceivePeerMessage() = 0;
  // Send results: bytes sent or -1.
  virtual int BroadcastPeerMessage(const uint8_t* data, size_t size) = 0;
  virtual int SendToPeer(const uint8_t* data, size_t size, const std::string& address) = 0;
  virtual int SendToPeers(const uint8_t* data, size_t size) = 0;
  virtual void ResetPeerLink() = 0;
  virtual void SetOwnAddress(const std::string& address) = 0;
  virtual std::string GetOwnComputerName() = 0;
  virtual std::string GetOwnAddress() = 0;
  virtual void UpdateBroadcastAddress() = 0;
};

}  // namespace skelvar
