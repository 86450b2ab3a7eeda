/*
 * Turns the device catalogue into a table of report groups and decides, from two copies of a
 * device block, what has changed. The table is built on first use and then only read; each group
 * holds its reportable items and the fields whose change makes the whole block worth sending. The
 * publisher walks a group's items, asks BlockIdentityChanged about the block and ItemChanged about
 * the rest, and fetches what to send with ItemValue or BuildRecord.
 */
#include "hostnet/report_items.h"

#include <cstring>

#include "codes/catalogue.h"

namespace hostnet {
namespace {

// Fields of a group's whole-block test beyond the identity that every group
// shares, built row by row.
class IdentityBuilder {
 public:
  // Appends straight to the caller's vector, which must stay in place while the builder is in use.
  explicit IdentityBuilder(std::vector<BlockField>& fields) : fields_(fields) {}

  // Both bit numbers are inclusive and at most 7: bits 3 to 4 give the mask 0x18.
  IdentityBuilder& IdBits(uint16_t byte, uint8_t firstBit, uint8_t lastBit) {
    uint8_t mask = 0;
    for (uint8_t b = firstBit; b <= lastBit; ++b) mask = static_cast<uint8_t>(mask | (1u << b));
    fields_.push_back(BlockField{byte, 1, mask});
    return *this;
  }
  // Inclusive range, one field per byte, so 49 to 51 adds three fields.
  IdentityBuilder& IdBytes(uint16_t first, uint16_t last) {
    for (uint16_t b = first; b <= last; ++b) fields_.push_back(BlockField{b, 1, 0xFF});
    return *this;
  }
  // The second argument is the offset of the last word, not of its last byte: 58 to 66 adds five
  // words and covers bytes 58 to 67. The mask has no effect on two-byte fields.
  IdentityBuilder& IdWords(uint16_t first, uint16_t last) {
    for (uint16_t o = first; o <= last; o = static_cast<uint16_t>(o + 2)) fields_.push_back(BlockField{o, 2, 0xFF});
    return *this;
  }

 private:
  std::vector<BlockField>& fields_;
};

// Bytes and bits left out here do not cause a whole-block report by themselves, though an item of
// their own may still report them. For group 0x623, a change in byte 64 alone leaves the block
// unsent. Each offset must lie inside the group's block, since the comparison checks no length.
void FillIdentity(uint32_t reportGroup, IdentityBuilder& b) {
  switch (reportGroup) {
    case 0x603: case 0x604: case 0x605: b.IdWords(46, 46); break;  // bezel records
    case 0x60B: b.IdBits(48, 7, 7); break;                         // trim
    case 0x62A: b.IdBytes(49, 51); break;                          // warning panel
    case 0x623: b.IdBytes(49, 63).IdBytes(66, 66); break;          // KMA 26
    case 0x624: case 0x625: b.IdBytes(49, 56).IdBytes(59, 62); break;  // KX 155A
    case 0x626: b.IdBytes(49, 55); break;                          // KR 87
    case 0x627: b.IdBytes(49, 55).IdBytes(58, 60); break;          // KT 76C
    case 0x628: b.IdBytes(49, 58).IdBytes(60, 61); break;          // KAP 140
    case 0x629: b.IdBytes(49, 53); break;                          // KN 62A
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
      // Only the named bits of a shared byte count. Bit 0 of byte 48, the online bit, is tested
      // for every group elsewhere.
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
      // The words up to 202 end at byte 203, so bytes 204 to 211 stay outside the test.
      b.IdBytes(198, 198).IdWords(200, 202).IdWords(212, 212).IdBytes(214, 214).IdWords(216, 220);
      break;
    default:
      break;  // the identity that every group shares
  }
}

std::vector<DeviceReportGroup> BuildGroups() {
  std::vector<DeviceReportGroup> out;
  for (const codes::DeviceInfo& d : codes::kDevices) {
    // A device without a report group has nothing to publish and gets no entry.
    if (d.reportGroup == 0) continue;
    DeviceReportGroup g;
    g.reportGroup = d.reportGroup;
    g.subscriptionGroup = d.subscriptionGroup;
    g.deviceId = d.deviceId;
    g.deviceCode = d.deviceCode;
    g.blockBytes = d.blockBytes;
    // Device ids 1 to 3 become units 0 to 2. The publisher uses this to skip their device block
    // read, as it copies them from shared memory.
    if (d.deviceId >= 0x01 && d.deviceId <= 0x03) g.bezelUnit = d.deviceId - 1;
    g.console = d.deviceCode == 0x2000;
    codes::ForEachDeviceReportItem(d.reportGroup, [&g](const ReportItem& item) {
      // The console's online bit and whole block are first answers only.
      if (g.console && (item.item == codes::kReportItemOnline || item.item == codes::kReportItemBlock)) return;
      // The catalogue's order is kept, and it becomes the order in which changes are sent.
      g.changes.push_back(item);
    });
    IdentityBuilder identity(g.identity);
    FillIdentity(d.reportGroup, identity);
    // The move empties the vector that the builder refers to, so the identity must be complete by
    // now.
    out.push_back(std::move(g));
  }
  return out;
}

// Joins two bytes, low one first, so an odd offset is fine: 0x34 followed by 0x12 gives 0x1234.
uint16_t Word(const uint8_t* p, std::size_t offset) {
  return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8));
}

// Bytes behind a common NUL are ignored, so leftovers after a shorter text do not count as a
// change.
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

void BuildRecord(const ReportItem& item, const uint8_t* block, uint8_t* out) {
  const std::size_t n = codes::ReportRecordLength(item.field);
  for (std::size_t i = 0; i < n; ++i) {
    const int source = codes::ReportRecordSource(item.field, i);
    // A negative source marks a byte that has no counterpart in the block; it becomes 0 and so can
    // never differ between two records.
    out[i] = source < 0 ? 0 : block[item.offset + source];
  }
}

uint32_t ItemValue(const ReportItem& item, const uint8_t* block) {
  switch (item.field) {
    case ReportField::Bit: return (block[item.offset] >> item.bit) & 1u;
    case ReportField::U8: return block[item.offset];
    case ReportField::U16: return Word(block, item.offset);
    // Blocks and records have no single value; they are sent as data.
    default: return 0;
  }
}

bool ItemChanged(const ReportItem& item, const uint8_t* current, const uint8_t* previous) {
  switch (item.field) {
    case ReportField::Bit:
    case ReportField::U8:
    case ReportField::U16:
      return ItemValue(item, current) != ItemValue(item, previous);
    case ReportField::Block:
      // Not a verdict on the block: BlockIdentityChanged decides that, and the publisher asks it
      // directly.
      return false;
    default: {
      // Comparing the built records, not the raw blocks, keeps bytes that the record does not
      // carry from triggering a report. Twelve bytes must be enough for the longest record.
      uint8_t a[12];
      uint8_t b[12];
      BuildRecord(item, current, a);
      BuildRecord(item, previous, b);
      return std::memcmp(a, b, codes::ReportRecordLength(item.field)) != 0;
    }
  }
}

// Tests what all groups share first: the online bit, the words at 0 and 2, and the texts at 4 to
// 23 and 24 to 43. The group's own fields follow.
bool BlockIdentityChanged(const DeviceReportGroup& group, const uint8_t* current, const uint8_t* previous) {
  if ((current[48] & 1u) != (previous[48] & 1u)) return true;
  if (Word(current, 0) != Word(previous, 0) || Word(current, 2) != Word(previous, 2)) return true;
  if (TextDiffers(current + 4, previous + 4, 20) || TextDiffers(current + 24, previous + 24, 20)) return true;
  for (const BlockField& f : group.identity) {
    if (f.length == 1) {
      // With mask 0x18, going from 0x08 to 0x09 gives 0x01 & 0x18 = 0, no change; going from 0x08
      // to 0x10 gives 0x18, a change.
      if (((current[f.offset] ^ previous[f.offset]) & f.mask) != 0) return true;
    } else if (std::memcmp(current + f.offset, previous + f.offset, f.length) != 0) {
      return true;
    }
  }
  return false;
}

const std::vector<DeviceReportGroup>& DeviceReportGroups() {
  // Initialised once, even when several threads call at the same time. The vector is never altered
  // later, so pointers into it stay valid.
  static const std::vector<DeviceReportGroup> groups = BuildGroups();
  return groups;
}

// Returns null for an unknown group, which the publisher treats as nothing to report.
const DeviceReportGroup* FindDeviceReportGroup(uint32_t reportGroup) {
  for (const DeviceReportGroup& g : DeviceReportGroups()) {
    if (g.reportGroup == reportGroup) return &g;
  }
  return nullptr;
}

}  // namespace hostnet
