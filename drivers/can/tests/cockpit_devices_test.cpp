// The devices of the virtual cockpit as the CAN driver meets them (a short
// presence-watch period): full reports, inputs, calibration steps and
// answers (every calibration step of the driver's catalogue), the ELT
// carrier, the control-loading units, breakers and the faults.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cockpit/cockpit.h"
#include "cockpit/control.h"
#include "driver.h"
#include "fast_timing.h"
#include "platform/clock.h"
#include "testsupport/report_log.h"
#include "vcan/bus.h"

namespace {

using cockpit::Fault;
using cockpit::VirtualCockpit;
using ftdtest::Bytes;
using ftdtest::IdAndFirst;
using ftdtest::IdIs;
using ftdtest::Report;
using ftdtest::ReportLog;
using ftdtest::WaitUntil;

struct Rig {
  // `before` runs on the cockpit before the driver opens the adapter.
  explicit Rig(const std::string& cockpitSpec, const std::function<void(VirtualCockpit&)>& before = {}) {
    vc = std::make_unique<VirtualCockpit>(*bus, *cockpit::CockpitDevices(cockpitSpec));
    if (before) before(*vc);
    log.SetHook([this](const Report& r) {
      if (r.id >= 0x2001 && r.id <= 0x20FE && !r.payload.empty() && r.payload[0] == 0x02) driver.RequestFullReport(r.id);
    });
    EXPECT_EQ(driver.Open(&ReportLog::Callback, &log), 0);
  }
  ~Rig() {
    driver.Close();
    vc.reset();
  }
  bool Online(uint32_t code) {
    return log.WaitFor(IdAndFirst(code, 0x02), 10000, 2) && driver.IsDevicePresent(code);
  }
  int32_t Run(const char* name, uint32_t value = 0, uint32_t value2 = 0) {
    const qncan::NamedCommand* c = qncan::FindCommand(name);
    EXPECT_NE(c, nullptr) << name;
    return c ? qncan::RunCommand(driver, c->spec, value, value2) : -1;
  }
  std::optional<Bytes> WaitLast(uint32_t code, uint32_t id, int selector = -1) {
    std::optional<Bytes> out;
    WaitUntil([&] { return (out = vc->Last(code, id, selector)).has_value(); });
    return out;
  }

  std::unique_ptr<vcan::VirtualBus> bus = vcan::VirtualBus::InProcess();
  std::unique_ptr<VirtualCockpit> vc;
  ReportLog log;
  qncan::Driver driver{qncan::test::FastTiming(300)};
};

// Every device type comes online on its own channel, and its full report
// carries every input it has (every point of a point set).
TEST(CockpitDevices, EveryTypeReportsEveryInputInItsFullReport) {
  Rig rig("all");
  for (const cockpit::DeviceType& t : cockpit::DeviceTypes()) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(rig.Online(t.code));
    EXPECT_EQ(rig.driver.DeviceChannel(t.code), t.channel);
    for (const cockpit::InputSpec& in : t.inputs) {
      switch (in.kind) {
        case cockpit::InputKind::Points:
          for (uint8_t i = 0; i < in.points; ++i)
            EXPECT_TRUE(rig.log.WaitFor(IdIs(in.id, {i, 0, 0}))) << std::hex << in.id << " point " << int(i);
          break;
        case cockpit::InputKind::Encoder: break;
        case cockpit::InputKind::Elt:
          if (t.code == rig.vc->EltCarrier() || t.code == 0x2026) {
            EXPECT_TRUE(rig.log.WaitFor([&](const Report& r) {
              return r.id == 0x211A && r.payload.size() == 5 && r.payload[1] == (t.code & 0xFF);
            }));
          }
          break;
        default:
          EXPECT_TRUE(rig.log.WaitFor([&](const Report& r) { return r.id == in.id; })) << std::hex << in.id;
      }
    }
  }
  EXPECT_EQ(rig.vc->EltCarrier(), 0x2001u);
  // Encoder steps are events only.
  EXPECT_EQ(rig.log.Count([](const Report& r) { return r.id >= 0x2B02 && r.id <= 0x2B11; }), 0u);
}

TEST(CockpitDevices, FullReportStatusComesBeforeTheInputs) {
  Rig rig("2003");
  ASSERT_TRUE(rig.Online(0x2003));
  const auto all = rig.log.All();
  size_t status = all.size(), point = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].id == 0x2003 && all[i].payload == Bytes{0x02} && status == all.size()) status = i;
    if (all[i].id == 0x2D03 && all[i].payload == Bytes{0x04, 0, 0} && point == all.size()) point = i;
  }
  EXPECT_LT(status, point);
  EXPECT_GE(rig.vc->FullReports(0x2003), 2u);
}

TEST(CockpitCalibration, AxisStepStoresTheLiveReadingAndAnswers) {
  Rig rig("c172");
  ASSERT_TRUE(rig.Online(0x2003));
  ASSERT_TRUE(rig.vc->SetPoint(0x2003, 0x2D05, 0, 500));
  ASSERT_EQ(rig.Run("CalibrateThrottleMax"), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2D05, {0x02, 0xF4, 0x01})));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2003, {0xFF, 0x01})));
  EXPECT_EQ(rig.vc->Point(0x2003, 0x2D05, 2), 500);
  // A step beyond the set stores nothing but is answered.
  rig.log.Clear();
  ASSERT_EQ(rig.Run("CalibrateFlaps20"), 1);  // [0x04] of a five-point set: point 4
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2D03, {0x04, 0x00, 0x00})));
  ASSERT_EQ(rig.Run("CalibrateThrottleSave"), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2003, {0xFF, 0x01}), 10000, 2));
  EXPECT_EQ(rig.log.Count(IdAndFirst(0x2D05, 0xFF)), 0u);
  const auto outs = rig.vc->Outputs(0x2003);
  ASSERT_FALSE(outs.empty());
  EXPECT_TRUE(outs.back().calibration);
  EXPECT_EQ(outs.back().payload, Bytes{0xFF});
}

TEST(CockpitCalibration, AnswerComesAfterItsDelayOrNotAtAll) {
  Rig rig("2007,2006");
  ASSERT_TRUE(rig.Online(0x2007));
  ASSERT_TRUE(rig.Online(0x2006));
  ASSERT_TRUE(rig.vc->SetCalibrationAnswer(0x2007, 3, 1500));
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 0), 1);
  ASSERT_TRUE(rig.WaitLast(0x2007, 0x3101));
  plat::SleepMs(200);
  EXPECT_EQ(rig.log.Count(IdAndFirst(0x2007, 0xFF)), 0u);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2007, {0xFF, 0x03})));
  // The backlight maximum of CalibrateMaxBackLight is a calibration step too.
  ASSERT_TRUE(rig.vc->SetCalibrationAnswer(0x2006, cockpit::kNoAnswer));
  ASSERT_EQ(rig.driver.CalibrateMaxBackLight(0x2006), 1);
  ASSERT_TRUE(rig.WaitLast(0x2006, 0x2A05));
  plat::SleepMs(300);
  EXPECT_EQ(rig.log.Count(IdAndFirst(0x2006, 0xFF)), 0u);
  EXPECT_TRUE(rig.vc->Outputs(0x2006).back().calibration);
  // A plain backlight level is not.
  ASSERT_EQ(rig.Run("SetTrimBackLight", 9), 1);
  ASSERT_TRUE(WaitUntil([&] { return rig.vc->Last(0x2006, 0x2A05, 0) == Bytes({0x00, 0x09}); }));
  EXPECT_FALSE(rig.vc->Outputs(0x2006).back().calibration);
}

TEST(CockpitCalibration, OneStepCanBeAnsweredOtherwise) {
  Rig rig("2007");
  ASSERT_TRUE(rig.Online(0x2007));
  ASSERT_EQ(cockpit::RunControl(*rig.vc, "answer 2007 2 0 3101 03", nullptr), "OK");
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 1), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2007, {0xFF, 0x01})));
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 2), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2007, {0xFF, 0x02})));
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointerSave"), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2007, {0xFF, 0x01}), 10000, 2));
  EXPECT_EQ(rig.log.Count(IdIs(0x2007, {0xFF, 0x02})), 1u);
}

TEST(CockpitCalibration, AGaugeStoresThePositionsOfItsPointsWhenTheSaveIsAccepted) {
  Rig rig("2007,2008");
  ASSERT_TRUE(rig.Online(0x2007));
  ASSERT_TRUE(rig.Online(0x2008));
  auto answered = [&](uint32_t code, size_t n) { return rig.log.WaitFor(IdAndFirst(code, 0xFF), 10000, n); };
  // Each point takes the position last commanded on its message id.
  ASSERT_EQ(rig.Run("SetAirspeedGaugePointer", 100), 1);
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 0), 1);
  ASSERT_TRUE(answered(0x2007, 1));
  ASSERT_EQ(rig.Run("SetAirspeedGaugePointer", 2500), 1);
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 1), 1);
  ASSERT_TRUE(answered(0x2007, 2));
  EXPECT_TRUE(rig.vc->StoredCalibration(0x2007, 0x3101).empty());  // not saved yet
  // A rejected point is not taken.
  ASSERT_TRUE(rig.vc->SetCalibrationAnswerFor(0x2007, 0x3101, 0x03, 2));
  ASSERT_EQ(rig.Run("SetAirspeedGaugePointer", 999), 1);
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 2), 1);
  ASSERT_TRUE(answered(0x2007, 3));
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointerSave"), 1);
  ASSERT_TRUE(answered(0x2007, 4));
  const std::map<uint8_t, uint16_t> expected{{0x01, 100}, {0x02, 2500}};
  EXPECT_EQ(rig.vc->StoredCalibration(0x2007, 0x3101), expected);
  EXPECT_EQ(cockpit::RunControl(*rig.vc, "stored 2007 3101", nullptr), "LIST 2\n01 100\n02 2500");

  // A refused save keeps what was stored; a save without points stores nothing new.
  ASSERT_TRUE(rig.vc->SetCalibrationAnswer(0x2007, 3));
  ASSERT_EQ(rig.Run("SetAirspeedGaugePointer", 7), 1);
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 0), 1);
  ASSERT_EQ(rig.Run("CalibrateAirspeedGaugePointerSave"), 1);
  ASSERT_TRUE(answered(0x2007, 6));
  EXPECT_EQ(rig.vc->StoredCalibration(0x2007, 0x3101), expected);

  // The backlight's step is its point and its save; an unanswered step keeps nothing.
  ASSERT_EQ(rig.Run("SetAltimeterGaugeBackLight", 200), 1);
  ASSERT_TRUE(WaitUntil([&] { return rig.vc->Last(0x2008, 0x2A08, 0) == Bytes({0x00, 200}); }));
  ASSERT_EQ(rig.driver.CalibrateMaxBackLight(0x2008), 1);
  ASSERT_TRUE(answered(0x2008, 1));
  EXPECT_EQ(rig.vc->StoredCalibration(0x2008, 0x2A08), (std::map<uint8_t, uint16_t>{{0x01, 200}}));
  ASSERT_TRUE(rig.vc->SetCalibrationAnswer(0x2008, cockpit::kNoAnswer));
  ASSERT_EQ(rig.Run("SetAltimeterGauge100Pointer", 640), 1);
  ASSERT_EQ(rig.Run("CalibrateAltimeterGauge100Pointer"), 1);
  ASSERT_EQ(rig.Run("CalibrateAltimeterGauge100PointerSave"), 1);
  ASSERT_TRUE(WaitUntil([&] { return rig.vc->Last(0x2008, 0x3102, 0xFF).has_value(); }));
  EXPECT_TRUE(rig.vc->StoredCalibration(0x2008, 0x3102).empty());
  EXPECT_EQ(cockpit::RunControl(*rig.vc, "stored 2008", nullptr), "LIST 1\n2A08 01 200");
  EXPECT_EQ(cockpit::RunControl(*rig.vc, "stored 2008 3102", nullptr), "LIST 0");
  EXPECT_EQ(cockpit::RunControl(*rig.vc, "stored 2099", nullptr).rfind("ERR", 0), 0u);
}

TEST(CockpitCarrier, EltAndHobbsGoToTheCarrierPanel) {
  Rig rig("c172");
  ASSERT_TRUE(rig.Online(0x2001));
  ASSERT_TRUE(WaitUntil([&] { return rig.driver.CarrierCode() == 0x2001; }));
  ASSERT_EQ(rig.Run("SetArtexEltIndicator", 1), 1);
  EXPECT_EQ(rig.WaitLast(0x2001, 0x2A01), Bytes({0x00, 0x01, 0x01, 0x20, 0x00, 0x00}));
  ASSERT_TRUE(rig.vc->SetEltCarrier(0x2003));
  ASSERT_TRUE(WaitUntil([&] { return rig.driver.CarrierCode() == 0x2003; }));
  ASSERT_EQ(rig.Run("SetHobbsMeter", 7), 1);
  EXPECT_EQ(rig.WaitLast(0x2003, 0x211B), Bytes({0x07, 0x03, 0x20, 0x00, 0x00}));
  EXPECT_FALSE(rig.vc->Last(0x2001, 0x211B));
  EXPECT_FALSE(rig.vc->SetEltCarrier(0x2007));
}

TEST(CockpitLoadUnits, ChannelOneUnitsTakeTheirCommandsAndEchoEnables) {
  Rig rig("c172cl");
  for (uint32_t c : {0x201E, 0x201F, 0x2020}) {
    ASSERT_TRUE(rig.Online(c));
    EXPECT_EQ(rig.driver.DeviceChannel(c), 1);
  }
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2004), 1);
  ASSERT_EQ(rig.Run("SetElecLaodPitchEnable", 1), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2126, {0x01})));
  EXPECT_EQ(rig.vc->Input(0x201E, 0x2126), 1u);
  ASSERT_EQ(rig.Run("SetElecLaodRollForce", std::bit_cast<uint32_t>(-12.5f)), 1);
  EXPECT_EQ(rig.WaitLast(0x201F, 0x311B), Bytes({0x00, 0x00, 0x00, 0x48, 0xC1}));
  ASSERT_EQ(rig.Run("SetElecLoadTrimStatus", 0x01020304), 1);
  for (uint32_t c : {0x201E, 0x201F, 0x2020}) EXPECT_EQ(rig.WaitLast(c, 0x3307), Bytes({4, 3, 2, 1}));
  // Without a yoke the pitch calibration goes on channel 0; the pitch unit takes it.
  ASSERT_TRUE(rig.vc->SetPoint(0x201E, 0x2D06, 0, 0x0101));
  ASSERT_EQ(rig.Run("CalibratePitchMin"), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2D06, {0x01, 0x01, 0x01})));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x201E, {0xFF, 0x01})));
  // A position command of the same id is no calibration step.
  ASSERT_EQ(rig.Run("SetElecLaodPitchPosition", 0x0203), 1);
  EXPECT_EQ(rig.WaitLast(0x201E, 0x2D06, 0), Bytes({0x00, 0x03, 0x02}));
  EXPECT_FALSE(rig.vc->Outputs(0x201E).back().calibration);
}

TEST(CockpitBreakers, TrippedBreakerPopsOut) {
  Rig rig("2002,2027");
  ASSERT_TRUE(rig.Online(0x2002));
  ASSERT_TRUE(rig.Online(0x2027));
  rig.log.Clear();
  ASSERT_EQ(rig.driver.CircuitBreakerTrip(0x2505), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2505, {0x01})));
  EXPECT_EQ(rig.vc->Input(0x2002, 0x2505), 1u);
  ASSERT_EQ(rig.driver.CircuitBreakerTrip(0x2530), 1);
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2530, {0x00})));
  EXPECT_EQ(rig.vc->Input(0x2027, 0x2530), 0u);
  EXPECT_EQ(rig.vc->Input(0x2027, 0x2531), 1u);
  EXPECT_EQ(rig.vc->Input(0x2002, 0x2506), 0u);
}

TEST(CockpitRouting, CommandsForAbsentDevicesAreKeptAsUnrouted) {
  Rig rig("2007");
  ASSERT_TRUE(rig.Online(0x2007));
  ASSERT_EQ(rig.driver.RequestFullReport(0x2009), 1);
  EXPECT_TRUE(WaitUntil([&] {
    for (const auto& r : rig.vc->Unrouted())
      if (r.messageId == 0x2009 && r.payload == Bytes{0x02}) return true;
    return false;
  }));
  EXPECT_TRUE(rig.vc->Outputs(0x2009).empty());
}

// ---- faults ----

TEST(CockpitFaults, SilentDeviceIsReportedGoneAndComesBack) {
  Rig rig("2007,2008");
  ASSERT_TRUE(rig.Online(0x2007));
  ASSERT_TRUE(rig.Online(0x2008));
  ASSERT_TRUE(rig.vc->SetFault(0x2007, Fault::Silent, true));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2007, {0x00, 0x00})));
  // The record goes once the report has been delivered.
  EXPECT_TRUE(WaitUntil([&] { return !rig.driver.IsDevicePresent(0x2007); }));
  EXPECT_TRUE(rig.driver.IsDevicePresent(0x2008));
  ASSERT_TRUE(rig.vc->ClearFaults(0x2007));
  // Back: it answers the polls again, more of them than a silent device may
  // miss, and keeps its record. (A full report of it that was on its way when
  // it fell silent can make the record again without a connect report, so
  // the connect report is not what shows it back.)
  const uint64_t polls = rig.vc->Polls(0x2007);
  EXPECT_TRUE(WaitUntil([&] { return rig.vc->Polls(0x2007) >= polls + 5; }));
  EXPECT_TRUE(rig.driver.IsDevicePresent(0x2007));
  EXPECT_EQ(rig.log.Count(IdIs(0x2007, {0x00, 0x00})), 1u);
}

TEST(CockpitFaults, TwinAnswersTwiceUnderOneCodeWithItsOwnSerial) {
  Rig rig("2018", [](VirtualCockpit& vc) { ASSERT_TRUE(vc.SetFault(0x2018, Fault::Twin, true)); });
  ASSERT_TRUE(rig.Online(0x2018));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2018, {0x03, 0x16, 0x05, 0x00, 0x20, 0x18})));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2018, {0x03, 0x16, 0x05, 0x00, 0x20, 0x19})));
  rig.log.Clear();
  ASSERT_TRUE(rig.vc->SetInput(0x2018, 0x2120, 5));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2120, {0x05}), 10000, 2));
}

TEST(CockpitFaults, ShortSerialAndVersionAreDropped) {
  Rig rig("200B", [](VirtualCockpit& vc) { ASSERT_TRUE(vc.SetFault(0x200B, Fault::Short, true)); });
  ASSERT_TRUE(rig.Online(0x200B));
  plat::SleepMs(200);
  EXPECT_EQ(rig.log.Count(IdAndFirst(0x200B, 0x03)), 0u);
  EXPECT_EQ(rig.log.Count(IdAndFirst(0x200B, 0x05)), 0u);
  char text[20] = {};
  ASSERT_TRUE(rig.driver.SerialNumber(0x200B, text));
  EXPECT_EQ(text[0], '\0');
}

TEST(CockpitFaults, MalformedDeviceNeverComesOnline) {
  Rig rig("2010", [](VirtualCockpit& vc) { ASSERT_TRUE(vc.SetFault(0x2010, Fault::Malformed, true)); });
  ASSERT_TRUE(WaitUntil([&] { return rig.vc->Polls(0x2010) >= 2; }));
  EXPECT_FALSE(rig.driver.IsDevicePresent(0x2010));
  EXPECT_EQ(rig.log.Count([](const Report& r) { return r.id == 0x2010; }), 0u);
}

TEST(CockpitFaults, ReorderedSegmentsReassembleAndADroppedOneLosesTheMessage) {
  Rig rig("2001");
  ASSERT_TRUE(rig.Online(0x2001));
  Bytes long20(20);
  for (size_t i = 0; i < long20.size(); ++i) long20[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(rig.vc->SetFault(0x2001, Fault::Reorder, true));
  ASSERT_TRUE(rig.vc->SendAs(0x2001, 0x2150, long20));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2150, long20)));
  ASSERT_TRUE(rig.vc->ClearFaults(0x2001));
  ASSERT_TRUE(rig.vc->SetFault(0x2001, Fault::DropSegment, true, 2));
  EXPECT_FALSE(rig.vc->SetFault(0x2001, Fault::DropSegment, true, 0));
  Bytes other = long20;
  other[0] = 0x55;
  ASSERT_TRUE(rig.vc->SendAs(0x2001, 0x2151, other));
  ASSERT_TRUE(rig.vc->ClearFaults(0x2001));
  Bytes third = long20;
  third[0] = 0x66;
  ASSERT_TRUE(rig.vc->SendAs(0x2001, 0x2151, third));
  EXPECT_TRUE(rig.log.WaitFor(IdIs(0x2151, third)));
  EXPECT_EQ(rig.log.Count([](const Report& r) { return r.id == 0x2151; }), 1u);
}

TEST(CockpitFaults, ReversedSegmentsArriveWhole) {
  Rig rig("2001");
  ASSERT_TRUE(rig.Online(0x2001));
  Bytes first(20), second(20);  // three segments each
  for (size_t i = 0; i < 20; ++i) {
    first[i] = static_cast<uint8_t>(0x80 + i);
    second[i] = static_cast<uint8_t>(i);
  }
  ASSERT_TRUE(rig.vc->SetFault(0x2001, Fault::Reverse, true));
  ASSERT_TRUE(rig.vc->SendAs(0x2001, 0x2152, first));  // segments 3, 2, 1
  ASSERT_TRUE(rig.vc->ClearFaults(0x2001));
  ASSERT_TRUE(rig.vc->SendAs(0x2001, 0x2152, second));
  ASSERT_TRUE(rig.log.WaitFor(IdIs(0x2152, second)));
  std::vector<Bytes> got;
  for (const Report& r : rig.log.All())
    if (r.id == 0x2152) got.push_back(r.payload);
  EXPECT_EQ(got, (std::vector<Bytes>{first, second}));
}

// Every calibration step of the driver's catalogue and the backlight maximum
// of every device, sent to the cockpits that have the devices they need: a
// device of the cockpit takes each as a calibration step (the one whose own
// description takes it) and answers it under its code; every device takes
// calibrate mode. A step no description takes would be kept apart
// unanswered, and fail here.
TEST(CockpitCalibration, EveryCalibrationStepTheDriverSendsIsTakenAndAnswered) {
  auto calibration = [](std::string_view name) {
    return name.rfind("Calibrate", 0) == 0 || name.rfind("Save", 0) == 0;
  };
  std::set<std::string> sent;
  for (const char* name : {"c172", "c172cl", "da40ng", "da42ng", "bell206"}) {
    SCOPED_TRACE(name);
    Rig rig(name);
    ASSERT_TRUE(WaitUntil([&] {
      for (uint32_t code : rig.vc->Codes())
        if (!rig.driver.IsDevicePresent(code)) return false;
      return true;
    }));
    // All steps go out at once: each one a device of the cockpit takes as a
    // calibration step, and each device answers every step it took.
    std::map<uint32_t, size_t> steps;  // by message id
    size_t count = 0;
    for (const qncan::NamedCommand& c : qncan::CommandTable()) {
      if (!calibration(c.name) || rig.Run(c.name, 1) != 1) continue;  // not one, or its device is not here
      sent.insert(c.name);
      ++steps[c.spec.messageId];
      ++count;
    }
    for (uint32_t code : rig.vc->Codes()) {
      if (rig.driver.CalibrateMaxBackLight(code) != 1) continue;
      ++steps[qncan::FindDevice(code)->backlightMessage];
      ++count;
    }
    auto taken = [&] {
      std::vector<cockpit::OutputRecord> out = rig.vc->Outputs();
      std::erase_if(out, [](const cockpit::OutputRecord& r) { return !r.calibration; });
      return out;
    };
    ASSERT_TRUE(WaitUntil([&] { return taken().size() + rig.vc->Unrouted().size() >= count; }));
    for (const auto& r : rig.vc->Unrouted()) ADD_FAILURE() << "no device took " << cockpit::RecordLine(r);
    const std::vector<cockpit::OutputRecord> took = taken();
    std::map<uint32_t, size_t> byId, byDevice;
    for (const cockpit::OutputRecord& r : took) {
      ++byId[r.messageId];
      ++byDevice[r.device];
    }
    EXPECT_EQ(byId, steps);
    for (const auto& [code, n] : byDevice)
      EXPECT_TRUE(rig.log.WaitFor(IdIs(code, {0xFF, 0x01}), ftdtest::kLongWaitMs, n)) << std::hex << code;
    for (uint32_t code : rig.vc->Codes()) {
      ASSERT_EQ(rig.driver.CalibrateMode(code, true), 1);
      EXPECT_TRUE(rig.log.WaitFor(IdIs(code, {0x08, 0x01}))) << std::hex << code;
    }
    EXPECT_TRUE(rig.vc->Unrouted().empty());
  }
  for (const qncan::NamedCommand& c : qncan::CommandTable()) {
    if (calibration(c.name)) {
      EXPECT_TRUE(sent.count(c.name)) << c.name << " went to no cockpit";
    }
  }
}

}  // namespace
