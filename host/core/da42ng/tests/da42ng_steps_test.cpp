// The DA42NG thread's steps from tables: conversions of the panel's point
// sets, the pass flags, the electrical model's inputs, the panel, axis and
// gauge steps with recording doubles, a few whole passes, and the loop's
// start and end over fake host objects.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostcore/da42ng_steps.h"
#include "hostcore/da42ng_thread.h"
#include "hostcore/host_globals.h"
#include "platform/bytes.h"
#include "testsupport/wait.h"

namespace hostcore {
namespace {

namespace ids = da42ng_ids;

// Records every driver command as "Name value" and every simulator write as
// "id=value".
struct Recorder : Da42ngDriver, Da42ngSimLink {
  // Driver commands and simulator writes share one log, so a test that compares the whole log also
  // checks the order between the two kinds.
  std::vector<std::string> log;
  void Add(const char* name, int32_t v) { log.push_back(std::string(name) + " " + std::to_string(v)); }
  void SetAirspeedGaugeBackLight(int32_t v) override { Add("SetAirspeedGaugeBackLight", v); }
  void SetAltimeterGaugeBackLight(int32_t v) override { Add("SetAltimeterGaugeBackLight", v); }
  void SetAttitudeGaugeBackLight(int32_t v) override { Add("SetAttitudeGaugeBackLight", v); }
  void SetCompassGaugeBackLight(int32_t v) override { Add("SetCompassGaugeBackLight", v); }
  void SetSwitchPanleBackLight(int32_t v) override { Add("SetSwitchPanleBackLight", v); }
  void SetArtexEltIndicator(int32_t v) override { Add("SetArtexEltIndicator", v); }
  void SetTrimWheelPos(int32_t v) override { Add("SetTrimWheelPos", v); }
  void SetTrimWheelMotorEnable(int32_t v) override { Add("SetTrimWheelMotorEnable", v); }
  void SetAirspeedGaugePointer(int32_t v) override { Add("SetAirspeedGaugePointer", v); }
  void SetAltimeterGaugePointers(int32_t v) override { Add("SetAltimeterGaugePointers", v); }
  void SetAttitudeGaugeRollAngle(int32_t v) override { Add("SetAttitudeGaugeRollAngle", v); }
  void SetAttitudeGaugePitchAngle(int32_t v) override { Add("SetAttitudeGaugePitchAngle", v); }
  void SetCompassGaugePointer(int32_t v) override { Add("SetCompassGaugePointer", v); }
  // %g drops trailing zeros and keeps six significant digits: 1.0 is logged as "100011=1" and 0.25
  // as "100217=0.25". Expected strings have to be written in that form.
  void SetData(uint32_t id, double value) override {
    char b[64];
    std::snprintf(b, sizeof b, "%u=%g", id, value);
    log.push_back(b);
  }
  // Counts entries that start with the prefix, since rfind from position 0 can only match there.
  // "100001=" counts writes of any value, while "100001=1" would also match a value such as 12.
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& s : log) n += s.rfind(prefix, 0) == 0;
    return n;
  }
};

using Log = std::vector<std::string>;

// The tests reach the panel by byte offset, so that a case names the same position the steps have
// to read, whatever the field there is called.
uint8_t* PanelBytes(Da42ngCopies& c) { return reinterpret_cast<uint8_t*>(&c.panel); }
void SetByte(Da42ngCopies& c, size_t n, uint8_t v) { PanelBytes(c)[n] = v; }
void SetBit(Da42ngCopies& c, size_t n, int bit, bool on) {
  uint8_t& b = PanelBytes(c)[n];
  b = static_cast<uint8_t>(on ? (b | (1u << bit)) : (b & ~(1u << bit)));
}
// Low byte first: 0x1234 at offset 112 puts 0x34 in byte 112 and 0x12 in byte 113.
void SetWord(Da42ngCopies& c, size_t n, uint16_t v) { plat::StoreLE<uint16_t>(PanelBytes(c) + n, v); }
// Lays out one point set: the reading at base, then the points from base + 4 on; the word at base
// + 2 is left alone. For a centred axis p3 and p4 are the ends of the centre band. Sets lie close
// together: from base 116, p4 would land on 126, which is the reading of the second selector, so a
// zero p3 or p4 is skipped and not written.
void SetPoints(Da42ngCopies& c, size_t base, uint16_t r, uint16_t p1, uint16_t p2, uint16_t p3 = 0, uint16_t p4 = 0) {
  SetWord(c, base, r);
  SetWord(c, base + 4, p1);
  SetWord(c, base + 6, p2);
  // Sets of three points end at B+8: p3 and p4 only when given.
  if (p3) SetWord(c, base + 8, p3);
  if (p4) SetWord(c, base + 10, p4);
}
// Offsets are in bytes, not in floats. The cases below use 240 for airspeed, 272 and 276 for
// altitude and pressure, 284 for pitch, 288 for bank and 296 for the compass.
void SetG(Da42ngCopies& c, size_t n, float v) { plat::StoreLE<float>(c.g1000.data() + n, v); }
// Gives the header values that pass the readiness test: the online bit, a report count of 2 and a
// mode other than 2. The flag is ORed in, so other status bits stay.
void MakeReady(DeviceStateBlockHeader& h) {
  h.statusFlags |= kFlagOnline;
  h.fullReportCount = 2;
  h.DeviceMode = 1;
}
void MakeAllReady(Da42ngCopies& c) {
  MakeReady(c.panel.header);
  MakeReady(c.airspeed.header);
  MakeReady(c.altimeter.header);
  MakeReady(c.attitude.header);
  MakeReady(c.compass.header);
}
// The two values differ only in bit 2 (0x04), which is the running bit; bit 1 stays set in both,
// so a change here is a change of running alone.
void SetRunning(Da42ngCopies& c, bool on) { c.simData[52] = on ? 0x06 : 0x02; }

// Builds the flags by hand, so the step tests depend only on the step and not on
// ComputeDa42ngFlags. Tests that need a device absent or the simulation stopped change the result
// afterwards.
Da42ngFlags ReadyFlags(bool force) {
  Da42ngFlags f;
  f.running = true;
  for (int d = 0; d < kDa42DeviceCount; ++d) {
    f.ready[d] = true;
    f.force[d] = force;
  }
  return f;
}

// --- conversions -----------------------------------------------------------

struct CentredCase {
  // An empty want means that the conversion must give no value, which is different from giving 0.
  uint16_t r;
  std::optional<double> want;
};

// Each side is scaled over its own stretch outside the band. 1450 gives (1450 - 1900) / (1900 -
// 1000) = -0.5, and 2550 gives (2550 - 2100) / (3000 - 2100) = 0.5. Both ends count as inside; one
// step beyond them gives no value.
TEST(Da42ngConversions, CentredAxisRunsFromMinusOneThroughTheBandToPlusOneAndWritesNothingOutside) {
  // p1 1000, p2 3000, centre band 1900..2100.
  const CentredCase cases[] = {
      {999, std::nullopt}, {1000, -1.0}, {1450, -0.5}, {1899, -1.0 / 900}, {1900, 0.0}, {2000, 0.0},
      {2100, 0.0},         {2550, 0.5},  {3000, 1.0},  {3001, std::nullopt}, {0, std::nullopt},
  };
  for (const CentredCase& c : cases) {
    SCOPED_TRACE(c.r);
    const auto v = Da42ngCentredValue(Da42ngPoints{c.r, 1000, 3000, 1900, 2100});
    // A mismatch has to stop the test here, because the comparison below dereferences v and would
    // read an empty optional.
    ASSERT_EQ(v.has_value(), c.want.has_value());
    if (c.want) {
      EXPECT_DOUBLE_EQ(*v, *c.want);
    }
  }
  // A band that reaches an end never divides by zero.
  EXPECT_EQ(Da42ngCentredValue(Da42ngPoints{1000, 1000, 3000, 1000, 3000}), 0.0);
  // An uncalibrated set with all points 0 has only the reading 0 inside its range, so 5 is outside
  // and gives nothing.
  EXPECT_EQ(Da42ngCentredValue(Da42ngPoints{5, 0, 0, 0, 0}), std::nullopt);
}

struct TravelCase {
  uint16_t r, p1, p2;
  std::optional<double> want;
};

// The value is (r - p1) / (p2 - p1) with no limit at either end: 900 gives -100 / 1000 = -0.1 and
// 2500 gives 1.5. The difference must be signed although the readings are not. Equal points would
// divide by zero, and they give no value, as do reversed ones.
TEST(Da42ngConversions, TravelAxisIsUnboundedAndEqualOrReversedPointsWriteNothing) {
  const TravelCase cases[] = {
      {1000, 1000, 2000, 0.0},          {1500, 1000, 2000, 0.5},          {2000, 1000, 2000, 1.0},
      {900, 1000, 2000, -0.1},          {2500, 1000, 2000, 1.5},          {1000, 1000, 1000, std::nullopt},
      {0, 0, 0, std::nullopt},          {1500, 2000, 1000, std::nullopt}, {65535, 0, 1, 65535.0},
  };
  for (const TravelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.p1 << " " << c.p2);
    const auto v = Da42ngTravelValue(c.r, c.p1, c.p2);
    ASSERT_EQ(v.has_value(), c.want.has_value());
    if (c.want) {
      EXPECT_DOUBLE_EQ(*v, *c.want);
    }
  }
}

// first is the result with the flag false and second with it true, for the same reading and
// points.
struct SelectorCase {
  uint16_t r;
  std::optional<double> first, second;
};

// The positions read as 0, 2 and 3. With the flag true the step from 0 to 2 is at 150. With it
// false 0 also ends at 150, but 2 starts only at 200, and readings from 150 to 199 give no value.
// Both forms change to 3 at 250 and give nothing outside 100..300.
TEST(Da42ngConversions, FuelSelectorFormsDifferBetweenTheFirstAndMiddleHalfWayPoints) {
  // p1 100, p2 200, p3 300: m12 150, m13 200, m23 250.
  const SelectorCase cases[] = {
      {99, std::nullopt, std::nullopt}, {100, 0.0, 0.0}, {149, 0.0, 0.0}, {150, std::nullopt, 2.0},
      {199, std::nullopt, 2.0},         {200, 2.0, 2.0}, {249, 2.0, 2.0}, {250, 3.0, 3.0},
      {300, 3.0, 3.0},                  {301, std::nullopt, std::nullopt},
  };
  for (const SelectorCase& c : cases) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(Da42ngSelectorValue(Da42ngPoints{c.r, 100, 200, 300, 0}, false), c.first);
    EXPECT_EQ(Da42ngSelectorValue(Da42ngPoints{c.r, 100, 200, 300, 0}, true), c.second);
  }
  // Odd differences are halved toward zero: m12 = 100 + 101 / 2 = 150.
  EXPECT_EQ(Da42ngSelectorValue(Da42ngPoints{150, 100, 201, 301, 0}, true), 2.0);
  // Pins the boundary from below: 149 is still 0 and 150 is already 2. Rounding the half up would
  // put m12 at 151 and make 150 read as 0.
  EXPECT_EQ(Da42ngSelectorValue(Da42ngPoints{149, 100, 201, 301, 0}, true), 0.0);
}

// Same shape as the travel axis but stretched to -1..1 and cut off at its points: 1500 gives 2 *
// 500 / 2000 - 1 = -0.5, while 999 and 3001 give nothing.
TEST(Da42ngConversions, RudderTrimRunsFromMinusOneToPlusOneWithinItsPoints) {
  const TravelCase cases[] = {
      {1000, 1000, 3000, -1.0}, {1500, 1000, 3000, -0.5}, {2000, 1000, 3000, 0.0},
      {3000, 1000, 3000, 1.0},  {999, 1000, 3000, std::nullopt}, {3001, 1000, 3000, std::nullopt},
      {1000, 1000, 1000, std::nullopt}, {1500, 3000, 1000, std::nullopt},
  };
  for (const TravelCase& c : cases) {
    SCOPED_TRACE(c.r);
    const auto v = Da42ngRudderTrimValue(c.r, c.p1, c.p2);
    ASSERT_EQ(v.has_value(), c.want.has_value());
    if (c.want) {
      EXPECT_DOUBLE_EQ(*v, *c.want);
    }
  }
}

TEST(Da42ngConversions, GaugeValues) {
  // The result is the absolute difference in whole hundredths, cut and not rounded: 0.005 is half
  // a hundredth and gives 0, 0.25 gives 25, and -1 against 1 gives 200.
  EXPECT_EQ(Da42ngDelta100(85.50f, 85.505f), 0);
  EXPECT_EQ(Da42ngDelta100(85.75f, 85.50f), 25);
  EXPECT_EQ(Da42ngDelta100(-1.0f, 1.0f), 200);
  // A NaN must count as a difference of at least 1, so that a bad value is not mistaken for no
  // change.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_GE(Da42ngDelta100(nan, 10.0f), 1);  // no overflow on the x86 result of NaN
  // 29.92 inHg against 1013.25 mb: 1.26 ft below the indicated altitude.
  EXPECT_EQ(Da42ngAltimeterValue(2992, 1013.25f, 1000.0f), 998);
  // A hundredth of an inch is worth 10 ft here. 3012 is 20 hundredths above 2992, so 200 ft less
  // the 1.26 ft above leaves 198.74, which is cut to 198.
  EXPECT_EQ(Da42ngAltimeterValue(3012, 1013.25f, 0.0f), 198);
  // Cutting goes toward zero on this side too: -501.26 becomes -501, where rounding down would
  // give -502.
  EXPECT_EQ(Da42ngAltimeterValue(2992, 1013.25f, -500.0f), -501);
}

// --- flags -------------------------------------------------------------------

TEST(Da42ngFlags, ReadyNeedsOnlineFullReportAndNoTestMode) {
  // Each failing case breaks one condition only. The last case has a further flag bit set and is
  // still ready, so only bit 0 of the flags may be tested. Modes 0 and 1 both pass; mode 2 does
  // not.
  struct Case {
    uint8_t flags, count, mode;
    bool ready;
  } cases[] = {
      {1, 2, 1, true}, {0, 2, 1, false}, {1, 1, 1, false}, {1, 2, 2, false}, {1, 2, 0, true}, {0x21, 2, 1, true},
  };
  for (const Case& c : cases) {
    DeviceStateBlockHeader h{};
    h.statusFlags = c.flags;
    h.fullReportCount = c.count;
    h.DeviceMode = c.mode;
    EXPECT_EQ(Da42ngDeviceReady(h), c.ready) << int(c.flags) << " " << int(c.count) << " " << int(c.mode);
  }
}

TEST(Da42ngFlags, FirstPassSimulationStartAndBecomingReadyForce) {
  Da42ngCopies prev, cur;
  MakeAllReady(prev);
  MakeAllReady(cur);
  SetRunning(prev, false);
  SetRunning(cur, false);

  // Both copies are equal and ready here, so the first-pass argument is the only thing that can
  // cause the force.
  Da42ngFlags f = ComputeDa42ngFlags(cur, prev, true);
  EXPECT_TRUE(f.forceAll);
  for (int d = 0; d < kDa42DeviceCount; ++d) EXPECT_TRUE(f.force[d]);

  f = ComputeDa42ngFlags(cur, prev, false);
  EXPECT_FALSE(f.forceAll);
  for (int d = 0; d < kDa42DeviceCount; ++d) EXPECT_FALSE(f.force[d]);

  // Running goes from off in prev to on in cur. It is this change that forces, not the running
  // state: the next case has it on in both and forceAll is false.
  SetRunning(cur, true);
  f = ComputeDa42ngFlags(cur, prev, false);
  EXPECT_TRUE(f.running && f.forceAll);
  for (int d = 0; d < kDa42DeviceCount; ++d) EXPECT_TRUE(f.force[d]);

  // Only the compass comes back from test mode: only it is forced.
  SetRunning(prev, true);
  // The compass is ready in cur but not in prev, while the other four devices are ready in both.
  prev.compass.header.DeviceMode = 2;
  f = ComputeDa42ngFlags(cur, prev, false);
  EXPECT_FALSE(f.forceAll);
  EXPECT_TRUE(f.force[kDa42Compass]);
  EXPECT_FALSE(f.force[kDa42Panel] || f.force[kDa42Airspeed] || f.force[kDa42Altimeter] || f.force[kDa42Attitude]);

  // A device that is not ready is never forced.
  cur.panel.header.DeviceMode = 2;
  // The first-pass argument is true again, which forced every ready device above; readiness has to
  // win over it.
  f = ComputeDa42ngFlags(cur, prev, true);
  EXPECT_FALSE(f.ready[kDa42Panel]);
  EXPECT_FALSE(f.force[kDa42Panel]);
}

// --- model inputs ------------------------------------------------------------

TEST(Da42ngModelInput, NotReadyGivesAllZero) {
  Da42ngCopies c;
  // Fills the panel from byte 49, the lowest offset the input table below uses, to its end.
  // Together with an engine speed far above 100, any source read despite the missing panel would
  // show up as a non-zero input.
  std::memset(PanelBytes(c) + 49, 0xFF, sizeof(Da42ngBlock) - 49);
  SetG(c, 324, 2000.0f);
  const auto in = BuildDa42ngElecInput(c, false);
  // This covers input 57 as well, which is 1 whenever the panel is ready.
  for (uint8_t b : in.i) EXPECT_EQ(b, 0);
}

TEST(Da42ngModelInput, SourcesFromTheBlockAndTheEngineSpeeds) {
  struct Case {
    const char* what;
    // A plain function pointer, so the setups can't capture anything and must work on the copies
    // they are given.
    void (*setup)(Da42ngCopies&);
    int input;
    uint8_t want;
  };
  // Some sources are passed as a value and some as a flag. 0x0100 in word 114 has a zero low byte
  // and still gives 1, so the whole word is tested, while word 112 passes only its low byte. The
  // cowl flap position is cut to 300 and then to a byte, 300 - 256 = 44. An engine must turn above
  // 100, so exactly 100 and NaN both give 0.
  const Case cases[] = {
      {"battery switch", [](Da42ngCopies& c) { SetBit(c, 59, 1, true); }, 1, 1},
      {"breaker byte whole", [](Da42ngCopies& c) { SetByte(c, 105, 7); }, 3, 7},
      {"engine 1 above 100 rpm", [](Da42ngCopies& c) { SetG(c, 324, 100.5f); }, 10, 1},
      {"engine 1 at 100 rpm", [](Da42ngCopies& c) { SetG(c, 324, 100.0f); }, 10, 0},
      {"engine 2 NaN", [](Da42ngCopies& c) { SetG(c, 328, std::numeric_limits<float>::quiet_NaN()); }, 16, 0},
      {"engine 2 above 100 rpm", [](Da42ngCopies& c) { SetG(c, 328, 2300.0f); }, 16, 1},
      {"starter selector 1", [](Da42ngCopies& c) { SetByte(c, 58, 1); }, 22, 1},
      {"starter selector 2", [](Da42ngCopies& c) { SetByte(c, 58, 2); }, 23, 1},
      {"cowl flap lever value", [](Da42ngCopies& c) { SetByte(c, 60, 37); }, 28, 37},
      {"cowl flap position", [](Da42ngCopies& c) { SetG(c, 964, 300.9f); }, 29, 44},  // 300 & 0xFF
      {"gear position", [](Da42ngCopies& c) { SetG(c, 944, 100.7f); }, 66, 100},
      {"switch panel dimmer not zero", [](Da42ngCopies& c) { SetWord(c, 114, 0x0100); }, 71, 1},
      {"gauge dimmer low byte", [](Da42ngCopies& c) { SetWord(c, 112, 0x1234); }, 73, 0x34},
      {"byte 49 bit 5", [](Da42ngCopies& c) { SetBit(c, 49, 5, true); }, 70, 1},
      {"byte 49 bit 1", [](Da42ngCopies& c) { SetBit(c, 49, 1, true); }, 81, 1},
      {"byte 59 bit 6", [](Da42ngCopies& c) { SetBit(c, 59, 6, true); }, 98, 1},
      {"breaker 67", [](Da42ngCopies& c) { SetByte(c, 67, 1); }, 92, 1},
      {"constant", [](Da42ngCopies&) {}, 57, 1},
      {"never fed", [](Da42ngCopies& c) { SetBit(c, 49, 2, true); SetBit(c, 49, 4, true); }, 75, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Da42ngCopies c;
    k.setup(c);
    const auto in = BuildDa42ngElecInput(c, true);
    // The input index and the expected byte are checked first; the loop after it catches a source
    // that feeds a second input by mistake.
    EXPECT_EQ(in.i[k.input], k.want);
    // Nothing else but the constant input (and the input under test).
    for (int i = 0; i < static_cast<int>(models::kDA42NGInputSize); ++i)
      if (i != k.input && i != 57) {
        EXPECT_EQ(in.i[i], 0) << "input " << i;
      }
  }
}

// --- panel step --------------------------------------------------------------

struct PanelCase {
  const char* what;
  bool force;
  // A case makes a change by letting cur differ from prev, or out from prevOut. Setting both sides
  // alike describes a state that is held.
  void (*setup)(Da42ngCopies& cur, Da42ngCopies& prev, models::DA42NGElecOutput& out,
                models::DA42NGElecOutput& prevOut);
  // The full log in order. Reordering the writes inside the step fails these cases even when the
  // values stay right.
  Log want;
};

void RunPanel(const PanelCase& k, Recorder& rec, bool ready = true) {
  Da42ngCopies cur, prev;
  models::DA42NGElecOutput out{}, prevOut{};
  // Gear at 100 agrees with output 35 at 0, so a case that doesn't touch the gear expects no gear
  // command. prev gets the same value, so the gear doesn't look changed either.
  SetG(cur, 944, 100.0f);  // gear extended
  SetG(prev, 944, 100.0f);
  k.setup(cur, prev, out, prevOut);
  Da42ngFlags f = ReadyFlags(k.force);
  // Clears force together with ready, as ComputeDa42ngFlags does not force a device that is not
  // ready.
  if (!ready) f.ready[kDa42Panel] = f.force[kDa42Panel] = false;
  Da42ngPanelStep(cur, prev, out, prevOut, f, rec, rec);
}

using Cur = Da42ngCopies;
using Out = models::DA42NGElecOutput;

// A forced pass writes the present state even where nothing changed, but commands that depend on
// the simulator's state stay out when it already agrees. That is why the first case has no 100031
// and no gear command, and why the forced case with the simulator's pitot heat on has 100031=0.
TEST(Da42ngPanelStep, Table) {
  // 100373=1 appears twice in the forced lists because there are two push-to-talk buttons, each
  // reported as released; a press is 100372=1. No 100100 appears, since no disconnect is held.
  const PanelCase cases[] = {
      {"forced, everything off, gear extended", true, [](Cur&, Cur&, Out&, Out&) {},
       {"SetAirspeedGaugeBackLight 0", "SetAltimeterGaugeBackLight 0", "SetAttitudeGaugeBackLight 0",
        "SetCompassGaugeBackLight 0", "SetSwitchPanleBackLight 0", "100026=0", "100027=0", "100028=0", "100029=0",
        "SetArtexEltIndicator 0", "100294=0", "100295=0", "100071=0", "100072=0", "100001=0", "100024=0",
        "100313=0", "100373=1", "100373=1", "SetTrimWheelPos 0"}},
      {"nothing changed", false, [](Cur&, Cur&, Out&, Out&) {}, {}},
      {"gauge backlights on", false,
       [](Cur& c, Cur&, Out& o, Out&) {
         // Output 38 is the power for the gauge backlights and word 112 their level. All four
         // gauges get the same level, and without power they get 0, as the next case shows: a
         // moved dimmer alone still causes the write.
         o.o[38] = 1;
         SetWord(c, 112, 200);
       },
       {"SetAirspeedGaugeBackLight 200", "SetAltimeterGaugeBackLight 200", "SetAttitudeGaugeBackLight 200",
        "SetCompassGaugeBackLight 200"}},
      {"gauge dimmer moves without power", false, [](Cur& c, Cur&, Out&, Out&) { SetWord(c, 112, 90); },
       {"SetAirspeedGaugeBackLight 0", "SetAltimeterGaugeBackLight 0", "SetAttitudeGaugeBackLight 0",
        "SetCompassGaugeBackLight 0"}},
      {"switch panel backlight", false,
       [](Cur& c, Cur& p, Out& o, Out& po) {
         // The power is on in both passes, so only the dimmer's step from 76 to 77 can cause the
         // write.
         o.o[37] = po.o[37] = 1;
         SetWord(c, 114, 77);
         SetWord(p, 114, 76);
       },
       {"SetSwitchPanleBackLight 77"}},
      {"landing lights on", false, [](Cur&, Cur&, Out& o, Out&) { o.o[45] = 1; }, {"100026=1"}},
      {"strobes off", false, [](Cur&, Cur&, Out&, Out& po) { po.o[42] = 1; }, {"100029=0"}},
      {"ELT lamp", false, [](Cur& c, Cur&, Out&, Out&) { SetBit(c, 48, 4, true); }, {"SetArtexEltIndicator 1"}},
      {"alternator 2", false, [](Cur&, Cur&, Out& o, Out&) { o.o[9] = 1; }, {"100295=1"}},
      {"starter 1 and cowl flap", false,
       [](Cur&, Cur&, Out& o, Out&) {
         // Output 14 goes out as on or off, but output 17 is a position and is passed on with its
         // value, 40.
         o.o[14] = 1;
         o.o[17] = 40;
       },
       {"100071=1", "100313=40"}},
      {"battery and avionics masters", false,
       [](Cur& c, Cur&, Out&, Out&) {
         // These two masters come straight from the panel's switches. The model outputs stay 0
         // here, so a write taken from them would not appear.
         SetBit(c, 59, 1, true);
         SetBit(c, 59, 2, true);
       },
       {"100001=1", "100024=1"}},
      // Pitot heat: sent only when the simulator's heat differs.
      {"pitot heat on, simulator off", false, [](Cur&, Cur&, Out& o, Out&) { o.o[19] = 1; }, {"100031=1"}},
      {"pitot heat on, simulator already on", false,
       [](Cur& c, Cur&, Out& o, Out&) {
         // Bit 6 of simData byte 54 is the simulator's own pitot heat. The output did change, but
         // the simulator already has what the panel wants, so nothing is sent.
         o.o[19] = 1;
         c.simData[54] = 0x40;
       },
       {}},
      {"pitot heat off, simulator on", false,
       [](Cur& c, Cur&, Out&, Out& po) {
         // The opposite case: the output went from 1 to 0 while the simulator still reports heat,
         // so the off command is needed.
         po.o[19] = 1;
         c.simData[54] = 0x40;
       },
       {"100031=0"}},
      {"forced, pitot off, simulator on", true, [](Cur& c, Cur&, Out&, Out&) { c.simData[54] = 0x40; },
       {"SetAirspeedGaugeBackLight 0", "SetAltimeterGaugeBackLight 0", "SetAttitudeGaugeBackLight 0",
        "SetCompassGaugeBackLight 0", "SetSwitchPanleBackLight 0", "100026=0", "100027=0", "100028=0", "100029=0",
        "SetArtexEltIndicator 0", "100294=0", "100295=0", "100031=0", "100071=0", "100072=0", "100001=0",
        "100024=0", "100313=0", "100373=1", "100373=1", "SetTrimWheelPos 0"}},
      // Gear: output 35 set retracts; sent only when the simulator's gear differs.
      {"gear up, simulator extended", false, [](Cur&, Cur&, Out& o, Out&) { o.o[35] = 1; }, {"100308=1"}},
      {"gear up, simulator retracted", false,
       [](Cur& c, Cur&, Out& o, Out&) {
         // Overrides the 100 that RunPanel puts in before the setup runs. A gear at 0 already
         // matches a set output 35.
         o.o[35] = 1;
         SetG(c, 944, 0.0f);
       },
       {}},
      {"gear down, simulator retracted", false,
       [](Cur& c, Cur&, Out&, Out& po) {
         // Up and down are separate ids, each with its own fixed value: 100308 goes out with 1 and
         // 100309 with 0.
         po.o[35] = 1;
         SetG(c, 944, 0.0f);
       },
       {"100309=0"}},
      {"gear down, simulator extended", false, [](Cur&, Cur&, Out&, Out& po) { po.o[35] = 1; }, {}},
      // Autopilot disconnects: a press turns the autopilot off; nothing engages it.
      {"disconnect 1 pressed", false, [](Cur& c, Cur&, Out&, Out&) { SetBit(c, 63, 0, true); }, {"100100=0"}},
      {"disconnect 2 pressed", false, [](Cur& c, Cur&, Out&, Out&) { SetBit(c, 63, 2, true); }, {"100100=0"}},
      {"disconnect held", false,
       [](Cur& c, Cur& p, Out&, Out&) {
         // The bit is set in both copies, so there is no press and no write. Without this rule the
         // autopilot would be switched off again on each pass while the button is held.
         SetBit(c, 63, 0, true);
         SetBit(p, 63, 0, true);
       },
       {}},
      {"disconnect released", false, [](Cur&, Cur& p, Out&, Out&) { SetBit(p, 63, 0, true); }, {}},
      {"push-to-talk 1 pressed", false, [](Cur& c, Cur&, Out&, Out&) { SetBit(c, 63, 1, true); }, {"100372=1"}},
      {"push-to-talk 2 released", false, [](Cur&, Cur& p, Out&, Out&) { SetBit(p, 63, 3, true); }, {"100373=1"}},
      {"trim switches differ", false, [](Cur& c, Cur&, Out&, Out&) { SetByte(c, 61, 1); },
       {"SetTrimWheelMotorEnable 0"}},
      {"trim switches equal again", false,
       [](Cur& c, Cur& p, Out&, Out&) {
         // Bytes 61 and 62 are the two trim switches. They differed in the last pass and are equal
         // now, so the wheel is sent to the position in word 216. When they start to differ, the
         // motor is disabled instead.
         SetByte(p, 62, 1);
         SetWord(c, 216, 1234);
       },
       {"SetTrimWheelPos 1234"}},
  };
  for (const PanelCase& k : cases) {
    SCOPED_TRACE(k.what);
    Recorder rec;
    RunPanel(k, rec);
    EXPECT_EQ(rec.log, k.want);
    // Not ready: the same pass writes nothing.
    Recorder quiet;
    // Runs the same setup on fresh copies with the panel not ready. For the forced cases this also
    // shows that no write escapes the readiness check.
    RunPanel(k, quiet, false);
    EXPECT_EQ(quiet.log, Log{});
  }
}

TEST(Da42ngPanelStep, ForcedDisconnectSendsOffOnlyWhileHeldAndNeverTheToggle) {
  // held is a mask of the two disconnect buttons: bit 0 for byte 63 bit 0 and bit 1 for byte 63
  // bit 2. prev gets the same bits as cur, so there is no press and only the force can cause a
  // write.
  for (int held = 0; held < 4; ++held) {
    Recorder rec;
    Da42ngCopies cur, prev;
    models::DA42NGElecOutput out{}, prevOut{};
    SetBit(cur, 63, 0, held & 1);
    SetBit(cur, 63, 2, held & 2);
    SetBit(prev, 63, 0, held & 1);
    SetBit(prev, 63, 2, held & 2);
    Da42ngPanelStep(cur, prev, out, prevOut, ReadyFlags(true), rec, rec);
    // One write is expected for each held button, so held 3 gives 1 + 1 = 2 and held 0 gives none.
    // Only this id is counted, because a forced pass writes much else.
    EXPECT_EQ(rec.Count("100100="), static_cast<size_t>((held & 1) + ((held >> 1) & 1))) << held;
    EXPECT_EQ(rec.Count("100177="), 0u);  // AP_MASTER toggles the autopilot: never sent
  }
}

// --- axis step ---------------------------------------------------------------

struct AxisCase {
  const char* what;
  bool force;
  // The table's setups leave prev at zero, so whatever they put into cur is a change from 0.
  void (*setup)(Da42ngCopies& cur, Da42ngCopies& prev);
  Log want;
};

// Each axis is written only if it changed, or is forced, and its conversion gives a value. An
// elevator at 900 has changed but lies below its low end of 1000, so nothing goes out.
TEST(Da42ngAxisStep, Table) {
  const AxisCase cases[] = {
      {"nothing changed", false, [](Cur&, Cur&) {}, {}},
      {"elevator pulled full", false, [](Cur& c, Cur&) { SetPoints(c, 136, 3000, 1000, 3000, 1900, 2100); },
       {"100011=1"}},
      {"elevator below its low end", false, [](Cur& c, Cur&) { SetPoints(c, 136, 900, 1000, 3000, 1900, 2100); },
       {}},
      {"ailerons half left", false, [](Cur& c, Cur&) { SetPoints(c, 148, 1450, 1000, 3000, 1900, 2100); },
       {"100010=-0.5"}},
      {"rudder in the band", false, [](Cur& c, Cur&) { SetPoints(c, 160, 2000, 1000, 3000, 1900, 2100); },
       {"100012=0"}},
      {"left brake half", false, [](Cur& c, Cur&) { SetPoints(c, 172, 1500, 1000, 2000); }, {"100013=0.5"}},
      {"right brake with equal points", false, [](Cur& c, Cur&) { SetPoints(c, 180, 1500, 1000, 1000); }, {}},
      {"right brake with reversed points", false, [](Cur& c, Cur&) { SetPoints(c, 180, 1500, 2000, 1000); }, {}},
      {"rudder trim", false, [](Cur& c, Cur&) { SetPoints(c, 188, 2500, 1000, 3000); }, {"100218=0.5"}},
      {"rudder trim outside", false, [](Cur& c, Cur&) { SetPoints(c, 188, 3500, 1000, 3000); }, {}},
      {"parking brake set", false, [](Cur& c, Cur&) { SetBit(c, 63, 4, true); }, {"100015=1"}},
      {"throttles", false,
       [](Cur& c, Cur&) {
         // The throttles use the unlimited travel form: 250 / 1000 = 0.25, and 1200 / 1000 = 1.2
         // is passed on without being cut to 1.
         SetPoints(c, 196, 1250, 1000, 2000);
         SetPoints(c, 204, 2200, 1000, 2000);
       },
       {"100315=0.25", "100366=1.2"}},
      {"selectors between the first and middle half-way points", false,
       [](Cur& c, Cur&) {
         // Both selectors get the same reading and points, yet only the second is written. 170
         // lies between the half-way points 150 and 200, where the first selector's form has no
         // value and the second's gives 2.
         SetPoints(c, 116, 170, 100, 200, 300);
         SetPoints(c, 126, 170, 100, 200, 300);
       },
       {"100089=2"}},
      {"selectors at their third position", false,
       [](Cur& c, Cur&) {
         // 290 is above the last half-way point, 250, and gives 3; the second selector sits on its
         // first point and gives 0.
         SetPoints(c, 116, 290, 100, 200, 300);
         SetPoints(c, 126, 100, 100, 200, 300);
       },
       {"100037=3", "100089=0"}},
      {"trim wheel, autopilot off", false,
       [](Cur& c, Cur&) {
         // Word 212 is the wheel's reading and word 218 its upper point; the lower end is 0, so
         // 500 / 2000 = 0.25. With word 218 at 0, as in a case below, there is no range to divide
         // by and nothing is sent.
         SetWord(c, 212, 500);
         SetWord(c, 218, 2000);
       },
       {"100217=0.25"}},
      {"trim wheel, autopilot engaged", false,
       [](Cur& c, Cur&) {
         SetWord(c, 212, 500);
         SetWord(c, 218, 2000);
         // A non-zero byte 456 stands for an engaged autopilot. The wheel's value is then held
         // back although the reading changed.
         c.g1000[456] = 1;
       },
       {}},
      {"trim wheel without its upper point", false, [](Cur& c, Cur&) { SetWord(c, 212, 500); }, {}},
      {"forced with calibrated sets", true,
       [](Cur& c, Cur&) {
         // The right brake, the rudder trim and the second throttle are not set up here. Their
         // points are all equal, which gives no value, so even a forced pass leaves them out of
         // the list.
         SetPoints(c, 136, 2000, 1000, 3000, 1900, 2100);
         SetPoints(c, 172, 1000, 1000, 2000);
         SetPoints(c, 196, 2000, 1000, 2000);
         SetPoints(c, 116, 100, 100, 200, 300);
         SetWord(c, 218, 2000);
       },
       // Sets never calibrated (all points 0) read as the centre and the third selector position.
       {"100011=0", "100010=0", "100012=0", "100013=0", "100015=0", "100315=1", "100037=0", "100089=3",
        "100217=0"}},
  };
  for (const AxisCase& k : cases) {
    SCOPED_TRACE(k.what);
    Da42ngCopies cur, prev;
    k.setup(cur, prev);
    Recorder rec;
    Da42ngAxisStep(cur, prev, ReadyFlags(k.force), rec);
    EXPECT_EQ(rec.log, k.want);
    // Starts from the same force setting and takes the panel away, so the second run differs from
    // the first in the panel's flags alone.
    Da42ngFlags notReady = ReadyFlags(k.force);
    notReady.ready[kDa42Panel] = notReady.force[kDa42Panel] = false;
    Recorder quiet;
    Da42ngAxisStep(cur, prev, notReady, quiet);
    EXPECT_EQ(quiet.log, Log{});
  }
}

// --- gauge step --------------------------------------------------------------

struct GaugeCase {
  const char* what;
  bool force;
  // Running matters only for changes: the forced cases have it false and still expect every gauge
  // to be written.
  bool running;
  // Goes into model output 46, the power of the attitude gauge.
  uint8_t attitudePower;
  void (*setup)(Da42ngCopies& cur, Da42ngCopies& prev);
  Log want;
};

// Apart from the altimeter, the pointers get the value in hundredths: 85.5 becomes 8550 and 270
// becomes 27000. A change has to reach one hundredth before it is written.
TEST(Da42ngGaugeStep, Table) {
  const GaugeCase cases[] = {
      {"forced, attitude powered", true, false, 1,
       [](Cur& c, Cur&) {
         // Sets each gauge to a different value, so a source wired to the wrong gauge shows. Bank
         // comes before pitch in the expected order, although pitch has the lower offset.
         SetG(c, 240, 85.5f);
         SetG(c, 272, 1000.0f);
         SetG(c, 276, 1013.25f);
         SetG(c, 284, 2.5f);
         SetG(c, 288, -10.0f);
         SetG(c, 296, 270.0f);
         c.altimeter.pressure = 2992;
       },
       {"SetAirspeedGaugePointer 8550", "SetAltimeterGaugePointers 998", "SetAttitudeGaugeRollAngle -1000",
        "SetAttitudeGaugePitchAngle 250", "SetCompassGaugePointer 27000"}},
      {"forced, attitude without power", true, false, 0,
       [](Cur& c, Cur&) {
         // Pitch and bank have values, but without power both needles are sent to 0. The later
         // bank case shows that a changed bank still causes a write without power, with the value
         // 0.
         SetG(c, 284, 2.5f);
         SetG(c, 288, -10.0f);
       },
       {"SetAirspeedGaugePointer 0", "SetAltimeterGaugePointers 0", "SetAttitudeGaugeRollAngle 0",
        "SetAttitudeGaugePitchAngle 0", "SetCompassGaugePointer 0"}},
      {"changes while not running", false, false, 1,
       [](Cur& c, Cur&) {
         // Both values differ from prev, but the simulation isn't running and nothing is forced,
         // so the changes are not sent.
         SetG(c, 240, 85.5f);
         SetG(c, 296, 270.0f);
       },
       {}},
      {"airspeed below a hundredth", false, true, 1,
       [](Cur& c, Cur& p) {
         // 0.005 is half a hundredth and is cut to 0, so the gauge isn't moved for it.
         SetG(c, 240, 85.505f);
         SetG(p, 240, 85.5f);
       },
       {}},
      {"airspeed by a quarter knot", false, true, 1,
       [](Cur& c, Cur& p) {
         SetG(c, 240, 85.75f);
         SetG(p, 240, 85.5f);
       },
       {"SetAirspeedGaugePointer 8575"}},
      {"negative airspeed", false, true, 1, [](Cur& c, Cur&) { SetG(c, 240, -3.0f); }, {}},
      {"barometric setting alone", false, true, 1,
       [](Cur& c, Cur& p) {
         // Pressure and altitude are the same in both copies and only the gauge's setting moves
         // from 2992 to 3012. The setting must therefore take part in the change test, or the
         // needle would stay where it was.
         SetG(c, 276, 1013.25f);
         SetG(p, 276, 1013.25f);
         c.altimeter.pressure = 3012;
         p.altimeter.pressure = 2992;
       },
       {"SetAltimeterGaugePointers 198"}},
      {"bank without power", false, true, 0, [](Cur& c, Cur&) { SetG(c, 288, 0.02f); },
       {"SetAttitudeGaugeRollAngle 0"}},
      {"pitch", false, true, 1, [](Cur& c, Cur&) { SetG(c, 284, -4.0f); }, {"SetAttitudeGaugePitchAngle -400"}},
      {"compass", false, true, 1, [](Cur& c, Cur&) { SetG(c, 296, 359.5f); }, {"SetCompassGaugePointer 35950"}},
  };
  for (const GaugeCase& k : cases) {
    SCOPED_TRACE(k.what);
    Da42ngCopies cur, prev;
    k.setup(cur, prev);
    models::DA42NGElecOutput out{};
    out.o[46] = k.attitudePower;
    Da42ngFlags f = ReadyFlags(k.force);
    // ReadyFlags sets running to true, so the case's own value has to be put in after it.
    f.running = k.running;
    Recorder rec;
    Da42ngGaugeStep(cur, prev, out, f, rec);
    EXPECT_EQ(rec.log, k.want);
  }
}

TEST(Da42ngGaugeStep, EachGaugeFollowsItsOwnReadiness) {
  Da42ngCopies cur, prev;
  SetG(cur, 240, 60.0f);
  SetG(cur, 296, 90.0f);
  models::DA42NGElecOutput out{};
  Da42ngFlags f = ReadyFlags(false);
  // The airspeed changed but its gauge isn't ready, so it is left out. The altimeter and attitude
  // gauges are ready but unchanged. The compass is written although the panel is not ready, so the
  // gauges must not depend on the panel.
  f.ready[kDa42Airspeed] = false;
  f.force[kDa42Compass] = true;
  f.ready[kDa42Panel] = false;
  Recorder rec;
  Da42ngGaugeStep(cur, prev, out, f, rec);
  EXPECT_EQ(rec.log, (Log{"SetCompassGaugePointer 9000"}));
}

// --- whole passes ------------------------------------------------------------

void RealModel(const models::DA42NGElecInput& in, models::DA42NGElecOutput& out) { AMPWICK_RUN(in.i, out.o); }

TEST(Da42ngStepper, FirstPassWritesEverythingOnceThenOnlyChanges) {
  Recorder rec;
  // The same recorder serves as driver and as simulator link, so one log holds the whole pass.
  Da42ngStepper stepper(rec, rec, &RealModel);
  Da42ngCopies c;
  MakeAllReady(c);
  SetRunning(c, false);
  SetG(c, 944, 100.0f);
  SetPoints(c, 136, 2000, 1000, 3000, 1900, 2100);
  SetG(c, 240, 70.0f);

  // Nothing is compared with an earlier state on this pass. The test edits the same c between
  // passes, so the stepper has to keep its own copy of the last one; with a mere reference to c it
  // would never see a change.
  stepper.Pass(c);
  EXPECT_EQ(rec.Count("100011="), 1u);
  EXPECT_EQ(rec.Count("100001="), 1u);
  EXPECT_EQ(rec.Count("SetAirspeedGaugePointer"), 1u);
  EXPECT_EQ(rec.Count("100177="), 0u);
  EXPECT_EQ(rec.Count("100308="), 0u);  // gear already where the panel wants it
  EXPECT_EQ(rec.Count("100309="), 0u);

  rec.log.clear();
  // The input is unchanged, so an empty log also shows that the model's outputs have settled after
  // one run.
  stepper.Pass(c);
  EXPECT_EQ(rec.log, Log{});

  // Battery on: the master and every output the model changes go out once.
  SetBit(c, 59, 1, true);
  stepper.Pass(c);
  EXPECT_EQ(rec.Count("100001=1"), 1u);
  rec.log.clear();
  // The copies from the last pass must have been replaced, or the battery switch would look
  // changed again.
  stepper.Pass(c);
  EXPECT_EQ(rec.log, Log{});

  // The simulation starts: everything ready is forced once more.
  SetRunning(c, true);
  // The switch and axis values are the same as before; only running changed, and that alone sends
  // them again.
  stepper.Pass(c);
  EXPECT_EQ(rec.Count("100001=1"), 1u);
  EXPECT_EQ(rec.Count("100011=0"), 1u);
  EXPECT_EQ(rec.Count("SetAirspeedGaugePointer 7000"), 1u);
  rec.log.clear();
  stepper.Pass(c);
  EXPECT_EQ(rec.log, Log{});
}

TEST(Da42ngStepper, PanelAbsentRunsTheModelOnZerosAndServesTheGaugesAlone) {
  Recorder rec;
  int runs = 0;
  bool allZero = true;
  Da42ngStepper stepper(rec, rec, [&](const models::DA42NGElecInput& in, models::DA42NGElecOutput& out) {
    ++runs;
    // Gathers over both runs, so one non-zero input in either of them fails the test.
    for (uint8_t b : in.i) allZero = allZero && b == 0;
    AMPWICK_RUN(in.i, out.o);
  });
  Da42ngCopies c;
  MakeAllReady(c);
  // An empty header makes the panel not ready. The battery switch and the elevator set below are
  // then present in the block but must reach neither the model nor the log.
  c.panel.header = DeviceStateBlockHeader{};
  SetBit(c, 59, 1, true);
  SetPoints(c, 136, 3000, 1000, 3000, 1900, 2100);
  SetG(c, 296, 45.0f);
  // Two passes, because the model must run on each of them while the gauges are forced only on the
  // first. The log below therefore holds each gauge command once.
  stepper.Pass(c);
  stepper.Pass(c);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(allZero);
  EXPECT_EQ(rec.log, (Log{"SetAirspeedGaugePointer 0", "SetAltimeterGaugePointers 0", "SetAttitudeGaugeRollAngle 0",
                          "SetAttitudeGaugePitchAngle 0", "SetCompassGaugePointer 4500"}));
}

// --- the loop ----------------------------------------------------------------

struct FakeHost {
  // The lock the loop uses for reading the blocks and records. The tests take it to read the
  // digest or change a flag between passes.
  std::recursive_mutex lock;
  std::atomic<int32_t> quit{0};
  std::atomic<uint8_t> model{kDa42ngAircraftModel};
  uint8_t digest[100] = {};
  std::atomic<uint8_t> status{0x16};  // SimData byte 52: ready, running, full-screen
  // These counters are atomic because the loop's thread raises them while the test's thread polls
  // them.
  std::atomic<int> blockCalls{0};
  std::atomic<int> modelRuns{0};
  Recorder rec;
  // Guards rec. The host lock can't do that job, since the steps write their commands after the
  // loop has released it.
  std::mutex recLock;

  // The context points into this object and its functions capture this, so the host has to outlive
  // the thread that uses it. A digest view is not set; the test that needs one adds it.
  Da42ngThreadContext Context() {
    Da42ngThreadContext ctx;
    ctx.lock = &lock;
    ctx.quitFlag = &quit;
    ctx.aircraftModel = &model;
    ctx.simDigest = digest;
    // Two device codes come back ready, and the others as an offline block of zeros. Clearing the
    // whole block first also keeps anything from an earlier pass out of it.
    ctx.getDeviceBlock = [this](uint32_t code, uint32_t size, void* dst, uint8_t* online) {
      ++blockCalls;
      std::memset(dst, 0, size);
      auto* h = static_cast<DeviceStateBlockHeader*>(dst);
      if (code == 0x2027 || code == 0x2007) MakeReady(*h);
      *online = h->statusFlags & 1;
      return 0;
    };
    // 0xAB is a marker that can be found again in the digest. The status is read anew on each
    // call, so a test can change it, and 120.0 is the airspeed expected on the gauge as 12000.
    ctx.readSimRecords = [this](uint8_t* simData, uint8_t* g) {
      simData[0] = 0xAB;
      simData[52] = status.load();
      plat::StoreLE<float>(g + 240, 120.0f);
    };
    // Counts before running the model. A count of 3 thus means that the first two passes are
    // complete and the third has read its data and reached the model.
    ctx.runModel = [this](const models::DA42NGElecInput& in, models::DA42NGElecOutput& out) {
      ++modelRuns;
      AMPWICK_RUN(in.i, out.o);
    };
    ctx.driver = &driverProxy;
    ctx.simLink = &linkProxy;
    return ctx;
  }
  // Puts recLock around each command before it reaches the shared recorder, whose vector must not
  // be changed by one thread while another reads it.
  struct DriverProxy : Da42ngDriver {
    FakeHost* h;
    explicit DriverProxy(FakeHost* host) : h(host) {}
    void Rec(const char* n, int32_t v) {
      std::lock_guard<std::mutex> g(h->recLock);
      h->rec.Add(n, v);
    }
    void SetAirspeedGaugeBackLight(int32_t v) override { Rec("SetAirspeedGaugeBackLight", v); }
    void SetAltimeterGaugeBackLight(int32_t v) override { Rec("SetAltimeterGaugeBackLight", v); }
    void SetAttitudeGaugeBackLight(int32_t v) override { Rec("SetAttitudeGaugeBackLight", v); }
    void SetCompassGaugeBackLight(int32_t v) override { Rec("SetCompassGaugeBackLight", v); }
    void SetSwitchPanleBackLight(int32_t v) override { Rec("SetSwitchPanleBackLight", v); }
    void SetArtexEltIndicator(int32_t v) override { Rec("SetArtexEltIndicator", v); }
    void SetTrimWheelPos(int32_t v) override { Rec("SetTrimWheelPos", v); }
    void SetTrimWheelMotorEnable(int32_t v) override { Rec("SetTrimWheelMotorEnable", v); }
    void SetAirspeedGaugePointer(int32_t v) override { Rec("SetAirspeedGaugePointer", v); }
    void SetAltimeterGaugePointers(int32_t v) override { Rec("SetAltimeterGaugePointers", v); }
    void SetAttitudeGaugeRollAngle(int32_t v) override { Rec("SetAttitudeGaugeRollAngle", v); }
    void SetAttitudeGaugePitchAngle(int32_t v) override { Rec("SetAttitudeGaugePitchAngle", v); }
    void SetCompassGaugePointer(int32_t v) override { Rec("SetCompassGaugePointer", v); }
  } driverProxy{this};
  struct LinkProxy : Da42ngSimLink {
    FakeHost* h;
    explicit LinkProxy(FakeHost* host) : h(host) {}
    void SetData(uint32_t id, double v) override {
      std::lock_guard<std::mutex> g(h->recLock);
      h->rec.SetData(id, v);
    }
  } linkProxy{this};
};

TEST(Da42ngThread, OtherModelOrQuitAtStartReturnsWithoutAPass) {
  for (int which = 0; which < 2; ++which) {
    FakeHost host;
    if (which == 0) host.model = 0;
    else host.quit = 1;
    Da42ngThreadContext ctx = host.Context();
    // Called on the test's own thread: the flag is already set, so the call has to return by
    // itself. The counts of 0 show that no block was read before the check.
    EXPECT_EQ(DA42NGThread(ctx), 0);
    EXPECT_EQ(host.blockCalls.load(), 0);
    EXPECT_EQ(host.modelRuns.load(), 0);
  }
}

TEST(Da42ngThread, RunsPassesWhileTheModelIsTheDa42ngAndEndsWhenItChanges) {
  FakeHost host;
  Da42ngThreadContext ctx = host.Context();
  // Starts at -1, so that 0 can only come from the thread function having returned.
  std::atomic<int> result{-1};
  std::thread t([&] { result = DA42NGThread(ctx); });
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return host.modelRuns.load() >= 3; }));
  {
    // The loop changes the digest only under this lock, so the bytes below belong to one finished
    // update.
    std::lock_guard<std::recursive_mutex> hold(host.lock);
    // The digest: SimData bytes 0-51, the status bits 1-4 and the online bytes.
    EXPECT_EQ(host.digest[0], 0xAB);
    // The status 0x16 has bits 1, 2 and 4 set and bit 3 clear, which gives 1, 1, 0, 1 in bytes 53
    // to 56. Bytes 98 and 73 are the two devices that are ready, and 71 is an absent one.
    EXPECT_EQ(host.digest[53], 1);
    EXPECT_EQ(host.digest[54], 1);
    EXPECT_EQ(host.digest[55], 0);
    EXPECT_EQ(host.digest[56], 1);
    EXPECT_EQ(host.digest[98], 1);
    EXPECT_EQ(host.digest[73], 1);
    EXPECT_EQ(host.digest[71], 0);
    host.model = 0;
  }
  t.join();
  EXPECT_EQ(result.load(), 0);
  // The loop has ended, but the recorder is still read under its own lock, as everywhere else.
  std::lock_guard<std::mutex> g(host.recLock);
  // The ready airspeed gauge was written once (forced); the absent ones never.
  EXPECT_EQ(host.rec.Count("SetAirspeedGaugePointer 12000"), 1u);
  EXPECT_EQ(host.rec.Count("SetCompassGaugePointer"), 0u);

  // The quit flag ends it too.
  FakeHost second;
  Da42ngThreadContext ctx2 = second.Context();
  std::thread t2([&] { result = DA42NGThread(ctx2); });
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return second.modelRuns.load() >= 1; }));
  {
    std::lock_guard<std::recursive_mutex> hold(second.lock);
    second.quit = 1;
  }
  t2.join();
  EXPECT_EQ(result.load(), 0);
}

// The digest mapping follows the digest: a pause and a run show in it.
TEST(Da42ngThread, PublishesTheDigestToTheMappingOnChange) {
  FakeHost host;
  SimDigest view{};
  std::atomic<uint8_t*> viewPtr{nullptr};
  Da42ngThreadContext ctx = host.Context();
  // Replaces the unset view. The pointer is atomic and read on each pass, so the mapping may come
  // and go while the thread runs.
  ctx.digestView = &viewPtr;
  struct Case {
    uint8_t status;
    uint8_t running, paused;
  };
  // Bit 2 of the status is running and bit 3 is paused: 0x0E has both, 0x06 only running and 0x02
  // neither.
  for (const Case& c : {Case{0x0E, 1, 1}, Case{0x06, 1, 0}, Case{0x02, 0, 0}}) {
    SCOPED_TRACE(int{c.status});
    host.status = c.status;
    // The case before ended its thread by setting the model to 0, so it has to be put back or the
    // new thread would return at once.
    host.model = kDa42ngAircraftModel;
    host.modelRuns = 0;
    viewPtr = view.data();
    std::thread t([&] { DA42NGThread(ctx); });
    // EXPECT and not ASSERT, because the thread must still be told to stop and be joined. Leaving
    // the scope with a joinable std::thread would end the whole program.
    EXPECT_TRUE(ftdtest::WaitUntil([&] { return host.modelRuns.load() >= 3; }));
    {
      std::lock_guard<std::recursive_mutex> hold(host.lock);
      host.model = 0;
    }
    // The view is a plain array, so it may only be read once the thread is gone.
    t.join();
    EXPECT_EQ(view[0], 0xAB);
    EXPECT_EQ(view[54], c.running);
    EXPECT_EQ(view[55], c.paused);
    EXPECT_EQ(view[98], 1);  // the panel online
    // Each pass publishes what it put into the digest before the loop looks at the model again, so
    // after the end both hold the same bytes.
    EXPECT_EQ(0, std::memcmp(view.data(), host.digest, kSimDigestSize));
  }
  // Without a mapping (null view) the thread runs on.
  viewPtr = nullptr;
  host.model = kDa42ngAircraftModel;
  host.modelRuns = 0;
  std::thread t([&] { DA42NGThread(ctx); });
  // A second model run shows that a full pass, including the skipped publish, went through with
  // the null view.
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return host.modelRuns.load() >= 2; }));
  {
    std::lock_guard<std::recursive_mutex> hold(host.lock);
    host.model = 0;
  }
  t.join();
}

}  // namespace
}  // namespace hostcore
