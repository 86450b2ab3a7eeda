/*
 * Runs the USB cockpit devices on top of a UnitManager: input reports go first to the caller's
 * callback and then to OnReport, which remembers what the devices said about themselves. Commands
 * take the other way, from a CommandSpec through BuildReport and Run to Write on the type's active
 * unit. A thread of its own starts the gauges and asks for full reports until OnReport has marked
 * them as received. mu_ guards the stop flag and rangeMu_ the pointer ranges.
 */
#include "driver.h"

#include <cstring>

#include "platform/clock.h"

namespace qnusb {

namespace {

constexpr uint32_t kMaxUnits = 10;
constexpr uint8_t kReportId = 2;
constexpr uint8_t kStatus = 0xFF;
constexpr uint8_t kStatusComplete = 0x02;
constexpr uint8_t kStatusDescription = 0x0D;
constexpr uint8_t kDescribedIndicator = 0x07;
constexpr uint8_t kDescribedPointer = 0x0B;
constexpr uint16_t kEltIndicator = 0x52;
constexpr uint16_t kFlapsPointer = 1;
constexpr uint16_t kTrimPointer = 3;

// The types that carry the Hobbs meter and the ELT indicator when they say
// so, in the order the fan-out reaches them.
constexpr Slot kFlaggedOrder[] = {kSwitch, kBreaker, kYoke, kRudder, kTrim};

constexpr uint8_t kFullReportRequest[kOutputLength] = {0x03, 0xFF, 0x02};
constexpr uint8_t kGaugeStart[kOutputLength] = {0x03, 0xFF, 0x1B};

// Types are added in the order of kProductIds, so the manager's type index is also the slot number
// used throughout the driver.
std::vector<hidaccess::UnitType> CockpitTypes() {
  std::vector<hidaccess::UnitType> types;
  for (uint16_t pid : kProductIds) {
    hidaccess::UnitType t;
    t.vendorId = kUsbVendorId;
    t.productId = pid;
    t.reportLength = kReportLength;
    t.reportId = kReportId;
    t.maxUnits = kMaxUnits;
    types.push_back(t);
  }
  return types;
}

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool IsGauge(size_t slot) { return slot >= kAirspeed && slot <= kCompass; }

}  // namespace

std::optional<size_t> SlotOf(uint32_t productId) {
  for (size_t k = 0; k < kSlotCount; ++k)
    if (kProductIds[k] == productId) return k;
  return std::nullopt;
}

HidDeviceSlot SlotRecord(const hidaccess::UnitInfo& u) {
  return hidaccess::UnitRecord(u, &HidDeviceSlot::isActive);
}

bool IsTrippableBreaker(uint32_t number) {
  static constexpr uint32_t kSingle[] = {18, 20, 22, 23, 24, 27, 30, 35, 36, 37, 38, 39, 40, 47, 51, 52};
  for (uint32_t n : kSingle)
    if (n == number) return true;
  return number >= 57 && number <= 71;
}

// Table entries below kOpV0 are literal bytes; the others pick a byte of the argument, lowest
// first. With argument 0x1234, kOpV0 yields 0x34 and kOpV0 + 1 yields 0x12. Entries land one place
// later because byte 0 is the report id, and places without an entry stay zero.
std::array<uint8_t, kOutputLength> BuildReport(const CommandSpec& spec, uint32_t argument) {
  std::array<uint8_t, kOutputLength> r{};
  r[0] = 0x03;
  for (size_t i = 0; i < spec.bytes.size(); ++i) {
    const uint16_t op = spec.bytes[i];
    r[i + 1] = op >= kOpV0 ? static_cast<uint8_t>(argument >> (8 * (op - kOpV0))) : static_cast<uint8_t>(op);
  }
  return r;
}

Driver::Driver(hidaccess::HidCalls calls, Timing timing) : calls_(calls), timing_(timing) {}

Driver::~Driver() { Close(); }

// The returned shared pointer keeps the manager alive for its user while another thread closes the
// driver; it can be null, so callers test it.
std::shared_ptr<hidaccess::UnitManager> Driver::Units() { return units_.Get(); }

// A missing report callback is refused before anything running is touched. Otherwise the earlier
// session is closed first, since assigning to a thread that is still joinable would end the
// program.
int32_t Driver::Open(UsbReportCallback report, UsbUnitCallback unit, void* user, hidaccess::Backend* backend) {
  if (!report) return static_cast<int32_t>(kInvalidParameter);
  Close();
  auto onUnit = [unit, user](size_t, const hidaccess::UnitInfo& slot) {
    if (unit) unit(SlotRecord(slot), user);
  };
  auto onReport = [this, report, user](size_t slot, const hidaccess::UnitInfo&, const uint8_t* bytes, uint32_t) {
    // Bytes 1-4 of 01 05 34 12 give head 0x12340501. The top byte is cast before the shift because
    // shifting it as a signed int could overflow.
    const uint32_t head = bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<uint32_t>(bytes[4]) << 24;
    report(kProductIds[slot], head, bytes + 1, user);
    OnReport(slot, bytes);
  };
  {
    // A preceding Close left the flag set; without this reset the new thread would return at once.
    std::lock_guard lk(mu_);
    stop_ = false;
  }
  const uint32_t result = units_.Open(
      std::make_shared<hidaccess::UnitManager>(CockpitTypes(), calls_, onUnit, onReport, timing_.units), backend);
  if (result != 0) return static_cast<int32_t>(result);
  fullReports_ = std::thread([this] { FullReportLoop(); });
  return 0;
}

int32_t Driver::Close() {
  // The full-report thread ends before any unit closes.
  {
    // Setting the flag under the lock keeps the loop from testing it, missing the notification and
    // then sleeping a whole period.
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (fullReports_.joinable()) fullReports_.join();
  units_.Close();
  return 0;
}

bool Driver::Active(size_t slot) {
  const auto units = Units();
  return units && units->Slot(slot).connected;
}

// Returns -1 when no unit was there to write to, else the library's result; Run needs that
// difference for its Else rule. The pause comes after WithActive has returned, so the unit is not
// held during it, and it follows a failed write too.
int32_t Driver::Write(size_t slot, const uint8_t* report) {
  const auto units = Units();
  if (!units) return -1;
  int32_t result = 0;
  if (!units->WithActive(slot, [&](HidDeviceHandle* h) { result = calls_.writeData(h, report, kOutputLength); }))
    return -1;
  plat::SleepMs(timing_.writePauseMs);
  return result;
}

int32_t Driver::Send(size_t slot, const uint8_t* report) { return Write(slot, report) == 1 ? 1 : 0; }

int32_t Driver::Run(const CommandSpec& spec, uint32_t argument) {
  const auto report = BuildReport(spec, argument);
  const uint8_t* r = report.data();
  switch (spec.target.rule) {
    case Rule::To:
      return Send(spec.target.first, r);
    // The second type is tried only when the first has no active unit. A write that failed with 0
    // is the final answer.
    case Rule::Else: {
      const int32_t first = Write(spec.target.first, r);
      if (first >= 0) return first == 1 ? 1 : 0;
      return Send(spec.target.second, r);
    }
    case Rule::ByPid: {
      const auto slot = SlotOf(argument);
      return slot ? Send(*slot, r) : 0;
    }
    case Rule::Breaker:
      // Only the low 16 bits are tested, so 0x10012 passes as breaker 18, while BuildReport has
      // seen the whole argument.
      return IsTrippableBreaker(argument & 0xFFFF) ? Send(kBreaker, r) : 0;
    case Rule::Hobbs:
    case Rule::Elt: {
      // Send stands before "|| any" so that a success does not short-circuit the remaining writes;
      // one success is enough for the answer 1.
      bool any = Send(kThrottle, r) == 1;
      if (spec.target.rule == Rule::Hobbs) any = (Send(kCombined, r) == 1) || any;
      for (Slot s : kFlaggedOrder)
        if (eltHobbs_[s]) any = (Send(s, r) == 1) || any;
      return any ? 1 : 0;
    }
  }
  return 0;
}

// The caller's bytes go out unchanged, report id included, so kOutputLength of them must be
// readable.
int32_t Driver::WriteRaw(uint32_t productId, const uint8_t* report) {
  const auto slot = SlotOf(productId);
  if (!slot || !report) return 0;
  return Send(*slot, report);
}

// Runs on the type's reader thread. A gauge counts as reported only by the complete status; for
// the other types a description is enough.
void Driver::OnReport(size_t slot, const uint8_t* r) {
  if (r[1] != kStatus) return;
  if (r[2] == kStatusComplete) {
    fullReport_[slot] = true;
    return;
  }
  if (r[2] != kStatusDescription || IsGauge(slot)) return;
  fullReport_[slot] = true;
  const uint8_t described = r[3];
  const uint16_t item = U16(r + 5);
  // For example, FF 0D 07 in bytes 1-3 with 52 00 in bytes 5-6 sets the flag that Run and
  // IsUseEltHobbs read.
  if (slot <= kTrim && described == kDescribedIndicator && item == kEltIndicator) eltHobbs_[slot] = true;
  if (described != kDescribedPointer) return;
  // Both ends of a range change under one lock, so a getter cannot pair an old low with a new
  // high. Throttle panel and combined board share the flaps range, and the later description wins.
  std::lock_guard lk(rangeMu_);
  if ((slot == kThrottle || slot == kCombined) && item == kFlapsPointer) {
    flapsRange_[0] = U16(r + 9);
    flapsRange_[1] = U16(r + 13);
  } else if (slot == kTrim && item == kTrimPointer) {
    trimRange_[0] = U16(r + 9);
    trimRange_[1] = U16(r + 13);
  }
}

void Driver::FullReportLoop() {
  std::unique_lock lk(mu_);
  while (!stop_) {
    // The writes and their pauses run without mu_, so Close can set the flag meanwhile.
    lk.unlock();
    // Each gauge gets its start report once while the driver lives.
    for (size_t k = kAirspeed; k <= kCompass; ++k) {
      if (!Active(k) || gaugeStarted_[k]) continue;
      // Marked before the write, so the start report is tried once whatever its result.
      gaugeStarted_[k] = true;
      Write(k, kGaugeStart);
    }
    for (size_t k = 0; k < kSlotCount; ++k) {
      if (!Active(k) || fullReport_[k]) continue;
      plat::SleepMs(timing_.writePauseMs);
      {
        // A Close during the pause ends the pass here instead of after the remaining slots. mu_ is
        // free at this point, as lk was released above.
        std::lock_guard stopLk(mu_);
        if (stop_) return;
      }
      // The unit may have gone during the pause.
      if (Active(k)) Write(k, kFullReportRequest);
    }
    lk.lock();
    // A stop ends the wait at once; spurious wake-ups do not shorten it. The lock is held again
    // for the loop's test.
    wake_.wait_for(lk, std::chrono::milliseconds(timing_.fullReportPeriodMs), [this] { return stop_; });
  }
}

int32_t Driver::Version(uint32_t productId, uint16_t* version) {
  const auto slot = SlotOf(productId);
  const auto units = Units();
  if (!slot || !version || !units) return 0;
  const hidaccess::UnitInfo info = units->Slot(*slot);
  if (!info.connected) return 0;
  *version = info.version;
  return 1;
}

// Reading from the slot record applies the same length limits the unit callback sees; 260 and 20
// are the lengths of its arrays, while size bounds the caller's buffer.
int32_t Driver::Text(uint32_t productId, char* buffer, size_t size, bool path) {
  const auto slot = SlotOf(productId);
  const auto units = Units();
  if (!slot || !buffer || !units) return 0;
  const hidaccess::UnitInfo info = units->Slot(*slot);
  if (!info.connected) return 0;
  // The text as the slot record holds it.
  const HidDeviceSlot rec = SlotRecord(info);
  return path ? hidaccess::Utf8Into(rec.devicePath, 260, buffer, size)
              : hidaccess::Utf8Into(rec.serialNumber, 20, buffer, size);
}

int32_t Driver::SerialNumber(uint32_t productId, char* buffer20) { return Text(productId, buffer20, 20, false); }
int32_t Driver::Path(uint32_t productId, char* buffer260) { return Text(productId, buffer260, 260, true); }

int32_t Driver::IsConnected(uint32_t productId) {
  const auto slot = SlotOf(productId);
  return slot && Active(*slot) ? 1 : 0;
}

int32_t Driver::DeviceCount() {
  int32_t n = 0;
  for (size_t k = 0; k < kSlotCount; ++k) n += Active(k) ? 1 : 0;
  return n;
}

int32_t Driver::SameDeviceNumber(uint32_t productId) {
  const auto slot = SlotOf(productId);
  const auto units = Units();
  return slot && units ? static_cast<int32_t>(units->Count(*slot)) : 0;
}

// This does not ask whether a unit is connected.
int32_t Driver::IsUseEltHobbs(uint32_t productId) {
  const auto slot = SlotOf(productId);
  if (!slot) return 0;
  if (*slot == kCombined) return 1;
  return *slot <= kTrim && eltHobbs_[*slot] ? 1 : 0;
}

// Either carrier of the flaps pointer will do, but it must be active and have reported itself; on
// refusal the outputs stay untouched.
int32_t Driver::FlapsPointerRange(uint16_t* low, uint16_t* high) {
  if (!low || !high) return 0;
  const bool known = (Active(kThrottle) && fullReport_[kThrottle]) || (Active(kCombined) && fullReport_[kCombined]);
  if (!known) return 0;
  std::lock_guard lk(rangeMu_);
  *low = flapsRange_[0];
  *high = flapsRange_[1];
  return 1;
}

int32_t Driver::TrimPointerRange(uint16_t* low, uint16_t* high) {
  if (!low || !high || !Active(kTrim) || !fullReport_[kTrim]) return 0;
  std::lock_guard lk(rangeMu_);
  *low = trimRange_[0];
  *high = trimRange_[1];
  return 1;
}

// Decoders: every output is cleared first; a missing address or a report of
// another type answers 87.

int32_t DecodeDigital(uint8_t type, const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* state) {
  if (sub) *sub = 0;
  if (item) *item = 0;
  if (state) *state = 0;
  // The address test comes first, so the type byte is read only from a payload that exists.
  if (!p || !sub || !item || !state || p[0] != type) return static_cast<int32_t>(kInvalidParameter);
  *sub = p[1];
  *item = U16(p + 2);
  *state = p[4];
  return 0;
}

int32_t DecodeEncoder(const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* steps) {
  const int32_t r = DecodeDigital(0x03, p, sub, item, steps);
  // Bit 0 of byte 9 multiplies the steps by five: 3 becomes 15. The largest result, 255 * 5 =
  // 1275, fits the output.
  if (r == 0 && (p[9] & 1)) *steps = static_cast<uint16_t>(*steps * 5);
  return r;
}

int32_t DecodeCalibration(const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* status) {
  const int32_t r = DecodeDigital(0xFE, p, sub, item, status);
  // For item 4, status 0 is replaced by byte 5 and status 1 becomes 0. The else matters: a 1 taken
  // from byte 5 must stay 1.
  if (r == 0 && *item == 4) {
    if (*status == 0)
      *status = p[5];
    else if (*status == 1)
      *status = 0;
  }
  return r;
}

int32_t DecodeAnalog(const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* position, uint8_t* flags,
                     uint8_t* count, uint16_t* v1, uint16_t* v2, uint16_t* v3, uint16_t* v4, uint8_t* byte7,
                     uint8_t* byte8) {
  uint16_t* values[4] = {v1, v2, v3, v4};
  // The item and value addresses are checked here or in the loop below, so that every output
  // present is cleared even when another one is missing.
  bool all = p && sub && item && position && flags && count && byte7 && byte8;
  for (uint8_t* b : {sub, flags, count, byte7, byte8})
    if (b) *b = 0;
  for (uint16_t* w : {item, position, v1, v2, v3, v4}) {
    if (w)
      *w = 0;
    else
      all = false;
  }
  if (!all || p[0] != 0x01) return static_cast<int32_t>(kInvalidParameter);
  *sub = p[1];
  *item = U16(p + 2);
  *position = U16(p + 4);
  *byte7 = p[6];
  *byte8 = p[7];
  *flags = p[9];
  uint8_t n = 0;
  // Flags 0x46 have bit 0x40 and the low bits 6, giving three values; 0x06 lacks the bit and gives
  // none.
  if (*flags & 0x40) {
    switch (*flags & 0x1F) {
      case 1: case 7: n = 1; break;
      case 2: case 8: n = 2; break;
      case 3: case 6: case 9: n = 3; break;
      case 4: case 5: case 10: n = 4; break;
      default: n = 0;
    }
  }
  *count = n;
  // With four values the last read is bytes 16-17, within the 20-byte payload; outputs beyond the
  // count keep their zero.
  for (uint8_t i = 0; i < n; ++i) *values[i] = U16(p + 10 + 2 * i);
  return 0;
}

}  // namespace qnusb
