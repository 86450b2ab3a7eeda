#include "hostnet/report_items.h"

#include <cstring>
#include <initializer_list>

#include "codes/catalogue.h"

namespace hostnet {
namespace {

// Builds one group's change list and whole-block fields row by row.
class GroupBuilder {
 public:
  explicit GroupBuilder(DeviceReportGroup& g) : g_(g) {}

  GroupBuilder& Item(uint16_t item, ItemKind kind, uint16_t offset, uint8_t bit = 0) {
    g_.changes.push_back(ReportItem{item, kind, offset, bit});
    return *this;
  }
  // Items first.. on bits firstBit..lastBit of one byte.
  GroupBuilder& Bits(uint16_t firstItem, uint16_t byte, uint8_t firstBit, uint8_t lastBit) {
    for (uint8_t b = firstBit; b <= lastBit; ++b) Item(static_cast<uint16_t>(firstItem + (b - firstBit)), ItemKind::Bit, byte, b);
    return *this;
  }
  GroupBuilder& Bytes(uint16_t firstItem, std::initializer_list<uint16_t> offsets) {
    uint16_t item = firstItem;
    for (uint16_t o : offsets) Item(item++, ItemKind::U8, o);
    return *this;
  }
  GroupBuilder& Words(uint16_t firstItem, std::initializer_list<uint16_t> offsets) {
    uint16_t item = firstItem;
    for (uint16_t o : offsets) Item(item++, ItemKind::U16, o);
    return *this;
  }
  GroupBuilder& Header(uint16_t firstItem, uint16_t firstByte, uint16_t lastByte) {
    for (uint16_t b = firstByte; b <= lastByte; ++b) Item(static_cast<uint16_t>(firstItem + (b - firstByte)), ItemKind::U8, b);
    return *this;
  }
  GroupBuilder& Block() { return Item(0x002, ItemKind::Block, 0); }
  GroupBuilder& Online() { return Item(0x001, ItemKind::Online, 48, 0); }

  // Whole-block test fields.
  GroupBuilder& IdBits(uint16_t byte, uint8_t firstBit, uint8_t lastBit) {
    uint8_t mask = 0;
    for (uint8_t b = firstBit; b <= lastBit; ++b) mask = static_cast<uint8_t>(mask | (1u << b));
    g_.identity.push_back(BlockField{byte, 1, mask});
    return *this;
  }
  GroupBuilder& IdBytes(uint16_t first, uint16_t last) {
    for (uint16_t b = first; b <= last; ++b) g_.identity.push_back(BlockField{b, 1, 0xFF});
    return *this;
  }
  GroupBuilder& IdWords(uint16_t first, uint16_t last) {
    for (uint16_t o = first; o <= last; o = static_cast<uint16_t>(o + 2)) g_.identity.push_back(BlockField{o, 2, 0xFF});
    return *this;
  }

 private:
  DeviceReportGroup& g_;
};

// The prelude of a device block group: 003-006, 002, 001, then the two flag
// bits 007 and 008 unless the group lists them itself.
void DevicePrelude(GroupBuilder& b) { b.Header(0x003, 44, 47).Block().Online(); }
void DeviceFlags(GroupBuilder& b) { b.Bits(0x007, 48, 1, 2); }

void FillBezel(DeviceReportGroup& g, GroupBuilder& b) {
  b.Header(0x003, 44, 45).Block().Online();
  g.identity.push_back(BlockField{46, 2, 0xFF});
  b.Bits(0x005, 48, 1, 7).Bits(0x00C, 49, 0, 7).Bits(0x014, 50, 0, 7);
  if (g.bezelUnit == 2) {
    b.Bits(0x01C, 51, 0, 1).Words(0x01E, {52});
  } else {
    b.Bits(0x01C, 51, 0, 7).Bits(0x024, 52, 0, 1).Words(0x026, {54, 56, 58, 60, 62, 64, 66, 68, 70});
  }
}

void FillConsole(GroupBuilder& b) {
  // Only these items, in item order: neither the whole block nor 001.
  b.Header(0x003, 44, 47)
      .Bits(0x007, 48, 1, 2)
      .Bits(0x009, 48, 6, 7)
      .Item(0x00B, ItemKind::Bit, 48, 5)
      .Bits(0x00C, 49, 0, 2)
      .Item(0x00F, ItemKind::Bit, 50, 0)
      .Item(0x010, ItemKind::Bit, 49, 7)
      .Item(0x011, ItemKind::Bit, 49, 6)
      .Bits(0x012, 49, 4, 5)
      .Bits(0x014, 50, 6, 7)
      .Item(0x016, ItemKind::Bit, 50, 2)
      .Item(0x017, ItemKind::Bit, 50, 1)
      .Item(0x018, ItemKind::Bit, 51, 2)
      .Item(0x019, ItemKind::Bit, 50, 3)
      .Item(0x01A, ItemKind::Bit, 51, 3)
      .Bytes(0x01B, {53})
      .Words(0x01C, {58, 60})
      .Words(0x01E, {64})
      .Words(0x01F, {110, 112})
      .Bits(0x021, 50, 4, 5)
      .Bits(0x023, 51, 0, 1)
      .Bytes(0x025, {54, 55})
      .Bits(0x027, 51, 6, 7)
      .Item(0x029, ItemKind::Bit, 52, 0)
      .Bytes(0x02A, {130, 131})
      .Item(0x02C, ItemKind::Bit, 49, 3)
      .Bits(0x02D, 51, 4, 5)
      .Bytes(0x02F, {56})
      .Bits(0x030, 48, 3, 4)
      .Item(0x032, ItemKind::R8, 114)
      .Item(0x033, ItemKind::R8, 122)
      .Item(0x034, ItemKind::R12, 68)
      .Item(0x035, ItemKind::R10, 82)
      .Words(0x036, {80})
      .Item(0x037, ItemKind::R12, 132)
      .Item(0x038, ItemKind::R12, 144)
      .Item(0x039, ItemKind::RConsole, 156)
      .Item(0x03A, ItemKind::R8, 168)
      .Item(0x03B, ItemKind::R8, 176)
      .Item(0x03C, ItemKind::R6, 94)
      .Words(0x03D, {92})
      .Item(0x03E, ItemKind::R8, 100)
      .Bytes(0x03F, {62})
      .Bytes(0x040, {66});
}

// A device block group's own items and further whole-block fields.
void FillDevice(uint32_t reportGroup, GroupBuilder& b) {
  switch (reportGroup) {
    case 0x606:  // switch panel
      DevicePrelude(b);
      b.Bits(0x007, 48, 1, 7).Bits(0x00E, 49, 0, 6).Bytes(0x015, {51}).Words(0x016, {52, 54, 56, 58});
      b.Item(0x01A, ItemKind::Bit, 49, 7).Item(0x01B, ItemKind::Bit, 50, 0);
      return;
    case 0x607:  // throttle panel: 003, 002, 001, 004-006, then its rows
      b.Header(0x003, 44, 44).Block().Online().Header(0x004, 45, 47);
      b.Bits(0x007, 48, 1, 6).Item(0x00E, ItemKind::Bit, 49, 0);
      b.Item(0x00F, ItemKind::R8, 50).Item(0x010, ItemKind::R8, 58).Item(0x011, ItemKind::R12, 66);
      b.Item(0x012, ItemKind::R10, 80).Words(0x013, {78}).Item(0x00D, ItemKind::Bit, 48, 7);
      return;
    case 0x608:  // breaker panel
      DevicePrelude(b);
      b.Bits(0x007, 48, 1, 7).Bits(0x00E, 49, 0, 7).Bits(0x016, 50, 0, 7).Bits(0x01E, 51, 0, 7);
      b.Bits(0x026, 52, 0, 2).Bytes(0x029, {54}).Item(0x02A, ItemKind::Bit, 52, 7);
      b.Item(0x02B, ItemKind::Bit, 53, 0).Bits(0x02C, 52, 3, 6);
      return;
    case 0x609:  // yoke
      DevicePrelude(b);
      b.Bits(0x007, 48, 1, 5).Bytes(0x00C, {50, 51}).Item(0x00E, ItemKind::R12, 52).Item(0x00F, ItemKind::R12, 64);
      b.Bits(0x010, 48, 6, 7);
      return;
    case 0x60A:  // rudder
      DevicePrelude(b);
      b.Bits(0x007, 48, 1, 3).Item(0x00A, ItemKind::R12, 50).Item(0x00B, ItemKind::R8, 62);
      b.Item(0x00C, ItemKind::R8, 70).Bits(0x00D, 48, 4, 5);
      return;
    case 0x60B:  // trim
      DevicePrelude(b);
      b.IdBits(48, 7, 7);
      b.Bits(0x007, 48, 1, 4).Item(0x00B, ItemKind::R6, 52).Words(0x00C, {50}).Item(0x00D, ItemKind::R8, 58);
      b.Bytes(0x00E, {68}).Bits(0x00F, 48, 5, 6);
      return;
    default:
      break;
  }
  DevicePrelude(b);
  DeviceFlags(b);
  switch (reportGroup) {
    case 0x613: b.Words(0x009, {132}); break;              // altimeter
    case 0x617: b.Bits(0x009, 48, 3, 5); break;            // digital clock
    case 0x61D: b.Words(0x009, {50, 52}); break;           // heading indicator
    case 0x61E: case 0x61F: case 0x620: b.Words(0x009, {50}); break;  // VOR 1, VOR 2, ADF
    case 0x62A: b.IdBytes(49, 51); break;                  // warning panel
    case 0x623: b.IdBytes(49, 63).IdBytes(66, 66); break;  // KMA 26
    case 0x624: case 0x625: b.IdBytes(49, 56).IdBytes(59, 62); break;  // KX 155A
    case 0x626: b.IdBytes(49, 55); break;                  // KR 87
    case 0x627: b.IdBytes(49, 55).IdBytes(58, 60); break;  // KT 76C
    case 0x628: b.IdBytes(49, 58).IdBytes(60, 61); break;  // KAP 140
    case 0x629: b.IdBytes(49, 53); break;                  // KN 62A
    case 0x62B:  // Bell 206 yoke
      b.IdBytes(49, 53).IdWords(54, 54).IdBytes(56, 56).IdWords(58, 66).IdBytes(68, 68).IdWords(70, 76);
      break;
    case 0x62C:  // Bell 206 rudder
      b.IdWords(50, 50).IdBytes(52, 52).IdWords(54, 60);
      break;
    case 0x62D:  // Bell 206 pitch lever
      b.IdBytes(49, 51).IdWords(52, 52).IdBytes(54, 54).IdWords(56, 60).IdBytes(62, 62).IdWords(64, 66);
      break;
    case 0x62E:  // DA40NG
      b.IdBits(48, 3, 4).IdBytes(49, 49).IdBits(50, 0, 5).IdBytes(51, 51).IdBits(52, 0, 5).IdBytes(53, 53);
      b.IdBits(54, 0, 2).IdBytes(55, 56).IdBits(57, 0, 3).IdWords(58, 62).IdBytes(64, 64).IdWords(66, 72);
      b.IdBytes(74, 74).IdWords(76, 84).IdBytes(86, 86).IdWords(88, 96).IdBytes(98, 98).IdWords(100, 108);
      b.IdBytes(110, 110).IdWords(112, 116).IdBytes(118, 118).IdWords(120, 124).IdBytes(126, 126);
      b.IdWords(128, 132).IdBytes(134, 134).IdWords(136, 140);
      break;
    case 0x62F:  // DA42NG
      b.IdBits(48, 3, 4).IdBits(49, 1, 5).IdBytes(50, 50).IdBits(51, 0, 1).IdBytes(52, 52).IdBits(53, 0, 2);
      b.IdBytes(54, 54).IdBits(55, 0, 2).IdBytes(56, 56).IdBits(57, 0, 1).IdBytes(58, 58).IdBits(59, 0, 6);
      b.IdBytes(60, 62).IdBits(63, 0, 6).IdBytes(64, 65).IdBytes(67, 111).IdWords(112, 116).IdBytes(118, 118);
      b.IdWords(120, 126).IdBytes(128, 128).IdWords(130, 136).IdBytes(138, 138).IdWords(140, 148);
      b.IdBytes(150, 150).IdWords(152, 160).IdBytes(162, 162).IdWords(164, 172).IdBytes(174, 174);
      b.IdWords(176, 180).IdBytes(182, 182).IdWords(184, 188).IdBytes(190, 190).IdWords(192, 196);
      b.IdBytes(198, 198).IdWords(200, 202).IdWords(212, 212).IdBytes(214, 214).IdWords(216, 220);
      break;
    default:
      break;  // the other gauges: the shared items only
  }
}

std::vector<DeviceReportGroup> BuildGroups() {
  std::vector<DeviceReportGroup> out;
  for (const codes::DeviceInfo& d : codes::kDevices) {
    if (d.reportGroup == 0) continue;
    DeviceReportGroup g;
    g.reportGroup = d.reportGroup;
    g.subscriptionGroup = d.subscriptionGroup;
    g.deviceId = d.deviceId;
    g.deviceCode = d.deviceCode;
    g.blockBytes = d.blockBytes;
    if (d.deviceId >= 0x01 && d.deviceId <= 0x03) g.bezelUnit = d.deviceId - 1;
    g.console = d.deviceCode == 0x2000;
    GroupBuilder b(g);
    if (g.bezelUnit >= 0) {
      FillBezel(g, b);
    } else if (g.console) {
      FillConsole(b);
    } else {
      FillDevice(d.reportGroup, b);
    }
    out.push_back(std::move(g));
  }
  return out;
}

uint16_t Word(const uint8_t* p, std::size_t offset) {
  return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8));
}

bool TextDiffers(const uint8_t* a, const uint8_t* b, std::size_t n) {
  // NUL-terminated texts within their fields (a field without a NUL ends
  // with the field).
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return true;
    if (a[i] == 0) return false;
  }
  return false;
}

}  // namespace

std::size_t RecordLength(ItemKind kind) {
  switch (kind) {
    case ItemKind::R6: return 6;
    case ItemKind::R8: return 8;
    case ItemKind::R10: return 10;
    case ItemKind::R12: return 12;
    case ItemKind::RConsole: return 12;
    default: return 0;
  }
}

void BuildRecord(const ReportItem& item, const uint8_t* block, uint8_t* out) {
  const std::size_t n = RecordLength(item.kind);
  std::memset(out, 0, n);
  if (n == 0) return;
  std::memcpy(out, block + item.offset, n);
  switch (item.kind) {
    case ItemKind::R6:
    case ItemKind::R10:
      out[1] = 0;  // the byte after the u8 field
      break;
    case ItemKind::R8:
    case ItemKind::R12:
      out[3] = 0;
      break;
    case ItemKind::RConsole:
      out[2] = block[item.offset + 3];
      out[3] = 0;
      break;
    default:
      break;
  }
}

uint32_t ItemValue(const ReportItem& item, const uint8_t* block) {
  switch (item.kind) {
    case ItemKind::Online: return block[48] & 1u;
    case ItemKind::Bit: return (block[item.offset] >> item.bit) & 1u;
    case ItemKind::U8: return block[item.offset];
    case ItemKind::U16: return Word(block, item.offset);
    default: return 0;
  }
}

bool ItemChanged(const ReportItem& item, const uint8_t* current, const uint8_t* previous) {
  switch (item.kind) {
    case ItemKind::Online:
    case ItemKind::Bit:
    case ItemKind::U8:
    case ItemKind::U16:
      return ItemValue(item, current) != ItemValue(item, previous);
    case ItemKind::Block:
      return false;
    default: {
      uint8_t a[12];
      uint8_t b[12];
      BuildRecord(item, current, a);
      BuildRecord(item, previous, b);
      return std::memcmp(a, b, RecordLength(item.kind)) != 0;
    }
  }
}

bool BlockIdentityChanged(const DeviceReportGroup& group, const uint8_t* current, const uint8_t* previous) {
  if ((current[48] & 1u) != (previous[48] & 1u)) return true;
  if (Word(current, 0) != Word(previous, 0) || Word(current, 2) != Word(previous, 2)) return true;
  if (TextDiffers(current + 4, previous + 4, 20) || TextDiffers(current + 24, previous + 24, 20)) return true;
  for (const BlockField& f : group.identity) {
    if (f.length == 1) {
      if (((current[f.offset] ^ previous[f.offset]) & f.mask) != 0) return true;
    } else if (std::memcmp(current + f.offset, previous + f.offset, f.length) != 0) {
      return true;
    }
  }
  return false;
}

const std::vector<DeviceReportGroup>& DeviceReportGroups() {
  static const std::vector<DeviceReportGroup> groups = BuildGroups();
  return groups;
}

const DeviceReportGroup* FindDeviceReportGroup(uint32_t reportGroup) {
  for (const DeviceReportGroup& g : DeviceReportGroups()) {
    if (g.reportGroup == reportGroup) return &g;
  }
  return nullptr;
}

}  // namespace hostnet
