/*
 * Simulates the cockpit's devices on a virtual CAN bus: it takes the host's messages, acts on them
 * as each device type's table says, and sends back what the devices would report. Frames from the
 * bus are joined into messages, matched to a row per device, recorded, and answered through Emit,
 * which applies the device's faults and puts the frames in a timed outbox. A worker thread empties
 * that outbox onto the bus, so neither the bus thread nor a caller waits for a delayed answer. The
 * public methods change or read the same device state under one mutex, with a second one for the
 * outbox, taken after the first.
 */
#include "cockpit/cockpit.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "vcan/messages.h"

namespace cockpit {

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Limits the routed and the unrouted list separately. The table of last payloads is not trimmed
// with them, so Last can still answer for a command whose record has gone.
constexpr size_t kMaxRecords = 100000;  // the oldest go first

// Faults are independent switches and may be combined; Emit applies them in a fixed order. All but
// silent shape the frames when a message is queued, so changing them later leaves waiting messages
// as they are.
struct FaultSet {
  bool silent = false;
  uint32_t dropSegment = 0;  // 0: off
  bool reorder = false;
  bool reverse = false;
  bool twin = false;
  bool shortMessages = false;
  bool malformed = false;
};

// State of one device, kept while it is unplugged: switch values, points, serial and stored
// calibration are still there when it is plugged in again.
struct Device {
  const DeviceType* type = nullptr;
  bool plugged = false;
  Bytes serial;
  uint8_t versionMajor = kDefaultVersionMajor;
  uint8_t versionMinor = kDefaultVersionMinor;
  bool calibrateMode = false;
  // Sent when it is set and again in each full report.
  uint8_t deviceFlag = 0;  // the value of status 0xFE
  // Current state of the switches, selectors and words by message id; axis readings are kept in
  // points instead.
  std::map<uint16_t, uint32_t> values;
  // Per axis id, index 0 is the live reading and the higher indexes are the calibration points.
  std::map<uint16_t, std::vector<uint16_t>> points;
  // Status for calibration steps without an entry of their own in stepAnswers; 1 accepts, and only
  // then is the calibration kept.
  int answerStatus = 1;
  uint32_t answerDelayMs = 0;
  std::map<std::pair<uint16_t, uint8_t>, std::pair<int, uint32_t>> stepAnswers;  // by message id and step
  FaultSet faults;
  // The calibration the gauge would store: the position last commanded on
  // each message id; the positions taken at the accepted point steps, by
  // message id and step byte; and those kept by an accepted save.
  std::map<uint16_t, uint16_t> commanded;
  // Points wait here until a save moves them to storedPoints; entering calibrate mode empties the
  // whole map, for all message ids.
  std::map<uint16_t, std::map<uint8_t, uint16_t>> takenPoints;
  std::map<uint16_t, std::map<uint8_t, uint16_t>> storedPoints;
  uint64_t polls = 0;
  uint64_t fullReports = 0;

  // Gate for both directions: a device that fails this neither takes messages in Handle nor sends
  // in Emit, and the worker asks again just before sending.
  bool Answers() const { return plugged && !faults.silent; }
};

// One message ready for the bus, already cut into frames and with the device's faults applied.
struct Outgoing {
  uint32_t device = 0;  // 0: raw traffic, sent whatever the devices do
  int channel = 0;
  std::vector<vcan::Frame> frames;
};

// The DA42NG board reports a pushed-in breaker as 1, the C172 breaker panel a
// pulled one.
constexpr uint32_t kDA42NGBoard = 0x2027;
// The DA40NG board reports the ELT switch whoever carries it.
constexpr uint32_t kDA40NGBoard = 0x2026;

// Frames of the device-level messages 0x2000 to 0x20FF go with
// retransmission, the others as single transmissions.
uint8_t SendTypeOf(uint32_t messageId) { return (messageId >= 0x2000 && messageId <= 0x20FF) ? 0 : 1; }

}  // namespace

// Accepts the exact lower-case words that FaultName returns, so the two must be changed together.
// "none" is no fault here and gives nullopt.
std::optional<Fault> ParseFault(std::string_view name) {
  if (name == "silent") return Fault::Silent;
  if (name == "drop") return Fault::DropSegment;
  if (name == "reorder") return Fault::Reorder;
  if (name == "reverse") return Fault::Reverse;
  if (name == "twin") return Fault::Twin;
  if (name == "short") return Fault::Short;
  if (name == "malformed") return Fault::Malformed;
  return std::nullopt;
}

// The switch has no default case, so a compiler can warn when a new fault lacks a name; "?" is
// left for a value outside the enum.
const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Silent: return "silent";
    case Fault::DropSegment: return "drop";
    case Fault::Reorder: return "reorder";
    case Fault::Reverse: return "reverse";
    case Fault::Twin: return "twin";
    case Fault::Short: return "short";
    case Fault::Malformed: return "malformed";
  }
  return "?";
}

// The methods that touch device state expect mu to be held by the caller, since std::mutex cannot
// be locked twice by one thread. OnFrame and Work take their locks themselves.
struct VirtualCockpit::Impl {
  explicit Impl(vcan::VirtualBus& b) : bus(b) {}

  vcan::VirtualBus& bus;
  // Used without mu, so frames that do not complete a message never wait for a caller that holds
  // the lock.
  vcan::Reassembler reassembler;  // bus thread only

  mutable std::mutex mu;  // everything below up to the outbox
  mutable std::condition_variable recordCv;
  std::map<uint32_t, Device> devices;
  // Code of the device that carries the ELT unit, 0 while there is none. Add picks the first
  // capable device; SetEltCarrier changes it.
  uint32_t carrier = 0;
  // Shared by the routed and unrouted records, so their order relative to each other can be told
  // from the numbers. Clearing the lists does not restart it.
  uint64_t seq = 0;
  std::deque<OutputRecord> outputs;
  std::deque<OutputRecord> unrouted;
  std::function<void(const OutputRecord&)> hook;
  // Key is device, message id and selector, where the selector is the first payload byte or -1 for
  // the latest message whatever its first byte.
  std::map<std::tuple<uint16_t, uint16_t, int>, Bytes> last;

  // Emit takes this while mu is held, so code that holds outMu must release it before locking mu,
  // or the two threads could block each other for good.
  std::mutex outMu;  // taken after mu, never before it
  std::condition_variable outCv;
  // Ordered by due time, then by queue number, so the first entry is the next to go and messages
  // due at the same instant keep their order.
  std::multimap<std::pair<Clock::time_point, uint64_t>, Outgoing> outbox;
  uint64_t outSeq = 0;
  bool stopping = false;
  std::thread worker;

  // ---- device side of the bus (bus thread) ----

  void OnFrame(int channel, const vcan::Frame& f) {
    // Gives a message only once its last missing frame has come; until then there is nothing to
    // handle.
    std::optional<vcan::Message> m = reassembler.Add(channel, f);
    if (!m) return;
    std::lock_guard lk(mu);
    Handle(*m);
  }

  // Every device that takes the message acts on it, as its description
  // says; a message no device takes is kept apart (a poll or full-report
  // request to all on a channel without devices is no such message).
  void Handle(const vcan::Message& m) {
    // An empty message is neither taken nor recorded. Act and Record read the first payload byte
    // without a check and rely on this.
    if (m.payload.empty()) return;
    bool taken = false;
    for (auto& [code, d] : devices) {
      // A silent or unplugged device does not count as a taker, so a command meant for it alone
      // ends up in the unrouted list.
      if (!d.Answers()) continue;
      const Receive* row = FindReceive(*d.type, m.channel, m.messageId, m.payload, code == carrier);
      if (!row) continue;
      taken = true;
      Act(d, m, row->role);
    }
    if (!taken && m.messageId != kAllDevices) Unrouted(m);
  }

  // What a breaker reports: the C172 breaker panel reports a pulled breaker
  // as 1, the DA42NG board reports a pushed-in breaker as 1.
  static uint16_t BreakerValue(const Device& d, bool pushedIn) {
    // With the breaker in, the DA42NG board gives 1 because both sides are true, while another
    // panel compares true with false and gives 0; when it pops out the values swap.
    const bool setWhenIn = d.type->code == kDA42NGBoard;
    return pushedIn == setWhenIn ? 1 : 0;
  }

  // Carries out one message for one device. Polls and full-report requests are answered but not
  // recorded; the other roles are recorded first, so the record exists before any reply is queued.
  void Act(Device& d, const vcan::Message& m, Role role) {
    const uint16_t id = static_cast<uint16_t>(m.messageId);
    const Bytes& p = m.payload;
    const InputSpec* in = FindInput(*d.type, id);
    switch (role) {
      case Role::Presence: Presence(d); return;
      case Role::FullReport: FullReport(d); return;
      case Role::CalibrateMode:
        Record(d, m, false);
        // Reading the second byte relies on the row's two-byte layout [0x08, flag], which
        // FindReceive has matched.
        d.calibrateMode = p[1] != 0;
        // Happens on each message with a non-zero flag, even if the mode is already on, so points
        // taken but not saved are lost. What was saved before stays.
        if (d.calibrateMode) d.takenPoints.clear();  // a new calibration
        Emit(d, d.type->code, {kStatusCalibrateMode, static_cast<uint8_t>(d.calibrateMode ? 1 : 0)});
        return;
      case Role::Trip:  // a tripped breaker pops out
        Record(d, m, false);
        // A trip without a matching input on this device is recorded but changes and reports
        // nothing.
        if (in) {
          d.values[id] = BreakerValue(d, false);
          SendInput(d, *in);
        }
        return;
      case Role::Output:
        Record(d, m, false);
        // A position: [selector, lo, hi] of a pointer, [0x00, level] of a backlight.
        if (p.size() == 3) d.commanded[id] = static_cast<uint16_t>(p[1] | (p[2] << 8));
        else if (p.size() == 2 && p[0] == 0x00) d.commanded[id] = p[1];
        // Only single-byte commands are echoed; the device reports the new value under the same
        // id, as if the switch had been moved by hand.
        if (in && in->echo && p.size() == 1) {
          d.values[id] = p[0];
          SendInput(d, *in);
        }
        return;
      case Role::Point:
      case Role::Step:
      case Role::Save:
      case Role::Store: break;
    }
    Record(d, m, true);
    const uint8_t step = p[0];
    // A device that reports this axis itself copies its live reading into the point. With 3 points
    // the indexes are 0 to 2, so step bytes 1 and 2 copy and 3 does not. Step 0 is left out
    // because index 0 is the live reading.
    if ((role == Role::Point || role == Role::Step) && in && in->kind == InputKind::Points && step >= 1 &&
        step < in->points) {
      std::vector<uint16_t>& pts = PointsOf(d, *in);
      // Done before the answer status is looked up, so the reported point does not depend on
      // whether the step is accepted.
      pts[step] = pts[0];  // the point takes the live reading
      EmitPoint(d, id, step, pts[step]);
    }
    int status = d.answerStatus;
    uint32_t delay = d.answerDelayMs;
    // An answer set for this message id and step replaces both the general status and the general
    // delay.
    if (auto a = d.stepAnswers.find({id, step}); a != d.stepAnswers.end()) std::tie(status, delay) = a->second;
    // The calibration is kept at once, even when the answer itself is delayed.
    if (status == 1) KeepCalibration(d, id, step, role);
    if (status != kNoAnswer) Emit(d, d.type->code, {kStatusAnswer, static_cast<uint8_t>(status)}, delay);
  }

  // An accepted calibration step. A point or step takes the position last
  // commanded on its message id; a save stores the points taken on it; a
  // store step (the backlight's maximum) is its point and its save at once.
  static void KeepCalibration(Device& d, uint16_t id, uint8_t step, Role role) {
    // KeepCalibration files positions under the message id and step byte. If [0x00, 0x34, 0x12]
    // was the last position on an id, commanded holds 0x1234, and an accepted step 0x02 there
    // files 0x1234 under 2. Without an earlier position nothing is taken.
    if (role != Role::Save) {
      if (auto c = d.commanded.find(id); c != d.commanded.end()) d.takenPoints[id][step] = c->second;
    }
    if (role == Role::Save || role == Role::Store) {
      auto taken = d.takenPoints.find(id);
      // A save with no points taken leaves the earlier stored set untouched.
      if (taken == d.takenPoints.end()) return;
      // Replaces the whole stored set of this id instead of merging, so points from an earlier
      // calibration that were not taken again disappear.
      d.storedPoints[id] = taken->second;
      d.takenPoints.erase(taken);
    }
  }

  // The payload must not be empty, as its first byte serves as the selector.
  void Record(const Device& d, const vcan::Message& m, bool calibration) {
    OutputRecord r;
    r.seq = ++seq;
    r.timeMs = plat::TickCount();
    r.device = d.type->code;
    r.channel = static_cast<uint8_t>(m.channel);
    r.messageId = static_cast<uint16_t>(m.messageId);
    r.payload = m.payload;
    r.calibration = calibration;
    // Stored twice: -1 cannot clash with a real first byte of 0 to 255, so Last can ask for any
    // command or for one selector.
    last[{r.device, r.messageId, -1}] = r.payload;
    last[{r.device, r.messageId, r.payload[0]}] = r.payload;
    // The hook runs with mu held and before the record joins the list. It must not call a
    // VirtualCockpit method that locks mu, or the thread would wait for itself.
    if (hook) hook(r);
    if (outputs.size() >= kMaxRecords) outputs.pop_front();
    outputs.push_back(std::move(r));
    recordCv.notify_all();
  }

  // Only files the message: the hook is not called and WaitForOutput is not woken, so neither sees
  // unrouted commands.
  void Unrouted(const vcan::Message& m) {
    if (unrouted.size() >= kMaxRecords) unrouted.pop_front();
    OutputRecord r;
    r.seq = ++seq;
    r.timeMs = plat::TickCount();
    r.channel = static_cast<uint8_t>(m.channel);
    r.messageId = static_cast<uint16_t>(m.messageId);
    r.payload = m.payload;
    unrouted.push_back(std::move(r));
  }

  // ---- what the devices send ----

  void Presence(Device& d) {
    ++d.polls;
    Emit(d, d.type->code, {kStatusPresence});
  }

  // Sends the status messages first, then the inputs in the order of the type's table. With no
  // delay given, the queue keeps this order on the bus.
  void FullReport(Device& d) {
    ++d.fullReports;
    const uint32_t code = d.type->code;
    Emit(d, code, {kStatusFullReport});
    // Status byte and five serial bytes; a shorter serial is filled up with zeros.
    Bytes serial(6, 0);
    serial[0] = kStatusSerial;
    for (size_t i = 0; i < 5 && i < d.serial.size(); ++i) serial[1 + i] = d.serial[i];
    Bytes twinSerial = serial;
    // The twin must differ in its serial to be told apart from the device. The last byte goes up
    // by one, so 0x07 becomes 0x08 and 0xFF wraps to 0x00.
    twinSerial[5] = static_cast<uint8_t>(twinSerial[5] + 1);
    Emit(d, code, serial, 0, &twinSerial);
    Emit(d, code, {kStatusVersion, d.versionMajor, d.versionMinor});
    Emit(d, code, {kStatusCalibrateMode, static_cast<uint8_t>(d.calibrateMode ? 1 : 0)});
    Emit(d, code, {kStatusDeviceFlag, d.deviceFlag});
    for (const InputSpec& in : d.type->inputs) SendInput(d, in);
  }

  // Brings the list to the size the type asks for, new entries being 0, so callers may use any
  // index below in.points.
  std::vector<uint16_t>& PointsOf(Device& d, const InputSpec& in) {
    std::vector<uint16_t>& pts = d.points[in.id];
    if (pts.size() != in.points) pts.resize(in.points, 0);
    return pts;
  }

  // The DA40NG board counts as a reporter even when another device is the carrier; SendInput then
  // still puts the board's own code in the message.
  bool ReportsElt(const Device& d) const { return d.type->code == carrier || d.type->code == kDA40NGBoard; }

  // The input's current state, as the device reports it (all points for a point set).
  void SendInput(Device& d, const InputSpec& in) {
    const uint32_t v = d.values[in.id];
    switch (in.kind) {
      case InputKind::Byte: Emit(d, in.id, {static_cast<uint8_t>(v)}); break;
      case InputKind::Elt:
        if (ReportsElt(d)) {
          // The device code follows the switch byte, lowest byte first: switch 1 on device 0x2001
          // gives 01 01 20 00 00.
          Bytes b{static_cast<uint8_t>(v), 0, 0, 0, 0};
          plat::StoreLE<uint32_t>(&b[1], d.type->code);
          Emit(d, in.id, b);
        }
        break;
      case InputKind::Word16: Emit(d, in.id, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); break;
      case InputKind::Word32: {
        Bytes b(4);
        plat::StoreLE<uint32_t>(b.data(), v);
        Emit(d, in.id, b);
        break;
      }
      case InputKind::Points: {
        const std::vector<uint16_t> pts = PointsOf(d, in);
        for (size_t i = 0; i < pts.size(); ++i) EmitPoint(d, in.id, static_cast<uint8_t>(i), pts[i]);
        break;
      }
      // An encoder has no state to report; its steps go out from Step alone.
      case InputKind::Encoder: break;
    }
  }

  void EmitPoint(Device& d, uint16_t id, uint8_t index, uint16_t value) {
    Emit(d, id, {index, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
  }

  // One message of a device, through its faults; `twinPayload` is what its
  // twin sends in its place (default: the same).
  void Emit(Device& d, uint32_t id, Bytes payload, uint32_t delayMs = 0, const Bytes* twinPayload = nullptr) {
    if (!d.Answers()) return;
    const FaultSet& f = d.faults;
    Bytes twin = twinPayload ? *twinPayload : payload;
    auto frames = [&](Bytes bytes) {
      // Shortened before it is cut into frames, so the frames form a complete message that is one
      // byte too short. A single-byte payload stays whole, since nothing would be left of it.
      if (f.shortMessages && bytes.size() >= 2) bytes.pop_back();
      std::vector<vcan::Frame> fr = vcan::SegmentMessage(id, bytes.data(), bytes.size(), SendTypeOf(id));
      if (f.malformed)
        for (vcan::Frame& x : fr) x.data[0] &= 0x0F;  // segment count 0
      // Counted from 1, and without effect when the message has fewer frames. Dropping frame 1 of
      // a one-frame message leaves none, and Queue then ignores it.
      if (f.dropSegment != 0 && f.dropSegment <= fr.size()) fr.erase(fr.begin() + (f.dropSegment - 1));
      // The first frame stays in front: 1 2 3 4 becomes 1 4 3 2. With two frames or fewer there is
      // nothing to swap, also when a drop has just left two.
      if (f.reorder && fr.size() > 2) std::reverse(fr.begin() + 1, fr.end());
      if (f.reverse) std::reverse(fr.begin(), fr.end());
      return fr;
    };
    Queue(d.type->code, d.type->channel, frames(payload), delayMs);
    if (f.twin) Queue(d.type->code, d.type->channel, frames(twin), delayMs);
  }

  void Queue(uint32_t device, int channel, std::vector<vcan::Frame> frames, uint32_t delayMs) {
    if (frames.empty()) return;
    std::lock_guard lk(outMu);
    // The time alone would not do, because two messages can share one clock reading. An answer
    // delayed by 500 ms lets undelayed messages queued meanwhile go ahead of it.
    outbox.emplace(std::make_pair(Clock::now() + std::chrono::milliseconds(delayMs), ++outSeq),
                   Outgoing{device, channel, std::move(frames)});
    // Wakes the worker even if it is waiting for a later entry, as the new one may be due sooner.
    outCv.notify_all();
  }

  // The worker's loop. After each wait it starts over from the stop flag, so a stop, a new entry
  // and a spurious wake-up are handled alike. Messages still waiting at a stop are not sent.
  void Work() {
    std::unique_lock lk(outMu);
    for (;;) {
      if (stopping) return;
      if (outbox.empty()) {
        outCv.wait(lk);
        continue;
      }
      auto it = outbox.begin();
      if (it->first.first > Clock::now()) {
        // The due time is passed by reference into the map while outMu is released. That holds
        // because this thread alone erases entries and inserting into a multimap does not move
        // existing ones.
        outCv.wait_until(lk, it->first.first);
        continue;
      }
      Outgoing o = std::move(it->second);
      outbox.erase(it);
      // Released before mu is taken, to keep the lock order, and so that messages can be queued
      // while this one is on its way to the bus.
      lk.unlock();
      bool send = true;
      // A device may have been unplugged or silenced since the message was queued, in which case
      // it is dropped. Raw traffic, with device 0, skips this check.
      if (o.device != 0) {
        std::lock_guard dl(mu);
        auto d = devices.find(o.device);
        send = d != devices.end() && d->second.Answers();
      }
      if (send) bus.Send(o.channel, o.frames);
      lk.lock();
    }
  }

  Device* Find(uint32_t code) {
    auto it = devices.find(code);
    return it == devices.end() ? nullptr : &it->second;
  }
  const Device* Find(uint32_t code) const {
    auto it = devices.find(code);
    return it == devices.end() ? nullptr : &it->second;
  }

  // Returns the existing device unchanged, or creates it unplugged with default state. The code
  // must have a device type, as the result of FindDeviceType is used unchecked; callers test it
  // first.
  Device& Add(uint32_t code) {
    Device& d = devices[code];
    if (!d.type) {
      d.type = FindDeviceType(code);
      d.serial = DefaultSerial(code);
      for (const InputSpec& in : d.type->inputs)
        if (in.kind == InputKind::Points) PointsOf(d, in);
        else if (in.kind != InputKind::Encoder) d.values[in.id] = 0;
      // Breakers start pushed in.
      for (const InputSpec& in : d.type->inputs)
        if (in.id >= kFirstBreaker && in.id <= kLastBreaker) d.values[in.id] = BreakerValue(d, true);
      // The first capable device added becomes the carrier and stays it until SetEltCarrier names
      // another.
      if (carrier == 0 && d.type->eltCarrier) carrier = code;
    }
    return d;
  }
};

VirtualCockpit::VirtualCockpit(vcan::VirtualBus& bus, const std::vector<uint32_t>& codes, bool plugged)
    : impl_(std::make_unique<Impl>(bus)) {
  {
    // The lock covers only this block, because Codes and Plug below take mu themselves.
    std::lock_guard lk(impl_->mu);
    std::vector<uint32_t> sorted = codes;
    // Makes the capable device with the lowest code the carrier, whatever order the caller lists
    // them in. Repeated codes do no harm, since Add finds the device already there.
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t c : sorted)
      if (FindDeviceType(c)) impl_->Add(c);
  }
  impl_->worker = std::thread([this] { impl_->Work(); });
  impl_->bus.SetFrameHandler([this](int channel, const vcan::Frame& f) { impl_->OnFrame(channel, f); });
  // Comes after the worker and the frame handler are in place, so the host's replies to the first
  // announcements can already be received.
  if (plugged)
    for (uint32_t c : Codes()) Plug(c);
}

VirtualCockpit::~VirtualCockpit() {
  // The handler goes first so that no further frames are directed to an object being taken down.
  impl_->bus.SetFrameHandler(nullptr);
  {
    // Set under outMu, so the worker cannot miss it between checking the flag and starting to
    // wait.
    std::lock_guard lk(impl_->outMu);
    impl_->stopping = true;
  }
  impl_->outCv.notify_all();
  impl_->worker.join();
}

// Also adds a device the cockpit did not have yet. Plugging in one that is already plugged
// announces it once more.
bool VirtualCockpit::Plug(uint32_t code) {
  if (!FindDeviceType(code)) return false;
  std::lock_guard lk(impl_->mu);
  Device& d = impl_->Add(code);
  // Must precede the announcement, because Emit sends nothing for an unplugged device.
  d.plugged = true;
  // A device announces itself when it is powered.
  impl_->Emit(d, code, {kStatusPresence});
  return true;
}

bool VirtualCockpit::Unplug(uint32_t code) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  // Also stops messages still in the outbox, unless the device is plugged in again before they are
  // due.
  d->plugged = false;
  d->calibrateMode = false;
  return true;
}

bool VirtualCockpit::Has(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  return impl_->Find(code) != nullptr;
}

bool VirtualCockpit::Plugged(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  const Device* d = impl_->Find(code);
  return d && d->plugged;
}

// Lists unplugged devices too, in ascending order.
std::vector<uint32_t> VirtualCockpit::Codes() const {
  std::lock_guard lk(impl_->mu);
  std::vector<uint32_t> out;
  for (auto& [code, d] : impl_->devices) out.push_back(code);
  return out;
}

bool VirtualCockpit::SetSerial(uint32_t code, const std::vector<uint8_t>& fiveBytes) {
  if (fiveBytes.size() != 5) return false;
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  d->serial = fiveBytes;
  return true;
}

bool VirtualCockpit::SetVersion(uint32_t code, uint8_t major, uint8_t minor) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  d->versionMajor = major;
  d->versionMinor = minor;
  return true;
}

bool VirtualCockpit::SetEltCarrier(uint32_t code) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d || !d->type->eltCarrier) return false;
  impl_->carrier = code;
  // The new carrier reports its own switch value at once. The lookup is used unchecked, so each
  // type marked as able to carry the unit must list the ELT switch among its inputs.
  impl_->SendInput(*d, *FindInput(*d->type, kEltSwitch));
  return true;
}

uint32_t VirtualCockpit::EltCarrier() const {
  std::lock_guard lk(impl_->mu);
  return impl_->carrier;
}

// The status is sent as one byte, hence 0 to 255, or kNoAnswer for silence. Answers set for single
// steps stay in force over this one.
bool VirtualCockpit::SetCalibrationAnswer(uint32_t code, int status, uint32_t delayMs) {
  if (status != kNoAnswer && (status < 0 || status > 255)) return false;
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  d->answerStatus = status;
  d->answerDelayMs = delayMs;
  return true;
}

bool VirtualCockpit::SetCalibrationAnswerFor(uint32_t code, uint32_t messageId, uint8_t step, int status,
                                             uint32_t delayMs) {
  if ((status != kNoAnswer && (status < 0 || status > 255)) || messageId > 0xFFFF) return false;
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  d->stepAnswers[{static_cast<uint16_t>(messageId), step}] = {status, delayMs};
  return true;
}

bool VirtualCockpit::SetFault(uint32_t code, Fault fault, bool on, uint32_t arg) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  FaultSet& f = d->faults;
  switch (fault) {
    case Fault::Silent: f.silent = on; break;
    case Fault::DropSegment:
      // The segment number starts at 1, as 0 means off in the fault set. The number is not looked
      // at when the fault is turned off.
      if (on && (arg < 1 || arg > 15)) return false;
      f.dropSegment = on ? arg : 0;
      break;
    case Fault::Reorder: f.reorder = on; break;
    case Fault::Reverse: f.reverse = on; break;
    case Fault::Twin: f.twin = on; break;
    case Fault::Short: f.shortMessages = on; break;
    case Fault::Malformed: f.malformed = on; break;
  }
  return true;
}

// Resets the faults only; calibration answers and delays stay as set.
bool VirtualCockpit::ClearFaults(uint32_t code) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  d->faults = {};
  return true;
}

bool VirtualCockpit::SetInput(uint32_t code, uint32_t id, uint32_t value) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  const InputSpec* in = FindInput(*d->type, id);
  // Axes are set with SetPoint and encoders moved with Step, since neither keeps its state in
  // values.
  if (!in || in->kind == InputKind::Points || in->kind == InputKind::Encoder) return false;
  switch (in->kind) {
    case InputKind::Byte:
    // Cut to the width that is sent, so that Input returns what the host sees: 0x1234 on a byte
    // input is kept as 0x34.
    case InputKind::Elt: value &= 0xFF; break;
    case InputKind::Word16: value &= 0xFFFF; break;
    default: break;
  }
  d->values[in->id] = value;
  // An unplugged or silent device keeps the value but sends nothing; a later full report carries
  // it.
  impl_->SendInput(*d, *in);
  return true;
}

bool VirtualCockpit::SetPoint(uint32_t code, uint32_t id, uint32_t index, uint16_t value) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  const InputSpec* in = FindInput(*d->type, id);
  if (!in || in->kind != InputKind::Points || index >= in->points) return false;
  impl_->PointsOf(*d, *in)[index] = value;
  impl_->EmitPoint(*d, in->id, static_cast<uint8_t>(index), value);
  return true;
}

bool VirtualCockpit::Step(uint32_t code, uint32_t id, bool up) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  const InputSpec* in = FindInput(*d->type, id);
  if (!in || in->kind != InputKind::Encoder) return false;
  impl_->Emit(*d, in->id, {static_cast<uint8_t>(up ? 1 : 0)});
  return true;
}

std::optional<uint32_t> VirtualCockpit::Input(uint32_t code, uint32_t id) const {
  std::lock_guard lk(impl_->mu);
  const Device* d = impl_->Find(code);
  if (!d) return std::nullopt;
  auto it = d->values.find(static_cast<uint16_t>(id));
  // The lookup above uses the low 16 bits, so a larger id could match a wrong entry; the range
  // test rejects it here.
  if (id > 0xFFFF || it == d->values.end()) return std::nullopt;
  return it->second;
}

std::optional<uint16_t> VirtualCockpit::Point(uint32_t code, uint32_t id, uint32_t index) const {
  std::lock_guard lk(impl_->mu);
  const Device* d = impl_->Find(code);
  if (!d || id > 0xFFFF) return std::nullopt;
  auto it = d->points.find(static_cast<uint16_t>(id));
  if (it == d->points.end() || index >= it->second.size()) return std::nullopt;
  return it->second[index];
}

bool VirtualCockpit::CalibrateMode(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  const Device* d = impl_->Find(code);
  return d && d->calibrateMode;
}

std::vector<OutputRecord> VirtualCockpit::Outputs(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  // Code 0 stands for all devices.
  if (code == 0) return {impl_->outputs.begin(), impl_->outputs.end()};
  std::vector<OutputRecord> out;
  for (const OutputRecord& r : impl_->outputs)
    if (r.device == code) out.push_back(r);
  return out;
}

// Also forgets the last payloads, so Last and Pointer give nothing until a new command comes.
// Device state and stored calibrations remain.
void VirtualCockpit::ClearOutputs() {
  std::lock_guard lk(impl_->mu);
  impl_->outputs.clear();
  impl_->unrouted.clear();
  impl_->last.clear();
}

std::optional<std::vector<uint8_t>> VirtualCockpit::Last(uint32_t code, uint32_t messageId, int selector) const {
  if (code > 0xFFFF || messageId > 0xFFFF || selector < -1 || selector > 255) return std::nullopt;
  std::lock_guard lk(impl_->mu);
  auto it = impl_->last.find({static_cast<uint16_t>(code), static_cast<uint16_t>(messageId), selector});
  if (it == impl_->last.end()) return std::nullopt;
  return it->second;
}

std::map<uint8_t, uint16_t> VirtualCockpit::StoredCalibration(uint32_t code, uint32_t messageId) const {
  std::lock_guard lk(impl_->mu);
  auto it = impl_->devices.find(code);
  if (it == impl_->devices.end() || messageId > 0xFFFF) return {};
  auto stored = it->second.storedPoints.find(static_cast<uint16_t>(messageId));
  return stored == it->second.storedPoints.end() ? std::map<uint8_t, uint16_t>{} : stored->second;
}

std::vector<uint32_t> VirtualCockpit::StoredCalibrationIds(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  std::vector<uint32_t> ids;
  auto it = impl_->devices.find(code);
  if (it == impl_->devices.end()) return ids;
  for (const auto& [id, points] : it->second.storedPoints) ids.push_back(id);
  return ids;
}

std::optional<uint16_t> VirtualCockpit::Pointer(uint32_t code, uint32_t messageId) const {
  // Asks for selector 0, with the position in the next two bytes, low byte first: 00 34 12 gives
  // 0x1234. Last takes the lock, so this method must not hold it.
  std::optional<std::vector<uint8_t>> p = Last(code, messageId, 0);
  if (!p || p->size() < 3) return std::nullopt;
  return static_cast<uint16_t>((*p)[1] | ((*p)[2] << 8));
}

// Looks through the commands already recorded first and returns the oldest match, so a caller that
// wants a new one must clear the list or test seq. The predicate runs under mu and must not call
// back into the cockpit.
std::optional<OutputRecord> VirtualCockpit::WaitForOutput(const std::function<bool(const OutputRecord&)>& pred,
                                                          uint32_t timeoutMs) const {
  std::unique_lock lk(impl_->mu);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (const OutputRecord& r : impl_->outputs)
      if (pred(r)) return r;
    if (impl_->recordCv.wait_until(lk, deadline) == std::cv_status::timeout) {
      // One last look, since a record may have arrived just as the time ran out.
      for (const OutputRecord& r : impl_->outputs)
        if (pred(r)) return r;
      return std::nullopt;
    }
  }
}

std::vector<OutputRecord> VirtualCockpit::Unrouted() const {
  std::lock_guard lk(impl_->mu);
  return {impl_->unrouted.begin(), impl_->unrouted.end()};
}

void VirtualCockpit::SetOutputHook(std::function<void(const OutputRecord&)> hook) {
  std::lock_guard lk(impl_->mu);
  impl_->hook = std::move(hook);
}

bool VirtualCockpit::SetDeviceFlag(uint32_t code, uint8_t value) {
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d) return false;
  d->deviceFlag = value;
  impl_->Emit(*d, code, {kStatusDeviceFlag, value});
  return true;
}

uint64_t VirtualCockpit::Polls(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  const Device* d = impl_->Find(code);
  return d ? d->polls : 0;
}

uint64_t VirtualCockpit::FullReports(uint32_t code) const {
  std::lock_guard lk(impl_->mu);
  const Device* d = impl_->Find(code);
  return d ? d->fullReports : 0;
}

bool VirtualCockpit::SendAs(uint32_t code, uint32_t messageId, const std::vector<uint8_t>& payload) {
  // The upper limit is the largest 29-bit CAN identifier.
  if (payload.empty() || payload.size() > vcan::kMaxMessageBytes || messageId > 0x1FFFFFFF) return false;
  std::lock_guard lk(impl_->mu);
  Device* d = impl_->Find(code);
  if (!d || !d->Answers()) return false;
  // True means the message was handed to Emit; a fault can still change it or drop its frames.
  impl_->Emit(*d, messageId, payload);
  return true;
}

bool VirtualCockpit::SendRaw(int channel, uint32_t messageId, const std::vector<uint8_t>& payload) {
  if (channel < 0 || channel > 1) return false;
  std::vector<vcan::Frame> fr =
      vcan::SegmentMessage(messageId, payload.data(), payload.size(), SendTypeOf(messageId));
  if (fr.empty()) return false;
  // Device 0 marks it as raw, so no device's faults or plug state affect it.
  impl_->Queue(0, channel, std::move(fr), 0);
  return true;
}

bool VirtualCockpit::SendFrames(int channel, const std::vector<vcan::Frame>& frames) {
  if (channel < 0 || channel > 1 || frames.empty()) return false;
  for (const vcan::Frame& f : frames)
    if (f.dlc > 8) return false;
  impl_->Queue(0, channel, frames, 0);
  return true;
}

}  // namespace cockpit
