// The bezel records, the decoding of input reports and the items the report
// thread sends, as tables.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "bridge/bezel_intake.h"
#include "platform/bytes.h"

namespace {

using namespace bridge;
using Bytes = std::vector<uint8_t>;

// An input report (report id 0) with the given report bits set.
Bytes ReportWith(uint32_t length, std::initializer_list<uint32_t> bits) {
  // Byte 0 is the report id, so bit n sits in byte 1 + n / 8. Bit 40 is bit 0 of byte 6; bit 95 is
  // bit 7 of byte 12, the last one a 13-byte report can hold.
  Bytes r(length, 0);
  for (uint32_t n : bits) r[1 + n / 8] = static_cast<uint8_t>(r[1 + n / 8] | (1u << (n % 8)));
  return r;
}

const uint8_t* Raw(const BezelStateRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }
const uint8_t* Raw(const AudioPanelStateRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

uint16_t Word(const uint8_t* record, uint8_t offset) { return plat::LoadLE<uint16_t>(record + offset); }

// Builds the identity a driver callback would deliver. The serial is cut at 20 characters, and one
// of exactly 20 fills the field without a terminator, which the identity test relies on.
G1KDeviceInfo Unit(const char16_t* product, uint32_t connected, uint16_t version = 0x0102,
                   const char16_t* serial = u"PFD01") {
  G1KDeviceInfo u{};
  u.isConnected = connected;
  u.versionNumber = version;
  u.vendorId = 0x0689;
  u.productId = 0x1001;
  std::u16string_view s(serial), p(product);
  std::copy(s.begin(), s.begin() + std::min<size_t>(s.size(), 20), u.serialNumber);
  std::copy(p.begin(), p.end(), u.product);
  return u;
}

TEST(BezelRecords, ReportBitCountsFromByteOneAndStaysInsideTheReport) {
  const Bytes r = ReportWith(13, {0, 9, 95});
  EXPECT_EQ(ReportBit(r.data(), 13, 0), 1);
  EXPECT_EQ(ReportBit(r.data(), 13, 9), 1);
  EXPECT_EQ(ReportBit(r.data(), 13, 95), 1);
  EXPECT_EQ(ReportBit(r.data(), 13, 1), 0);
  EXPECT_EQ(ReportBit(r.data(), 13, 96), 0);  // byte 13 is past the end
  // Bit 95 needs byte 12, which a length of 12 excludes even though the buffer has it: the length
  // passed in is what counts.
  EXPECT_EQ(ReportBit(r.data(), 12, 95), 0);
  EXPECT_EQ(ReportBit(nullptr, 13, 0), 0);
}

// Presses each key alone and compares the whole record with one built from the row's byte and bit,
// so a stray change anywhere fails. The all-zero report that follows must clear the key again.
TEST(BezelRecords, EveryBezelKeyRowBothWays) {
  std::set<std::pair<int, int>> recordBits;
  for (const KeyRow& k : kBezelKeys) {
    SCOPED_TRACE(k.label);
    BezelStateRecord rec{};
    rec.flags = 0x01;
    const Bytes press = ReportWith(13, {k.reportBit});
    DecodeBezelReport(rec, press.data(), 13);
    BezelStateRecord want{};
    want.flags = 0x01;
    reinterpret_cast<uint8_t*>(&want)[k.byte] |= static_cast<uint8_t>(1u << k.bit);
    EXPECT_EQ(std::memcmp(&rec, &want, sizeof(rec)), 0) << "only that bit is set";
    const Bytes none(13, 0);
    DecodeBezelReport(rec, none.data(), 13);
    EXPECT_EQ(Raw(rec)[k.byte] & (1u << k.bit), 0u);
    EXPECT_EQ(rec.flags & 0x01, 0x01) << "the connected bit is not a key";
    recordBits.insert({k.byte, k.bit});
  }
  // Two rows that shared a record bit would collapse into one set entry and make the count fall
  // short.
  EXPECT_EQ(recordBits.size(), kBezelKeys.size());
  EXPECT_EQ(recordBits.count({50, 6}), 0u);
}

// The same check for 9-byte audio reports. It holds only for keys that follow their level; report
// bit 26 keeps its record bit after release and has its own test below.
TEST(BezelRecords, EveryAudioKeyRowBothWays) {
  for (const KeyRow& k : kAudioKeys) {
    SCOPED_TRACE(k.label);
    AudioPanelStateRecord rec{};
    const Bytes press = ReportWith(9, {k.reportBit});
    DecodeAudioReport(rec, press.data(), 9);
    AudioPanelStateRecord want{};
    reinterpret_cast<uint8_t*>(&want)[k.byte] |= static_cast<uint8_t>(1u << k.bit);
    EXPECT_EQ(std::memcmp(&rec, &want, sizeof(rec)), 0);
    const Bytes none(9, 0);
    DecodeAudioReport(rec, none.data(), 9);
    EXPECT_EQ(Raw(rec)[k.byte] & (1u << k.bit), 0u);
  }
}

// A knob's word holds the position of the active bit in its row plus one, so the first bit gives 1
// and the second 2. Only the knob turned may change, and what remains after release depends on the
// state.
TEST(BezelRecords, EveryKnobRowTurnsAndReleases) {
  const Bytes none(13, 0);
  for (const KnobRow& knob : kBezelKnobs) {
    for (size_t s = 0; s < knob.bits.size(); ++s) {
      // A negative entry means the knob has no report bit for that state.
      if (knob.bits[s] < 0) continue;
      SCOPED_TRACE(knob.labels[s]);
      BezelStateRecord rec{};
      const Bytes r = ReportWith(13, {static_cast<uint32_t>(knob.bits[s])});
      DecodeBezelReport(rec, r.data(), 13);
      EXPECT_EQ(Word(Raw(rec), knob.offset), s + 1);
      for (const KnobRow& other : kBezelKnobs) {
        if (other.offset != knob.offset) {
          EXPECT_EQ(Word(Raw(rec), other.offset), 0) << "knob at " << int(other.offset);
        }
      }
      DecodeBezelReport(rec, none.data(), 13);
      const bool range = knob.offset == 68;
      // State 1 drops to 0 on release. The knob at offset 68 also drops states 4 and up, while
      // other states stay: state 4 there becomes 0, but state 4 of another knob remains 4.
      const uint16_t kept = (s + 1 == 1) ? 0 : (range && s + 1 >= 4) ? 0 : static_cast<uint16_t>(s + 1);
      EXPECT_EQ(Word(Raw(rec), knob.offset), kept) << "after release";
    }
  }
}

TEST(BezelRecords, FirstBitInTableOrderDecides) {
  BezelStateRecord rec{};
  // Heading: push (62) wins over a turn (7) in the same report.
  const Bytes both = ReportWith(13, {7, 62});
  DecodeBezelReport(rec, both.data(), 13);
  EXPECT_EQ(rec.encoders[2], 1);
  // Range: zoom out (23) before up (71).
  const Bytes range = ReportWith(13, {71, 23});
  DecodeBezelReport(rec, range.data(), 13);
  EXPECT_EQ(rec.encoders[7], 2);
}

// Report bit 25 gives state 1, which ends with the release; the other four leave their state in
// the selector. A fresh record for each row keeps one result from carrying into the next.
TEST(BezelRecords, AudioVolumeKnobAndDisplayBackupToggle) {
  const Bytes none(9, 0);
  const struct {
    uint32_t bit;
    uint16_t state;
    uint16_t afterRelease;
  } rows[] = {{25, 1, 0}, {22, 2, 2}, {21, 3, 3}, {24, 4, 4}, {23, 5, 5}};
  for (const auto& row : rows) {
    AudioPanelStateRecord rec{};
    const Bytes r = ReportWith(9, {row.bit});
    DecodeAudioReport(rec, r.data(), 9);
    EXPECT_EQ(rec.selector, row.state) << row.bit;
    DecodeAudioReport(rec, none.data(), 9);
    EXPECT_EQ(rec.selector, row.afterRelease) << row.bit;
  }
  AudioPanelStateRecord rec{};
  // Report bit 26 flips the record bit on a press and a release leaves it alone: press, release,
  // press gives 0x40, 0x40, 0x00.
  const Bytes toggle = ReportWith(9, {26});
  DecodeAudioReport(rec, toggle.data(), 9);
  EXPECT_EQ(rec.keys50, 0x40);
  DecodeAudioReport(rec, none.data(), 9);
  EXPECT_EQ(rec.keys50, 0x40) << "not a level";
  DecodeAudioReport(rec, toggle.data(), 9);
  EXPECT_EQ(rec.keys50, 0x00);
}

// Bezel reports must be 13 bytes and audio reports 9. The input is all ones, so decoding even part
// of a rejected report would show up in the comparison with an all-zero record.
TEST(BezelRecords, ReportsOfTheWrongLengthAreIgnored) {
  BezelStateRecord rec{};
  const Bytes all(13, 0xFF);
  DecodeBezelReport(rec, all.data(), 12);
  DecodeBezelReport(rec, nullptr, 13);
  AudioPanelStateRecord audio{};
  DecodeAudioReport(audio, all.data(), 13);
  DecodeAudioReport(audio, all.data(), 8);
  EXPECT_EQ(Bytes(Raw(rec), Raw(rec) + 72), Bytes(72, 0));
  EXPECT_EQ(Bytes(Raw(audio), Raw(audio) + 54), Bytes(54, 0));
}

TEST(BezelRecords, ConnectedUnitFillsTheIdentityByteExact) {
  BezelStateRecord rec{};
  rec.keys49 = 0x02;
  rec.encoders[3] = 3;
  // Expected to be gone afterwards: the wanted bytes below hold no mode, so connecting a unit
  // resets it while keys and knobs survive.
  rec.DeviceMode = 2;
  ApplyConnectedUnit(reinterpret_cast<uint8_t*>(&rec), Unit(u"Q.N1000 PFD", 1, 0x0102, u"PFD01"));
  Bytes want(72, 0);
  plat::StoreLE<uint16_t>(want.data(), 0x1001);
  plat::StoreLE<uint16_t>(want.data() + 2, 0x0689);
  std::memcpy(want.data() + 4, "PFD01", 5);
  // The version's high byte loses its leading zero and the low byte keeps two digits: 0x0102 reads
  // 1.02 and 0x1234 reads 12.34.
  std::memcpy(want.data() + 24, "1.02", 4);
  want[48] = 0x01;
  want[49] = 0x02;  // keys and knobs keep their values
  plat::StoreLE<uint16_t>(want.data() + 60, 3);
  EXPECT_EQ(Bytes(Raw(rec), Raw(rec) + 72), want);

  // A serial of 20 characters has no room for its terminator.
  ApplyConnectedUnit(reinterpret_cast<uint8_t*>(&rec), Unit(u"Q.N1000 PFD", 1, 0x1234, u"ABCDEFGHIJKLMNOPQRST"));
  // The text is emptied rather than cut short, and the earlier PFD01 doesn't linger. Nineteen
  // characters are the longest serial that fits.
  EXPECT_EQ(rec.serialText[0], 0);
  EXPECT_STREQ(rec.versionText, "12.34");
  ApplyConnectedUnit(reinterpret_cast<uint8_t*>(&rec), Unit(u"Q.N1000 PFD", 1, 0x0100, u"ABCDEFGHIJKLMNOPQRS"));
  EXPECT_STREQ(rec.serialText, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_STREQ(rec.versionText, "1.00");
}

// An item code is the unit's base plus the item number: 0x302000 for the MFD and 0x303000 for the
// audio panel. Knob words start at item 024, so encoders[8] is 02C.
TEST(BezelRecords, ItemsFollowTheCatalogueOrder) {
  BezelStateRecord before{}, after{};
  before.flags = after.flags = 0x01;
  after.sameCount = 1;
  after.flags |= 0x02;   // item 003
  after.keys52 = 0x02;   // item 023
  after.encoders[0] = 1; // item 024
  after.encoders[8] = 3; // item 02C
  UnitChanges c = CompareUnit(BezelUnit::Mfd, Raw(before), Raw(after), 72);
  ASSERT_FALSE(c.wholeRecord);
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (const StateItem& i : c.items) got.push_back({i.code, i.value});
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{
                     {0x302002, 1}, {0x302003, 1}, {0x302023, 1}, {0x302024, 1}, {0x30202C, 3}}));

  // Losing the connected bit replaces the item list with a request for the whole record, though
  // other fields differ too.
  after.flags = 0;
  c = CompareUnit(BezelUnit::Mfd, Raw(before), Raw(after), 72);
  EXPECT_TRUE(c.wholeRecord);
  EXPECT_TRUE(c.items.empty());

  AudioPanelStateRecord a0{}, a1{};
  a0.flags = a1.flags = 0x01;
  a1.keys50 = 0x40;
  a1.selector = 4;
  c = CompareUnit(BezelUnit::Audio, Raw(a0), Raw(a1), 54);
  got.clear();
  for (const StateItem& i : c.items) got.push_back({i.code, i.value});
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{0x303018, 1}, {0x30301C, 4}}));
}

// Items come from differences between records, not from reports. A turn leaves its state behind
// after release, so a second turn the same way writes the same 2 and produces no item.
TEST(BezelRecords, TwoTurnsOneWayGiveOneItem) {
  BezelStateRecord prev{}, rec{};
  prev.flags = rec.flags = 0x01;
  const Bytes turn = ReportWith(13, {7});
  const Bytes none(13, 0);
  std::vector<uint32_t> codes;
  // Mimics one round of the sender: compare with the last record, then make the current one the
  // new baseline.
  auto pass = [&] {
    for (const StateItem& i : CompareUnit(BezelUnit::Pfd, Raw(prev), Raw(rec), 72).items) codes.push_back(i.code);
    prev = rec;
  };
  DecodeBezelReport(rec, turn.data(), 13);
  pass();
  DecodeBezelReport(rec, none.data(), 13);
  pass();
  DecodeBezelReport(rec, turn.data(), 13);
  pass();
  EXPECT_EQ(codes, std::vector<uint32_t>{0x301026});
  EXPECT_EQ(rec.encoders[2], 2);
  // A push in between gives 1, then 0.
  const Bytes push = ReportWith(13, {62});
  DecodeBezelReport(rec, push.data(), 13);
  EXPECT_EQ(rec.encoders[2], 1);
  // Releasing the push resets the word to 0, so a later turn counts as a change again.
  DecodeBezelReport(rec, none.data(), 13);
  EXPECT_EQ(rec.encoders[2], 0);
}

// A driver that is not there: the units fed by hand.
struct FakeDriver {
  int32_t count = 1;
  BezelUnits::Driver Make() {
    // The opening function reports success without keeping the callbacks; tests call the static
    // handlers themselves. The count is read through this, so it can change after Make, but the
    // FakeDriver must outlive the units.
    return {[](BezelReportCallback, BezelUnitCallback, void*) { return 0; },
            [this](const char*) { return count; }};
  }
};

// Follows one unit from before opening to unplugging. The getter returns 1 only for a connected
// unit; otherwise it returns 0, leaving the copy untouched before opening and zeroing it
// afterwards.
TEST(BezelUnits, ConnectReportCopyAndDisconnect) {
  FakeDriver fake;
  BezelUnits units(fake.Make());
  BezelStateRecord copy{};
  copy.flags = 0xFF;
  EXPECT_EQ(units.GetPfdState(&copy), 0) << "not open";
  EXPECT_EQ(copy.flags, 0xFF) << "no copy before the bezels are open";
  ASSERT_EQ(units.OpenBezels(), 0);

  EXPECT_EQ(units.GetPfdState(&copy), 0);
  EXPECT_EQ(copy.flags, 0) << "a unit not connected copies as zeros";
  EXPECT_FALSE(units.SetPfdHostByte(2));

  BezelUnits::OnBezelConnection(Unit(u"q.n1000 pfd", 1), &units);  // any case
  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 Other", 1), &units);
  const Bytes key = ReportWith(13, {40});
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 PFD", 1), key.data(), 13, &units);
  // Set after the connection and the report, yet the copy shows 2: the count is fetched when the
  // state is read.
  fake.count = 2;
  ASSERT_EQ(units.GetPfdState(&copy), 1);
  EXPECT_EQ(copy.flags, 0x01);
  EXPECT_EQ(copy.keys49, 0x02);
  EXPECT_EQ(copy.sameCount, 2);
  EXPECT_EQ(copy.DeviceMode, 0);
  // Only the low byte is kept, so 0x102 arrives as mode 2.
  EXPECT_TRUE(units.SetPfdHostByte(0x102));
  units.GetPfdState(&copy);
  EXPECT_EQ(copy.DeviceMode, 2);
  BezelStateRecord mfd{};
  // The unit with the unknown product name was not taken for an MFD.
  EXPECT_EQ(units.GetMfdState(&mfd), 0);

  // Disconnecting wipes the whole record, including the key still held and the mode just set.
  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 PFD", 0), &units);
  EXPECT_EQ(units.GetPfdState(&copy), 0);
  EXPECT_EQ(Bytes(Raw(copy), Raw(copy) + 72), Bytes(72, 0));

  AudioPanelStateRecord audio{};
  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 Audio", 1), &units);
  const Bytes wrong(13, 0xFF);
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 Audio", 1), wrong.data(), 13, &units);  // 13 bytes: not the panel's
  ASSERT_EQ(units.GetAudioState(&audio), 1);
  EXPECT_EQ(audio.keys49, 0);
  EXPECT_TRUE(units.SetAudioHostByte(1));
}

}  // namespace
