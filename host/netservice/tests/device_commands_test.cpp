// The device command table against the code catalogue, and the guard matrix
// of the device commands through the dispatcher with a recording driver.
#include <set>

#include "codes/catalogue.h"
#include "doubles.h"
#include "hostnet/device_commands.h"

namespace hostnet_test {
namespace {

using hostnet::CommandAction;
using hostnet::DeviceCommandTable;
using hostnet::DriverArgForm;
using hostnet::DriverOpArgForm;

// The comparison works both ways: a catalogue item without a row and a row without a catalogue
// item each break the equality of the two sets.
TEST(DeviceCommandTable, HoldsExactlyTheCataloguesClassFourCodes) {
  std::set<uint32_t> catalogue;
  for (const codes::DeviceInfo& d : codes::kDevices) {
    d.commandItems.ForEach([&](uint32_t item) { catalogue.insert(codes::MakeCode(4, d.deviceId, item)); });
  }
  std::set<uint32_t> table;
  for (const hostnet::DeviceCommand& row : DeviceCommandTable()) {
    // A set swallows a repeated code and would still equal the catalogue, so a second row for the
    // same code shows only in the result of insert.
    EXPECT_TRUE(table.insert(row.code).second) << std::hex << row.code << " twice";
    EXPECT_TRUE(codes::IsDeviceCommandCode(row.code)) << std::hex << row.code;
  }
  EXPECT_EQ(table, catalogue);
}

// Works on the table alone, without a dispatcher: the action of a row decides which argument form
// its operations must have, and the trace names the code of a row that fails.
TEST(DeviceCommandTable, EveryOperationGetsTheArgumentItTakes) {
  for (const hostnet::DeviceCommand& row : DeviceCommandTable()) {
    SCOPED_TRACE(::testing::Message() << std::hex << row.code);
    switch (row.action) {
      case CommandAction::Call:
      case CommandAction::IfCalibrating:
      case CommandAction::IfNotCalibrating:
        // The breaker trip takes the breaker's message id.
        EXPECT_NE(DriverOpArgForm(row.op), DriverArgForm::None);
        break;
      // Either operation may receive the command's value, depending on the calibrate bit, so both
      // must take one. In the matrix below 0x40F009 with 77 becomes SetAttitudeGaugeRoll 77 with
      // the bit set and SetAttitudeGaugeRollAngle 77 without it.
      case CommandAction::ByCalibrateBit:
        EXPECT_EQ(DriverOpArgForm(row.op), DriverArgForm::Value);
        EXPECT_EQ(DriverOpArgForm(row.alt), DriverArgForm::Value);
        break;
      case CommandAction::CallNoArg:
        EXPECT_EQ(DriverOpArgForm(row.op), DriverArgForm::None);
        break;
      case CommandAction::Points:
        EXPECT_EQ(DriverOpArgForm(row.op), DriverArgForm::Value);
        EXPECT_EQ(DriverOpArgForm(row.alt), DriverArgForm::None);
        // The names must pair up, so that a row cannot calibrate one pointer and save another:
        // CalibrateAirspeedGaugePointer goes with CalibrateAirspeedGaugePointerSave.
        EXPECT_EQ(std::string(hostnet::DriverOpName(row.op)) + "Save", hostnet::DriverOpName(row.alt));
        break;
      case CommandAction::Choice:
        // An assertion, not an expectation: it ends the whole test, so the rows after a failing
        // one are not looked at.
        ASSERT_GT(row.choiceCount, 1);
        for (int i = 0; i < row.choiceCount; ++i) {
          EXPECT_EQ(DriverOpArgForm(row.choices[i]), DriverArgForm::None);
        }
        // Several choices share one save, as CalibrateThrottleMax and CalibrateThrottleSave do, so
        // only the ending of the name can be checked here.
        EXPECT_TRUE(hostnet::DriverOpName(row.alt).ends_with("Save"));
        break;
      default:
        break;
    }
  }
}

class GuardMatrix : public ServiceFixture {};

// One command together with the device state it meets and the driver calls that must come of it.
struct GuardCase {
  uint32_t code;
  uint32_t value;
  uint32_t deviceCode;  // whose block sets the mode and the calibrate bit
  // 2 is the test mode that the guarded commands need; with 0 or 1 they must not reach the driver.
  uint8_t mode;
  bool calibrating;
  // Empty means that the driver must not be called at all. An operation without an argument is
  // recorded with the value 0.
  std::vector<DriverCall> expected;
};

TEST_F(GuardMatrix, DeviceCommandsFollowModeCalibrateBitAndRanges) {
  // Whether the whole value or its low byte counts differs by command. 0x40D006 compares the whole
  // value, so 0x100 is out of range although its low byte is 0. 0x426005 picks by the low byte:
  // 0x103 gives point 3 and goes on as 0x103, and 0x1FF gives 255, the save. The transforms differ
  // too: 0x40900B turns 0x80000000 into 1, so a test of the low byte would not do, while 0x429006
  // cuts 0x1FF to 0xFF.
  const std::vector<GuardCase> cases = {
      // Test-mode guard.
      {0x40D008, 300, 0x2007, 1, false, {}},
      {0x40D008, 300, 0x2007, 0, false, {}},
      {0x40D008, 300, 0x2007, 2, false, {{"SetAirspeedGaugePointer", 300}}},
      {0x40D001, 9, 0x2007, 1, false, {}},
      {0x40D001, 9, 0x2007, 2, false, {{"SetAirspeedGaugeBackLight", 9}}},
      {0x411001, 5, 0x2000, 2, false, {{"SetSwitchPanleBackLight", 5}}},
      {0x411001, 5, 0x2000, 1, false, {}},
      // Point ranges: airspeed 0-10 in every mode.
      {0x40D006, 10, 0x2007, 1, false, {{"CalibrateAirspeedGaugePointer", 10}}},
      {0x40D006, 11, 0x2007, 1, false, {}},
      {0x40D006, 255, 0x2007, 1, false, {{"CalibrateAirspeedGaugePointerSave", 0}}},
      {0x40D006, 0x100, 0x2007, 2, false, {}},
      // Fuel gauge points only in test mode.
      {0x413007, 0, 0x200C, 1, false, {}},
      {0x413007, 1, 0x200C, 2, false, {{"CalibrateFuelGaugeLeftFuelPointer", 1}}},
      {0x413007, 0x101, 0x200C, 2, false, {}},
      // Bell 206 / DA: the low byte picks, the whole value goes on.
      {0x426005, 0x103, 0x2025, 2, false, {{"CalibrateBell206YokeElevators", 0x103}}},
      {0x426005, 0x1FF, 0x2025, 2, false, {{"CalibrateBell206YokeElevatorsSave", 0}}},
      {0x426005, 4, 0x2025, 2, false, {}},
      {0x426005, 3, 0x2025, 1, false, {}},
      // The pedals' and the collective's points follow their own blocks (the
      // devices that take and answer them), not the cyclic's.
      {0x427005, 2, 0x2023, 2, false, {{"CalibrateBell206Rudder", 2}}},
      {0x427005, 2, 0x2023, 1, false, {}},
      {0x428005, 1, 0x2024, 2, false, {{"CalibrateBell206PitchLeverThrottle", 1}}},
      {0x428006, 255, 0x2024, 2, false, {{"CalibrateBell206PitchLeverPropPitchSave", 0}}},
      {0x428006, 0, 0x2024, 1, false, {}},
      {0x42A00F, 2, 0x2027, 2, false, {{"CalibrateDA42NGLhFuelSelector", 2}}},
      {0x42A00F, 3, 0x2027, 2, false, {}},
      // Backlight calibration: 0 starts, 255 saves, anything else nothing.
      {0x404006, 0, 0x2001, 1, false, {{"CalibrateMaxBackLight", 0x2001}}},
      {0x404006, 255, 0x2001, 1, false, {{"CalibrateMaxBackLightSave", 0x2001}}},
      {0x404006, 1, 0x2001, 2, false, {}},
      {0x40D007, 0, 0x2007, 0, false, {{"CalibrateMaxBackLight", 0x2007}}},
      {0x413006, 0, 0x200C, 1, false, {}},
      {0x413006, 0, 0x200C, 2, false, {{"CalibrateMaxBackLight", 0x200C}}},
      {0x41E006, 255, 0x2017, 2, false, {{"CalibrateMaxBackLightSave", 0x2017}}},
      {0x41E006, 255, 0x2017, 1, false, {}},
      // Calibrate-mode bit.
      {0x40F009, 77, 0x2009, 2, true, {{"SetAttitudeGaugeRoll", 77}}},
      {0x40F009, 77, 0x2009, 2, false, {{"SetAttitudeGaugeRollAngle", 77}}},
      {0x40F00A, 5, 0x2009, 2, false, {{"SetAttitudeGaugePitchAngle", 5}}},
      {0x40F009, 77, 0x2009, 1, true, {}},
      {0x40E00C, 40, 0x2008, 2, true, {{"SetAltimeterGauge100Pointer", 40}}},
      {0x40E00C, 40, 0x2008, 2, false, {}},
      {0x40E00E, 40, 0x2008, 1, true, {}},
      {0x41900D, 3, 0x2012, 2, false, {{"SetVor1IndicatorGaugeStatus", 3}}},
      {0x41900D, 3, 0x2012, 2, true, {}},
      {0x41900E, 3, 0x2012, 2, true, {{"SetVor1IndicatorGaugeStatusPointer", 3}}},
      {0x41A00B, 3, 0x2013, 2, true, {}},
      {0x41A00C, 3, 0x2013, 2, false, {}},
      // Value transforms.
      {0x404008, 7, 0x2001, 2, false, {{"SetArtexEltIndicator", 1}}},
      {0x40900F, 0, 0x2006, 2, false, {{"SetHobbsMeter", 0}}},
      {0x409010, 1234, 0x2006, 2, false, {{"SetTrimWheelControlTime", 1234}}},
      {0x40900B, 0x80000000u, 0x2006, 2, false, {{"SetTrimWheelMotorEnable", 1}}},
      {0x42A006, 0x100, 0x2027, 2, false, {{"SetDA42NGEltLed", 1}}},
      {0x429006, 0x1FF, 0x2026, 2, false, {{"SetDA40NGEltLed", 0xFF}}},
      {0x40900D, 99, 0x2006, 2, false, {{"SaveTrimBackLightColorTemperature", 0}}},
      // Choices.
      {0x405006, 1, 0x2003, 0, false, {{"CalibrateThrottleMax", 0}}},
      {0x405006, 2, 0x2003, 0, false, {}},
      {0x405006, 255, 0x2003, 0, false, {{"CalibrateThrottleSave", 0}}},
      {0x405008, 3, 0x2003, 1, false, {{"CalibrateFlaps20", 0}}},
      {0x41100E, 2, 0x2000, 1, false, {{"CalibrateRudderNoneLow", 0}}},
      {0x407005, 0x103, 0x2004, 1, false, {}},
      // Commands that run in every mode.
      {0x406007, 0x2503, 0x2002, 0, false, {{"CircuitBreakerTrip", 0x2503}}},
      {0x40D004, 5, 0x2007, 0, false, {{"QNDeviceEnterCalibrateMode", 0x2007}}},
      {0x40D004, 0, 0x2007, 0, false, {{"QNDeviceQuitCalibrateMode", 0x2007}}},
      {0x40D003, 0, 0x2007, 0, false, {{"QNDeviceEnterUpdateMode", 0x2007}}},
      {0x407003, 1, 0x2004, 0, false, {{"QNDeviceEnterCalibrateMode", 0x2004}}},
      {0x425003, 0, 0x2021, 0, false, {{"QNDeviceEnterUpdateMode", 0x2021}}},
      // Codes without a row.
      {0x409009, 1, 0x2006, 2, false, {}},
      {0x42A00B, 1, 0x2027, 2, false, {}},
      {0x425001, 1, 0x2021, 2, false, {}},
      {0x425004, 1, 0x2021, 2, false, {}},
      {0x42B001, 1, 0x2027, 2, false, {}},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << c.code << " value 0x" << c.value << std::dec
                                      << " mode " << int(c.mode) << " calibrating " << c.calibrating);
    // The rows share one fixture and the blocks keep their state, so mode and calibrate bit are
    // both set anew before each send.
    SetMode(c.deviceCode, c.mode);
    SetCalibrating(c.deviceCode, c.calibrating);
    Send(c.code, c.value);
    // Taking the calls also empties the recording, so a call from one row cannot be counted for
    // the next.
    EXPECT_EQ(driver.Take(), c.expected);
  }
}

TEST_F(GuardMatrix, ModeItemTakesOnlyZeroToTwo) {
  SetMode(0x2007, 1);
  Send(0x40D002, 3);
  EXPECT_EQ(Block(0x2007)[44], 1);
  // The low byte 2 would be a valid mode; the block keeps 1 because the whole value is checked.
  Send(0x40D002, 0x102);
  EXPECT_EQ(Block(0x2007)[44], 1);
  Send(0x40D002, 2);
  EXPECT_EQ(Block(0x2007)[44], 2);
  // Now the guarded pointer command goes to the driver.
  Send(0x40D008, 120);
  // The mode stored by the command is the one the guard reads. The exact list also shows that the
  // mode commands before it called no driver operation.
  EXPECT_EQ(driver.Take(), (std::vector<DriverCall>{{"SetAirspeedGaugePointer", 120}}));
  // The yoke's mode is item 001.
  Send(0x407001, 2);
  EXPECT_EQ(Block(0x2004)[44], 2);
  // The console block takes its mode like a device.
  Send(0x411002, 2);
  EXPECT_EQ(blocks.Console().header.DeviceMode, 2);
  EXPECT_TRUE(driver.Take().empty());
}

TEST_F(GuardMatrix, ResetAnswerWritesTheLowByte) {
  // Starts from a value other than 0, so that the stored low byte of 0x100 can be told from no
  // write at all.
  Block(0x2008)[46] = 3;
  Send(0x40E005, 0x100);
  EXPECT_EQ(Block(0x2008)[46], 0);
}

// One command sent to the rudder acts on two blocks, 0x2005 and 0x2020, depending on a presence
// bit in the rudder's own block.
TEST_F(GuardMatrix, RudderCommonItemsReachTheLoadUnitWhileItIsPresent) {
  uint8_t* rudder = Block(0x2005);
  uint8_t* loadUnit = Block(0x2020);
  // Absent load unit: the rudder alone.
  Send(0x408001, 2);
  EXPECT_EQ(rudder[44], 2);
  EXPECT_EQ(loadUnit[44], 0);
  Send(0x408003, 1);
  EXPECT_EQ(driver.Take(), (std::vector<DriverCall>{{"QNDeviceEnterCalibrateMode", 0x2005}}));

  // Bit 0x40 of byte 48 marks the load unit as present. From here on the same codes must change
  // both blocks.
  rudder[48] |= 0x40;
  Send(0x408001, 1);
  EXPECT_EQ(rudder[44], 1);
  EXPECT_EQ(loadUnit[44], 1);
  // A mode out of range is refused for both, so the two blocks cannot drift apart.
  Send(0x408001, 5);
  EXPECT_EQ(rudder[44], 1);
  EXPECT_EQ(loadUnit[44], 1);
  Send(0x408003, 0);
  // The order is part of the expectation: the load unit is called first, then the rudder.
  EXPECT_EQ(driver.Take(), (std::vector<DriverCall>{{"QNDeviceQuitCalibrateMode", 0x2020},
                                                    {"QNDeviceQuitCalibrateMode", 0x2005}}));
  // The reset answer is cut to its low byte, 0x203 to 3, and stored in both blocks.
  Send(0x408004, 0x203);
  EXPECT_EQ(rudder[46], 3);
  EXPECT_EQ(loadUnit[46], 3);
}

}  // namespace
}  // namespace hostnet_test
