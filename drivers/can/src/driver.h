// The driver's adapter connection and transport: transmit queues,
// segmentation, the receive and transmit threads of both channels, the
// reassembly of incoming frames, the device table and its presence watch.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "catalogue.h"
#include "qncanhid/qncanhid.h"
#include "vci/controlcan.h"

namespace qncan {

// Pauses of the adapter connection. The exports use the defaults; tests
// shorten them.
struct Timing {
  // Transmit and receive passes: a transmit pass runs on a grid of this
  // period while frames are queued, and none runs while nothing is; a
  // receive pass runs as soon as frames come in, at most once a period.
  uint32_t pollMs = 5;
  // The longest a receive call waits for frames; a stop is seen within it.
  int32_t receiveWaitMs = 50;
  uint32_t watchPeriodMs = 2000;
  uint32_t stopWaitMs = 100;    // after raising the stop flag at open
  uint32_t closeWaitMs = 200;   // after closing the adapter at open
  uint32_t stepWaitMs = 100;    // between the steps of starting a channel
  // An unfinished message older than this is dropped when a segment of its
  // identifier comes in: well above a receive pass under load, well below
  // the period at which devices repeat their messages.
  uint32_t assemblyLimitMs = 200;
  // The clock the limit is read from, in milliseconds; empty: the monotonic
  // clock. Tests set their own.
  std::function<uint64_t()> clockMs;
};

struct DeviceRecord {
  uint8_t channel = 0;
  uint8_t keepAlive = 0;
  uint16_t firmwareVersion = 0;
  char serialText[20] = {};
};

// Results of Open.
enum OpenResult : int32_t {
  kOpenOk = 0,
  kOpenAdapterFailed = 1,
  kOpenInitChannel0Failed = 2,
  kOpenStartChannel0Failed = 3,
  kOpenInitChannel1Failed = 4,
  kOpenStartChannel1Failed = 5,
  kOpenFromDriverThread = 6,
};

class Driver {
 public:
  static constexpr uint32_t kAdapterType = kVciDeviceTypeUsbCan2;
  static constexpr uint32_t kAdapterIndex = 0;
  static constexpr int kChannels = 2;

  explicit Driver(Timing timing = {});
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  int32_t Open(DeviceReportCallback callback, void* user);
  int32_t Close();

  // Segments and queues one message; false (nothing queued) for a length of
  // 0 or above 105 or a channel other than 0 and 1.
  bool QueueCanMessage(int channel, uint32_t messageId, const uint8_t* payload, size_t length);

  bool IsDevicePresent(uint32_t code) const;
  // The channel recorded for the device; 0 without a record (never creates one).
  int DeviceChannel(uint32_t code) const;
  uint32_t CarrierCode() const;
  size_t DeviceCount() const;
  bool SerialNumber(uint32_t code, char out[20]) const;
  bool Version(uint32_t code, uint16_t* out) const;

  // Commands to a device as a whole: 1 queued, 0 refused.
  int32_t RequestFullReport(uint32_t code);
  int32_t CircuitBreakerTrip(uint32_t breakerMessageId);
  int32_t CalibrateMaxBackLight(uint32_t code);
  int32_t CalibrateMode(uint32_t code, bool enter);
  // Presence as the host asks it: the yoke counts as there when both pitch
  // and roll units are, the rudder pedals when the rudder unit is.
  int32_t SameDeviceNumber(uint32_t code) const;

  // One received frame of a channel, as the receive thread hands it on.
  void HandleFrame(int channel, const VciCanFrame& frame);

 private:
  struct Assembly {
    uint8_t count = 0;
    uint16_t have = 0;  // bit n-1 set when segment n is in
    int highest = -1;
    uint64_t age = 0;        // order of starting, for dropping the oldest
    uint64_t startedMs = 0;  // the driver's clock at the first segment in
    uint8_t bytes[kMaxPayload] = {};
  };
  struct Receiver {
    std::unordered_map<uint32_t, Assembly> store;  // by CAN identifier
    uint64_t ticks = 0;
    uint8_t message[256] = {};
  };
  static constexpr size_t kMaxPendingMessages = 1024;

  bool Stopped() const;
  // Sleeps up to ms; true when the stop flag was raised meanwhile.
  bool WaitStopped(uint32_t ms);
  void StopAndJoin();
  int32_t FailOpen(int32_t result);
  void TransmitLoop(int channel);
  void ReceiveLoop(int channel);
  void WatchLoop();
  void HandleMessage(int channel, uint32_t id, const uint8_t* msg, uint32_t length);
  void Deliver(uint32_t id, const uint8_t* payload, uint32_t length);
  uint64_t NowMs() const;
  void ClearQueues();

  const Timing timing_;
  DeviceReportCallback callback_ = nullptr;
  void* user_ = nullptr;

  std::mutex lifeMu_;  // serialises Open and Close; never taken by the threads
  std::thread transmit_[kChannels];
  std::thread receive_[kChannels];
  std::thread watch_;

  // Keeps a device's connect and disconnect reports in the order of its
  // record's changes. Taken only by the receive and watch threads, around a
  // record's creation or removal and its report; the one lock held while
  // another (the table's or a queue's) is taken.
  std::mutex presenceMu_;
  // The five locks below. No code path holds two of them at once.
  std::mutex queueMu_[kChannels];
  std::mutex adapterTxMu_;
  mutable std::mutex stopMu_;
  mutable std::mutex tableMu_;
  // A channel's receive calls come only from its own receive thread, which
  // waits in them for frames: no lock is held there, so a wait on one
  // channel never holds up the other.

  std::deque<VciCanFrame> queue_[kChannels];
  // The transmit thread of a channel waits on its queue while it is empty;
  // the stop raises `queueStop_` (under the queue's lock) to end that wait.
  std::condition_variable queueCv_[kChannels];
  bool queueStop_[kChannels] = {false, false};
  std::condition_variable stopCv_;
  bool stop_ = false;
  uint32_t carrier_ = kAllDevices;
  std::map<uint32_t, DeviceRecord> table_;
  Receiver receivers_[kChannels];  // each touched only by its channel's receive thread
};

// The driver behind the exports.
Driver& GlobalDriver();

// The device commands of the catalogue.
enum class Need : uint8_t { Device, Either, AnyLoadUnit, Carrier };
enum class Chan : uint8_t { Zero, One, Of };
enum : uint16_t {
  kOpV0 = 0x100, kOpV1, kOpV2, kOpV3, kOpW0, kOpW1, kOpP, kOpC0, kOpC1, kOpC2, kOpC3,
};
struct CommandSpec {
  Need need;
  uint16_t device;
  uint16_t device2;
  Chan chan;
  uint16_t chanOf;
  uint16_t messageId;
  uint8_t length;
  uint16_t ops[6];
};

template <typename... Ops>
constexpr CommandSpec MakeSpec(Need need, uint32_t device, uint32_t device2, Chan chan, uint32_t chanOf,
                               uint32_t messageId, Ops... ops) {
  static_assert(sizeof...(Ops) >= 1 && sizeof...(Ops) <= 6);
  return CommandSpec{need, static_cast<uint16_t>(device), static_cast<uint16_t>(device2), chan,
                     static_cast<uint16_t>(chanOf), static_cast<uint16_t>(messageId),
                     static_cast<uint8_t>(sizeof...(Ops)), {static_cast<uint16_t>(ops)...}};
}

// The catalogue by export name (form '0', '1', '2' or 'F' as the catalogue lines).
struct NamedCommand {
  const char* name;
  char form;
  CommandSpec spec;
};
std::span<const NamedCommand> CommandTable();
const NamedCommand* FindCommand(std::string_view name);

// Tests the required device, builds the payload from the arguments and
// queues it: 1 queued, 0 refused.
int32_t RunCommand(Driver& driver, const CommandSpec& spec, uint32_t value, uint32_t value2);

}  // namespace qncan
