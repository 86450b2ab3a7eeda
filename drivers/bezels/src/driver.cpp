/*
 * Turns commands that name a bezel into HID output reports, and passes unit changes and input
 * reports back to the caller's callbacks. Open gives a unit manager the three product types and
 * two adapters that convert its unit data into G1KDeviceInfo. Queries and commands resolve the
 * name to an index, take a shared reference to the current manager and answer 0 if either is
 * missing. Commands all leave through Send, which writes to the active unit.
 */
#include "driver.h"

#include <cstring>
#include <string>


namespace qn1k {

namespace {

// The same index selects a bezel here, in kNames, in kReportLength and in the Bezel enum, so all
// four must keep one order.
constexpr const char16_t* kProducts[kBezelCount] = {u"Q.N1000 PFD", u"Q.N1000 MFD", u"Q.N1000 Audio"};
constexpr const char* kNames[kBezelCount] = {"Q.N1000 PFD", "Q.N1000 MFD", "Q.N1000 Audio"};
constexpr uint32_t kReportLength[kBezelCount] = {13, 13, 9};
constexpr uint32_t kMaxUnits = 10;
constexpr uint32_t kInvalidParameter = 87;

// The position in this list is the index later passed to Slot, Count and WithActive, so it has to
// follow the enum.
std::vector<hidaccess::UnitType> BezelTypes() {
  std::vector<hidaccess::UnitType> types;
  for (size_t k = 0; k < kBezelCount; ++k) {
    hidaccess::UnitType t;
    t.product = kProducts[k];
    t.reportLength = kReportLength[k];
    t.reportId = 0;
    t.maxUnits = kMaxUnits;
    types.push_back(t);
  }
  return types;
}

}  // namespace

// Folds only ASCII letters, and both texts must end together: "q.n1000 mfd" gives 1, while
// "Q.N1000 PF" matches nothing because the 'D' is left over.
std::optional<size_t> BezelOf(const char* name) {
  if (!name) return std::nullopt;
  for (size_t k = 0; k < kBezelCount; ++k) {
    const char* a = name;
    const char* b = kNames[k];
    while (*a && *b) {
      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      if (lower(*a) != lower(*b)) break;
      ++a;
      ++b;
    }
    if (!*a && !*b) return k;
  }
  return std::nullopt;
}

G1KDeviceInfo RecordOf(const hidaccess::UnitInfo& u) {
  return hidaccess::UnitRecord(u, &G1KDeviceInfo::isConnected);
}

// Only the low byte of the level is sent: 0x1FF goes out as 0xFF.
Report BackLightReport(uint32_t level) {
  Report r;
  r.bytes[7] = 0x02;
  r.bytes[8] = static_cast<uint8_t>(level);
  return r;
}

// Low byte first: 0x01020304 puts 04 03 02 01 into bytes 1 to 4; bytes 5 to 8 stay 0.
Report TriangleLedReport(uint32_t value) {
  Report r;
  for (int i = 0; i < 4; ++i) r.bytes[1 + i] = static_cast<uint8_t>(value >> (8 * i));
  return r;
}

// The level is written after the tag and owns byte 8, so a tag may use at most seven characters.
// "CALBL" fills bytes 1 to 5.
Report CalibrationReport(const char* tag, uint8_t level) {
  Report r = TextReport(tag);
  r.bytes[8] = level;
  return r;
}

// Byte 0 stays 0 as the report id. "ENTERIAP" fills bytes 1 to 8 exactly, with no terminator;
// longer text is cut.
Report TextReport(const char* text) {
  Report r;
  for (size_t i = 0; text[i] && i < 8; ++i) r.bytes[1 + i] = static_cast<uint8_t>(text[i]);
  return r;
}

Driver::Driver(hidaccess::HidCalls calls, hidaccess::UnitTiming timing) : calls_(calls), timing_(timing) {}

Driver::~Driver() { Close(); }

std::shared_ptr<hidaccess::UnitManager> Driver::Units() { return units_.Get(); }

// A missing report callback is refused before Close, so a running session survives that call.
// Otherwise the old session ends first. The unit callback may be null; user is kept as a bare
// pointer and must stay valid while callbacks can arrive.
int32_t Driver::Open(BezelReportCallback report, BezelUnitCallback unit, void* user, hidaccess::Backend* backend) {
  if (!report) return static_cast<int32_t>(kInvalidParameter);
  Close();
  auto onUnit = [unit, user](size_t, const hidaccess::UnitInfo& slot) {
    if (unit) unit(RecordOf(slot), user);
  };
  auto onReport = [report, user](size_t, const hidaccess::UnitInfo& slot, const uint8_t* bytes, uint32_t length) {
    report(RecordOf(slot), bytes, length, user);
  };
  return static_cast<int32_t>(units_.Open(
      std::make_shared<hidaccess::UnitManager>(BezelTypes(), calls_, onUnit, onReport, timing_), backend));
}

int32_t Driver::Close() {
  units_.Close();
  return 0;
}

// With both arguments present, the version is zeroed before any lookup, so a failed query leaves 0
// there.
int32_t Driver::GetDeviceVersion(const char* name, uint16_t* version) {
  const auto bezel = BezelOf(name);
  if (!name || !version) return 0;
  *version = 0;
  const auto units = Units();
  if (!bezel || !units) return 0;
  const hidaccess::UnitInfo slot = units->Slot(*bezel);
  if (!slot.connected) return 0;
  *version = slot.version;
  return 1;
}

// Clears the whole buffer before the lookup, so size must not exceed its real length, and an
// unknown or unconnected unit leaves an empty text.
int32_t Driver::Text(const char* name, char* buffer, uint32_t size, bool path) {
  if (!name || !buffer || size == 0) return 0;
  std::memset(buffer, 0, size);
  const auto bezel = BezelOf(name);
  const auto units = Units();
  if (!bezel || !units) return 0;
  const hidaccess::UnitInfo slot = units->Slot(*bezel);
  if (!slot.connected) return 0;
  // The text as the record holds it (a serial number that did not fit is empty there).
  const G1KDeviceInfo rec = RecordOf(slot);
  return path ? hidaccess::Utf8Into(rec.devicePath, 260, buffer, size)
              : hidaccess::Utf8Into(rec.serialNumber, 20, buffer, size);
}

int32_t Driver::GetDeviceSerialNumber(const char* name, char* buffer, uint32_t size) {
  return Text(name, buffer, size, false);
}

int32_t Driver::GetDevicePath(const char* name, char* buffer, uint32_t size) { return Text(name, buffer, size, true); }

int32_t Driver::IsDeviceConnected(const char* name) {
  const auto bezel = BezelOf(name);
  const auto units = Units();
  return bezel && units && units->Slot(*bezel).connected ? 1 : 0;
}

int32_t Driver::GetSameG1KDeviceNumber(const char* name) {
  const auto bezel = BezelOf(name);
  const auto units = Units();
  return bezel && units ? static_cast<int32_t>(units->Count(*bezel)) : 0;
}

// The result stays 0 unless the manager runs the lambda with an active handle; then it is whatever
// writeData returned.
int32_t Driver::Send(std::optional<size_t> bezel, const uint8_t* bytes, uint32_t length) {
  const auto units = Units();
  if (!bezel || !units) return 0;
  int32_t result = 0;
  units->WithActive(*bezel, [&](HidDeviceHandle* h) { result = calls_.writeData(h, bytes, length); });
  return result;
}

// The temporary report lives until the end of the full expression, so its bytes remain valid
// throughout Send.
int32_t Driver::SetBackLight(const char* name, uint32_t level) {
  return Send(BezelOf(name), BackLightReport(level).bytes, 9);
}

int32_t Driver::SetTriangleLED(uint32_t value) { return Send(kAudio, TriangleLedReport(value).bytes, 9); }

// A zero level byte is the save command, so it is refused here. The test looks at the low byte
// because 0x100 would also be cut to 0.
int32_t Driver::SetMaxBackLight(const char* name, uint32_t level) {
  if ((level & 0xFF) == 0) return 0;
  return Send(BezelOf(name), CalibrationReport("CALBL", static_cast<uint8_t>(level)).bytes, 9);
}

int32_t Driver::SaveMaxBackLight(const char* name) {
  return Send(BezelOf(name), CalibrationReport("CALBL", 0).bytes, 9);
}

int32_t Driver::SetTriangleLEDBrightness(uint32_t level) {
  if ((level & 0xFF) == 0) return 0;
  return Send(kAudio, CalibrationReport("CALTR", static_cast<uint8_t>(level)).bytes, 9);
}

int32_t Driver::SaveTriangleLEDBrightness() { return Send(kAudio, CalibrationReport("CALTR", 0).bytes, 9); }

int32_t Driver::EnterUpdateMode(const char* name) { return Send(BezelOf(name), TextReport("ENTERIAP").bytes, 9); }

// Both switch commands send the same text; only the bezel addressed differs.
int32_t Driver::PFD2MFD() { return Send(kPfd, TextReport("MPSWITCH").bytes, 9); }

int32_t Driver::MFD2PFD() { return Send(kMfd, TextReport("MPSWITCH").bytes, 9); }

// The bytes go out as given, without a report id being added or the length being fitted to 9.
int32_t Driver::WriteRawData(const char* name, const uint8_t* buffer, uint32_t length) {
  if (!name || !buffer || length == 0) return 0;
  return Send(BezelOf(name), buffer, length);
}

}  // namespace qn1k
