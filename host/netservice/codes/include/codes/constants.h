// Named constants of every code of the catalogue, one per code.
// Written by the codes_constants tool from the tables in catalogue.h;
// change the tables and run the tool rather than editing this file.
#pragma once

#include <cstddef>
#include <string_view>

#include "codes/message_code.h"

namespace codes {

// keep-alive
inline constexpr MessageCode KEEP_ALIVE = 0x000000;

// class 1: simulator control
inline constexpr MessageCode SYS_SIM_001 = 0x100001;
// The six hex digits fall into three fields: one digit for the class, two for the group inside the
// class, and three for the number inside the group. Here 0x100002 is class 1, group 00, number
// 002. The name's suffix repeats the last field digit for digit, so name and value have to change
// together.
inline constexpr MessageCode SYS_SIM_002 = 0x100002;
// inline together with constexpr gives the program one shared constant, however many source files
// include the header. With constexpr alone a namespace-scope constant has internal linkage, so
// each source file would get its own copy. The value can also be used wherever the language wants
// a constant expression.
inline constexpr MessageCode SYS_SIM_003 = 0x100003;
// The value is copy-initialised from an integer literal, so MessageCode must convert implicitly
// from an integer in a constant expression. Giving that type an explicit constructor, or turning
// it into a scoped enum, would stop this whole list from compiling.
inline constexpr MessageCode SYS_SIM_004 = 0x100004;
inline constexpr MessageCode SYS_SIM_005 = 0x100005;
// Six hex digits need more than 16 bits. The largest constant in the list is 0x62F008, which is
// 6483976 in decimal and takes 23 bits, so a 16-bit integer cannot carry a code without losing the
// class digit and part of the group.
inline constexpr MessageCode SYS_SIM_006 = 0x100006;
inline constexpr MessageCode SYS_SIM_007 = 0x100007;
inline constexpr MessageCode SYS_SIM_008 = 0x100008;
// This is the end of the class 1 range: nine constants, 0x100001 to 0x100009, all in group 00.
// Numbering starts at 001, and 0x100000 has no constant.
inline constexpr MessageCode SYS_SIM_009 = 0x100009;

// class 2: client state
inline constexpr MessageCode CLI_BRIDGE_001 = 0x200001;

// class 3: state input
inline constexpr MessageCode INP_G1K_PFD_000 = 0x301000;
// Group 01 of class 3 begins at number 000, one line up, not at 001. Its 45 constants run from
// 0x301000 to 0x30102C, so a loop or range check that starts at 001 leaves out the first one.
inline constexpr MessageCode INP_G1K_PFD_001 = 0x301001;
inline constexpr MessageCode INP_G1K_PFD_002 = 0x301002;
inline constexpr MessageCode INP_G1K_PFD_003 = 0x301003;
inline constexpr MessageCode INP_G1K_PFD_004 = 0x301004;
inline constexpr MessageCode INP_G1K_PFD_005 = 0x301005;
inline constexpr MessageCode INP_G1K_PFD_006 = 0x301006;
inline constexpr MessageCode INP_G1K_PFD_007 = 0x301007;
inline constexpr MessageCode INP_G1K_PFD_008 = 0x301008;
inline constexpr MessageCode INP_G1K_PFD_009 = 0x301009;
// Suffixes count in hex, so 00A follows 009. Reading the suffix as decimal goes wrong from here
// on: number 00A is ten, and it is the eleventh constant of the group because the count starts at
// 000.
inline constexpr MessageCode INP_G1K_PFD_00A = 0x30100A;
inline constexpr MessageCode INP_G1K_PFD_00B = 0x30100B;
inline constexpr MessageCode INP_G1K_PFD_00C = 0x30100C;
inline constexpr MessageCode INP_G1K_PFD_00D = 0x30100D;
inline constexpr MessageCode INP_G1K_PFD_00E = 0x30100E;
inline constexpr MessageCode INP_G1K_PFD_00F = 0x30100F;
// 00F is followed by 010, which is sixteen and not ten. Subtracting the group's base shows it:
// 0x301010 - 0x301000 = 0x10 = 16.
inline constexpr MessageCode INP_G1K_PFD_010 = 0x301010;
inline constexpr MessageCode INP_G1K_PFD_011 = 0x301011;
inline constexpr MessageCode INP_G1K_PFD_012 = 0x301012;
inline constexpr MessageCode INP_G1K_PFD_013 = 0x301013;
inline constexpr MessageCode INP_G1K_PFD_014 = 0x301014;
inline constexpr MessageCode INP_G1K_PFD_015 = 0x301015;
inline constexpr MessageCode INP_G1K_PFD_016 = 0x301016;
inline constexpr MessageCode INP_G1K_PFD_017 = 0x301017;
inline constexpr MessageCode INP_G1K_PFD_018 = 0x301018;
inline constexpr MessageCode INP_G1K_PFD_019 = 0x301019;
inline constexpr MessageCode INP_G1K_PFD_01A = 0x30101A;
inline constexpr MessageCode INP_G1K_PFD_01B = 0x30101B;
inline constexpr MessageCode INP_G1K_PFD_01C = 0x30101C;
inline constexpr MessageCode INP_G1K_PFD_01D = 0x30101D;
inline constexpr MessageCode INP_G1K_PFD_01E = 0x30101E;
inline constexpr MessageCode INP_G1K_PFD_01F = 0x30101F;
// 020 is thirty-two. The group has used its numbers without a gap so far, so the distance from the
// first constant equals the position in the group counted from zero: 0x301020 - 0x301000 = 0x20 =
// 32.
inline constexpr MessageCode INP_G1K_PFD_020 = 0x301020;
inline constexpr MessageCode INP_G1K_PFD_021 = 0x301021;
inline constexpr MessageCode INP_G1K_PFD_022 = 0x301022;
inline constexpr MessageCode INP_G1K_PFD_023 = 0x301023;
inline constexpr MessageCode INP_G1K_PFD_024 = 0x301024;
inline constexpr MessageCode INP_G1K_PFD_025 = 0x301025;
inline constexpr MessageCode INP_G1K_PFD_026 = 0x301026;
inline constexpr MessageCode INP_G1K_PFD_027 = 0x301027;
inline constexpr MessageCode INP_G1K_PFD_028 = 0x301028;
inline constexpr MessageCode INP_G1K_PFD_029 = 0x301029;
inline constexpr MessageCode INP_G1K_PFD_02A = 0x30102A;
inline constexpr MessageCode INP_G1K_PFD_02B = 0x30102B;
// Last number of the group. 0x02C is 44, and with 000 included that makes 45 constants. The next
// value with a constant is 0x302000, so the codes between 0x30102D and 0x301FFF have no name here.
inline constexpr MessageCode INP_G1K_PFD_02C = 0x30102C;
// Group 02 has the same shape as group 01, from 000 to 02C, and sits 0x1000 above it.
// INP_G1K_PFD_000 is 0x301000, and adding 0x1000 gives 0x302000. The step between two neighbouring
// groups is always 0x1000, because the number takes up the low three hex digits.
inline constexpr MessageCode INP_G1K_MFD_000 = 0x302000;
// Number 001 here and number 001 of the PFD group share their low three digits and differ in the
// group digits: 0x302001 against 0x301001. Comparing only the number field would mix the two up.
inline constexpr MessageCode INP_G1K_MFD_001 = 0x302001;
inline constexpr MessageCode INP_G1K_MFD_002 = 0x302002;
inline constexpr MessageCode INP_G1K_MFD_003 = 0x302003;
inline constexpr MessageCode INP_G1K_MFD_004 = 0x302004;
inline constexpr MessageCode INP_G1K_MFD_005 = 0x302005;
inline constexpr MessageCode INP_G1K_MFD_006 = 0x302006;
inline constexpr MessageCode INP_G1K_MFD_007 = 0x302007;
inline constexpr MessageCode INP_G1K_MFD_008 = 0x302008;
inline constexpr MessageCode INP_G1K_MFD_009 = 0x302009;
inline constexpr MessageCode INP_G1K_MFD_00A = 0x30200A;
inline constexpr MessageCode INP_G1K_MFD_00B = 0x30200B;
inline constexpr MessageCode INP_G1K_MFD_00C = 0x30200C;
inline constexpr MessageCode INP_G1K_MFD_00D = 0x30200D;
inline constexpr MessageCode INP_G1K_MFD_00E = 0x30200E;
inline constexpr MessageCode INP_G1K_MFD_00F = 0x30200F;
// To take the code apart by hand, shift right by 20 bits for the class, which gives 3, shift right
// by 12 and mask with 0xFF for the group, which gives 02, and mask with 0xFFF for the number,
// which gives 010.
inline constexpr MessageCode INP_G1K_MFD_010 = 0x302010;
inline constexpr MessageCode INP_G1K_MFD_011 = 0x302011;
inline constexpr MessageCode INP_G1K_MFD_012 = 0x302012;
inline constexpr MessageCode INP_G1K_MFD_013 = 0x302013;
inline constexpr MessageCode INP_G1K_MFD_014 = 0x302014;
inline constexpr MessageCode INP_G1K_MFD_015 = 0x302015;
inline constexpr MessageCode INP_G1K_MFD_016 = 0x302016;
inline constexpr MessageCode INP_G1K_MFD_017 = 0x302017;
inline constexpr MessageCode INP_G1K_MFD_018 = 0x302018;
inline constexpr MessageCode INP_G1K_MFD_019 = 0x302019;
inline constexpr MessageCode INP_G1K_MFD_01A = 0x30201A;
inline constexpr MessageCode INP_G1K_MFD_01B = 0x30201B;
inline constexpr MessageCode INP_G1K_MFD_01C = 0x30201C;
inline constexpr MessageCode INP_G1K_MFD_01D = 0x30201D;
inline constexpr MessageCode INP_G1K_MFD_01E = 0x30201E;
inline constexpr MessageCode INP_G1K_MFD_01F = 0x30201F;
inline constexpr MessageCode INP_G1K_MFD_020 = 0x302020;
inline constexpr MessageCode INP_G1K_MFD_021 = 0x302021;
inline constexpr MessageCode INP_G1K_MFD_022 = 0x302022;
inline constexpr MessageCode INP_G1K_MFD_023 = 0x302023;
inline constexpr MessageCode INP_G1K_MFD_024 = 0x302024;
inline constexpr MessageCode INP_G1K_MFD_025 = 0x302025;
inline constexpr MessageCode INP_G1K_MFD_026 = 0x302026;
inline constexpr MessageCode INP_G1K_MFD_027 = 0x302027;
inline constexpr MessageCode INP_G1K_MFD_028 = 0x302028;
inline constexpr MessageCode INP_G1K_MFD_029 = 0x302029;
inline constexpr MessageCode INP_G1K_MFD_02A = 0x30202A;
inline constexpr MessageCode INP_G1K_MFD_02B = 0x30202B;
// The group ends at the same number as the PFD input group, so both hold 45 constants. The two
// ranges are separate entries all the same, and a number added to one does not appear in the other
// by itself.
inline constexpr MessageCode INP_G1K_MFD_02C = 0x30202C;
// Group 03 also starts at 000 but is shorter. It stops at 01C, which makes 29 constants against 45
// in each of the two groups before it, so a bound taken from those groups would run past its end.
inline constexpr MessageCode INP_G1K_AUDIO_000 = 0x303000;
inline constexpr MessageCode INP_G1K_AUDIO_001 = 0x303001;
inline constexpr MessageCode INP_G1K_AUDIO_002 = 0x303002;
inline constexpr MessageCode INP_G1K_AUDIO_003 = 0x303003;
inline constexpr MessageCode INP_G1K_AUDIO_004 = 0x303004;
inline constexpr MessageCode INP_G1K_AUDIO_005 = 0x303005;
inline constexpr MessageCode INP_G1K_AUDIO_006 = 0x303006;
inline constexpr MessageCode INP_G1K_AUDIO_007 = 0x303007;
inline constexpr MessageCode INP_G1K_AUDIO_008 = 0x303008;
inline constexpr MessageCode INP_G1K_AUDIO_009 = 0x303009;
inline constexpr MessageCode INP_G1K_AUDIO_00A = 0x30300A;
inline constexpr MessageCode INP_G1K_AUDIO_00B = 0x30300B;
inline constexpr MessageCode INP_G1K_AUDIO_00C = 0x30300C;
inline constexpr MessageCode INP_G1K_AUDIO_00D = 0x30300D;
inline constexpr MessageCode INP_G1K_AUDIO_00E = 0x30300E;
inline constexpr MessageCode INP_G1K_AUDIO_00F = 0x30300F;
// Sixteen numbers, 000 to 00F, come before this one. Number 010 in this group is 0x303010, the
// same low digits as in groups 01 and 02 with 03 in the group field.
inline constexpr MessageCode INP_G1K_AUDIO_010 = 0x303010;
inline constexpr MessageCode INP_G1K_AUDIO_011 = 0x303011;
inline constexpr MessageCode INP_G1K_AUDIO_012 = 0x303012;
inline constexpr MessageCode INP_G1K_AUDIO_013 = 0x303013;
inline constexpr MessageCode INP_G1K_AUDIO_014 = 0x303014;
inline constexpr MessageCode INP_G1K_AUDIO_015 = 0x303015;
inline constexpr MessageCode INP_G1K_AUDIO_016 = 0x303016;
inline constexpr MessageCode INP_G1K_AUDIO_017 = 0x303017;
inline constexpr MessageCode INP_G1K_AUDIO_018 = 0x303018;
inline constexpr MessageCode INP_G1K_AUDIO_019 = 0x303019;
inline constexpr MessageCode INP_G1K_AUDIO_01A = 0x30301A;
inline constexpr MessageCode INP_G1K_AUDIO_01B = 0x30301B;
// 0x01C is 28, the last number of the group. The following constant jumps to group 04, so the
// values from 0x30301D up to 0x304000 have no constant.
inline constexpr MessageCode INP_G1K_AUDIO_01C = 0x30301C;
// Numbering begins at 001 here, unlike the three groups above, and 0x304000 has no constant. The
// eleven numbers 001 to 00B are the same ones that the RPT_FAULT group uses in class 6, where the
// group field is 0C: 0x304001 stands beside 0x60C001.
inline constexpr MessageCode INP_FAULT_001 = 0x304001;
inline constexpr MessageCode INP_FAULT_002 = 0x304002;
inline constexpr MessageCode INP_FAULT_003 = 0x304003;
inline constexpr MessageCode INP_FAULT_004 = 0x304004;
inline constexpr MessageCode INP_FAULT_005 = 0x304005;
inline constexpr MessageCode INP_FAULT_006 = 0x304006;
inline constexpr MessageCode INP_FAULT_007 = 0x304007;
inline constexpr MessageCode INP_FAULT_008 = 0x304008;
inline constexpr MessageCode INP_FAULT_009 = 0x304009;
inline constexpr MessageCode INP_FAULT_00A = 0x30400A;
// 00B is eleven, the last of this group. The matching end on the report side is RPT_FAULT_00B at
// 0x60C00B, so both lists have eleven entries.
inline constexpr MessageCode INP_FAULT_00B = 0x30400B;
// A group with a single constant still takes a whole group number, 05. It closes class 3, which
// has 131 constants in all: 45 + 45 + 29 + 11 + 1. The same family name appears at 0x50E001 among
// the subscriptions and at 0x60E001 among the reports.
inline constexpr MessageCode INP_ELEC_MODEL_001 = 0x305001;

// class 4: device commands
inline constexpr MessageCode DEV_G1K_PFD_001 = 0x401001;
// In class 4 the groups 01 to 03 go to the same three family names as in class 3, so
// DEV_G1K_PFD_002 and INP_G1K_PFD_002 differ only in the class digit: 0x401002 - 0x301002 =
// 0x100000. The agreement ends at group 04, where class 3 has INP_FAULT and class 4 has
// DEV_SWITCH_PANEL.
inline constexpr MessageCode DEV_G1K_PFD_002 = 0x401002;
inline constexpr MessageCode DEV_G1K_PFD_003 = 0x401003;
inline constexpr MessageCode DEV_G1K_PFD_004 = 0x401004;
inline constexpr MessageCode DEV_G1K_PFD_005 = 0x401005;
inline constexpr MessageCode DEV_G1K_PFD_006 = 0x401006;
inline constexpr MessageCode DEV_G1K_PFD_007 = 0x401007;
inline constexpr MessageCode DEV_G1K_PFD_008 = 0x401008;
// Nine constants, 001 to 009, and no number 000, although the input group of the same family has
// one. Equal numbers in the two classes are no sign that the messages belong together, since the
// input group has 45 numbers and this one nine.
inline constexpr MessageCode DEV_G1K_PFD_009 = 0x401009;
// The group field moves on to 02 and the number starts again at 001. The report group of the same
// family is 04, so going from this class to class 6 adds 2 to the group as well as changing the
// class digit: 0x402001 + 0x202000 = 0x604001.
inline constexpr MessageCode DEV_G1K_MFD_001 = 0x402001;
inline constexpr MessageCode DEV_G1K_MFD_002 = 0x402002;
inline constexpr MessageCode DEV_G1K_MFD_003 = 0x402003;
inline constexpr MessageCode DEV_G1K_MFD_004 = 0x402004;
inline constexpr MessageCode DEV_G1K_MFD_005 = 0x402005;
inline constexpr MessageCode DEV_G1K_MFD_006 = 0x402006;
inline constexpr MessageCode DEV_G1K_MFD_007 = 0x402007;
inline constexpr MessageCode DEV_G1K_MFD_008 = 0x402008;
inline constexpr MessageCode DEV_G1K_MFD_009 = 0x402009;
// Eight constants, one fewer than the PFD and MFD command groups. The group is 03 here and 05 for
// the subscriptions and reports, which is the same shift of 2: 0x403001, 0x505001 and 0x605001.
inline constexpr MessageCode DEV_G1K_AUDIO_001 = 0x403001;
inline constexpr MessageCode DEV_G1K_AUDIO_002 = 0x403002;
inline constexpr MessageCode DEV_G1K_AUDIO_003 = 0x403003;
inline constexpr MessageCode DEV_G1K_AUDIO_004 = 0x403004;
inline constexpr MessageCode DEV_G1K_AUDIO_005 = 0x403005;
inline constexpr MessageCode DEV_G1K_AUDIO_006 = 0x403006;
inline constexpr MessageCode DEV_G1K_AUDIO_007 = 0x403007;
inline constexpr MessageCode DEV_G1K_AUDIO_008 = 0x403008;
// Group 04 in this class is the switch panel, while 04 in class 3 is INP_FAULT and in class 6
// RPT_G1K_MFD. A group number therefore has a meaning only together with its class digit, and a
// table keyed by group alone would collide.
inline constexpr MessageCode DEV_SWITCH_PANEL_001 = 0x404001;
inline constexpr MessageCode DEV_SWITCH_PANEL_002 = 0x404002;
inline constexpr MessageCode DEV_SWITCH_PANEL_003 = 0x404003;
inline constexpr MessageCode DEV_SWITCH_PANEL_004 = 0x404004;
inline constexpr MessageCode DEV_SWITCH_PANEL_005 = 0x404005;
inline constexpr MessageCode DEV_SWITCH_PANEL_006 = 0x404006;
inline constexpr MessageCode DEV_SWITCH_PANEL_007 = 0x404007;
inline constexpr MessageCode DEV_SWITCH_PANEL_008 = 0x404008;
inline constexpr MessageCode DEV_SWITCH_PANEL_009 = 0x404009;
// Thirteen constants, 001 to 00D, all without a gap. The group is 05, and the subscription and
// report groups of the family are both 07.
inline constexpr MessageCode DEV_THROTTLE_PANEL_001 = 0x405001;
inline constexpr MessageCode DEV_THROTTLE_PANEL_002 = 0x405002;
inline constexpr MessageCode DEV_THROTTLE_PANEL_003 = 0x405003;
inline constexpr MessageCode DEV_THROTTLE_PANEL_004 = 0x405004;
inline constexpr MessageCode DEV_THROTTLE_PANEL_005 = 0x405005;
inline constexpr MessageCode DEV_THROTTLE_PANEL_006 = 0x405006;
inline constexpr MessageCode DEV_THROTTLE_PANEL_007 = 0x405007;
inline constexpr MessageCode DEV_THROTTLE_PANEL_008 = 0x405008;
inline constexpr MessageCode DEV_THROTTLE_PANEL_009 = 0x405009;
// 00A is the tenth constant of the group, since this one starts at 001: 0x40500A - 0x405001 + 1 =
// 10. In the groups that start at 000 the same suffix would stand for the eleventh.
inline constexpr MessageCode DEV_THROTTLE_PANEL_00A = 0x40500A;
inline constexpr MessageCode DEV_THROTTLE_PANEL_00B = 0x40500B;
inline constexpr MessageCode DEV_THROTTLE_PANEL_00C = 0x40500C;
inline constexpr MessageCode DEV_THROTTLE_PANEL_00D = 0x40500D;
// Nine command numbers face 47 report numbers in the family's class 6 group, 0x608001 to 0x60802F.
// The two lists are independent in length, so an array sized for one cannot be indexed with
// numbers of the other.
inline constexpr MessageCode DEV_BREAKER_PANEL_001 = 0x406001;
inline constexpr MessageCode DEV_BREAKER_PANEL_002 = 0x406002;
inline constexpr MessageCode DEV_BREAKER_PANEL_003 = 0x406003;
inline constexpr MessageCode DEV_BREAKER_PANEL_004 = 0x406004;
inline constexpr MessageCode DEV_BREAKER_PANEL_005 = 0x406005;
inline constexpr MessageCode DEV_BREAKER_PANEL_006 = 0x406006;
inline constexpr MessageCode DEV_BREAKER_PANEL_007 = 0x406007;
inline constexpr MessageCode DEV_BREAKER_PANEL_008 = 0x406008;
inline constexpr MessageCode DEV_BREAKER_PANEL_009 = 0x406009;
// Group 07, with eight constants. DEV_BELL206_YOKE is a separate family at group 26, so a test for
// this group does not take in the codes of that one.
inline constexpr MessageCode DEV_YOKE_001 = 0x407001;
inline constexpr MessageCode DEV_YOKE_002 = 0x407002;
inline constexpr MessageCode DEV_YOKE_003 = 0x407003;
inline constexpr MessageCode DEV_YOKE_004 = 0x407004;
inline constexpr MessageCode DEV_YOKE_005 = 0x407005;
inline constexpr MessageCode DEV_YOKE_006 = 0x407006;
inline constexpr MessageCode DEV_YOKE_007 = 0x407007;
inline constexpr MessageCode DEV_YOKE_008 = 0x407008;
// Group 08, nine constants. The shift to subscriptions and reports is still 2, giving group 0A
// there: 0x408001 goes with 0x50A001 and 0x60A001. Because group numbers are hex, 08 + 2 is
// written 0A.
inline constexpr MessageCode DEV_RUDDER_001 = 0x408001;
inline constexpr MessageCode DEV_RUDDER_002 = 0x408002;
inline constexpr MessageCode DEV_RUDDER_003 = 0x408003;
inline constexpr MessageCode DEV_RUDDER_004 = 0x408004;
inline constexpr MessageCode DEV_RUDDER_005 = 0x408005;
inline constexpr MessageCode DEV_RUDDER_006 = 0x408006;
inline constexpr MessageCode DEV_RUDDER_007 = 0x408007;
inline constexpr MessageCode DEV_RUDDER_008 = 0x408008;
inline constexpr MessageCode DEV_RUDDER_009 = 0x408009;
// Group 09 has fifteen constants but its numbers reach 010, which is sixteen. Number 009 is not
// used, so the highest number must not be taken as the count.
inline constexpr MessageCode DEV_TRIM_001 = 0x409001;
inline constexpr MessageCode DEV_TRIM_002 = 0x409002;
inline constexpr MessageCode DEV_TRIM_003 = 0x409003;
inline constexpr MessageCode DEV_TRIM_004 = 0x409004;
inline constexpr MessageCode DEV_TRIM_005 = 0x409005;
inline constexpr MessageCode DEV_TRIM_006 = 0x409006;
inline constexpr MessageCode DEV_TRIM_007 = 0x409007;
inline constexpr MessageCode DEV_TRIM_008 = 0x409008;
// The sequence steps from 008 to 00A, and 0x409009 has no constant. Code that walks the range
// 0x409001 to 0x409010 has to expect one value in it that is not in the catalogue. The report
// group RPT_TRIM does have a number 009.
inline constexpr MessageCode DEV_TRIM_00A = 0x40900A;
inline constexpr MessageCode DEV_TRIM_00B = 0x40900B;
inline constexpr MessageCode DEV_TRIM_00C = 0x40900C;
inline constexpr MessageCode DEV_TRIM_00D = 0x40900D;
inline constexpr MessageCode DEV_TRIM_00E = 0x40900E;
inline constexpr MessageCode DEV_TRIM_00F = 0x40900F;
// With 009 left out, this is the fifteenth constant although its number is sixteen. It is also the
// last of the first nine command groups, the ones whose report group is theirs plus 2: 09 here and
// 0B in class 6.
inline constexpr MessageCode DEV_TRIM_010 = 0x409010;
// A group with one constant, and its number is 000. A check that treats a zero number field as
// empty or invalid would reject this code. No subscription or report family carries the same name,
// and the group number 0A belongs to the rudder in classes 5 and 6.
inline constexpr MessageCode DEV_SIM_VAR_000 = 0x40A000;
// One constant again, but this time numbered 001, so 0x40B000 has no constant. The neighbouring
// single-code group starts at 000, which is why the first number of a group has to be looked up
// and not assumed.
inline constexpr MessageCode DEV_FLIGHT_PLAN_001 = 0x40B001;
// Three constants starting at 000. The subscription and report groups that share the ADDON part of
// the name end in DATA and not VAR, and they start at 001: 0x510001 and 0x611001.
inline constexpr MessageCode DEV_ADDON_VAR_000 = 0x40C000;
inline constexpr MessageCode DEV_ADDON_VAR_001 = 0x40C001;
// The numbers 000, 001 and 002 make three constants, one more than the highest number. From the
// next group on, the command groups start at 001.
inline constexpr MessageCode DEV_ADDON_VAR_002 = 0x40C002;
// From group 0D onwards the report group is this group plus 5, no longer plus 2, because the
// groups 0A to 0C just above have no counterpart at that distance. For this family 0x40D001 +
// 0x205000 = 0x612001. The new shift holds down to the last command group, 2A, which goes with 2F.
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_001 = 0x40D001;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_002 = 0x40D002;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_003 = 0x40D003;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_004 = 0x40D004;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_005 = 0x40D005;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_006 = 0x40D006;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_007 = 0x40D007;
inline constexpr MessageCode DEV_AIRSPEED_GAUGE_008 = 0x40D008;
// Fourteen constants, 001 to 00E, the longest list among the gauges together with the VOR1 group.
// The report group of the family has nine, at group 13, which is 0E + 5 in hex.
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_001 = 0x40E001;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_002 = 0x40E002;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_003 = 0x40E003;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_004 = 0x40E004;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_005 = 0x40E005;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_006 = 0x40E006;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_007 = 0x40E007;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_008 = 0x40E008;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_009 = 0x40E009;
// 00A to 00E carry on directly after 009, so the group has no gap and its highest number, 0x00E =
// 14, is also its count.
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_00A = 0x40E00A;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_00B = 0x40E00B;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_00C = 0x40E00C;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_00D = 0x40E00D;
inline constexpr MessageCode DEV_ALTIMETER_GAUGE_00E = 0x40E00E;
// 0F is the last group with a leading zero. Ten constants follow, 001 to 00A, against eight
// reports at 0x614001 to 0x614008.
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_001 = 0x40F001;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_002 = 0x40F002;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_003 = 0x40F003;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_004 = 0x40F004;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_005 = 0x40F005;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_006 = 0x40F006;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_007 = 0x40F007;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_008 = 0x40F008;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_009 = 0x40F009;
inline constexpr MessageCode DEV_ATTITUDE_GAUGE_00A = 0x40F00A;
// The group field goes from 0F to 10, so the value steps from 0x40F00A to 0x410001. It is hex 10,
// the sixteenth group. Group 10 of class 6 is the relay, and the reports for this family are at
// group 15.
inline constexpr MessageCode DEV_COMPASS_GAUGE_001 = 0x410001;
inline constexpr MessageCode DEV_COMPASS_GAUGE_002 = 0x410002;
inline constexpr MessageCode DEV_COMPASS_GAUGE_003 = 0x410003;
inline constexpr MessageCode DEV_COMPASS_GAUGE_004 = 0x410004;
inline constexpr MessageCode DEV_COMPASS_GAUGE_005 = 0x410005;
inline constexpr MessageCode DEV_COMPASS_GAUGE_006 = 0x410006;
inline constexpr MessageCode DEV_COMPASS_GAUGE_007 = 0x410007;
inline constexpr MessageCode DEV_COMPASS_GAUGE_008 = 0x410008;
// The longest command list, 27 constants from 001 to 01B. The family is also the longest in class
// 6, with 64 reports, so most console reports have a number that no console command uses.
inline constexpr MessageCode DEV_CONSOLE_001 = 0x411001;
inline constexpr MessageCode DEV_CONSOLE_002 = 0x411002;
inline constexpr MessageCode DEV_CONSOLE_003 = 0x411003;
inline constexpr MessageCode DEV_CONSOLE_004 = 0x411004;
inline constexpr MessageCode DEV_CONSOLE_005 = 0x411005;
inline constexpr MessageCode DEV_CONSOLE_006 = 0x411006;
inline constexpr MessageCode DEV_CONSOLE_007 = 0x411007;
inline constexpr MessageCode DEV_CONSOLE_008 = 0x411008;
inline constexpr MessageCode DEV_CONSOLE_009 = 0x411009;
// Tenth of the group: the number field holds 0x00A and counting starts at 001. The run goes on
// without a gap to 01B.
inline constexpr MessageCode DEV_CONSOLE_00A = 0x41100A;
inline constexpr MessageCode DEV_CONSOLE_00B = 0x41100B;
inline constexpr MessageCode DEV_CONSOLE_00C = 0x41100C;
inline constexpr MessageCode DEV_CONSOLE_00D = 0x41100D;
inline constexpr MessageCode DEV_CONSOLE_00E = 0x41100E;
inline constexpr MessageCode DEV_CONSOLE_00F = 0x41100F;
// 010 is the sixteenth constant of this group. In the class 3 groups, which start at 000, the same
// suffix marks the seventeenth.
inline constexpr MessageCode DEV_CONSOLE_010 = 0x411010;
inline constexpr MessageCode DEV_CONSOLE_011 = 0x411011;
inline constexpr MessageCode DEV_CONSOLE_012 = 0x411012;
inline constexpr MessageCode DEV_CONSOLE_013 = 0x411013;
inline constexpr MessageCode DEV_CONSOLE_014 = 0x411014;
inline constexpr MessageCode DEV_CONSOLE_015 = 0x411015;
inline constexpr MessageCode DEV_CONSOLE_016 = 0x411016;
inline constexpr MessageCode DEV_CONSOLE_017 = 0x411017;
inline constexpr MessageCode DEV_CONSOLE_018 = 0x411018;
inline constexpr MessageCode DEV_CONSOLE_019 = 0x411019;
inline constexpr MessageCode DEV_CONSOLE_01A = 0x41101A;
// 0x01B is 27, both the highest number and the count, since the group starts at 001 and leaves
// nothing out. The next constant is 0x412001, and the values from 0x41101C to 0x412000 have no
// constant.
inline constexpr MessageCode DEV_CONSOLE_01B = 0x41101B;
// Group 12 with ten constants. The subscription group is 16 and the report group 17, one apart,
// which is the pattern for the families whose subscription group lies between 10 and 1C.
inline constexpr MessageCode DEV_DIGITAL_CLOCK_001 = 0x412001;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_002 = 0x412002;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_003 = 0x412003;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_004 = 0x412004;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_005 = 0x412005;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_006 = 0x412006;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_007 = 0x412007;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_008 = 0x412008;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_009 = 0x412009;
inline constexpr MessageCode DEV_DIGITAL_CLOCK_00A = 0x41200A;
// This is the first of five neighbouring groups, 13 to 17, whose command lists hold ten constants
// except for the last, group 17, which holds nine. Their report groups are 18 to 1C with eight
// constants each.
inline constexpr MessageCode DEV_FUEL_GAUGE_001 = 0x413001;
inline constexpr MessageCode DEV_FUEL_GAUGE_002 = 0x413002;
inline constexpr MessageCode DEV_FUEL_GAUGE_003 = 0x413003;
inline constexpr MessageCode DEV_FUEL_GAUGE_004 = 0x413004;
inline constexpr MessageCode DEV_FUEL_GAUGE_005 = 0x413005;
inline constexpr MessageCode DEV_FUEL_GAUGE_006 = 0x413006;
inline constexpr MessageCode DEV_FUEL_GAUGE_007 = 0x413007;
inline constexpr MessageCode DEV_FUEL_GAUGE_008 = 0x413008;
inline constexpr MessageCode DEV_FUEL_GAUGE_009 = 0x413009;
inline constexpr MessageCode DEV_FUEL_GAUGE_00A = 0x41300A;
// The name begins like DEV_FUEL_GAUGE but is a different family in a different group, 14 against
// 13. A search by the prefix DEV_FUEL returns both, twenty constants in all, so a match on names
// needs the full family part.
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_001 = 0x414001;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_002 = 0x414002;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_003 = 0x414003;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_004 = 0x414004;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_005 = 0x414005;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_006 = 0x414006;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_007 = 0x414007;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_008 = 0x414008;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_009 = 0x414009;
inline constexpr MessageCode DEV_FUEL_FLOW_GAUGE_00A = 0x41400A;
// Same shape as groups 13 and 14, 001 to 00A. The step from one of these groups to the next is
// again 0x1000, so number 001 goes 0x413001, 0x414001, 0x415001.
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_001 = 0x415001;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_002 = 0x415002;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_003 = 0x415003;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_004 = 0x415004;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_005 = 0x415005;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_006 = 0x415006;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_007 = 0x415007;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_008 = 0x415008;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_009 = 0x415009;
inline constexpr MessageCode DEV_TEMP_PRESSURE_GAUGE_00A = 0x41500A;
// Group 16, ten constants. The family's subscriptions are at group 1A and its reports at 1B:
// adding 4 and 5 to hex 16 gives exactly those two.
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_001 = 0x416001;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_002 = 0x416002;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_003 = 0x416003;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_004 = 0x416004;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_005 = 0x416005;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_006 = 0x416006;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_007 = 0x416007;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_008 = 0x416008;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_009 = 0x416009;
inline constexpr MessageCode DEV_PULL_AMMETER_GAUGE_00A = 0x41600A;
// Nine constants here, where the four groups before it have ten, so 0x41700A has no constant
// although 0x41600A has one.
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_001 = 0x417001;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_002 = 0x417002;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_003 = 0x417003;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_004 = 0x417004;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_005 = 0x417005;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_006 = 0x417006;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_007 = 0x417007;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_008 = 0x417008;
inline constexpr MessageCode DEV_TURN_COORDINATOR_GAUGE_009 = 0x417009;
// Back to ten constants. This is the last command group whose subscription group is its own plus
// 4: 18 goes to 1C. The next family jumps to plus 5, because class 5 leaves group 1D unused.
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_001 = 0x418001;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_002 = 0x418002;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_003 = 0x418003;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_004 = 0x418004;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_005 = 0x418005;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_006 = 0x418006;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_007 = 0x418007;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_008 = 0x418008;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_009 = 0x418009;
inline constexpr MessageCode DEV_HEADING_INDICATOR_GAUGE_00A = 0x41800A;
// Fourteen constants at group 19. The number after hex 19 is 1A and not 20, so the VOR2 family
// that follows is at 0x41A001, directly next to this one.
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_001 = 0x419001;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_002 = 0x419002;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_003 = 0x419003;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_004 = 0x419004;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_005 = 0x419005;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_006 = 0x419006;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_007 = 0x419007;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_008 = 0x419008;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_009 = 0x419009;
// The VOR1 and VOR2 lists are not the same length. Both include 00A to 00C, but only VOR1 goes on
// to 00D and 00E, so number by number handling for the pair has to stop at 00C or treat the two
// ends apart.
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_00A = 0x41900A;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_00B = 0x41900B;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_00C = 0x41900C;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_00D = 0x41900D;
inline constexpr MessageCode DEV_VOR1_INDICATOR_GAUGE_00E = 0x41900E;
// Twelve constants, 001 to 00C. For the numbers that both have, a VOR2 code is the VOR1 code plus
// 0x1000: 0x419001 becomes 0x41A001. That sum leaves the catalogue for 00D and 00E, where 0x41A00D
// and 0x41A00E have no constant.
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_001 = 0x41A001;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_002 = 0x41A002;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_003 = 0x41A003;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_004 = 0x41A004;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_005 = 0x41A005;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_006 = 0x41A006;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_007 = 0x41A007;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_008 = 0x41A008;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_009 = 0x41A009;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_00A = 0x41A00A;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_00B = 0x41A00B;
inline constexpr MessageCode DEV_VOR2_INDICATOR_GAUGE_00C = 0x41A00C;
// Group 1B with nine constants, and its report group has nine as well, 0x620001 to 0x620009. Hex
// 1B + 5 is 20, so the group field in class 6 changes its first digit.
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_001 = 0x41B001;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_002 = 0x41B002;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_003 = 0x41B003;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_004 = 0x41B004;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_005 = 0x41B005;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_006 = 0x41B006;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_007 = 0x41B007;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_008 = 0x41B008;
inline constexpr MessageCode DEV_ADF_INDICATOR_GAUGE_009 = 0x41B009;
// Eight commands and eight reports, at groups 1C and 21. An equal count does not by itself tie
// number to number, since the classes are numbered separately.
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_001 = 0x41C001;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_002 = 0x41C002;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_003 = 0x41C003;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_004 = 0x41C004;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_005 = 0x41C005;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_006 = 0x41C006;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_007 = 0x41C007;
inline constexpr MessageCode DEV_VERTICAL_SPEED_GAUGE_008 = 0x41C008;
// Nine command constants against eight reports, 0x622001 to 0x622008. Number 009 has no report
// constant of the same number.
inline constexpr MessageCode DEV_TACHMETER_GAUGE_001 = 0x41D001;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_002 = 0x41D002;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_003 = 0x41D003;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_004 = 0x41D004;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_005 = 0x41D005;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_006 = 0x41D006;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_007 = 0x41D007;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_008 = 0x41D008;
inline constexpr MessageCode DEV_TACHMETER_GAUGE_009 = 0x41D009;
// The radio families begin here. Seven of them follow one another in groups 1E to 24, and each has
// the numbers 001 to 007, which makes 49 constants. Their report groups, 23 to 29, have eight
// numbers each.
inline constexpr MessageCode DEV_KMA26_RADIO_001 = 0x41E001;
inline constexpr MessageCode DEV_KMA26_RADIO_002 = 0x41E002;
inline constexpr MessageCode DEV_KMA26_RADIO_003 = 0x41E003;
inline constexpr MessageCode DEV_KMA26_RADIO_004 = 0x41E004;
inline constexpr MessageCode DEV_KMA26_RADIO_005 = 0x41E005;
inline constexpr MessageCode DEV_KMA26_RADIO_006 = 0x41E006;
inline constexpr MessageCode DEV_KMA26_RADIO_007 = 0x41E007;
// Group 1F, numbers 001 to 007. RADIO and RADIO2 are two families with the same set of numbers, so
// it takes the group field to tell them apart.
inline constexpr MessageCode DEV_KX155A_RADIO_001 = 0x41F001;
inline constexpr MessageCode DEV_KX155A_RADIO_002 = 0x41F002;
inline constexpr MessageCode DEV_KX155A_RADIO_003 = 0x41F003;
inline constexpr MessageCode DEV_KX155A_RADIO_004 = 0x41F004;
inline constexpr MessageCode DEV_KX155A_RADIO_005 = 0x41F005;
inline constexpr MessageCode DEV_KX155A_RADIO_006 = 0x41F006;
inline constexpr MessageCode DEV_KX155A_RADIO_007 = 0x41F007;
// The second family of this radio name has its own group, 20, so the codes are the first family's
// plus 0x1000: 0x41F001 becomes 0x420001. The digit 2 in the name belongs to the family, and the
// number is still the part after the last underscore.
inline constexpr MessageCode DEV_KX155A_RADIO2_001 = 0x420001;
inline constexpr MessageCode DEV_KX155A_RADIO2_002 = 0x420002;
inline constexpr MessageCode DEV_KX155A_RADIO2_003 = 0x420003;
inline constexpr MessageCode DEV_KX155A_RADIO2_004 = 0x420004;
inline constexpr MessageCode DEV_KX155A_RADIO2_005 = 0x420005;
inline constexpr MessageCode DEV_KX155A_RADIO2_006 = 0x420006;
inline constexpr MessageCode DEV_KX155A_RADIO2_007 = 0x420007;
// The group field reads 21, which is hex and so the thirty-third group of the class. The same
// digits in class 5 and class 6 stand for the vertical speed gauge, and this radio has group 26
// there.
inline constexpr MessageCode DEV_KR87_RADIO_001 = 0x421001;
inline constexpr MessageCode DEV_KR87_RADIO_002 = 0x421002;
inline constexpr MessageCode DEV_KR87_RADIO_003 = 0x421003;
inline constexpr MessageCode DEV_KR87_RADIO_004 = 0x421004;
inline constexpr MessageCode DEV_KR87_RADIO_005 = 0x421005;
inline constexpr MessageCode DEV_KR87_RADIO_006 = 0x421006;
inline constexpr MessageCode DEV_KR87_RADIO_007 = 0x421007;
// Same seven numbers at group 22. The reports are 5 groups further on, at 27: 0x422001 + 0x205000
// = 0x627001.
inline constexpr MessageCode DEV_KT76C_RADIO_001 = 0x422001;
inline constexpr MessageCode DEV_KT76C_RADIO_002 = 0x422002;
inline constexpr MessageCode DEV_KT76C_RADIO_003 = 0x422003;
inline constexpr MessageCode DEV_KT76C_RADIO_004 = 0x422004;
inline constexpr MessageCode DEV_KT76C_RADIO_005 = 0x422005;
inline constexpr MessageCode DEV_KT76C_RADIO_006 = 0x422006;
inline constexpr MessageCode DEV_KT76C_RADIO_007 = 0x422007;
// Group 23, seven constants. In classes 5 and 6 group 23 is the KMA26 radio, while this family is
// at 28, so replacing only the class digit of a command would land on another device.
inline constexpr MessageCode DEV_KAP140_RADIO_001 = 0x423001;
inline constexpr MessageCode DEV_KAP140_RADIO_002 = 0x423002;
inline constexpr MessageCode DEV_KAP140_RADIO_003 = 0x423003;
inline constexpr MessageCode DEV_KAP140_RADIO_004 = 0x423004;
inline constexpr MessageCode DEV_KAP140_RADIO_005 = 0x423005;
inline constexpr MessageCode DEV_KAP140_RADIO_006 = 0x423006;
inline constexpr MessageCode DEV_KAP140_RADIO_007 = 0x423007;
// Last of the seven radio groups. With 0x424007 the regular run of seven numbers a group ends, and
// the group after it has only three constants with gaps between them.
inline constexpr MessageCode DEV_KN62A_RADIO_001 = 0x424001;
inline constexpr MessageCode DEV_KN62A_RADIO_002 = 0x424002;
inline constexpr MessageCode DEV_KN62A_RADIO_003 = 0x424003;
inline constexpr MessageCode DEV_KN62A_RADIO_004 = 0x424004;
inline constexpr MessageCode DEV_KN62A_RADIO_005 = 0x424005;
inline constexpr MessageCode DEV_KN62A_RADIO_006 = 0x424006;
inline constexpr MessageCode DEV_KN62A_RADIO_007 = 0x424007;
// The group starts at 002, and 0x425001 has no constant. Only 002, 003 and 007 are in it, so
// neither the first number nor the count can be worked out from the others. The report group of
// the family has 001 to 008 without a gap.
inline constexpr MessageCode DEV_WARN_PANEL_002 = 0x425002;
inline constexpr MessageCode DEV_WARN_PANEL_003 = 0x425003;
// The number jumps from 003 to 007. A range test from 0x425002 to 0x425007 accepts six values, of
// which three are in the catalogue, so membership has to be tested against the list and not
// against the ends.
inline constexpr MessageCode DEV_WARN_PANEL_007 = 0x425007;
// Group 26 with six constants. The family is apart from DEV_YOKE at group 07, which has eight, and
// the shared word in the name has no effect on the value.
inline constexpr MessageCode DEV_BELL206_YOKE_001 = 0x426001;
inline constexpr MessageCode DEV_BELL206_YOKE_002 = 0x426002;
inline constexpr MessageCode DEV_BELL206_YOKE_003 = 0x426003;
inline constexpr MessageCode DEV_BELL206_YOKE_004 = 0x426004;
inline constexpr MessageCode DEV_BELL206_YOKE_005 = 0x426005;
inline constexpr MessageCode DEV_BELL206_YOKE_006 = 0x426006;
// Five constants, the shortest gap-free list of its kind among the three BELL206 groups, which
// hold 6, 5 and 6. The reports of the three have eight numbers each.
inline constexpr MessageCode DEV_BELL206_RUDDER_001 = 0x427001;
inline constexpr MessageCode DEV_BELL206_RUDDER_002 = 0x427002;
inline constexpr MessageCode DEV_BELL206_RUDDER_003 = 0x427003;
inline constexpr MessageCode DEV_BELL206_RUDDER_004 = 0x427004;
inline constexpr MessageCode DEV_BELL206_RUDDER_005 = 0x427005;
// Group 28, six constants. Its subscription and report groups are both 2D, hex 28 + 5.
inline constexpr MessageCode DEV_BELL206_PITCH_LEVER_001 = 0x428001;
inline constexpr MessageCode DEV_BELL206_PITCH_LEVER_002 = 0x428002;
inline constexpr MessageCode DEV_BELL206_PITCH_LEVER_003 = 0x428003;
inline constexpr MessageCode DEV_BELL206_PITCH_LEVER_004 = 0x428004;
inline constexpr MessageCode DEV_BELL206_PITCH_LEVER_005 = 0x428005;
inline constexpr MessageCode DEV_BELL206_PITCH_LEVER_006 = 0x428006;
// Seventeen constants, 001 to 011, where 0x011 is seventeen. They run without a gap, unlike the
// DA42NG group that comes next, so the two lists do not line up over their whole length.
inline constexpr MessageCode DEV_DA40NG_001 = 0x429001;
inline constexpr MessageCode DEV_DA40NG_002 = 0x429002;
inline constexpr MessageCode DEV_DA40NG_003 = 0x429003;
inline constexpr MessageCode DEV_DA40NG_004 = 0x429004;
inline constexpr MessageCode DEV_DA40NG_005 = 0x429005;
inline constexpr MessageCode DEV_DA40NG_006 = 0x429006;
inline constexpr MessageCode DEV_DA40NG_007 = 0x429007;
inline constexpr MessageCode DEV_DA40NG_008 = 0x429008;
inline constexpr MessageCode DEV_DA40NG_009 = 0x429009;
inline constexpr MessageCode DEV_DA40NG_00A = 0x42900A;
inline constexpr MessageCode DEV_DA40NG_00B = 0x42900B;
inline constexpr MessageCode DEV_DA40NG_00C = 0x42900C;
inline constexpr MessageCode DEV_DA40NG_00D = 0x42900D;
inline constexpr MessageCode DEV_DA40NG_00E = 0x42900E;
inline constexpr MessageCode DEV_DA40NG_00F = 0x42900F;
// 010 and 011 are the sixteenth and seventeenth numbers of the group. A decimal reading of these
// suffixes would place them right after 009 and collide with 00A and 00B.
inline constexpr MessageCode DEV_DA40NG_010 = 0x429010;
inline constexpr MessageCode DEV_DA40NG_011 = 0x429011;
// Group 2A is the highest group of class 4. The groups run from 01 to 2A without a break, which
// makes 42, and they hold 389 constants together.
inline constexpr MessageCode DEV_DA42NG_001 = 0x42A001;
inline constexpr MessageCode DEV_DA42NG_002 = 0x42A002;
inline constexpr MessageCode DEV_DA42NG_003 = 0x42A003;
inline constexpr MessageCode DEV_DA42NG_004 = 0x42A004;
inline constexpr MessageCode DEV_DA42NG_005 = 0x42A005;
inline constexpr MessageCode DEV_DA42NG_006 = 0x42A006;
inline constexpr MessageCode DEV_DA42NG_007 = 0x42A007;
inline constexpr MessageCode DEV_DA42NG_008 = 0x42A008;
inline constexpr MessageCode DEV_DA42NG_009 = 0x42A009;
inline constexpr MessageCode DEV_DA42NG_00A = 0x42A00A;
// The number jumps from 00A to 00E: 0x42A00B, 0x42A00C and 0x42A00D have no constant. The DA40NG
// group does have 00B to 00D, so adding 0x1000 to one of those three gives a code outside the
// catalogue.
inline constexpr MessageCode DEV_DA42NG_00E = 0x42A00E;
inline constexpr MessageCode DEV_DA42NG_00F = 0x42A00F;
inline constexpr MessageCode DEV_DA42NG_010 = 0x42A010;
inline constexpr MessageCode DEV_DA42NG_011 = 0x42A011;
inline constexpr MessageCode DEV_DA42NG_012 = 0x42A012;
inline constexpr MessageCode DEV_DA42NG_013 = 0x42A013;
inline constexpr MessageCode DEV_DA42NG_014 = 0x42A014;
inline constexpr MessageCode DEV_DA42NG_015 = 0x42A015;
inline constexpr MessageCode DEV_DA42NG_016 = 0x42A016;
inline constexpr MessageCode DEV_DA42NG_017 = 0x42A017;
// 0x018 is 24, but with the three skipped numbers the group has 21 constants, ten up to 00A and
// eleven from 00E. This is the highest command code, and the next constant in ascending order is
// 0x500001.
inline constexpr MessageCode DEV_DA42NG_018 = 0x42A018;

// class 5: subscriptions
inline constexpr MessageCode SUB_VERSION_001 = 0x500001;
// Class 5 uses group 00 for the version subscription one line up, so the host is group 01 and the
// simulator 02. The host reports have the same group in class 6, while group 00 has no constant
// there.
inline constexpr MessageCode SUB_HOST_001 = 0x501001;
// Ten subscriptions, 001 to 00A. The report group has the same digits, 02, so 0x502001 and
// 0x602001 differ by 0x100000.
inline constexpr MessageCode SUB_SIM_001 = 0x502001;
// Numbers 002 and 003 are subscriptions without a report constant of the same number: class 6 goes
// from 0x602001 straight to 0x602004. Deriving a report code by adding 0x100000 gives a value
// outside the catalogue for these two.
inline constexpr MessageCode SUB_SIM_002 = 0x502002;
inline constexpr MessageCode SUB_SIM_003 = 0x502003;
// From 004 to 00A the numbers exist in both classes again: 0x502004 and 0x602004, and so on to
// 0x50200A and 0x60200A. Together with 001 that makes eight numbers in common out of ten.
inline constexpr MessageCode SUB_SIM_004 = 0x502004;
inline constexpr MessageCode SUB_SIM_005 = 0x502005;
inline constexpr MessageCode SUB_SIM_006 = 0x502006;
inline constexpr MessageCode SUB_SIM_007 = 0x502007;
inline constexpr MessageCode SUB_SIM_008 = 0x502008;
inline constexpr MessageCode SUB_SIM_009 = 0x502009;
// The tenth and last of the group, and the only subscription group that goes beyond number 002.
inline constexpr MessageCode SUB_SIM_00A = 0x50200A;
// From here on the subscription groups hold two numbers, 001 and 002, or only 001. The number of
// subscriptions therefore says nothing about the number of reports: this family has 46 reports,
// 0x603001 to 0x60302E.
inline constexpr MessageCode SUB_G1K_PFD_001 = 0x503001;
inline constexpr MessageCode SUB_G1K_PFD_002 = 0x503002;
// Group 04, the same as the report group. For groups 01 to 0F the two classes agree, so adding
// 0x100000 to a subscription moves to the report group of the same family: 0x504001 to 0x604001.
inline constexpr MessageCode SUB_G1K_MFD_001 = 0x504001;
inline constexpr MessageCode SUB_G1K_MFD_002 = 0x504002;
// Group 05 here is the audio family, and 05 in class 4 is the throttle panel. The command group
// for audio is 03, so subscription and command codes of one family differ in the group and not
// only in the class.
inline constexpr MessageCode SUB_G1K_AUDIO_001 = 0x505001;
inline constexpr MessageCode SUB_G1K_AUDIO_002 = 0x505002;
// Group 06, two behind the command group 04 in order and level with the reports: 0x404001,
// 0x506001 and 0x606001 belong to one family.
inline constexpr MessageCode SUB_SWITCH_PANEL_001 = 0x506001;
inline constexpr MessageCode SUB_SWITCH_PANEL_002 = 0x506002;
// Two subscriptions stand for a family with 13 commands and 19 reports. The group is 07, which in
// class 4 is the yoke.
inline constexpr MessageCode SUB_THROTTLE_PANEL_001 = 0x507001;
inline constexpr MessageCode SUB_THROTTLE_PANEL_002 = 0x507002;
// Group 08, the family with 47 reports, 0x608001 to 0x60802F. Both subscription numbers, 001 and
// 002, also occur as report numbers there.
inline constexpr MessageCode SUB_BREAKER_PANEL_001 = 0x508001;
inline constexpr MessageCode SUB_BREAKER_PANEL_002 = 0x508002;
// Group 09, level with RPT_YOKE. The BELL206 yoke subscriptions are a separate pair at 0x52B001
// and 0x52B002.
inline constexpr MessageCode SUB_YOKE_001 = 0x509001;
inline constexpr MessageCode SUB_YOKE_002 = 0x509002;
// After 09 the group field goes on with 0A, so ascending order is by hex value: 0x509002 is
// followed by 0x50A001.
inline constexpr MessageCode SUB_RUDDER_001 = 0x50A001;
inline constexpr MessageCode SUB_RUDDER_002 = 0x50A002;
// Group 0B. This is the last of the nine families, PFD to trim, whose subscription group is the
// command group plus 2: 09 in class 4, 0B in class 5.
inline constexpr MessageCode SUB_TRIM_001 = 0x50B001;
inline constexpr MessageCode SUB_TRIM_002 = 0x50B002;
// Only number 001 in this group, unlike the device families around it, so code that expects a pair
// in every group finds no constant at 0x50C002. The reports of the family number eleven.
inline constexpr MessageCode SUB_FAULT_001 = 0x50C001;
// One subscription, and 38 reports in class 6 at 0x60D001 to 0x60D026. There is no input or
// command family with this name.
inline constexpr MessageCode SUB_POWER_001 = 0x50D001;
// One number again, and one report at 0x60E001. The family also has an input code, 0x305001, whose
// group is 05 and not 0E.
inline constexpr MessageCode SUB_ELEC_MODEL_001 = 0x50E001;
// Group 0F is the last one at which subscription and report groups agree before class 6 puts the
// relay in group 10. One constant here and one report, 0x60F001.
inline constexpr MessageCode SUB_G1K_SIM_DATA_001 = 0x50F001;
// The class 5 and class 6 numbers part here. Group 10 is this family among the subscriptions, but
// the relay among the reports, so the matching reports are one group higher: 0x510001 goes with
// 0x611001. Adding only 0x100000 would give 0x610001, which is RLY_001.
inline constexpr MessageCode SUB_ADDON_DATA_001 = 0x510001;
inline constexpr MessageCode SUB_ADDON_DATA_002 = 0x510002;
// Subscription group 11, report group 12. For groups 10 to 1C the step to the reports is 0x101000
// and not 0x100000: 0x511001 + 0x101000 = 0x612001.
inline constexpr MessageCode SUB_AIRSPEED_GAUGE_001 = 0x511001;
inline constexpr MessageCode SUB_AIRSPEED_GAUGE_002 = 0x511002;
// With the plain step of 0x100000 this code would become 0x612001, the first report of the
// airspeed gauge. That value is in the catalogue, so a wrong mapping in this stretch gives a valid
// code for the wrong device and no lookup failure.
inline constexpr MessageCode SUB_ALTIMETER_GAUGE_001 = 0x512001;
inline constexpr MessageCode SUB_ALTIMETER_GAUGE_002 = 0x512002;
// Group 13, with the reports at 14 and the commands at 0F. In this stretch the subscription group
// is the command group plus 4.
inline constexpr MessageCode SUB_ATTITUDE_GAUGE_001 = 0x513001;
inline constexpr MessageCode SUB_ATTITUDE_GAUGE_002 = 0x513002;
// Group 14. The command group is 10, and hex 10 + 4 is 14, while the reports are at 15, which
// gives three different group numbers for one family.
inline constexpr MessageCode SUB_COMPASS_GAUGE_001 = 0x514001;
inline constexpr MessageCode SUB_COMPASS_GAUGE_002 = 0x514002;
// Two subscriptions at group 15 for the family with the most messages, 27 commands and 64 reports.
// The reports are at group 16.
inline constexpr MessageCode SUB_CONSOLE_001 = 0x515001;
inline constexpr MessageCode SUB_CONSOLE_002 = 0x515002;
// Group 16 against 17 for the reports and 12 for the commands. Number 002 is present in all three
// classes.
inline constexpr MessageCode SUB_DIGITAL_CLOCK_001 = 0x516001;
inline constexpr MessageCode SUB_DIGITAL_CLOCK_002 = 0x516002;
// Group 17, while the report group is 18. The fuel flow family that follows has 18 here, so in the
// middle of this stretch one family's subscription group is always its predecessor's report group.
inline constexpr MessageCode SUB_FUEL_GAUGE_001 = 0x517001;
inline constexpr MessageCode SUB_FUEL_GAUGE_002 = 0x517002;
// 0x518001 and 0x618001 look like a pair but belong to different families: the second one is
// RPT_FUEL_GAUGE_001. The reports of this family begin at 0x619001.
inline constexpr MessageCode SUB_FUEL_FLOW_GAUGE_001 = 0x518001;
inline constexpr MessageCode SUB_FUEL_FLOW_GAUGE_002 = 0x518002;
// Group 19. Its report group is written 1A, since hex 19 + 1 is 1A.
inline constexpr MessageCode SUB_TEMP_PRESSURE_GAUGE_001 = 0x519001;
inline constexpr MessageCode SUB_TEMP_PRESSURE_GAUGE_002 = 0x519002;
// Group 1A, reports at 1B. Ten commands and eight reports share these two subscription constants'
// family name.
inline constexpr MessageCode SUB_PULL_AMMETER_GAUGE_001 = 0x51A001;
inline constexpr MessageCode SUB_PULL_AMMETER_GAUGE_002 = 0x51A002;
// Group 1B, reports at 1C, commands at 17. The step of one group between classes 5 and 6 has one
// more family to go after this.
inline constexpr MessageCode SUB_TURN_COORDINATOR_GAUGE_001 = 0x51B001;
inline constexpr MessageCode SUB_TURN_COORDINATOR_GAUGE_002 = 0x51B002;
// The last family whose reports are one group higher: 1C here and 1D in class 6. The next
// subscription group is 1E, which ends the difference.
inline constexpr MessageCode SUB_HEADING_INDICATOR_GAUGE_001 = 0x51C001;
inline constexpr MessageCode SUB_HEADING_INDICATOR_GAUGE_002 = 0x51C002;
// The group jumps from 1C to 1E, and no subscription has group 1D. The skipped number takes up the
// one that the relay uses in class 6, so from here on both classes agree again: 0x51E001 goes with
// 0x61E001.
inline constexpr MessageCode SUB_VOR1_INDICATOR_GAUGE_001 = 0x51E001;
inline constexpr MessageCode SUB_VOR1_INDICATOR_GAUGE_002 = 0x51E002;
// Group 1F in both classes. From 1E to 2F the step from a subscription to the report of the same
// family and number is 0x100000 again, and from the command group to the subscription group it is
// 5 and no longer 4.
inline constexpr MessageCode SUB_VOR2_INDICATOR_GAUGE_001 = 0x51F001;
inline constexpr MessageCode SUB_VOR2_INDICATOR_GAUGE_002 = 0x51F002;
// Group 20 follows 1F. The command group is 1B, and the fixed step from there is 0x105000:
// 0x41B001 + 0x105000 = 0x520001.
inline constexpr MessageCode SUB_ADF_INDICATOR_GAUGE_001 = 0x520001;
inline constexpr MessageCode SUB_ADF_INDICATOR_GAUGE_002 = 0x520002;
// Group 21 on both sides, 0x521001 and 0x621001. The eight reports run to 008, so subscription
// numbers 001 and 002 both have a report constant with the same number.
inline constexpr MessageCode SUB_VERTICAL_SPEED_GAUGE_001 = 0x521001;
inline constexpr MessageCode SUB_VERTICAL_SPEED_GAUGE_002 = 0x521002;
// Group 22, commands at 1D. The spelling of the family name is the same in the command,
// subscription and report lists and in the name strings, so a lookup by text has to use it
// exactly.
inline constexpr MessageCode SUB_TACHMETER_GAUGE_001 = 0x522001;
inline constexpr MessageCode SUB_TACHMETER_GAUGE_002 = 0x522002;
// First of the seven radio subscription pairs, groups 23 to 29, fourteen constants in all. Their
// commands are at groups 1E to 24.
inline constexpr MessageCode SUB_KMA26_RADIO_001 = 0x523001;
inline constexpr MessageCode SUB_KMA26_RADIO_002 = 0x523002;
// Group 24 here, 1F for commands. In class 4 group 24 is the KN62A radio, so these digits alone do
// not name the radio.
inline constexpr MessageCode SUB_KX155A_RADIO_001 = 0x524001;
inline constexpr MessageCode SUB_KX155A_RADIO_002 = 0x524002;
// The second radio of this name has its own pair at group 25. Its codes are the first radio's plus
// 0x1000, as in the command and report lists.
inline constexpr MessageCode SUB_KX155A_RADIO2_001 = 0x525001;
inline constexpr MessageCode SUB_KX155A_RADIO2_002 = 0x525002;
// Group 26, the same digits that class 4 uses for the BELL206 yoke. The KR87 commands are at 21.
inline constexpr MessageCode SUB_KR87_RADIO_001 = 0x526001;
inline constexpr MessageCode SUB_KR87_RADIO_002 = 0x526002;
// Group 27, two constants. Adding 0x100000 to either gives a report of the same radio, 0x627001 or
// 0x627002.
inline constexpr MessageCode SUB_KT76C_RADIO_001 = 0x527001;
inline constexpr MessageCode SUB_KT76C_RADIO_002 = 0x527002;
// Group 28. The seven command numbers are at group 23, five lower, and the eight report numbers
// are at 28.
inline constexpr MessageCode SUB_KAP140_RADIO_001 = 0x528001;
inline constexpr MessageCode SUB_KAP140_RADIO_002 = 0x528002;
// Last radio pair. The hex group after 29 is 2A, which the warning panel takes on the next lines.
inline constexpr MessageCode SUB_KN62A_RADIO_001 = 0x529001;
inline constexpr MessageCode SUB_KN62A_RADIO_002 = 0x529002;
// Both 001 and 002 are present here, though the command group of the family has no 001. Presence
// of a number in one class does not promise it in another.
inline constexpr MessageCode SUB_WARN_PANEL_001 = 0x52A001;
inline constexpr MessageCode SUB_WARN_PANEL_002 = 0x52A002;
// Group 2B, followed by 2C and 2D for the other two BELL206 families. The three groups hold six
// subscriptions, two each.
inline constexpr MessageCode SUB_BELL206_YOKE_001 = 0x52B001;
inline constexpr MessageCode SUB_BELL206_YOKE_002 = 0x52B002;
// Group 2C, level with the reports. The family without the BELL206 part has group 0A, so the two
// rudder pairs lie 0x22000 apart.
inline constexpr MessageCode SUB_BELL206_RUDDER_001 = 0x52C001;
inline constexpr MessageCode SUB_BELL206_RUDDER_002 = 0x52C002;
// Group 2D. The value of the code grows by 0x1000 for each of the three BELL206 families:
// 0x52B001, 0x52C001, 0x52D001.
inline constexpr MessageCode SUB_BELL206_PITCH_LEVER_001 = 0x52D001;
inline constexpr MessageCode SUB_BELL206_PITCH_LEVER_002 = 0x52D002;
// Group 2E. The two DA families close the class with a pair each, although their command lists
// differ in length, 17 and 21.
inline constexpr MessageCode SUB_DA40NG_001 = 0x52E001;
inline constexpr MessageCode SUB_DA40NG_002 = 0x52E002;
// 2F is the highest group in class 5, as it is in class 6. The highest command group is 2A, the
// difference of 5 that has held since VOR1.
inline constexpr MessageCode SUB_DA42NG_001 = 0x52F001;
// This is the highest subscription code. Class 5 has 96 constants in 47 groups, 00 to 2F with 1D
// left out: six groups with a single number, the simulator group with ten, and forty groups with
// two.
inline constexpr MessageCode SUB_DA42NG_002 = 0x52F002;

// class 6: reports and the relay
inline constexpr MessageCode RPT_HOST_001 = 0x601001;
// Number 002 is not used in this group, which holds 001 and 003 only. On the subscription side the
// host has a single number, 001, so 003 has no subscription constant with its number.
inline constexpr MessageCode RPT_HOST_003 = 0x601003;
// The group begins at 001 and then goes on at 004. For 001 the subscription with the same number
// is 0x502001.
inline constexpr MessageCode RPT_SIM_001 = 0x602001;
// The numbers 002 and 003 are left out here, although SUB_SIM_002 and SUB_SIM_003 exist. A report
// number at this point is not the position in the group: 004 is the second constant.
inline constexpr MessageCode RPT_SIM_004 = 0x602004;
inline constexpr MessageCode RPT_SIM_005 = 0x602005;
inline constexpr MessageCode RPT_SIM_006 = 0x602006;
inline constexpr MessageCode RPT_SIM_007 = 0x602007;
inline constexpr MessageCode RPT_SIM_008 = 0x602008;
inline constexpr MessageCode RPT_SIM_009 = 0x602009;
// 0x00A is ten, but with two numbers left out the group has eight constants. The last number is
// the same as in the subscription group, 0x50200A.
inline constexpr MessageCode RPT_SIM_00A = 0x60200A;
// Report numbers start at 001, where the input group of the same family starts at 000. There are
// 46 here, up to 02E, against 45 inputs up to 02C, so neither the first number, the last number
// nor the count is shared.
inline constexpr MessageCode RPT_G1K_PFD_001 = 0x603001;
inline constexpr MessageCode RPT_G1K_PFD_002 = 0x603002;
inline constexpr MessageCode RPT_G1K_PFD_003 = 0x603003;
inline constexpr MessageCode RPT_G1K_PFD_004 = 0x603004;
inline constexpr MessageCode RPT_G1K_PFD_005 = 0x603005;
inline constexpr MessageCode RPT_G1K_PFD_006 = 0x603006;
inline constexpr MessageCode RPT_G1K_PFD_007 = 0x603007;
inline constexpr MessageCode RPT_G1K_PFD_008 = 0x603008;
inline constexpr MessageCode RPT_G1K_PFD_009 = 0x603009;
// Tenth report of the group. As numbering starts at 001 and has no gap, the suffix read as hex is
// the position counted from one: 0x00A = 10.
inline constexpr MessageCode RPT_G1K_PFD_00A = 0x60300A;
inline constexpr MessageCode RPT_G1K_PFD_00B = 0x60300B;
inline constexpr MessageCode RPT_G1K_PFD_00C = 0x60300C;
inline constexpr MessageCode RPT_G1K_PFD_00D = 0x60300D;
inline constexpr MessageCode RPT_G1K_PFD_00E = 0x60300E;
inline constexpr MessageCode RPT_G1K_PFD_00F = 0x60300F;
inline constexpr MessageCode RPT_G1K_PFD_010 = 0x603010;
inline constexpr MessageCode RPT_G1K_PFD_011 = 0x603011;
inline constexpr MessageCode RPT_G1K_PFD_012 = 0x603012;
inline constexpr MessageCode RPT_G1K_PFD_013 = 0x603013;
inline constexpr MessageCode RPT_G1K_PFD_014 = 0x603014;
inline constexpr MessageCode RPT_G1K_PFD_015 = 0x603015;
inline constexpr MessageCode RPT_G1K_PFD_016 = 0x603016;
inline constexpr MessageCode RPT_G1K_PFD_017 = 0x603017;
inline constexpr MessageCode RPT_G1K_PFD_018 = 0x603018;
inline constexpr MessageCode RPT_G1K_PFD_019 = 0x603019;
inline constexpr MessageCode RPT_G1K_PFD_01A = 0x60301A;
inline constexpr MessageCode RPT_G1K_PFD_01B = 0x60301B;
inline constexpr MessageCode RPT_G1K_PFD_01C = 0x60301C;
inline constexpr MessageCode RPT_G1K_PFD_01D = 0x60301D;
inline constexpr MessageCode RPT_G1K_PFD_01E = 0x60301E;
inline constexpr MessageCode RPT_G1K_PFD_01F = 0x60301F;
// 020 is the thirty-second report. The same suffix in the input group marks the thirty-third
// constant, because that list starts at 000.
inline constexpr MessageCode RPT_G1K_PFD_020 = 0x603020;
inline constexpr MessageCode RPT_G1K_PFD_021 = 0x603021;
inline constexpr MessageCode RPT_G1K_PFD_022 = 0x603022;
inline constexpr MessageCode RPT_G1K_PFD_023 = 0x603023;
inline constexpr MessageCode RPT_G1K_PFD_024 = 0x603024;
inline constexpr MessageCode RPT_G1K_PFD_025 = 0x603025;
inline constexpr MessageCode RPT_G1K_PFD_026 = 0x603026;
inline constexpr MessageCode RPT_G1K_PFD_027 = 0x603027;
inline constexpr MessageCode RPT_G1K_PFD_028 = 0x603028;
inline constexpr MessageCode RPT_G1K_PFD_029 = 0x603029;
inline constexpr MessageCode RPT_G1K_PFD_02A = 0x60302A;
inline constexpr MessageCode RPT_G1K_PFD_02B = 0x60302B;
inline constexpr MessageCode RPT_G1K_PFD_02C = 0x60302C;
inline constexpr MessageCode RPT_G1K_PFD_02D = 0x60302D;
// 0x02E is 46, the end of the group and its count. The input list ends two numbers earlier, at
// 02C, so the numbers 02D and 02E exist only among the reports of this family.
inline constexpr MessageCode RPT_G1K_PFD_02E = 0x60302E;
// The MFD report group repeats the numbers of the PFD group, 001 to 02E, one group higher:
// 0x603001 + 0x1000 = 0x604001. That sum works for all 46 numbers, as both lists are free of gaps
// and equally long.
inline constexpr MessageCode RPT_G1K_MFD_001 = 0x604001;
inline constexpr MessageCode RPT_G1K_MFD_002 = 0x604002;
inline constexpr MessageCode RPT_G1K_MFD_003 = 0x604003;
inline constexpr MessageCode RPT_G1K_MFD_004 = 0x604004;
inline constexpr MessageCode RPT_G1K_MFD_005 = 0x604005;
inline constexpr MessageCode RPT_G1K_MFD_006 = 0x604006;
inline constexpr MessageCode RPT_G1K_MFD_007 = 0x604007;
inline constexpr MessageCode RPT_G1K_MFD_008 = 0x604008;
inline constexpr MessageCode RPT_G1K_MFD_009 = 0x604009;
inline constexpr MessageCode RPT_G1K_MFD_00A = 0x60400A;
inline constexpr MessageCode RPT_G1K_MFD_00B = 0x60400B;
inline constexpr MessageCode RPT_G1K_MFD_00C = 0x60400C;
inline constexpr MessageCode RPT_G1K_MFD_00D = 0x60400D;
inline constexpr MessageCode RPT_G1K_MFD_00E = 0x60400E;
inline constexpr MessageCode RPT_G1K_MFD_00F = 0x60400F;
// Sixteenth report of group 04. Splitting 0x604010 gives class 6, group 04 and number 010.
inline constexpr MessageCode RPT_G1K_MFD_010 = 0x604010;
inline constexpr MessageCode RPT_G1K_MFD_011 = 0x604011;
inline constexpr MessageCode RPT_G1K_MFD_012 = 0x604012;
inline constexpr MessageCode RPT_G1K_MFD_013 = 0x604013;
inline constexpr MessageCode RPT_G1K_MFD_014 = 0x604014;
inline constexpr MessageCode RPT_G1K_MFD_015 = 0x604015;
inline constexpr MessageCode RPT_G1K_MFD_016 = 0x604016;
inline constexpr MessageCode RPT_G1K_MFD_017 = 0x604017;
inline constexpr MessageCode RPT_G1K_MFD_018 = 0x604018;
inline constexpr MessageCode RPT_G1K_MFD_019 = 0x604019;
inline constexpr MessageCode RPT_G1K_MFD_01A = 0x60401A;
inline constexpr MessageCode RPT_G1K_MFD_01B = 0x60401B;
inline constexpr MessageCode RPT_G1K_MFD_01C = 0x60401C;
inline constexpr MessageCode RPT_G1K_MFD_01D = 0x60401D;
inline constexpr MessageCode RPT_G1K_MFD_01E = 0x60401E;
inline constexpr MessageCode RPT_G1K_MFD_01F = 0x60401F;
inline constexpr MessageCode RPT_G1K_MFD_020 = 0x604020;
inline constexpr MessageCode RPT_G1K_MFD_021 = 0x604021;
inline constexpr MessageCode RPT_G1K_MFD_022 = 0x604022;
inline constexpr MessageCode RPT_G1K_MFD_023 = 0x604023;
inline constexpr MessageCode RPT_G1K_MFD_024 = 0x604024;
inline constexpr MessageCode RPT_G1K_MFD_025 = 0x604025;
inline constexpr MessageCode RPT_G1K_MFD_026 = 0x604026;
inline constexpr MessageCode RPT_G1K_MFD_027 = 0x604027;
inline constexpr MessageCode RPT_G1K_MFD_028 = 0x604028;
inline constexpr MessageCode RPT_G1K_MFD_029 = 0x604029;
inline constexpr MessageCode RPT_G1K_MFD_02A = 0x60402A;
inline constexpr MessageCode RPT_G1K_MFD_02B = 0x60402B;
inline constexpr MessageCode RPT_G1K_MFD_02C = 0x60402C;
inline constexpr MessageCode RPT_G1K_MFD_02D = 0x60402D;
// The end of the second list of 46. The audio list that follows stops much earlier, at 01E, so a
// shared upper bound for the three G1K groups would not hold.
inline constexpr MessageCode RPT_G1K_MFD_02E = 0x60402E;
// Thirty reports, 001 to 01E, against 29 inputs, 000 to 01C, and eight commands, 001 to 008. The
// group numbers are 05 here and 03 in classes 3 and 4.
inline constexpr MessageCode RPT_G1K_AUDIO_001 = 0x605001;
inline constexpr MessageCode RPT_G1K_AUDIO_002 = 0x605002;
inline constexpr MessageCode RPT_G1K_AUDIO_003 = 0x605003;
inline constexpr MessageCode RPT_G1K_AUDIO_004 = 0x605004;
inline constexpr MessageCode RPT_G1K_AUDIO_005 = 0x605005;
inline constexpr MessageCode RPT_G1K_AUDIO_006 = 0x605006;
inline constexpr MessageCode RPT_G1K_AUDIO_007 = 0x605007;
inline constexpr MessageCode RPT_G1K_AUDIO_008 = 0x605008;
inline constexpr MessageCode RPT_G1K_AUDIO_009 = 0x605009;
inline constexpr MessageCode RPT_G1K_AUDIO_00A = 0x60500A;
inline constexpr MessageCode RPT_G1K_AUDIO_00B = 0x60500B;
inline constexpr MessageCode RPT_G1K_AUDIO_00C = 0x60500C;
inline constexpr MessageCode RPT_G1K_AUDIO_00D = 0x60500D;
inline constexpr MessageCode RPT_G1K_AUDIO_00E = 0x60500E;
inline constexpr MessageCode RPT_G1K_AUDIO_00F = 0x60500F;
// 010 follows 00F here as well. The reports 01D and 01E at the end of this list have no input
// constant with the same number.
inline constexpr MessageCode RPT_G1K_AUDIO_010 = 0x605010;
inline constexpr MessageCode RPT_G1K_AUDIO_011 = 0x605011;
inline constexpr MessageCode RPT_G1K_AUDIO_012 = 0x605012;
inline constexpr MessageCode RPT_G1K_AUDIO_013 = 0x605013;
inline constexpr MessageCode RPT_G1K_AUDIO_014 = 0x605014;
inline constexpr MessageCode RPT_G1K_AUDIO_015 = 0x605015;
inline constexpr MessageCode RPT_G1K_AUDIO_016 = 0x605016;
inline constexpr MessageCode RPT_G1K_AUDIO_017 = 0x605017;
inline constexpr MessageCode RPT_G1K_AUDIO_018 = 0x605018;
inline constexpr MessageCode RPT_G1K_AUDIO_019 = 0x605019;
inline constexpr MessageCode RPT_G1K_AUDIO_01A = 0x60501A;
inline constexpr MessageCode RPT_G1K_AUDIO_01B = 0x60501B;
inline constexpr MessageCode RPT_G1K_AUDIO_01C = 0x60501C;
inline constexpr MessageCode RPT_G1K_AUDIO_01D = 0x60501D;
inline constexpr MessageCode RPT_G1K_AUDIO_01E = 0x60501E;
// Twenty-seven reports at group 06, 001 to 01B. The command list of the family ends at 009, so
// report numbers from 00A on have no command with the same number.
inline constexpr MessageCode RPT_SWITCH_PANEL_001 = 0x606001;
inline constexpr MessageCode RPT_SWITCH_PANEL_002 = 0x606002;
inline constexpr MessageCode RPT_SWITCH_PANEL_003 = 0x606003;
inline constexpr MessageCode RPT_SWITCH_PANEL_004 = 0x606004;
inline constexpr MessageCode RPT_SWITCH_PANEL_005 = 0x606005;
inline constexpr MessageCode RPT_SWITCH_PANEL_006 = 0x606006;
inline constexpr MessageCode RPT_SWITCH_PANEL_007 = 0x606007;
inline constexpr MessageCode RPT_SWITCH_PANEL_008 = 0x606008;
inline constexpr MessageCode RPT_SWITCH_PANEL_009 = 0x606009;
inline constexpr MessageCode RPT_SWITCH_PANEL_00A = 0x60600A;
inline constexpr MessageCode RPT_SWITCH_PANEL_00B = 0x60600B;
inline constexpr MessageCode RPT_SWITCH_PANEL_00C = 0x60600C;
inline constexpr MessageCode RPT_SWITCH_PANEL_00D = 0x60600D;
inline constexpr MessageCode RPT_SWITCH_PANEL_00E = 0x60600E;
inline constexpr MessageCode RPT_SWITCH_PANEL_00F = 0x60600F;
// Sixteenth of the group. The list runs on to 01B, which is 27, without leaving out a number.
inline constexpr MessageCode RPT_SWITCH_PANEL_010 = 0x606010;
inline constexpr MessageCode RPT_SWITCH_PANEL_011 = 0x606011;
inline constexpr MessageCode RPT_SWITCH_PANEL_012 = 0x606012;
inline constexpr MessageCode RPT_SWITCH_PANEL_013 = 0x606013;
inline constexpr MessageCode RPT_SWITCH_PANEL_014 = 0x606014;
inline constexpr MessageCode RPT_SWITCH_PANEL_015 = 0x606015;
inline constexpr MessageCode RPT_SWITCH_PANEL_016 = 0x606016;
inline constexpr MessageCode RPT_SWITCH_PANEL_017 = 0x606017;
inline constexpr MessageCode RPT_SWITCH_PANEL_018 = 0x606018;
inline constexpr MessageCode RPT_SWITCH_PANEL_019 = 0x606019;
inline constexpr MessageCode RPT_SWITCH_PANEL_01A = 0x60601A;
inline constexpr MessageCode RPT_SWITCH_PANEL_01B = 0x60601B;
// Nineteen reports, 001 to 013, where 0x013 is nineteen. The thirteen commands of the family end
// at 00D, which is thirteen. Reading one suffix as hex and the other as decimal would make the two
// look equal.
inline constexpr MessageCode RPT_THROTTLE_PANEL_001 = 0x607001;
inline constexpr MessageCode RPT_THROTTLE_PANEL_002 = 0x607002;
inline constexpr MessageCode RPT_THROTTLE_PANEL_003 = 0x607003;
inline constexpr MessageCode RPT_THROTTLE_PANEL_004 = 0x607004;
inline constexpr MessageCode RPT_THROTTLE_PANEL_005 = 0x607005;
inline constexpr MessageCode RPT_THROTTLE_PANEL_006 = 0x607006;
inline constexpr MessageCode RPT_THROTTLE_PANEL_007 = 0x607007;
inline constexpr MessageCode RPT_THROTTLE_PANEL_008 = 0x607008;
inline constexpr MessageCode RPT_THROTTLE_PANEL_009 = 0x607009;
inline constexpr MessageCode RPT_THROTTLE_PANEL_00A = 0x60700A;
inline constexpr MessageCode RPT_THROTTLE_PANEL_00B = 0x60700B;
inline constexpr MessageCode RPT_THROTTLE_PANEL_00C = 0x60700C;
inline constexpr MessageCode RPT_THROTTLE_PANEL_00D = 0x60700D;
inline constexpr MessageCode RPT_THROTTLE_PANEL_00E = 0x60700E;
inline constexpr MessageCode RPT_THROTTLE_PANEL_00F = 0x60700F;
inline constexpr MessageCode RPT_THROTTLE_PANEL_010 = 0x607010;
inline constexpr MessageCode RPT_THROTTLE_PANEL_011 = 0x607011;
inline constexpr MessageCode RPT_THROTTLE_PANEL_012 = 0x607012;
// 0x013 = 16 + 3 = 19, the last report of the group. The value after the next jump is 0x608001.
inline constexpr MessageCode RPT_THROTTLE_PANEL_013 = 0x607013;
// The longest report list after the console's, 47 constants from 001 to 02F, for a family with
// nine commands and two subscriptions.
inline constexpr MessageCode RPT_BREAKER_PANEL_001 = 0x608001;
inline constexpr MessageCode RPT_BREAKER_PANEL_002 = 0x608002;
inline constexpr MessageCode RPT_BREAKER_PANEL_003 = 0x608003;
inline constexpr MessageCode RPT_BREAKER_PANEL_004 = 0x608004;
inline constexpr MessageCode RPT_BREAKER_PANEL_005 = 0x608005;
inline constexpr MessageCode RPT_BREAKER_PANEL_006 = 0x608006;
inline constexpr MessageCode RPT_BREAKER_PANEL_007 = 0x608007;
inline constexpr MessageCode RPT_BREAKER_PANEL_008 = 0x608008;
inline constexpr MessageCode RPT_BREAKER_PANEL_009 = 0x608009;
inline constexpr MessageCode RPT_BREAKER_PANEL_00A = 0x60800A;
inline constexpr MessageCode RPT_BREAKER_PANEL_00B = 0x60800B;
inline constexpr MessageCode RPT_BREAKER_PANEL_00C = 0x60800C;
inline constexpr MessageCode RPT_BREAKER_PANEL_00D = 0x60800D;
inline constexpr MessageCode RPT_BREAKER_PANEL_00E = 0x60800E;
inline constexpr MessageCode RPT_BREAKER_PANEL_00F = 0x60800F;
// Number 010 is the sixteenth of 47. The group is 08, the same as for the family's subscriptions,
// while its commands use 06.
inline constexpr MessageCode RPT_BREAKER_PANEL_010 = 0x608010;
inline constexpr MessageCode RPT_BREAKER_PANEL_011 = 0x608011;
inline constexpr MessageCode RPT_BREAKER_PANEL_012 = 0x608012;
inline constexpr MessageCode RPT_BREAKER_PANEL_013 = 0x608013;
inline constexpr MessageCode RPT_BREAKER_PANEL_014 = 0x608014;
inline constexpr MessageCode RPT_BREAKER_PANEL_015 = 0x608015;
inline constexpr MessageCode RPT_BREAKER_PANEL_016 = 0x608016;
inline constexpr MessageCode RPT_BREAKER_PANEL_017 = 0x608017;
inline constexpr MessageCode RPT_BREAKER_PANEL_018 = 0x608018;
inline constexpr MessageCode RPT_BREAKER_PANEL_019 = 0x608019;
inline constexpr MessageCode RPT_BREAKER_PANEL_01A = 0x60801A;
inline constexpr MessageCode RPT_BREAKER_PANEL_01B = 0x60801B;
inline constexpr MessageCode RPT_BREAKER_PANEL_01C = 0x60801C;
inline constexpr MessageCode RPT_BREAKER_PANEL_01D = 0x60801D;
inline constexpr MessageCode RPT_BREAKER_PANEL_01E = 0x60801E;
inline constexpr MessageCode RPT_BREAKER_PANEL_01F = 0x60801F;
// Thirty-second report of the group, 0x608020 - 0x608000 = 0x20 = 32. Fifteen more follow, 021 to
// 02F.
inline constexpr MessageCode RPT_BREAKER_PANEL_020 = 0x608020;
inline constexpr MessageCode RPT_BREAKER_PANEL_021 = 0x608021;
inline constexpr MessageCode RPT_BREAKER_PANEL_022 = 0x608022;
inline constexpr MessageCode RPT_BREAKER_PANEL_023 = 0x608023;
inline constexpr MessageCode RPT_BREAKER_PANEL_024 = 0x608024;
inline constexpr MessageCode RPT_BREAKER_PANEL_025 = 0x608025;
inline constexpr MessageCode RPT_BREAKER_PANEL_026 = 0x608026;
inline constexpr MessageCode RPT_BREAKER_PANEL_027 = 0x608027;
inline constexpr MessageCode RPT_BREAKER_PANEL_028 = 0x608028;
inline constexpr MessageCode RPT_BREAKER_PANEL_029 = 0x608029;
inline constexpr MessageCode RPT_BREAKER_PANEL_02A = 0x60802A;
inline constexpr MessageCode RPT_BREAKER_PANEL_02B = 0x60802B;
inline constexpr MessageCode RPT_BREAKER_PANEL_02C = 0x60802C;
inline constexpr MessageCode RPT_BREAKER_PANEL_02D = 0x60802D;
inline constexpr MessageCode RPT_BREAKER_PANEL_02E = 0x60802E;
// 0x02F is 47, two sixteens and fifteen. The number field could still grow to FFF before it would
// spill into the group digits and turn the code into one of group 09.
inline constexpr MessageCode RPT_BREAKER_PANEL_02F = 0x60802F;
// Seventeen reports at group 09, against eight commands at 07. The BELL206 yoke reports are in
// group 2B and number eight.
inline constexpr MessageCode RPT_YOKE_001 = 0x609001;
inline constexpr MessageCode RPT_YOKE_002 = 0x609002;
inline constexpr MessageCode RPT_YOKE_003 = 0x609003;
inline constexpr MessageCode RPT_YOKE_004 = 0x609004;
inline constexpr MessageCode RPT_YOKE_005 = 0x609005;
inline constexpr MessageCode RPT_YOKE_006 = 0x609006;
inline constexpr MessageCode RPT_YOKE_007 = 0x609007;
inline constexpr MessageCode RPT_YOKE_008 = 0x609008;
inline constexpr MessageCode RPT_YOKE_009 = 0x609009;
inline constexpr MessageCode RPT_YOKE_00A = 0x60900A;
inline constexpr MessageCode RPT_YOKE_00B = 0x60900B;
inline constexpr MessageCode RPT_YOKE_00C = 0x60900C;
inline constexpr MessageCode RPT_YOKE_00D = 0x60900D;
inline constexpr MessageCode RPT_YOKE_00E = 0x60900E;
inline constexpr MessageCode RPT_YOKE_00F = 0x60900F;
// 010 and 011 are sixteen and seventeen, so the group has seventeen reports and not eleven.
inline constexpr MessageCode RPT_YOKE_010 = 0x609010;
inline constexpr MessageCode RPT_YOKE_011 = 0x609011;
// Fourteen reports, 001 to 00E, at group 0A. In class 4 group 0A is DEV_SIM_VAR and the rudder
// commands are at 08.
inline constexpr MessageCode RPT_RUDDER_001 = 0x60A001;
inline constexpr MessageCode RPT_RUDDER_002 = 0x60A002;
inline constexpr MessageCode RPT_RUDDER_003 = 0x60A003;
inline constexpr MessageCode RPT_RUDDER_004 = 0x60A004;
inline constexpr MessageCode RPT_RUDDER_005 = 0x60A005;
inline constexpr MessageCode RPT_RUDDER_006 = 0x60A006;
inline constexpr MessageCode RPT_RUDDER_007 = 0x60A007;
inline constexpr MessageCode RPT_RUDDER_008 = 0x60A008;
inline constexpr MessageCode RPT_RUDDER_009 = 0x60A009;
inline constexpr MessageCode RPT_RUDDER_00A = 0x60A00A;
inline constexpr MessageCode RPT_RUDDER_00B = 0x60A00B;
inline constexpr MessageCode RPT_RUDDER_00C = 0x60A00C;
inline constexpr MessageCode RPT_RUDDER_00D = 0x60A00D;
inline constexpr MessageCode RPT_RUDDER_00E = 0x60A00E;
// Sixteen reports, 001 to 010, with number 009 in use. The command list of the family leaves 009
// out and ends at the same 010 with fifteen constants.
inline constexpr MessageCode RPT_TRIM_001 = 0x60B001;
inline constexpr MessageCode RPT_TRIM_002 = 0x60B002;
inline constexpr MessageCode RPT_TRIM_003 = 0x60B003;
inline constexpr MessageCode RPT_TRIM_004 = 0x60B004;
inline constexpr MessageCode RPT_TRIM_005 = 0x60B005;
inline constexpr MessageCode RPT_TRIM_006 = 0x60B006;
inline constexpr MessageCode RPT_TRIM_007 = 0x60B007;
inline constexpr MessageCode RPT_TRIM_008 = 0x60B008;
// This number has no command counterpart, since DEV_TRIM goes from 008 to 00A. Pairing commands
// and reports by position in their lists would be off by one from here on, while pairing by suffix
// is not.
inline constexpr MessageCode RPT_TRIM_009 = 0x60B009;
inline constexpr MessageCode RPT_TRIM_00A = 0x60B00A;
inline constexpr MessageCode RPT_TRIM_00B = 0x60B00B;
inline constexpr MessageCode RPT_TRIM_00C = 0x60B00C;
inline constexpr MessageCode RPT_TRIM_00D = 0x60B00D;
inline constexpr MessageCode RPT_TRIM_00E = 0x60B00E;
inline constexpr MessageCode RPT_TRIM_00F = 0x60B00F;
inline constexpr MessageCode RPT_TRIM_010 = 0x60B010;
// Eleven reports with the same numbers as the INP_FAULT group, 001 to 00B. The groups differ, 0C
// here and 04 there, so the step between equal numbers is 0x308000: 0x304001 + 0x308000 =
// 0x60C001.
inline constexpr MessageCode RPT_FAULT_001 = 0x60C001;
inline constexpr MessageCode RPT_FAULT_002 = 0x60C002;
inline constexpr MessageCode RPT_FAULT_003 = 0x60C003;
inline constexpr MessageCode RPT_FAULT_004 = 0x60C004;
inline constexpr MessageCode RPT_FAULT_005 = 0x60C005;
inline constexpr MessageCode RPT_FAULT_006 = 0x60C006;
inline constexpr MessageCode RPT_FAULT_007 = 0x60C007;
inline constexpr MessageCode RPT_FAULT_008 = 0x60C008;
inline constexpr MessageCode RPT_FAULT_009 = 0x60C009;
inline constexpr MessageCode RPT_FAULT_00A = 0x60C00A;
inline constexpr MessageCode RPT_FAULT_00B = 0x60C00B;
// Thirty-eight reports, 001 to 026, behind a single subscription, 0x50D001. Most of these numbers
// therefore have no subscription with the same number.
inline constexpr MessageCode RPT_POWER_001 = 0x60D001;
inline constexpr MessageCode RPT_POWER_002 = 0x60D002;
inline constexpr MessageCode RPT_POWER_003 = 0x60D003;
inline constexpr MessageCode RPT_POWER_004 = 0x60D004;
inline constexpr MessageCode RPT_POWER_005 = 0x60D005;
inline constexpr MessageCode RPT_POWER_006 = 0x60D006;
inline constexpr MessageCode RPT_POWER_007 = 0x60D007;
inline constexpr MessageCode RPT_POWER_008 = 0x60D008;
inline constexpr MessageCode RPT_POWER_009 = 0x60D009;
inline constexpr MessageCode RPT_POWER_00A = 0x60D00A;
inline constexpr MessageCode RPT_POWER_00B = 0x60D00B;
inline constexpr MessageCode RPT_POWER_00C = 0x60D00C;
inline constexpr MessageCode RPT_POWER_00D = 0x60D00D;
inline constexpr MessageCode RPT_POWER_00E = 0x60D00E;
inline constexpr MessageCode RPT_POWER_00F = 0x60D00F;
// Sixteenth report of the group: 0x60D010 - 0x60D000 = 16. There is no number 000.
inline constexpr MessageCode RPT_POWER_010 = 0x60D010;
inline constexpr MessageCode RPT_POWER_011 = 0x60D011;
inline constexpr MessageCode RPT_POWER_012 = 0x60D012;
inline constexpr MessageCode RPT_POWER_013 = 0x60D013;
inline constexpr MessageCode RPT_POWER_014 = 0x60D014;
inline constexpr MessageCode RPT_POWER_015 = 0x60D015;
inline constexpr MessageCode RPT_POWER_016 = 0x60D016;
inline constexpr MessageCode RPT_POWER_017 = 0x60D017;
inline constexpr MessageCode RPT_POWER_018 = 0x60D018;
inline constexpr MessageCode RPT_POWER_019 = 0x60D019;
inline constexpr MessageCode RPT_POWER_01A = 0x60D01A;
inline constexpr MessageCode RPT_POWER_01B = 0x60D01B;
inline constexpr MessageCode RPT_POWER_01C = 0x60D01C;
inline constexpr MessageCode RPT_POWER_01D = 0x60D01D;
inline constexpr MessageCode RPT_POWER_01E = 0x60D01E;
inline constexpr MessageCode RPT_POWER_01F = 0x60D01F;
// 020 is thirty-two, and six more follow up to 026.
inline constexpr MessageCode RPT_POWER_020 = 0x60D020;
inline constexpr MessageCode RPT_POWER_021 = 0x60D021;
inline constexpr MessageCode RPT_POWER_022 = 0x60D022;
inline constexpr MessageCode RPT_POWER_023 = 0x60D023;
inline constexpr MessageCode RPT_POWER_024 = 0x60D024;
inline constexpr MessageCode RPT_POWER_025 = 0x60D025;
// 0x026 = 2 x 16 + 6 = 38, the end and the count of the group.
inline constexpr MessageCode RPT_POWER_026 = 0x60D026;
// A single report at group 0E, matching the single subscription 0x50E001. The input code of the
// family is 0x305001.
inline constexpr MessageCode RPT_ELEC_MODEL_001 = 0x60E001;
// Group 0F, the last report group before the relay. Up to here a report group has the same digits
// as its subscription group.
inline constexpr MessageCode RPT_G1K_SIM_DATA_001 = 0x60F001;
// The relay codes sit inside class 6 but have a prefix of their own, RLY, and no family part in
// the name. Group 10 is theirs, and the numbering begins at 000, which no RPT group does. A test
// on the class digit alone counts them as reports.
inline constexpr MessageCode RLY_000 = 0x610000;
// Because the relay takes group 10, the reports from the next line up to group 1D are one higher
// than their subscriptions. This very value, 0x610001, is what a mapping by class digit would give
// for SUB_ADDON_DATA_001.
inline constexpr MessageCode RLY_001 = 0x610001;
// Group 11, one above the subscription group 10. Two reports face two subscriptions with the same
// numbers: 0x510001 with 0x611001 and 0x510002 with 0x611002.
inline constexpr MessageCode RPT_ADDON_DATA_001 = 0x611001;
inline constexpr MessageCode RPT_ADDON_DATA_002 = 0x611002;
// Group 12 with eight reports. Going back to the subscription takes off 0x101000: 0x612001 -
// 0x101000 = 0x511001. Taking off only 0x100000 would give 0x512001, which belongs to the
// altimeter.
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_001 = 0x612001;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_002 = 0x612002;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_003 = 0x612003;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_004 = 0x612004;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_005 = 0x612005;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_006 = 0x612006;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_007 = 0x612007;
inline constexpr MessageCode RPT_AIRSPEED_GAUGE_008 = 0x612008;
// Nine reports, one more than the airspeed, attitude and compass gauges around it have. The
// commands of the family are at group 0E and number fourteen.
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_001 = 0x613001;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_002 = 0x613002;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_003 = 0x613003;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_004 = 0x613004;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_005 = 0x613005;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_006 = 0x613006;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_007 = 0x613007;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_008 = 0x613008;
inline constexpr MessageCode RPT_ALTIMETER_GAUGE_009 = 0x613009;
// Group 14, eight reports, ten commands at 0F. The command group plus 5 gives the report group, as
// for the gauge and radio families that follow.
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_001 = 0x614001;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_002 = 0x614002;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_003 = 0x614003;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_004 = 0x614004;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_005 = 0x614005;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_006 = 0x614006;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_007 = 0x614007;
inline constexpr MessageCode RPT_ATTITUDE_GAUGE_008 = 0x614008;
// Eight reports and eight commands. The groups are 15 and 10, and the subscriptions are between
// them in number, at 14.
inline constexpr MessageCode RPT_COMPASS_GAUGE_001 = 0x615001;
inline constexpr MessageCode RPT_COMPASS_GAUGE_002 = 0x615002;
inline constexpr MessageCode RPT_COMPASS_GAUGE_003 = 0x615003;
inline constexpr MessageCode RPT_COMPASS_GAUGE_004 = 0x615004;
inline constexpr MessageCode RPT_COMPASS_GAUGE_005 = 0x615005;
inline constexpr MessageCode RPT_COMPASS_GAUGE_006 = 0x615006;
inline constexpr MessageCode RPT_COMPASS_GAUGE_007 = 0x615007;
inline constexpr MessageCode RPT_COMPASS_GAUGE_008 = 0x615008;
// The longest list of the catalogue: 64 reports, 001 to 040, at group 16. The subscriptions are at
// 15 and the commands at 11.
inline constexpr MessageCode RPT_CONSOLE_001 = 0x616001;
inline constexpr MessageCode RPT_CONSOLE_002 = 0x616002;
inline constexpr MessageCode RPT_CONSOLE_003 = 0x616003;
inline constexpr MessageCode RPT_CONSOLE_004 = 0x616004;
inline constexpr MessageCode RPT_CONSOLE_005 = 0x616005;
inline constexpr MessageCode RPT_CONSOLE_006 = 0x616006;
inline constexpr MessageCode RPT_CONSOLE_007 = 0x616007;
inline constexpr MessageCode RPT_CONSOLE_008 = 0x616008;
inline constexpr MessageCode RPT_CONSOLE_009 = 0x616009;
inline constexpr MessageCode RPT_CONSOLE_00A = 0x61600A;
inline constexpr MessageCode RPT_CONSOLE_00B = 0x61600B;
inline constexpr MessageCode RPT_CONSOLE_00C = 0x61600C;
inline constexpr MessageCode RPT_CONSOLE_00D = 0x61600D;
inline constexpr MessageCode RPT_CONSOLE_00E = 0x61600E;
inline constexpr MessageCode RPT_CONSOLE_00F = 0x61600F;
// Sixteenth console report. The commands of the family go on to 01B, so up to that number both
// classes have a constant with the same suffix.
inline constexpr MessageCode RPT_CONSOLE_010 = 0x616010;
inline constexpr MessageCode RPT_CONSOLE_011 = 0x616011;
inline constexpr MessageCode RPT_CONSOLE_012 = 0x616012;
inline constexpr MessageCode RPT_CONSOLE_013 = 0x616013;
inline constexpr MessageCode RPT_CONSOLE_014 = 0x616014;
inline constexpr MessageCode RPT_CONSOLE_015 = 0x616015;
inline constexpr MessageCode RPT_CONSOLE_016 = 0x616016;
inline constexpr MessageCode RPT_CONSOLE_017 = 0x616017;
inline constexpr MessageCode RPT_CONSOLE_018 = 0x616018;
inline constexpr MessageCode RPT_CONSOLE_019 = 0x616019;
inline constexpr MessageCode RPT_CONSOLE_01A = 0x61601A;
inline constexpr MessageCode RPT_CONSOLE_01B = 0x61601B;
// From 01C on the report numbers have no console command with the same number, since the command
// list ends at 01B. That leaves 64 - 27 = 37 numbers found only on this side.
inline constexpr MessageCode RPT_CONSOLE_01C = 0x61601C;
inline constexpr MessageCode RPT_CONSOLE_01D = 0x61601D;
inline constexpr MessageCode RPT_CONSOLE_01E = 0x61601E;
inline constexpr MessageCode RPT_CONSOLE_01F = 0x61601F;
// 020 is thirty-two, the halfway point of the 64 reports.
inline constexpr MessageCode RPT_CONSOLE_020 = 0x616020;
inline constexpr MessageCode RPT_CONSOLE_021 = 0x616021;
inline constexpr MessageCode RPT_CONSOLE_022 = 0x616022;
inline constexpr MessageCode RPT_CONSOLE_023 = 0x616023;
inline constexpr MessageCode RPT_CONSOLE_024 = 0x616024;
inline constexpr MessageCode RPT_CONSOLE_025 = 0x616025;
inline constexpr MessageCode RPT_CONSOLE_026 = 0x616026;
inline constexpr MessageCode RPT_CONSOLE_027 = 0x616027;
inline constexpr MessageCode RPT_CONSOLE_028 = 0x616028;
inline constexpr MessageCode RPT_CONSOLE_029 = 0x616029;
inline constexpr MessageCode RPT_CONSOLE_02A = 0x61602A;
inline constexpr MessageCode RPT_CONSOLE_02B = 0x61602B;
inline constexpr MessageCode RPT_CONSOLE_02C = 0x61602C;
inline constexpr MessageCode RPT_CONSOLE_02D = 0x61602D;
inline constexpr MessageCode RPT_CONSOLE_02E = 0x61602E;
inline constexpr MessageCode RPT_CONSOLE_02F = 0x61602F;
// 030 is forty-eight. The 02F just above was the highest number in the breaker panel group, so
// from here on the numbers are used by this group alone.
inline constexpr MessageCode RPT_CONSOLE_030 = 0x616030;
inline constexpr MessageCode RPT_CONSOLE_031 = 0x616031;
inline constexpr MessageCode RPT_CONSOLE_032 = 0x616032;
inline constexpr MessageCode RPT_CONSOLE_033 = 0x616033;
inline constexpr MessageCode RPT_CONSOLE_034 = 0x616034;
inline constexpr MessageCode RPT_CONSOLE_035 = 0x616035;
inline constexpr MessageCode RPT_CONSOLE_036 = 0x616036;
inline constexpr MessageCode RPT_CONSOLE_037 = 0x616037;
inline constexpr MessageCode RPT_CONSOLE_038 = 0x616038;
inline constexpr MessageCode RPT_CONSOLE_039 = 0x616039;
inline constexpr MessageCode RPT_CONSOLE_03A = 0x61603A;
inline constexpr MessageCode RPT_CONSOLE_03B = 0x61603B;
inline constexpr MessageCode RPT_CONSOLE_03C = 0x61603C;
inline constexpr MessageCode RPT_CONSOLE_03D = 0x61603D;
inline constexpr MessageCode RPT_CONSOLE_03E = 0x61603E;
inline constexpr MessageCode RPT_CONSOLE_03F = 0x61603F;
// 0x040 is 64, the highest number in any group of the catalogue. It does not fit in six bits,
// whose largest value is 63, though the twelve bits of the number field leave ample room.
inline constexpr MessageCode RPT_CONSOLE_040 = 0x616040;
// Eleven reports, 001 to 00B, one more than the ten commands of the family. Group 17 against 16
// for the subscriptions.
inline constexpr MessageCode RPT_DIGITAL_CLOCK_001 = 0x617001;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_002 = 0x617002;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_003 = 0x617003;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_004 = 0x617004;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_005 = 0x617005;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_006 = 0x617006;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_007 = 0x617007;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_008 = 0x617008;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_009 = 0x617009;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_00A = 0x61700A;
inline constexpr MessageCode RPT_DIGITAL_CLOCK_00B = 0x61700B;
// First of five report groups, 18 to 1C, that hold eight numbers each, 001 to 008. The command
// lists of the same five families are longer, ten or nine.
inline constexpr MessageCode RPT_FUEL_GAUGE_001 = 0x618001;
inline constexpr MessageCode RPT_FUEL_GAUGE_002 = 0x618002;
inline constexpr MessageCode RPT_FUEL_GAUGE_003 = 0x618003;
inline constexpr MessageCode RPT_FUEL_GAUGE_004 = 0x618004;
inline constexpr MessageCode RPT_FUEL_GAUGE_005 = 0x618005;
inline constexpr MessageCode RPT_FUEL_GAUGE_006 = 0x618006;
inline constexpr MessageCode RPT_FUEL_GAUGE_007 = 0x618007;
inline constexpr MessageCode RPT_FUEL_GAUGE_008 = 0x618008;
// Group 19. The same digits in class 5 are SUB_TEMP_PRESSURE_GAUGE, as the subscription group of
// this family is 18.
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_001 = 0x619001;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_002 = 0x619002;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_003 = 0x619003;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_004 = 0x619004;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_005 = 0x619005;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_006 = 0x619006;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_007 = 0x619007;
inline constexpr MessageCode RPT_FUEL_FLOW_GAUGE_008 = 0x619008;
// Group 1A, eight reports. The command numbers 009 and 00A of the family have no report constant
// with the same number.
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_001 = 0x61A001;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_002 = 0x61A002;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_003 = 0x61A003;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_004 = 0x61A004;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_005 = 0x61A005;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_006 = 0x61A006;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_007 = 0x61A007;
inline constexpr MessageCode RPT_TEMP_PRESSURE_GAUGE_008 = 0x61A008;
// Group 1B. The report number 001 is reached from the command by adding 0x205000: 0x416001 +
// 0x205000 = 0x61B001.
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_001 = 0x61B001;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_002 = 0x61B002;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_003 = 0x61B003;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_004 = 0x61B004;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_005 = 0x61B005;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_006 = 0x61B006;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_007 = 0x61B007;
inline constexpr MessageCode RPT_PULL_AMMETER_GAUGE_008 = 0x61B008;
// Group 1C. In class 5 group 1C is the heading indicator, one family further on, so the two lists
// have to be matched by family name or with the extra group step.
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_001 = 0x61C001;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_002 = 0x61C002;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_003 = 0x61C003;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_004 = 0x61C004;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_005 = 0x61C005;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_006 = 0x61C006;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_007 = 0x61C007;
inline constexpr MessageCode RPT_TURN_COORDINATOR_GAUGE_008 = 0x61C008;
// Group 1D is used here, while class 5 skips it. It is the last report group with the one-group
// difference: the subscriptions are at 1C. Ten reports and ten commands have the same numbers, 001
// to 00A.
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_001 = 0x61D001;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_002 = 0x61D002;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_003 = 0x61D003;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_004 = 0x61D004;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_005 = 0x61D005;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_006 = 0x61D006;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_007 = 0x61D007;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_008 = 0x61D008;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_009 = 0x61D009;
inline constexpr MessageCode RPT_HEADING_INDICATOR_GAUGE_00A = 0x61D00A;
// Report and subscription groups are equal again from 1E on, so 0x61E001 - 0x100000 = 0x51E001 is
// the subscription of the same family.
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_001 = 0x61E001;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_002 = 0x61E002;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_003 = 0x61E003;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_004 = 0x61E004;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_005 = 0x61E005;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_006 = 0x61E006;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_007 = 0x61E007;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_008 = 0x61E008;
inline constexpr MessageCode RPT_VOR1_INDICATOR_GAUGE_009 = 0x61E009;
// Nine reports, the same as for VOR1, although the command lists of the two differ, fourteen and
// twelve. The numbers 001 to 009 can be moved between the two report groups by adding or taking
// off 0x1000.
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_001 = 0x61F001;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_002 = 0x61F002;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_003 = 0x61F003;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_004 = 0x61F004;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_005 = 0x61F005;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_006 = 0x61F006;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_007 = 0x61F007;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_008 = 0x61F008;
inline constexpr MessageCode RPT_VOR2_INDICATOR_GAUGE_009 = 0x61F009;
// Nine reports and nine commands. The group field goes from 1F to 20, so the code passes from
// 0x61F009 to 0x620001.
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_001 = 0x620001;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_002 = 0x620002;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_003 = 0x620003;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_004 = 0x620004;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_005 = 0x620005;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_006 = 0x620006;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_007 = 0x620007;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_008 = 0x620008;
inline constexpr MessageCode RPT_ADF_INDICATOR_GAUGE_009 = 0x620009;
// From here down, the report groups hold eight numbers each, 001 to 008, to the end of the
// catalogue. Fifteen groups follow one another in this shape, 21 to 2F, which is 120 constants.
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_001 = 0x621001;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_002 = 0x621002;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_003 = 0x621003;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_004 = 0x621004;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_005 = 0x621005;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_006 = 0x621006;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_007 = 0x621007;
inline constexpr MessageCode RPT_VERTICAL_SPEED_GAUGE_008 = 0x621008;
// Group 22. Number 009, which the command list has, is not used here.
inline constexpr MessageCode RPT_TACHMETER_GAUGE_001 = 0x622001;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_002 = 0x622002;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_003 = 0x622003;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_004 = 0x622004;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_005 = 0x622005;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_006 = 0x622006;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_007 = 0x622007;
inline constexpr MessageCode RPT_TACHMETER_GAUGE_008 = 0x622008;
// Eight reports against seven commands. That is the same for all seven radio families, groups 23
// to 29, so number 008 has a report constant and no command constant in each of them.
inline constexpr MessageCode RPT_KMA26_RADIO_001 = 0x623001;
inline constexpr MessageCode RPT_KMA26_RADIO_002 = 0x623002;
inline constexpr MessageCode RPT_KMA26_RADIO_003 = 0x623003;
inline constexpr MessageCode RPT_KMA26_RADIO_004 = 0x623004;
inline constexpr MessageCode RPT_KMA26_RADIO_005 = 0x623005;
inline constexpr MessageCode RPT_KMA26_RADIO_006 = 0x623006;
inline constexpr MessageCode RPT_KMA26_RADIO_007 = 0x623007;
inline constexpr MessageCode RPT_KMA26_RADIO_008 = 0x623008;
// Group 24, with the second radio of the name in 25. The group field is the only part in which
// their codes differ.
inline constexpr MessageCode RPT_KX155A_RADIO_001 = 0x624001;
inline constexpr MessageCode RPT_KX155A_RADIO_002 = 0x624002;
inline constexpr MessageCode RPT_KX155A_RADIO_003 = 0x624003;
inline constexpr MessageCode RPT_KX155A_RADIO_004 = 0x624004;
inline constexpr MessageCode RPT_KX155A_RADIO_005 = 0x624005;
inline constexpr MessageCode RPT_KX155A_RADIO_006 = 0x624006;
inline constexpr MessageCode RPT_KX155A_RADIO_007 = 0x624007;
inline constexpr MessageCode RPT_KX155A_RADIO_008 = 0x624008;
// Same numbers as the group above, with 0x1000 added: 0x624001 becomes 0x625001. A family test on
// the name prefix RPT_KX155A_RADIO matches both groups, sixteen constants, unless the underscore
// after RADIO is part of it.
inline constexpr MessageCode RPT_KX155A_RADIO2_001 = 0x625001;
inline constexpr MessageCode RPT_KX155A_RADIO2_002 = 0x625002;
inline constexpr MessageCode RPT_KX155A_RADIO2_003 = 0x625003;
inline constexpr MessageCode RPT_KX155A_RADIO2_004 = 0x625004;
inline constexpr MessageCode RPT_KX155A_RADIO2_005 = 0x625005;
inline constexpr MessageCode RPT_KX155A_RADIO2_006 = 0x625006;
inline constexpr MessageCode RPT_KX155A_RADIO2_007 = 0x625007;
inline constexpr MessageCode RPT_KX155A_RADIO2_008 = 0x625008;
// Group 26. The commands are at 21 and the subscriptions at 26, so only the class digit separates
// this code from 0x526001.
inline constexpr MessageCode RPT_KR87_RADIO_001 = 0x626001;
inline constexpr MessageCode RPT_KR87_RADIO_002 = 0x626002;
inline constexpr MessageCode RPT_KR87_RADIO_003 = 0x626003;
inline constexpr MessageCode RPT_KR87_RADIO_004 = 0x626004;
inline constexpr MessageCode RPT_KR87_RADIO_005 = 0x626005;
inline constexpr MessageCode RPT_KR87_RADIO_006 = 0x626006;
inline constexpr MessageCode RPT_KR87_RADIO_007 = 0x626007;
inline constexpr MessageCode RPT_KR87_RADIO_008 = 0x626008;
// Group 27, numbers 001 to 008. Number 002 is the highest that the subscriptions of the family
// share with this list.
inline constexpr MessageCode RPT_KT76C_RADIO_001 = 0x627001;
inline constexpr MessageCode RPT_KT76C_RADIO_002 = 0x627002;
inline constexpr MessageCode RPT_KT76C_RADIO_003 = 0x627003;
inline constexpr MessageCode RPT_KT76C_RADIO_004 = 0x627004;
inline constexpr MessageCode RPT_KT76C_RADIO_005 = 0x627005;
inline constexpr MessageCode RPT_KT76C_RADIO_006 = 0x627006;
inline constexpr MessageCode RPT_KT76C_RADIO_007 = 0x627007;
inline constexpr MessageCode RPT_KT76C_RADIO_008 = 0x627008;
// Group 28. In class 4 these digits stand for the BELL206 pitch lever, and the KAP140 commands are
// at 23.
inline constexpr MessageCode RPT_KAP140_RADIO_001 = 0x628001;
inline constexpr MessageCode RPT_KAP140_RADIO_002 = 0x628002;
inline constexpr MessageCode RPT_KAP140_RADIO_003 = 0x628003;
inline constexpr MessageCode RPT_KAP140_RADIO_004 = 0x628004;
inline constexpr MessageCode RPT_KAP140_RADIO_005 = 0x628005;
inline constexpr MessageCode RPT_KAP140_RADIO_006 = 0x628006;
inline constexpr MessageCode RPT_KAP140_RADIO_007 = 0x628007;
inline constexpr MessageCode RPT_KAP140_RADIO_008 = 0x628008;
// Group 29 is the last of the radio reports. The seven radio groups hold 7 x 8 = 56 reports, next
// to 49 commands and 14 subscriptions.
inline constexpr MessageCode RPT_KN62A_RADIO_001 = 0x629001;
inline constexpr MessageCode RPT_KN62A_RADIO_002 = 0x629002;
inline constexpr MessageCode RPT_KN62A_RADIO_003 = 0x629003;
inline constexpr MessageCode RPT_KN62A_RADIO_004 = 0x629004;
inline constexpr MessageCode RPT_KN62A_RADIO_005 = 0x629005;
inline constexpr MessageCode RPT_KN62A_RADIO_006 = 0x629006;
inline constexpr MessageCode RPT_KN62A_RADIO_007 = 0x629007;
inline constexpr MessageCode RPT_KN62A_RADIO_008 = 0x629008;
// All of 001 to 008 are in use, while the commands of the family have only 002, 003 and 007. Five
// report numbers are therefore without a command of the same number.
inline constexpr MessageCode RPT_WARN_PANEL_001 = 0x62A001;
inline constexpr MessageCode RPT_WARN_PANEL_002 = 0x62A002;
inline constexpr MessageCode RPT_WARN_PANEL_003 = 0x62A003;
inline constexpr MessageCode RPT_WARN_PANEL_004 = 0x62A004;
inline constexpr MessageCode RPT_WARN_PANEL_005 = 0x62A005;
inline constexpr MessageCode RPT_WARN_PANEL_006 = 0x62A006;
inline constexpr MessageCode RPT_WARN_PANEL_007 = 0x62A007;
inline constexpr MessageCode RPT_WARN_PANEL_008 = 0x62A008;
// First of the three BELL206 report groups, 2B to 2D, with eight numbers each. The commands of the
// same families have 6, 5 and 6.
inline constexpr MessageCode RPT_BELL206_YOKE_001 = 0x62B001;
inline constexpr MessageCode RPT_BELL206_YOKE_002 = 0x62B002;
inline constexpr MessageCode RPT_BELL206_YOKE_003 = 0x62B003;
inline constexpr MessageCode RPT_BELL206_YOKE_004 = 0x62B004;
inline constexpr MessageCode RPT_BELL206_YOKE_005 = 0x62B005;
inline constexpr MessageCode RPT_BELL206_YOKE_006 = 0x62B006;
inline constexpr MessageCode RPT_BELL206_YOKE_007 = 0x62B007;
inline constexpr MessageCode RPT_BELL206_YOKE_008 = 0x62B008;
// Group 2C. The commands stop at 005, so 006 to 008 exist only as reports.
inline constexpr MessageCode RPT_BELL206_RUDDER_001 = 0x62C001;
inline constexpr MessageCode RPT_BELL206_RUDDER_002 = 0x62C002;
inline constexpr MessageCode RPT_BELL206_RUDDER_003 = 0x62C003;
inline constexpr MessageCode RPT_BELL206_RUDDER_004 = 0x62C004;
inline constexpr MessageCode RPT_BELL206_RUDDER_005 = 0x62C005;
inline constexpr MessageCode RPT_BELL206_RUDDER_006 = 0x62C006;
inline constexpr MessageCode RPT_BELL206_RUDDER_007 = 0x62C007;
inline constexpr MessageCode RPT_BELL206_RUDDER_008 = 0x62C008;
// Group 2D, reached from the command group 28 by the step of 5.
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_001 = 0x62D001;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_002 = 0x62D002;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_003 = 0x62D003;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_004 = 0x62D004;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_005 = 0x62D005;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_006 = 0x62D006;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_007 = 0x62D007;
inline constexpr MessageCode RPT_BELL206_PITCH_LEVER_008 = 0x62D008;
// Eight reports for a family with seventeen commands. Here the command list is the longer one, the
// other way round from the radios.
inline constexpr MessageCode RPT_DA40NG_001 = 0x62E001;
inline constexpr MessageCode RPT_DA40NG_002 = 0x62E002;
inline constexpr MessageCode RPT_DA40NG_003 = 0x62E003;
inline constexpr MessageCode RPT_DA40NG_004 = 0x62E004;
inline constexpr MessageCode RPT_DA40NG_005 = 0x62E005;
inline constexpr MessageCode RPT_DA40NG_006 = 0x62E006;
inline constexpr MessageCode RPT_DA40NG_007 = 0x62E007;
inline constexpr MessageCode RPT_DA40NG_008 = 0x62E008;
// Group 2F is the highest group in the catalogue, shared with SUB_DA42NG in class 5. The family's
// commands are at 2A, and 2A + 5 is 2F in hex.
inline constexpr MessageCode RPT_DA42NG_001 = 0x62F001;
inline constexpr MessageCode RPT_DA42NG_002 = 0x62F002;
inline constexpr MessageCode RPT_DA42NG_003 = 0x62F003;
inline constexpr MessageCode RPT_DA42NG_004 = 0x62F004;
inline constexpr MessageCode RPT_DA42NG_005 = 0x62F005;
inline constexpr MessageCode RPT_DA42NG_006 = 0x62F006;
inline constexpr MessageCode RPT_DA42NG_007 = 0x62F007;
// 0x62F008 is the highest code. Class 6 holds 632 of the 1259 constants, counting the two relay
// codes. The others are 1 keep-alive, 9 in class 1, 1 in class 2, 131 in class 3, 389 in class 4
// and 96 in class 5.
inline constexpr MessageCode RPT_DA42NG_008 = 0x62F008;

// Pairs a constant's name with its value for the table below. The members are filled by position,
// so their order matters: the table's entries are written as name first, code second. The type has
// no constructor and no default values, which keeps it an aggregate that can be built at compile
// time.
struct NamedCode {
  // In the table the view refers to a string literal. Literals last for the whole run of the
  // program, so a view copied out of the table stays valid. The text is the identifier itself,
  // with its case and underscores, so a comparison has to match it exactly.
  std::string_view name;
  // The table takes this value from the constant and does not repeat the number, so a changed
  // constant is carried over by itself. The codes ascend, which allows a binary search by code.
  // The names do not: SYS_SIM_001 comes before CLI_BRIDGE_001, so a search by name has to walk the
  // entries or use an index of its own.
  MessageCode code;
};

// Every constant above with its name, in ascending code order.
inline constexpr NamedCode kNamedCodes[] = {
    {"KEEP_ALIVE", KEEP_ALIVE},
    {"SYS_SIM_001", SYS_SIM_001},
    {"SYS_SIM_002", SYS_SIM_002},
    {"SYS_SIM_003", SYS_SIM_003},
    {"SYS_SIM_004", SYS_SIM_004},
    {"SYS_SIM_005", SYS_SIM_005},
    {"SYS_SIM_006", SYS_SIM_006},
    {"SYS_SIM_007", SYS_SIM_007},
    {"SYS_SIM_008", SYS_SIM_008},
    {"SYS_SIM_009", SYS_SIM_009},
    {"CLI_BRIDGE_001", CLI_BRIDGE_001},
    {"INP_G1K_PFD_000", INP_G1K_PFD_000},
    {"INP_G1K_PFD_001", INP_G1K_PFD_001},
    {"INP_G1K_PFD_002", INP_G1K_PFD_002},
    {"INP_G1K_PFD_003", INP_G1K_PFD_003},
    {"INP_G1K_PFD_004", INP_G1K_PFD_004},
    {"INP_G1K_PFD_005", INP_G1K_PFD_005},
    {"INP_G1K_PFD_006", INP_G1K_PFD_006},
    {"INP_G1K_PFD_007", INP_G1K_PFD_007},
    {"INP_G1K_PFD_008", INP_G1K_PFD_008},
    {"INP_G1K_PFD_009", INP_G1K_PFD_009},
    {"INP_G1K_PFD_00A", INP_G1K_PFD_00A},
    {"INP_G1K_PFD_00B", INP_G1K_PFD_00B},
    {"INP_G1K_PFD_00C", INP_G1K_PFD_00C},
    {"INP_G1K_PFD_00D", INP_G1K_PFD_00D},
    {"INP_G1K_PFD_00E", INP_G1K_PFD_00E},
    {"INP_G1K_PFD_00F", INP_G1K_PFD_00F},
    {"INP_G1K_PFD_010", INP_G1K_PFD_010},
    {"INP_G1K_PFD_011", INP_G1K_PFD_011},
    {"INP_G1K_PFD_012", INP_G1K_PFD_012},
    {"INP_G1K_PFD_013", INP_G1K_PFD_013},
    {"INP_G1K_PFD_014", INP_G1K_PFD_014},
    {"INP_G1K_PFD_015", INP_G1K_PFD_015},
    {"INP_G1K_PFD_016", INP_G1K_PFD_016},
    {"INP_G1K_PFD_017", INP_G1K_PFD_017},
    {"INP_G1K_PFD_018", INP_G1K_PFD_018},
    {"INP_G1K_PFD_019", INP_G1K_PFD_019},
    {"INP_G1K_PFD_01A", INP_G1K_PFD_01A},
    {"INP_G1K_PFD_01B", INP_G1K_PFD_01B},
    {"INP_G1K_PFD_01C", INP_G1K_PFD_01C},
    {"INP_G1K_PFD_01D", INP_G1K_PFD_01D},
    {"INP_G1K_PFD_01E", INP_G1K_PFD_01E},
    {"INP_G1K_PFD_01F", INP_G1K_PFD_01F},
    {"INP_G1K_PFD_020", INP_G1K_PFD_020},
    {"INP_G1K_PFD_021", INP_G1K_PFD_021},
    {"INP_G1K_PFD_022", INP_G1K_PFD_022},
    {"INP_G1K_PFD_023", INP_G1K_PFD_023},
    {"INP_G1K_PFD_024", INP_G1K_PFD_024},
    {"INP_G1K_PFD_025", INP_G1K_PFD_025},
    {"INP_G1K_PFD_026", INP_G1K_PFD_026},
    {"INP_G1K_PFD_027", INP_G1K_PFD_027},
    {"INP_G1K_PFD_028", INP_G1K_PFD_028},
    {"INP_G1K_PFD_029", INP_G1K_PFD_029},
    {"INP_G1K_PFD_02A", INP_G1K_PFD_02A},
    {"INP_G1K_PFD_02B", INP_G1K_PFD_02B},
    {"INP_G1K_PFD_02C", INP_G1K_PFD_02C},
    {"INP_G1K_MFD_000", INP_G1K_MFD_000},
    {"INP_G1K_MFD_001", INP_G1K_MFD_001},
    {"INP_G1K_MFD_002", INP_G1K_MFD_002},
    {"INP_G1K_MFD_003", INP_G1K_MFD_003},
    {"INP_G1K_MFD_004", INP_G1K_MFD_004},
    {"INP_G1K_MFD_005", INP_G1K_MFD_005},
    {"INP_G1K_MFD_006", INP_G1K_MFD_006},
    {"INP_G1K_MFD_007", INP_G1K_MFD_007},
    {"INP_G1K_MFD_008", INP_G1K_MFD_008},
    {"INP_G1K_MFD_009", INP_G1K_MFD_009},
    {"INP_G1K_MFD_00A", INP_G1K_MFD_00A},
    {"INP_G1K_MFD_00B", INP_G1K_MFD_00B},
    {"INP_G1K_MFD_00C", INP_G1K_MFD_00C},
    {"INP_G1K_MFD_00D", INP_G1K_MFD_00D},
    {"INP_G1K_MFD_00E", INP_G1K_MFD_00E},
    {"INP_G1K_MFD_00F", INP_G1K_MFD_00F},
    {"INP_G1K_MFD_010", INP_G1K_MFD_010},
    {"INP_G1K_MFD_011", INP_G1K_MFD_011},
    {"INP_G1K_MFD_012", INP_G1K_MFD_012},
    {"INP_G1K_MFD_013", INP_G1K_MFD_013},
    {"INP_G1K_MFD_014", INP_G1K_MFD_014},
    {"INP_G1K_MFD_015", INP_G1K_MFD_015},
    {"INP_G1K_MFD_016", INP_G1K_MFD_016},
    {"INP_G1K_MFD_017", INP_G1K_MFD_017},
    {"INP_G1K_MFD_018", INP_G1K_MFD_018},
    {"INP_G1K_MFD_019", INP_G1K_MFD_019},
    {"INP_G1K_MFD_01A", INP_G1K_MFD_01A},
    {"INP_G1K_MFD_01B", INP_G1K_MFD_01B},
    {"INP_G1K_MFD_01C", INP_G1K_MFD_01C},
    {"INP_G1K_MFD_01D", INP_G1K_MFD_01D},
    {"INP_G1K_MFD_01E", INP_G1K_MFD_01E},
    {"INP_G1K_MFD_01F", INP_G1K_MFD_01F},
    {"INP_G1K_MFD_020", INP_G1K_MFD_020},
    {"INP_G1K_MFD_021", INP_G1K_MFD_021},
    {"INP_G1K_MFD_022", INP_G1K_MFD_022},
    {"INP_G1K_MFD_023", INP_G1K_MFD_023},
    {"INP_G1K_MFD_024", INP_G1K_MFD_024},
    {"INP_G1K_MFD_025", INP_G1K_MFD_025},
    {"INP_G1K_MFD_026", INP_G1K_MFD_026},
    {"INP_G1K_MFD_027", INP_G1K_MFD_027},
    {"INP_G1K_MFD_028", INP_G1K_MFD_028},
    {"INP_G1K_MFD_029", INP_G1K_MFD_029},
    {"INP_G1K_MFD_02A", INP_G1K_MFD_02A},
    {"INP_G1K_MFD_02B", INP_G1K_MFD_02B},
    {"INP_G1K_MFD_02C", INP_G1K_MFD_02C},
    {"INP_G1K_AUDIO_000", INP_G1K_AUDIO_000},
    {"INP_G1K_AUDIO_001", INP_G1K_AUDIO_001},
    {"INP_G1K_AUDIO_002", INP_G1K_AUDIO_002},
    {"INP_G1K_AUDIO_003", INP_G1K_AUDIO_003},
    {"INP_G1K_AUDIO_004", INP_G1K_AUDIO_004},
    {"INP_G1K_AUDIO_005", INP_G1K_AUDIO_005},
    {"INP_G1K_AUDIO_006", INP_G1K_AUDIO_006},
    {"INP_G1K_AUDIO_007", INP_G1K_AUDIO_007},
    {"INP_G1K_AUDIO_008", INP_G1K_AUDIO_008},
    {"INP_G1K_AUDIO_009", INP_G1K_AUDIO_009},
    {"INP_G1K_AUDIO_00A", INP_G1K_AUDIO_00A},
    {"INP_G1K_AUDIO_00B", INP_G1K_AUDIO_00B},
    {"INP_G1K_AUDIO_00C", INP_G1K_AUDIO_00C},
    {"INP_G1K_AUDIO_00D", INP_G1K_AUDIO_00D},
    {"INP_G1K_AUDIO_00E", INP_G1K_AUDIO_00E},
    {"INP_G1K_AUDIO_00F", INP_G1K_AUDIO_00F},
    {"INP_G1K_AUDIO_010", INP_G1K_AUDIO_010},
    {"INP_G1K_AUDIO_011", INP_G1K_AUDIO_011},
    {"INP_G1K_AUDIO_012", INP_G1K_AUDIO_012},
    {"INP_G1K_AUDIO_013", INP_G1K_AUDIO_013},
    {"INP_G1K_AUDIO_014", INP_G1K_AUDIO_014},
    {"INP_G1K_AUDIO_015", INP_G1K_AUDIO_015},
    {"INP_G1K_AUDIO_016", INP_G1K_AUDIO_016},
    {"INP_G1K_AUDIO_017", INP_G1K_AUDIO_017},
    {"INP_G1K_AUDIO_018", INP_G1K_AUDIO_018},
    {"INP_G1K_AUDIO_019", INP_G1K_AUDIO_019},
    {"INP_G1K_AUDIO_01A", INP_G1K_AUDIO_01A},
    {"INP_G1K_AUDIO_01B", INP_G1K_AUDIO_01B},
    {"INP_G1K_AUDIO_01C", INP_G1K_AUDIO_01C},
    {"INP_FAULT_001", INP_FAULT_001},
    {"INP_FAULT_002", INP_FAULT_002},
    {"INP_FAULT_003", INP_FAULT_003},
    {"INP_FAULT_004", INP_FAULT_004},
    {"INP_FAULT_005", INP_FAULT_005},
    {"INP_FAULT_006", INP_FAULT_006},
    {"INP_FAULT_007", INP_FAULT_007},
    {"INP_FAULT_008", INP_FAULT_008},
    {"INP_FAULT_009", INP_FAULT_009},
    {"INP_FAULT_00A", INP_FAULT_00A},
    {"INP_FAULT_00B", INP_FAULT_00B},
    {"INP_ELEC_MODEL_001", INP_ELEC_MODEL_001},
    {"DEV_G1K_PFD_001", DEV_G1K_PFD_001},
    {"DEV_G1K_PFD_002", DEV_G1K_PFD_002},
    {"DEV_G1K_PFD_003", DEV_G1K_PFD_003},
    {"DEV_G1K_PFD_004", DEV_G1K_PFD_004},
    {"DEV_G1K_PFD_005", DEV_G1K_PFD_005},
    {"DEV_G1K_PFD_006", DEV_G1K_PFD_006},
    {"DEV_G1K_PFD_007", DEV_G1K_PFD_007},
    {"DEV_G1K_PFD_008", DEV_G1K_PFD_008},
    {"DEV_G1K_PFD_009", DEV_G1K_PFD_009},
    {"DEV_G1K_MFD_001", DEV_G1K_MFD_001},
    {"DEV_G1K_MFD_002", DEV_G1K_MFD_002},
    {"DEV_G1K_MFD_003", DEV_G1K_MFD_003},
    {"DEV_G1K_MFD_004", DEV_G1K_MFD_004},
    {"DEV_G1K_MFD_005", DEV_G1K_MFD_005},
    {"DEV_G1K_MFD_006", DEV_G1K_MFD_006},
    {"DEV_G1K_MFD_007", DEV_G1K_MFD_007},
    {"DEV_G1K_MFD_008", DEV_G1K_MFD_008},
    {"DEV_G1K_MFD_009", DEV_G1K_MFD_009},
    {"DEV_G1K_AUDIO_001", DEV_G1K_AUDIO_001},
    {"DEV_G1K_AUDIO_002", DEV_G1K_AUDIO_002},
    {"DEV_G1K_AUDIO_003", DEV_G1K_AUDIO_003},
    {"DEV_G1K_AUDIO_004", DEV_G1K_AUDIO_004},
    {"DEV_G1K_AUDIO_005", DEV_G1K_AUDIO_005},
    {"DEV_G1K_AUDIO_006", DEV_G1K_AUDIO_006},
    {"DEV_G1K_AUDIO_007", DEV_G1K_AUDIO_007},
    {"DEV_G1K_AUDIO_008", DEV_G1K_AUDIO_008},
    {"DEV_SWITCH_PANEL_001", DEV_SWITCH_PANEL_001},
    {"DEV_SWITCH_PANEL_002", DEV_SWITCH_PANEL_002},
    {"DEV_SWITCH_PANEL_003", DEV_SWITCH_PANEL_003},
    {"DEV_SWITCH_PANEL_004", DEV_SWITCH_PANEL_004},
    {"DEV_SWITCH_PANEL_005", DEV_SWITCH_PANEL_005},
    {"DEV_SWITCH_PANEL_006", DEV_SWITCH_PANEL_006},
    {"DEV_SWITCH_PANEL_007", DEV_SWITCH_PANEL_007},
    {"DEV_SWITCH_PANEL_008", DEV_SWITCH_PANEL_008},
    {"DEV_SWITCH_PANEL_009", DEV_SWITCH_PANEL_009},
    {"DEV_THROTTLE_PANEL_001", DEV_THROTTLE_PANEL_001},
    {"DEV_THROTTLE_PANEL_002", DEV_THROTTLE_PANEL_002},
    {"DEV_THROTTLE_PANEL_003", DEV_THROTTLE_PANEL_003},
    {"DEV_THROTTLE_PANEL_004", DEV_THROTTLE_PANEL_004},
    {"DEV_THROTTLE_PANEL_005", DEV_THROTTLE_PANEL_005},
    {"DEV_THROTTLE_PANEL_006", DEV_THROTTLE_PANEL_006},
    {"DEV_THROTTLE_PANEL_007", DEV_THROTTLE_PANEL_007},
    {"DEV_THROTTLE_PANEL_008", DEV_THROTTLE_PANEL_008},
    {"DEV_THROTTLE_PANEL_009", DEV_THROTTLE_PANEL_009},
    {"DEV_THROTTLE_PANEL_00A", DEV_THROTTLE_PANEL_00A},
    {"DEV_THROTTLE_PANEL_00B", DEV_THROTTLE_PANEL_00B},
    {"DEV_THROTTLE_PANEL_00C", DEV_THROTTLE_PANEL_00C},
    {"DEV_THROTTLE_PANEL_00D", DEV_THROTTLE_PANEL_00D},
    {"DEV_BREAKER_PANEL_001", DEV_BREAKER_PANEL_001},
    {"DEV_BREAKER_PANEL_002", DEV_BREAKER_PANEL_002},
    {"DEV_BREAKER_PANEL_003", DEV_BREAKER_PANEL_003},
    {"DEV_BREAKER_PANEL_004", DEV_BREAKER_PANEL_004},
    {"DEV_BREAKER_PANEL_005", DEV_BREAKER_PANEL_005},
    {"DEV_BREAKER_PANEL_006", DEV_BREAKER_PANEL_006},
    {"DEV_BREAKER_PANEL_007", DEV_BREAKER_PANEL_007},
    {"DEV_BREAKER_PANEL_008", DEV_BREAKER_PANEL_008},
    {"DEV_BREAKER_PANEL_009", DEV_BREAKER_PANEL_009},
    {"DEV_YOKE_001", DEV_YOKE_001},
    {"DEV_YOKE_002", DEV_YOKE_002},
    {"DEV_YOKE_003", DEV_YOKE_003},
    {"DEV_YOKE_004", DEV_YOKE_004},
    {"DEV_YOKE_005", DEV_YOKE_005},
    {"DEV_YOKE_006", DEV_YOKE_006},
    {"DEV_YOKE_007", DEV_YOKE_007},
    {"DEV_YOKE_008", DEV_YOKE_008},
    {"DEV_RUDDER_001", DEV_RUDDER_001},
    {"DEV_RUDDER_002", DEV_RUDDER_002},
    {"DEV_RUDDER_003", DEV_RUDDER_003},
    {"DEV_RUDDER_004", DEV_RUDDER_004},
    {"DEV_RUDDER_005", DEV_RUDDER_005},
    {"DEV_RUDDER_006", DEV_RUDDER_006},
    {"DEV_RUDDER_007", DEV_RUDDER_007},
    {"DEV_RUDDER_008", DEV_RUDDER_008},
    {"DEV_RUDDER_009", DEV_RUDDER_009},
    {"DEV_TRIM_001", DEV_TRIM_001},
    {"DEV_TRIM_002", DEV_TRIM_002},
    {"DEV_TRIM_003", DEV_TRIM_003},
    {"DEV_TRIM_004", DEV_TRIM_004},
    {"DEV_TRIM_005", DEV_TRIM_005},
    {"DEV_TRIM_006", DEV_TRIM_006},
    {"DEV_TRIM_007", DEV_TRIM_007},
    {"DEV_TRIM_008", DEV_TRIM_008},
    {"DEV_TRIM_00A", DEV_TRIM_00A},
    {"DEV_TRIM_00B", DEV_TRIM_00B},
    {"DEV_TRIM_00C", DEV_TRIM_00C},
    {"DEV_TRIM_00D", DEV_TRIM_00D},
    {"DEV_TRIM_00E", DEV_TRIM_00E},
    {"DEV_TRIM_00F", DEV_TRIM_00F},
    {"DEV_TRIM_010", DEV_TRIM_010},
    {"DEV_SIM_VAR_000", DEV_SIM_VAR_000},
    {"DEV_FLIGHT_PLAN_001", DEV_FLIGHT_PLAN_001},
    {"DEV_ADDON_VAR_000", DEV_ADDON_VAR_000},
    {"DEV_ADDON_VAR_001", DEV_ADDON_VAR_001},
    {"DEV_ADDON_VAR_002", DEV_ADDON_VAR_002},
    {"DEV_AIRSPEED_GAUGE_001", DEV_AIRSPEED_GAUGE_001},
    {"DEV_AIRSPEED_GAUGE_002", DEV_AIRSPEED_GAUGE_002},
    {"DEV_AIRSPEED_GAUGE_003", DEV_AIRSPEED_GAUGE_003},
    {"DEV_AIRSPEED_GAUGE_004", DEV_AIRSPEED_GAUGE_004},
    {"DEV_AIRSPEED_GAUGE_005", DEV_AIRSPEED_GAUGE_005},
    {"DEV_AIRSPEED_GAUGE_006", DEV_AIRSPEED_GAUGE_006},
    {"DEV_AIRSPEED_GAUGE_007", DEV_AIRSPEED_GAUGE_007},
    {"DEV_AIRSPEED_GAUGE_008", DEV_AIRSPEED_GAUGE_008},
    {"DEV_ALTIMETER_GAUGE_001", DEV_ALTIMETER_GAUGE_001},
    {"DEV_ALTIMETER_GAUGE_002", DEV_ALTIMETER_GAUGE_002},
    {"DEV_ALTIMETER_GAUGE_003", DEV_ALTIMETER_GAUGE_003},
    {"DEV_ALTIMETER_GAUGE_004", DEV_ALTIMETER_GAUGE_004},
    {"DEV_ALTIMETER_GAUGE_005", DEV_ALTIMETER_GAUGE_005},
    {"DEV_ALTIMETER_GAUGE_006", DEV_ALTIMETER_GAUGE_006},
    {"DEV_ALTIMETER_GAUGE_007", DEV_ALTIMETER_GAUGE_007},
    {"DEV_ALTIMETER_GAUGE_008", DEV_ALTIMETER_GAUGE_008},
    {"DEV_ALTIMETER_GAUGE_009", DEV_ALTIMETER_GAUGE_009},
    {"DEV_ALTIMETER_GAUGE_00A", DEV_ALTIMETER_GAUGE_00A},
    {"DEV_ALTIMETER_GAUGE_00B", DEV_ALTIMETER_GAUGE_00B},
    {"DEV_ALTIMETER_GAUGE_00C", DEV_ALTIMETER_GAUGE_00C},
    {"DEV_ALTIMETER_GAUGE_00D", DEV_ALTIMETER_GAUGE_00D},
    {"DEV_ALTIMETER_GAUGE_00E", DEV_ALTIMETER_GAUGE_00E},
    {"DEV_ATTITUDE_GAUGE_001", DEV_ATTITUDE_GAUGE_001},
    {"DEV_ATTITUDE_GAUGE_002", DEV_ATTITUDE_GAUGE_002},
    {"DEV_ATTITUDE_GAUGE_003", DEV_ATTITUDE_GAUGE_003},
    {"DEV_ATTITUDE_GAUGE_004", DEV_ATTITUDE_GAUGE_004},
    {"DEV_ATTITUDE_GAUGE_005", DEV_ATTITUDE_GAUGE_005},
    {"DEV_ATTITUDE_GAUGE_006", DEV_ATTITUDE_GAUGE_006},
    {"DEV_ATTITUDE_GAUGE_007", DEV_ATTITUDE_GAUGE_007},
    {"DEV_ATTITUDE_GAUGE_008", DEV_ATTITUDE_GAUGE_008},
    {"DEV_ATTITUDE_GAUGE_009", DEV_ATTITUDE_GAUGE_009},
    {"DEV_ATTITUDE_GAUGE_00A", DEV_ATTITUDE_GAUGE_00A},
    {"DEV_COMPASS_GAUGE_001", DEV_COMPASS_GAUGE_001},
    {"DEV_COMPASS_GAUGE_002", DEV_COMPASS_GAUGE_002},
    {"DEV_COMPASS_GAUGE_003", DEV_COMPASS_GAUGE_003},
    {"DEV_COMPASS_GAUGE_004", DEV_COMPASS_GAUGE_004},
    {"DEV_COMPASS_GAUGE_005", DEV_COMPASS_GAUGE_005},
    {"DEV_COMPASS_GAUGE_006", DEV_COMPASS_GAUGE_006},
    {"DEV_COMPASS_GAUGE_007", DEV_COMPASS_GAUGE_007},
    {"DEV_COMPASS_GAUGE_008", DEV_COMPASS_GAUGE_008},
    {"DEV_CONSOLE_001", DEV_CONSOLE_001},
    {"DEV_CONSOLE_002", DEV_CONSOLE_002},
    {"DEV_CONSOLE_003", DEV_CONSOLE_003},
    {"DEV_CONSOLE_004", DEV_CONSOLE_004},
    {"DEV_CONSOLE_005", DEV_CONSOLE_005},
    {"DEV_CONSOLE_006", DEV_CONSOLE_006},
    {"DEV_CONSOLE_007", DEV_CONSOLE_007},
    {"DEV_CONSOLE_008", DEV_CONSOLE_008},
    {"DEV_CONSOLE_009", DEV_CONSOLE_009},
    {"DEV_CONSOLE_00A", DEV_CONSOLE_00A},
    {"DEV_CONSOLE_00B", DEV_CONSOLE_00B},
    {"DEV_CONSOLE_00C", DEV_CONSOLE_00C},
    {"DEV_CONSOLE_00D", DEV_CONSOLE_00D},
    {"DEV_CONSOLE_00E", DEV_CONSOLE_00E},
    {"DEV_CONSOLE_00F", DEV_CONSOLE_00F},
    {"DEV_CONSOLE_010", DEV_CONSOLE_010},
    {"DEV_CONSOLE_011", DEV_CONSOLE_011},
    {"DEV_CONSOLE_012", DEV_CONSOLE_012},
    {"DEV_CONSOLE_013", DEV_CONSOLE_013},
    {"DEV_CONSOLE_014", DEV_CONSOLE_014},
    {"DEV_CONSOLE_015", DEV_CONSOLE_015},
    {"DEV_CONSOLE_016", DEV_CONSOLE_016},
    {"DEV_CONSOLE_017", DEV_CONSOLE_017},
    {"DEV_CONSOLE_018", DEV_CONSOLE_018},
    {"DEV_CONSOLE_019", DEV_CONSOLE_019},
    {"DEV_CONSOLE_01A", DEV_CONSOLE_01A},
    {"DEV_CONSOLE_01B", DEV_CONSOLE_01B},
    {"DEV_DIGITAL_CLOCK_001", DEV_DIGITAL_CLOCK_001},
    {"DEV_DIGITAL_CLOCK_002", DEV_DIGITAL_CLOCK_002},
    {"DEV_DIGITAL_CLOCK_003", DEV_DIGITAL_CLOCK_003},
    {"DEV_DIGITAL_CLOCK_004", DEV_DIGITAL_CLOCK_004},
    {"DEV_DIGITAL_CLOCK_005", DEV_DIGITAL_CLOCK_005},
    {"DEV_DIGITAL_CLOCK_006", DEV_DIGITAL_CLOCK_006},
    {"DEV_DIGITAL_CLOCK_007", DEV_DIGITAL_CLOCK_007},
    {"DEV_DIGITAL_CLOCK_008", DEV_DIGITAL_CLOCK_008},
    {"DEV_DIGITAL_CLOCK_009", DEV_DIGITAL_CLOCK_009},
    {"DEV_DIGITAL_CLOCK_00A", DEV_DIGITAL_CLOCK_00A},
    {"DEV_FUEL_GAUGE_001", DEV_FUEL_GAUGE_001},
    {"DEV_FUEL_GAUGE_002", DEV_FUEL_GAUGE_002},
    {"DEV_FUEL_GAUGE_003", DEV_FUEL_GAUGE_003},
    {"DEV_FUEL_GAUGE_004", DEV_FUEL_GAUGE_004},
    {"DEV_FUEL_GAUGE_005", DEV_FUEL_GAUGE_005},
    {"DEV_FUEL_GAUGE_006", DEV_FUEL_GAUGE_006},
    {"DEV_FUEL_GAUGE_007", DEV_FUEL_GAUGE_007},
    {"DEV_FUEL_GAUGE_008", DEV_FUEL_GAUGE_008},
    {"DEV_FUEL_GAUGE_009", DEV_FUEL_GAUGE_009},
    {"DEV_FUEL_GAUGE_00A", DEV_FUEL_GAUGE_00A},
    {"DEV_FUEL_FLOW_GAUGE_001", DEV_FUEL_FLOW_GAUGE_001},
    {"DEV_FUEL_FLOW_GAUGE_002", DEV_FUEL_FLOW_GAUGE_002},
    {"DEV_FUEL_FLOW_GAUGE_003", DEV_FUEL_FLOW_GAUGE_003},
    {"DEV_FUEL_FLOW_GAUGE_004", DEV_FUEL_FLOW_GAUGE_004},
    {"DEV_FUEL_FLOW_GAUGE_005", DEV_FUEL_FLOW_GAUGE_005},
    {"DEV_FUEL_FLOW_GAUGE_006", DEV_FUEL_FLOW_GAUGE_006},
    {"DEV_FUEL_FLOW_GAUGE_007", DEV_FUEL_FLOW_GAUGE_007},
    {"DEV_FUEL_FLOW_GAUGE_008", DEV_FUEL_FLOW_GAUGE_008},
    {"DEV_FUEL_FLOW_GAUGE_009", DEV_FUEL_FLOW_GAUGE_009},
    {"DEV_FUEL_FLOW_GAUGE_00A", DEV_FUEL_FLOW_GAUGE_00A},
    {"DEV_TEMP_PRESSURE_GAUGE_001", DEV_TEMP_PRESSURE_GAUGE_001},
    {"DEV_TEMP_PRESSURE_GAUGE_002", DEV_TEMP_PRESSURE_GAUGE_002},
    {"DEV_TEMP_PRESSURE_GAUGE_003", DEV_TEMP_PRESSURE_GAUGE_003},
    {"DEV_TEMP_PRESSURE_GAUGE_004", DEV_TEMP_PRESSURE_GAUGE_004},
    {"DEV_TEMP_PRESSURE_GAUGE_005", DEV_TEMP_PRESSURE_GAUGE_005},
    {"DEV_TEMP_PRESSURE_GAUGE_006", DEV_TEMP_PRESSURE_GAUGE_006},
    {"DEV_TEMP_PRESSURE_GAUGE_007", DEV_TEMP_PRESSURE_GAUGE_007},
    {"DEV_TEMP_PRESSURE_GAUGE_008", DEV_TEMP_PRESSURE_GAUGE_008},
    {"DEV_TEMP_PRESSURE_GAUGE_009", DEV_TEMP_PRESSURE_GAUGE_009},
    {"DEV_TEMP_PRESSURE_GAUGE_00A", DEV_TEMP_PRESSURE_GAUGE_00A},
    {"DEV_PULL_AMMETER_GAUGE_001", DEV_PULL_AMMETER_GAUGE_001},
    {"DEV_PULL_AMMETER_GAUGE_002", DEV_PULL_AMMETER_GAUGE_002},
    {"DEV_PULL_AMMETER_GAUGE_003", DEV_PULL_AMMETER_GAUGE_003},
    {"DEV_PULL_AMMETER_GAUGE_004", DEV_PULL_AMMETER_GAUGE_004},
    {"DEV_PULL_AMMETER_GAUGE_005", DEV_PULL_AMMETER_GAUGE_005},
    {"DEV_PULL_AMMETER_GAUGE_006", DEV_PULL_AMMETER_GAUGE_006},
    {"DEV_PULL_AMMETER_GAUGE_007", DEV_PULL_AMMETER_GAUGE_007},
    {"DEV_PULL_AMMETER_GAUGE_008", DEV_PULL_AMMETER_GAUGE_008},
    {"DEV_PULL_AMMETER_GAUGE_009", DEV_PULL_AMMETER_GAUGE_009},
    {"DEV_PULL_AMMETER_GAUGE_00A", DEV_PULL_AMMETER_GAUGE_00A},
    {"DEV_TURN_COORDINATOR_GAUGE_001", DEV_TURN_COORDINATOR_GAUGE_001},
    {"DEV_TURN_COORDINATOR_GAUGE_002", DEV_TURN_COORDINATOR_GAUGE_002},
    {"DEV_TURN_COORDINATOR_GAUGE_003", DEV_TURN_COORDINATOR_GAUGE_003},
    {"DEV_TURN_COORDINATOR_GAUGE_004", DEV_TURN_COORDINATOR_GAUGE_004},
    {"DEV_TURN_COORDINATOR_GAUGE_005", DEV_TURN_COORDINATOR_GAUGE_005},
    {"DEV_TURN_COORDINATOR_GAUGE_006", DEV_TURN_COORDINATOR_GAUGE_006},
    {"DEV_TURN_COORDINATOR_GAUGE_007", DEV_TURN_COORDINATOR_GAUGE_007},
    {"DEV_TURN_COORDINATOR_GAUGE_008", DEV_TURN_COORDINATOR_GAUGE_008},
    {"DEV_TURN_COORDINATOR_GAUGE_009", DEV_TURN_COORDINATOR_GAUGE_009},
    {"DEV_HEADING_INDICATOR_GAUGE_001", DEV_HEADING_INDICATOR_GAUGE_001},
    {"DEV_HEADING_INDICATOR_GAUGE_002", DEV_HEADING_INDICATOR_GAUGE_002},
    {"DEV_HEADING_INDICATOR_GAUGE_003", DEV_HEADING_INDICATOR_GAUGE_003},
    {"DEV_HEADING_INDICATOR_GAUGE_004", DEV_HEADING_INDICATOR_GAUGE_004},
    {"DEV_HEADING_INDICATOR_GAUGE_005", DEV_HEADING_INDICATOR_GAUGE_005},
    {"DEV_HEADING_INDICATOR_GAUGE_006", DEV_HEADING_INDICATOR_GAUGE_006},
    {"DEV_HEADING_INDICATOR_GAUGE_007", DEV_HEADING_INDICATOR_GAUGE_007},
    {"DEV_HEADING_INDICATOR_GAUGE_008", DEV_HEADING_INDICATOR_GAUGE_008},
    {"DEV_HEADING_INDICATOR_GAUGE_009", DEV_HEADING_INDICATOR_GAUGE_009},
    {"DEV_HEADING_INDICATOR_GAUGE_00A", DEV_HEADING_INDICATOR_GAUGE_00A},
    {"DEV_VOR1_INDICATOR_GAUGE_001", DEV_VOR1_INDICATOR_GAUGE_001},
    {"DEV_VOR1_INDICATOR_GAUGE_002", DEV_VOR1_INDICATOR_GAUGE_002},
    {"DEV_VOR1_INDICATOR_GAUGE_003", DEV_VOR1_INDICATOR_GAUGE_003},
    {"DEV_VOR1_INDICATOR_GAUGE_004", DEV_VOR1_INDICATOR_GAUGE_004},
    {"DEV_VOR1_INDICATOR_GAUGE_005", DEV_VOR1_INDICATOR_GAUGE_005},
    {"DEV_VOR1_INDICATOR_GAUGE_006", DEV_VOR1_INDICATOR_GAUGE_006},
    {"DEV_VOR1_INDICATOR_GAUGE_007", DEV_VOR1_INDICATOR_GAUGE_007},
    {"DEV_VOR1_INDICATOR_GAUGE_008", DEV_VOR1_INDICATOR_GAUGE_008},
    {"DEV_VOR1_INDICATOR_GAUGE_009", DEV_VOR1_INDICATOR_GAUGE_009},
    {"DEV_VOR1_INDICATOR_GAUGE_00A", DEV_VOR1_INDICATOR_GAUGE_00A},
    {"DEV_VOR1_INDICATOR_GAUGE_00B", DEV_VOR1_INDICATOR_GAUGE_00B},
    {"DEV_VOR1_INDICATOR_GAUGE_00C", DEV_VOR1_INDICATOR_GAUGE_00C},
    {"DEV_VOR1_INDICATOR_GAUGE_00D", DEV_VOR1_INDICATOR_GAUGE_00D},
    {"DEV_VOR1_INDICATOR_GAUGE_00E", DEV_VOR1_INDICATOR_GAUGE_00E},
    {"DEV_VOR2_INDICATOR_GAUGE_001", DEV_VOR2_INDICATOR_GAUGE_001},
    {"DEV_VOR2_INDICATOR_GAUGE_002", DEV_VOR2_INDICATOR_GAUGE_002},
    {"DEV_VOR2_INDICATOR_GAUGE_003", DEV_VOR2_INDICATOR_GAUGE_003},
    {"DEV_VOR2_INDICATOR_GAUGE_004", DEV_VOR2_INDICATOR_GAUGE_004},
    {"DEV_VOR2_INDICATOR_GAUGE_005", DEV_VOR2_INDICATOR_GAUGE_005},
    {"DEV_VOR2_INDICATOR_GAUGE_006", DEV_VOR2_INDICATOR_GAUGE_006},
    {"DEV_VOR2_INDICATOR_GAUGE_007", DEV_VOR2_INDICATOR_GAUGE_007},
    {"DEV_VOR2_INDICATOR_GAUGE_008", DEV_VOR2_INDICATOR_GAUGE_008},
    {"DEV_VOR2_INDICATOR_GAUGE_009", DEV_VOR2_INDICATOR_GAUGE_009},
    {"DEV_VOR2_INDICATOR_GAUGE_00A", DEV_VOR2_INDICATOR_GAUGE_00A},
    {"DEV_VOR2_INDICATOR_GAUGE_00B", DEV_VOR2_INDICATOR_GAUGE_00B},
    {"DEV_VOR2_INDICATOR_GAUGE_00C", DEV_VOR2_INDICATOR_GAUGE_00C},
    {"DEV_ADF_INDICATOR_GAUGE_001", DEV_ADF_INDICATOR_GAUGE_001},
    {"DEV_ADF_INDICATOR_GAUGE_002", DEV_ADF_INDICATOR_GAUGE_002},
    {"DEV_ADF_INDICATOR_GAUGE_003", DEV_ADF_INDICATOR_GAUGE_003},
    {"DEV_ADF_INDICATOR_GAUGE_004", DEV_ADF_INDICATOR_GAUGE_004},
    {"DEV_ADF_INDICATOR_GAUGE_005", DEV_ADF_INDICATOR_GAUGE_005},
    {"DEV_ADF_INDICATOR_GAUGE_006", DEV_ADF_INDICATOR_GAUGE_006},
    {"DEV_ADF_INDICATOR_GAUGE_007", DEV_ADF_INDICATOR_GAUGE_007},
    {"DEV_ADF_INDICATOR_GAUGE_008", DEV_ADF_INDICATOR_GAUGE_008},
    {"DEV_ADF_INDICATOR_GAUGE_009", DEV_ADF_INDICATOR_GAUGE_009},
    {"DEV_VERTICAL_SPEED_GAUGE_001", DEV_VERTICAL_SPEED_GAUGE_001},
    {"DEV_VERTICAL_SPEED_GAUGE_002", DEV_VERTICAL_SPEED_GAUGE_002},
    {"DEV_VERTICAL_SPEED_GAUGE_003", DEV_VERTICAL_SPEED_GAUGE_003},
    {"DEV_VERTICAL_SPEED_GAUGE_004", DEV_VERTICAL_SPEED_GAUGE_004},
    {"DEV_VERTICAL_SPEED_GAUGE_005", DEV_VERTICAL_SPEED_GAUGE_005},
    {"DEV_VERTICAL_SPEED_GAUGE_006", DEV_VERTICAL_SPEED_GAUGE_006},
    {"DEV_VERTICAL_SPEED_GAUGE_007", DEV_VERTICAL_SPEED_GAUGE_007},
    {"DEV_VERTICAL_SPEED_GAUGE_008", DEV_VERTICAL_SPEED_GAUGE_008},
    {"DEV_TACHMETER_GAUGE_001", DEV_TACHMETER_GAUGE_001},
    {"DEV_TACHMETER_GAUGE_002", DEV_TACHMETER_GAUGE_002},
    {"DEV_TACHMETER_GAUGE_003", DEV_TACHMETER_GAUGE_003},
    {"DEV_TACHMETER_GAUGE_004", DEV_TACHMETER_GAUGE_004},
    {"DEV_TACHMETER_GAUGE_005", DEV_TACHMETER_GAUGE_005},
    {"DEV_TACHMETER_GAUGE_006", DEV_TACHMETER_GAUGE_006},
    {"DEV_TACHMETER_GAUGE_007", DEV_TACHMETER_GAUGE_007},
    {"DEV_TACHMETER_GAUGE_008", DEV_TACHMETER_GAUGE_008},
    {"DEV_TACHMETER_GAUGE_009", DEV_TACHMETER_GAUGE_009},
    {"DEV_KMA26_RADIO_001", DEV_KMA26_RADIO_001},
    {"DEV_KMA26_RADIO_002", DEV_KMA26_RADIO_002},
    {"DEV_KMA26_RADIO_003", DEV_KMA26_RADIO_003},
    {"DEV_KMA26_RADIO_004", DEV_KMA26_RADIO_004},
    {"DEV_KMA26_RADIO_005", DEV_KMA26_RADIO_005},
    {"DEV_KMA26_RADIO_006", DEV_KMA26_RADIO_006},
    {"DEV_KMA26_RADIO_007", DEV_KMA26_RADIO_007},
    {"DEV_KX155A_RADIO_001", DEV_KX155A_RADIO_001},
    {"DEV_KX155A_RADIO_002", DEV_KX155A_RADIO_002},
    {"DEV_KX155A_RADIO_003", DEV_KX155A_RADIO_003},
    {"DEV_KX155A_RADIO_004", DEV_KX155A_RADIO_004},
    {"DEV_KX155A_RADIO_005", DEV_KX155A_RADIO_005},
    {"DEV_KX155A_RADIO_006", DEV_KX155A_RADIO_006},
    {"DEV_KX155A_RADIO_007", DEV_KX155A_RADIO_007},
    {"DEV_KX155A_RADIO2_001", DEV_KX155A_RADIO2_001},
    {"DEV_KX155A_RADIO2_002", DEV_KX155A_RADIO2_002},
    {"DEV_KX155A_RADIO2_003", DEV_KX155A_RADIO2_003},
    {"DEV_KX155A_RADIO2_004", DEV_KX155A_RADIO2_004},
    {"DEV_KX155A_RADIO2_005", DEV_KX155A_RADIO2_005},
    {"DEV_KX155A_RADIO2_006", DEV_KX155A_RADIO2_006},
    {"DEV_KX155A_RADIO2_007", DEV_KX155A_RADIO2_007},
    {"DEV_KR87_RADIO_001", DEV_KR87_RADIO_001},
    {"DEV_KR87_RADIO_002", DEV_KR87_RADIO_002},
    {"DEV_KR87_RADIO_003", DEV_KR87_RADIO_003},
    {"DEV_KR87_RADIO_004", DEV_KR87_RADIO_004},
    {"DEV_KR87_RADIO_005", DEV_KR87_RADIO_005},
    {"DEV_KR87_RADIO_006", DEV_KR87_RADIO_006},
    {"DEV_KR87_RADIO_007", DEV_KR87_RADIO_007},
    {"DEV_KT76C_RADIO_001", DEV_KT76C_RADIO_001},
    {"DEV_KT76C_RADIO_002", DEV_KT76C_RADIO_002},
    {"DEV_KT76C_RADIO_003", DEV_KT76C_RADIO_003},
    {"DEV_KT76C_RADIO_004", DEV_KT76C_RADIO_004},
    {"DEV_KT76C_RADIO_005", DEV_KT76C_RADIO_005},
    {"DEV_KT76C_RADIO_006", DEV_KT76C_RADIO_006},
    {"DEV_KT76C_RADIO_007", DEV_KT76C_RADIO_007},
    {"DEV_KAP140_RADIO_001", DEV_KAP140_RADIO_001},
    {"DEV_KAP140_RADIO_002", DEV_KAP140_RADIO_002},
    {"DEV_KAP140_RADIO_003", DEV_KAP140_RADIO_003},
    {"DEV_KAP140_RADIO_004", DEV_KAP140_RADIO_004},
    {"DEV_KAP140_RADIO_005", DEV_KAP140_RADIO_005},
    {"DEV_KAP140_RADIO_006", DEV_KAP140_RADIO_006},
    {"DEV_KAP140_RADIO_007", DEV_KAP140_RADIO_007},
    {"DEV_KN62A_RADIO_001", DEV_KN62A_RADIO_001},
    {"DEV_KN62A_RADIO_002", DEV_KN62A_RADIO_002},
    {"DEV_KN62A_RADIO_003", DEV_KN62A_RADIO_003},
    {"DEV_KN62A_RADIO_004", DEV_KN62A_RADIO_004},
    {"DEV_KN62A_RADIO_005", DEV_KN62A_RADIO_005},
    {"DEV_KN62A_RADIO_006", DEV_KN62A_RADIO_006},
    {"DEV_KN62A_RADIO_007", DEV_KN62A_RADIO_007},
    {"DEV_WARN_PANEL_002", DEV_WARN_PANEL_002},
    {"DEV_WARN_PANEL_003", DEV_WARN_PANEL_003},
    {"DEV_WARN_PANEL_007", DEV_WARN_PANEL_007},
    {"DEV_BELL206_YOKE_001", DEV_BELL206_YOKE_001},
    {"DEV_BELL206_YOKE_002", DEV_BELL206_YOKE_002},
    {"DEV_BELL206_YOKE_003", DEV_BELL206_YOKE_003},
    {"DEV_BELL206_YOKE_004", DEV_BELL206_YOKE_004},
    {"DEV_BELL206_YOKE_005", DEV_BELL206_YOKE_005},
    {"DEV_BELL206_YOKE_006", DEV_BELL206_YOKE_006},
    {"DEV_BELL206_RUDDER_001", DEV_BELL206_RUDDER_001},
    {"DEV_BELL206_RUDDER_002", DEV_BELL206_RUDDER_002},
    {"DEV_BELL206_RUDDER_003", DEV_BELL206_RUDDER_003},
    {"DEV_BELL206_RUDDER_004", DEV_BELL206_RUDDER_004},
    {"DEV_BELL206_RUDDER_005", DEV_BELL206_RUDDER_005},
    {"DEV_BELL206_PITCH_LEVER_001", DEV_BELL206_PITCH_LEVER_001},
    {"DEV_BELL206_PITCH_LEVER_002", DEV_BELL206_PITCH_LEVER_002},
    {"DEV_BELL206_PITCH_LEVER_003", DEV_BELL206_PITCH_LEVER_003},
    {"DEV_BELL206_PITCH_LEVER_004", DEV_BELL206_PITCH_LEVER_004},
    {"DEV_BELL206_PITCH_LEVER_005", DEV_BELL206_PITCH_LEVER_005},
    {"DEV_BELL206_PITCH_LEVER_006", DEV_BELL206_PITCH_LEVER_006},
    {"DEV_DA40NG_001", DEV_DA40NG_001},
    {"DEV_DA40NG_002", DEV_DA40NG_002},
    {"DEV_DA40NG_003", DEV_DA40NG_003},
    {"DEV_DA40NG_004", DEV_DA40NG_004},
    {"DEV_DA40NG_005", DEV_DA40NG_005},
    {"DEV_DA40NG_006", DEV_DA40NG_006},
    {"DEV_DA40NG_007", DEV_DA40NG_007},
    {"DEV_DA40NG_008", DEV_DA40NG_008},
    {"DEV_DA40NG_009", DEV_DA40NG_009},
    {"DEV_DA40NG_00A", DEV_DA40NG_00A},
    {"DEV_DA40NG_00B", DEV_DA40NG_00B},
    {"DEV_DA40NG_00C", DEV_DA40NG_00C},
    {"DEV_DA40NG_00D", DEV_DA40NG_00D},
    {"DEV_DA40NG_00E", DEV_DA40NG_00E},
    {"DEV_DA40NG_00F", DEV_DA40NG_00F},
    {"DEV_DA40NG_010", DEV_DA40NG_010},
    {"DEV_DA40NG_011", DEV_DA40NG_011},
    {"DEV_DA42NG_001", DEV_DA42NG_001},
    {"DEV_DA42NG_002", DEV_DA42NG_002},
    {"DEV_DA42NG_003", DEV_DA42NG_003},
    {"DEV_DA42NG_004", DEV_DA42NG_004},
    {"DEV_DA42NG_005", DEV_DA42NG_005},
    {"DEV_DA42NG_006", DEV_DA42NG_006},
    {"DEV_DA42NG_007", DEV_DA42NG_007},
    {"DEV_DA42NG_008", DEV_DA42NG_008},
    {"DEV_DA42NG_009", DEV_DA42NG_009},
    {"DEV_DA42NG_00A", DEV_DA42NG_00A},
    {"DEV_DA42NG_00E", DEV_DA42NG_00E},
    {"DEV_DA42NG_00F", DEV_DA42NG_00F},
    {"DEV_DA42NG_010", DEV_DA42NG_010},
    {"DEV_DA42NG_011", DEV_DA42NG_011},
    {"DEV_DA42NG_012", DEV_DA42NG_012},
    {"DEV_DA42NG_013", DEV_DA42NG_013},
    {"DEV_DA42NG_014", DEV_DA42NG_014},
    {"DEV_DA42NG_015", DEV_DA42NG_015},
    {"DEV_DA42NG_016", DEV_DA42NG_016},
    {"DEV_DA42NG_017", DEV_DA42NG_017},
    {"DEV_DA42NG_018", DEV_DA42NG_018},
    {"SUB_VERSION_001", SUB_VERSION_001},
    {"SUB_HOST_001", SUB_HOST_001},
    {"SUB_SIM_001", SUB_SIM_001},
    {"SUB_SIM_002", SUB_SIM_002},
    {"SUB_SIM_003", SUB_SIM_003},
    {"SUB_SIM_004", SUB_SIM_004},
    {"SUB_SIM_005", SUB_SIM_005},
    {"SUB_SIM_006", SUB_SIM_006},
    {"SUB_SIM_007", SUB_SIM_007},
    {"SUB_SIM_008", SUB_SIM_008},
    {"SUB_SIM_009", SUB_SIM_009},
    {"SUB_SIM_00A", SUB_SIM_00A},
    {"SUB_G1K_PFD_001", SUB_G1K_PFD_001},
    {"SUB_G1K_PFD_002", SUB_G1K_PFD_002},
    {"SUB_G1K_MFD_001", SUB_G1K_MFD_001},
    {"SUB_G1K_MFD_002", SUB_G1K_MFD_002},
    {"SUB_G1K_AUDIO_001", SUB_G1K_AUDIO_001},
    {"SUB_G1K_AUDIO_002", SUB_G1K_AUDIO_002},
    {"SUB_SWITCH_PANEL_001", SUB_SWITCH_PANEL_001},
    {"SUB_SWITCH_PANEL_002", SUB_SWITCH_PANEL_002},
    {"SUB_THROTTLE_PANEL_001", SUB_THROTTLE_PANEL_001},
    {"SUB_THROTTLE_PANEL_002", SUB_THROTTLE_PANEL_002},
    {"SUB_BREAKER_PANEL_001", SUB_BREAKER_PANEL_001},
    {"SUB_BREAKER_PANEL_002", SUB_BREAKER_PANEL_002},
    {"SUB_YOKE_001", SUB_YOKE_001},
    {"SUB_YOKE_002", SUB_YOKE_002},
    {"SUB_RUDDER_001", SUB_RUDDER_001},
    {"SUB_RUDDER_002", SUB_RUDDER_002},
    {"SUB_TRIM_001", SUB_TRIM_001},
    {"SUB_TRIM_002", SUB_TRIM_002},
    {"SUB_FAULT_001", SUB_FAULT_001},
    {"SUB_POWER_001", SUB_POWER_001},
    {"SUB_ELEC_MODEL_001", SUB_ELEC_MODEL_001},
    {"SUB_G1K_SIM_DATA_001", SUB_G1K_SIM_DATA_001},
    {"SUB_ADDON_DATA_001", SUB_ADDON_DATA_001},
    {"SUB_ADDON_DATA_002", SUB_ADDON_DATA_002},
    {"SUB_AIRSPEED_GAUGE_001", SUB_AIRSPEED_GAUGE_001},
    {"SUB_AIRSPEED_GAUGE_002", SUB_AIRSPEED_GAUGE_002},
    {"SUB_ALTIMETER_GAUGE_001", SUB_ALTIMETER_GAUGE_001},
    {"SUB_ALTIMETER_GAUGE_002", SUB_ALTIMETER_GAUGE_002},
    {"SUB_ATTITUDE_GAUGE_001", SUB_ATTITUDE_GAUGE_001},
    {"SUB_ATTITUDE_GAUGE_002", SUB_ATTITUDE_GAUGE_002},
    {"SUB_COMPASS_GAUGE_001", SUB_COMPASS_GAUGE_001},
    {"SUB_COMPASS_GAUGE_002", SUB_COMPASS_GAUGE_002},
    {"SUB_CONSOLE_001", SUB_CONSOLE_001},
    {"SUB_CONSOLE_002", SUB_CONSOLE_002},
    {"SUB_DIGITAL_CLOCK_001", SUB_DIGITAL_CLOCK_001},
    {"SUB_DIGITAL_CLOCK_002", SUB_DIGITAL_CLOCK_002},
    {"SUB_FUEL_GAUGE_001", SUB_FUEL_GAUGE_001},
    {"SUB_FUEL_GAUGE_002", SUB_FUEL_GAUGE_002},
    {"SUB_FUEL_FLOW_GAUGE_001", SUB_FUEL_FLOW_GAUGE_001},
    {"SUB_FUEL_FLOW_GAUGE_002", SUB_FUEL_FLOW_GAUGE_002},
    {"SUB_TEMP_PRESSURE_GAUGE_001", SUB_TEMP_PRESSURE_GAUGE_001},
    {"SUB_TEMP_PRESSURE_GAUGE_002", SUB_TEMP_PRESSURE_GAUGE_002},
    {"SUB_PULL_AMMETER_GAUGE_001", SUB_PULL_AMMETER_GAUGE_001},
    {"SUB_PULL_AMMETER_GAUGE_002", SUB_PULL_AMMETER_GAUGE_002},
    {"SUB_TURN_COORDINATOR_GAUGE_001", SUB_TURN_COORDINATOR_GAUGE_001},
    {"SUB_TURN_COORDINATOR_GAUGE_002", SUB_TURN_COORDINATOR_GAUGE_002},
    {"SUB_HEADING_INDICATOR_GAUGE_001", SUB_HEADING_INDICATOR_GAUGE_001},
    {"SUB_HEADING_INDICATOR_GAUGE_002", SUB_HEADING_INDICATOR_GAUGE_002},
    {"SUB_VOR1_INDICATOR_GAUGE_001", SUB_VOR1_INDICATOR_GAUGE_001},
    {"SUB_VOR1_INDICATOR_GAUGE_002", SUB_VOR1_INDICATOR_GAUGE_002},
    {"SUB_VOR2_INDICATOR_GAUGE_001", SUB_VOR2_INDICATOR_GAUGE_001},
    {"SUB_VOR2_INDICATOR_GAUGE_002", SUB_VOR2_INDICATOR_GAUGE_002},
    {"SUB_ADF_INDICATOR_GAUGE_001", SUB_ADF_INDICATOR_GAUGE_001},
    {"SUB_ADF_INDICATOR_GAUGE_002", SUB_ADF_INDICATOR_GAUGE_002},
    {"SUB_VERTICAL_SPEED_GAUGE_001", SUB_VERTICAL_SPEED_GAUGE_001},
    {"SUB_VERTICAL_SPEED_GAUGE_002", SUB_VERTICAL_SPEED_GAUGE_002},
    {"SUB_TACHMETER_GAUGE_001", SUB_TACHMETER_GAUGE_001},
    {"SUB_TACHMETER_GAUGE_002", SUB_TACHMETER_GAUGE_002},
    {"SUB_KMA26_RADIO_001", SUB_KMA26_RADIO_001},
    {"SUB_KMA26_RADIO_002", SUB_KMA26_RADIO_002},
    {"SUB_KX155A_RADIO_001", SUB_KX155A_RADIO_001},
    {"SUB_KX155A_RADIO_002", SUB_KX155A_RADIO_002},
    {"SUB_KX155A_RADIO2_001", SUB_KX155A_RADIO2_001},
    {"SUB_KX155A_RADIO2_002", SUB_KX155A_RADIO2_002},
    {"SUB_KR87_RADIO_001", SUB_KR87_RADIO_001},
    {"SUB_KR87_RADIO_002", SUB_KR87_RADIO_002},
    {"SUB_KT76C_RADIO_001", SUB_KT76C_RADIO_001},
    {"SUB_KT76C_RADIO_002", SUB_KT76C_RADIO_002},
    {"SUB_KAP140_RADIO_001", SUB_KAP140_RADIO_001},
    {"SUB_KAP140_RADIO_002", SUB_KAP140_RADIO_002},
    {"SUB_KN62A_RADIO_001", SUB_KN62A_RADIO_001},
    {"SUB_KN62A_RADIO_002", SUB_KN62A_RADIO_002},
    {"SUB_WARN_PANEL_001", SUB_WARN_PANEL_001},
    {"SUB_WARN_PANEL_002", SUB_WARN_PANEL_002},
    {"SUB_BELL206_YOKE_001", SUB_BELL206_YOKE_001},
    {"SUB_BELL206_YOKE_002", SUB_BELL206_YOKE_002},
    {"SUB_BELL206_RUDDER_001", SUB_BELL206_RUDDER_001},
    {"SUB_BELL206_RUDDER_002", SUB_BELL206_RUDDER_002},
    {"SUB_BELL206_PITCH_LEVER_001", SUB_BELL206_PITCH_LEVER_001},
    {"SUB_BELL206_PITCH_LEVER_002", SUB_BELL206_PITCH_LEVER_002},
    {"SUB_DA40NG_001", SUB_DA40NG_001},
    {"SUB_DA40NG_002", SUB_DA40NG_002},
    {"SUB_DA42NG_001", SUB_DA42NG_001},
    {"SUB_DA42NG_002", SUB_DA42NG_002},
    {"RPT_HOST_001", RPT_HOST_001},
    {"RPT_HOST_003", RPT_HOST_003},
    {"RPT_SIM_001", RPT_SIM_001},
    {"RPT_SIM_004", RPT_SIM_004},
    {"RPT_SIM_005", RPT_SIM_005},
    {"RPT_SIM_006", RPT_SIM_006},
    {"RPT_SIM_007", RPT_SIM_007},
    {"RPT_SIM_008", RPT_SIM_008},
    {"RPT_SIM_009", RPT_SIM_009},
    {"RPT_SIM_00A", RPT_SIM_00A},
    {"RPT_G1K_PFD_001", RPT_G1K_PFD_001},
    {"RPT_G1K_PFD_002", RPT_G1K_PFD_002},
    {"RPT_G1K_PFD_003", RPT_G1K_PFD_003},
    {"RPT_G1K_PFD_004", RPT_G1K_PFD_004},
    {"RPT_G1K_PFD_005", RPT_G1K_PFD_005},
    {"RPT_G1K_PFD_006", RPT_G1K_PFD_006},
    {"RPT_G1K_PFD_007", RPT_G1K_PFD_007},
    {"RPT_G1K_PFD_008", RPT_G1K_PFD_008},
    {"RPT_G1K_PFD_009", RPT_G1K_PFD_009},
    {"RPT_G1K_PFD_00A", RPT_G1K_PFD_00A},
    {"RPT_G1K_PFD_00B", RPT_G1K_PFD_00B},
    {"RPT_G1K_PFD_00C", RPT_G1K_PFD_00C},
    {"RPT_G1K_PFD_00D", RPT_G1K_PFD_00D},
    {"RPT_G1K_PFD_00E", RPT_G1K_PFD_00E},
    {"RPT_G1K_PFD_00F", RPT_G1K_PFD_00F},
    {"RPT_G1K_PFD_010", RPT_G1K_PFD_010},
    {"RPT_G1K_PFD_011", RPT_G1K_PFD_011},
    {"RPT_G1K_PFD_012", RPT_G1K_PFD_012},
    {"RPT_G1K_PFD_013", RPT_G1K_PFD_013},
    {"RPT_G1K_PFD_014", RPT_G1K_PFD_014},
    {"RPT_G1K_PFD_015", RPT_G1K_PFD_015},
    {"RPT_G1K_PFD_016", RPT_G1K_PFD_016},
    {"RPT_G1K_PFD_017", RPT_G1K_PFD_017},
    {"RPT_G1K_PFD_018", RPT_G1K_PFD_018},
    {"RPT_G1K_PFD_019", RPT_G1K_PFD_019},
    {"RPT_G1K_PFD_01A", RPT_G1K_PFD_01A},
    {"RPT_G1K_PFD_01B", RPT_G1K_PFD_01B},
    {"RPT_G1K_PFD_01C", RPT_G1K_PFD_01C},
    {"RPT_G1K_PFD_01D", RPT_G1K_PFD_01D},
    {"RPT_G1K_PFD_01E", RPT_G1K_PFD_01E},
    {"RPT_G1K_PFD_01F", RPT_G1K_PFD_01F},
    {"RPT_G1K_PFD_020", RPT_G1K_PFD_020},
    {"RPT_G1K_PFD_021", RPT_G1K_PFD_021},
    {"RPT_G1K_PFD_022", RPT_G1K_PFD_022},
    {"RPT_G1K_PFD_023", RPT_G1K_PFD_023},
    {"RPT_G1K_PFD_024", RPT_G1K_PFD_024},
    {"RPT_G1K_PFD_025", RPT_G1K_PFD_025},
    {"RPT_G1K_PFD_026", RPT_G1K_PFD_026},
    {"RPT_G1K_PFD_027", RPT_G1K_PFD_027},
    {"RPT_G1K_PFD_028", RPT_G1K_PFD_028},
    {"RPT_G1K_PFD_029", RPT_G1K_PFD_029},
    {"RPT_G1K_PFD_02A", RPT_G1K_PFD_02A},
    {"RPT_G1K_PFD_02B", RPT_G1K_PFD_02B},
    {"RPT_G1K_PFD_02C", RPT_G1K_PFD_02C},
    {"RPT_G1K_PFD_02D", RPT_G1K_PFD_02D},
    {"RPT_G1K_PFD_02E", RPT_G1K_PFD_02E},
    {"RPT_G1K_MFD_001", RPT_G1K_MFD_001},
    {"RPT_G1K_MFD_002", RPT_G1K_MFD_002},
    {"RPT_G1K_MFD_003", RPT_G1K_MFD_003},
    {"RPT_G1K_MFD_004", RPT_G1K_MFD_004},
    {"RPT_G1K_MFD_005", RPT_G1K_MFD_005},
    {"RPT_G1K_MFD_006", RPT_G1K_MFD_006},
    {"RPT_G1K_MFD_007", RPT_G1K_MFD_007},
    {"RPT_G1K_MFD_008", RPT_G1K_MFD_008},
    {"RPT_G1K_MFD_009", RPT_G1K_MFD_009},
    {"RPT_G1K_MFD_00A", RPT_G1K_MFD_00A},
    {"RPT_G1K_MFD_00B", RPT_G1K_MFD_00B},
    {"RPT_G1K_MFD_00C", RPT_G1K_MFD_00C},
    {"RPT_G1K_MFD_00D", RPT_G1K_MFD_00D},
    {"RPT_G1K_MFD_00E", RPT_G1K_MFD_00E},
    {"RPT_G1K_MFD_00F", RPT_G1K_MFD_00F},
    {"RPT_G1K_MFD_010", RPT_G1K_MFD_010},
    {"RPT_G1K_MFD_011", RPT_G1K_MFD_011},
    {"RPT_G1K_MFD_012", RPT_G1K_MFD_012},
    {"RPT_G1K_MFD_013", RPT_G1K_MFD_013},
    {"RPT_G1K_MFD_014", RPT_G1K_MFD_014},
    {"RPT_G1K_MFD_015", RPT_G1K_MFD_015},
    {"RPT_G1K_MFD_016", RPT_G1K_MFD_016},
    {"RPT_G1K_MFD_017", RPT_G1K_MFD_017},
    {"RPT_G1K_MFD_018", RPT_G1K_MFD_018},
    {"RPT_G1K_MFD_019", RPT_G1K_MFD_019},
    {"RPT_G1K_MFD_01A", RPT_G1K_MFD_01A},
    {"RPT_G1K_MFD_01B", RPT_G1K_MFD_01B},
    {"RPT_G1K_MFD_01C", RPT_G1K_MFD_01C},
    {"RPT_G1K_MFD_01D", RPT_G1K_MFD_01D},
    {"RPT_G1K_MFD_01E", RPT_G1K_MFD_01E},
    {"RPT_G1K_MFD_01F", RPT_G1K_MFD_01F},
    {"RPT_G1K_MFD_020", RPT_G1K_MFD_020},
    {"RPT_G1K_MFD_021", RPT_G1K_MFD_021},
    {"RPT_G1K_MFD_022", RPT_G1K_MFD_022},
    {"RPT_G1K_MFD_023", RPT_G1K_MFD_023},
    {"RPT_G1K_MFD_024", RPT_G1K_MFD_024},
    {"RPT_G1K_MFD_025", RPT_G1K_MFD_025},
    {"RPT_G1K_MFD_026", RPT_G1K_MFD_026},
    {"RPT_G1K_MFD_027", RPT_G1K_MFD_027},
    {"RPT_G1K_MFD_028", RPT_G1K_MFD_028},
    {"RPT_G1K_MFD_029", RPT_G1K_MFD_029},
    {"RPT_G1K_MFD_02A", RPT_G1K_MFD_02A},
    {"RPT_G1K_MFD_02B", RPT_G1K_MFD_02B},
    {"RPT_G1K_MFD_02C", RPT_G1K_MFD_02C},
    {"RPT_G1K_MFD_02D", RPT_G1K_MFD_02D},
    {"RPT_G1K_MFD_02E", RPT_G1K_MFD_02E},
    {"RPT_G1K_AUDIO_001", RPT_G1K_AUDIO_001},
    {"RPT_G1K_AUDIO_002", RPT_G1K_AUDIO_002},
    {"RPT_G1K_AUDIO_003", RPT_G1K_AUDIO_003},
    {"RPT_G1K_AUDIO_004", RPT_G1K_AUDIO_004},
    {"RPT_G1K_AUDIO_005", RPT_G1K_AUDIO_005},
    {"RPT_G1K_AUDIO_006", RPT_G1K_AUDIO_006},
    {"RPT_G1K_AUDIO_007", RPT_G1K_AUDIO_007},
    {"RPT_G1K_AUDIO_008", RPT_G1K_AUDIO_008},
    {"RPT_G1K_AUDIO_009", RPT_G1K_AUDIO_009},
    {"RPT_G1K_AUDIO_00A", RPT_G1K_AUDIO_00A},
    {"RPT_G1K_AUDIO_00B", RPT_G1K_AUDIO_00B},
    {"RPT_G1K_AUDIO_00C", RPT_G1K_AUDIO_00C},
    {"RPT_G1K_AUDIO_00D", RPT_G1K_AUDIO_00D},
    {"RPT_G1K_AUDIO_00E", RPT_G1K_AUDIO_00E},
    {"RPT_G1K_AUDIO_00F", RPT_G1K_AUDIO_00F},
    {"RPT_G1K_AUDIO_010", RPT_G1K_AUDIO_010},
    {"RPT_G1K_AUDIO_011", RPT_G1K_AUDIO_011},
    {"RPT_G1K_AUDIO_012", RPT_G1K_AUDIO_012},
    {"RPT_G1K_AUDIO_013", RPT_G1K_AUDIO_013},
    {"RPT_G1K_AUDIO_014", RPT_G1K_AUDIO_014},
    {"RPT_G1K_AUDIO_015", RPT_G1K_AUDIO_015},
    {"RPT_G1K_AUDIO_016", RPT_G1K_AUDIO_016},
    {"RPT_G1K_AUDIO_017", RPT_G1K_AUDIO_017},
    {"RPT_G1K_AUDIO_018", RPT_G1K_AUDIO_018},
    {"RPT_G1K_AUDIO_019", RPT_G1K_AUDIO_019},
    {"RPT_G1K_AUDIO_01A", RPT_G1K_AUDIO_01A},
    {"RPT_G1K_AUDIO_01B", RPT_G1K_AUDIO_01B},
    {"RPT_G1K_AUDIO_01C", RPT_G1K_AUDIO_01C},
    {"RPT_G1K_AUDIO_01D", RPT_G1K_AUDIO_01D},
    {"RPT_G1K_AUDIO_01E", RPT_G1K_AUDIO_01E},
    {"RPT_SWITCH_PANEL_001", RPT_SWITCH_PANEL_001},
    {"RPT_SWITCH_PANEL_002", RPT_SWITCH_PANEL_002},
    {"RPT_SWITCH_PANEL_003", RPT_SWITCH_PANEL_003},
    {"RPT_SWITCH_PANEL_004", RPT_SWITCH_PANEL_004},
    {"RPT_SWITCH_PANEL_005", RPT_SWITCH_PANEL_005},
    {"RPT_SWITCH_PANEL_006", RPT_SWITCH_PANEL_006},
    {"RPT_SWITCH_PANEL_007", RPT_SWITCH_PANEL_007},
    {"RPT_SWITCH_PANEL_008", RPT_SWITCH_PANEL_008},
    {"RPT_SWITCH_PANEL_009", RPT_SWITCH_PANEL_009},
    {"RPT_SWITCH_PANEL_00A", RPT_SWITCH_PANEL_00A},
    {"RPT_SWITCH_PANEL_00B", RPT_SWITCH_PANEL_00B},
    {"RPT_SWITCH_PANEL_00C", RPT_SWITCH_PANEL_00C},
    {"RPT_SWITCH_PANEL_00D", RPT_SWITCH_PANEL_00D},
    {"RPT_SWITCH_PANEL_00E", RPT_SWITCH_PANEL_00E},
    {"RPT_SWITCH_PANEL_00F", RPT_SWITCH_PANEL_00F},
    {"RPT_SWITCH_PANEL_010", RPT_SWITCH_PANEL_010},
    {"RPT_SWITCH_PANEL_011", RPT_SWITCH_PANEL_011},
    {"RPT_SWITCH_PANEL_012", RPT_SWITCH_PANEL_012},
    {"RPT_SWITCH_PANEL_013", RPT_SWITCH_PANEL_013},
    {"RPT_SWITCH_PANEL_014", RPT_SWITCH_PANEL_014},
    {"RPT_SWITCH_PANEL_015", RPT_SWITCH_PANEL_015},
    {"RPT_SWITCH_PANEL_016", RPT_SWITCH_PANEL_016},
    {"RPT_SWITCH_PANEL_017", RPT_SWITCH_PANEL_017},
    {"RPT_SWITCH_PANEL_018", RPT_SWITCH_PANEL_018},
    {"RPT_SWITCH_PANEL_019", RPT_SWITCH_PANEL_019},
    {"RPT_SWITCH_PANEL_01A", RPT_SWITCH_PANEL_01A},
    {"RPT_SWITCH_PANEL_01B", RPT_SWITCH_PANEL_01B},
    {"RPT_THROTTLE_PANEL_001", RPT_THROTTLE_PANEL_001},
    {"RPT_THROTTLE_PANEL_002", RPT_THROTTLE_PANEL_002},
    {"RPT_THROTTLE_PANEL_003", RPT_THROTTLE_PANEL_003},
    {"RPT_THROTTLE_PANEL_004", RPT_THROTTLE_PANEL_004},
    {"RPT_THROTTLE_PANEL_005", RPT_THROTTLE_PANEL_005},
    {"RPT_THROTTLE_PANEL_006", RPT_THROTTLE_PANEL_006},
    {"RPT_THROTTLE_PANEL_007", RPT_THROTTLE_PANEL_007},
    {"RPT_THROTTLE_PANEL_008", RPT_THROTTLE_PANEL_008},
    {"RPT_THROTTLE_PANEL_009", RPT_THROTTLE_PANEL_009},
    {"RPT_THROTTLE_PANEL_00A", RPT_THROTTLE_PANEL_00A},
    {"RPT_THROTTLE_PANEL_00B", RPT_THROTTLE_PANEL_00B},
    {"RPT_THROTTLE_PANEL_00C", RPT_THROTTLE_PANEL_00C},
    {"RPT_THROTTLE_PANEL_00D", RPT_THROTTLE_PANEL_00D},
    {"RPT_THROTTLE_PANEL_00E", RPT_THROTTLE_PANEL_00E},
    {"RPT_THROTTLE_PANEL_00F", RPT_THROTTLE_PANEL_00F},
    {"RPT_THROTTLE_PANEL_010", RPT_THROTTLE_PANEL_010},
    {"RPT_THROTTLE_PANEL_011", RPT_THROTTLE_PANEL_011},
    {"RPT_THROTTLE_PANEL_012", RPT_THROTTLE_PANEL_012},
    {"RPT_THROTTLE_PANEL_013", RPT_THROTTLE_PANEL_013},
    {"RPT_BREAKER_PANEL_001", RPT_BREAKER_PANEL_001},
    {"RPT_BREAKER_PANEL_002", RPT_BREAKER_PANEL_002},
    {"RPT_BREAKER_PANEL_003", RPT_BREAKER_PANEL_003},
    {"RPT_BREAKER_PANEL_004", RPT_BREAKER_PANEL_004},
    {"RPT_BREAKER_PANEL_005", RPT_BREAKER_PANEL_005},
    {"RPT_BREAKER_PANEL_006", RPT_BREAKER_PANEL_006},
    {"RPT_BREAKER_PANEL_007", RPT_BREAKER_PANEL_007},
    {"RPT_BREAKER_PANEL_008", RPT_BREAKER_PANEL_008},
    {"RPT_BREAKER_PANEL_009", RPT_BREAKER_PANEL_009},
    {"RPT_BREAKER_PANEL_00A", RPT_BREAKER_PANEL_00A},
    {"RPT_BREAKER_PANEL_00B", RPT_BREAKER_PANEL_00B},
    {"RPT_BREAKER_PANEL_00C", RPT_BREAKER_PANEL_00C},
    {"RPT_BREAKER_PANEL_00D", RPT_BREAKER_PANEL_00D},
    {"RPT_BREAKER_PANEL_00E", RPT_BREAKER_PANEL_00E},
    {"RPT_BREAKER_PANEL_00F", RPT_BREAKER_PANEL_00F},
    {"RPT_BREAKER_PANEL_010", RPT_BREAKER_PANEL_010},
    {"RPT_BREAKER_PANEL_011", RPT_BREAKER_PANEL_011},
    {"RPT_BREAKER_PANEL_012", RPT_BREAKER_PANEL_012},
    {"RPT_BREAKER_PANEL_013", RPT_BREAKER_PANEL_013},
    {"RPT_BREAKER_PANEL_014", RPT_BREAKER_PANEL_014},
    {"RPT_BREAKER_PANEL_015", RPT_BREAKER_PANEL_015},
    {"RPT_BREAKER_PANEL_016", RPT_BREAKER_PANEL_016},
    {"RPT_BREAKER_PANEL_017", RPT_BREAKER_PANEL_017},
    {"RPT_BREAKER_PANEL_018", RPT_BREAKER_PANEL_018},
    {"RPT_BREAKER_PANEL_019", RPT_BREAKER_PANEL_019},
    {"RPT_BREAKER_PANEL_01A", RPT_BREAKER_PANEL_01A},
    {"RPT_BREAKER_PANEL_01B", RPT_BREAKER_PANEL_01B},
    {"RPT_BREAKER_PANEL_01C", RPT_BREAKER_PANEL_01C},
    {"RPT_BREAKER_PANEL_01D", RPT_BREAKER_PANEL_01D},
    {"RPT_BREAKER_PANEL_01E", RPT_BREAKER_PANEL_01E},
    {"RPT_BREAKER_PANEL_01F", RPT_BREAKER_PANEL_01F},
    {"RPT_BREAKER_PANEL_020", RPT_BREAKER_PANEL_020},
    {"RPT_BREAKER_PANEL_021", RPT_BREAKER_PANEL_021},
    {"RPT_BREAKER_PANEL_022", RPT_BREAKER_PANEL_022},
    {"RPT_BREAKER_PANEL_023", RPT_BREAKER_PANEL_023},
    {"RPT_BREAKER_PANEL_024", RPT_BREAKER_PANEL_024},
    {"RPT_BREAKER_PANEL_025", RPT_BREAKER_PANEL_025},
    {"RPT_BREAKER_PANEL_026", RPT_BREAKER_PANEL_026},
    {"RPT_BREAKER_PANEL_027", RPT_BREAKER_PANEL_027},
    {"RPT_BREAKER_PANEL_028", RPT_BREAKER_PANEL_028},
    {"RPT_BREAKER_PANEL_029", RPT_BREAKER_PANEL_029},
    {"RPT_BREAKER_PANEL_02A", RPT_BREAKER_PANEL_02A},
    {"RPT_BREAKER_PANEL_02B", RPT_BREAKER_PANEL_02B},
    {"RPT_BREAKER_PANEL_02C", RPT_BREAKER_PANEL_02C},
    {"RPT_BREAKER_PANEL_02D", RPT_BREAKER_PANEL_02D},
    {"RPT_BREAKER_PANEL_02E", RPT_BREAKER_PANEL_02E},
    {"RPT_BREAKER_PANEL_02F", RPT_BREAKER_PANEL_02F},
    {"RPT_YOKE_001", RPT_YOKE_001},
    {"RPT_YOKE_002", RPT_YOKE_002},
    {"RPT_YOKE_003", RPT_YOKE_003},
    {"RPT_YOKE_004", RPT_YOKE_004},
    {"RPT_YOKE_005", RPT_YOKE_005},
    {"RPT_YOKE_006", RPT_YOKE_006},
    {"RPT_YOKE_007", RPT_YOKE_007},
    {"RPT_YOKE_008", RPT_YOKE_008},
    {"RPT_YOKE_009", RPT_YOKE_009},
    {"RPT_YOKE_00A", RPT_YOKE_00A},
    {"RPT_YOKE_00B", RPT_YOKE_00B},
    {"RPT_YOKE_00C", RPT_YOKE_00C},
    {"RPT_YOKE_00D", RPT_YOKE_00D},
    {"RPT_YOKE_00E", RPT_YOKE_00E},
    {"RPT_YOKE_00F", RPT_YOKE_00F},
    {"RPT_YOKE_010", RPT_YOKE_010},
    {"RPT_YOKE_011", RPT_YOKE_011},
    {"RPT_RUDDER_001", RPT_RUDDER_001},
    {"RPT_RUDDER_002", RPT_RUDDER_002},
    {"RPT_RUDDER_003", RPT_RUDDER_003},
    {"RPT_RUDDER_004", RPT_RUDDER_004},
    {"RPT_RUDDER_005", RPT_RUDDER_005},
    {"RPT_RUDDER_006", RPT_RUDDER_006},
    {"RPT_RUDDER_007", RPT_RUDDER_007},
    {"RPT_RUDDER_008", RPT_RUDDER_008},
    {"RPT_RUDDER_009", RPT_RUDDER_009},
    {"RPT_RUDDER_00A", RPT_RUDDER_00A},
    {"RPT_RUDDER_00B", RPT_RUDDER_00B},
    {"RPT_RUDDER_00C", RPT_RUDDER_00C},
    {"RPT_RUDDER_00D", RPT_RUDDER_00D},
    {"RPT_RUDDER_00E", RPT_RUDDER_00E},
    {"RPT_TRIM_001", RPT_TRIM_001},
    {"RPT_TRIM_002", RPT_TRIM_002},
    {"RPT_TRIM_003", RPT_TRIM_003},
    {"RPT_TRIM_004", RPT_TRIM_004},
    {"RPT_TRIM_005", RPT_TRIM_005},
    {"RPT_TRIM_006", RPT_TRIM_006},
    {"RPT_TRIM_007", RPT_TRIM_007},
    {"RPT_TRIM_008", RPT_TRIM_008},
    {"RPT_TRIM_009", RPT_TRIM_009},
    {"RPT_TRIM_00A", RPT_TRIM_00A},
    {"RPT_TRIM_00B", RPT_TRIM_00B},
    {"RPT_TRIM_00C", RPT_TRIM_00C},
    {"RPT_TRIM_00D", RPT_TRIM_00D},
    {"RPT_TRIM_00E", RPT_TRIM_00E},
    {"RPT_TRIM_00F", RPT_TRIM_00F},
    {"RPT_TRIM_010", RPT_TRIM_010},
    {"RPT_FAULT_001", RPT_FAULT_001},
    {"RPT_FAULT_002", RPT_FAULT_002},
    {"RPT_FAULT_003", RPT_FAULT_003},
    {"RPT_FAULT_004", RPT_FAULT_004},
    {"RPT_FAULT_005", RPT_FAULT_005},
    {"RPT_FAULT_006", RPT_FAULT_006},
    {"RPT_FAULT_007", RPT_FAULT_007},
    {"RPT_FAULT_008", RPT_FAULT_008},
    {"RPT_FAULT_009", RPT_FAULT_009},
    {"RPT_FAULT_00A", RPT_FAULT_00A},
    {"RPT_FAULT_00B", RPT_FAULT_00B},
    {"RPT_POWER_001", RPT_POWER_001},
    {"RPT_POWER_002", RPT_POWER_002},
    {"RPT_POWER_003", RPT_POWER_003},
    {"RPT_POWER_004", RPT_POWER_004},
    {"RPT_POWER_005", RPT_POWER_005},
    {"RPT_POWER_006", RPT_POWER_006},
    {"RPT_POWER_007", RPT_POWER_007},
    {"RPT_POWER_008", RPT_POWER_008},
    {"RPT_POWER_009", RPT_POWER_009},
    {"RPT_POWER_00A", RPT_POWER_00A},
    {"RPT_POWER_00B", RPT_POWER_00B},
    {"RPT_POWER_00C", RPT_POWER_00C},
    {"RPT_POWER_00D", RPT_POWER_00D},
    {"RPT_POWER_00E", RPT_POWER_00E},
    {"RPT_POWER_00F", RPT_POWER_00F},
    {"RPT_POWER_010", RPT_POWER_010},
    {"RPT_POWER_011", RPT_POWER_011},
    {"RPT_POWER_012", RPT_POWER_012},
    {"RPT_POWER_013", RPT_POWER_013},
    {"RPT_POWER_014", RPT_POWER_014},
    {"RPT_POWER_015", RPT_POWER_015},
    {"RPT_POWER_016", RPT_POWER_016},
    {"RPT_POWER_017", RPT_POWER_017},
    {"RPT_POWER_018", RPT_POWER_018},
    {"RPT_POWER_019", RPT_POWER_019},
    {"RPT_POWER_01A", RPT_POWER_01A},
    {"RPT_POWER_01B", RPT_POWER_01B},
    {"RPT_POWER_01C", RPT_POWER_01C},
    {"RPT_POWER_01D", RPT_POWER_01D},
    {"RPT_POWER_01E", RPT_POWER_01E},
    {"RPT_POWER_01F", RPT_POWER_01F},
    {"RPT_POWER_020", RPT_POWER_020},
    {"RPT_POWER_021", RPT_POWER_021},
    {"RPT_POWER_022", RPT_POWER_022},
    {"RPT_POWER_023", RPT_POWER_023},
    {"RPT_POWER_024", RPT_POWER_024},
    {"RPT_POWER_025", RPT_POWER_025},
    {"RPT_POWER_026", RPT_POWER_026},
    {"RPT_ELEC_MODEL_001", RPT_ELEC_MODEL_001},
    {"RPT_G1K_SIM_DATA_001", RPT_G1K_SIM_DATA_001},
    {"RLY_000", RLY_000},
    {"RLY_001", RLY_001},
    {"RPT_ADDON_DATA_001", RPT_ADDON_DATA_001},
    {"RPT_ADDON_DATA_002", RPT_ADDON_DATA_002},
    {"RPT_AIRSPEED_GAUGE_001", RPT_AIRSPEED_GAUGE_001},
    {"RPT_AIRSPEED_GAUGE_002", RPT_AIRSPEED_GAUGE_002},
    {"RPT_AIRSPEED_GAUGE_003", RPT_AIRSPEED_GAUGE_003},
    {"RPT_AIRSPEED_GAUGE_004", RPT_AIRSPEED_GAUGE_004},
    {"RPT_AIRSPEED_GAUGE_005", RPT_AIRSPEED_GAUGE_005},
    {"RPT_AIRSPEED_GAUGE_006", RPT_AIRSPEED_GAUGE_006},
    {"RPT_AIRSPEED_GAUGE_007", RPT_AIRSPEED_GAUGE_007},
    {"RPT_AIRSPEED_GAUGE_008", RPT_AIRSPEED_GAUGE_008},
    {"RPT_ALTIMETER_GAUGE_001", RPT_ALTIMETER_GAUGE_001},
    {"RPT_ALTIMETER_GAUGE_002", RPT_ALTIMETER_GAUGE_002},
    {"RPT_ALTIMETER_GAUGE_003", RPT_ALTIMETER_GAUGE_003},
    {"RPT_ALTIMETER_GAUGE_004", RPT_ALTIMETER_GAUGE_004},
    {"RPT_ALTIMETER_GAUGE_005", RPT_ALTIMETER_GAUGE_005},
    {"RPT_ALTIMETER_GAUGE_006", RPT_ALTIMETER_GAUGE_006},
    {"RPT_ALTIMETER_GAUGE_007", RPT_ALTIMETER_GAUGE_007},
    {"RPT_ALTIMETER_GAUGE_008", RPT_ALTIMETER_GAUGE_008},
    {"RPT_ALTIMETER_GAUGE_009", RPT_ALTIMETER_GAUGE_009},
    {"RPT_ATTITUDE_GAUGE_001", RPT_ATTITUDE_GAUGE_001},
    {"RPT_ATTITUDE_GAUGE_002", RPT_ATTITUDE_GAUGE_002},
    {"RPT_ATTITUDE_GAUGE_003", RPT_ATTITUDE_GAUGE_003},
    {"RPT_ATTITUDE_GAUGE_004", RPT_ATTITUDE_GAUGE_004},
    {"RPT_ATTITUDE_GAUGE_005", RPT_ATTITUDE_GAUGE_005},
    {"RPT_ATTITUDE_GAUGE_006", RPT_ATTITUDE_GAUGE_006},
    {"RPT_ATTITUDE_GAUGE_007", RPT_ATTITUDE_GAUGE_007},
    {"RPT_ATTITUDE_GAUGE_008", RPT_ATTITUDE_GAUGE_008},
    {"RPT_COMPASS_GAUGE_001", RPT_COMPASS_GAUGE_001},
    {"RPT_COMPASS_GAUGE_002", RPT_COMPASS_GAUGE_002},
    {"RPT_COMPASS_GAUGE_003", RPT_COMPASS_GAUGE_003},
    {"RPT_COMPASS_GAUGE_004", RPT_COMPASS_GAUGE_004},
    {"RPT_COMPASS_GAUGE_005", RPT_COMPASS_GAUGE_005},
    {"RPT_COMPASS_GAUGE_006", RPT_COMPASS_GAUGE_006},
    {"RPT_COMPASS_GAUGE_007", RPT_COMPASS_GAUGE_007},
    {"RPT_COMPASS_GAUGE_008", RPT_COMPASS_GAUGE_008},
    {"RPT_CONSOLE_001", RPT_CONSOLE_001},
    {"RPT_CONSOLE_002", RPT_CONSOLE_002},
    {"RPT_CONSOLE_003", RPT_CONSOLE_003},
    {"RPT_CONSOLE_004", RPT_CONSOLE_004},
    {"RPT_CONSOLE_005", RPT_CONSOLE_005},
    {"RPT_CONSOLE_006", RPT_CONSOLE_006},
    {"RPT_CONSOLE_007", RPT_CONSOLE_007},
    {"RPT_CONSOLE_008", RPT_CONSOLE_008},
    {"RPT_CONSOLE_009", RPT_CONSOLE_009},
    {"RPT_CONSOLE_00A", RPT_CONSOLE_00A},
    {"RPT_CONSOLE_00B", RPT_CONSOLE_00B},
    {"RPT_CONSOLE_00C", RPT_CONSOLE_00C},
    {"RPT_CONSOLE_00D", RPT_CONSOLE_00D},
    {"RPT_CONSOLE_00E", RPT_CONSOLE_00E},
    {"RPT_CONSOLE_00F", RPT_CONSOLE_00F},
    {"RPT_CONSOLE_010", RPT_CONSOLE_010},
    {"RPT_CONSOLE_011", RPT_CONSOLE_011},
    {"RPT_CONSOLE_012", RPT_CONSOLE_012},
    {"RPT_CONSOLE_013", RPT_CONSOLE_013},
    {"RPT_CONSOLE_014", RPT_CONSOLE_014},
    {"RPT_CONSOLE_015", RPT_CONSOLE_015},
    {"RPT_CONSOLE_016", RPT_CONSOLE_016},
    {"RPT_CONSOLE_017", RPT_CONSOLE_017},
    {"RPT_CONSOLE_018", RPT_CONSOLE_018},
    {"RPT_CONSOLE_019", RPT_CONSOLE_019},
    {"RPT_CONSOLE_01A", RPT_CONSOLE_01A},
    {"RPT_CONSOLE_01B", RPT_CONSOLE_01B},
    {"RPT_CONSOLE_01C", RPT_CONSOLE_01C},
    {"RPT_CONSOLE_01D", RPT_CONSOLE_01D},
    {"RPT_CONSOLE_01E", RPT_CONSOLE_01E},
    {"RPT_CONSOLE_01F", RPT_CONSOLE_01F},
    {"RPT_CONSOLE_020", RPT_CONSOLE_020},
    {"RPT_CONSOLE_021", RPT_CONSOLE_021},
    {"RPT_CONSOLE_022", RPT_CONSOLE_022},
    {"RPT_CONSOLE_023", RPT_CONSOLE_023},
    {"RPT_CONSOLE_024", RPT_CONSOLE_024},
    {"RPT_CONSOLE_025", RPT_CONSOLE_025},
    {"RPT_CONSOLE_026", RPT_CONSOLE_026},
    {"RPT_CONSOLE_027", RPT_CONSOLE_027},
    {"RPT_CONSOLE_028", RPT_CONSOLE_028},
    {"RPT_CONSOLE_029", RPT_CONSOLE_029},
    {"RPT_CONSOLE_02A", RPT_CONSOLE_02A},
    {"RPT_CONSOLE_02B", RPT_CONSOLE_02B},
    {"RPT_CONSOLE_02C", RPT_CONSOLE_02C},
    {"RPT_CONSOLE_02D", RPT_CONSOLE_02D},
    {"RPT_CONSOLE_02E", RPT_CONSOLE_02E},
    {"RPT_CONSOLE_02F", RPT_CONSOLE_02F},
    {"RPT_CONSOLE_030", RPT_CONSOLE_030},
    {"RPT_CONSOLE_031", RPT_CONSOLE_031},
    {"RPT_CONSOLE_032", RPT_CONSOLE_032},
    {"RPT_CONSOLE_033", RPT_CONSOLE_033},
    {"RPT_CONSOLE_034", RPT_CONSOLE_034},
    {"RPT_CONSOLE_035", RPT_CONSOLE_035},
    {"RPT_CONSOLE_036", RPT_CONSOLE_036},
    {"RPT_CONSOLE_037", RPT_CONSOLE_037},
    {"RPT_CONSOLE_038", RPT_CONSOLE_038},
    {"RPT_CONSOLE_039", RPT_CONSOLE_039},
    {"RPT_CONSOLE_03A", RPT_CONSOLE_03A},
    {"RPT_CONSOLE_03B", RPT_CONSOLE_03B},
    {"RPT_CONSOLE_03C", RPT_CONSOLE_03C},
    {"RPT_CONSOLE_03D", RPT_CONSOLE_03D},
    {"RPT_CONSOLE_03E", RPT_CONSOLE_03E},
    {"RPT_CONSOLE_03F", RPT_CONSOLE_03F},
    {"RPT_CONSOLE_040", RPT_CONSOLE_040},
    {"RPT_DIGITAL_CLOCK_001", RPT_DIGITAL_CLOCK_001},
    {"RPT_DIGITAL_CLOCK_002", RPT_DIGITAL_CLOCK_002},
    {"RPT_DIGITAL_CLOCK_003", RPT_DIGITAL_CLOCK_003},
    {"RPT_DIGITAL_CLOCK_004", RPT_DIGITAL_CLOCK_004},
    {"RPT_DIGITAL_CLOCK_005", RPT_DIGITAL_CLOCK_005},
    {"RPT_DIGITAL_CLOCK_006", RPT_DIGITAL_CLOCK_006},
    {"RPT_DIGITAL_CLOCK_007", RPT_DIGITAL_CLOCK_007},
    {"RPT_DIGITAL_CLOCK_008", RPT_DIGITAL_CLOCK_008},
    {"RPT_DIGITAL_CLOCK_009", RPT_DIGITAL_CLOCK_009},
    {"RPT_DIGITAL_CLOCK_00A", RPT_DIGITAL_CLOCK_00A},
    {"RPT_DIGITAL_CLOCK_00B", RPT_DIGITAL_CLOCK_00B},
    {"RPT_FUEL_GAUGE_001", RPT_FUEL_GAUGE_001},
    {"RPT_FUEL_GAUGE_002", RPT_FUEL_GAUGE_002},
    {"RPT_FUEL_GAUGE_003", RPT_FUEL_GAUGE_003},
    {"RPT_FUEL_GAUGE_004", RPT_FUEL_GAUGE_004},
    {"RPT_FUEL_GAUGE_005", RPT_FUEL_GAUGE_005},
    {"RPT_FUEL_GAUGE_006", RPT_FUEL_GAUGE_006},
    {"RPT_FUEL_GAUGE_007", RPT_FUEL_GAUGE_007},
    {"RPT_FUEL_GAUGE_008", RPT_FUEL_GAUGE_008},
    {"RPT_FUEL_FLOW_GAUGE_001", RPT_FUEL_FLOW_GAUGE_001},
    {"RPT_FUEL_FLOW_GAUGE_002", RPT_FUEL_FLOW_GAUGE_002},
    {"RPT_FUEL_FLOW_GAUGE_003", RPT_FUEL_FLOW_GAUGE_003},
    {"RPT_FUEL_FLOW_GAUGE_004", RPT_FUEL_FLOW_GAUGE_004},
    {"RPT_FUEL_FLOW_GAUGE_005", RPT_FUEL_FLOW_GAUGE_005},
    {"RPT_FUEL_FLOW_GAUGE_006", RPT_FUEL_FLOW_GAUGE_006},
    {"RPT_FUEL_FLOW_GAUGE_007", RPT_FUEL_FLOW_GAUGE_007},
    {"RPT_FUEL_FLOW_GAUGE_008", RPT_FUEL_FLOW_GAUGE_008},
    {"RPT_TEMP_PRESSURE_GAUGE_001", RPT_TEMP_PRESSURE_GAUGE_001},
    {"RPT_TEMP_PRESSURE_GAUGE_002", RPT_TEMP_PRESSURE_GAUGE_002},
    {"RPT_TEMP_PRESSURE_GAUGE_003", RPT_TEMP_PRESSURE_GAUGE_003},
    {"RPT_TEMP_PRESSURE_GAUGE_004", RPT_TEMP_PRESSURE_GAUGE_004},
    {"RPT_TEMP_PRESSURE_GAUGE_005", RPT_TEMP_PRESSURE_GAUGE_005},
    {"RPT_TEMP_PRESSURE_GAUGE_006", RPT_TEMP_PRESSURE_GAUGE_006},
    {"RPT_TEMP_PRESSURE_GAUGE_007", RPT_TEMP_PRESSURE_GAUGE_007},
    {"RPT_TEMP_PRESSURE_GAUGE_008", RPT_TEMP_PRESSURE_GAUGE_008},
    {"RPT_PULL_AMMETER_GAUGE_001", RPT_PULL_AMMETER_GAUGE_001},
    {"RPT_PULL_AMMETER_GAUGE_002", RPT_PULL_AMMETER_GAUGE_002},
    {"RPT_PULL_AMMETER_GAUGE_003", RPT_PULL_AMMETER_GAUGE_003},
    {"RPT_PULL_AMMETER_GAUGE_004", RPT_PULL_AMMETER_GAUGE_004},
    {"RPT_PULL_AMMETER_GAUGE_005", RPT_PULL_AMMETER_GAUGE_005},
    {"RPT_PULL_AMMETER_GAUGE_006", RPT_PULL_AMMETER_GAUGE_006},
    {"RPT_PULL_AMMETER_GAUGE_007", RPT_PULL_AMMETER_GAUGE_007},
    {"RPT_PULL_AMMETER_GAUGE_008", RPT_PULL_AMMETER_GAUGE_008},
    {"RPT_TURN_COORDINATOR_GAUGE_001", RPT_TURN_COORDINATOR_GAUGE_001},
    {"RPT_TURN_COORDINATOR_GAUGE_002", RPT_TURN_COORDINATOR_GAUGE_002},
    {"RPT_TURN_COORDINATOR_GAUGE_003", RPT_TURN_COORDINATOR_GAUGE_003},
    {"RPT_TURN_COORDINATOR_GAUGE_004", RPT_TURN_COORDINATOR_GAUGE_004},
    {"RPT_TURN_COORDINATOR_GAUGE_005", RPT_TURN_COORDINATOR_GAUGE_005},
    {"RPT_TURN_COORDINATOR_GAUGE_006", RPT_TURN_COORDINATOR_GAUGE_006},
    {"RPT_TURN_COORDINATOR_GAUGE_007", RPT_TURN_COORDINATOR_GAUGE_007},
    {"RPT_TURN_COORDINATOR_GAUGE_008", RPT_TURN_COORDINATOR_GAUGE_008},
    {"RPT_HEADING_INDICATOR_GAUGE_001", RPT_HEADING_INDICATOR_GAUGE_001},
    {"RPT_HEADING_INDICATOR_GAUGE_002", RPT_HEADING_INDICATOR_GAUGE_002},
    {"RPT_HEADING_INDICATOR_GAUGE_003", RPT_HEADING_INDICATOR_GAUGE_003},
    {"RPT_HEADING_INDICATOR_GAUGE_004", RPT_HEADING_INDICATOR_GAUGE_004},
    {"RPT_HEADING_INDICATOR_GAUGE_005", RPT_HEADING_INDICATOR_GAUGE_005},
    {"RPT_HEADING_INDICATOR_GAUGE_006", RPT_HEADING_INDICATOR_GAUGE_006},
    {"RPT_HEADING_INDICATOR_GAUGE_007", RPT_HEADING_INDICATOR_GAUGE_007},
    {"RPT_HEADING_INDICATOR_GAUGE_008", RPT_HEADING_INDICATOR_GAUGE_008},
    {"RPT_HEADING_INDICATOR_GAUGE_009", RPT_HEADING_INDICATOR_GAUGE_009},
    {"RPT_HEADING_INDICATOR_GAUGE_00A", RPT_HEADING_INDICATOR_GAUGE_00A},
    {"RPT_VOR1_INDICATOR_GAUGE_001", RPT_VOR1_INDICATOR_GAUGE_001},
    {"RPT_VOR1_INDICATOR_GAUGE_002", RPT_VOR1_INDICATOR_GAUGE_002},
    {"RPT_VOR1_INDICATOR_GAUGE_003", RPT_VOR1_INDICATOR_GAUGE_003},
    {"RPT_VOR1_INDICATOR_GAUGE_004", RPT_VOR1_INDICATOR_GAUGE_004},
    {"RPT_VOR1_INDICATOR_GAUGE_005", RPT_VOR1_INDICATOR_GAUGE_005},
    {"RPT_VOR1_INDICATOR_GAUGE_006", RPT_VOR1_INDICATOR_GAUGE_006},
    {"RPT_VOR1_INDICATOR_GAUGE_007", RPT_VOR1_INDICATOR_GAUGE_007},
    {"RPT_VOR1_INDICATOR_GAUGE_008", RPT_VOR1_INDICATOR_GAUGE_008},
    {"RPT_VOR1_INDICATOR_GAUGE_009", RPT_VOR1_INDICATOR_GAUGE_009},
    {"RPT_VOR2_INDICATOR_GAUGE_001", RPT_VOR2_INDICATOR_GAUGE_001},
    {"RPT_VOR2_INDICATOR_GAUGE_002", RPT_VOR2_INDICATOR_GAUGE_002},
    {"RPT_VOR2_INDICATOR_GAUGE_003", RPT_VOR2_INDICATOR_GAUGE_003},
    {"RPT_VOR2_INDICATOR_GAUGE_004", RPT_VOR2_INDICATOR_GAUGE_004},
    {"RPT_VOR2_INDICATOR_GAUGE_005", RPT_VOR2_INDICATOR_GAUGE_005},
    {"RPT_VOR2_INDICATOR_GAUGE_006", RPT_VOR2_INDICATOR_GAUGE_006},
    {"RPT_VOR2_INDICATOR_GAUGE_007", RPT_VOR2_INDICATOR_GAUGE_007},
    {"RPT_VOR2_INDICATOR_GAUGE_008", RPT_VOR2_INDICATOR_GAUGE_008},
    {"RPT_VOR2_INDICATOR_GAUGE_009", RPT_VOR2_INDICATOR_GAUGE_009},
    {"RPT_ADF_INDICATOR_GAUGE_001", RPT_ADF_INDICATOR_GAUGE_001},
    {"RPT_ADF_INDICATOR_GAUGE_002", RPT_ADF_INDICATOR_GAUGE_002},
    {"RPT_ADF_INDICATOR_GAUGE_003", RPT_ADF_INDICATOR_GAUGE_003},
    {"RPT_ADF_INDICATOR_GAUGE_004", RPT_ADF_INDICATOR_GAUGE_004},
    {"RPT_ADF_INDICATOR_GAUGE_005", RPT_ADF_INDICATOR_GAUGE_005},
    {"RPT_ADF_INDICATOR_GAUGE_006", RPT_ADF_INDICATOR_GAUGE_006},
    {"RPT_ADF_INDICATOR_GAUGE_007", RPT_ADF_INDICATOR_GAUGE_007},
    {"RPT_ADF_INDICATOR_GAUGE_008", RPT_ADF_INDICATOR_GAUGE_008},
    {"RPT_ADF_INDICATOR_GAUGE_009", RPT_ADF_INDICATOR_GAUGE_009},
    {"RPT_VERTICAL_SPEED_GAUGE_001", RPT_VERTICAL_SPEED_GAUGE_001},
    {"RPT_VERTICAL_SPEED_GAUGE_002", RPT_VERTICAL_SPEED_GAUGE_002},
    {"RPT_VERTICAL_SPEED_GAUGE_003", RPT_VERTICAL_SPEED_GAUGE_003},
    {"RPT_VERTICAL_SPEED_GAUGE_004", RPT_VERTICAL_SPEED_GAUGE_004},
    {"RPT_VERTICAL_SPEED_GAUGE_005", RPT_VERTICAL_SPEED_GAUGE_005},
    {"RPT_VERTICAL_SPEED_GAUGE_006", RPT_VERTICAL_SPEED_GAUGE_006},
    {"RPT_VERTICAL_SPEED_GAUGE_007", RPT_VERTICAL_SPEED_GAUGE_007},
    {"RPT_VERTICAL_SPEED_GAUGE_008", RPT_VERTICAL_SPEED_GAUGE_008},
    {"RPT_TACHMETER_GAUGE_001", RPT_TACHMETER_GAUGE_001},
    {"RPT_TACHMETER_GAUGE_002", RPT_TACHMETER_GAUGE_002},
    {"RPT_TACHMETER_GAUGE_003", RPT_TACHMETER_GAUGE_003},
    {"RPT_TACHMETER_GAUGE_004", RPT_TACHMETER_GAUGE_004},
    {"RPT_TACHMETER_GAUGE_005", RPT_TACHMETER_GAUGE_005},
    {"RPT_TACHMETER_GAUGE_006", RPT_TACHMETER_GAUGE_006},
    {"RPT_TACHMETER_GAUGE_007", RPT_TACHMETER_GAUGE_007},
    {"RPT_TACHMETER_GAUGE_008", RPT_TACHMETER_GAUGE_008},
    {"RPT_KMA26_RADIO_001", RPT_KMA26_RADIO_001},
    {"RPT_KMA26_RADIO_002", RPT_KMA26_RADIO_002},
    {"RPT_KMA26_RADIO_003", RPT_KMA26_RADIO_003},
    {"RPT_KMA26_RADIO_004", RPT_KMA26_RADIO_004},
    {"RPT_KMA26_RADIO_005", RPT_KMA26_RADIO_005},
    {"RPT_KMA26_RADIO_006", RPT_KMA26_RADIO_006},
    {"RPT_KMA26_RADIO_007", RPT_KMA26_RADIO_007},
    {"RPT_KMA26_RADIO_008", RPT_KMA26_RADIO_008},
    {"RPT_KX155A_RADIO_001", RPT_KX155A_RADIO_001},
    {"RPT_KX155A_RADIO_002", RPT_KX155A_RADIO_002},
    {"RPT_KX155A_RADIO_003", RPT_KX155A_RADIO_003},
    {"RPT_KX155A_RADIO_004", RPT_KX155A_RADIO_004},
    {"RPT_KX155A_RADIO_005", RPT_KX155A_RADIO_005},
    {"RPT_KX155A_RADIO_006", RPT_KX155A_RADIO_006},
    {"RPT_KX155A_RADIO_007", RPT_KX155A_RADIO_007},
    {"RPT_KX155A_RADIO_008", RPT_KX155A_RADIO_008},
    {"RPT_KX155A_RADIO2_001", RPT_KX155A_RADIO2_001},
    {"RPT_KX155A_RADIO2_002", RPT_KX155A_RADIO2_002},
    {"RPT_KX155A_RADIO2_003", RPT_KX155A_RADIO2_003},
    {"RPT_KX155A_RADIO2_004", RPT_KX155A_RADIO2_004},
    {"RPT_KX155A_RADIO2_005", RPT_KX155A_RADIO2_005},
    {"RPT_KX155A_RADIO2_006", RPT_KX155A_RADIO2_006},
    {"RPT_KX155A_RADIO2_007", RPT_KX155A_RADIO2_007},
    {"RPT_KX155A_RADIO2_008", RPT_KX155A_RADIO2_008},
    {"RPT_KR87_RADIO_001", RPT_KR87_RADIO_001},
    {"RPT_KR87_RADIO_002", RPT_KR87_RADIO_002},
    {"RPT_KR87_RADIO_003", RPT_KR87_RADIO_003},
    {"RPT_KR87_RADIO_004", RPT_KR87_RADIO_004},
    {"RPT_KR87_RADIO_005", RPT_KR87_RADIO_005},
    {"RPT_KR87_RADIO_006", RPT_KR87_RADIO_006},
    {"RPT_KR87_RADIO_007", RPT_KR87_RADIO_007},
    {"RPT_KR87_RADIO_008", RPT_KR87_RADIO_008},
    {"RPT_KT76C_RADIO_001", RPT_KT76C_RADIO_001},
    {"RPT_KT76C_RADIO_002", RPT_KT76C_RADIO_002},
    {"RPT_KT76C_RADIO_003", RPT_KT76C_RADIO_003},
    {"RPT_KT76C_RADIO_004", RPT_KT76C_RADIO_004},
    {"RPT_KT76C_RADIO_005", RPT_KT76C_RADIO_005},
    {"RPT_KT76C_RADIO_006", RPT_KT76C_RADIO_006},
    {"RPT_KT76C_RADIO_007", RPT_KT76C_RADIO_007},
    {"RPT_KT76C_RADIO_008", RPT_KT76C_RADIO_008},
    {"RPT_KAP140_RADIO_001", RPT_KAP140_RADIO_001},
    {"RPT_KAP140_RADIO_002", RPT_KAP140_RADIO_002},
    {"RPT_KAP140_RADIO_003", RPT_KAP140_RADIO_003},
    {"RPT_KAP140_RADIO_004", RPT_KAP140_RADIO_004},
    {"RPT_KAP140_RADIO_005", RPT_KAP140_RADIO_005},
    {"RPT_KAP140_RADIO_006", RPT_KAP140_RADIO_006},
    {"RPT_KAP140_RADIO_007", RPT_KAP140_RADIO_007},
    {"RPT_KAP140_RADIO_008", RPT_KAP140_RADIO_008},
    {"RPT_KN62A_RADIO_001", RPT_KN62A_RADIO_001},
    {"RPT_KN62A_RADIO_002", RPT_KN62A_RADIO_002},
    {"RPT_KN62A_RADIO_003", RPT_KN62A_RADIO_003},
    {"RPT_KN62A_RADIO_004", RPT_KN62A_RADIO_004},
    {"RPT_KN62A_RADIO_005", RPT_KN62A_RADIO_005},
    {"RPT_KN62A_RADIO_006", RPT_KN62A_RADIO_006},
    {"RPT_KN62A_RADIO_007", RPT_KN62A_RADIO_007},
    {"RPT_KN62A_RADIO_008", RPT_KN62A_RADIO_008},
    {"RPT_WARN_PANEL_001", RPT_WARN_PANEL_001},
    {"RPT_WARN_PANEL_002", RPT_WARN_PANEL_002},
    {"RPT_WARN_PANEL_003", RPT_WARN_PANEL_003},
    {"RPT_WARN_PANEL_004", RPT_WARN_PANEL_004},
    {"RPT_WARN_PANEL_005", RPT_WARN_PANEL_005},
    {"RPT_WARN_PANEL_006", RPT_WARN_PANEL_006},
    {"RPT_WARN_PANEL_007", RPT_WARN_PANEL_007},
    {"RPT_WARN_PANEL_008", RPT_WARN_PANEL_008},
    {"RPT_BELL206_YOKE_001", RPT_BELL206_YOKE_001},
    {"RPT_BELL206_YOKE_002", RPT_BELL206_YOKE_002},
    {"RPT_BELL206_YOKE_003", RPT_BELL206_YOKE_003},
    {"RPT_BELL206_YOKE_004", RPT_BELL206_YOKE_004},
    {"RPT_BELL206_YOKE_005", RPT_BELL206_YOKE_005},
    {"RPT_BELL206_YOKE_006", RPT_BELL206_YOKE_006},
    {"RPT_BELL206_YOKE_007", RPT_BELL206_YOKE_007},
    {"RPT_BELL206_YOKE_008", RPT_BELL206_YOKE_008},
    {"RPT_BELL206_RUDDER_001", RPT_BELL206_RUDDER_001},
    {"RPT_BELL206_RUDDER_002", RPT_BELL206_RUDDER_002},
    {"RPT_BELL206_RUDDER_003", RPT_BELL206_RUDDER_003},
    {"RPT_BELL206_RUDDER_004", RPT_BELL206_RUDDER_004},
    {"RPT_BELL206_RUDDER_005", RPT_BELL206_RUDDER_005},
    {"RPT_BELL206_RUDDER_006", RPT_BELL206_RUDDER_006},
    {"RPT_BELL206_RUDDER_007", RPT_BELL206_RUDDER_007},
    {"RPT_BELL206_RUDDER_008", RPT_BELL206_RUDDER_008},
    {"RPT_BELL206_PITCH_LEVER_001", RPT_BELL206_PITCH_LEVER_001},
    {"RPT_BELL206_PITCH_LEVER_002", RPT_BELL206_PITCH_LEVER_002},
    {"RPT_BELL206_PITCH_LEVER_003", RPT_BELL206_PITCH_LEVER_003},
    {"RPT_BELL206_PITCH_LEVER_004", RPT_BELL206_PITCH_LEVER_004},
    {"RPT_BELL206_PITCH_LEVER_005", RPT_BELL206_PITCH_LEVER_005},
    {"RPT_BELL206_PITCH_LEVER_006", RPT_BELL206_PITCH_LEVER_006},
    {"RPT_BELL206_PITCH_LEVER_007", RPT_BELL206_PITCH_LEVER_007},
    {"RPT_BELL206_PITCH_LEVER_008", RPT_BELL206_PITCH_LEVER_008},
    {"RPT_DA40NG_001", RPT_DA40NG_001},
    {"RPT_DA40NG_002", RPT_DA40NG_002},
    {"RPT_DA40NG_003", RPT_DA40NG_003},
    {"RPT_DA40NG_004", RPT_DA40NG_004},
    {"RPT_DA40NG_005", RPT_DA40NG_005},
    {"RPT_DA40NG_006", RPT_DA40NG_006},
    {"RPT_DA40NG_007", RPT_DA40NG_007},
    {"RPT_DA40NG_008", RPT_DA40NG_008},
    {"RPT_DA42NG_001", RPT_DA42NG_001},
    {"RPT_DA42NG_002", RPT_DA42NG_002},
    {"RPT_DA42NG_003", RPT_DA42NG_003},
    {"RPT_DA42NG_004", RPT_DA42NG_004},
    {"RPT_DA42NG_005", RPT_DA42NG_005},
    {"RPT_DA42NG_006", RPT_DA42NG_006},
    {"RPT_DA42NG_007", RPT_DA42NG_007},
    {"RPT_DA42NG_008", RPT_DA42NG_008},
};

// Dividing the size of the whole array by the size of one entry gives the number of entries, 1259
// for the table above, and it follows the table when entries come or go. This works because
// kNamedCodes is a real array here. Applied to a pointer, the same expression would give a wrong
// number. Valid indexes are 0 to kNamedCodeCount - 1, from KEEP_ALIVE to RPT_DA42NG_008.
inline constexpr std::size_t kNamedCodeCount = sizeof kNamedCodes / sizeof kNamedCodes[0];

}  // namespace codes
