/*
 * Polls the host and the peer link and turns what they report into the console's status tree,
 * button states, flight-time rows and key events. StatusPass::Run drives one pass: it copies the
 * device blocks into the shared HostStatusRecord, lets StatusTreeModel compare the counts with its
 * cached ones, scans the bezel keys in the same blocks, and packs the result into a MainStatus
 * snapshot. Most of the state is cached so that only changes cause work, which makes the order of
 * steps matter: blocks are read before devices are updated, and devices before their groups. The
 * flight rows are guarded by a mutex.
 */
#include "skelvar/status.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/text_convert.h"
#include "skelvar/host_client.h"
#include "skelvar/networkinfo.h"
#include "skelvar/settings.h"

namespace skelvar {

// Each entry is type, size in bytes, and whether the block is also read while the client is open
// but not connected. The order fixes the layout of the record: 1003 starts at 0, 1001 at 56 and
// 1002 at 116. Reordering or resizing an entry moves the blocks after it.
const std::array<DeviceBlockInfo, kDeviceBlockCount> kDeviceBlocks = {{
    {1003, 56, true},  {1001, 60, true},  {1002, 90, true},   {1004, 76, true},  {1005, 78, true},
    {1006, 70, true},  {1037, 54, true},  {1035, 72, true},   {1036, 72, true},  {1007, 72, true},
    {1008, 134, true}, {1009, 80, true},  {1010, 52, true},   {1015, 50, true},  {1011, 50, true},
    {1012, 50, true},  {1013, 50, true},  {1014, 50, true},   {1019, 52, true},  {1020, 52, true},
    {1018, 52, true},  {1017, 54, true},  {1022, 50, true},   {1016, 50, true},  {1021, 50, true},
    {1030, 54, true},  {1034, 184, true}, {1023, 70, false},  {1024, 142, false}, {1025, 142, false},
    {1026, 60, false}, {1027, 62, false}, {1028, 68, false},  {1029, 64, false}, {1031, 78, false},
    {1032, 62, false}, {1033, 68, false}, {1038, 150, false}, {1039, 222, false},
}};

namespace {

// Offsets of each type's block in the record, by type - 1001.
struct BlockOffsets {
  std::array<int, 39> offset{};
  BlockOffsets() {
    // A type missing from the table keeps -1, which Block turns into a null pointer.
    offset.fill(-1);
    size_t at = 0;
    for (const auto& b : kDeviceBlocks) {
      offset[static_cast<size_t>(b.type - 1001)] = static_cast<int>(at);
      at += b.size;
    }
  }
};
const BlockOffsets& Offsets() {
  // Built on first use, so the table above is walked once and the initialisation is thread-safe.
  static const BlockOffsets offsets;
  return offsets;
}
int OffsetOf(int type) {
  // The offset array has 39 slots for 1001 to 1039, so other types must be turned away before
  // indexing.
  if (type < 1001 || type > 1039) return -1;
  return Offsets().offset[static_cast<size_t>(type - 1001)];
}

}  // namespace

// Packs the four times as 8-byte doubles, lowest byte first whatever the machine's byte order. The
// value 1.0 has the bits 0x3FF0000000000000, so its eight bytes are six zeros, F0, 3F.
// PollSoftwareStatus sends this array to the peers.
std::array<uint8_t, 32> HostStatusRecord::FlightTimes() const {
  std::array<uint8_t, 32> out{};
  const double times[4] = {workTime, totalFlightTime, lastFlightTime, thisFlightTime};
  for (size_t i = 0; i < 4; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &times[i], 8);
    for (size_t b = 0; b < 8; ++b) out[i * 8 + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  return out;
}

// Reverses FlightTimes in the same field order; the caller must supply 32 readable bytes.
void HostStatusRecord::SetFlightTimes(const uint8_t* bytes) {
  double* times[4] = {&workTime, &totalFlightTime, &lastFlightTime, &thisFlightTime};
  for (size_t i = 0; i < 4; ++i) {
    uint64_t bits = 0;
    // The cast has to come before the shift: a byte promotes to int, which cannot be shifted by up
    // to 56 bits.
    for (size_t b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(bytes[i * 8 + b]) << (8 * b);
    std::memcpy(times[i], &bits, 8);
  }
}

// The pointer leads into the record's own storage, so it stays usable only as long as the record,
// and writes through it change the record.
uint8_t* HostStatusRecord::Block(int type) {
  const int at = OffsetOf(type);
  return at < 0 ? nullptr : deviceBlocks.data() + at;
}

const uint8_t* HostStatusRecord::Block(int type) const {
  const int at = OffsetOf(type);
  return at < 0 ? nullptr : deviceBlocks.data() + at;
}

size_t HostStatusRecord::BlockSize(int type) {
  for (const auto& b : kDeviceBlocks) {
    if (b.type == type) return b.size;
  }
  return 0;
}

// The count sits at byte 45 in the bezel and audio blocks and at byte 47 in the others. The
// smallest block in the table has 50 bytes, so both positions lie inside every block. An unknown
// type counts as no device.
int HostStatusRecord::DeviceCount(int type) const {
  const uint8_t* block = Block(type);
  if (block == nullptr) return 0;
  const bool bezel = type == kPfdBlock || type == kMfdBlock || type == kAudioBlock;
  return block[bezel ? 45 : 47];
}

// The text occupies bytes 24 to 43 and may fill all 20 without a terminating zero, so the length
// is counted first instead of treating the field as a C string.
std::string HostStatusRecord::FirmwareVersion(int type) const {
  const uint8_t* block = Block(type);
  if (block == nullptr) return {};
  size_t n = 0;
  while (n < 20 && block[24 + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(block + 24), n);
}

std::string DurationText(double seconds) {
  // Beyond a thousand years the time is not one the console counted.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > 3.2e10) return "00:00:00";
  // Converting is defined only because the test above has removed NaN, infinity and huge values.
  // Fractions are cut off, so 59.9 shows as 59 seconds.
  const long long s = static_cast<long long>(seconds);
  char text[48];
  // Each field is built digit by digit. For 45296 seconds the hours give 1 and 2, the remaining
  // 2096 seconds give 3 and 4 minutes, then 5 and 6, hence "12:34:56". The first hour digit has no
  // upper limit, so 360000 seconds gives "100:00:00".
  std::snprintf(text, sizeof text, "%lld%lld:%lld%lld:%lld%lld", s / 36000, (s / 3600) % 10, (s % 3600) / 600,
                ((s % 3600) / 60) % 10, (s % 60) / 10, s % 10);
  return text;
}

// ---- status tree -----------------------------------------------------------

struct StatusTreeModel::DeviceRow {
  int type;
  const char* created;  // text at creation
  const char* present;  // text while present (and absent)
  int group;            // -1 none
  int button;           // firmware button, 0 none
  int web;              // 0 C172, 1 audio panel, 2 PFD/MFD, -1 none
};

namespace {

using Row = StatusTreeModel::DeviceRow;
constexpr int kNoGroup = -1;

// Looked up by type through RowOf, so the order carries no meaning for it. Types 1038 and 1039
// have no row; the constructor and UpdateDevice handle them separately.
const Row kDeviceRows[] = {
    {1003, "Q.N CESSNA 172 Breaker Panel", "Q.N CESSNA 172 Breaker Panel", kNoGroup, kButtonBreakerPanel, 0},
    {1002, "Q.N CESSNA 172 Throttle Panel", "Q.N CESSNA 172 Throttle Panel", kNoGroup, kButtonThrottlePanel, 0},
    {1001, "Q.N CESSNA 172 Switch Panel", "Q.N CESSNA 172 Switch Panel", kNoGroup, kButtonSwitchPanel, 0},
    {1004, "Q.N CESSNA 172 Yoke", "Q.N CESSNA 172 Yoke", kNoGroup, kButtonYoke, 0},
    {1005, "Q.N CESSNA 172 Rudder", "Q.N CESSNA 172 Rudder", kNoGroup, kButtonRudder, 0},
    {1006, "Q.N CESSNA 172 Trim", "Q.N CESSNA 172 Trim", kNoGroup, kButtonTrim, 0},
    {1034, "Q.N CESSNA 172 Console", "Q.N CESSNA 172 Console", kNoGroup, kButtonConsole, 0},
    {1037, "Q.N1000 Audio", "Q.N1000 Audio", kNoGroup, kButtonG1000Audio, 1},
    {1035, "Q.N1000 PFD", "Q.N1000 PFD", kNoGroup, kButtonG1000Pfd, 2},
    {1036, "Q.N1000 MFD", "Q.N1000 MFD", kNoGroup, kButtonG1000Mfd, 2},
    {1030, "Q.N CESSNA 172 Warn LCD", "Q.N CESSNA 172 Warn LCD", StatusTreeModel::kGaugeGroup, 0, -1},
    {1020, "Q.N CESSNA 172 ADF", "Q.N CESSNA 172 ADF", StatusTreeModel::kGaugeGroup, 0, -1},
    {1011, "Q.N CESSNA 172 CVAI", "Q.N CESSNA 172 CVAI", StatusTreeModel::kGaugeGroup, 0, -1},
    {1019, "Q.N CESSNA 172 CDI", "Q.N CESSNA 172 CDI", StatusTreeModel::kGaugeGroup, 0, -1},
    {1018, "Q.N CESSNA 172 CDVASI", "Q.N CESSNA 172 CDVASI", StatusTreeModel::kGaugeGroup, 0, -1},
    {1014, "Q.N CESSNA 172 EOTPG", "Q.N CESSNA 172 EOTPG", StatusTreeModel::kGaugeGroup, 0, -1},
    {1013, "Q.N CESSNA 172 FFEGM", "Q.N CESSNA 172 FFEGM", StatusTreeModel::kGaugeGroup, 0, -1},
    {1012, "Q.N CESSNA 172 FuelGuage", "Q.N CESSNA 172 FuelGuage", StatusTreeModel::kGaugeGroup, 0, -1},
    {1017, "Q.N CESSNA 172 Heading", "Q.N CESSNA 172 Heading", StatusTreeModel::kGaugeGroup, 0, -1},
    {1015, "Q.N CESSNA 172 POVAm", "Q.N CESSNA 172 POVAm", StatusTreeModel::kGaugeGroup, 0, -1},
    {1022, "Q.N CESSNA 172 Tacho", "Q.N CESSNA 172 Tacho", StatusTreeModel::kGaugeGroup, 0, -1},
    {1016, "Q.N CESSNA 172 TSI", "Q.N CESSNA 172 TSI", StatusTreeModel::kGaugeGroup, 0, -1},
    {1021, "Q.N CESSNA 172 VerticalSpeed", "Q.N CESSNA 172 VerticalSpeed", StatusTreeModel::kGaugeGroup, 0, -1},
    {1007, "Q.N CESSNA 172 AirSpeed", "Q.N CESSNA 172 AirSpeed", StatusTreeModel::kGaugeGroup, 0, -1},
    {1008, "Q.N CESSNA 172 Altimeter", "Q.N CESSNA 172 Altimeter", StatusTreeModel::kGaugeGroup, 0, -1},
    {1009, "Q.N CESSNA 172 Attitude", "Q.N CESSNA 172 Attitude", StatusTreeModel::kGaugeGroup, 0, -1},
    {1010, "Q.N CESSNA 172 Compass", "Q.N CESSNA 172 Compass", StatusTreeModel::kGaugeGroup, 0, -1},
    {1028, "Q.N CESSNA 172 KAP140", "Q.N CESSNA 172 KAP140", StatusTreeModel::kRadioGroup, 0, -1},
    {1023, "Q.N CESSNA 172 KMA26", "Q.N CESSNA 172 KMA26", StatusTreeModel::kRadioGroup, 0, -1},
    {1029, "Q.N CESSNA 172 KN62", "Q.N CESSNA 172 KN62", StatusTreeModel::kRadioGroup, 0, -1},
    {1026, "Q.N CESSNA 172 KR87", "Q.N CESSNA 172 KR87", StatusTreeModel::kRadioGroup, 0, -1},
    {1027, "Q.N CESSNA 172 KT76C", "Q.N CESSNA 172 KT76C", StatusTreeModel::kRadioGroup, 0, -1},
    {1024, "Q.N CESSNA 172 KX155A1", "Q.N CESSNA 172 KX155A1", StatusTreeModel::kRadioGroup, 0, -1},
    {1025, "Q.N CESSNA 172 KX155A2", "Q.N CESSNA 172 KX155A2", StatusTreeModel::kRadioGroup, 0, -1},
    {1032, "Q.N BELL 206 Rudder", "Q.N BELL 206 Rudder", StatusTreeModel::kBellGroup, 0, -1},
    {1031, "Q.N BELL 206 Yoke", "Q.N BELL 206 Yoke", StatusTreeModel::kBellGroup, 0, -1},
    {1033, "Q.N BELL 206 Pitch Lever", "Q.N BELL 206 Yoke Lever", StatusTreeModel::kBellGroup, 0, -1},
};

const Row* RowOf(int type) {
  for (const Row& r : kDeviceRows) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

// Indexed by Group value, so the order must follow that enum.
const char* const kGroupTexts[3] = {"Q.N CESSNA 172 Guage", "Q.N CESSNA 172 Radio", "Q.N BELL 206"};

}  // namespace

// Builds the whole tree once; later updates only change text and colour. Since items are only
// appended, the indexes stored here stay valid. A parent has to be added before its children
// because they need its index.
StatusTreeModel::StatusTreeModel() {
  // Indexed directly by type number; -1 marks types without an item, which UpdateDevice ignores.
  deviceItem_.fill(-1);
  // Uses the row without a null test, so every type passed to this helper needs an entry in
  // kDeviceRows.
  auto device = [&](int type, int parent) { deviceItem_[static_cast<size_t>(type)] = Add(RowOf(type)->created, parent, TreeColor::Red); };
  simulatorIdItem_ = Add("Simulator ID:", -1, TreeColor::Red);
  hostItem_ = Add("Host Computer ID:", simulatorIdItem_, TreeColor::Red);
  const int hostSoftware = Add("Software List", hostItem_, TreeColor::None);
  simulatorSoftwareItem_ = Add("", hostSoftware, TreeColor::Blue);
  aircraftItems_[0] = Add("CESSNA 172 aircraft system model", hostSoftware, TreeColor::None);
  aircraftItems_[1] = Add("CESSNA DA40 aircraft system model", hostSoftware, TreeColor::None);
  aircraftItems_[2] = Add("CESSNA DA42 aircraft system model", hostSoftware, TreeColor::None);
  const int hostHardware = Add("Hardware List", hostItem_, TreeColor::None);
  for (int type : {1001, 1003, 1002, 1004, 1005, 1006, 1034}) device(type, hostHardware);
  groupItems_[kGaugeGroup] = Add("Q.N CESSNA 172 Guage", hostHardware, TreeColor::Red);
  groupItems_[kRadioGroup] = Add("Q.N CESSNA 172 Radio", hostHardware, TreeColor::Red);
  for (int type : {1023, 1024, 1025, 1026, 1027, 1028, 1029}) device(type, groupItems_[kRadioGroup]);
  groupItems_[kBellGroup] = Add("Q.N BELL 206 ", hostHardware, TreeColor::Red);
  for (int type : {1032, 1031, 1033}) device(type, groupItems_[kBellGroup]);
  deviceItem_[1038] = Add("DA40NG ", hostHardware, TreeColor::Red);
  deviceItem_[1039] = Add("DA42NG ", hostHardware, TreeColor::Red);
  for (int type : {1007, 1008, 1009, 1030, 1010, 1020, 1011, 1019, 1018, 1014, 1013, 1012, 1017, 1015, 1022, 1016,
                   1021}) {
    device(type, groupItems_[kGaugeGroup]);
  }
  g1000Item_ = Add("G1000 Computer ID:", simulatorIdItem_, TreeColor::Red);
  const int g1000Software = Add("Software List", g1000Item_, TreeColor::None);
  const int g1000Hardware = Add("Hardware List", g1000Item_, TreeColor::None);
  g1000SoftwareItem_ = Add("", g1000Software, TreeColor::Blue);
  for (int type : {1037, 1035, 1036}) device(type, g1000Hardware);
  // Every item with children shows them.
  for (const TreeItem& item : std::vector<TreeItem>(items_)) {
    if (item.parent >= 0) items_[static_cast<size_t>(item.parent)].expanded = true;
  }
  // These two items have no children, so the loop above does not reach them.
  items_[static_cast<size_t>(deviceItem_[1038])].expanded = true;
  items_[static_cast<size_t>(deviceItem_[1039])].expanded = true;
}

int StatusTreeModel::Add(const std::string& text, int parent, TreeColor color) {
  items_.push_back(TreeItem{text, parent, color, false});
  // Kept parallel to items_, so Find can still locate an item after Set has replaced its visible
  // text.
  created_.push_back(text);
  return static_cast<int>(items_.size()) - 1;
}

// Returns the first match or -1. "Software List" is added twice, for example, and the one under
// the host computer is found.
int StatusTreeModel::Find(const std::string& createdText) const {
  for (size_t i = 0; i < created_.size(); ++i) {
    if (created_[i] == createdText) return static_cast<int>(i);
  }
  return -1;
}

void StatusTreeModel::Set(int item, TreeColor color, const std::string& text) {
  TreeItem& it = items_[static_cast<size_t>(item)];
  it.color = color;
  it.text = text;
}

int StatusTreeModel::CachedCount(int type) const {
  return type >= 0 && type < 1040 ? cachedCount_[static_cast<size_t>(type)] : 0;
}

// Applies a device count to its tree item, its group and its hardware button, but only when the
// count differs from the cached one. Counts are mapped as 0 absent, 1 present, 2 or more conflict.
void StatusTreeModel::UpdateDevice(int type, int count, const HostStatusRecord& record, const FirmwareVersions& web,
                                   HardwarePages& hardware) {
  if (type < 1001 || type > 1039 || deviceItem_[static_cast<size_t>(type)] < 0) return;
  // Clamped before narrowing: 256 cast straight to a byte would become 0 and read as absent, while
  // here it becomes 255.
  const uint8_t c = static_cast<uint8_t>(count < 0 ? 0 : (count > 255 ? 255 : count));
  uint8_t& cached = cachedCount_[static_cast<size_t>(type)];
  if (c == cached) return;
  cached = c;
  const int item = deviceItem_[static_cast<size_t>(type)];
  if (type == 1038 || type == 1039) {
    Set(item, c != 0 ? TreeColor::Green : TreeColor::Red, type == 1038 ? "DA40NG" : "DA42NG");
    // Returning here is required, because RowOf gives null for these two types and the code below
    // uses the row unchecked.
    return;
  }
  const Row* row = RowOf(type);
  if (c >= 2) {
    Set(item, TreeColor::Red, std::string(row->present) + ":hardware conflict");
  } else if (c == 1) {
    Set(item, TreeColor::Green, row->present);
    // Only lights the group. Putting it out needs a look at all members, which UpdateGroup does
    // afterwards.
    if (row->group >= 0) Set(groupItems_[row->group], TreeColor::Green, kGroupTexts[row->group]);
  } else {
    Set(item, TreeColor::Red, row->present);
  }
  if (row->button != 0) {
    // The console's update mark is stored under its own id, apart from its button; the other
    // devices use the button id for both.
    const int markOf = row->button == kButtonConsole ? kConsoleMark : row->button;
    // Stays false for an absent device, so removing a device also clears its mark and disables its
    // button.
    bool mark = false;
    if (c >= 1) {
      const std::string& newest = row->web == 0 ? web.cessna172 : (row->web == 1 ? web.audioPanel : web.pfdMfd);
      mark = textconv::IsVersionNewer(newest.c_str(), record.FirmwareVersion(type).c_str());
    }
    hardware.SetButtonEnabled(row->button, c >= 1);
    if (hardware.ButtonMark(markOf) != mark) hardware.SetButtonMark(markOf, mark);
  }
}

// Reads the cached counts, so it must run after UpdateDevice for the members. If 1007 and 1030 are
// present and 1007 goes away, the gauge group turns red even though 1030 remains.
void StatusTreeModel::UpdateGroup(Group group) {
  bool present = false;
  for (const Row& r : kDeviceRows) {
    // The warning panel lights the gauge group but does not keep it lit.
    if (r.group == group && r.type != 1030 && cachedCount_[static_cast<size_t>(r.type)] != 0) present = true;
  }
  if (present == groupState_[group]) return;
  groupState_[group] = present;
  Set(groupItems_[group], present ? TreeColor::Green : TreeColor::Red, kGroupTexts[group]);
}

void StatusTreeModel::UpdateSimulatorRun(bool running) {
  if (running == simulatorRunning_) return;
  simulatorRunning_ = running;
  Set(simulatorSoftwareItem_, running ? TreeColor::Green : TreeColor::Blue, "Prepar 3D");
  moduleEnabled_ = running;
  // The early return above means this happens only on the change from running to stopped; the
  // request waits until TakeInstructorHide collects it.
  if (!running) hideInstructor_ = true;
}

// Reading clears the request, so each stop of the simulator is reported once.
bool StatusTreeModel::TakeInstructorHide() {
  const bool hide = hideInstructor_;
  hideInstructor_ = false;
  return hide;
}

void StatusTreeModel::UpdateG1000Run(bool running) {
  if (running == g1000Running_) return;
  g1000Running_ = running;
  Set(g1000SoftwareItem_, running ? TreeColor::Green : TreeColor::Blue, "Flight1 G1000");
}

void StatusTreeModel::UpdateAircraftModels(int machineMode) {
  // Mode -1 narrows to 255, which matches no model below and turns all three items red.
  const uint8_t m = static_cast<uint8_t>(machineMode);
  if (m == aircraftModel_) return;
  aircraftModel_ = m;
  // Modes 0 and 1 share the first item, 2 selects the second and 3 the third.
  const int green = (m == 0 || m == 1) ? 0 : (m == 2 ? 1 : (m == 3 ? 2 : -1));
  static const char* const kTexts[3] = {"Cessna 172 aircraft system model", "Cessna DA40NG aircraft system model",
                                        "Cessna DA42NG aircraft system model"};
  for (int i = 0; i < 3; ++i) Set(aircraftItems_[i], i == green ? TreeColor::Green : TreeColor::Red, kTexts[i]);
}

// The cached flag belongs to the caller, one per item. Losing the connection restores the bare
// label once; while connected the text is rewritten on every call, so a changed name appears even
// though the flag does not change.
void StatusTreeModel::UpdatePeerItem(int item, bool& cached, bool connected, const char* label,
                                     const std::string& name) {
  if (connected != cached) {
    cached = connected;
    if (connected) {
      items_[static_cast<size_t>(item)].color = TreeColor::Green;
    } else {
      Set(item, TreeColor::Red, label);
    }
  }
  if (connected) items_[static_cast<size_t>(item)].text = std::string(label) + name;
}

void StatusTreeModel::UpdateSimulatorId(bool connected, const std::string& networkName) {
  UpdatePeerItem(simulatorIdItem_, simulatorIdConnected_, connected, "Simulator ID:", networkName);
}
void StatusTreeModel::UpdateHostComputer(bool connected, const std::string& hostName) {
  UpdatePeerItem(hostItem_, hostConnected_, connected, "Host Computer ID:", hostName);
}
void StatusTreeModel::UpdateG1000Computer(bool joined, const std::string& g1000Name) {
  UpdatePeerItem(g1000Item_, g1000Joined_, joined, "G1000 Computer ID:", g1000Name);
}
// Leaves the colour alone, which UpdateSimulatorRun controls.
void StatusTreeModel::SetSimulatorSoftwareText(const std::string& text) {
  items_[static_cast<size_t>(simulatorSoftwareItem_)].text = text;
}
void StatusTreeModel::SetG1000SoftwareText(const std::string& text) {
  items_[static_cast<size_t>(g1000SoftwareItem_)].text = text;
}

// ---- bezel keys ------------------------------------------------------------

const std::array<BezelKeySource, 41> kBezelKeyScan = {{
    {41, 54, -1}, {1, 48, 1},  {2, 56, -1},  {3, 58, -1},  {4, 50, 5},   {5, 50, 7},   {6, 51, 0},
    {7, 51, 5},   {8, 51, 1},  {9, 51, 6},   {10, 51, 2},  {11, 51, 7},  {12, 51, 3},  {13, 52, 0},
    {14, 51, 4},  {15, 52, 1}, {16, 60, -1}, {29, 62, -1}, {30, 48, 2},  {31, 64, -1}, {32, 66, -1},
    {33, 68, -1}, {34, 48, 3}, {35, 48, 4},  {36, 48, 5},  {37, 48, 6},  {38, 48, 7},  {39, 49, 0},
    {40, 70, -1}, {17, 49, 1}, {18, 49, 2},  {19, 49, 3},  {20, 49, 4},  {21, 49, 5},  {22, 49, 6},
    {23, 49, 7},  {24, 50, 0}, {25, 50, 1},  {26, 50, 2},  {27, 50, 3},  {28, 50, 4},
}};

// ---- status pass -----------------------------------------------------------

namespace {
// Device updaters in the order of a connected pass, groups after their
// members.
const int kConnectedOrder[] = {1003, 1002, 1001, 1004, 1005, 1006, 1037, 1035, 1036, 1034, 1007, 1008, 1009, 1010,
                               1020, 1011, 1030, 1018, 1014, 1013, 1012, 1017, 1015, 1022, 1016, 1021, 1019};
const int kRadioOrder[] = {1028, 1023, 1026, 1027, 1024, 1025, 1029};
const int kBellOrder[] = {1032, 1031, 1033};
}  // namespace

StatusPass::StatusPass(Deps deps, Hooks hooks) : d_(deps), hooks_(std::move(hooks)) {
  rows_.fill("00:00:00");
  // "Moduel Control" starts disabled: the tree turns it on with the simulator.
}

// Hands out a copy made under the lock, so the caller can use it while a pass rewrites the rows.
std::array<std::string, 4> StatusPass::FlightRows() const {
  std::lock_guard<std::mutex> lk(rowsMu_);
  return rows_;
}

// Fills the total and last-flight rows; PollSoftwareStatus looks after the work and current-flight
// rows. It takes rowsMu_ itself, so a caller must not already hold that mutex.
void StatusPass::ShowStoredTimes() {
  std::lock_guard<std::mutex> lk(rowsMu_);
  rows_[1] = DurationText(d_.record.totalFlightTime);
  rows_[2] = DurationText(d_.record.lastFlightTime);
}

// With keep, a total of 3600 and a current flight of 600 become a total of 4200 and a last flight
// of 600. Without it the total and last flight are wiped. The current flight returns to 0 either
// way, and the work time is untouched.
void StatusPass::EndFlight(bool keep) {
  HostStatusRecord& r = d_.record;
  if (keep) {
    r.lastFlightTime = r.thisFlightTime;
    r.totalFlightTime += r.thisFlightTime;
  } else {
    r.totalFlightTime = 0;
    r.lastFlightTime = 0;
  }
  r.thisFlightTime = 0;
  ShowStoredTimes();
}

std::shared_ptr<MainStatus> StatusPass::Run() {
  // Has to come first: it refreshes the device blocks that the key scan reads and the tree that is
  // copied below.
  PollSoftwareStatus();
  ScanBezelKeys();
  if (hooks_.checkAutoPowerOff) hooks_.checkAutoPowerOff();
  if (hooks_.showUpdateStatus) hooks_.showUpdateStatus();
  auto out = std::make_shared<MainStatus>();
  // A closed client counts as unpaused, and the pause status is then not queried.
  out->simulationUnpaused = !d_.client.IsOpen() || d_.client.P3DPauseStatus() == 0;
  out->aboutMark = hooks_.newerRelease ? hooks_.newerRelease() : false;
  out->tree = tree_.Items();
  out->treeVisible = treeVisible_;
  out->startEnabled = startEnabled_;
  out->stopEnabled = stopEnabled_;
  out->breakerEnabled = breakerEnabled_;
  out->moduleEnabled = tree_.moduleControlEnabled();
  // Consumes the one-time request, so it appears in this snapshot only.
  out->hideInstructorPage = tree_.TakeInstructorHide();
  for (int button : {kButtonG1000Pfd, kButtonG1000Audio, kButtonG1000Mfd, kButtonSwitchPanel, kButtonThrottlePanel,
                     kButtonBreakerPanel, kButtonYoke, kButtonRudder, kButtonTrim}) {
    if (d_.hardware.ButtonMark(button)) out->hardwareMark = true;
  }
  out->flightRows = FlightRows();
  return out;
}

void StatusPass::PollSoftwareStatus() {
  HostStatusRecord& r = d_.record;
  PeerLinkOps* link = r.peerLink.get();
  // Stands in for the link's fields when there is no link, so the code below needs no null tests
  // to read them.
  PeerLinkFields none;
  if (link != nullptr) link->PollPeerLink();
  PeerLinkFields& f = link != nullptr ? link->Fields() : none;
  const uint8_t role = d_.settings.networkRole();

  // Runs before the software texts are set, because a change in the running state writes its own
  // text to the same items and would otherwise overwrite them.
  PollHardwareStatus();

  if (f.simulatorSoftware != simulatorSoftwareShown_) {
    simulatorSoftwareShown_ = f.simulatorSoftware;
    tree_.SetSimulatorSoftwareText(SimulatorSoftwareText(f.simulatorSoftware));
  }
  if (f.g1000SoftwareKind != g1000SoftwareShown_) {
    g1000SoftwareShown_ = f.g1000SoftwareKind;
    tree_.SetG1000SoftwareText(G1000SoftwareText(f.g1000SoftwareKind));
  }

  // Every datagram of the service's that is the pass's to read, in order.
  if (link != nullptr) {
    for (const PeerDatagram& d : link->TakeStatusDatagrams()) {
      // The role decides who handles which message. A datagram that fits neither branch has
      // already been taken from the link and is dropped.
      if (d.bytes[0] == kPeerFlightTime && (role == kG1000Computer || role == kIosComputer)) {
        if (hooks_.onPeerFlightTime) hooks_.onPeerFlightTime(d.bytes);
      } else if (d.bytes[0] == kPeerPowerCommand && (role == kHostComputer || role == kG1000Computer)) {
        if (hooks_.onPeerPowerCommand) hooks_.onPeerPowerCommand(d.bytes, d.sender);
      }
    }
  }

  // Elapsed time comes in milliseconds and is added in seconds, so 500 adds 0.5. Only the host
  // computer counts.
  if (role == kHostComputer) r.workTime += f.elapsed / 1000.0;
  const std::string work = DurationText(r.workTime);
  bool workChanged = false;
  {
    // The lock covers just the comparison and the copy; the datagram is sent after it is released.
    std::lock_guard<std::mutex> lk(rowsMu_);
    if (rows_[0] != work) {
      rows_[0] = work;
      workChanged = true;
    }
  }
  // The text has a resolution of one second, so passes that do not move it send nothing.
  if (workChanged && link != nullptr) {
    // One type byte followed by the 32 bytes from FlightTimes.
    uint8_t datagram[33];
    datagram[0] = kPeerFlightTime;
    const auto times = r.FlightTimes();
    std::memcpy(datagram + 1, times.data(), times.size());
    link->SendToPeers(datagram, sizeof datagram);
  }

  if (d_.client.IsOpen()) {
    const bool running = d_.client.P3DRunStatus() != 0;
    if (running && role == kHostComputer) r.thisFlightTime += f.elapsed / 1000.0;
    // Acts on the change only. If the client closes during a flight, this block is skipped, so the
    // flight is not ended and its time is kept.
    if (running != simulatorRunSeen_) {
      simulatorRunSeen_ = running;
      if (running) {
        d_.hardware.LeaveOpenPage();
        d_.hardware.Hide();
      } else {
        EndFlight(true);
      }
    }
  }
  // Worked out after EndFlight may have run, so a finished flight shows as zero in the same pass.
  // The lock is taken only now because EndFlight locks rowsMu_ too.
  const std::string thisFlight = DurationText(r.thisFlightTime);
  std::lock_guard<std::mutex> lk(rowsMu_);
  if (rows_[3] != thisFlight) rows_[3] = thisFlight;
}

// Feeds the tree zero counts through the usual update calls, so repeated passes cost little. The
// empty version set is harmless, as UpdateDevice does not consult it for a count of 0.
void StatusPass::DevicesAbsent() {
  tree_.UpdateSimulatorRun(false);
  tree_.UpdateAircraftModels(-1);
  tree_.UpdateG1000Run(false);
  const FirmwareVersions web;
  for (int type : kConnectedOrder) tree_.UpdateDevice(type, 0, d_.record, web, d_.hardware);
  for (int type : kRadioOrder) tree_.UpdateDevice(type, 0, d_.record, web, d_.hardware);
}

// Handles three states: client closed, connected to the host, and open without a connection. The
// last two both read blocks, but only the connected one passes real counts to the tree.
void StatusPass::PollHardwareStatus() {
  HostStatusRecord& r = d_.record;
  HostClient& client = d_.client;
  const uint8_t role = d_.settings.networkRole();
  auto disableAll = [&] {
    startEnabled_ = stopEnabled_ = breakerEnabled_ = false;
    if (d_.c172Breaker.IsVisible()) d_.c172Breaker.Hide();
    treeVisible_ = false;
  };
  if (!client.IsOpen()) {
    // Cleared whenever the connection is missing, so the aircraft model is sent again after a
    // reconnect.
    r.aircraftModelSent = false;
    disableAll();
    DevicesAbsent();
  } else if (client.ConnectStatus() != 0) {
    // Relies on the networked roles having consecutive values from host to IOS computer.
    const bool networked = role >= kHostComputer && role <= kIosComputer;
    treeVisible_ = networked;
    startEnabled_ = stopEnabled_ = networked;
    tree_.UpdateSimulatorRun(client.P3DRunStatus() != 0);
    tree_.UpdateG1000Run(client.F1G1000RunStatus() != 0);
    for (const DeviceBlockInfo& b : kDeviceBlocks) {
      // Writes straight into the record's block, with the size from the same table that laid it
      // out.
      client.GetHardwareData(b.type, r.Block(b.type), static_cast<unsigned>(b.size));
    }
    const FirmwareVersions web = hooks_.webVersions ? hooks_.webVersions() : FirmwareVersions{};
    auto update = [&](int type) { tree_.UpdateDevice(type, r.DeviceCount(type), r, web, d_.hardware); };
    for (int type : kConnectedOrder) update(type);
    tree_.UpdateGroup(StatusTreeModel::kGaugeGroup);
    for (int type : kRadioOrder) update(type);
    tree_.UpdateGroup(StatusTreeModel::kRadioGroup);
    for (int type : kBellOrder) update(type);
    tree_.UpdateGroup(StatusTreeModel::kBellGroup);
    update(1038);
    update(1039);

    // Read once, so the whole pass works with one mode even if it is changed meanwhile.
    const int m = machineMode_.load();
    // No mode selected: the host keeps its own until one is chosen.
    if (!r.aircraftModelSent && m >= 0 && m <= 3) {
      r.aircraftModelSent = true;
      client.SetSimulatorAircraftModel(m);
    }
    tree_.UpdateAircraftModels(m);
    // The host serves no console block, so the C172 breaker page follows
    // the breaker panel.
    breakerEnabled_ = ((m == 0 || m == 1) && r.DeviceCount(1003) != 0) || (m == 3 && r.DeviceCount(1039) != 0);
    if (breakerEnabled_) (m == 3 ? d_.da42Breaker : d_.c172Breaker).RefreshLiveValues();
    // When the mode changes, an open breaker page is swapped for the one that fits; a closed page
    // stays closed. Mode 2 shows neither.
    if (m == 0 || m == 1) {
      if (d_.da42Breaker.IsVisible()) {
        d_.da42Breaker.Hide();
        d_.c172Breaker.Show();
      }
    } else if (m == 2) {
      if (d_.c172Breaker.IsVisible()) d_.c172Breaker.Hide();
      if (d_.da42Breaker.IsVisible()) d_.da42Breaker.Hide();
    } else if (m == 3) {
      if (d_.c172Breaker.IsVisible()) {
        d_.c172Breaker.Hide();
        d_.da42Breaker.Show();
      }
    }
  } else {
    r.aircraftModelSent = false;
    for (const DeviceBlockInfo& b : kDeviceBlocks) {
      // Flagged blocks stay current without a connection, so readers such as ScanBezelKeys see new
      // bytes even though the tree shows the devices as absent.
      if (b.whileOpen) client.GetHardwareData(b.type, r.Block(b.type), static_cast<unsigned>(b.size));
    }
    disableAll();
    DevicesAbsent();
  }

  // Comes after every branch, so the page refreshes from the blocks as this pass left them.
  d_.hardware.RefreshLiveValues();
  PeerLinkFields none;
  const PeerLinkFields& f = r.peerLink ? r.peerLink->Fields() : none;
  tree_.UpdateHostComputer(f.connected, f.hostName.str());
  tree_.UpdateG1000Computer(f.g1000Joined, f.g1000Name.str());
  tree_.UpdateSimulatorId(f.connected, f.networkName.str());
}

void StatusPass::ScanBezelKeys() {
  const int bezels[2] = {kPfdBlock, kMfdBlock};
  for (size_t b = 0; b < 2; ++b) {
    const uint8_t* block = d_.record.Block(bezels[b]);
    for (const BezelKeySource& key : kBezelKeyScan) {
      // A 16-bit field counts by its low byte, the byte that is kept.
      const uint8_t value = key.bit < 0 ? block[key.byte] : static_cast<uint8_t>((block[key.byte] >> key.bit) & 1);
      // Each bezel has its own cache, so the same key on the other bezel does not hide a change.
      // The report carries only the code, not which bezel it came from.
      uint8_t& cached = keyCache_[b][static_cast<size_t>(key.code)];
      if (value != cached) {
        cached = value;
        OnBezelKeyChange(key.code, value);
      }
    }
  }
}

// Called for releases as well as presses, with the new value telling them apart. A code assigned
// to two power-off slots is reported once for each slot.
void StatusPass::OnBezelKeyChange(int code, uint8_t value) {
  if (hooks_.onBezelKey) hooks_.onBezelKey(code, value);
  for (size_t slot = 0; slot < 4; ++slot) {
    const uint32_t key = d_.settings.powerOffKey(slot);
    if (key != 0 && key == static_cast<uint32_t>(code) && hooks_.onPowerOffKey) {
      hooks_.onPowerOffKey(static_cast<int>(slot), value);
    }
  }
}

}  // namespace skelvar
