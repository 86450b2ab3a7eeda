// Device state blocks: one fixed-size record per cockpit device type, holding
// the device's identity, mode and status and the last reported state of its
// inputs. All multi-byte fields are little-endian; the records are packed and
// travel whole in the host's reports, so every size and key offset is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codes/catalogue.h"

namespace hostcore {

#pragma pack(push, 1)

// The first 49 bytes of every block.
struct DeviceStateBlockHeader {
  uint16_t deviceCode;      // set at the first full report; 0 while never answered
  uint16_t reserved;
  char serialText[20];      // 10 BCD digit characters and a NUL
  char versionText[20];     // "%x.%02x" of the firmware version
  uint8_t DeviceMode;       // 0 never answered, 1 at the first full report, 2 test
  uint8_t fullReportCount;  // full-report messages since the block was zeroed, at most 2
  uint8_t deviceState;      // last calibration answer (1, 2 or 3)
  uint8_t sameDeviceCount;  // refreshed by every GetDeviceBlock
  uint8_t statusFlags;      // bit 0 online, bit 1 status 254, bit 2 calibrate mode,
                            // bits 3-7 input bits of some devices
};
static_assert(sizeof(DeviceStateBlockHeader) == 49);
static_assert(offsetof(DeviceStateBlockHeader, serialText) == 4);
static_assert(offsetof(DeviceStateBlockHeader, versionText) == 24);
static_assert(offsetof(DeviceStateBlockHeader, DeviceMode) == 44);
static_assert(offsetof(DeviceStateBlockHeader, fullReportCount) == 45);
static_assert(offsetof(DeviceStateBlockHeader, deviceState) == 46);
static_assert(offsetof(DeviceStateBlockHeader, sameDeviceCount) == 47);
static_assert(offsetof(DeviceStateBlockHeader, statusFlags) == 48);

inline constexpr uint8_t kFlagOnline = 0x01;
inline constexpr uint8_t kFlagStatus254 = 0x02;
inline constexpr uint8_t kFlagCalibrateMode = 0x04;

// Calibration points of one axis: point 0, a marker byte holding the set's
// last index, one spare byte, then points 1..N-1.
template <int N>
struct PointSet {
  static_assert(N >= 2);
  uint16_t point0;
  uint8_t marker;
  uint8_t reserved;
  uint16_t points[N - 1];

  uint16_t Point(int i) const { return i == 0 ? point0 : points[i - 1]; }
};
static_assert(sizeof(PointSet<3>) == 8);
static_assert(sizeof(PointSet<4>) == 10);
static_assert(sizeof(PointSet<5>) == 12);

// The trim wheel's three points (trim unit 0x2AFF, DA42NG 0x311D): point 1
// and point 2 stand in swapped places and the word before them is cleared.
struct TrimWheelPoints {
  uint16_t point0;
  uint8_t marker;
  uint8_t reserved;
  uint16_t cleared;
  uint16_t point2;
  uint16_t point1;
};
static_assert(sizeof(TrimWheelPoints) == 10);

// Devices with the header only (gauges without inputs, the load units).
template <std::size_t Bytes>
struct PlainBlock {
  DeviceStateBlockHeader header;
  uint8_t reserved[Bytes - sizeof(DeviceStateBlockHeader)];
};

struct SwitchPanelBlock {            // 0x2001; header byte 48 bits 3-7: 0x2101-0x2105
  DeviceStateBlockHeader header;
  uint8_t switches;                  // 49: bits 0-6 0x2106-0x210C, bit 7 carries the ELT switch
  uint8_t eltSwitch;                 // 50: bit 0 ELT switch state
  uint8_t selector;                  // 51: payload byte 0 of 0x2100
  uint16_t axis[4];                  // 52, 54, 56, 58: 0x2CFF, 0x2D00, 0x2D01, 0x2D02
};
static_assert(offsetof(SwitchPanelBlock, selector) == 51);
static_assert(offsetof(SwitchPanelBlock, axis) == 52);

struct BreakerPanelBlock {           // 0x2002; header byte 48 bits 3-7: 0x2500-0x2504
  DeviceStateBlockHeader header;
  uint8_t breakers[4];               // 49-52 (52 bit 7 carries the ELT switch)
  uint8_t eltSwitch;                 // 53: bit 0
  uint8_t value;                     // 54: payload byte 0 of 0x210D
  uint8_t reserved;
};
static_assert(offsetof(BreakerPanelBlock, value) == 54);

struct ThrottlePanelBlock {          // 0x2003; header byte 48 bits 3-6: 0x210E-0x2111, bit 7 ELT carrier
  DeviceStateBlockHeader header;
  uint8_t eltSwitch;                 // 49: bit 0
  PointSet<3> points2D05;            // 50
  PointSet<3> points2D04;            // 58
  PointSet<5> flaps;                 // 66: 0x2D03
  PointSet<3> flapsPointer;          // 78: 0x30FF
  uint8_t reserved[4];
};
static_assert(offsetof(ThrottlePanelBlock, points2D05) == 50);
static_assert(offsetof(ThrottlePanelBlock, points2D04) == 58);
static_assert(offsetof(ThrottlePanelBlock, flaps) == 66);
static_assert(offsetof(ThrottlePanelBlock, flapsPointer) == 78);

struct YokeBlock {                   // 0x2004; header byte 48 bits 3-5: 0x2112-0x2114, bits 6-7 ELT
  DeviceStateBlockHeader header;
  uint8_t flags;                     // 49: bit 0 both load units reported in full, bits 1-2 0x2126-0x2127
  uint8_t value2115;                 // 50
  uint8_t value2116;                 // 51
  PointSet<5> pitch;                 // 52: 0x2D06
  PointSet<5> roll;                  // 64: 0x2D07
};
static_assert(offsetof(YokeBlock, flags) == 49);
static_assert(offsetof(YokeBlock, pitch) == 52);
static_assert(offsetof(YokeBlock, roll) == 64);

struct RudderBlock {                 // 0x2005; header byte 48: bit 3 0x2117, bits 4-5 ELT,
  DeviceStateBlockHeader header;     // bit 6 load unit reported in full, bit 7 0x2128
  uint8_t reserved;
  PointSet<5> rudder;                // 50: 0x2D0A
  PointSet<3> leftBrake;             // 62: 0x2D08
  PointSet<3> rightBrake;            // 70: 0x2D09
};
static_assert(offsetof(RudderBlock, rudder) == 50);
static_assert(offsetof(RudderBlock, leftBrake) == 62);
static_assert(offsetof(RudderBlock, rightBrake) == 70);

struct TrimBlock {                   // 0x2006; header byte 48: bits 3-4 0x2119, 5-6 ELT, 7 0x212A
  DeviceStateBlockHeader header;
  uint8_t reserved;
  PointSet<3> pointer;               // 50: 0x3100
  TrimWheelPoints wheel;             // 58: 0x2AFF
  uint8_t value2118;                 // 68
  uint8_t reserved2;
};
static_assert(offsetof(TrimBlock, pointer) == 50);
static_assert(offsetof(TrimBlock, wheel) == 58);
static_assert(offsetof(TrimBlock, value2118) == 68);

struct AltimeterBlock {              // 0x2008
  DeviceStateBlockHeader header;
  uint8_t reserved[83];
  uint16_t pressure;                 // 132: 0x2D0B with point 0
};
static_assert(offsetof(AltimeterBlock, pressure) == 132);

struct HeadingIndicatorBlock {       // 0x2011
  DeviceStateBlockHeader header;
  uint8_t reserved;
  uint16_t value2B00;                // 50
  uint16_t value2B01;                // 52
};
static_assert(offsetof(HeadingIndicatorBlock, value2B00) == 50);

struct IndicatorAxisBlock {          // 0x2012, 0x2013, 0x2014
  DeviceStateBlockHeader header;
  uint8_t reserved;
  uint16_t axis;                     // 50: 0x2D0C, 0x2D0D, 0x2D0E
};
static_assert(offsetof(IndicatorAxisBlock, axis) == 50);

struct Kma26Block {                  // 0x2017
  DeviceStateBlockHeader header;
  uint8_t key10;                     // 49: bit 10
  uint8_t reserved;
  uint8_t keys[10];                  // 51-60: bits 0-9
  uint8_t encoder2B03;               // 61
  uint8_t encoder2B02;               // 62
  uint8_t reserved2;
  uint8_t selector64;                // 64: bits 17-21
  uint8_t selector65;                // 65: bits 11-13
  uint8_t selector66;                // 66: bits 14-16
  uint8_t reserved3[3];
};
static_assert(offsetof(Kma26Block, keys) == 51);
static_assert(offsetof(Kma26Block, encoder2B03) == 61);
static_assert(offsetof(Kma26Block, selector64) == 64);

struct Kx155aBlock {                 // 0x2018, 0x2019
  DeviceStateBlockHeader header;
  uint8_t keys[8];                   // 49-56
  uint8_t reserved[2];
  uint8_t encoders[4];               // 59-62
  uint8_t reserved2[7];
  uint16_t comPresets[32];           // 70-133: the radio's COM preset list
  uint8_t reserved3[8];
};
static_assert(offsetof(Kx155aBlock, encoders) == 59);
static_assert(offsetof(Kx155aBlock, comPresets) == 70);

struct Kap140Block {                 // 0x201A
  DeviceStateBlockHeader header;
  uint8_t keys[10];                  // 49-58
  uint8_t reserved;
  uint8_t encoder2B0C;               // 60
  uint8_t encoder2B0D;               // 61
  uint8_t reserved2[6];
};
static_assert(offsetof(Kap140Block, encoder2B0C) == 60);

struct Kr87Block {                   // 0x201B
  DeviceStateBlockHeader header;
  uint8_t keys[7];                   // 49-55
  uint8_t encoder2B0F;               // 56
  uint8_t encoder2B0E;               // 57
  uint8_t reserved[2];
};
static_assert(offsetof(Kr87Block, encoder2B0F) == 56);

struct Kn62aBlock {                  // 0x201C
  DeviceStateBlockHeader header;
  uint8_t key0;                      // 49
  uint8_t key4;                      // 50
  uint8_t selector;                  // 51: bits 1-3
  uint8_t encoder2B10;               // 52
  uint8_t encoder2B11;               // 53
  uint8_t reserved[10];
};
static_assert(offsetof(Kn62aBlock, encoder2B10) == 52);

struct Kt76cBlock {                  // 0x201D
  DeviceStateBlockHeader header;
  uint8_t keys[11];                  // 49-59: bits 0-10
  uint8_t selector;                  // 60: bits 11-15
  uint8_t reserved;
};
static_assert(offsetof(Kt76cBlock, selector) == 60);

struct WarnPanelBlock {              // 0x2021
  DeviceStateBlockHeader header;
  uint8_t key3;                      // 49
  uint8_t key4;                      // 50
  uint8_t selector;                  // 51: bits 0-2
  uint8_t reserved[2];
};
static_assert(offsetof(WarnPanelBlock, selector) == 51);

struct Bell206RudderBlock {          // 0x2023
  DeviceStateBlockHeader header;
  uint8_t reserved;
  PointSet<5> rudder;                // 50: 0x2D0F
};
static_assert(offsetof(Bell206RudderBlock, rudder) == 50);

struct Bell206PitchLeverBlock {      // 0x2024
  DeviceStateBlockHeader header;
  uint8_t key4;                      // 49
  uint8_t selector01;                // 50: bits 0-1
  uint8_t selector23;                // 51: bits 2-3
  PointSet<3> propPitch;             // 52: 0x2D12
  PointSet<3> throttle;              // 60: 0x2D13
};
static_assert(offsetof(Bell206PitchLeverBlock, propPitch) == 52);
static_assert(offsetof(Bell206PitchLeverBlock, throttle) == 60);

struct Bell206YokeBlock {            // 0x2025
  DeviceStateBlockHeader header;
  uint8_t key4;                      // 49
  uint8_t key7;                      // 50
  uint8_t key8;                      // 51
  uint8_t selector56;                // 52: bits 5-6
  uint8_t selector0123;              // 53: bits 0-3
  PointSet<5> aileron;               // 54: 0x2D11
  PointSet<5> elevator;              // 66: 0x2D10
};
static_assert(offsetof(Bell206YokeBlock, aileron) == 54);
static_assert(offsetof(Bell206YokeBlock, elevator) == 66);

struct Da40ngBlock {                 // 0x2026; header byte 48 bit 4: ELT switch
  DeviceStateBlockHeader header;
  uint8_t value2139;                 // 49
  uint8_t switches50;                // 50
  uint8_t value212F;                 // 51
  uint8_t switches52;                // 52
  uint8_t value2134;                 // 53
  uint8_t switches54;                // 54
  uint8_t value2115;                 // 55
  uint8_t value2116;                 // 56
  uint8_t switches57;                // 57
  uint16_t axis2D00;                 // 58
  uint16_t axis2CFF;                 // 60
  PointSet<4> fuelSelector;          // 62: 0x2D15
  PointSet<5> pitch;                 // 72: 0x2D06
  PointSet<5> roll;                  // 84: 0x2D07
  PointSet<5> rudder;                // 96: 0x2D0A
  PointSet<3> leftBrake;             // 108: 0x2D08
  PointSet<3> rightBrake;            // 116: 0x2D09
  PointSet<3> rudderTrim;            // 124: 0x2D14
  PointSet<3> throttle;              // 132: 0x2D05
  uint16_t trimWheel;                // 140: 0x2AFF with point 0
  uint8_t reserved[8];
};
static_assert(offsetof(Da40ngBlock, axis2D00) == 58);
static_assert(offsetof(Da40ngBlock, fuelSelector) == 62);
static_assert(offsetof(Da40ngBlock, pitch) == 72);
static_assert(offsetof(Da40ngBlock, throttle) == 132);
static_assert(offsetof(Da40ngBlock, trimWheel) == 140);

struct Da42ngBlock {                 // 0x2027; header byte 48: bits 3-4 0x2164, bit 5 reported in full
  DeviceStateBlockHeader header;
  uint8_t switches49;                // 49: bits 1-5
  uint8_t value213F;                 // 50
  uint8_t switches51;                // 51
  uint8_t value2142;                 // 52
  uint8_t switches53;                // 53
  uint8_t value2146;                 // 54
  uint8_t switches55;                // 55
  uint8_t switch214A;                // 56
  uint8_t switches57;                // 57
  uint8_t value214D;                 // 58
  uint8_t switches59;                // 59
  uint8_t values2155[3];             // 60-62
  uint8_t switches63;                // 63
  uint8_t switch215F;                // 64
  uint8_t switch2160;                // 65
  uint8_t switches66;                // 66: bits 0-1 from 0x2166
  uint8_t breakers[45];              // 67-111: 0x2523-0x254F
  uint16_t axis2D16;                 // 112
  uint16_t axis2D17;                 // 114
  PointSet<4> leftFuelSelector;      // 116: 0x2D20
  PointSet<4> rightFuelSelector;     // 126: 0x2D21
  PointSet<5> pitch;                 // 136: 0x2D18
  PointSet<5> roll;                  // 148: 0x2D19
  PointSet<5> rudder;                // 160: 0x2D1C
  PointSet<3> leftBrake;             // 172: 0x2D1A
  PointSet<3> rightBrake;            // 180: 0x2D1B
  PointSet<3> rudderTrim;            // 188: 0x2D1D
  PointSet<3> leftThrottle;          // 196: 0x2D1E
  PointSet<3> rightThrottle;         // 204: 0x2D1F
  TrimWheelPoints trimWheel;         // 212: 0x311D
};
static_assert(offsetof(Da42ngBlock, breakers) == 67);
static_assert(offsetof(Da42ngBlock, axis2D16) == 112);
static_assert(offsetof(Da42ngBlock, leftFuelSelector) == 116);
static_assert(offsetof(Da42ngBlock, rightThrottle) == 204);
static_assert(offsetof(Da42ngBlock, trimWheel) == 212);

// The console block: written only by the dispatcher, never by a device.
struct ConsoleStateBlock {
  DeviceStateBlockHeader header;     // mode at 44, byte 46
  uint8_t reserved[13];
  uint8_t aileronTrimPercent;        // 62
  uint8_t reserved2[3];
  uint8_t rudderTrimPercent;         // 66
  uint8_t reserved3[91];
  uint8_t rudderValuePercent;        // 158
  uint8_t reserved4[25];
};
static_assert(offsetof(ConsoleStateBlock, aileronTrimPercent) == 62);
static_assert(offsetof(ConsoleStateBlock, rudderTrimPercent) == 66);
static_assert(offsetof(ConsoleStateBlock, rudderValuePercent) == 158);

using AirspeedGaugeBlock = PlainBlock<72>;
using AttitudeGaugeBlock = PlainBlock<80>;
using CompassGaugeBlock = PlainBlock<52>;
using DigitalClockBlock = PlainBlock<50>;  // header byte 48 bits 3-5: 0x211C-0x211E
using FuelGaugeBlock = PlainBlock<50>;
using FuelFlowGaugeBlock = PlainBlock<50>;
using TempPressureGaugeBlock = PlainBlock<50>;
using PullAmmeterGaugeBlock = PlainBlock<50>;
using TurnCoordinatorGaugeBlock = PlainBlock<50>;
using VerticalSpeedGaugeBlock = PlainBlock<50>;
using TachmeterGaugeBlock = PlainBlock<50>;
using LoadUnitBlock = PlainBlock<50>;       // 0x201E, 0x201F, 0x2020 (internal)

#pragma pack(pop)

// Size of the block of a device code: the device table's block size, 50 for
// the three load units, 0 for a code without a block (0x2022 and codes
// outside 0x2000-0x2027).
constexpr uint32_t DeviceBlockBytes(uint32_t deviceCode) {
  if (deviceCode >= 0x201E && deviceCode <= 0x2020) return sizeof(LoadUnitBlock);
  if (deviceCode < 0x2000 || deviceCode > 0x2027) return 0;
  for (const codes::DeviceInfo& d : codes::kDevices) {
    if (d.deviceCode != 0 && d.deviceCode == deviceCode) return d.blockBytes;
  }
  return 0;
}

// Each layout has exactly the device table's block size.
static_assert(sizeof(SwitchPanelBlock) == DeviceBlockBytes(0x2001));
static_assert(sizeof(BreakerPanelBlock) == DeviceBlockBytes(0x2002));
static_assert(sizeof(ThrottlePanelBlock) == DeviceBlockBytes(0x2003));
static_assert(sizeof(YokeBlock) == DeviceBlockBytes(0x2004));
static_assert(sizeof(RudderBlock) == DeviceBlockBytes(0x2005));
static_assert(sizeof(TrimBlock) == DeviceBlockBytes(0x2006));
static_assert(sizeof(AirspeedGaugeBlock) == DeviceBlockBytes(0x2007));
static_assert(sizeof(AltimeterBlock) == DeviceBlockBytes(0x2008));
static_assert(sizeof(AttitudeGaugeBlock) == DeviceBlockBytes(0x2009));
static_assert(sizeof(CompassGaugeBlock) == DeviceBlockBytes(0x200A));
static_assert(sizeof(DigitalClockBlock) == DeviceBlockBytes(0x200B));
static_assert(sizeof(FuelGaugeBlock) == DeviceBlockBytes(0x200C));
static_assert(sizeof(FuelFlowGaugeBlock) == DeviceBlockBytes(0x200D));
static_assert(sizeof(TempPressureGaugeBlock) == DeviceBlockBytes(0x200E));
static_assert(sizeof(PullAmmeterGaugeBlock) == DeviceBlockBytes(0x200F));
static_assert(sizeof(TurnCoordinatorGaugeBlock) == DeviceBlockBytes(0x2010));
static_assert(sizeof(HeadingIndicatorBlock) == DeviceBlockBytes(0x2011));
static_assert(sizeof(IndicatorAxisBlock) == DeviceBlockBytes(0x2012));
static_assert(sizeof(IndicatorAxisBlock) == DeviceBlockBytes(0x2013));
static_assert(sizeof(IndicatorAxisBlock) == DeviceBlockBytes(0x2014));
static_assert(sizeof(VerticalSpeedGaugeBlock) == DeviceBlockBytes(0x2015));
static_assert(sizeof(TachmeterGaugeBlock) == DeviceBlockBytes(0x2016));
static_assert(sizeof(Kma26Block) == DeviceBlockBytes(0x2017));
static_assert(sizeof(Kx155aBlock) == DeviceBlockBytes(0x2018));
static_assert(sizeof(Kx155aBlock) == DeviceBlockBytes(0x2019));
static_assert(sizeof(Kap140Block) == DeviceBlockBytes(0x201A));
static_assert(sizeof(Kr87Block) == DeviceBlockBytes(0x201B));
static_assert(sizeof(Kn62aBlock) == DeviceBlockBytes(0x201C));
static_assert(sizeof(Kt76cBlock) == DeviceBlockBytes(0x201D));
static_assert(sizeof(WarnPanelBlock) == DeviceBlockBytes(0x2021));
static_assert(DeviceBlockBytes(0x2022) == 0);
static_assert(sizeof(Bell206RudderBlock) == DeviceBlockBytes(0x2023));
static_assert(sizeof(Bell206PitchLeverBlock) == DeviceBlockBytes(0x2024));
static_assert(sizeof(Bell206YokeBlock) == DeviceBlockBytes(0x2025));
static_assert(sizeof(Da40ngBlock) == DeviceBlockBytes(0x2026));
static_assert(sizeof(Da42ngBlock) == DeviceBlockBytes(0x2027));
static_assert(sizeof(ConsoleStateBlock) == DeviceBlockBytes(0x2000));
static_assert(sizeof(LoadUnitBlock) == 50);

}  // namespace hostcore
