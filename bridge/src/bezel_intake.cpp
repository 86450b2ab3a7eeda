/*
 * Keeps three byte-addressed unit records up to date from the driver's callbacks and finds what
 * changed between two copies of one. A callback names its unit by product string; UnitOfName turns
 * that into the index that picks both the record and its lock. Reports then update key bits and
 * knob words through the tables, while a connection fills the identity bytes and sets the
 * connected bit that Copy and SetMode require. CompareUnit works on the caller's copies and takes
 * no lock.
 */
#include "bridge/bezel_intake.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/text_convert.h"
#include "platform/bytes.h"

namespace bridge {

namespace {

constexpr uint8_t kFlagsByte = codes::kBezelFlagsByte;
constexpr uint8_t kConnectedBit = 0x01;
constexpr uint8_t kReleasePush = 0x02;                   // only state 1 returns to 0
constexpr uint8_t kReleaseRange = 0x02 | 0x10 | 0x20 | 0x40 | 0x80;  // all but the zoom states 2, 3
constexpr uint8_t kAudioBackupByte = 50;
constexpr uint8_t kAudioBackupMask = 0x40;

// The audio record is shorter than the other two, so clearing it with their size would run past
// its end.
size_t RecordSize(BezelUnit unit) {
  return unit == BezelUnit::Audio ? sizeof(AudioPanelStateRecord) : sizeof(BezelStateRecord);
}

// Writes the bit of each row on every report, so a key released since the last report is cleared
// without a separate release event. Bits that no row names keep their value.
void ApplyKeys(uint8_t* record, const KeyRow* rows, size_t count, const uint8_t* report, uint32_t length) {
  for (size_t i = 0; i < count; ++i) {
    const KeyRow& k = rows[i];
    const uint8_t mask = static_cast<uint8_t>(1u << k.bit);
    if (ReportBit(report, length, k.reportBit) != 0) {
      record[k.byte] = static_cast<uint8_t>(record[k.byte] | mask);
    } else {
      record[k.byte] = static_cast<uint8_t>(record[k.byte] & ~mask);
    }
  }
}

void ApplyKnob(uint8_t* record, const KnobRow& knob, const uint8_t* report, uint32_t length) {
  const uint16_t state = plat::LoadLE<uint16_t>(record + knob.offset);
  plat::StoreLE<uint16_t>(record + knob.offset, NextKnobState(knob, state, report, length));
}

}  // namespace

const std::array<KeyRow, 32> kBezelKeys = {{
    {48, 1, 58, "<=>"},  {48, 2, 59, "<=>"},  {48, 3, 52, "=D=>"}, {48, 4, 55, "Menu"},
    {48, 5, 53, "FPL"},  {48, 6, 56, "Proc"}, {48, 7, 54, "CLR"},  {49, 0, 57, "ENT"},
    {49, 1, 40, "SK1"},  {49, 2, 41, "SK2"},  {49, 3, 42, "SK3"},  {49, 4, 43, "SK4"},
    {49, 5, 44, "SK5"},  {49, 6, 45, "SK6"},  {49, 7, 46, "SK7"},  {50, 0, 47, "SK8"},
    {50, 1, 48, "SK9"},  {50, 2, 49, "SK10"}, {50, 3, 50, "SK11"}, {50, 4, 51, "SK12"},
    {50, 5, 28, "AP"},   {50, 7, 34, "FD"},   {51, 0, 29, "HDG"},  {51, 1, 30, "NAV"},
    {51, 2, 31, "APR"},  {51, 3, 32, "VS"},   {51, 4, 33, "FLC"},  {51, 5, 35, "ALT"},
    {51, 6, 36, "VNV"},  {51, 7, 37, "BC"},   {52, 0, 38, "UP"},   {52, 1, 39, "DN"},
}};

// Position i of a row stands for state i + 1: the first row reads report bit 60 as state 1, bit 1
// as state 2 and bit 0 as state 3. Labels not given are null pointers. The highest bit used, 74,
// is bit 2 of report byte 10, well inside the 13-byte report.
const std::array<KnobRow, 9> kBezelKnobs = {{
    {54, {60, 1, 0, -1, -1, -1, -1}, {"NAV ID", "NAV VOL DN", "NAV VOL UP"}, kReleasePush},
    {56, {61, 3, 2, 5, 4, -1, -1}, {"Nav 1-2", "Coarse Nav DN", "Coarse Nav UP", "Fine Nav DN", "Fine Nav UP"},
     kReleasePush},
    {58, {62, 7, 6, -1, -1, -1, -1}, {"HDG Sync", "HDG DN", "HDG UP"}, kReleasePush},
    {60, {63, 9, 8, 11, 10, -1, -1}, {"ALT PB", "Coarse Alt DN", "Coarse Alt UP", "Fine Alt DN", "Fine Alt UP"},
     kReleasePush},
    {62, {64, 13, 12, -1, -1, -1, -1}, {"COM Squelch", "COM VOL DN", "COM VOL UP"}, kReleasePush},
    {64, {65, 15, 14, 17, 16, -1, -1}, {"COM 1-2", "Coarse Com DN", "Coarse Com UP", "Fine Com DN", "Fine Com UP"},
     kReleasePush},
    {66, {66, 19, 18, 21, 20, -1, -1}, {"Center CDI", "BARO DN", "BARO UP", "CRS DN", "CRS UP"}, kReleasePush},
    {68, {67, 23, 22, 71, 72, 73, 74},
     {"Range Pan", "Range Zoom Out", "Range Zoom In", "Range Up", "Range DN", "Range Left", "Range Right"},
     kReleaseRange},
    {70, {68, 25, 24, 27, 26, -1, -1}, {"FMS Cursor", "Coarse FMS DN", "Coarse FMS UP", "Fine FMS DN", "Fine FMS UP"},
     kReleasePush},
}};

const std::array<KeyRow, 21> kAudioKeys = {{
    {48, 1, 0, "C1Mic"}, {48, 2, 1, "Com1"},  {48, 3, 2, "C2Mic"},  {48, 4, 3, "Com2"},  {48, 5, 4, "C3Mic"},
    {48, 6, 5, "Com3"},  {48, 7, 6, "C1/2"},  {49, 0, 7, "Tel"},    {49, 1, 8, "PA"},    {49, 2, 9, "Spkr"},
    {49, 3, 10, "Mute"}, {49, 4, 11, "Sens"}, {49, 5, 12, "DME"},   {49, 6, 13, "Nav1"}, {49, 7, 14, "ADF"},
    {50, 0, 15, "Nav2"}, {50, 1, 16, "AUX"},  {50, 2, 17, "ManSq"}, {50, 3, 18, "Play"}, {50, 4, 19, "Pilot"},
    {50, 5, 20, "CoPlt"},
}};

// Its bits 21 to 25 follow the keys' bits 0 to 20, and its state word takes the last two bytes of
// the 54-byte record.
const KnobRow kAudioVolumeKnob = {
    52, {25, 22, 21, 24, 23, -1, -1}, {"Vol Sq Toggle", "Pilot DOWN", "Pilot UP", "Pasngr DOWN", "Pasngr UP"},
    kReleasePush};

uint8_t ReportBit(const uint8_t* report, uint32_t length, uint32_t n) {
  // Byte 1 + n / 8 must lie inside the report.
  if (report == nullptr || n / 8 + 1 >= length) return 0;
  return static_cast<uint8_t>((report[1 + n / 8] >> (n % 8)) & 1u);
}

uint16_t NextKnobState(const KnobRow& knob, uint16_t state, const uint8_t* report, uint32_t length) {
  for (size_t s = 0; s < knob.bits.size(); ++s) {
    if (knob.bits[s] >= 0 && ReportBit(report, length, static_cast<uint32_t>(knob.bits[s])) != 0) {
      return static_cast<uint16_t>(s + 1);
    }
  }
  // With only the push released, state 1 drops to 0 on a report without any of the knob's bits,
  // while state 2 stays 2 until another bit is set. The test against 8 keeps the shift within the
  // eight-bit mask; a larger state is returned unchanged.
  if (state < 8 && (knob.releases & (1u << state)) != 0) return 0;
  return state;
}

void DecodeBezelReport(BezelStateRecord& record, const uint8_t* report, uint32_t length) {
  // The exact length matters because ReportBit gives 0 for bytes it cannot reach: a short report
  // would otherwise look like keys being released.
  if (report == nullptr || length != kBezelReportLength) return;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  ApplyKeys(bytes, kBezelKeys.data(), kBezelKeys.size(), report, length);
  for (const KnobRow& knob : kBezelKnobs) ApplyKnob(bytes, knob, report, length);
}

void DecodeAudioReport(AudioPanelStateRecord& record, const uint8_t* report, uint32_t length) {
  if (report == nullptr || length != kAudioReportLength) return;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  ApplyKeys(bytes, kAudioKeys.data(), kAudioKeys.size(), report, length);
  // This bit is flipped, not copied, so each report must be decoded exactly once: two reports with
  // it set bring 0x40 back to 0. No row of kAudioKeys names the bit, so ApplyKeys leaves it alone.
  if (ReportBit(report, length, kAudioBackupToggleBit) != 0) bytes[kAudioBackupByte] ^= kAudioBackupMask;
  ApplyKnob(bytes, kAudioVolumeKnob, report, length);
}

// The caller holds the unit's lock. Key bits and knob words are not reset here; they start out
// zero, and Connection zeroes them on a disconnect.
void ApplyConnectedUnit(uint8_t* record, const G1KDeviceInfo& unit) {
  plat::StoreLE<uint16_t>(record + 0, unit.productId);
  plat::StoreLE<uint16_t>(record + 2, unit.vendorId);
  char* serial = reinterpret_cast<char*>(record + 4);
  std::memset(serial, 0, 20);
  size_t n = 0;
  while (n < 20 && unit.serialNumber[n] != 0) ++n;
  std::string text;
  // The size is tested after the conversion because one UTF-16 unit can become up to three UTF-8
  // bytes. A text of 19 bytes fits and keeps the last zero of the memset as its terminator; 20
  // bytes do not.
  if (textconv::Utf16ToUtf8(std::u16string_view(unit.serialNumber, n), text) && text.size() < 20) {
    std::memcpy(serial, text.data(), text.size());
  }
  char* version = reinterpret_cast<char*>(record + 24);
  std::memset(version, 0, 20);
  // The high and low bytes are printed as hex digits, so 0x0105 becomes "1.05" and 0x1203 becomes
  // "12.03".
  std::snprintf(version, 20, "%x.%02x", unsigned(unit.versionNumber >> 8), unsigned(unit.versionNumber & 0xFF));
  record[codes::kBezelModeByte] = 0;
  record[46] = 0;
  record[47] = 0;
  record[kFlagsByte] = static_cast<uint8_t>(record[kFlagsByte] | kConnectedBit);
}

UnitChanges CompareUnit(BezelUnit unit, const uint8_t* previous, const uint8_t* current, size_t size) {
  UnitChanges changes;
  // The exclusive or keeps only a difference in the connected bit, so plugging in and unplugging
  // both end here, with no single items listed.
  if (((previous[kFlagsByte] ^ current[kFlagsByte]) & kConnectedBit) != 0) {
    changes.wholeRecord = true;
    return changes;
  }
  const codes::BezelUnitInfo& info = codes::kBezelUnits[static_cast<size_t>(unit)];
  const uint32_t base = static_cast<uint32_t>(info.inputGroup) << 12;
  // Item numbers run from 2 up to the first one the catalogue has no field for, so a gap in its
  // numbering would hide every later item. Kinds not handled below are passed over without ending
  // the loop.
  for (uint32_t item = 0x002;; ++item) {
    const codes::BezelField f = codes::BezelInputField(unit, item);
    if (f.kind == codes::BezelFieldKind::None) break;
    uint32_t before = 0;
    uint32_t now = 0;
    switch (f.kind) {
      case codes::BezelFieldKind::Bit:
        before = (previous[f.offset] >> f.bit) & 1u;
        now = (current[f.offset] >> f.bit) & 1u;
        break;
      case codes::BezelFieldKind::Byte:
        before = previous[f.offset];
        now = current[f.offset];
        break;
      case codes::BezelFieldKind::Word:
        // Both bytes of a word must lie inside the copy: with 54 bytes, offset 52 is the last
        // accepted. The continue moves on to the next item.
        if (f.offset + 2u > size) continue;
        before = plat::LoadLE<uint16_t>(previous + f.offset);
        now = plat::LoadLE<uint16_t>(current + f.offset);
        break;
      default:
        continue;
    }
    // The item number fills the low 12 bits under the input group; a group of 3, for example,
    // would give 0x3002 for the first item. A value that changed and changed back between the two
    // copies is not reported.
    if (before != now) changes.items.push_back({base | item, now});
  }
  return changes;
}

BezelUnits::Driver BezelUnits::RealDriver() {
  return Driver{&OpenAllQN1KDevice, &GetSameG1KDeviceNumber};
}

BezelUnits::BezelUnits(Driver driver) : driver_(std::move(driver)) {}

int32_t BezelUnits::OpenBezels() {
  // The driver hands `this` back in each callback, so the object must outlive them.
  const int32_t result = driver_.open(&BezelUnits::OnBezelReport, &BezelUnits::OnBezelConnection, this);
  // Set only once the open call has returned, so Copy gives 0 until then, while Connection and
  // Report already accept callbacks.
  opened_ = result == 0;
  return result;
}

void BezelUnits::OnBezelConnection(G1KDeviceInfo unit, void* user) {
  if (user != nullptr) static_cast<BezelUnits*>(user)->Connection(unit);
}

void BezelUnits::OnBezelReport(G1KDeviceInfo unit, const uint8_t* report, uint32_t length, void* user) {
  if (user != nullptr) static_cast<BezelUnits*>(user)->Report(unit, report, length);
}

// Gives the index shared by kUnitNames, locks_ and BezelUnit, or -1 for an unknown or
// unconvertible name, which the callers then ignore. At most 20 characters are read, with or
// without a terminator.
int BezelUnits::UnitOfName(const char16_t* product) {
  size_t n = 0;
  while (n < 20 && product[n] != 0) ++n;
  std::string name;
  if (!textconv::Utf16ToUtf8(std::u16string_view(product, n), name)) return -1;
  for (size_t i = 0; i < kUnitNames.size(); ++i) {
    const std::string_view want = kUnitNames[i];
    // Whole names must match, so a longer name that merely begins with a unit's name is refused.
    if (want.size() != name.size()) continue;
    bool same = true;
    for (size_t c = 0; c < want.size() && same; ++c) {
      // Folds ASCII letters only, which keeps the match independent of the locale.
      const auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
      same = lower(want[c]) == lower(name[c]);
    }
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the live record, so it is used only while that unit's lock is held.
uint8_t* BezelUnits::Bytes(BezelUnit unit) {
  switch (unit) {
    case BezelUnit::Pfd: return reinterpret_cast<uint8_t*>(&pfd_);
    case BezelUnit::Mfd: return reinterpret_cast<uint8_t*>(&mfd_);
    case BezelUnit::Audio: break;
  }
  return reinterpret_cast<uint8_t*>(&audio_);
}

void BezelUnits::Connection(const G1KDeviceInfo& unit) {
  const int index = UnitOfName(unit.product);
  if (index < 0) return;
  const auto which = static_cast<BezelUnit>(index);
  std::lock_guard lock(locks_[static_cast<size_t>(index)]);
  uint8_t* record = Bytes(which);
  if (unit.isConnected != 0) {
    ApplyConnectedUnit(record, unit);
  } else {
    // Clearing the whole record also drops the connected bit, which CompareUnit later sees as a
    // change of the whole record.
    std::memset(record, 0, RecordSize(which));
  }
}

// The connected bit is not consulted: keys reported before the connection are stored, but Copy
// withholds them until the bit is set.
void BezelUnits::Report(const G1KDeviceInfo& unit, const uint8_t* report, uint32_t length) {
  const int index = UnitOfName(unit.product);
  if (index < 0 || report == nullptr) return;
  std::lock_guard lock(locks_[static_cast<size_t>(index)]);
  if (index == static_cast<int>(BezelUnit::Audio)) {
    DecodeAudioReport(audio_, report, length);
  } else {
    DecodeBezelReport(index == 0 ? pfd_ : mfd_, report, length);
  }
}

int BezelUnits::Copy(BezelUnit unit, void* out, size_t size) {
  if (!opened_ || out == nullptr) return 0;
  const size_t index = static_cast<size_t>(unit);
  // The driver calls back with its own lock held and then takes a unit
  // lock: its count is read before the unit lock, never under it.
  const int32_t same = driver_.sameCount ? driver_.sameCount(kUnitNames[index]) : 0;
  std::lock_guard lock(locks_[index]);
  uint8_t* record = Bytes(unit);
  if ((record[kFlagsByte] & kConnectedBit) == 0) {
    // The caller's old copy is overwritten too, so a unit that has gone leaves no stale keys or
    // mode in it.
    std::memset(out, 0, size);
    return 0;
  }
  // The count goes into the record before the copy is made, so the caller gets the fresh value;
  // only its low eight bits are kept.
  record[codes::kBezelCountByte] = static_cast<uint8_t>(same);
  std::memcpy(out, record, size);
  return 1;
}

bool BezelUnits::SetMode(BezelUnit unit, uint32_t value) {
  const size_t index = static_cast<size_t>(unit);
  std::lock_guard lock(locks_[index]);
  uint8_t* record = Bytes(unit);
  // Tested under the same lock as the write, so a disconnect cannot slip in between and leave a
  // mode in a zeroed record.
  if ((record[kFlagsByte] & kConnectedBit) == 0) return false;
  // Only the low byte is stored: 0x102 sets mode 2.
  record[codes::kBezelModeByte] = static_cast<uint8_t>(value & 0xFF);
  return true;
}

}  // namespace bridge
