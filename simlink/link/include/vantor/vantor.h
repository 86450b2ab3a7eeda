// The simulator link library's interface to the host server: the exports,
// their result codes, the simulation variable ids of TVLVANTOR_SetData and the
// two simulator records the reads copy from.
//
// Results: 0 done, 87 invalid argument, 2250 not connected to the simulator
// (or to the in-simulator module), otherwise the simulator interface's
// negative result or a system error number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace vantor {

constexpr int kOk = 0;
constexpr int kInvalidArgument = 87;
constexpr int kNotConnected = 2250;
constexpr uint32_t kDllVersion = 0x01050701;

constexpr uint32_t kFirstSimVarId = 100001;
constexpr uint32_t kLastSimVarId = 100382;
constexpr uint32_t kFirstHostValueId = 100318;  // 100318..100333: hostValues[0..15]
constexpr uint32_t kLastHostValueId = 100333;

constexpr uint32_t kSimDataSize = 216;
constexpr uint32_t kG1000DataSize = 1464;
constexpr uint32_t kA2AAndGPSDataSize = 1656;

// SimData byte 52.
constexpr uint8_t kStatusConnected = 1u << 1;
constexpr uint8_t kStatusSimRunning = 1u << 2;
constexpr uint8_t kStatusPaused = 1u << 3;
constexpr uint8_t kStatusFullScreen = 1u << 4;

#pragma pack(push, 1)
// Switch, lever, control and status values the cockpit mirrors. Bits:
//  simStatusBits (52): 0 zero, 1 link connected, 2 simulation running,
//    3 paused, 4 full-screen, 5 "COM TRANSMIT:1", 6 "COM TRANSMIT:2",
//    7 "COM RECIEVE ALL"
//  audioElectricBits (53): 0 "MARKER SOUND", 1 "DME SOUND", 2 "NAV SOUND:1",
//    3 "NAV SOUND:2", 4 "GENERAL ENG MASTER ALTERNATOR:1",
//    5 "ELECTRICAL MASTER BATTERY", 6 "AVIONICS MASTER SWITCH", 7 "LIGHT BEACON"
//  lightPumpBits (54): 0 "LIGHT LANDING", 1 "LIGHT TAXI", 2 "LIGHT NAV",
//    3 "LIGHT STROBE", 4 "GENERAL ENG FUEL PUMP SWITCH:1",
//    5 "GENERAL ENG FUEL PUMP SWITCH:2", 6 "PITOT HEAT", 7 "LIGHT CABIN"
//  engineSwitchBits (55): 0 "RECIP ENG LEFT MAGNETO:1",
//    1 "RECIP ENG RIGHT MAGNETO:1", 2 "GENERAL ENG STARTER:1",
//    3 "ALTERNATE STATIC SOURCE OPEN", 4 "AUTOPILOT TAKEOFF POWER ACTIVE",
//    5 "BRAKE PARKING POSITION", 6 "AUTOPILOT MASTER",
//    7 "GENERAL ENG GENERATOR SWITCH:1"
//  auxSwitchBits (56): 0 "GENERAL ENG GENERATOR SWITCH:2", 1 "ADF SOUND:1",
//    2 "ADF SOUND:2"
//  ignitionPosition (57): 0 off, 1 right, 2 left, 3 both, 4 start
// elevatorTrimPct holds the percentage divided by 100 (single precision).
struct SimData {
  uint8_t reserved0[52];
  uint8_t simStatusBits;
  uint8_t audioElectricBits;
  uint8_t lightPumpBits;
  uint8_t engineSwitchBits;
  uint8_t auxSwitchBits;
  uint8_t ignitionPosition;
  uint8_t reserved58[6];
  double generalEngThrottleLeverPosition1;  // 20024 "GENERAL ENG THROTTLE LEVER POSITION:1"
  double generalEngThrottleLeverPosition2;  // 20025 "GENERAL ENG THROTTLE LEVER POSITION:2"
  double generalEngMixtureLeverPosition1;  // 20026 "GENERAL ENG MIXTURE LEVER POSITION:1"
  double generalEngMixtureLeverPosition2;  // 20027 "GENERAL ENG MIXTURE LEVER POSITION:2"
  uint8_t flapsNumHandlePositions;  // 20028 "FLAPS NUM HANDLE POSITIONS"
  uint8_t flapsHandleIndex;  // 20029 "FLAPS HANDLE INDEX"
  uint8_t reserved98[6];
  double flapsHandlePercent;  // 20030 "FLAPS HANDLE PERCENT"
  double trailingEdgeFlapsLeftPercent;  // 20031 "TRAILING EDGE FLAPS LEFT PERCENT"
  double yokeXPosition;  // 20032 "YOKE X POSITION"
  double yokeYPosition;  // 20033 "YOKE Y POSITION"
  double rudderPosition;  // 20034 "RUDDER POSITION"
  double brakeLeftPosition;  // 20035 "BRAKE LEFT POSITION"
  double brakeRightPosition;  // 20036 "BRAKE RIGHT POSITION"
  double generalEngRpm1;  // 20097 "GENERAL ENG RPM:1"
  double elevatorTrimPosition;  // 20040 "ELEVATOR TRIM POSITION"
  uint8_t recipEngFuelTankSelector1;  // 20121 "RECIP ENG FUEL TANK SELECTOR:1"
  uint8_t reserved177[7];
  double gearCenterPosition;  // 20293 "GEAR CENTER POSITION"
  double gearLeftPosition;  // 20294 "GEAR LEFT POSITION"
  double gearRightPosition;  // 20295 "GEAR RIGHT POSITION"
  double elevatorTrimPct;  // 20290 "ELEVATOR TRIM PCT"
};
static_assert(sizeof(SimData) == 216);
static_assert(offsetof(SimData, simStatusBits) == 52);
static_assert(offsetof(SimData, audioElectricBits) == 53);
static_assert(offsetof(SimData, lightPumpBits) == 54);
static_assert(offsetof(SimData, engineSwitchBits) == 55);
static_assert(offsetof(SimData, auxSwitchBits) == 56);
static_assert(offsetof(SimData, ignitionPosition) == 57);
static_assert(offsetof(SimData, generalEngThrottleLeverPosition1) == 64);
static_assert(offsetof(SimData, generalEngThrottleLeverPosition2) == 72);
static_assert(offsetof(SimData, generalEngMixtureLeverPosition1) == 80);
static_assert(offsetof(SimData, generalEngMixtureLeverPosition2) == 88);
static_assert(offsetof(SimData, flapsNumHandlePositions) == 96);
static_assert(offsetof(SimData, flapsHandleIndex) == 97);
static_assert(offsetof(SimData, flapsHandlePercent) == 104);
static_assert(offsetof(SimData, trailingEdgeFlapsLeftPercent) == 112);
static_assert(offsetof(SimData, yokeXPosition) == 120);
static_assert(offsetof(SimData, yokeYPosition) == 128);
static_assert(offsetof(SimData, rudderPosition) == 136);
static_assert(offsetof(SimData, brakeLeftPosition) == 144);
static_assert(offsetof(SimData, brakeRightPosition) == 152);
static_assert(offsetof(SimData, generalEngRpm1) == 160);
static_assert(offsetof(SimData, elevatorTrimPosition) == 168);
static_assert(offsetof(SimData, recipEngFuelTankSelector1) == 176);
static_assert(offsetof(SimData, gearCenterPosition) == 184);
static_assert(offsetof(SimData, gearLeftPosition) == 192);
static_assert(offsetof(SimData, gearRightPosition) == 200);
static_assert(offsetof(SimData, elevatorTrimPct) == 208);
// Flight, engine, radio, autopilot, time and environment values. bool fields
// are 0 or 1; linkConnected, simRunning and simPaused mirror the link state;
// airspeedHoldEngaged is the link's own airspeed hold; hostValues are the
// host's own values (SetData ids 100318..100333); title is zero-terminated.
// elevatorTrimPct holds the percentage divided by 100.
struct G1000Data {
  uint8_t reserved0[81];
  uint8_t linkConnected;
  uint8_t simRunning;
  uint8_t simPaused;
  uint8_t reserved84[1];
  uint8_t comTransmit1;  // 20001 "COM TRANSMIT:1"
  uint8_t comTransmit2;  // 20002 "COM TRANSMIT:2"
  uint8_t comRecieveAll;  // 20003 "COM RECIEVE ALL"
  uint8_t markerSound;  // 20004 "MARKER SOUND"
  uint8_t dmeSound;  // 20005 "DME SOUND"
  uint8_t navSound1;  // 20006 "NAV SOUND:1"
  uint8_t navSound2;  // 20007 "NAV SOUND:2"
  uint8_t reserved92[4];
  float groundVelocity;  // 20041 "GROUND VELOCITY"
  float totalWorldVelocity;  // 20042 "TOTAL WORLD VELOCITY"
  float velocityBodyZ;  // 20043 "VELOCITY BODY Z"
  float velocityBodyX;  // 20044 "VELOCITY BODY X"
  float velocityBodyY;  // 20045 "VELOCITY BODY Y"
  float velocityWorldZ;  // 20046 "VELOCITY WORLD Z"
  float velocityWorldX;  // 20047 "VELOCITY WORLD X"
  float velocityWorldY;  // 20048 "VELOCITY WORLD Y"
  float accelerationWorldX;  // 20049 "ACCELERATION WORLD X"
  float accelerationWorldY;  // 20050 "ACCELERATION WORLD Y"
  float accelerationWorldZ;  // 20051 "ACCELERATION WORLD Z"
  float accelerationBodyX;  // 20052 "ACCELERATION BODY X"
  float accelerationBodyY;  // 20053 "ACCELERATION BODY Y"
  float accelerationBodyZ;  // 20054 "ACCELERATION BODY Z"
  float rotationVelocityBodyX;  // 20055 "ROTATION VELOCITY BODY X"
  float rotationVelocityBodyY;  // 20056 "ROTATION VELOCITY BODY Y"
  float rotationVelocityBodyZ;  // 20057 "ROTATION VELOCITY BODY Z"
  float relativeWindVelocityBodyX;  // 20058 "RELATIVE WIND VELOCITY BODY X"
  float relativeWindVelocityBodyY;  // 20059 "RELATIVE WIND VELOCITY BODY Y"
  float relativeWindVelocityBodyZ;  // 20060 "RELATIVE WIND VELOCITY BODY Z"
  double planeAltAboveGround;  // 20061 "PLANE ALT ABOVE GROUND"
  double planeLatitude;  // 20062 "PLANE LATITUDE"
  double planeLongitude;  // 20063 "PLANE LONGITUDE"
  float planeAltitude;  // 20064 "PLANE ALTITUDE"
  float planePitchDegrees;  // 20065 "PLANE PITCH DEGREES"
  float planeBankDegrees;  // 20066 "PLANE BANK DEGREES"
  float planeHeadingDegreesTrue;  // 20067 "PLANE HEADING DEGREES TRUE"
  float planeHeadingDegreesMagnetic;  // 20068 "PLANE HEADING DEGREES MAGNETIC"
  float magvar;  // 20069 "MAGVAR"
  float groundAltitude;  // 20070 "GROUND ALTITUDE"
  float incidenceAlpha;  // 20071 "INCIDENCE ALPHA"
  float incidenceBeta;  // 20072 "INCIDENCE BETA"
  float airspeedTrue;  // 20073 "AIRSPEED TRUE"
  float airspeedIndicated;  // 20074 "AIRSPEED INDICATED"
  float airspeedTrueCalibrate;  // 20075 "AIRSPEED TRUE CALIBRATE"
  float airspeedBarberPole;  // 20076 "AIRSPEED BARBER POLE"
  float airspeedMach;  // 20077 "AIRSPEED MACH"
  float verticalSpeed;  // 20078 "VERTICAL SPEED"
  float machMaxOperate;  // 20079 "MACH MAX OPERATE"
  uint8_t stallWarning;  // 20080 "STALL WARNING"
  uint8_t overspeedWarning;  // 20081 "OVERSPEED WARNING"
  uint8_t reserved266[2];
  float barberPoleMach;  // 20082 "BARBER POLE MACH"
  float indicatedAltitude;  // 20083 "INDICATED ALTITUDE"
  float kohlsmanSettingMb;  // 20084 "KOHLSMAN SETTING MB"
  float kohlsmanSettingHg;  // 20085 "KOHLSMAN SETTING HG"
  float attitudeIndicatorPitchDegrees;  // 20086 "ATTITUDE INDICATOR PITCH DEGREES"
  float attitudeIndicatorBankDegrees;  // 20087 "ATTITUDE INDICATOR BANK DEGREES"
  int8_t attitudeBarsPosition;  // 20088 "ATTITUDE BARS POSITION"
  uint8_t attitudeCage;  // 20089 "ATTITUDE CAGE"
  uint8_t reserved294[2];
  float wiskeyCompassIndicationDegrees;  // 20090 "WISKEY COMPASS INDICATION DEGREES"
  float planeHeadingDegreesGyro;  // 20091 "PLANE HEADING DEGREES GYRO"
  float headingIndicator;  // 20092 "HEADING INDICATOR"
  float deltaHeadingRate;  // 20093 "DELTA HEADING RATE"
  int8_t turnCoordinatorBall;  // 20094 "TURN COORDINATOR BALL"
  uint8_t reserved313[3];
  float angleOfAttackIndicator;  // 20095 "ANGLE OF ATTACK INDICATOR"
  float radioHeight;  // 20096 "RADIO HEIGHT"
  float generalEngRpm1;  // 20097 "GENERAL ENG RPM:1"
  float generalEngRpm2;  // 20098 "GENERAL ENG RPM:2"
  float generalEngPctMaxRpm1;  // 20099 "GENERAL ENG PCT MAX RPM:1"
  float generalEngPctMaxRpm2;  // 20100 "GENERAL ENG PCT MAX RPM:2"
  uint8_t generalEngStarter1;  // 20101 "GENERAL ENG STARTER:1"
  uint8_t generalEngStarter2;  // 20102 "GENERAL ENG STARTER:2"
  uint8_t reserved342[2];
  float generalEngExhaustGasTemperature1;  // 20103 "GENERAL ENG EXHAUST GAS TEMPERATURE:1"
  float generalEngExhaustGasTemperature2;  // 20104 "GENERAL ENG EXHAUST GAS TEMPERATURE:2"
  float generalEngExhaustGasTemperature3;  // 20349 "GENERAL ENG EXHAUST GAS TEMPERATURE:3"
  float generalEngExhaustGasTemperature4;  // 20350 "GENERAL ENG EXHAUST GAS TEMPERATURE:4"
  float generalEngOilPressure1;  // 20105 "GENERAL ENG OIL PRESSURE:1"
  float generalEngOilPressure2;  // 20106 "GENERAL ENG OIL PRESSURE:2"
  float generalEngOilTemperature1;  // 20107 "GENERAL ENG OIL TEMPERATURE:1"
  float generalEngOilTemperature2;  // 20108 "GENERAL ENG OIL TEMPERATURE:2"
  float generalEngFuelPressure1;  // 20109 "GENERAL ENG FUEL PRESSURE:1"
  float generalEngFuelPressure2;  // 20110 "GENERAL ENG FUEL PRESSURE:2"
  float generalEngElapsedTime1;  // 20111 "GENERAL ENG ELAPSED TIME:1"
  float generalEngElapsedTime2;  // 20112 "GENERAL ENG ELAPSED TIME:2"
  float recipEngStarterTorque1;  // 20113 "RECIP ENG STARTER TORQUE:1"
  float recipEngStarterTorque2;  // 20114 "RECIP ENG STARTER TORQUE:2"
  float recipEngCylinderHeadTemperature1;  // 20115 "RECIP ENG CYLINDER HEAD TEMPERATURE:1"
  float recipEngCylinderHeadTemperature2;  // 20116 "RECIP ENG CYLINDER HEAD TEMPERATURE:2"
  float recipEngCylinderHeadTemperature3;  // 20351 "RECIP ENG CYLINDER HEAD TEMPERATURE:3"
  float recipEngCylinderHeadTemperature4;  // 20352 "RECIP ENG CYLINDER HEAD TEMPERATURE:4"
  uint8_t recipEngFuelAvailable1;  // 20117 "RECIP ENG FUEL AVAILABLE:1"
  uint8_t recipEngFuelAvailable2;  // 20118 "RECIP ENG FUEL AVAILABLE:2"
  uint8_t reserved418[2];
  float recipEngFuelFlow1;  // 20119 "RECIP ENG FUEL FLOW:1"
  float recipEngFuelFlow2;  // 20120 "RECIP ENG FUEL FLOW:2"
  uint8_t recipEngFuelTankSelector1;  // 20121 "RECIP ENG FUEL TANK SELECTOR:1"
  uint8_t recipEngFuelTankSelector2;  // 20122 "RECIP ENG FUEL TANK SELECTOR:2"
  uint8_t reserved430[2];
  int32_t recipEngFuelTanksUsed1;  // 20123 "RECIP ENG FUEL TANKS USED:1"
  int32_t recipEngFuelTanksUsed2;  // 20124 "RECIP ENG FUEL TANKS USED:2"
  float fuelLeftQuantity;  // 20125 "FUEL LEFT QUANTITY"
  float fuelRightQuantity;  // 20126 "FUEL RIGHT QUANTITY"
  float fuelLeftCapacity;  // 20127 "FUEL LEFT CAPACITY"
  float fuelRightCapacity;  // 20128 "FUEL RIGHT CAPACITY"
  uint8_t autopilotMaster;  // 20039 "AUTOPILOT MASTER"
  uint8_t autopilotHeadingLock;  // 20129 "AUTOPILOT HEADING LOCK"
  uint8_t reserved458[2];
  float autopilotHeadingLockDir;  // 20130 "AUTOPILOT HEADING LOCK DIR"
  uint8_t autopilotAltitudeLock;  // 20131 "AUTOPILOT ALTITUDE LOCK"
  uint8_t reserved465[3];
  float autopilotAltitudeLockVar;  // 20132 "AUTOPILOT ALTITUDE LOCK VAR"
  uint8_t autopilotAttitudeHold;  // 20133 "AUTOPILOT ATTITUDE HOLD"
  uint8_t autopilotGlideslopeHold;  // 20134 "AUTOPILOT GLIDESLOPE HOLD"
  uint8_t reserved474[2];
  float autopilotPitchHoldRef;  // 20135 "AUTOPILOT PITCH HOLD REF"
  uint8_t autopilotApproachHold;  // 20136 "AUTOPILOT APPROACH HOLD"
  uint8_t autopilotBackcourseHold;  // 20137 "AUTOPILOT BACKCOURSE HOLD"
  uint8_t reserved482[2];
  float autopilotVerticalHoldVar;  // 20138 "AUTOPILOT VERTICAL HOLD VAR"
  uint8_t autopilotPitchHold;  // 20139 "AUTOPILOT PITCH HOLD"
  uint8_t autopilotFlightDirectorActive;  // 20140 "AUTOPILOT FLIGHT DIRECTOR ACTIVE"
  uint8_t reserved490[2];
  float autopilotFlightDirectorPitch;  // 20141 "AUTOPILOT FLIGHT DIRECTOR PITCH"
  float autopilotFlightDirectorBank;  // 20142 "AUTOPILOT FLIGHT DIRECTOR BANK"
  uint8_t airspeedHoldEngaged;
  uint8_t reserved501[3];
  float autopilotAirspeedHoldVar;  // 20144 "AUTOPILOT AIRSPEED HOLD VAR"
  uint8_t autopilotMachHold;  // 20145 "AUTOPILOT MACH HOLD"
  uint8_t reserved509[3];
  float autopilotMachHoldVar;  // 20146 "AUTOPILOT MACH HOLD VAR"
  uint8_t autothrottleActive;  // 20147 "AUTOTHROTTLE ACTIVE"
  uint8_t autopilotVerticalHold;  // 20148 "AUTOPILOT VERTICAL HOLD"
  uint8_t reserved518[2];
  int32_t comActiveFrequency1;  // 20149 "COM ACTIVE FREQUENCY:1"
  int32_t comActiveFrequency2;  // 20150 "COM ACTIVE FREQUENCY:2"
  int32_t comStandbyFrequency1;  // 20151 "COM STANDBY FREQUENCY:1"
  int32_t comStandbyFrequency2;  // 20152 "COM STANDBY FREQUENCY:2"
  uint8_t comStatus1;  // 20153 "COM STATUS:1"
  uint8_t comStatus2;  // 20154 "COM STATUS:2"
  uint8_t navAvailable1;  // 20155 "NAV AVAILABLE:1"
  uint8_t navAvailable2;  // 20156 "NAV AVAILABLE:2"
  int32_t navActiveFrequency1;  // 20157 "NAV ACTIVE FREQUENCY:1"
  int32_t navActiveFrequency2;  // 20158 "NAV ACTIVE FREQUENCY:2"
  int32_t navStandbyFrequency1;  // 20159 "NAV STANDBY FREQUENCY:1"
  int32_t navStandbyFrequency2;  // 20160 "NAV STANDBY FREQUENCY:2"
  int32_t navSignal1;  // 20161 "NAV SIGNAL:1"
  int32_t navSignal2;  // 20162 "NAV SIGNAL:2"
  uint8_t navHasNav1;  // 20163 "NAV HAS NAV:1"
  uint8_t navHasNav2;  // 20164 "NAV HAS NAV:2"
  uint8_t navHasLocalizer1;  // 20165 "NAV HAS LOCALIZER:1"
  uint8_t navHasLocalizer2;  // 20166 "NAV HAS LOCALIZER:2"
  uint8_t navHasDme1;  // 20167 "NAV HAS DME:1"
  uint8_t navHasDme2;  // 20168 "NAV HAS DME:2"
  uint8_t navHasGlideSlope1;  // 20169 "NAV HAS GLIDE SLOPE:1"
  uint8_t navHasGlideSlope2;  // 20170 "NAV HAS GLIDE SLOPE:2"
  uint8_t navBackCourseFlags1;  // 20171 "NAV BACK COURSE FLAGS:1"
  uint8_t navBackCourseFlags2;  // 20172 "NAV BACK COURSE FLAGS:2"
  uint8_t reserved574[2];
  float navMagvar1;  // 20173 "NAV MAGVAR:1"
  float navMagvar2;  // 20174 "NAV MAGVAR:2"
  float navRadial1;  // 20175 "NAV RADIAL:1"
  float navRadial2;  // 20176 "NAV RADIAL:2"
  float navRadialError1;  // 20177 "NAV RADIAL ERROR:1"
  float navRadialError2;  // 20178 "NAV RADIAL ERROR:2"
  float navLocalizer1;  // 20179 "NAV LOCALIZER:1"
  float navLocalizer2;  // 20180 "NAV LOCALIZER:2"
  float navGlideSlopeError1;  // 20181 "NAV GLIDE SLOPE ERROR:1"
  float navGlideSlopeError2;  // 20182 "NAV GLIDE SLOPE ERROR:2"
  int8_t navCdi1;  // 20183 "NAV CDI:1"
  int8_t navCdi2;  // 20184 "NAV CDI:2"
  int8_t navGsi1;  // 20185 "NAV GSI:1"
  int8_t navGsi2;  // 20186 "NAV GSI:2"
  uint8_t navTofrom1;  // 20187 "NAV TOFROM:1"
  uint8_t navTofrom2;  // 20188 "NAV TOFROM:2"
  uint8_t navGsFlag1;  // 20189 "NAV GS FLAG:1"
  uint8_t navGsFlag2;  // 20190 "NAV GS FLAG:2"
  float navObs1;  // 20191 "NAV OBS:1"
  float navObs2;  // 20192 "NAV OBS:2"
  float navDme1;  // 20193 "NAV DME:1"
  float navDme2;  // 20194 "NAV DME:2"
  float navDmespeed1;  // 20195 "NAV DMESPEED:1"
  float navDmespeed2;  // 20196 "NAV DMESPEED:2"
  int32_t adfActiveFrequency1;  // 20197 "ADF ACTIVE FREQUENCY:1"
  int32_t adfActiveFrequency2;  // 20198 "ADF ACTIVE FREQUENCY:2"
  int32_t adfStandbyFrequency1;  // 20199 "ADF STANDBY FREQUENCY:1"
  int32_t adfStandbyFrequency2;  // 20200 "ADF STANDBY FREQUENCY:2"
  float adfRadial1;  // 20201 "ADF RADIAL:1"
  float adfRadial2;  // 20202 "ADF RADIAL:2"
  int32_t adfSignal1;  // 20203 "ADF SIGNAL:1"
  int32_t adfSignal2;  // 20204 "ADF SIGNAL:2"
  int32_t transponderCode1;  // 20205 "TRANSPONDER CODE:1"
  int32_t transponderCode2;  // 20206 "TRANSPONDER CODE:2"
  uint8_t markerBeaconState;  // 20207 "MARKER BEACON STATE"
  uint8_t reserved689[3];
  float navRawGlideSlope1;  // 20208 "NAV RAW GLIDE SLOPE:1"
  float navRawGlideSlope2;  // 20209 "NAV RAW GLIDE SLOPE:2"
  int8_t hsiCdiNeedle;  // 20210 "HSI CDI NEEDLE"
  int8_t hsiGsiNeedle;  // 20211 "HSI GSI NEEDLE"
  uint8_t hsiCdiNeedleValid;  // 20212 "HSI CDI NEEDLE VALID"
  uint8_t hsiGsiNeedleValid;  // 20213 "HSI GSI NEEDLE VALID"
  uint8_t hsiTfFlags;  // 20214 "HSI TF FLAGS"
  uint8_t hsiHasLocalizer;  // 20215 "HSI HAS LOCALIZER"
  uint8_t reserved706[2];
  float hsiSpeed;  // 20216 "HSI SPEED"
  float hsiDistance;  // 20217 "HSI DISTANCE"
  float gpsPositionLat;  // 20218 "GPS POSITION LAT"
  float gpsPositionLon;  // 20219 "GPS POSITION LON"
  float gpsPositionAlt;  // 20220 "GPS POSITION ALT"
  float gpsMagvar;  // 20221 "GPS MAGVAR"
  uint8_t gpsIsActiveFlightPlan;  // 20222 "GPS IS ACTIVE FLIGHT PLAN"
  uint8_t gpsIsActiveWayPoint;  // 20223 "GPS IS ACTIVE WAY POINT"
  uint8_t gpsIsArrived;  // 20224 "GPS IS ARRIVED"
  uint8_t gpsIsDirecttoFlightplan;  // 20225 "GPS IS DIRECTTO FLIGHTPLAN"
  float gpsGroundSpeed;  // 20226 "GPS GROUND SPEED"
  float gpsGroundTrueHeading;  // 20227 "GPS GROUND TRUE HEADING"
  float gpsGroundMagneticTrack;  // 20228 "GPS GROUND MAGNETIC TRACK"
  float gpsGroundTrueTrack;  // 20229 "GPS GROUND TRUE TRACK"
  uint8_t gpsIsApproachLoaded;  // 20230 "GPS IS APPROACH LOADED"
  uint8_t gpsIsApproachActive;  // 20231 "GPS IS APPROACH ACTIVE"
  uint8_t gpsApproachMode;  // 20232 "GPS APPROACH MODE"
  uint8_t navCodes1;  // 20233 "NAV CODES:1"
  uint8_t navCodes2;  // 20234 "NAV CODES:2"
  uint8_t navGlideSlope;  // 20235 "NAV GLIDE SLOPE"
  uint8_t autopilotYawDamper;  // 20236 "AUTOPILOT YAW DAMPER"
  uint8_t autopilotWingLeveler;  // 20237 "AUTOPILOT WING LEVELER"
  uint8_t autopilotNav1Lock;  // 20238 "AUTOPILOT NAV1 LOCK"
  uint8_t gpsDrivesNav1;  // 20239 "GPS DRIVES NAV1"
  uint8_t adfSound1;  // 20240 "ADF SOUND:1"
  uint8_t adfSound2;  // 20241 "ADF SOUND:2"
  uint8_t reserved764[4];
  float navRelativeBearingToStation1;  // 20242 "NAV RELATIVE BEARING TO STATION:1"
  float navRelativeBearingToStation2;  // 20243 "NAV RELATIVE BEARING TO STATION:2"
  uint8_t innerMarker;  // 20244 "INNER MARKER"
  uint8_t middleMarker;  // 20245 "MIDDLE MARKER"
  uint8_t outerMarker;  // 20246 "OUTER MARKER"
  uint8_t simOnGround;  // 20247 "SIM ON GROUND"
  float ambientTemperature;  // 20248 "AMBIENT TEMPERATURE"
  float standardAtmTemperature;  // 20249 "STANDARD ATM TEMPERATURE"
  float ambientWindDirection;  // 20250 "AMBIENT WIND DIRECTION"
  float ambientWindVelocity;  // 20251 "AMBIENT WIND VELOCITY"
  float totalAirTemperature;  // 20252 "TOTAL AIR TEMPERATURE"
  float electricalGenaltBusVoltage1;  // 20253 "ELECTRICAL GENALT BUS VOLTAGE:1"
  float electricalGenaltBusVoltage2;  // 20254 "ELECTRICAL GENALT BUS VOLTAGE:2"
  float electricalGenaltBusAmps1;  // 20255 "ELECTRICAL GENALT BUS AMPS:1"
  float electricalGenaltBusAmps2;  // 20256 "ELECTRICAL GENALT BUS AMPS:2"
  float electricalTotalLoadAmps;  // 20257 "ELECTRICAL TOTAL LOAD AMPS"
  float electricalBatteryBusVoltage;  // 20258 "ELECTRICAL BATTERY BUS VOLTAGE"
  float electricalBatteryLoad;  // 20259 "ELECTRICAL BATTERY LOAD"
  float electricalAvionicsBusVoltage;  // 20260 "ELECTRICAL AVIONICS BUS VOLTAGE"
  float electricalAvionicsBusAmps;  // 20261 "ELECTRICAL AVIONICS BUS AMPS"
  uint8_t circuitAvionicsOn;  // 20262 "CIRCUIT AVIONICS ON"
  uint8_t reserved837[3];
  float recipEngManifoldPressure1;  // 20263 "RECIP ENG MANIFOLD PRESSURE:1"
  float recipEngManifoldPressure2;  // 20264 "RECIP ENG MANIFOLD PRESSURE:2"
  float engTorque1;  // 20265 "ENG TORQUE:1"
  float engTorque2;  // 20266 "ENG TORQUE:2"
  float turbEngItt1;  // 20267 "TURB ENG ITT:1"
  float turbEngItt2;  // 20268 "TURB ENG ITT:2"
  float turbEngN11;  // 20269 "TURB ENG N1:1"
  float turbEngN12;  // 20270 "TURB ENG N1:2"
  float turbEngFuelFlowPph1;  // 20271 "TURB ENG FUEL FLOW PPH:1"
  float turbEngFuelFlowPph2;  // 20272 "TURB ENG FUEL FLOW PPH:2"
  float recipEngTurbineInletTemperature1;  // 20273 "RECIP ENG TURBINE INLET TEMPERATURE:1"
  float recipEngTurbineInletTemperature2;  // 20274 "RECIP ENG TURBINE INLET TEMPERATURE:2"
  float turbEngCorrectedN11;  // 20275 "TURB ENG CORRECTED N1:1"
  float turbEngCorrectedN12;  // 20276 "TURB ENG CORRECTED N1:2"
  float engN2Rpm1;  // 20277 "ENG N2 RPM:1"
  float engN2Rpm2;  // 20278 "ENG N2 RPM:2"
  float generalEngPropellerLeverPosition1;  // 20279 "GENERAL ENG PROPELLER LEVER POSITION:1"
  float generalEngPropellerLeverPosition2;  // 20280 "GENERAL ENG PROPELLER LEVER POSITION:2"
  uint8_t engOnFire1;  // 20281 "ENG ON FIRE:1"
  uint8_t engOnFire2;  // 20282 "ENG ON FIRE:2"
  uint8_t reserved914[2];
  float suctionPressure;  // 20283 "SUCTION PRESSURE"
  float propRpm1;  // 20284 "PROP RPM:1"
  float propRpm2;  // 20285 "PROP RPM:2"
  uint8_t generalEngFuelPumpSwitch2;  // 20286 "GENERAL ENG FUEL PUMP SWITCH:2"
  uint8_t recipEngLeftMagneto2;  // 20287 "RECIP ENG LEFT MAGNETO:2"
  uint8_t recipEngRightMagneto2;  // 20288 "RECIP ENG RIGHT MAGNETO:2"
  uint8_t propSyncActive1;  // 20289 "PROP SYNC ACTIVE:1"
  float elevatorTrimPct;  // 20290 "ELEVATOR TRIM PCT"
  float aileronTrimPct;  // 20291 "AILERON TRIM PCT"
  float rudderTrimPct;  // 20292 "RUDDER TRIM PCT"
  float gearCenterPosition;  // 20293 "GEAR CENTER POSITION"
  float gearLeftPosition;  // 20294 "GEAR LEFT POSITION"
  float gearRightPosition;  // 20295 "GEAR RIGHT POSITION"
  float spoilersLeftPosition;  // 20296 "SPOILERS LEFT POSITION"
  float spoilersHandlePosition;  // 20297 "SPOILERS HANDLE POSITION"
  float recipEngCowlFlapPosition1;  // 20298 "RECIP ENG COWL FLAP POSITION:1"
  float recipEngCowlFlapPosition2;  // 20299 "RECIP ENG COWL FLAP POSITION:2"
  float fuelTankLeftMainLevel;  // 20300 "FUEL TANK LEFT MAIN LEVEL"
  float fuelTankLeftMainCapacity;  // 20301 "FUEL TANK LEFT MAIN CAPACITY"
  float fuelTankRightMainLevel;  // 20302 "FUEL TANK RIGHT MAIN LEVEL"
  float fuelTankRightMainCapacity;  // 20303 "FUEL TANK RIGHT MAIN CAPACITY"
  float fuelTankLeftAuxLevel;  // 20304 "FUEL TANK LEFT AUX LEVEL"
  float fuelTankLeftAuxCapacity;  // 20305 "FUEL TANK LEFT AUX CAPACITY"
  float fuelTankRightAuxLevel;  // 20306 "FUEL TANK RIGHT AUX LEVEL"
  float fuelTankRightAuxCapacity;  // 20307 "FUEL TANK RIGHT AUX CAPACITY"
  float fuelWeightPerGallon;  // 20308 "FUEL WEIGHT PER GALLON"
  int32_t localTime;  // 20309 "LOCAL TIME"
  int32_t zuluTime;  // 20310 "ZULU TIME"
  int32_t localYear;  // 20311 "LOCAL YEAR"
  uint8_t localMonthOfYear;  // 20312 "LOCAL MONTH OF YEAR"
  uint8_t localDayOfMonth;  // 20313 "LOCAL DAY OF MONTH"
  uint8_t reserved1022[2];
  int32_t localDayOfYear;  // 20314 "LOCAL DAY OF YEAR"
  int32_t zuluYear;  // 20315 "ZULU YEAR"
  uint8_t zuluMonthOfYear;  // 20316 "ZULU MONTH OF YEAR"
  uint8_t zuluDayOfMonth;  // 20317 "ZULU DAY OF MONTH"
  uint8_t reserved1034[2];
  int32_t zuluDayOfYear;  // 20318 "ZULU DAY OF YEAR"
  int32_t timeZoneOffset;  // 20319 "TIME ZONE OFFSET"
  uint8_t partialPanelAdf;  // 20320 "PARTIAL PANEL ADF"
  uint8_t partialPanelAirspeed;  // 20321 "PARTIAL PANEL AIRSPEED"
  uint8_t partialPanelAltimeter;  // 20322 "PARTIAL PANEL ALTIMETER"
  uint8_t partialPanelAttitude;  // 20323 "PARTIAL PANEL ATTITUDE"
  uint8_t partialPanelComm;  // 20324 "PARTIAL PANEL COMM"
  uint8_t partialPanelCompass;  // 20325 "PARTIAL PANEL COMPASS"
  uint8_t partialPanelElectrical;  // 20326 "PARTIAL PANEL ELECTRICAL"
  uint8_t partialPanelAvionics;  // 20327 "PARTIAL PANEL AVIONICS"
  uint8_t partialPanelEngine;  // 20328 "PARTIAL PANEL ENGINE"
  uint8_t partialPanelFuelIndicator;  // 20329 "PARTIAL PANEL FUEL INDICATOR"
  uint8_t partialPanelHeading;  // 20330 "PARTIAL PANEL HEADING"
  uint8_t partialPanelVerticalVelocity;  // 20331 "PARTIAL PANEL VERTICAL VELOCITY"
  uint8_t partialPanelTransponder;  // 20332 "PARTIAL PANEL TRANSPONDER"
  uint8_t partialPanelNav;  // 20333 "PARTIAL PANEL NAV"
  uint8_t partialPanelPitot;  // 20334 "PARTIAL PANEL PITOT"
  uint8_t partialPanelTurnCoordinator;  // 20335 "PARTIAL PANEL TURN COORDINATOR"
  uint8_t partialPanelVacuum;  // 20336 "PARTIAL PANEL VACUUM"
  uint8_t isSlewActive;  // 20337 "IS SLEW ACTIVE"
  uint8_t gpsFlightPlanWpCount;  // 20338 "GPS FLIGHT PLAN WP COUNT"
  uint8_t isUserSim;  // 20339 "IS USER SIM"
  uint8_t hsiBearingValid;  // 20340 "HSI BEARING VALID"
  uint8_t reserved1065[3];
  float hsiBearing;  // 20341 "HSI BEARING"
  double hostValues[16];
  char title[256];  // 20344 "TITLE"
  float adfCard;  // 20345 "ADF CARD"
  uint8_t gearWarning;  // 20346 "GEAR WARNING"
  uint8_t circuitGearWarningOn;  // 20347 "CIRCUIT GEAR WARNING ON"
  uint8_t gpwsWarning;  // 20348 "GPWS WARNING"
  uint8_t reserved1463[1];
};
static_assert(sizeof(G1000Data) == 1464);
static_assert(offsetof(G1000Data, linkConnected) == 81);
static_assert(offsetof(G1000Data, simRunning) == 82);
static_assert(offsetof(G1000Data, simPaused) == 83);
static_assert(offsetof(G1000Data, comTransmit1) == 85);
static_assert(offsetof(G1000Data, comTransmit2) == 86);
static_assert(offsetof(G1000Data, comRecieveAll) == 87);
static_assert(offsetof(G1000Data, markerSound) == 88);
static_assert(offsetof(G1000Data, dmeSound) == 89);
static_assert(offsetof(G1000Data, navSound1) == 90);
static_assert(offsetof(G1000Data, navSound2) == 91);
static_assert(offsetof(G1000Data, groundVelocity) == 96);
static_assert(offsetof(G1000Data, totalWorldVelocity) == 100);
static_assert(offsetof(G1000Data, velocityBodyZ) == 104);
static_assert(offsetof(G1000Data, velocityBodyX) == 108);
static_assert(offsetof(G1000Data, velocityBodyY) == 112);
static_assert(offsetof(G1000Data, velocityWorldZ) == 116);
static_assert(offsetof(G1000Data, velocityWorldX) == 120);
static_assert(offsetof(G1000Data, velocityWorldY) == 124);
static_assert(offsetof(G1000Data, accelerationWorldX) == 128);
static_assert(offsetof(G1000Data, accelerationWorldY) == 132);
static_assert(offsetof(G1000Data, accelerationWorldZ) == 136);
static_assert(offsetof(G1000Data, accelerationBodyX) == 140);
static_assert(offsetof(G1000Data, accelerationBodyY) == 144);
static_assert(offsetof(G1000Data, accelerationBodyZ) == 148);
static_assert(offsetof(G1000Data, rotationVelocityBodyX) == 152);
static_assert(offsetof(G1000Data, rotationVelocityBodyY) == 156);
static_assert(offsetof(G1000Data, rotationVelocityBodyZ) == 160);
static_assert(offsetof(G1000Data, relativeWindVelocityBodyX) == 164);
static_assert(offsetof(G1000Data, relativeWindVelocityBodyY) == 168);
static_assert(offsetof(G1000Data, relativeWindVelocityBodyZ) == 172);
static_assert(offsetof(G1000Data, planeAltAboveGround) == 176);
static_assert(offsetof(G1000Data, planeLatitude) == 184);
static_assert(offsetof(G1000Data, planeLongitude) == 192);
static_assert(offsetof(G1000Data, planeAltitude) == 200);
static_assert(offsetof(G1000Data, planePitchDegrees) == 204);
static_assert(offsetof(G1000Data, planeBankDegrees) == 208);
static_assert(offsetof(G1000Data, planeHeadingDegreesTrue) == 212);
static_assert(offsetof(G1000Data, planeHeadingDegreesMagnetic) == 216);
static_assert(offsetof(G1000Data, magvar) == 220);
static_assert(offsetof(G1000Data, groundAltitude) == 224);
static_assert(offsetof(G1000Data, incidenceAlpha) == 228);
static_assert(offsetof(G1000Data, incidenceBeta) == 232);
static_assert(offsetof(G1000Data, airspeedTrue) == 236);
static_assert(offsetof(G1000Data, airspeedIndicated) == 240);
static_assert(offsetof(G1000Data, airspeedTrueCalibrate) == 244);
static_assert(offsetof(G1000Data, airspeedBarberPole) == 248);
static_assert(offsetof(G1000Data, airspeedMach) == 252);
static_assert(offsetof(G1000Data, verticalSpeed) == 256);
static_assert(offsetof(G1000Data, machMaxOperate) == 260);
static_assert(offsetof(G1000Data, stallWarning) == 264);
static_assert(offsetof(G1000Data, overspeedWarning) == 265);
static_assert(offsetof(G1000Data, barberPoleMach) == 268);
static_assert(offsetof(G1000Data, indicatedAltitude) == 272);
static_assert(offsetof(G1000Data, kohlsmanSettingMb) == 276);
static_assert(offsetof(G1000Data, kohlsmanSettingHg) == 280);
static_assert(offsetof(G1000Data, attitudeIndicatorPitchDegrees) == 284);
static_assert(offsetof(G1000Data, attitudeIndicatorBankDegrees) == 288);
static_assert(offsetof(G1000Data, attitudeBarsPosition) == 292);
static_assert(offsetof(G1000Data, attitudeCage) == 293);
static_assert(offsetof(G1000Data, wiskeyCompassIndicationDegrees) == 296);
static_assert(offsetof(G1000Data, planeHeadingDegreesGyro) == 300);
static_assert(offsetof(G1000Data, headingIndicator) == 304);
static_assert(offsetof(G1000Data, deltaHeadingRate) == 308);
static_assert(offsetof(G1000Data, turnCoordinatorBall) == 312);
static_assert(offsetof(G1000Data, angleOfAttackIndicator) == 316);
static_assert(offsetof(G1000Data, radioHeight) == 320);
static_assert(offsetof(G1000Data, generalEngRpm1) == 324);
static_assert(offsetof(G1000Data, generalEngRpm2) == 328);
static_assert(offsetof(G1000Data, generalEngPctMaxRpm1) == 332);
static_assert(offsetof(G1000Data, generalEngPctMaxRpm2) == 336);
static_assert(offsetof(G1000Data, generalEngStarter1) == 340);
static_assert(offsetof(G1000Data, generalEngStarter2) == 341);
static_assert(offsetof(G1000Data, generalEngExhaustGasTemperature1) == 344);
static_assert(offsetof(G1000Data, generalEngExhaustGasTemperature2) == 348);
static_assert(offsetof(G1000Data, generalEngExhaustGasTemperature3) == 352);
static_assert(offsetof(G1000Data, generalEngExhaustGasTemperature4) == 356);
static_assert(offsetof(G1000Data, generalEngOilPressure1) == 360);
static_assert(offsetof(G1000Data, generalEngOilPressure2) == 364);
static_assert(offsetof(G1000Data, generalEngOilTemperature1) == 368);
static_assert(offsetof(G1000Data, generalEngOilTemperature2) == 372);
static_assert(offsetof(G1000Data, generalEngFuelPressure1) == 376);
static_assert(offsetof(G1000Data, generalEngFuelPressure2) == 380);
static_assert(offsetof(G1000Data, generalEngElapsedTime1) == 384);
static_assert(offsetof(G1000Data, generalEngElapsedTime2) == 388);
static_assert(offsetof(G1000Data, recipEngStarterTorque1) == 392);
static_assert(offsetof(G1000Data, recipEngStarterTorque2) == 396);
static_assert(offsetof(G1000Data, recipEngCylinderHeadTemperature1) == 400);
static_assert(offsetof(G1000Data, recipEngCylinderHeadTemperature2) == 404);
static_assert(offsetof(G1000Data, recipEngCylinderHeadTemperature3) == 408);
static_assert(offsetof(G1000Data, recipEngCylinderHeadTemperature4) == 412);
static_assert(offsetof(G1000Data, recipEngFuelAvailable1) == 416);
static_assert(offsetof(G1000Data, recipEngFuelAvailable2) == 417);
static_assert(offsetof(G1000Data, recipEngFuelFlow1) == 420);
static_assert(offsetof(G1000Data, recipEngFuelFlow2) == 424);
static_assert(offsetof(G1000Data, recipEngFuelTankSelector1) == 428);
static_assert(offsetof(G1000Data, recipEngFuelTankSelector2) == 429);
static_assert(offsetof(G1000Data, recipEngFuelTanksUsed1) == 432);
static_assert(offsetof(G1000Data, recipEngFuelTanksUsed2) == 436);
static_assert(offsetof(G1000Data, fuelLeftQuantity) == 440);
static_assert(offsetof(G1000Data, fuelRightQuantity) == 444);
static_assert(offsetof(G1000Data, fuelLeftCapacity) == 448);
static_assert(offsetof(G1000Data, fuelRightCapacity) == 452);
static_assert(offsetof(G1000Data, autopilotMaster) == 456);
static_assert(offsetof(G1000Data, autopilotHeadingLock) == 457);
static_assert(offsetof(G1000Data, autopilotHeadingLockDir) == 460);
static_assert(offsetof(G1000Data, autopilotAltitudeLock) == 464);
static_assert(offsetof(G1000Data, autopilotAltitudeLockVar) == 468);
static_assert(offsetof(G1000Data, autopilotAttitudeHold) == 472);
static_assert(offsetof(G1000Data, autopilotGlideslopeHold) == 473);
static_assert(offsetof(G1000Data, autopilotPitchHoldRef) == 476);
static_assert(offsetof(G1000Data, autopilotApproachHold) == 480);
static_assert(offsetof(G1000Data, autopilotBackcourseHold) == 481);
static_assert(offsetof(G1000Data, autopilotVerticalHoldVar) == 484);
static_assert(offsetof(G1000Data, autopilotPitchHold) == 488);
static_assert(offsetof(G1000Data, autopilotFlightDirectorActive) == 489);
static_assert(offsetof(G1000Data, autopilotFlightDirectorPitch) == 492);
static_assert(offsetof(G1000Data, autopilotFlightDirectorBank) == 496);
static_assert(offsetof(G1000Data, airspeedHoldEngaged) == 500);
static_assert(offsetof(G1000Data, autopilotAirspeedHoldVar) == 504);
static_assert(offsetof(G1000Data, autopilotMachHold) == 508);
static_assert(offsetof(G1000Data, autopilotMachHoldVar) == 512);
static_assert(offsetof(G1000Data, autothrottleActive) == 516);
static_assert(offsetof(G1000Data, autopilotVerticalHold) == 517);
static_assert(offsetof(G1000Data, comActiveFrequency1) == 520);
static_assert(offsetof(G1000Data, comActiveFrequency2) == 524);
static_assert(offsetof(G1000Data, comStandbyFrequency1) == 528);
static_assert(offsetof(G1000Data, comStandbyFrequency2) == 532);
static_assert(offsetof(G1000Data, comStatus1) == 536);
static_assert(offsetof(G1000Data, comStatus2) == 537);
static_assert(offsetof(G1000Data, navAvailable1) == 538);
static_assert(offsetof(G1000Data, navAvailable2) == 539);
static_assert(offsetof(G1000Data, navActiveFrequency1) == 540);
static_assert(offsetof(G1000Data, navActiveFrequency2) == 544);
static_assert(offsetof(G1000Data, navStandbyFrequency1) == 548);
static_assert(offsetof(G1000Data, navStandbyFrequency2) == 552);
static_assert(offsetof(G1000Data, navSignal1) == 556);
static_assert(offsetof(G1000Data, navSignal2) == 560);
static_assert(offsetof(G1000Data, navHasNav1) == 564);
static_assert(offsetof(G1000Data, navHasNav2) == 565);
static_assert(offsetof(G1000Data, navHasLocalizer1) == 566);
static_assert(offsetof(G1000Data, navHasLocalizer2) == 567);
static_assert(offsetof(G1000Data, navHasDme1) == 568);
static_assert(offsetof(G1000Data, navHasDme2) == 569);
static_assert(offsetof(G1000Data, navHasGlideSlope1) == 570);
static_assert(offsetof(G1000Data, navHasGlideSlope2) == 571);
static_assert(offsetof(G1000Data, navBackCourseFlags1) == 572);
static_assert(offsetof(G1000Data, navBackCourseFlags2) == 573);
static_assert(offsetof(G1000Data, navMagvar1) == 576);
static_assert(offsetof(G1000Data, navMagvar2) == 580);
static_assert(offsetof(G1000Data, navRadial1) == 584);
static_assert(offsetof(G1000Data, navRadial2) == 588);
static_assert(offsetof(G1000Data, navRadialError1) == 592);
static_assert(offsetof(G1000Data, navRadialError2) == 596);
static_assert(offsetof(G1000Data, navLocalizer1) == 600);
static_assert(offsetof(G1000Data, navLocalizer2) == 604);
static_assert(offsetof(G1000Data, navGlideSlopeError1) == 608);
static_assert(offsetof(G1000Data, navGlideSlopeError2) == 612);
static_assert(offsetof(G1000Data, navCdi1) == 616);
static_assert(offsetof(G1000Data, navCdi2) == 617);
static_assert(offsetof(G1000Data, navGsi1) == 618);
static_assert(offsetof(G1000Data, navGsi2) == 619);
static_assert(offsetof(G1000Data, navTofrom1) == 620);
static_assert(offsetof(G1000Data, navTofrom2) == 621);
static_assert(offsetof(G1000Data, navGsFlag1) == 622);
static_assert(offsetof(G1000Data, navGsFlag2) == 623);
static_assert(offsetof(G1000Data, navObs1) == 624);
static_assert(offsetof(G1000Data, navObs2) == 628);
static_assert(offsetof(G1000Data, navDme1) == 632);
static_assert(offsetof(G1000Data, navDme2) == 636);
static_assert(offsetof(G1000Data, navDmespeed1) == 640);
static_assert(offsetof(G1000Data, navDmespeed2) == 644);
static_assert(offsetof(G1000Data, adfActiveFrequency1) == 648);
static_assert(offsetof(G1000Data, adfActiveFrequency2) == 652);
static_assert(offsetof(G1000Data, adfStandbyFrequency1) == 656);
static_assert(offsetof(G1000Data, adfStandbyFrequency2) == 660);
static_assert(offsetof(G1000Data, adfRadial1) == 664);
static_assert(offsetof(G1000Data, adfRadial2) == 668);
static_assert(offsetof(G1000Data, adfSignal1) == 672);
static_assert(offsetof(G1000Data, adfSignal2) == 676);
static_assert(offsetof(G1000Data, transponderCode1) == 680);
static_assert(offsetof(G1000Data, transponderCode2) == 684);
static_assert(offsetof(G1000Data, markerBeaconState) == 688);
static_assert(offsetof(G1000Data, navRawGlideSlope1) == 692);
static_assert(offsetof(G1000Data, navRawGlideSlope2) == 696);
static_assert(offsetof(G1000Data, hsiCdiNeedle) == 700);
static_assert(offsetof(G1000Data, hsiGsiNeedle) == 701);
static_assert(offsetof(G1000Data, hsiCdiNeedleValid) == 702);
static_assert(offsetof(G1000Data, hsiGsiNeedleValid) == 703);
static_assert(offsetof(G1000Data, hsiTfFlags) == 704);
static_assert(offsetof(G1000Data, hsiHasLocalizer) == 705);
static_assert(offsetof(G1000Data, hsiSpeed) == 708);
static_assert(offsetof(G1000Data, hsiDistance) == 712);
static_assert(offsetof(G1000Data, gpsPositionLat) == 716);
static_assert(offsetof(G1000Data, gpsPositionLon) == 720);
static_assert(offsetof(G1000Data, gpsPositionAlt) == 724);
static_assert(offsetof(G1000Data, gpsMagvar) == 728);
static_assert(offsetof(G1000Data, gpsIsActiveFlightPlan) == 732);
static_assert(offsetof(G1000Data, gpsIsActiveWayPoint) == 733);
static_assert(offsetof(G1000Data, gpsIsArrived) == 734);
static_assert(offsetof(G1000Data, gpsIsDirecttoFlightplan) == 735);
static_assert(offsetof(G1000Data, gpsGroundSpeed) == 736);
static_assert(offsetof(G1000Data, gpsGroundTrueHeading) == 740);
static_assert(offsetof(G1000Data, gpsGroundMagneticTrack) == 744);
static_assert(offsetof(G1000Data, gpsGroundTrueTrack) == 748);
static_assert(offsetof(G1000Data, gpsIsApproachLoaded) == 752);
static_assert(offsetof(G1000Data, gpsIsApproachActive) == 753);
static_assert(offsetof(G1000Data, gpsApproachMode) == 754);
static_assert(offsetof(G1000Data, navCodes1) == 755);
static_assert(offsetof(G1000Data, navCodes2) == 756);
static_assert(offsetof(G1000Data, navGlideSlope) == 757);
static_assert(offsetof(G1000Data, autopilotYawDamper) == 758);
static_assert(offsetof(G1000Data, autopilotWingLeveler) == 759);
static_assert(offsetof(G1000Data, autopilotNav1Lock) == 760);
static_assert(offsetof(G1000Data, gpsDrivesNav1) == 761);
static_assert(offsetof(G1000Data, adfSound1) == 762);
static_assert(offsetof(G1000Data, adfSound2) == 763);
static_assert(offsetof(G1000Data, navRelativeBearingToStation1) == 768);
static_assert(offsetof(G1000Data, navRelativeBearingToStation2) == 772);
static_assert(offsetof(G1000Data, innerMarker) == 776);
static_assert(offsetof(G1000Data, middleMarker) == 777);
static_assert(offsetof(G1000Data, outerMarker) == 778);
static_assert(offsetof(G1000Data, simOnGround) == 779);
static_assert(offsetof(G1000Data, ambientTemperature) == 780);
static_assert(offsetof(G1000Data, standardAtmTemperature) == 784);
static_assert(offsetof(G1000Data, ambientWindDirection) == 788);
static_assert(offsetof(G1000Data, ambientWindVelocity) == 792);
static_assert(offsetof(G1000Data, totalAirTemperature) == 796);
static_assert(offsetof(G1000Data, electricalGenaltBusVoltage1) == 800);
static_assert(offsetof(G1000Data, electricalGenaltBusVoltage2) == 804);
static_assert(offsetof(G1000Data, electricalGenaltBusAmps1) == 808);
static_assert(offsetof(G1000Data, electricalGenaltBusAmps2) == 812);
static_assert(offsetof(G1000Data, electricalTotalLoadAmps) == 816);
static_assert(offsetof(G1000Data, electricalBatteryBusVoltage) == 820);
static_assert(offsetof(G1000Data, electricalBatteryLoad) == 824);
static_assert(offsetof(G1000Data, electricalAvionicsBusVoltage) == 828);
static_assert(offsetof(G1000Data, electricalAvionicsBusAmps) == 832);
static_assert(offsetof(G1000Data, circuitAvionicsOn) == 836);
static_assert(offsetof(G1000Data, recipEngManifoldPressure1) == 840);
static_assert(offsetof(G1000Data, recipEngManifoldPressure2) == 844);
static_assert(offsetof(G1000Data, engTorque1) == 848);
static_assert(offsetof(G1000Data, engTorque2) == 852);
static_assert(offsetof(G1000Data, turbEngItt1) == 856);
static_assert(offsetof(G1000Data, turbEngItt2) == 860);
static_assert(offsetof(G1000Data, turbEngN11) == 864);
static_assert(offsetof(G1000Data, turbEngN12) == 868);
static_assert(offsetof(G1000Data, turbEngFuelFlowPph1) == 872);
static_assert(offsetof(G1000Data, turbEngFuelFlowPph2) == 876);
static_assert(offsetof(G1000Data, recipEngTurbineInletTemperature1) == 880);
static_assert(offsetof(G1000Data, recipEngTurbineInletTemperature2) == 884);
static_assert(offsetof(G1000Data, turbEngCorrectedN11) == 888);
static_assert(offsetof(G1000Data, turbEngCorrectedN12) == 892);
static_assert(offsetof(G1000Data, engN2Rpm1) == 896);
static_assert(offsetof(G1000Data, engN2Rpm2) == 900);
static_assert(offsetof(G1000Data, generalEngPropellerLeverPosition1) == 904);
static_assert(offsetof(G1000Data, generalEngPropellerLeverPosition2) == 908);
static_assert(offsetof(G1000Data, engOnFire1) == 912);
static_assert(offsetof(G1000Data, engOnFire2) == 913);
static_assert(offsetof(G1000Data, suctionPressure) == 916);
static_assert(offsetof(G1000Data, propRpm1) == 920);
static_assert(offsetof(G1000Data, propRpm2) == 924);
static_assert(offsetof(G1000Data, generalEngFuelPumpSwitch2) == 928);
static_assert(offsetof(G1000Data, recipEngLeftMagneto2) == 929);
static_assert(offsetof(G1000Data, recipEngRightMagneto2) == 930);
static_assert(offsetof(G1000Data, propSyncActive1) == 931);
static_assert(offsetof(G1000Data, elevatorTrimPct) == 932);
static_assert(offsetof(G1000Data, aileronTrimPct) == 936);
static_assert(offsetof(G1000Data, rudderTrimPct) == 940);
static_assert(offsetof(G1000Data, gearCenterPosition) == 944);
static_assert(offsetof(G1000Data, gearLeftPosition) == 948);
static_assert(offsetof(G1000Data, gearRightPosition) == 952);
static_assert(offsetof(G1000Data, spoilersLeftPosition) == 956);
static_assert(offsetof(G1000Data, spoilersHandlePosition) == 960);
static_assert(offsetof(G1000Data, recipEngCowlFlapPosition1) == 964);
static_assert(offsetof(G1000Data, recipEngCowlFlapPosition2) == 968);
static_assert(offsetof(G1000Data, fuelTankLeftMainLevel) == 972);
static_assert(offsetof(G1000Data, fuelTankLeftMainCapacity) == 976);
static_assert(offsetof(G1000Data, fuelTankRightMainLevel) == 980);
static_assert(offsetof(G1000Data, fuelTankRightMainCapacity) == 984);
static_assert(offsetof(G1000Data, fuelTankLeftAuxLevel) == 988);
static_assert(offsetof(G1000Data, fuelTankLeftAuxCapacity) == 992);
static_assert(offsetof(G1000Data, fuelTankRightAuxLevel) == 996);
static_assert(offsetof(G1000Data, fuelTankRightAuxCapacity) == 1000);
static_assert(offsetof(G1000Data, fuelWeightPerGallon) == 1004);
static_assert(offsetof(G1000Data, localTime) == 1008);
static_assert(offsetof(G1000Data, zuluTime) == 1012);
static_assert(offsetof(G1000Data, localYear) == 1016);
static_assert(offsetof(G1000Data, localMonthOfYear) == 1020);
static_assert(offsetof(G1000Data, localDayOfMonth) == 1021);
static_assert(offsetof(G1000Data, localDayOfYear) == 1024);
static_assert(offsetof(G1000Data, zuluYear) == 1028);
static_assert(offsetof(G1000Data, zuluMonthOfYear) == 1032);
static_assert(offsetof(G1000Data, zuluDayOfMonth) == 1033);
static_assert(offsetof(G1000Data, zuluDayOfYear) == 1036);
static_assert(offsetof(G1000Data, timeZoneOffset) == 1040);
static_assert(offsetof(G1000Data, partialPanelAdf) == 1044);
static_assert(offsetof(G1000Data, partialPanelAirspeed) == 1045);
static_assert(offsetof(G1000Data, partialPanelAltimeter) == 1046);
static_assert(offsetof(G1000Data, partialPanelAttitude) == 1047);
static_assert(offsetof(G1000Data, partialPanelComm) == 1048);
static_assert(offsetof(G1000Data, partialPanelCompass) == 1049);
static_assert(offsetof(G1000Data, partialPanelElectrical) == 1050);
static_assert(offsetof(G1000Data, partialPanelAvionics) == 1051);
static_assert(offsetof(G1000Data, partialPanelEngine) == 1052);
static_assert(offsetof(G1000Data, partialPanelFuelIndicator) == 1053);
static_assert(offsetof(G1000Data, partialPanelHeading) == 1054);
static_assert(offsetof(G1000Data, partialPanelVerticalVelocity) == 1055);
static_assert(offsetof(G1000Data, partialPanelTransponder) == 1056);
static_assert(offsetof(G1000Data, partialPanelNav) == 1057);
static_assert(offsetof(G1000Data, partialPanelPitot) == 1058);
static_assert(offsetof(G1000Data, partialPanelTurnCoordinator) == 1059);
static_assert(offsetof(G1000Data, partialPanelVacuum) == 1060);
static_assert(offsetof(G1000Data, isSlewActive) == 1061);
static_assert(offsetof(G1000Data, gpsFlightPlanWpCount) == 1062);
static_assert(offsetof(G1000Data, isUserSim) == 1063);
static_assert(offsetof(G1000Data, hsiBearingValid) == 1064);
static_assert(offsetof(G1000Data, hsiBearing) == 1068);
static_assert(offsetof(G1000Data, hostValues) == 1072);
static_assert(offsetof(G1000Data, title) == 1200);
static_assert(offsetof(G1000Data, adfCard) == 1456);
static_assert(offsetof(G1000Data, gearWarning) == 1460);
static_assert(offsetof(G1000Data, circuitGearWarningOn) == 1461);
static_assert(offsetof(G1000Data, gpwsWarning) == 1462);
#pragma pack(pop)

}  // namespace vantor

// Start and stop of the link (connection, airspeed hold).
FTD_API int TVLVANTOR_StartLink(void);
FTD_API int TVLVANTOR_StopLink(void);
// Copy bytes [offset, offset + length) of a record into dest.
FTD_API int TVLVANTOR_ReadData(uint32_t offset, uint32_t length, void* dest);
FTD_API int TVLVANTOR_ReadG1000Data(uint32_t offset, uint32_t length, void* dest);
FTD_API int TVLVANTOR_ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest);
// One simulation variable write or simulator event by SimVarId.
FTD_API int TVLVANTOR_SetData(uint32_t simVarId, double value);
// Writes to the in-simulator module's A2A variables and GPS properties.
FTD_API int TVLVANTOR_SetA2AData(uint32_t index, double value);
FTD_API int TVLVANTOR_SetGPSDataF(uint32_t index, double value);
FTD_API int TVLVANTOR_SetGPSDataS(uint32_t index, const char* text);
FTD_API int TVLVANTOR_FlightPlanLoad(const char* path);
FTD_API int TVLVANTOR_GetDllVersion(void);
// Processes by executable name (narrow text, UTF-8).
FTD_API int TVLVANTOR_RunProcess(const char* path, const char* params, int mode, int showCommand);
FTD_API int TVLVANTOR_FindProcess(const char* name, uint32_t* ids, int count);
FTD_API void TVLVANTOR_EndProcessByPID(uint32_t pid);
FTD_API void TVLVANTOR_EndProcessByProcessName(const char* name);
