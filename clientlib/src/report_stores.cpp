#include "report_stores.h"

#include <initializer_list>

namespace helmark {
namespace {

using Map = std::unordered_map<uint32_t, ReportStore>;

struct Builder {
  Map& m;
  uint32_t group = 0;  // 0x6GG
  uint16_t type = 0;
  Area area = Area::Device;

  uint32_t Code(uint32_t item) const { return codes::CodeFromClassGroup(group, item); }
  void Put(uint32_t item, ReportStore s) {
    s.area = area;
    s.type = type;
    m[Code(item)] = s;
  }
  void Bit(uint32_t item, uint16_t byte, uint8_t bit) { Put(item, {StoreKind::Bit, {}, 0, byte, bit, 0, {}}); }
  void U8(uint32_t item, uint16_t byte) { Put(item, {StoreKind::U8, {}, 0, byte, 0, 0, {}}); }
  void U16(uint32_t item, uint16_t byte) { Put(item, {StoreKind::U16, {}, 0, byte, 0, 0, {}}); }
  void Bytes(uint32_t item, uint16_t byte, uint16_t len) { Put(item, {StoreKind::Bytes, {}, 0, byte, 0, len, {}}); }
  // Records: 8 and 12 bytes have their padding at 3, 10 and 6 bytes at 1.
  void Rec(uint32_t item, uint16_t byte, uint16_t len) {
    const uint8_t pad = (len == 8 || len == 12) ? 3 : 1;
    Put(item, {StoreKind::Record, {}, 0, byte, pad, len, {}});
  }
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
  void U16s(uint32_t first, std::initializer_list<uint16_t> bytes) {
    for (uint16_t b : bytes) U16(first++, b);
  }
};

void AddHostAndSimulator(Map& m) {
  Builder host{m, 0x601};
  host.area = Area::None;
  host.Put(0x001, {StoreKind::HostFlag, {}, 0, 0, 0, 0, {}});
  host.Put(0x003, {StoreKind::Version, {}, 0, 0, 0, 0, {}});

  Builder sim{m, 0x602};
  sim.area = Area::Sim;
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
  fault.Run(0x002, 0x00B, 0, 0);

  Builder power{m, 0x60D};
  power.area = Area::Power;
  power.Bytes(0x001, 0, kPowerBytes);
  power.Run(0x002, 0x026, 0, 0);

  Builder elec{m, 0x60E};
  elec.area = Area::None;
  elec.Put(0x001, {StoreKind::ElecModel, {}, 0, 0, 0, 0, {}});
}

void AddConsole(Builder& b) {
  b.Bit(0x009, 48, 6);
  b.Bit(0x00A, 48, 7);
  b.Bit(0x00B, 48, 5);
  b.Run(0x00C, 0x00E, 49, 0);
  b.Bit(0x00F, 50, 0);
  b.Bit(0x010, 49, 7);
  b.Bit(0x011, 49, 6);
  b.Bit(0x012, 49, 4);
  b.Bit(0x013, 49, 5);
  b.Bit(0x014, 50, 6);
  b.Bit(0x015, 50, 7);
  b.Bit(0x016, 50, 2);
  b.Bit(0x017, 50, 1);
  b.Bit(0x018, 51, 2);
  b.Bit(0x019, 50, 3);
  b.Bit(0x01A, 51, 3);
  b.U8(0x01B, 53);
  b.U16s(0x01C, {58, 60, 64});
  b.U16s(0x01F, {110, 112});
  b.Bit(0x021, 50, 4);
  b.Bit(0x022, 50, 5);
  b.Bit(0x023, 51, 0);
  b.Bit(0x024, 51, 1);
  b.U8(0x025, 54);
  b.U8(0x026, 55);
  b.Bit(0x027, 51, 6);
  b.Bit(0x028, 51, 7);
  b.Bit(0x029, 52, 0);
  b.U8(0x02A, 130);
  b.U8(0x02B, 131);
  b.Bit(0x02C, 49, 3);
  b.Bit(0x02D, 51, 4);
  b.Bit(0x02E, 51, 5);
  b.U8(0x02F, 56);
  b.Bit(0x030, 48, 3);
  b.Bit(0x031, 48, 4);
  b.Rec(0x032, 114, 8);
  b.Rec(0x033, 122, 8);
  b.Rec(0x034, 68, 12);
  b.Rec(0x035, 82, 10);
  b.U16(0x036, 80);
  b.Rec(0x037, 132, 12);
  b.Rec(0x038, 144, 12);
  b.Put(0x039, {StoreKind::ConsoleRec, {}, 0, 156, 0, 12, {}});
  b.Rec(0x03A, 168, 8);
  b.Rec(0x03B, 176, 8);
  b.Rec(0x03C, 94, 6);
  b.U16(0x03D, 92);
  b.Rec(0x03E, 100, 8);
  b.U8(0x03F, 62);
  b.U8(0x040, 66);
  b.U8(0x041, 158);
}

// The items beyond the common pattern, per device word.
void AddOwnItems(Builder& b, std::string_view word) {
  if (word == "G1K_PFD" || word == "G1K_MFD") {
    b.Run(0x005, 0x025, 48, 1);
    for (uint32_t i = 0; i < 9; ++i) b.U16(0x026 + i, static_cast<uint16_t>(54 + 2 * i));
  } else if (word == "G1K_AUDIO") {
    b.Run(0x005, 0x01D, 48, 1);
    b.U16(0x01E, 52);
  } else if (word == "SWITCH_PANEL") {
    b.Run(0x007, 0x014, 48, 1);
    b.U8(0x015, 51);
    b.U16s(0x016, {52, 54, 56, 58});
    b.Bit(0x01A, 49, 7);
    b.Bit(0x01B, 50, 0);
  } else if (word == "THROTTLE_PANEL") {
    b.Run(0x007, 0x00E, 48, 1);
    b.Rec(0x00F, 50, 8);
    b.Rec(0x010, 58, 8);
    b.Rec(0x011, 66, 12);
    b.Rec(0x012, 80, 10);
    b.U16(0x013, 78);
  } else if (word == "BREAKER_PANEL") {
    b.Run(0x007, 0x028, 48, 1);
    b.U8(0x029, 54);
    b.Bit(0x02A, 52, 7);
    b.Bit(0x02B, 53, 0);
    b.Run(0x02C, 0x02F, 52, 3);
  } else if (word == "YOKE") {
    b.Run(0x007, 0x00B, 48, 1);
    b.U8(0x00C, 50);
    b.U8(0x00D, 51);
    b.Rec(0x00E, 52, 12);
    b.Rec(0x00F, 64, 12);
    b.Bit(0x010, 48, 6);
    b.Bit(0x011, 48, 7);
  } else if (word == "RUDDER") {
    b.Run(0x007, 0x009, 48, 1);
    b.Rec(0x00A, 50, 12);
    b.Rec(0x00B, 62, 8);
    b.Rec(0x00C, 70, 8);
    b.Bit(0x00D, 48, 4);
    b.Bit(0x00E, 48, 5);
  } else if (word == "TRIM") {
    b.Run(0x007, 0x00A, 48, 1);
    b.Rec(0x00B, 52, 6);
    b.U16(0x00C, 50);
    b.Rec(0x00D, 58, 8);
    b.U8(0x00E, 68);
    b.Bit(0x00F, 48, 5);
    b.Bit(0x010, 48, 6);
  } else if (word == "ALTIMETER_GAUGE") {
    b.U16(0x009, 132);
  } else if (word == "DIGITAL_CLOCK") {
    b.Run(0x009, 0x00B, 48, 3);
  } else if (word == "HEADING_INDICATOR_GAUGE") {
    b.U16s(0x009, {50, 52});
  } else if (word == "VOR1_INDICATOR_GAUGE" || word == "VOR2_INDICATOR_GAUGE" ||
             word == "ADF_INDICATOR_GAUGE") {
    b.U16(0x009, 50);
  } else if (word == "CONSOLE") {
    AddConsole(b);
  }
}

void AddDevices(Map& m) {
  for (const codes::DeviceInfo& d : codes::kDevices) {
    if (d.reportGroup == 0 || d.hardwareDataType == 0) continue;
    Builder b{m, d.reportGroup, d.hardwareDataType, Area::Device};
    b.Bit(0x001, kFlagsByte, 0);
    b.Bytes(0x002, 0, d.blockBytes);
    b.U8(0x003, 44);
    b.U8(0x004, 45);
    if (d.layout != codes::CommandLayout::Bezel) {
      b.U8(0x005, 46);
      b.U8(0x006, 47);
      b.Bit(0x007, kFlagsByte, 1);
      b.Bit(0x008, kFlagsByte, 2);
    }
    AddOwnItems(b, d.word);
  }
}

void SetBit(uint8_t* p, uint8_t bit, bool on) {
  if (on) {
    *p = static_cast<uint8_t>(*p | (1u << bit));
  } else {
    *p = static_cast<uint8_t>(*p & ~(1u << bit));
  }
}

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
    case StoreKind::U16:
      base[s.offset] = static_cast<uint8_t>(value);
      base[s.offset + 1] = static_cast<uint8_t>(value >> 8);
      break;
    case StoreKind::Bytes: std::memcpy(base + s.offset, data, s.length); break;
    case StoreKind::Record:
      for (uint16_t i = 0; i < s.length; ++i) {
        if (i != s.bit) base[s.offset + i] = data[i];
      }
      break;
    case StoreKind::ConsoleRec:
      // u16 at 0 -> 156, u8 at 2 -> 159, four u16 at 4..11 -> 160..167.
      base[s.offset] = data[0];
      base[s.offset + 1] = data[1];
      base[s.offset + 3] = data[2];
      std::memcpy(base + s.offset + 4, data + 4, 8);
      break;
    case StoreKind::SimBits: {
      uint8_t* b = base + s.offset;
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
