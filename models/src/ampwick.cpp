// DA42NG electrical system model.
#include "models/ampwick.h"

#include <cstring>

namespace {

using models::DA42NGElecInput;
using models::DA42NGElecOutput;

// Loads powered as: bus and i[k] and not i[k + 1].
enum Bus { kB1, kB2, kB5 };
// One table row. For example {20, kB2, 33} means o[20] is 1 when B2 is live, i[33] is set and
// i[34] is clear.
struct SwitchedLoad {
  size_t out;
  Bus bus;
  size_t k;
};
// Only k is listed, so the blocking input must sit directly after the switch input. A load that
// breaks this pattern needs its own line in Step.
constexpr SwitchedLoad kLoads[] = {
    {20, kB2, 33}, {21, kB1, 37}, {22, kB1, 39}, {23, kB5, 35}, {24, kB5, 41}, {25, kB5, 43},
    {26, kB1, 45}, {27, kB1, 47}, {28, kB1, 49}, {29, kB1, 51}, {30, kB2, 53}, {31, kB5, 55},
    {32, kB5, 57}, {33, kB1, 59}, {34, kB5, 61}, {48, kB5, 85}, {49, kB5, 87},
};

// Buses are worked out first because every circuit further down depends on them.
void Step(const DA42NGElecInput& input, DA42NGElecOutput& output) {
  const uint8_t* in = input.i;
  uint8_t* o = output.o;
  auto i = [in](size_t k) { return in[k] != 0; };
  auto n = [in](size_t k) { return in[k] == 0; };  // fault or inhibit clear
  auto bit = [](bool v) -> uint8_t { return v ? 1 : 0; };

  // Sources and buses.
  o[0] = bit(n(0));
  const bool S = n(0) && i(1);
  o[1] = bit(S);
  const bool G1 = i(10) && n(9);
  o[5] = bit(G1);
  // G1on needs S as well as G1, so a running G1 cannot feed B1 by itself.
  const bool G1on = S && G1 && i(11) && i(1);
  o[6] = bit(G1on);
  // Both ways of feeding B1 go through S: with i[0] set or i[1] clear, B1 is dead whatever else is
  // set. B2 works the same way.
  const bool B1 = (S && i(2)) || (G1on && i(3));
  o[2] = bit(B1);
  const bool G2 = i(16) && n(15);
  o[8] = bit(G2);
  const bool G2on = S && G2 && i(17) && i(1);
  o[9] = bit(G2on);
  const bool B2 = (S && i(4)) || (G2on && i(5));
  o[3] = bit(B2);
  o[4] = bit(n(6));
  // B3 uses G1 rather than G1on, so it can live without S. With only i[8] and i[10] set, B3 is 1
  // while B1 is 0.
  const bool B3 = B1 || (G1 && n(6) && i(7)) || (G1 && i(8));
  o[7] = bit(B3);
  o[11] = bit(n(12));
  // The same rule for the other side, with G2, B2 and inputs 12 to 14.
  const bool B4 = B2 || (G2 && n(12) && i(13)) || (G2 && i(14));
  o[10] = bit(B4);
  // All three inputs are in series; one clear input cuts B5 and its loads in the table.
  const bool B5 = B4 && i(18) && i(19) && i(20);
  o[16] = bit(B5);

  // Gated circuits on B2.
  const bool F = B2 && i(21) && n(25);
  o[12] = bit(F && i(23));
  o[13] = bit(F && i(13));
  const bool G = B2 && i(21) && n(24);
  o[14] = bit(G && i(22));
  o[15] = bit(G && i(7));
  const bool M = B2 && i(26) && n(27);
  // Carries the whole input byte, not 0 or 1. Without power it reads 0, the same as a true value
  // of 0.
  o[17] = M ? in[28] : 0;
  o[18] = M ? in[29] : 0;
  o[38] = (B2 && i(72)) ? in[73] : 0;
  o[44] = bit(B2 && i(72) && i(80));
  o[45] = bit(B2 && i(21) && i(81));
  o[46] = bit(B2 && i(83) && n(82));
  // This circuit has no switch input: it is on whenever B2 is live and i[84] is clear.
  o[47] = bit(B2 && n(84));

  for (const SwitchedLoad& load : kLoads) {
    // Whatever is not kB1 or kB2 falls through to B5, so a new Bus value needs its own branch
    // here.
    const bool bus = load.bus == kB1 ? B1 : load.bus == kB2 ? B2 : B5;
    o[load.out] = bit(bus && i(load.k) && n(load.k + 1));
  }

  // Other circuits on B1.
  o[19] = bit(B1 && i(30) && i(31) && n(32));
  const bool R = B1 && n(64);
  o[35] = bit(i(65) && i(63) && R);
  o[36] = (i(67) && R) ? in[66] : 0;
  o[37] = bit(B1 && i(68) && i(70) && i(71) && n(69));
  const bool U = B1 && i(74);
  o[39] = bit(U && i(76));
  o[40] = bit(U && i(77));
  o[41] = bit(U && i(75));
  o[42] = bit(U && i(78));
  o[43] = bit(U && i(79));

  // Engine buses.
  o[50] = bit(B3 && ((i(89) && i(90)) || (i(91) && i(92))) && i(93));
  // One complete pair is enough, but halves do not mix: i[94] with i[97] gives 0. The bus is B4,
  // so this can be on while B2 is dead.
  o[51] = bit(B4 && ((i(94) && i(95)) || (i(96) && i(97))) && i(98));
}

}  // namespace

FTD_API bool AMPWICK_RUN(const uint8_t* input, uint8_t* output) {
  if (input == nullptr || output == nullptr) return false;
  // Each call works in its own zeroed copies, so no state survives a step
  // and calls from several threads cannot disturb each other.
  DA42NGElecInput in;
  DA42NGElecOutput out;
  std::memcpy(&in, input, sizeof in);
  std::memset(&out, 0, sizeof out);
  Step(in, out);
  std::memcpy(output, &out, sizeof out);
  return true;
}
