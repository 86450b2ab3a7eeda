// The device side of the virtual CAN bus that stands in for the USB-CAN
// adapter. The adapter library (vci/controlcan.h) reaches a bus either
// through its socket (a SOCK_SEQPACKET Unix socket per adapter, so the
// adapter and the virtual cockpit can be different processes) or, inside one
// process, through an in-process pair. No bus listening means the adapter is
// absent.
//
// Whoever plays the devices (the virtual cockpit, a test) owns a VirtualBus:
// it receives every frame the adapter transmits, sends frames to the
// adapter, can make the adapter's open, channel set-up or transmit fail, and
// reads how many frames and bits each channel carried.
//
// Settings: FTD_CAN_BUS names the socket of adapter 0 (other adapters add
// ".<index>"); by default it is <runtime folder>/vcan<index>.sock, where the
// runtime folder is FTD_RUNTIME_DIR, else $XDG_RUNTIME_DIR/ftd, else
// /tmp/ftd-<uid>.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vcan {

struct Frame {
  uint32_t id = 0;
  uint8_t dlc = 0;       // 0 to 8
  uint8_t sendType = 0;  // as the adapter's frame record: 0 normal, 1 single transmission
  bool remote = false;
  bool ext = true;       // 29-bit identifier
  std::array<uint8_t, 8> data{};
};

struct ChannelConfig {
  uint32_t accCode = 0;
  uint32_t accMask = 0;
  uint8_t filter = 0;
  uint8_t timing0 = 0;
  uint8_t timing1 = 0;
  uint8_t mode = 0;
};

struct ChannelStats {
  uint64_t frames = 0;  // frames carried, both directions
  uint64_t bits = 0;    // their nominal bits on the wire (without stuff bits)
};

// Bit rate of the adapter's bus timing registers (SJA1000 form, 16 MHz
// clock): 0x01/0x1C gives 250000. 0 for an impossible setting.
uint32_t BitRate(uint8_t timing0, uint8_t timing1);
// Nominal bits of a frame from start of frame to the end of the interframe
// space, stuff bits not counted: 67 + 8 x data bytes for an extended data
// frame, 47 + 8 x data bytes for a standard one, no data bits for a remote one.
uint32_t FrameBits(const Frame& f);

class VirtualBus {
 public:
  using FrameHandler = std::function<void(int channel, const Frame& frame)>;

  // Serves the adapter of `devIndex` on its socket (path empty: the path the
  // settings give). nullptr and *error set when the socket or the bus's
  // wake cannot be made or another bus already serves it.
  static std::unique_ptr<VirtualBus> Listen(const std::string& path = {}, uint32_t devIndex = 0,
                                            std::string* error = nullptr);
  // Serves the adapter library loaded in this process, without a socket
  // file. One in-process bus at a time: nullptr while another one lives, or
  // when the bus's wake cannot be made.
  static std::unique_ptr<VirtualBus> InProcess();

  ~VirtualBus();
  VirtualBus(const VirtualBus&) = delete;
  VirtualBus& operator=(const VirtualBus&) = delete;

  const std::string& Path() const;

  // Called on the bus thread for every frame the adapter transmits (after
  // the adapter has its answer). The handler may call Send. Replacing it
  // waits until a call of the old one has returned.
  void SetFrameHandler(FrameHandler handler);

  // Frames to the adapter's channel. False when no adapter is open, the
  // channel is not started or a frame cannot travel on the bus.
  bool Send(int channel, const Frame& frame);
  bool Send(int channel, const std::vector<Frame>& frames);

  // The frames the adapter transmitted, in order (kept up to 1000000 while
  // collecting is on, which it is by default).
  void CollectSent(bool on);
  std::vector<std::pair<int, Frame>> TakeSent();
  size_t SentCount() const;

  // Faults the adapter meets from now on.
  void FailOpen(bool fail);
  void FailInit(int channel, bool fail);
  void FailStart(int channel, bool fail);
  // The adapter accepts at most this many frames per transmit call; -1 all.
  void LimitTransmit(int maxFrames);

  bool AdapterOpen() const;
  bool ChannelStarted(int channel) const;
  std::optional<ChannelConfig> Config(int channel) const;
  // Waits until the adapter is open (or closed); false on time-out.
  bool WaitForAdapter(bool open, uint32_t timeoutMs) const;
  bool WaitForChannel(int channel, uint32_t timeoutMs) const;

  ChannelStats Stats(int channel) const;
  // Share of the channel's capacity used since the last ResetStats (or the
  // bus's start), in percent, at the bit rate of the channel's configuration
  // (250 kbit/s while the channel has none).
  double LoadPercent(int channel) const;
  void ResetStats();

  struct Impl;

 private:
  explicit VirtualBus(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vcan
