/*
 * Maps each handled report code to a description of where its value or payload lands, and carries
 * that description out on a StateTable. The first call of ReportStores builds the map, fixed
 * groups first and then the device groups from the device table; later calls only read it.
 * ApplyStore finds the start of the store's area and writes according to its kind. It tests
 * neither payload length nor bounds, so a caller must compare the payload with the store's length
 * first. Nothing here takes a lock, so threads sharing a table must serialise their calls.
 */
#include "report_stores.h"

#include <cstring>

namespace helmark {
namespace {

using Map = std::unordered_map<uint32_t, ReportStore>;

struct Builder {
  Map& m;
  uint32_t group = 0;  // 0x6GG
  uint16_t type = 0;
  Area area = Area::Device;

  uint32_t Code(uint32_t item) const { return codes::CodeFromClassGroup(group, item); }
  // Stamps the builder's current area and type over whatever the caller passed, so area has to be
  // set before the first Put. A second Put of the same code replaces the first.
  void Put(uint32_t item, ReportStore s) {
    s.area = area;
    s.type = type;
    m[Code(item)] = s;
  }
  // The braces are positional: kind, area, type, offset, bit, length, flag. A field inserted in
  // ReportStore would shift them.
  void Bit(uint32_t item, uint16_t byte, uint8_t bit) { Put(item, {StoreKind::Bit, {}, 0, byte, bit, 0, {}}); }
  void U8(uint32_t item, uint16_t byte) { Put(item, {StoreKind::U8, {}, 0, byte, 0, 0, {}}); }
  void Bytes(uint32_t item, uint16_t byte, uint16_t len) { Put(item, {StoreKind::Bytes, {}, 0, byte, 0, len, {}}); }
  // Items first..last set the bits from byte.bit on, bit 7 followed by bit
  // 0 of the next byte.
  void Run(uint32_t first, uint32_t last, uint16_t byte, uint8_t bit) {
    for (uint32_t item = first; item <= last; ++item) {
      Bit(item, byte, bit);
      if (++bit == 8) {
        bit = 0;
        ++byte;
      }
    }
  }
};

void AddHostAndSimulator(Map& m) {
  Builder host{m, 0x601};
  host.area = Area::None;
  host.Put(0x001, {StoreKind::HostFlag, {}, 0, 0, 0, 0, {}});
  host.Put(0x003, {StoreKind::Version, {}, 0, 0, 0, 0, {}});

  Builder sim{m, 0x602};
  sim.area = Area::Sim;
  // Items 001 and 004 update a status int as well as their bit; the other items of this group
  // touch only the mirror.
  sim.Put(0x001, {StoreKind::SimStatus, {}, 0, kSimStatusByte, 0, 0, Flag::P3dRun});
  sim.Put(0x004, {StoreKind::SimStatus, {}, 0, kSimStatusByte, 1, 0, Flag::SimConnect});
  sim.Bit(0x005, kSimStatusByte, 2);
  sim.Bit(0x006, kSimStatusByte, 3);
  sim.Bit(0x007, kSimStatusByte, 4);
  sim.Put(0x008, {StoreKind::SimBits, {}, 0, kSimStatusByte, 0, 0, {}});
  sim.Bytes(0x009, 160, 8);
  sim.Bytes(0x00A, 0, kSimMirrorBytes);

  Builder fault{m, 0x60C};
  fault.area = Area::Fault;
  fault.Bytes(0x001, 0, kFaultBytes);
  // Ten items fill two bytes: 002 is byte 0 bit 0, 009 is byte 0 bit 7, 00A is byte 1 bit 0 and
  // 00B is byte 1 bit 1.
  fault.Run(0x002, 0x00B, 0, 0);

  Builder power{m, 0x60D};
  power.area = Area::Power;
  power.Bytes(0x001, 0, kPowerBytes);
  // 37 items, the last of them at byte 4 bit 4, inside the 5 bytes.
  power.Run(0x002, 0x026, 0, 0);

  Builder elec{m, 0x60E};
  elec.area = Area::None;
  elec.Put(0x001, {StoreKind::ElecModel, {}, 0, 0, 0, 0, {}});
}

// A device group's item as the host's table places it in the block.
void AddItem(Builder& b, const codes::DeviceReportItem& it, uint16_t blockBytes) {
  using codes::ReportField;
  switch (it.field) {
    case ReportField::Block: b.Bytes(it.item, 0, blockBytes); break;
    case ReportField::Bit: b.Bit(it.item, it.offset, it.bit); break;
    case ReportField::U8: b.U8(it.item, it.offset); break;
    case ReportField::U16: b.Put(it.item, {StoreKind::U16, {}, 0, it.offset, 0, 0, {}}); break;
    default: {
      // The layout is set separately because the braces stop at flag and would leave record at its
      // default.
      ReportStore s{StoreKind::Record, {}, 0, it.offset, 0, static_cast<uint16_t>(codes::ReportRecordLength(it.field)), {}};
      s.record = it.field;
      b.Put(it.item, s);
      break;
    }
  }
}

void AddDevices(Map& m) {
  for (const codes::DeviceInfo& d : codes::kDevices) {
    // A type of 0 must not get a store, since Block would subtract 1001 from it and index far
    // outside the table.
    if (d.reportGroup == 0 || d.hardwareDataType == 0) continue;
    Builder b{m, d.reportGroup, d.hardwareDataType, Area::Device};
    codes::ForEachDeviceReportItem(d.reportGroup,
                                   [&](const codes::DeviceReportItem& it) { AddItem(b, it, d.blockBytes); });
  }
  // Beyond the host's items the library also takes the console's item 041,
  // the u8 at 158 (the host's own items end at 040).
  const codes::DeviceInfo* console = codes::FindDeviceByReportGroup(codes::kConsoleReportGroup);
  Builder b{m, console->reportGroup, console->hardwareDataType, Area::Device};
  b.U8(0x041, 158);
}

void SetBit(uint8_t* p, uint8_t bit, bool on) {
  if (on) {
    *p = static_cast<uint8_t>(*p | (1u << bit));
  } else {
    *p = static_cast<uint8_t>(*p & ~(1u << bit));
  }
}

// Area::None gives null, which is fine for the kinds that set a named field or store nothing, as
// they never use the base.
uint8_t* AreaStart(StateTable& t, const ReportStore& s) {
  switch (s.area) {
    case Area::Device: return t.Block(s.type);
    case Area::Sim: return t.simData.data();
    case Area::Fault: return t.faultWord.data();
    case Area::Power: return t.powerBits.data();
    case Area::None: return nullptr;
  }
  return nullptr;
}

}  // namespace

const std::unordered_map<uint32_t, ReportStore>& ReportStores() {
  // A function-local static is initialised once even when threads race to the first call.
  static const Map stores = [] {
    Map m;
    AddHostAndSimulator(m);
    AddDevices(m);
    return m;
  }();
  return stores;
}

std::size_t AreaBytes(const ReportStore& s) {
  switch (s.area) {
    case Area::Device: return BlockBytesOf(s.type);
    case Area::Sim: return kSimMirrorBytes;
    case Area::Fault: return kFaultBytes;
    case Area::Power: return kPowerBytes;
    case Area::None: return 0;
  }
  return 0;
}

void ApplyStore(StateTable& t, const ReportStore& s, uint32_t value, const uint8_t* data) {
  uint8_t* base = AreaStart(t, s);
  switch (s.kind) {
    case StoreKind::Bit: SetBit(base + s.offset, s.bit, value != 0); break;
    case StoreKind::U8: base[s.offset] = static_cast<uint8_t>(value); break;
    // Written byte by byte so the order is little-endian on any machine: 0x1234 stores 0x34, then
    // 0x12.
    case StoreKind::U16:
      base[s.offset] = static_cast<uint8_t>(value);
      base[s.offset + 1] = static_cast<uint8_t>(value >> 8);
      break;
    case StoreKind::Bytes: std::memcpy(base + s.offset, data, s.length); break;
    case StoreKind::Record:
      for (uint16_t i = 0; i < s.length; ++i) {
        // Here source is the destination position relative to s.offset, while i walks the payload.
        // A negative answer marks a payload byte with no place in the block, which is skipped.
        const int source = codes::ReportRecordSource(s.record, i);
        if (source >= 0) base[s.offset + source] = data[i];
      }
      break;
    case StoreKind::SimBits: {
      uint8_t* b = base + s.offset;
      // Value 0x09 has bits 0 and 3 set, giving byte 52 bit 5 and byte 53 bit 0. The other five
      // target bits are cleared, and bits outside the seven keep their state.
      for (uint8_t i = 0; i < 7; ++i) {
        const bool on = (value >> i) & 1u;
        if (i < 3) {
          SetBit(b, static_cast<uint8_t>(5 + i), on);
        } else {
          SetBit(b + 1, static_cast<uint8_t>(i - 3), on);
        }
      }
      break;
    }
    case StoreKind::SimStatus:
      SetBit(base + s.offset, s.bit, value != 0);
      if (s.flag == Flag::P3dRun) t.p3dRunStatus = value != 0;
      if (s.flag == Flag::SimConnect) t.simConnectStatus = value != 0;
      break;
    case StoreKind::HostFlag: t.f1G1000RunStatus = value != 0; break;
    case StoreKind::ElecModel: t.useElecModel = value != 0; break;
    case StoreKind::Version: break;
  }
}

}  // namespace helmark
