#include "driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/thread_name.h"

namespace qncan {

namespace {

constexpr size_t kTransmitBatch = 1000;
constexpr uint32_t kReceiveBatch = 2000;
using PassClock = std::chrono::steady_clock;

thread_local bool tOnDriverThread = false;

VciInitConfig ChannelConfig() {
  VciInitConfig c{};
  c.accCode = 0;
  c.accMask = 0xFFFFFFFF;
  c.reserved = 0;
  c.filter = 3;      // extended frames only
  c.timing0 = 0x01;  // with timing 1: 250 kbit/s
  c.timing1 = 0x1C;
  c.mode = 0;
  return c;
}

}  // namespace

Driver::Driver(Timing timing) : timing_(timing) {}

Driver::~Driver() {
  std::lock_guard life(lifeMu_);
  if (watch_.joinable() || transmit_[0].joinable() || receive_[0].joinable()) {
    StopAndJoin();
    VCI_CloseDevice(kAdapterType, kAdapterIndex);
  }
}

bool Driver::Stopped() const {
  std::lock_guard lk(stopMu_);
  return stop_;
}

bool Driver::WaitStopped(uint32_t ms) {
  std::unique_lock lk(stopMu_);
  return stopCv_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return stop_; });
}

void Driver::StopAndJoin() {
  {
    std::lock_guard lk(stopMu_);
    stop_ = true;
  }
  stopCv_.notify_all();
  for (int ch = 0; ch < kChannels; ++ch) {
    {
      std::lock_guard lk(queueMu_[ch]);
      queueStop_[ch] = true;
    }
    queueCv_[ch].notify_all();
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    if (transmit_[ch].joinable()) transmit_[ch].join();
    if (receive_[ch].joinable()) receive_[ch].join();
  }
  if (watch_.joinable()) watch_.join();
  // Nothing queued for the ended connection goes out later; what is queued
  // from now on (during a reopen's waits) goes out on the next one.
  ClearQueues();
}

void Driver::ClearQueues() {
  for (int ch = 0; ch < kChannels; ++ch) {
    std::lock_guard lk(queueMu_[ch]);
    queue_[ch].clear();
  }
}

uint64_t Driver::NowMs() const {
  if (timing_.clockMs) return timing_.clockMs();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

int32_t Driver::FailOpen(int32_t result) {
  StopAndJoin();
  VCI_CloseDevice(kAdapterType, kAdapterIndex);
  return result;
}

int32_t Driver::Open(DeviceReportCallback callback, void* user) {
  if (tOnDriverThread) return kOpenFromDriverThread;  // it cannot join itself
  std::lock_guard life(lifeMu_);
  // End the running connection: its threads first, then the adapter.
  StopAndJoin();
  plat::SleepMs(timing_.stopWaitMs);
  VCI_CloseDevice(kAdapterType, kAdapterIndex);
  plat::SleepMs(timing_.closeWaitMs);
  {
    std::lock_guard lk(stopMu_);
    stop_ = false;
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    std::lock_guard lk(queueMu_[ch]);
    queueStop_[ch] = false;
  }
  // The queues were cleared when the threads stopped: a command queued
  // since then is sent on this connection.
  for (Receiver& r : receivers_) r.store.clear();
  callback_ = callback;
  user_ = user;

  if (VCI_OpenDevice(kAdapterType, kAdapterIndex, 0) != 1) return FailOpen(kOpenAdapterFailed);
  const VciInitConfig config = ChannelConfig();
  for (int ch = 0; ch < kChannels; ++ch) {
    const uint32_t c = static_cast<uint32_t>(ch);
    if (VCI_InitCAN(kAdapterType, kAdapterIndex, c, &config) != 1)
      return FailOpen(ch == 0 ? kOpenInitChannel0Failed : kOpenInitChannel1Failed);
    if (VCI_StartCAN(kAdapterType, kAdapterIndex, c) != 1)
      return FailOpen(ch == 0 ? kOpenStartChannel0Failed : kOpenStartChannel1Failed);
    plat::SleepMs(timing_.stepWaitMs);
    VCI_ClearBuffer(kAdapterType, kAdapterIndex, c);
    receive_[ch] = std::thread([this, ch] { ReceiveLoop(ch); });
    transmit_[ch] = std::thread([this, ch] { TransmitLoop(ch); });
    if (ch == 0) watch_ = std::thread([this] { WatchLoop(); });
    plat::SleepMs(timing_.stepWaitMs);
    const uint8_t fullReport[] = {kStatusFullReport};
    QueueCanMessage(ch, kAllDevices, fullReport, 1);
    plat::SleepMs(timing_.stepWaitMs);
  }
  return kOpenOk;
}

int32_t Driver::Close() {
  if (tOnDriverThread) return 0;
  std::lock_guard life(lifeMu_);
  StopAndJoin();
  VCI_CloseDevice(kAdapterType, kAdapterIndex);
  return 0;
}

bool Driver::QueueCanMessage(int channel, uint32_t messageId, const uint8_t* payload, size_t length) {
  if (channel < 0 || channel >= kChannels) return false;
  if (length == 0 || length > kMaxPayload || !payload) return false;
  const uint32_t count = static_cast<uint32_t>((length - 1) / 7 + 1);
  std::lock_guard lk(queueMu_[channel]);
  for (uint32_t n = 1; n <= count; ++n) {
    VciCanFrame f{};
    f.id = messageId - kDriverIdOffset;
    f.sendType = SendTypeOf(messageId);
    f.externFlag = 1;
    const size_t from = (n - 1) * 7;
    const size_t take = std::min<size_t>(7, length - from);
    f.dataLen = static_cast<uint8_t>(take + 1);
    f.data[0] = static_cast<uint8_t>(count * 16 + n);
    std::memcpy(&f.data[1], payload + from, take);
    queue_[channel].push_back(f);
  }
  queueCv_[channel].notify_one();
  return true;
}

bool Driver::IsDevicePresent(uint32_t code) const {
  std::lock_guard lk(tableMu_);
  return table_.count(code) != 0;
}

int Driver::DeviceChannel(uint32_t code) const {
  std::lock_guard lk(tableMu_);
  auto it = table_.find(code);
  return (it != table_.end() && it->second.channel == 1) ? 1 : 0;
}

uint32_t Driver::CarrierCode() const {
  std::lock_guard lk(stopMu_);
  return carrier_;
}

size_t Driver::DeviceCount() const {
  std::lock_guard lk(tableMu_);
  return table_.size();
}

bool Driver::SerialNumber(uint32_t code, char out[20]) const {
  std::lock_guard lk(tableMu_);
  auto it = table_.find(code);
  if (it == table_.end()) return false;
  std::memcpy(out, it->second.serialText, sizeof(it->second.serialText));
  return true;
}

bool Driver::Version(uint32_t code, uint16_t* out) const {
  std::lock_guard lk(tableMu_);
  auto it = table_.find(code);
  if (it == table_.end()) return false;
  *out = it->second.firmwareVersion;
  return true;
}

int32_t Driver::RequestFullReport(uint32_t code) {
  const uint8_t payload[] = {kStatusFullReport};
  return QueueCanMessage(DeviceChannel(code), code, payload, 1) ? 1 : 0;
}

int32_t Driver::CircuitBreakerTrip(uint32_t breakerMessageId) {
  const uint32_t id = breakerMessageId & 0xFFFF;
  const uint32_t owner = BreakerOwner(id);  // nothing but a breaker id is sent
  if (owner == 0 || !IsDevicePresent(owner)) return 0;
  const uint8_t payload[] = {0x01};
  return QueueCanMessage(0, id, payload, 1) ? 1 : 0;
}

int32_t Driver::CalibrateMaxBackLight(uint32_t code) {
  const DeviceInfo* info = FindDevice(code);
  if (!info || info->backlightMessage == 0 || !IsDevicePresent(code)) return 0;
  const uint8_t payload[] = {0x01};
  return QueueCanMessage(0, info->backlightMessage, payload, 1) ? 1 : 0;
}

int32_t Driver::CalibrateMode(uint32_t code, bool enter) {
  if (!IsDevicePresent(code)) return 0;
  const uint8_t payload[] = {kStatusCalibrationMode, static_cast<uint8_t>(enter ? 1 : 0)};
  return QueueCanMessage(DeviceChannel(code), code, payload, 2) ? 1 : 0;
}

int32_t Driver::SameDeviceNumber(uint32_t code) const {
  std::lock_guard lk(tableMu_);
  auto has = [this](uint32_t c) { return table_.count(c) != 0; };
  switch (code) {
    case kYoke:
      return (has(kYoke) || (has(kPitchLoadUnit) && has(kRollLoadUnit))) ? 1 : 0;
    case kRudderPedals:
      return (has(kRudderPedals) || has(kRudderLoadUnit)) ? 1 : 0;
    default:
      return has(code) ? 1 : 0;
  }
}

void Driver::TransmitLoop(int channel) {
  tOnDriverThread = true;
  plat::NameThisThread(channel == 0 ? "can-tx0" : "can-tx1");
  const auto period = std::chrono::milliseconds(timing_.pollMs);
  // Passes fall every period after the last one, where a loop sleeping a
  // period before each pass would put them; a pass with nothing queued
  // would send nothing and is not run: the thread sleeps until a frame is
  // queued and sends it at the next pass of the grid.
  auto grid = PassClock::now();
  std::vector<VciCanFrame> batch;
  while (!Stopped()) {
    {
      std::unique_lock lk(queueMu_[channel]);
      queueCv_[channel].wait(lk, [&] { return !queue_[channel].empty() || queueStop_[channel]; });
      if (queue_[channel].empty()) continue;  // woken to stop
    }
    if (period.count() > 0) {
      const auto now = PassClock::now();
      if (now >= grid) grid += period * ((now - grid) / period + 1);
      std::this_thread::sleep_until(grid);
    }
    {
      std::lock_guard lk(queueMu_[channel]);
      batch.assign(queue_[channel].begin(), queue_[channel].end());
      queue_[channel].clear();
    }
    // Everything queued since the last pass goes out now, 1000 frames per call.
    for (size_t at = 0; at < batch.size(); at += kTransmitBatch) {
      const uint32_t n = static_cast<uint32_t>(std::min(kTransmitBatch, batch.size() - at));
      int32_t sent;
      {
        std::lock_guard lk(adapterTxMu_);
        sent = VCI_Transmit(kAdapterType, kAdapterIndex, static_cast<uint32_t>(channel), &batch[at], n);
      }
      if (channel == 1 && sent != static_cast<int32_t>(n)) {
        std::printf("Tx_H Error! TxSize:%d,RtTxSize:%d\n", static_cast<int>(n), static_cast<int>(sent));
        std::fflush(stdout);
      }
    }
    grid = PassClock::now();
  }
}

void Driver::ReceiveLoop(int channel) {
  tOnDriverThread = true;
  plat::NameThisThread(channel == 0 ? "can-rx0" : "can-rx1");
  const auto period = std::chrono::milliseconds(timing_.pollMs);
  std::vector<VciCanFrame> buffer(kReceiveBatch);
  // Frames are handled as soon as they come in, at most one pass a period:
  // after a pass that had frames the next one waits out the period, so
  // frames of a burst are handled together; a call that waited for frames
  // in vain, or failed, is not repeated sooner than a period either.
  auto earliest = PassClock::now();
  while (!Stopped()) {
    std::this_thread::sleep_until(earliest);
    const auto call = PassClock::now();
    const int32_t n = VCI_Receive(kAdapterType, kAdapterIndex, static_cast<uint32_t>(channel), buffer.data(),
                                  kReceiveBatch, timing_.receiveWaitMs);
    earliest = (n > 0 ? PassClock::now() : call) + period;
    if (n < 1 || n > static_cast<int32_t>(kReceiveBatch)) continue;
    for (int32_t i = 0; i < n; ++i) HandleFrame(channel, buffer[static_cast<size_t>(i)]);
  }
}

void Driver::HandleFrame(int channel, const VciCanFrame& frame) {
  if (channel < 0 || channel >= kChannels) return;
  // The header byte must be there and the data fit the frame.
  if (frame.dataLen < 1 || frame.dataLen > 8) return;
  const uint8_t count = frame.data[0] >> 4;
  const uint8_t number = frame.data[0] & 0x0F;
  if (count == 0 || number == 0 || number > count) return;

  Receiver& rx = receivers_[channel];
  const uint32_t id = frame.id;
  const uint64_t now = NowMs();
  auto it = rx.store.find(id);
  if (it == rx.store.end()) {
    if (rx.store.size() >= kMaxPendingMessages) {
      // Too many unfinished messages: give up the oldest.
      auto oldest = std::min_element(rx.store.begin(), rx.store.end(),
                                     [](const auto& a, const auto& b) { return a.second.age < b.second.age; });
      rx.store.erase(oldest);
    }
    it = rx.store.emplace(id, Assembly{}).first;
    it->second.count = count;
    it->second.age = ++rx.ticks;
    it->second.startedMs = now;
  }
  Assembly& a = it->second;
  const uint16_t bit = static_cast<uint16_t>(1u << (number - 1));
  // Segments come together in position order whatever their arrival order.
  // A segment number already in, another segment count or an unfinished
  // message older than the limit starts a new message: what was left of the
  // unfinished one never mixes into it.
  if ((a.have & bit) != 0 || a.count != count || now - a.startedMs > timing_.assemblyLimitMs) {
    a = Assembly{};
    a.count = count;
    a.age = ++rx.ticks;
    a.startedMs = now;
  }
  const size_t at = (number - 1) * 7u;
  for (size_t k = 0; k + 1 < frame.dataLen; ++k) {
    a.bytes[at + k] = frame.data[1 + k];
    a.highest = std::max(a.highest, static_cast<int>(at + k));
  }
  a.have = static_cast<uint16_t>(a.have | bit);
  if (a.have != static_cast<uint16_t>((1u << count) - 1)) return;  // waits for the rest

  const int highest = a.highest;
  std::memset(rx.message, 0, sizeof(rx.message));
  if (highest >= 0) std::memcpy(rx.message, a.bytes, static_cast<size_t>(highest) + 1);
  rx.store.erase(it);
  if (highest < 0) return;  // segments without a byte: no message
  HandleMessage(channel, id, rx.message, static_cast<uint32_t>(highest) + 1);
}

void Driver::HandleMessage(int channel, uint32_t id, const uint8_t* msg, uint32_t length) {
  const uint8_t ch = static_cast<uint8_t>(channel);
  if (IsStatusId(id)) {
    switch (msg[0]) {
      case kStatusPresence: {
        std::lock_guard presence(presenceMu_);
        bool connect;
        {
          std::lock_guard lk(tableMu_);
          DeviceRecord& r = table_[id];
          connect = r.keepAlive == 0;
          r.channel = ch;
          r.keepAlive = channel == 0 ? 3 : 2;
        }
        if (connect) {
          const uint8_t report[] = {0x00, 0x01};
          Deliver(id, report, 2);
          // A device that comes (back) is asked for its full state.
          const uint8_t fullReport[] = {kStatusFullReport};
          QueueCanMessage(channel, id, fullReport, 1);
        }
        return;  // the device's own presence message is not handed on
      }
      case kStatusFullReport: {
        std::lock_guard lk(tableMu_);
        DeviceRecord& r = table_[id];
        r.channel = ch;
        r.keepAlive = 3;
        break;
      }
      case kStatusSerial: {
        if (length != 6) return;
        std::lock_guard lk(tableMu_);
        auto it = table_.find(id);
        if (it == table_.end()) return;
        static constexpr char kHex[] = "0123456789ABCDEF";
        char* s = it->second.serialText;
        std::memset(s, 0, sizeof(it->second.serialText));
        for (int i = 0; i < 5; ++i) {
          s[2 * i] = kHex[msg[1 + i] >> 4];
          s[2 * i + 1] = kHex[msg[1 + i] & 0x0F];
        }
        it->second.channel = ch;
        break;
      }
      case kStatusVersion: {
        if (length != 3) return;
        std::lock_guard lk(tableMu_);
        auto it = table_.find(id);
        if (it == table_.end()) return;
        it->second.firmwareVersion = static_cast<uint16_t>(msg[1] * 256 + msg[2]);
        it->second.channel = ch;
        break;
      }
      default: {
        std::lock_guard lk(tableMu_);
        auto it = table_.find(id);
        if (it != table_.end()) it->second.channel = ch;
        break;
      }
    }
  } else if ((channel == 0 && id == kEltCarrierMessage) || (channel == 1 && id == kHobbsCarrierMessage)) {
    if (length >= 5) {
      std::lock_guard lk(stopMu_);
      carrier_ = plat::LoadLE<uint32_t>(msg + 1);
    }
  }
  Deliver(id, msg, length);
}

void Driver::Deliver(uint32_t id, const uint8_t* payload, uint32_t length) {
  if (callback_) callback_(id, payload, length, user_);
}

void Driver::WatchLoop() {
  tOnDriverThread = true;
  plat::NameThisThread("can-watch");
  const uint8_t poll[] = {kStatusPresence};
  std::vector<uint32_t> removal;
  while (!Stopped()) {
    QueueCanMessage(0, kAllDevices, poll, 1);
    QueueCanMessage(1, kAllDevices, poll, 1);
    if (WaitStopped(timing_.watchPeriodMs)) break;
    bool any[kChannels] = {false, false};
    {
      std::lock_guard lk(tableMu_);
      for (auto& [code, r] : table_) {
        any[r.channel == 1 ? 1 : 0] = true;
        if (r.keepAlive > 0)
          --r.keepAlive;
        else
          removal.push_back(code);
      }
    }
    if (!any[0]) VCI_ClearBuffer(kAdapterType, kAdapterIndex, 0);
    if (!any[1]) VCI_ClearBuffer(kAdapterType, kAdapterIndex, 1);
    for (uint32_t code : removal) {
      // The report goes out while the record is still there: its callback
      // can read the device's serial and version. A presence message that
      // came in before keeps the record; one that comes in meanwhile waits
      // for the removal and then reports a new connect. Once reported gone
      // the record goes, whatever came in during the report.
      std::lock_guard presence(presenceMu_);
      auto stillSilent = [&] {
        std::lock_guard lk(tableMu_);
        auto it = table_.find(code);
        return it != table_.end() && it->second.keepAlive == 0;
      };
      if (!stillSilent()) continue;
      const uint8_t report[] = {0x00, 0x00};
      Deliver(code, report, 2);
      std::lock_guard lk(tableMu_);
      table_.erase(code);
    }
    removal.clear();
  }
}

Driver& GlobalDriver() {
  // Never destroyed: the threads may still run while the process ends.
  static Driver* driver = new Driver();
  return *driver;
}

int32_t RunCommand(Driver& driver, const CommandSpec& spec, uint32_t value, uint32_t value2) {
  uint32_t carrier = kAllDevices;
  bool ok = false;
  switch (spec.need) {
    case Need::Device:
      ok = driver.IsDevicePresent(spec.device);
      break;
    case Need::Either:
      ok = driver.IsDevicePresent(spec.device) || driver.IsDevicePresent(spec.device2);
      break;
    case Need::AnyLoadUnit:
      ok = driver.IsDevicePresent(kPitchLoadUnit) || driver.IsDevicePresent(kRollLoadUnit) ||
           driver.IsDevicePresent(kRudderLoadUnit);
      break;
    case Need::Carrier:
      carrier = driver.CarrierCode();
      ok = carrier != kAllDevices;
      break;
  }
  if (!ok) return 0;
  int channel = 0;
  switch (spec.chan) {
    case Chan::Zero: channel = 0; break;
    case Chan::One: channel = 1; break;
    case Chan::Of: channel = driver.DeviceChannel(spec.chanOf); break;
  }
  uint8_t payload[6];
  for (size_t i = 0; i < spec.length; ++i) {
    const uint16_t op = spec.ops[i];
    uint8_t b;
    switch (op) {
      case kOpV0: case kOpV1: case kOpV2: case kOpV3:
        b = static_cast<uint8_t>(value >> (8 * (op - kOpV0)));
        break;
      case kOpW0: case kOpW1:
        b = static_cast<uint8_t>(value2 >> (8 * (op - kOpW0)));
        break;
      case kOpP:
        b = static_cast<uint8_t>(value + 1);
        break;
      case kOpC0: case kOpC1: case kOpC2: case kOpC3:
        b = static_cast<uint8_t>(carrier >> (8 * (op - kOpC0)));
        break;
      default:
        b = static_cast<uint8_t>(op);
        break;
    }
    payload[i] = b;
  }
  return driver.QueueCanMessage(channel, spec.messageId, payload, spec.length) ? 1 : 0;
}

}  // namespace qncan
