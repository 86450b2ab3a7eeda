// C172R (G1000 panel) electrical system model: libAmpford.so.
//
// One stateless step maps the 176-byte input record to the 160-byte output
// record. Multi-byte fields are little-endian. A boolean byte is set when it
// is not 0; the model writes 0 or 1. A breaker byte is set when the breaker
// is pulled. Reserved input bytes are not read; reserved output bytes are 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "models/model_result.h"
#include "platform/export.h"

namespace models {

#pragma pack(push, 1)
struct C172RElecInput {
  uint8_t altFault;            // 0   FaultWord bit 0
  uint8_t bus1FuseFault;       // 1   bit 1
  uint8_t warnBreaker;         // 2   WARN
  uint8_t hobbsFault;          // 3   bit 3
  uint8_t reserved4[4];        // 4
  double engineRpm;            // 8
  uint8_t apAudioPowerFault;   // 16  bit 4
  uint8_t eltPowerFault;       // 17  bit 5
  uint8_t magnetoFault;        // 18  bit 6
  uint8_t batteryFault;        // 19  bit 7
  uint8_t batteryMaster;       // 20
  uint8_t batteryFaultBypass;  // 21
  uint16_t ignitionKey;        // 22  0 OFF, 1 RIGHT, 2 LEFT, 3 BOTH, 4 START
  uint8_t stbyBattFault;       // 24  bit 8
  uint8_t stbyBattBreaker;     // 25  STDBY BATT
  uint16_t stbyBattSwitch;     // 26  0 off, 1 armed, 2 indicator test
  uint8_t bus2FuseFault;       // 28  bit 2
  uint8_t altSwitch;           // 29
  uint8_t altFieldBreaker;     // 30  ALT FIELD
  uint8_t warnPowerFault;      // 31  bit 9
  uint8_t avn2Breaker;         // 32  AVN 2
  uint8_t avionicsSwitch2;     // 33
  uint8_t avn1Breaker;         // 34  AVN 1
  uint8_t avionicsSwitch1;     // 35
  uint8_t beaconBreaker;       // 36  BCN LT
  uint8_t beaconSwitch;        // 37
  uint8_t landingBreaker;      // 38  LAND LT
  uint8_t landingSwitch;       // 39
  uint8_t fuelPumpBreaker;     // 40  FUEL PUMP
  uint8_t fuelPumpSwitch;      // 41
  uint8_t cabinBreaker;        // 42  CABIN
  uint8_t cabinSwitch;         // 43
  uint8_t flapsBreaker;        // 44  FLAPS
  uint8_t reserved45;          // 45
  uint16_t flapPosition;       // 46  detent 0 to 3
  uint8_t pitotHeatBreaker;    // 48  PITOT HEAT
  uint8_t pitotHeatSwitch;     // 49
  uint8_t navLightsBreaker;    // 50  NAV LTS
  uint8_t navLightsSwitch;     // 51
  uint8_t taxiBreaker;         // 52  TAXI LT
  uint8_t taxiSwitch;          // 53
  uint8_t strobeBreaker;       // 54  STROBE LTS
  uint8_t strobeSwitch;        // 55
  uint8_t panelLightsBreaker;  // 56  PANEL LTS
  uint8_t panelLightsSwitch;   // 57
  // Essential bus breakers.
  uint8_t essPfdBreaker;        // 58 PFD
  uint8_t essAdcAhrsBreaker;    // 59 ADC AHRS
  uint8_t essNav1EngBreaker;    // 60 NAV 1 ENG
  uint8_t essStbyIndBreaker;    // 61 STDBY IND LTS
  uint8_t essComm1Breaker;      // 62 COMM 1
  // Avionics bus 1 breakers.
  uint8_t avn1Nav1EngBreaker;   // 63 NAV 1 ENG
  uint8_t avn1AdcAhrsBreaker;   // 64 ADC AHRS
  uint8_t avn1PfdBreaker;       // 65 PFD
  uint8_t avn1FisBreaker;       // 66 FIS
  uint8_t avn1DmeAdfBreaker;    // 67 DME ADF
  // Avionics bus 2 breakers.
  uint8_t avn2MfdBreaker;       // 68 MFD
  uint8_t avn2XpndrBreaker;     // 69 XPNDR
  uint8_t avn2Nav2Breaker;      // 70 NAV 2
  uint8_t avn2Comm2Breaker;     // 71 COMM 2
  uint8_t avn2AudioBreaker;     // 72 AUDIO
  uint8_t avn2AutopilotBreaker; // 73 AUTO PILOT
  uint8_t cabinLight2;          // 74 second cabin-light condition
  uint8_t idealElectrics;       // 75 every breaker counts as closed
  uint8_t reserved76[4];        // 76
  double throttle1;             // 80  controls 80..151 pass through
  double throttle2;             // 88
  double mixture1;              // 96
  double mixture2;              // 104
  double aileron;               // 112
  double elevator;              // 120
  double rudder;                // 128
  double leftBrake;             // 136
  double rightBrake;            // 144
  uint8_t parkingBrake;         // 152
  uint8_t altStatic;            // 153
  uint8_t goAround;             // 154
  uint8_t apDisconnectButton;   // 155
  uint16_t trimRocker;          // 156 0 idle, 1 and 2 the two directions
  uint8_t autopilotEngaged;     // 158
  uint8_t trimFlagRising;       // 159
  uint16_t fuelSelector;        // 160
  uint16_t dimGlareshield;      // 162
  uint16_t dimPedestal;         // 164
  uint16_t dimRadio;            // 166
  uint16_t dimPanel;            // 168
  uint8_t eltSwitch;            // 170
  uint8_t reserved171[5];       // 171
};

struct C172RElecOutput {
  uint8_t hobbsRuns;            // 0
  uint8_t apAudioPower;         // 1
  uint8_t eltPower;             // 2
  uint8_t batteryAvailable;     // 3
  uint8_t stbyBattIndicator;    // 4
  uint8_t warnPower;            // 5
  uint8_t essentialBus;         // 6
  uint8_t mainBus2;             // 7
  uint8_t anyMainBus;           // 8
  uint8_t batteryAvailable2;    // 9  same as 3
  uint8_t avionicsBus2;         // 10
  uint8_t avionicsBus1;         // 11
  uint8_t beacon;               // 12
  uint8_t landingLight;         // 13
  uint8_t fuelPump;             // 14
  uint8_t cabinLight;           // 15
  uint16_t flapPosition;        // 16 input 46 while the flap motor has power
  uint8_t pitotHeat;            // 18
  uint8_t navLights;            // 19
  uint8_t taxiLight;            // 20
  uint8_t strobeLights;         // 21
  uint8_t panelLights[4];       // 22..25
  uint8_t essPfd;               // 26
  uint8_t essAdcAhrs[2];        // 27, 28
  uint8_t essNav1Eng[2];        // 29, 30
  uint8_t stbyIndLights;        // 31 (gauge power)
  uint8_t essComm1;             // 32
  uint8_t stbyIndLightsCopy[4]; // 33..36
  uint8_t avn1Nav1Eng[2];       // 37, 38
  uint8_t avn1AdcAhrs[2];       // 39, 40
  uint8_t avn1Pfd[2];           // 41, 42
  uint8_t fis;                  // 43
  uint8_t dmeAdf;               // 44
  uint8_t mfd[2];               // 45, 46
  uint8_t xpndr;                // 47
  uint8_t nav2[2];              // 48, 49
  uint8_t comm2;                // 50
  uint8_t audio;                // 51
  uint8_t autopilot;            // 52
  uint8_t cabinLight2;          // 53
  uint8_t cabinLightCopy;       // 54
  uint8_t cabinLight2Copy;      // 55
  uint8_t mainBus1;             // 56
  uint8_t batteryOnLine;        // 57
  uint8_t rightMagneto;         // 58
  uint8_t leftMagneto;          // 59
  uint8_t starter;              // 60
  uint8_t reserved61[3];        // 61
  double throttle1;             // 64  copies of input 80..151
  double throttle2;             // 72
  double mixture1;              // 80
  double mixture2;              // 88
  double aileron;               // 96
  double elevator;              // 104
  double rudder;                // 112
  double leftBrake;             // 120
  double rightBrake;            // 128
  uint8_t parkingBrake;         // 136
  uint8_t alternatorOnLine;     // 137
  uint8_t anyAvionicsBus;       // 138
  uint8_t altStatic;            // 139
  uint8_t goAround;             // 140
  uint8_t apDisconnect;         // 141
  uint16_t fuelSelector;        // 142
  uint16_t dimGlareshield;      // 144 dimmers gated by panel light power
  uint16_t dimPedestal;         // 146
  uint16_t dimRadio;            // 148
  uint16_t dimPanel;            // 150 gated by the standby indicator lights
  uint8_t eltIndicator;         // 152
  uint8_t flapMotor;            // 153
  uint8_t reserved154[6];       // 154
};
#pragma pack(pop)

static_assert(sizeof(C172RElecInput) == 176);
static_assert(offsetof(C172RElecInput, engineRpm) == 8);
static_assert(offsetof(C172RElecInput, ignitionKey) == 22);
static_assert(offsetof(C172RElecInput, stbyBattSwitch) == 26);
static_assert(offsetof(C172RElecInput, warnPowerFault) == 31);
static_assert(offsetof(C172RElecInput, flapPosition) == 46);
static_assert(offsetof(C172RElecInput, essPfdBreaker) == 58);
static_assert(offsetof(C172RElecInput, avn1Nav1EngBreaker) == 63);
static_assert(offsetof(C172RElecInput, avn2MfdBreaker) == 68);
static_assert(offsetof(C172RElecInput, idealElectrics) == 75);
static_assert(offsetof(C172RElecInput, throttle1) == 80);
static_assert(offsetof(C172RElecInput, rightBrake) == 144);
static_assert(offsetof(C172RElecInput, parkingBrake) == 152);
static_assert(offsetof(C172RElecInput, trimRocker) == 156);
static_assert(offsetof(C172RElecInput, fuelSelector) == 160);
static_assert(offsetof(C172RElecInput, dimPanel) == 168);
static_assert(offsetof(C172RElecInput, eltSwitch) == 170);

static_assert(sizeof(C172RElecOutput) == 160);
static_assert(offsetof(C172RElecOutput, flapPosition) == 16);
static_assert(offsetof(C172RElecOutput, panelLights) == 22);
static_assert(offsetof(C172RElecOutput, stbyIndLights) == 31);
static_assert(offsetof(C172RElecOutput, stbyIndLightsCopy) == 33);
static_assert(offsetof(C172RElecOutput, avn1Nav1Eng) == 37);
static_assert(offsetof(C172RElecOutput, autopilot) == 52);
static_assert(offsetof(C172RElecOutput, starter) == 60);
static_assert(offsetof(C172RElecOutput, throttle1) == 64);
static_assert(offsetof(C172RElecOutput, rightBrake) == 128);
static_assert(offsetof(C172RElecOutput, parkingBrake) == 136);
static_assert(offsetof(C172RElecOutput, apDisconnect) == 141);
static_assert(offsetof(C172RElecOutput, fuelSelector) == 142);
static_assert(offsetof(C172RElecOutput, dimPanel) == 150);
static_assert(offsetof(C172RElecOutput, flapMotor) == 153);

// Byte offsets of the ten fault fields that AMPFORD_ClearAllFault clears.
inline constexpr uint8_t kC172RFaultOffsets[10] = {0, 1, 3, 16, 17, 18, 19, 24, 28, 31};

}  // namespace models

// Runs one step: 87 when a pointer is null, 329 when another step is
// running (output untouched), else 0 with the 160 output bytes written.
FTD_API int AMPFORD_Calculate(const uint8_t* input, uint8_t* output);
// Sets the ten fault fields of the caller's input record to 0; 87 for null.
FTD_API int AMPFORD_ClearAllFault(uint8_t* input);
// 0x01000000 under both names.
FTD_API uint32_t AMPFORD_GetModelVersion();
FTD_API uint32_t AMPFORD_GetDllVersion();
