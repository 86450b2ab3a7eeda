/*
 * Checks which gauge outputs and knob events GaugePointers sends for given records, using a
 * recorder that stands in for both driver and link. Most tests set current and previous values,
 * run one pass and compare the recorded calls; several then change one thing and run again.
 * Together they cover forced sends, change detection, power loss and return, scaling and the
 * status code tables.
 */
#include <gtest/gtest.h>

#include <set>

#include "c172_test_support.h"
#include "hostcore/c172_gauges.h"

namespace c172test {
namespace {

constexpr uint32_t kGauges[] = {0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x200C, 0x200D, 0x200E,
                                0x200F, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2016};

Copies AllGauges(bool power = true) {
  Copies c;
  for (uint32_t code : kGauges) c.Ready(code);
  // Byte 31 of the model output is the gauges' power. Setting it in the previous record too avoids
  // a power edge, which would send calls of its own.
  c.out[31] = power ? 1 : 0;
  c.outPrev[31] = c.out[31];
  return c;
}

TEST(C172Gauges, FirstPassSendsEverythingOnceThenOnlyChangesWhileRunning) {
  Copies c = AllGauges();
  c.firstPass = true;
  Recorder r;
  GaugePointers(c.View(), r, r);
  // 30 pointers and displays and 5 knob events.
  EXPECT_EQ(r.calls.size() - r.Of("SetData").size(), 30u);
  // The first pass reports the knobs as well, though none has been turned.
  EXPECT_EQ(r.Of("SetData").size(), 5u);
  c.Advance();
  r.Clear();
  Put<float>(c.g, 240, 100.0f);  // changed, but the simulation is stopped
  GaugePointers(c.View(), r, r);
  EXPECT_TRUE(r.calls.empty());
  c.Running(true);
  GaugePointers(c.View(), r, r);
  // Only the changed value goes out, in hundredths: 100.0 becomes 10000.
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetAirspeedGaugePointer", 0, 10000}}));
}

TEST(C172Gauges, TestModeGaugeGetsNothingUntilItReturns) {
  Copies c = AllGauges();
  c.Running(true);
  // A 2 in byte 44 makes the device not ready. Setting it in both copies means the gauge was
  // already in test mode before this pass.
  c.Cur(0x2016)[44] = 2;
  c.Prev(0x2016)[44] = 2;
  Put<float>(c.g, 324, 2400.0f);
  Recorder r;
  GaugePointers(c.View(), r, r);
  EXPECT_TRUE(r.calls.empty());
  c.Advance();
  // Leaving test mode makes the gauge newly ready, so both of its outputs are sent although no
  // reading changed.
  c.Cur(0x2016)[44] = 1;
  GaugePointers(c.View(), r, r);
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetTachmeterGaugePointer", 0, 2400}, {"SetTachmeterGaugeTime", 0, 0}}));
}

TEST(C172Gauges, QuantisedChangeTest) {
  struct Case {
    float before, now;
    // Airspeed is compared in hundredths: 0.004 to 0.012 goes from 0 to 1 and is sent, while 0.012
    // and 0.019 are both 1. The change from 0.5 to -0.5 must send nothing either.
    bool sent;
  } cases[] = {{0.004f, 0.012f, true}, {0.012f, 0.019f, false}, {0.5f, -0.5f, false}, {0.0f, 120.0f, true}};
  for (const Case& k : cases) {
    Copies c = AllGauges();
    c.Running(true);
    Put<float>(c.gPrev, 240, k.before);
    Put<float>(c.g, 240, k.now);
    Recorder r;
    GaugePointers(c.View(), r, r);
    EXPECT_EQ(r.Driver(Out::SetAirspeedGaugePointer).size(), k.sent ? 1u : 0u) << k.before << " -> " << k.now;
  }
}

TEST(C172Gauges, PowerLossClasses) {
  Copies c = AllGauges();
  c.Running(true);
  // Only the current record loses power, which creates the on-to-off edge.
  c.out[31] = 0;
  // The same value goes into both records, so a call can come only from the power edge and not
  // from a change. Being nonzero, it also shows that the outputs are sent as 0 and not as their
  // reading.
  for (std::size_t at : {240u, 272u, 296u, 440u, 444u, 420u, 344u, 368u, 360u, 916u, 808u, 300u, 460u, 664u, 256u, 324u}) {
    Put<float>(c.g, at, 10.0f);
    Put<float>(c.gPrev, at, 10.0f);
  }
  Recorder r;
  GaugePointers(c.View(), r, r);
  // A set ignores order and repeats. Events are named by their number because they all arrive as
  // SetData.
  std::set<std::string> sent;
  for (const Call& k : r.calls) {
    sent.insert(k.what == "SetData" ? "event " + std::to_string(k.id) : k.what);
    if (k.what != "SetData") {
      EXPECT_EQ(k.value, 0.0) << k;
    }
  }
  // Exactly these 14 outputs and 2 events react to power loss. An extra or a missing one fails the
  // test.
  const std::set<std::string> expected = {
      "SetFuelGaugeLeftFuelPointer", "SetFuelGaugeRightFuelPointer", "SetFuelFlowGaugeFuelFlowPointer",
      "SetFuelFlowGaugeGasTemperaturePointer", "SetTempPressureGaugeTemperaturePointer",
      "SetTempPressureGaugePressurePointer", "SetPullAmmeterGaugeSuctionPointer",
      "SetPullAmmeterGaugeAmmeterPointer", "SetTurnCoordinatorGaugeTurnSpeedPointer",
      "SetTurnCoordinatorGaugeTurnCoordinatorPointer", "SetHeadingIndicatorGaugeHeadingGyroPointer",
      "SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer", "SetVor1IndicatorGaugeStatus",
      "SetVor2IndicatorGaugeStatus", "event 100378", "event 100175"};
  EXPECT_EQ(sent, expected);
  // Power back: the power-on class follows.
  c.Advance();
  c.out[31] = 1;
  r.Clear();
  GaugePointers(c.View(), r, r);
  // The tachometer was not in the power-loss set but is resent when power returns.
  EXPECT_EQ(r.Driver(Out::SetTachmeterGaugePointer), std::vector<double>{10});
  // The reading of 10 is turned into tenths of a degree within one circle: 370 degrees is 3700,
  // which leaves 100.
  EXPECT_EQ(r.Driver(Out::SetAdfIndicatorGaugePointer), std::vector<double>{3700 % 3600});
  // Airspeed belongs to neither class, so a power change alone never sends it.
  EXPECT_TRUE(r.Driver(Out::SetAirspeedGaugePointer).empty());
}

TEST(C172Gauges, ScalingRows) {
  Copies c = AllGauges();
  // Forcing the first pass sends every row, so each scaling can be checked without setting
  // previous values.
  c.firstPass = true;
  // Rounded to a tenth of a volt and sent in hundredths: 24.46 becomes 24.5, then 2450.
  Put<float>(c.g, 820, 24.46f);
  // Negative bearings wrap into the circle: -90 becomes 270 degrees, sent as 2700.
  Put<float>(c.g, 664, -90.0f);
  Put<float>(c.g, 368, 100.0f);   // 212 F
  // The input is per second and the gauge takes feet per minute. Negative results are sent as
  // 16-bit two's complement, so -600 is 64936.
  Put<float>(c.g, 256, -10.0f);   // -600 ft/min
  // The byte is signed, and -127 maps to -1000, sent as 64536.
  c.g[312] = static_cast<uint8_t>(-127);
  Put<int32_t>(c.g, 1008, 3661);  // 61 minutes
  // An out-of-range value is dropped rather than clamped, so no call is expected.
  Put<double>(c.a2a, 696, 6.5);   // beyond the turn pointer's range
  c.g[620] = 1;                   // VOR 1: TO, no GS flag
  c.g[621] = 0;                   // VOR 2: code 2
  Recorder r;
  GaugePointers(c.View(), r, r);
  EXPECT_EQ(r.Driver(Out::SetDigitalClockVoltage), std::vector<double>{2450});
  EXPECT_EQ(r.Driver(Out::SetAdfIndicatorGaugePointer), std::vector<double>{2700});
  EXPECT_EQ(r.Driver(Out::SetTempPressureGaugeTemperaturePointer), std::vector<double>{21200});
  EXPECT_EQ(r.Driver(Out::SetVerticalSpeedGaugePointer), std::vector<double>{65536 - 600});
  EXPECT_EQ(r.Driver(Out::SetTurnCoordinatorGaugeTurnCoordinatorPointer), std::vector<double>{65536 - 1000});
  EXPECT_EQ(r.Driver(Out::SetDigitalClockLocalTime), std::vector<double>{61});
  EXPECT_TRUE(r.Driver(Out::SetTurnCoordinatorGaugeTurnSpeedPointer).empty());
  EXPECT_EQ(r.Driver(Out::SetVor1IndicatorGaugeStatus), std::vector<double>{2});
  EXPECT_EQ(r.Driver(Out::SetVor2IndicatorGaugeStatus), std::vector<double>{2});
  // 24.54 V rounds to the same tenth: nothing.
  c.Advance();
  c.Running(true);
  // The previous pass must show the simulation running too. Otherwise this pass would count as a
  // start and resend everything, hiding the change test.
  c.simPrev[52] = 4;
  Put<float>(c.g, 820, 24.54f);
  r.Clear();
  GaugePointers(c.View(), r, r);
  EXPECT_TRUE(r.Driver(Out::SetDigitalClockVoltage).empty());
}

TEST(C172Gauges, StatusCodeTables) {
  struct V1 {
    // With 0x80 in codes only t = 1 gives a nonzero result. Without it, t of 1 or 2 gives 2 or 3,
    // and g adds 4 to those; t = 0 stays 0.
    uint8_t t, g, codes, expected;
  } v1[] = {{0, 0, 0x80, 0}, {1, 0, 0x80, 1}, {2, 0, 0x80, 0}, {1, 0, 0, 2},
            {2, 0, 0, 3},    {1, 1, 0, 6},    {2, 1, 0, 7},    {0, 1, 0, 0}};
  for (const V1& k : v1) EXPECT_EQ(Vor1StatusCode(k.t, k.g, k.codes), k.expected);
  // Here 0x80 adds 2 to a t of 0 or 1, and a t of 2 gives 0 regardless.
  EXPECT_EQ(Vor2StatusCode(0, 0x80), 2);
  EXPECT_EQ(Vor2StatusCode(1, 0x80), 3);
  EXPECT_EQ(Vor2StatusCode(1, 0), 1);
  EXPECT_EQ(Vor2StatusCode(2, 0x80), 0);
}

TEST(C172Gauges, AltimeterKnobBeforeItsFirstReport) {
  // Without a knob report the simulator's indicated altitude stands.
  EXPECT_EQ(AltimeterValue(5000.0f, 1013.25f, 0), 5000);
  // 29.92 inHg against 1013.25 mb: within a foot of the indicated altitude.
  EXPECT_NEAR(AltimeterValue(5000.0f, 1013.25f, 2992), 5000, 3);
  // 30.92 inHg: about 1000 ft more.
  EXPECT_NEAR(AltimeterValue(5000.0f, 1013.25f, 3092), 6000, 3);

  Copies c = AllGauges();
  c.Running(true);
  Put<float>(c.g, 276, 1013.25f);
  // The pressure is equal in both records, so the first send comes from the altitude alone.
  Put<float>(c.gPrev, 276, 1013.25f);
  Put<float>(c.g, 272, 3000.0f);
  Recorder r;
  GaugePointers(c.View(), r, r);
  EXPECT_EQ(r.Driver(Out::SetAltimeterGaugePointers), std::vector<double>{3000});
  // The knob turned: re-sent without an altitude change.
  c.Advance();
  // One inch of mercury above standard adds about 1000 ft, so the unchanged 3000 is shown as
  // roughly 4000.
  Put<uint16_t>(c.Cur(0x2008), 132, 3092);
  r.Clear();
  GaugePointers(c.View(), r, r);
  ASSERT_EQ(r.Driver(Out::SetAltimeterGaugePointers).size(), 1u);
  EXPECT_NEAR(r.Driver(Out::SetAltimeterGaugePointers)[0], 4000, 3);
}

TEST(C172Gauges, KnobEvents) {
  Copies c = AllGauges();
  c.Running(true);
  // This event carries previous minus current, so a count going from 10 to 13 is reported as -3.
  Put<uint16_t>(c.Prev(0x2011), 50, 10);
  Put<uint16_t>(c.Cur(0x2011), 50, 13);
  Put<uint16_t>(c.Prev(0x2012), 50, 0);
  Put<uint16_t>(c.Cur(0x2012), 50, 270);
  // An unchanged count must send no event, not an event of 0.
  Put<uint16_t>(c.Prev(0x2011), 52, 0);
  Put<uint16_t>(c.Cur(0x2011), 52, 0);
  Recorder r;
  GaugePointers(c.View(), r, r);
  EXPECT_EQ(r.Data(100378), std::vector<double>{-3});
  EXPECT_EQ(r.Data(100164), std::vector<double>{270});
  EXPECT_TRUE(r.Data(100175).empty());
  // A wrapped count is a small step, not 65533.
  Put<uint16_t>(c.Prev(0x2011), 50, 65535);
  // From 65535 to 1 is two steps modulo 65536, reported as -2.
  Put<uint16_t>(c.Cur(0x2011), 50, 1);
  r.Clear();
  GaugePointers(c.View(), r, r);
  EXPECT_EQ(r.Data(100378), std::vector<double>{-2});
}

}  // namespace
}  // namespace c172test
