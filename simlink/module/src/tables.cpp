/*
 * Holds three constant tables that describe simulator values by position, offset and type; there
 * is no code here that runs. The first lists aircraft variables with the place, type, source kind,
 * name and unit of each. The second lists the names of GPS properties, and the third gives a place
 * and a type to some of those properties, pointing back to the second by position. Reordering the
 * name list would therefore silently change what the third table refers to. The offsets of the
 * third table begin above those of the first, so the two describe separate stretches of bytes.
 */
#include "tables.h"

namespace vantorin {

// The leading numbers follow the layout of a C struct: kF64 takes 8 bytes on a multiple of 8, kI32
// takes 4 on a multiple of 4, and kU8 takes 1. Entry 9 is a byte at 600, so the double after it
// starts at 608. Changing a type or inserting an entry can thus move the offsets that follow. A
// name is not a unique key: entries 5 and 6 both read KOHLSMAN SETTING HG, in different units. The
// spelling WISKEY is the simulator's own and must stay. The fourth field is 1 for entries 2 to 6
// and 0 elsewhere.
const A2AEntry kA2AVariableTable[kA2ACount] = {
    {528, A2AType::kF64, A2AKind::kNamed, 0, "AirspeedIndicatedNeedle", "number"},  // 0
    {536, A2AType::kF64, A2AKind::kNamed, 0, "AirspeedTAS", "number"},  // 1
    {544, A2AType::kF64, A2AKind::kSimVar, 1, "ATTITUDE INDICATOR PITCH DEGREES", "degrees"},  // 2
    {552, A2AType::kF64, A2AKind::kSimVar, 1, "ATTITUDE INDICATOR BANK DEGREES", "degrees"},  // 3
    {560, A2AType::kF64, A2AKind::kSimVar, 1, "INDICATED ALTITUDE", "feet"},  // 4
    {568, A2AType::kF64, A2AKind::kSimVar, 1, "KOHLSMAN SETTING HG", "inHg"},  // 5
    {576, A2AType::kF64, A2AKind::kSimVar, 1, "KOHLSMAN SETTING HG", "hectopascals"},  // 6
    {584, A2AType::kF64, A2AKind::kNamed, 0, "Nav1ObsNeedle", "number"},  // 7
    {592, A2AType::kF64, A2AKind::kNamed, 0, "Gsi1Needle", "keyframe"},  // 8
    {600, A2AType::kU8, A2AKind::kNamed, 0, "Gsi1Flag", "enum"},  // 9
    {608, A2AType::kF64, A2AKind::kNamed, 0, "Cdi1Needle", "keyframe"},  // 10
    {616, A2AType::kI32, A2AKind::kNamed, 0, "ToFrom1Needle", "enum"},  // 11
    {624, A2AType::kF64, A2AKind::kNamed, 0, "FuelLeftWingTank", "gallons"},  // 12
    {632, A2AType::kF64, A2AKind::kNamed, 0, "FuelRightWingTank", "gallons"},  // 13
    {640, A2AType::kF64, A2AKind::kNamed, 0, "Eng1_EGTGauge", "number"},  // 14
    {648, A2AType::kF64, A2AKind::kNamed, 0, "EGTGauge_ref", "percent"},  // 15
    {656, A2AType::kF64, A2AKind::kNamed, 0, "Eng1_GPH", "gallons"},  // 16
    {664, A2AType::kF64, A2AKind::kNamed, 0, "Eng1_OilTemp", "celsius"},  // 17
    {672, A2AType::kF64, A2AKind::kNamed, 0, "Eng1_OilPressure", "psi"},  // 18
    {680, A2AType::kF64, A2AKind::kSimVar, 0, "SUCTION PRESSURE", "inHg"},  // 19
    {688, A2AType::kF64, A2AKind::kNamed, 0, "Ammeter1", "amps"},  // 20
    {696, A2AType::kF64, A2AKind::kSimVar, 0, "DELTA HEADING RATE", "degrees per second"},  // 21
    {704, A2AType::kF64, A2AKind::kSimVar, 0, "TURN COORDINATOR BALL", "position"},  // 22
    {712, A2AType::kF64, A2AKind::kNamed, 0, "HiAdjust", "number"},  // 23
    {720, A2AType::kF64, A2AKind::kNamed, 0, "AutopilotHeadingBug", "number"},  // 24
    {728, A2AType::kF64, A2AKind::kNamed, 0, "HeadingGyro", "degrees"},  // 25
    {736, A2AType::kF64, A2AKind::kSimVar, 0, "VERTICAL SPEED", "feet per minute"},  // 26
    {744, A2AType::kF64, A2AKind::kNamed, 0, "Cdi2Needle", "keyframe"},  // 27
    {752, A2AType::kI32, A2AKind::kNamed, 0, "ToFrom2Needle", "enum"},  // 28
    {756, A2AType::kU8, A2AKind::kNamed, 0, "Cdi2Flag", "bool"},  // 29
    {760, A2AType::kF64, A2AKind::kNamed, 0, "Nav2ObsNeedle", "number"},  // 30
    {768, A2AType::kF64, A2AKind::kNamed, 0, "Eng1_RPM", "RPM"},  // 31
    {776, A2AType::kI32, A2AKind::kNamed, 0, "e1Hour4", "number"},  // 32
    {780, A2AType::kI32, A2AKind::kNamed, 0, "e1Hour3", "number"},  // 33
    {784, A2AType::kI32, A2AKind::kNamed, 0, "e1Hour2", "number"},  // 34
    {788, A2AType::kI32, A2AKind::kNamed, 0, "e1Hour1", "number"},  // 35
    {792, A2AType::kI32, A2AKind::kNamed, 0, "e1HourFract1", "number"},  // 36
    {800, A2AType::kF64, A2AKind::kNamed, 0, "AdfHdgNeedle", "number"},  // 37
    {808, A2AType::kF64, A2AKind::kNamed, 0, "AdfCdiNeedle", "keyframe"},  // 38
    {816, A2AType::kF64, A2AKind::kSimVar, 0, "WISKEY COMPASS INDICATION DEGREES", "degrees"},  // 39
    {824, A2AType::kU8, A2AKind::kNamed, 0, "Eng1_GeneratorSwitch", "bool"},  // 40
    {825, A2AType::kU8, A2AKind::kNamed, 0, "Battery1Switch", "bool"},  // 41
    {832, A2AType::kF64, A2AKind::kNamed, 0, "Magnetos1Pct", "percent"},  // 42
    {840, A2AType::kI32, A2AKind::kNamed, 0, "FSelC172State", "enum"},  // 43
    {844, A2AType::kU8, A2AKind::kNamed, 0, "Eng1_FuelCutOffSwitch", "bool"},  // 44
    {848, A2AType::kF64, A2AKind::kNamed, 0, "TrimtabPosition", "percent"},  // 45
    {856, A2AType::kI32, A2AKind::kNamed, 0, "GlareshieldLightKnob", "number"},  // 46
    {860, A2AType::kI32, A2AKind::kNamed, 0, "PedestalLightKnob", "number"},  // 47
    {864, A2AType::kI32, A2AKind::kNamed, 0, "RadioLightKnob", "number"},  // 48
    {868, A2AType::kI32, A2AKind::kNamed, 0, "PanelLightKnob", "number"},  // 49
    {872, A2AType::kU8, A2AKind::kNamed, 0, "StaticAir", "bool"},  // 50
    {880, A2AType::kF64, A2AKind::kNamed, 0, "Throttle1Position", "percent"},  // 51
    {888, A2AType::kF64, A2AKind::kNamed, 0, "Eng1_MixtureManualLever", "percent"},  // 52
    {896, A2AType::kI32, A2AKind::kNamed, 0, "LandFlapsPos", "enum"},  // 53
    {904, A2AType::kF64, A2AKind::kSimVar, 0, "TRAILING EDGE FLAPS LEFT PERCENT", "percent"},  // 54
    {912, A2AType::kF64, A2AKind::kNamed, 0, "CabinTempControl", "percent"},  // 55
    {920, A2AType::kF64, A2AKind::kNamed, 0, "CabinVent", "percent"},  // 56
    {928, A2AType::kI32, A2AKind::kNamed, 0, "kma26SelectorKnob_pos", "enum"},  // 57
    {932, A2AType::kU8, A2AKind::kNamed, 0, "kma26Nav1Switch", "bool"},  // 58
    {933, A2AType::kU8, A2AKind::kNamed, 0, "kma26Nav2Switch", "bool"},  // 59
    {934, A2AType::kU8, A2AKind::kNamed, 0, "kma26MkrSwitch", "bool"},  // 60
    {935, A2AType::kU8, A2AKind::kSimVar, 0, "MARKER SOUND", "bool"},  // 61
    {936, A2AType::kU8, A2AKind::kNamed, 0, "kma26DmeSwitch", "bool"},  // 62
    {937, A2AType::kU8, A2AKind::kNamed, 0, "kma26AdfSwitch", "bool"},  // 63
    {938, A2AType::kU8, A2AKind::kNamed, 0, "kma26OMarker", "bool"},  // 64
    {939, A2AType::kU8, A2AKind::kNamed, 0, "kma26MMarker", "bool"},  // 65
    {940, A2AType::kU8, A2AKind::kNamed, 0, "kma26IMarker", "bool"},  // 66
    {941, A2AType::kU8, A2AKind::kNamed, 0, "Com1OnOff", "bool"},  // 67
    {942, A2AType::kU8, A2AKind::kNamed, 0, "Com1StbySwitch", "bool"},  // 68
    {943, A2AType::kU8, A2AKind::kNamed, 0, "Com1ChanSwitch", "bool"},  // 69
    {944, A2AType::kF64, A2AKind::kNamed, 0, "Com1FreqOuterKnob", "percent"},  // 70
    {952, A2AType::kF64, A2AKind::kNamed, 0, "Com1FreqInnerKnob", "percent"},  // 71
    {960, A2AType::kU8, A2AKind::kNamed, 0, "Com1InnerKnobPull", "bool"},  // 72
    {961, A2AType::kU8, A2AKind::kNamed, 0, "Nav1Ident", "bool"},  // 73
    {962, A2AType::kU8, A2AKind::kNamed, 0, "Nav1StbySwitch", "bool"},  // 74
    {963, A2AType::kU8, A2AKind::kNamed, 0, "Com1NavSwitch", "bool"},  // 75
    {968, A2AType::kF64, A2AKind::kNamed, 0, "Nav1FreqOuterKnob", "percent"},  // 76
    {976, A2AType::kF64, A2AKind::kNamed, 0, "Nav1FreqInnerKnob", "percent"},  // 77
    {984, A2AType::kU8, A2AKind::kNamed, 0, "Nav1InnerKnobPull", "bool"},  // 78
    {985, A2AType::kU8, A2AKind::kNamed, 0, "Com2OnOff", "bool"},  // 79
    {986, A2AType::kU8, A2AKind::kNamed, 0, "Com2StbySwitch", "bool"},  // 80
    {987, A2AType::kU8, A2AKind::kNamed, 0, "Com2ChanSwitch", "bool"},  // 81
    {992, A2AType::kF64, A2AKind::kNamed, 0, "Com2FreqOuterKnob", "percent"},  // 82
    {1000, A2AType::kF64, A2AKind::kNamed, 0, "Com2FreqInnerKnob", "percent"},  // 83
    {1008, A2AType::kU8, A2AKind::kNamed, 0, "Com2InnerKnobPull", "bool"},  // 84
    {1009, A2AType::kU8, A2AKind::kNamed, 0, "Nav2Ident", "bool"},  // 85
    {1010, A2AType::kU8, A2AKind::kNamed, 0, "Nav2StbySwitch", "bool"},  // 86
    {1011, A2AType::kU8, A2AKind::kNamed, 0, "Com2NavSwitch", "bool"},  // 87
    {1016, A2AType::kF64, A2AKind::kNamed, 0, "Nav2FreqOuterKnob", "percent"},  // 88
    {1024, A2AType::kF64, A2AKind::kNamed, 0, "Nav2FreqInnerKnob", "percent"},  // 89
    {1032, A2AType::kU8, A2AKind::kNamed, 0, "Nav2InnerKnobPull", "bool"},  // 90
    {1033, A2AType::kU8, A2AKind::kNamed, 0, "AdfOnOffKnob", "bool"},  // 91
    {1034, A2AType::kU8, A2AKind::kNamed, 0, "AdfAdfButton", "bool"},  // 92
    {1035, A2AType::kU8, A2AKind::kNamed, 0, "AdfBfoButton", "bool"},  // 93
    {1036, A2AType::kU8, A2AKind::kNamed, 0, "AdfFrqButton", "bool"},  // 94
    {1037, A2AType::kU8, A2AKind::kNamed, 0, "FrqButton", "bool"},  // 95
    {1038, A2AType::kU8, A2AKind::kNamed, 0, "AdfFrqEtButton", "bool"},  // 96
    {1039, A2AType::kU8, A2AKind::kNamed, 0, "FrqEtButton", "bool"},  // 97
    {1040, A2AType::kU8, A2AKind::kNamed, 0, "AdfFrqRstButton", "bool"},  // 98
    {1041, A2AType::kU8, A2AKind::kNamed, 0, "FrqRstButton", "bool"},  // 99
    {1048, A2AType::kF64, A2AKind::kNamed, 0, "AdfFreqOuterKnob", "percent"},  // 100
    {1056, A2AType::kF64, A2AKind::kNamed, 0, "AdfFreqInnerKnob", "percent"},  // 101
    {1064, A2AType::kU8, A2AKind::kNamed, 0, "AdfFreqInnerKnobPull", "bool"},  // 102
    {1065, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_0_button", "bool"},  // 103
    {1066, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_1_button", "bool"},  // 104
    {1067, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_2_button", "bool"},  // 105
    {1068, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_3_button", "bool"},  // 106
    {1069, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_4_button", "bool"},  // 107
    {1070, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_5_button", "bool"},  // 108
    {1071, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_6_button", "bool"},  // 109
    {1072, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_7_button", "bool"},  // 110
    {1073, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit0", "bool"},  // 111
    {1074, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit1", "bool"},  // 112
    {1075, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit2", "bool"},  // 113
    {1076, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit3", "bool"},  // 114
    {1077, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit4", "bool"},  // 115
    {1078, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit5", "bool"},  // 116
    {1079, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit6", "bool"},  // 117
    {1080, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_digit7", "bool"},  // 118
    {1081, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_ident_button", "bool"},  // 119
    {1082, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_clr_button", "bool"},  // 120
    {1083, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_clr", "bool"},  // 121
    {1084, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_vfr_button", "bool"},  // 122
    {1085, A2AType::kU8, A2AKind::kNamed, 0, "xpdr_vfr", "bool"},  // 123
    {1088, A2AType::kI32, A2AKind::kNamed, 0, "xpdr_onoff_knob_pos", "enum"},  // 124
    {1092, A2AType::kU8, A2AKind::kNamed, 0, "kap140_ap_button", "bool"},  // 125
    {1093, A2AType::kU8, A2AKind::kNamed, 0, "kap140_hdg_button", "bool"},  // 126
    {1094, A2AType::kU8, A2AKind::kNamed, 0, "kap140_nav_button", "bool"},  // 127
    {1095, A2AType::kU8, A2AKind::kNamed, 0, "kap140_apr_button", "bool"},  // 128
    {1096, A2AType::kU8, A2AKind::kNamed, 0, "kap140_rev_button", "bool"},  // 129
    {1097, A2AType::kU8, A2AKind::kNamed, 0, "kap140_alt_button", "bool"},  // 130
    {1098, A2AType::kU8, A2AKind::kNamed, 0, "kap140_up_button", "bool"},  // 131
    {1099, A2AType::kU8, A2AKind::kNamed, 0, "kap140_dn_button", "bool"},  // 132
    {1100, A2AType::kU8, A2AKind::kNamed, 0, "kap140_arm_button", "bool"},  // 133
    {1101, A2AType::kU8, A2AKind::kNamed, 0, "kap140_baro_button", "bool"},  // 134
    {1102, A2AType::kU8, A2AKind::kNamed, 0, "kap140_ap", "bool"},  // 135
    {1103, A2AType::kU8, A2AKind::kNamed, 0, "kap140_hdg", "bool"},  // 136
    {1104, A2AType::kU8, A2AKind::kNamed, 0, "kap140_nav", "bool"},  // 137
    {1105, A2AType::kU8, A2AKind::kNamed, 0, "kap140_apr", "bool"},  // 138
    {1106, A2AType::kU8, A2AKind::kNamed, 0, "kap140_rev", "bool"},  // 139
    {1107, A2AType::kU8, A2AKind::kNamed, 0, "kap140_alt", "bool"},  // 140
    {1108, A2AType::kU8, A2AKind::kNamed, 0, "kap140_up", "bool"},  // 141
    {1109, A2AType::kU8, A2AKind::kNamed, 0, "kap140_dn", "bool"},  // 142
    {1110, A2AType::kU8, A2AKind::kNamed, 0, "kap140_arm", "bool"},  // 143
    {1111, A2AType::kU8, A2AKind::kNamed, 0, "kap140_baro", "bool"},  // 144
    {1112, A2AType::kF64, A2AKind::kNamed, 0, "kap140_InnerKnob", "percent"},  // 145
    {1120, A2AType::kF64, A2AKind::kNamed, 0, "kap140_OuterKnob", "percent"},  // 146
    {1128, A2AType::kU8, A2AKind::kNamed, 0, "kn62OnOff", "bool"},  // 147
    {1132, A2AType::kI32, A2AKind::kNamed, 0, "kn62Function", "enum"},  // 148
    {1136, A2AType::kF64, A2AKind::kNamed, 0, "Kn62OuterKnob", "percent"},  // 149
    {1144, A2AType::kF64, A2AKind::kNamed, 0, "Kn62InnerKnob", "percent"},  // 150
    {1152, A2AType::kU8, A2AKind::kNamed, 0, "Kn62InnerKnobPull", "bool"},  // 151
    {1153, A2AType::kU8, A2AKind::kNamed, 0, "GpsOnSwitch", "bool"},  // 152
    {1156, A2AType::kI32, A2AKind::kNamed, 0, "GpsClrSwitchCounter", "enum"},  // 153
    {1160, A2AType::kF64, A2AKind::kNamed, 0, "GpsOuterKnob", "percent"},  // 154
    {1168, A2AType::kF64, A2AKind::kNamed, 0, "GpsInnerKnob", "percent"},  // 155
    {1176, A2AType::kU8, A2AKind::kNamed, 0, "GpsInnerKnobPush", "bool"},  // 156
    {1177, A2AType::kU8, A2AKind::kNamed, 0, "Headphones", "bool"},  // 157
    {1180, A2AType::kI32, A2AKind::kNamed, 0, "SystemCondSelectFSX", "number"},  // 158
    {1184, A2AType::kI32, A2AKind::kNamed, 0, "SystemCondValueFSX", "number"},  // 159
    {1188, A2AType::kI32, A2AKind::kNamed, 0, "a1Hour4", "number"},  // 160
    {1192, A2AType::kI32, A2AKind::kNamed, 0, "a1Hour3", "number"},  // 161
    {1196, A2AType::kI32, A2AKind::kNamed, 0, "a1Hour2", "number"},  // 162
    {1200, A2AType::kI32, A2AKind::kNamed, 0, "a1Hour1", "number"},  // 163
    {1204, A2AType::kI32, A2AKind::kNamed, 0, "a1HourFract1", "number"},  // 164
    {1208, A2AType::kU8, A2AKind::kNamed, 0, "WindowLeft", "bool"},  // 165
    {1209, A2AType::kU8, A2AKind::kNamed, 0, "WindowRight", "bool"},  // 166
    {1212, A2AType::kI32, A2AKind::kNamed, 0, "WindowDefrosterControl1", "number"},  // 167
    {1216, A2AType::kI32, A2AKind::kNamed, 0, "WindowDefrosterControl2", "number"},  // 168
};

// The position in this list is the property's number, so entries must not be sorted or removed,
// and a new one belongs at the end. Names come in runs: waypoints 0 to 99, nearest facilities 100
// to 228, messages 229 to 233, searches 234 to 261, flight plan 262 to 359, facility 360 to 369
// and geographic calculation 370 to 383. kGpsRecordTable uses positions 264 to 346. The trailing
// numbers are comments that the compiler does not check. With fewer names than kGpsCount the
// remaining pointers would be null; with more the array would not compile.
const char* const kGpsPropertyNames[kGpsCount] = {
    "WaypointAirportICAO",  // 0
    "WaypointAirportIdent",  // 1
    "WaypointAirportKind",  // 2
    "WaypointAirportLongestRunwayDirection",  // 3
    "WaypointAirportType",  // 4
    "WaypointAirportName",  // 5
    "WaypointAirportCity",  // 6
    "WaypointAirportRegion",  // 7
    "WaypointAirportLatitude",  // 8
    "WaypointAirportLongitude",  // 9
    "WaypointAirportElevation",  // 10
    "WaypointAirportFuel1",  // 11
    "WaypointAirportFuel2",  // 12
    "WaypointAirportBestApproachEnum",  // 13
    "WaypointAirportBestApproach",  // 14
    "WaypointAirportRadarCoverage",  // 15
    "WaypointAirportAirspace",  // 16
    "WaypointAirportTowered",  // 17
    "WaypointAirportCurrentFrequency",  // 18
    "WaypointAirportFrequenciesNumber",  // 19
    "WaypointAirportFrequencyName",  // 20
    "WaypointAirportFrequencyLimit",  // 21
    "WaypointAirportFrequencyValue",  // 22
    "WaypointAirportFrequencyType",  // 23
    "WaypointAirportCurrentRunway",  // 24
    "WaypointAirportRunwaysNumber",  // 25
    "WaypointAirportRunwayLatitude",  // 26
    "WaypointAirportRunwayLongitude",  // 27
    "WaypointAirportRunwayElevation",  // 28
    "WaypointAirportRunwayDirection",  // 29
    "WaypointAirportRunwayDesignation",  // 30
    "WaypointAirportRunwayLength",  // 31
    "WaypointAirportRunwayWidth",  // 32
    "WaypointAirportRunwaySurface",  // 33
    "WaypointAirportRunwayLighting",  // 34
    "WaypointAirportCurrentApproach",  // 35
    "WaypointAirportApproachesNumber",  // 36
    "WaypointAirportApproachName",  // 37
    "WaypointAirportApproachGps",  // 38
    "WaypointAirportApproachTransitionsNumber",  // 39
    "WaypointAirportApproachCurrentTransition",  // 40
    "WaypointAirportApproachTransitionName",  // 41
    "WaypointAirportApproachTransitionLatitude",  // 42
    "WaypointAirportApproachTransitionLongitude",  // 43
    "WaypointAirportApproachTransitionSize",  // 44
    "WaypointAirportApproachSelectedTransition",  // 45
    "WaypointAirportApproachCurrentLeg",  // 46
    "WaypointAirportApproachNumberLegs",  // 47
    "WaypointAirportApproachCurrentLegIcao",  // 48
    "WaypointAirportApproachCurrentLegType",  // 49
    "WaypointAirportApproachCurrentLegBearing",  // 50
    "WaypointAirportApproachCurrentLegDistance",  // 51
    "WaypointAirportApproachCurrentLegIsMinutes",  // 52
    "WaypointIntersectionICAO",  // 53
    "WaypointIntersectionIdent",  // 54
    "WaypointIntersectionCity",  // 55
    "WaypointIntersectionRegion",  // 56
    "WaypointIntersectionLatitude",  // 57
    "WaypointIntersectionLongitude",  // 58
    "WaypointIntersectionType",  // 59
    "WaypointIntersectionNearestVorIdent",  // 60
    "WaypointIntersectionNearestVorType",  // 61
    "WaypointIntersectionNearestVorTrueRadial",  // 62
    "WaypointIntersectionNearestVorMagneticRadial",  // 63
    "WaypointIntersectionNearestVorDistance",  // 64
    "WaypointNdbICAO",  // 65
    "WaypointNdbIdent",  // 66
    "WaypointNdbType",  // 67
    "WaypointNdbName",  // 68
    "WaypointNdbCity",  // 69
    "WaypointNdbRegion",  // 70
    "WaypointNdbLatitude",  // 71
    "WaypointNdbLongitude",  // 72
    "WaypointNdbElevation",  // 73
    "WaypointNdbFrequency",  // 74
    "WaypointNdbWeatherBroadcast",  // 75
    "WaypointNdbMagneticVariation",  // 76
    "WaypointNdbNearestAirportId",  // 77
    "WaypointNdbNearestAirportLongestRunwayDirection",  // 78
    "WaypointNdbNearestAirportKind",  // 79
    "WaypointNdbNearestAirportBearing",  // 80
    "WaypointNdbNearestAirportDistance",  // 81
    "WaypointVorICAO",  // 82
    "WaypointVorIdent",  // 83
    "WaypointVorType",  // 84
    "WaypointVorClass",  // 85
    "WaypointVorName",  // 86
    "WaypointVorCity",  // 87
    "WaypointVorRegion",  // 88
    "WaypointVorLatitude",  // 89
    "WaypointVorLongitude",  // 90
    "WaypointVorElevation",  // 91
    "WaypointVorFrequency",  // 92
    "WaypointVorWeatherBroadcast",  // 93
    "WaypointVorMagneticVariation",  // 94
    "WaypointVorNearestAirportId",  // 95
    "WaypointVorNearestAirportLongestRunwayDirection",  // 96
    "WaypointVorNearestAirportKind",  // 97
    "WaypointVorNearestAirportBearing",  // 98
    "WaypointVorNearestAirportDistance",  // 99
    "NearestAirportCurrentLatitude",  // 100
    "NearestAirportCurrentLongitude",  // 101
    "NearestAirportMaximumItems",  // 102
    "NearestAirportMaximumDistance",  // 103
    "NearestAirportItemsNumber",  // 104
    "NearestAirportCurrentLine",  // 105
    "NearestAirportCurrentICAO",  // 106
    "NearestAirportCurrentIdent",  // 107
    "NearestAirportCurrentAirportKind",  // 108
    "NearestAirportCurrentLongestAirportDirection",  // 109
    "NearestAirportCurrentDistance",  // 110
    "NearestAirportCurrentTrueBearing",  // 111
    "NearestAirportCurrentBestApproachEnum",  // 112
    "NearestAirportCurrentBestApproach",  // 113
    "NearestAirportCurrentComFrequencyName",  // 114
    "NearestAirportCurrentComFrequencyValue",  // 115
    "NearestAirportCurrentLongestRunwayLength",  // 116
    "NearestAirportSelectedAirportLatitude",  // 117
    "NearestAirportSelectedAirportLongitude",  // 118
    "NearestAirportSelectedAirportName",  // 119
    "NearestAirportSelectedAirportCity",  // 120
    "NearestAirportSelectedAirportElevation",  // 121
    "NearestAirportSelectedRunway",  // 122
    "NearestAirportSelectedFrequencyValue",  // 123
    "NearestAirportSelectedFrequencyIndex",  // 124
    "NearestAirportCurrentFrequency",  // 125
    "NearestAirportCurrentFrequencyName",  // 126
    "NearestAirportSelectedAirportRunwaysNumber",  // 127
    "NearestAirportSelectedRunwayDesignation",  // 128
    "NearestAirportSelectedRunwayLength",  // 129
    "NearestAirportSelectedRunwayWidth",  // 130
    "NearestAirportSelectedRunwaySurface",  // 131
    "NearestAirportSelected",  // 132
    "NearestAirportSelectedLatitude",  // 133
    "NearestAirportSelectedLongitude",  // 134
    "NearestAirportSelectedNumberFrequencies",  // 135
    "NearestAirportSelectedNumberApproaches",  // 136
    "NearestAirportCurrentApproach",  // 137
    "NearestAirportCurrentApproachName",  // 138
    "NearestAirportSelectedApproachIndex",  // 139
    "NearestIntersectionCurrentLatitude",  // 140
    "NearestIntersectionCurrentLongitude",  // 141
    "NearestIntersectionMaximumItems",  // 142
    "NearestIntersectionMaximumDistance",  // 143
    "NearestIntersectionCurrentFilter",  // 144
    "NearestIntersectionAddIntersectionType",  // 145
    "NearestIntersectionRemoveIntersectionType",  // 146
    "NearestIntersectionSetDefaultFilter",  // 147
    "NearestIntersectionItemsNumber",  // 148
    "NearestIntersectionCurrentLine",  // 149
    "NearestIntersectionCurrentICAO",  // 150
    "NearestIntersectionCurrentIdent",  // 151
    "NearestIntersectionCurrentType",  // 152
    "NearestIntersectionCurrentDistance",  // 153
    "NearestIntersectionCurrentTrueBearing",  // 154
    "NearestIntersectionSelectedIntersection",  // 155
    "NearestIntersectionSelectedIntLatitude",  // 156
    "NearestIntersectionSelectedIntLongitude",  // 157
    "NearestIntersectionSelectedRefVorId",  // 158
    "NearestIntersectionSelectedRefVorType",  // 159
    "NearestIntersectionSelectedRefVorFrequency",  // 160
    "NearestIntersectionSelectedRefVorTrueRadial",  // 161
    "NearestIntersectionSelectedRefVorMagneticRadial",  // 162
    "NearestIntersectionSelectedRefVorDistance",  // 163
    "NearestVorCurrentLatitude",  // 164
    "NearestVorCurrentLongitude",  // 165
    "NearestVorMaximumItems",  // 166
    "NearestVorMaximumDistance",  // 167
    "NearestVorCurrentFilter",  // 168
    "NearestVorAddVorType",  // 169
    "NearestVorRemoveVorType",  // 170
    "NearestVorSetDefaultFilter",  // 171
    "NearestVorItemsNumber",  // 172
    "NearestVorCurrentLine",  // 173
    "NearestVorCurrentICAO",  // 174
    "NearestVorCurrentIdent",  // 175
    "NearestVorCurrentType",  // 176
    "NearestVorCurrentFrequency",  // 177
    "NearestVorCurrentDistance",  // 178
    "NearestVorCurrentTrueBearing",  // 179
    "NearestVorSelectedVor",  // 180
    "NearestVorSelectedVorLatitude",  // 181
    "NearestVorSelectedVorLongitude",  // 182
    "NearestVorSelectedVorName",  // 183
    "NearestVorSelectedVorCity",  // 184
    "NearestVorSelectedVorType",  // 185
    "NearestVorSelectedVorFrequency",  // 186
    "NearestVorSelectedVorMagneticVariation",  // 187
    "NearestNdbCurrentLatitude",  // 188
    "NearestNdbCurrentLongitude",  // 189
    "NearestNdbMaximumItems",  // 190
    "NearestNdbMaximumDistance",  // 191
    "NearestNdbItemsNumber",  // 192
    "NearestNdbCurrentLine",  // 193
    "NearestNdbCurrentICAO",  // 194
    "NearestNdbCurrentIdent",  // 195
    "NearestNdbCurrentType",  // 196
    "NearestNdbCurrentFrequency",  // 197
    "NearestNdbCurrentDistance",  // 198
    "NearestNdbCurrentTrueBearing",  // 199
    "NearestNdbSelectedNdb",  // 200
    "NearestNdbSelectedNdbLatitude",  // 201
    "NearestNdbSelectedNdbLongitude",  // 202
    "NearestNdbSelectedNdbName",  // 203
    "NearestNdbSelectedNdbCity",  // 204
    "NearestNdbSelectedNdbType",  // 205
    "NearestNdbSelectedNdbFrequency",  // 206
    "NearestAirspaceCurrentLatitude",  // 207
    "NearestAirspaceCurrentLongitude",  // 208
    "NearestAirspaceCurrentAltitude",  // 209
    "NearestAirspaceTrueGroundTrack",  // 210
    "NearestAirspaceGroundSpeed",  // 211
    "NearestAirspaceNearDistance",  // 212
    "NearestAirspaceNearAltitude",  // 213
    "NearestAirspaceAheadTime",  // 214
    "NearestAirspaceQuery",  // 215
    "NearestAirspaceMaximumItems",  // 216
    "NearestAirspaceMaximumDistance",  // 217
    "NearestAirspaceItemsNumber",  // 218
    "NearestAirspaceCurrentLine",  // 219
    "NearestAirspaceCurrentName",  // 220
    "NearestAirspaceCurrentType",  // 221
    "NearestAirspaceCurrentFrequency",  // 222
    "NearestAirspaceCurrentFrequencyName",  // 223
    "NearestAirspaceCurrentMinAltitude",  // 224
    "NearestAirspaceCurrentMaxAltitude",  // 225
    "NearestAirspaceCurrentStatus",  // 226
    "NearestAirspaceCurrentNearDistance",  // 227
    "NearestAirspaceCurrentAheadTime",  // 228
    "MessageItemsNumber",  // 229
    "MessageCurrentLine",  // 230
    "MessageCurrentType",  // 231
    "NewMessagesNumber",  // 232
    "NewMessagesConfirm",  // 233
    "IcaoSearchInitialIcao",  // 234
    "IcaoSearchStartCursor",  // 235
    "IcaoSearchStopCursor",  // 236
    "IcaoSearchAdvanceCursor",  // 237
    "IcaoSearchAdvanceCharacter",  // 238
    "IcaoSearchEnterChar",  // 239
    "IcaoSearchBackupChar",  // 240
    "IcaoSearchCursorPosition",  // 241
    "IcaoSearchCurrentIdent",  // 242
    "IcaoSearchCurrentIcao",  // 243
    "IcaoSearchCurrentIcaoType",  // 244
    "IcaoSearchCurrentIcaoRegion",  // 245
    "IcaoSearchMatchedIcaosNumber",  // 246
    "IcaoSearchMatchedIcao",  // 247
    "NameSearchInitialIcao",  // 248
    "NameSearchInitialName",  // 249
    "NameSearchStartCursor",  // 250
    "NameSearchStopCursor",  // 251
    "NameSearchAdvanceCursor",  // 252
    "NameSearchAdvanceCharacter",  // 253
    "NameSearchEnterChar",  // 254
    "NameSearchBackupChar",  // 255
    "NameSearchCursorPosition",  // 256
    "NameSearchCurrentName",  // 257
    "NameSearchCurrentMatch",  // 258
    "NameSearchCurrentIcao",  // 259
    "NameSearchCurrentIcaoType",  // 260
    "NameSearchCurrentIcaoRegion",  // 261
    "FlightPlantitle",  // 262
    "FlightPlanDescription",  // 263
    "FlightPlanIsActiveFlightPlan",  // 264
    "FlightPlanIsLoadedApproach",  // 265
    "FlightPlanIsActiveApproach",  // 266
    "FlightPlanIsActiveWaypoint",  // 267
    "FlightPlanIsDirectTo",  // 268
    "FlightPlanDirectToWaypoint",  // 269
    "FlightPlanActiveWaypoint",  // 270
    "FlightPlanActiveApproachWaypoint",  // 271
    "FlightPlanIsActiveWaypointLocked",  // 272
    "FlightPlanWaypointsNumber",  // 273
    "FlightPlanRouteType",  // 274
    "FlightPlanFlightPlanType",  // 275
    "FlightPlanDepartureAirportIdent",  // 276
    "FlightPlanDepartureName",  // 277
    "FlightPlanDepartureLatitude",  // 278
    "FlightPlanDepartureLongitude",  // 279
    "FlightPlanDepartureAltitude",  // 280
    "FlightPlanDestinationAirportIdent",  // 281
    "FlightPlanDestinationName",  // 282
    "FlightPlanDestinationLatitude",  // 283
    "FlightPlanDestinationLongitude",  // 284
    "FlightPlanDestinationAltitude",  // 285
    "FlightPlanAlternateAirportIdent",  // 286
    "FlightPlanAlternateName",  // 287
    "FlightPlanAlternateLatitude",  // 288
    "FlightPlanAlternateLongitude",  // 289
    "FlightPlanAlternateAltitude",  // 290
    "FlightPlanCruisingAltitude",  // 291
    "FlightPlanApproachWaypointType",  // 292
    "FlightPlanApproachMode",  // 293
    "FlightPlanApproachSegmentType",  // 294
    "FlightPlanApproachSegmentDistance",  // 295
    "FlightPlanApproachSegmentLength",  // 296
    "FlightPlanApproachIsWaypointRunway",  // 297
    "FlightPlanApproachAirportIdent",  // 298
    "FlightPlanApproachIndex",  // 299
    "FlightPlanApproachName",  // 300
    "FlightPlanApproachTransitionIndex",  // 301
    "FlightPlanApproachTransitionName",  // 302
    "FlightPlanIsApproachFinal",  // 303
    "FlightPlanIsApproachMissed",  // 304
    "FlightPlanApproachWaypointsNumber",  // 305
    "FlightPlanApproachType",  // 306
    "FlightPlanWaypointIndex",  // 307
    "FlightPlanWaypointLatitude",  // 308
    "FlightPlanWaypointLongitude",  // 309
    "FlightPlanWaypointAltitude",  // 310
    "FlightPlanWaypointICAO",  // 311
    "FlightPlanWaypointIdent",  // 312
    "FlightPlanWaypointAirwayIdent",  // 313
    "FlightPlanWaypointType",  // 314
    "FlightPlanWaypointMinAltitude",  // 315
    "FlightPlanWaypointFrequency",  // 316
    "FlightPlanWaypointMagneticHeading",  // 317
    "FlightPlanWaypointSpeedEstimate",  // 318
    "FlightPlanWaypointDistance",  // 319
    "FlightPlanWaypointDistanceTotal",  // 320
    "FlightPlanWaypointDistanceRemaining",  // 321
    "FlightPlanWaypointRemainingDistance",  // 322
    "FlightPlanWaypointRemainingTotalDistance",  // 323
    "FlightPlanWaypointTimeZoneDeviation",  // 324
    "FlightPlanWaypointETE",  // 325
    "FlightPlanWaypointATE",  // 326
    "FlightPlanWaypointEstimatedTimeRemaining",  // 327
    "FlightPlanWaypointETA",  // 328
    "FlightPlanWaypointFuelRemainedAtArrival",  // 329
    "FlightPlanWaypointEstimatedFuelConsumption",  // 330
    "FlightPlanWaypointActualFuelConsumption",  // 331
    "FlightPlanWaypointApproachIndex",  // 332
    "FlightPlanWaypointApproachType",  // 333
    "FlightPlanWaypointApproachMode",  // 334
    "FlightPlanWaypointApproachName",  // 335
    "FlightPlanWaypointApproachICAO",  // 336
    "FlightPlanWaypointApproachLatitude",  // 337
    "FlightPlanWaypointApproachLongitude",  // 338
    "FlightPlanWaypointApproachAltitude",  // 339
    "FlightPlanWaypointApproachTarget",  // 340
    "FlightPlanWaypointApproachLegDistance",  // 341
    "FlightPlanWaypointApproachLegTotalDistance",  // 342
    "FlightPlanWaypointApproachLegFromDistance",  // 343
    "FlightPlanWaypointApproachRemainingDistance",  // 344
    "FlightPlanWaypointApproachRemainingTotalDistance",  // 345
    "FlightPlanWaypointApproachCourse",  // 346
    "FlightPlanNewWaypointLatitude",  // 347
    "FlightPlanNewWaypointLongitude",  // 348
    "FlightPlanNewWaypointIdent",  // 349
    "FlightPlanNewWaypointICAO",  // 350
    "FlightPlanDirectToDestination",  // 351
    "FlightPlanAddWaypoint",  // 352
    "FlightPlanDeleteWaypoint",  // 353
    "FlightPlanCancelDirectTo",  // 354
    "FlightPlanNewApproachAirport",  // 355
    "FlightPlanNewApproachApproach",  // 356
    "FlightPlanNewApproachTransition",  // 357
    "FlightPlanNewApproachMissed",  // 358
    "FlightPlanLoadApproach",  // 359
    "FacilityICAO",  // 360
    "FacilityCode",  // 361
    "FacilityIdent",  // 362
    "FacilityValid",  // 363
    "FacilityName",  // 364
    "FacilityCity",  // 365
    "FacilityRegion",  // 366
    "FacilityLatitude",  // 367
    "FacilityLongitude",  // 368
    "FacilityMagneticVariation",  // 369
    "GeoCalcLatitude1",  // 370
    "GeoCalcLongitude1",  // 371
    "GeoCalcAzimuth1",  // 372
    "GeoCalcLatitude2",  // 373
    "GeoCalcLongitude2",  // 374
    "GeoCalcAzimuth2",  // 375
    "GeoCalcLength",  // 376
    "GeoCalcCrossTrack",  // 377
    "GeoCalcBearing",  // 378
    "GeoCalcDistance",  // 379
    "GeoCalcIsIntersect",  // 380
    "GeoCalcIntersectionLatitude",  // 381
    "GeoCalcExtrapolationLatitude",  // 382
    "GeoCalcExtrapolationLongitude",  // 383
};

// Each row gives an offset, a type and a position in kGpsPropertyNames. Row {1236, kI32, 269}
// places FlightPlanDirectToWaypoint in bytes 1236 to 1239: the flag before it takes byte 1232, and
// the next multiple of 4 is 1236. Both the offsets and the positions rise through the table, but
// positions are skipped: names, idents and ICAO codes such as 276, 277 and 311 have no row, as the
// types used here are a byte, a 32-bit integer and a double. The first row lies 8 bytes past the
// end of the last aircraft variable, which ends at 1220.
const GpsRecordEntry kGpsRecordTable[kGpsRecordCount] = {
    {1228, A2AType::kU8, 264},  // FlightPlanIsActiveFlightPlan
    {1229, A2AType::kU8, 265},  // FlightPlanIsLoadedApproach
    {1230, A2AType::kU8, 266},  // FlightPlanIsActiveApproach
    {1231, A2AType::kU8, 267},  // FlightPlanIsActiveWaypoint
    {1232, A2AType::kU8, 268},  // FlightPlanIsDirectTo
    {1236, A2AType::kI32, 269},  // FlightPlanDirectToWaypoint
    {1240, A2AType::kI32, 270},  // FlightPlanActiveWaypoint
    {1244, A2AType::kI32, 271},  // FlightPlanActiveApproachWaypoint
    {1248, A2AType::kU8, 272},  // FlightPlanIsActiveWaypointLocked
    {1252, A2AType::kI32, 273},  // FlightPlanWaypointsNumber
    {1256, A2AType::kI32, 274},  // FlightPlanRouteType
    {1260, A2AType::kI32, 275},  // FlightPlanFlightPlanType
    {1264, A2AType::kF64, 278},  // FlightPlanDepartureLatitude
    {1272, A2AType::kF64, 279},  // FlightPlanDepartureLongitude
    {1280, A2AType::kF64, 280},  // FlightPlanDepartureAltitude
    {1288, A2AType::kF64, 283},  // FlightPlanDestinationLatitude
    {1296, A2AType::kF64, 284},  // FlightPlanDestinationLongitude
    {1304, A2AType::kF64, 285},  // FlightPlanDestinationAltitude
    {1312, A2AType::kF64, 288},  // FlightPlanAlternateLatitude
    {1320, A2AType::kF64, 289},  // FlightPlanAlternateLongitude
    {1328, A2AType::kF64, 290},  // FlightPlanAlternateAltitude
    {1336, A2AType::kF64, 291},  // FlightPlanCruisingAltitude
    {1344, A2AType::kI32, 292},  // FlightPlanApproachWaypointType
    {1348, A2AType::kI32, 293},  // FlightPlanApproachMode
    {1352, A2AType::kI32, 294},  // FlightPlanApproachSegmentType
    {1360, A2AType::kF64, 295},  // FlightPlanApproachSegmentDistance
    {1368, A2AType::kF64, 296},  // FlightPlanApproachSegmentLength
    {1376, A2AType::kU8, 297},  // FlightPlanApproachIsWaypointRunway
    {1380, A2AType::kI32, 299},  // FlightPlanApproachIndex
    {1384, A2AType::kI32, 301},  // FlightPlanApproachTransitionIndex
    {1388, A2AType::kU8, 303},  // FlightPlanIsApproachFinal
    {1389, A2AType::kU8, 304},  // FlightPlanIsApproachMissed
    {1392, A2AType::kI32, 305},  // FlightPlanApproachWaypointsNumber
    {1396, A2AType::kI32, 306},  // FlightPlanApproachType
    {1400, A2AType::kI32, 307},  // FlightPlanWaypointIndex
    {1408, A2AType::kF64, 308},  // FlightPlanWaypointLatitude
    {1416, A2AType::kF64, 309},  // FlightPlanWaypointLongitude
    {1424, A2AType::kF64, 310},  // FlightPlanWaypointAltitude
    {1432, A2AType::kI32, 314},  // FlightPlanWaypointType
    {1440, A2AType::kF64, 315},  // FlightPlanWaypointMinAltitude
    {1448, A2AType::kF64, 316},  // FlightPlanWaypointFrequency
    {1456, A2AType::kF64, 317},  // FlightPlanWaypointMagneticHeading
    {1464, A2AType::kF64, 318},  // FlightPlanWaypointSpeedEstimate
    {1472, A2AType::kF64, 319},  // FlightPlanWaypointDistance
    {1480, A2AType::kF64, 320},  // FlightPlanWaypointDistanceTotal
    {1488, A2AType::kF64, 321},  // FlightPlanWaypointDistanceRemaining
    {1496, A2AType::kF64, 322},  // FlightPlanWaypointRemainingDistance
    {1504, A2AType::kF64, 323},  // FlightPlanWaypointRemainingTotalDistance
    {1512, A2AType::kI32, 324},  // FlightPlanWaypointTimeZoneDeviation
    {1516, A2AType::kI32, 325},  // FlightPlanWaypointETE
    {1520, A2AType::kI32, 326},  // FlightPlanWaypointATE
    {1524, A2AType::kI32, 327},  // FlightPlanWaypointEstimatedTimeRemaining
    {1528, A2AType::kI32, 328},  // FlightPlanWaypointETA
    {1536, A2AType::kF64, 329},  // FlightPlanWaypointFuelRemainedAtArrival
    {1544, A2AType::kF64, 330},  // FlightPlanWaypointEstimatedFuelConsumption
    {1552, A2AType::kF64, 331},  // FlightPlanWaypointActualFuelConsumption
    {1560, A2AType::kI32, 332},  // FlightPlanWaypointApproachIndex
    {1564, A2AType::kI32, 333},  // FlightPlanWaypointApproachType
    {1568, A2AType::kI32, 334},  // FlightPlanWaypointApproachMode
    {1576, A2AType::kF64, 337},  // FlightPlanWaypointApproachLatitude
    {1584, A2AType::kF64, 338},  // FlightPlanWaypointApproachLongitude
    {1592, A2AType::kF64, 339},  // FlightPlanWaypointApproachAltitude
    {1600, A2AType::kF64, 340},  // FlightPlanWaypointApproachTarget
    {1608, A2AType::kF64, 341},  // FlightPlanWaypointApproachLegDistance
    {1616, A2AType::kF64, 342},  // FlightPlanWaypointApproachLegTotalDistance
    {1624, A2AType::kF64, 343},  // FlightPlanWaypointApproachLegFromDistance
    {1632, A2AType::kF64, 344},  // FlightPlanWaypointApproachRemainingDistance
    {1640, A2AType::kF64, 345},  // FlightPlanWaypointApproachRemainingTotalDistance
    {1648, A2AType::kF64, 346},  // FlightPlanWaypointApproachCourse
};

}  // namespace vantorin
