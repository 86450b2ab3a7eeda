// DA42NG electrical model: table of input flags against whole output
// records, worked out from the source, bus and load rules by hand.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "models/ampwick.h"

namespace {

using InBytes = std::array<uint8_t, 99>;
using OutBytes = std::array<uint8_t, 52>;

// All 0, the bytes of `set` 1, then the `values`.
template <typename B>
B Bytes(std::initializer_list<int> set, std::initializer_list<std::pair<int, uint8_t>> values) {
  // The record starts as zeros, and `values` goes in after `set`, so a pair whose index is also in
  // `set` wins over the 1. Indexing is unchecked: inputs must stay within 0 to 98 and outputs
  // within 0 to 51.
  B b{};
  for (int k : set) b[k] = 1;
  for (auto [k, v] : values) b[k] = v;
  return b;
}
InBytes In(std::initializer_list<int> set, std::initializer_list<std::pair<int, uint8_t>> values = {}) {
  return Bytes<InBytes>(set, values);
}
OutBytes Out(std::initializer_list<int> set, std::initializer_list<std::pair<int, uint8_t>> values = {}) {
  return Bytes<OutBytes>(set, values);
}

// Takes the record by value, so shared constants such as kB2In stay unchanged. The array size
// picks the overload for inputs or for outputs.
InBytes With(InBytes b, std::initializer_list<int> set) {
  for (int k : set) b[k] = 1;
  return b;
}
OutBytes With(OutBytes b, std::initializer_list<int> set) {
  for (int k : set) b[k] = 1;
  return b;
}
OutBytes Without(OutBytes b, std::initializer_list<int> clear) {
  for (int k : clear) b[k] = 0;
  return b;
}

struct Case {
  std::string name;
  InBytes in;
  OutBytes want;
};

// GoogleTest finds this by argument lookup and prints the name on a failure instead of dumping
// both byte records.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Battery connected to B1 (i1, i2): B1 and so B3.
const InBytes kB1In = In({1, 2});
// o0, o4 and o11 are 1 even with no input set, as AllZero shows, so they belong to these base
// records too. i1 adds o1, and i2 adds o2 and o7.
const OutBytes kB1Out = Out({0, 1, 2, 4, 7, 11});
// Battery connected to B2 (i1, i4): B2, B4, and o47 with i84 clear.
const InBytes kB2In = In({1, 4});
const OutBytes kB2Out = Out({0, 1, 3, 4, 10, 11, 47});
// B5 from B4 through i18, i19, i20.
const InBytes kB5In = In({1, 4, 18, 19, 20});
const OutBytes kB5Out = Out({0, 1, 3, 4, 10, 11, 16, 47});

std::vector<Case> Cases() {
  std::vector<Case> c;
  c.push_back({"AllZero", InBytes{}, Out({0, 4, 11})});
  c.push_back({"BatteryAlone", In({1}), Out({0, 1, 4, 11})});
  c.push_back({"BatteryToB2", kB2In, kB2Out});
  c.push_back({"BatteryToB1", kB1In, kB1Out});
  c.push_back({"BatteryFaultAlone", In({0, 1, 2, 4}), Out({4, 11})});
  // Generator 1 running but the battery has a fault: not on line.
  c.push_back({"G1BatteryFault", In({0, 1, 10, 11, 3}), Out({4, 5, 11})});
  // i8 feeds o7 straight from generator 1, past the battery fault that keeps o2 and o6 at 0.
  c.push_back({"G1BatteryFaultDirectB3", In({0, 1, 10, 11, 3, 8}), Out({4, 5, 7, 11})});
  c.push_back({"G1OnLine", In({1, 10, 11, 3}), Out({0, 1, 2, 4, 5, 6, 7, 11})});
  c.push_back({"G1OnLineNeedsSwitch", In({1, 10, 3}), Out({0, 1, 4, 5, 11})});
  c.push_back({"G1Fault", In({1, 9, 10, 11, 3}), Out({0, 1, 4, 11})});
  c.push_back({"G1ToB3ThroughI7", In({10, 7}), Out({0, 4, 5, 7, 11})});
  // i6 clears o4 and cuts the path through i7 to o7, while generator 1 still shows at o5. i12 does
  // the same to o11 and the path through i13 to o10.
  c.push_back({"G1ToB3InhibitedByI6", In({10, 7, 6}), Out({0, 5, 11})});
  c.push_back({"G2OnLine", In({1, 16, 17, 5}), Out({0, 1, 3, 4, 8, 9, 10, 11, 47})});
  c.push_back({"G2Fault", In({1, 15, 16, 17, 5}), Out({0, 1, 4, 11})});
  c.push_back({"G2ToB4ThroughI13", In({16, 13}), Out({0, 4, 8, 10, 11})});
  c.push_back({"G2ToB4InhibitedByI12", In({16, 13, 12}), Out({0, 4, 8})});
  // i14 does not pass through the path that i12 cuts, so o10 is on although o11 is 0.
  c.push_back({"G2ToB4DirectI14", In({16, 14, 12}), Out({0, 4, 8, 10})});
  c.push_back({"B5", kB5In, kB5Out});
  c.push_back({"B5NeedsI20", In({1, 4, 18, 19}), kB2Out});

  // Gated circuits on B2.
  const InBytes gates = With(kB2In, {21, 23, 13, 22, 7});
  // i7 and i13 also couple the generators to B3 and B4, but with i10 and i16 clear they switch no
  // bus on here, so the base record is still kB2Out.
  c.push_back({"GatesFG", gates, With(kB2Out, {12, 13, 14, 15})});
  c.push_back({"GateFInhibited", With(gates, {25}), With(kB2Out, {14, 15})});
  c.push_back({"GateGInhibited", With(gates, {24}), With(kB2Out, {12, 13})});
  c.push_back({"GatesWithoutI21", With(kB2In, {23, 13, 22, 7}), kB2Out});
  c.push_back({"GatesWithoutB2", In({21, 23, 13, 22, 7}), Out({0, 4, 11})});
  {
    // i26 opens this gate and i27 closes it. i28 and i29 reach o17 and o18 as whole bytes, here 37
    // and 200, not reduced to 0 or 1.
    InBytes m = With(kB2In, {26});
    m[28] = 37;
    m[29] = 200;
    OutBytes want = kB2Out;
    want[17] = 37;
    want[18] = 200;
    c.push_back({"GateMPassesValues", m, want});
    InBytes inhibited = With(m, {27});
    c.push_back({"GateMInhibited", inhibited, kB2Out});
    InBytes noBus = InBytes{};
    noBus[26] = 1;
    noBus[28] = 37;
    noBus[29] = 200;
    c.push_back({"GateMWithoutB2", noBus, Out({0, 4, 11})});
    InBytes full = m;
    full[28] = 0xFF;
    // The cases pushed so far hold their own copies, so `want` can be changed and used again.
    want[17] = 0xFF;
    c.push_back({"GateMPassesFullByte", full, want});
  }
  {
    InBytes v = With(kB2In, {72});
    v[73] = 99;
    OutBytes want = kB2Out;
    want[38] = 99;
    c.push_back({"O38PassesI73", v, want});
    c.push_back({"O44", With(v, {80}), With(want, {44})});
    // i73 and i80 stay set, so the zeros expected in o38 and o44 come from the clear i72 alone.
    InBytes noI72 = kB2In;
    noI72[73] = 99;
    noI72[80] = 1;
    c.push_back({"O38O44NeedI72", noI72, kB2Out});
  }
  c.push_back({"O45", With(kB2In, {21, 81}), With(kB2Out, {45})});
  c.push_back({"O45NeedsI21", With(kB2In, {81}), kB2Out});
  c.push_back({"O46", With(kB2In, {83}), With(kB2Out, {46})});
  c.push_back({"O46Inhibited", With(kB2In, {83, 82}), kB2Out});
  c.push_back({"O47Inhibited", With(kB2In, {84}), Without(kB2Out, {47})});

  // Switched loads: bus and ik and not i(k + 1).
  struct Load {
    int out;
    char bus;
    int k;
  };
  // The first row reads: o20 is 1 while B2 is live, i33 is set and i34 is clear.
  const Load loads[] = {{20, '2', 33}, {21, '1', 37}, {22, '1', 39}, {23, '5', 35}, {24, '5', 41}, {25, '5', 43},
                        {26, '1', 45}, {27, '1', 47}, {28, '1', 49}, {29, '1', 51}, {30, '2', 53}, {31, '5', 55},
                        {32, '5', 57}, {33, '1', 59}, {34, '5', 61}, {48, '5', 85}, {49, '5', 87}};
  // Three cases per load, 51 in all: switched on, inhibited, and switched on with its own bus
  // dead. Inhibited and dead must leave the plain bus record.
  for (const Load& l : loads) {
    const InBytes& busIn = l.bus == '1' ? kB1In : l.bus == '2' ? kB2In : kB5In;
    const OutBytes& busOut = l.bus == '1' ? kB1Out : l.bus == '2' ? kB2Out : kB5Out;
    // The other bus: B1 for loads on B2 or B5, B2 for loads on B1.
    const InBytes& otherIn = l.bus == '1' ? kB5In : kB1In;
    // kB5In powers B2, B4 and B5 but not B1, and kB1In powers none of those three, so the load's
    // own bus is dead in both directions.
    const OutBytes& otherOut = l.bus == '1' ? kB5Out : kB1Out;
    const std::string n = "Load" + std::to_string(l.out);
    InBytes on = busIn;
    on[l.k] = 1;
    OutBytes onOut = busOut;
    onOut[l.out] = 1;
    c.push_back({n + "On", on, onOut});
    InBytes inhibited = on;
    inhibited[l.k + 1] = 1;
    c.push_back({n + "Inhibited", inhibited, busOut});
    InBytes wrongBus = otherIn;
    wrongBus[l.k] = 1;
    c.push_back({n + "OtherBus", wrongBus, otherOut});
  }

  // Other circuits on B1.
  c.push_back({"O19", With(kB1In, {30, 31}), With(kB1Out, {19})});
  c.push_back({"O19Inhibited", With(kB1In, {30, 31, 32}), kB1Out});
  c.push_back({"O19NeedsI31", With(kB1In, {30}), kB1Out});
  c.push_back({"O35", With(kB1In, {63, 65}), With(kB1Out, {35})});
  c.push_back({"O35NeedsI63", With(kB1In, {65}), kB1Out});
  {
    // i63 and i65 give o35, and i67 lets the value of i66 through to o36. Setting i64 drops both
    // outputs, while clearing i67 drops o36 alone.
    InBytes r = With(kB1In, {63, 65, 67});
    r[66] = 150;
    OutBytes want = With(kB1Out, {35});
    want[36] = 150;
    c.push_back({"O36PassesI66", r, want});
    c.push_back({"GateRInhibited", With(r, {64}), kB1Out});
    InBytes noI67 = r;
    noI67[67] = 0;
    want[36] = 0;
    c.push_back({"O36NeedsI67", noI67, want});
  }
  c.push_back({"O37", With(kB1In, {68, 70, 71}), With(kB1Out, {37})});
  c.push_back({"O37Inhibited", With(kB1In, {68, 69, 70, 71}), kB1Out});
  c.push_back({"O37NeedsI71", With(kB1In, {68, 70}), kB1Out});
  // Inputs and outputs do not pair up in order: i75 goes to o41, i76 to o39 and i77 to o40, as the
  // single cases below show.
  c.push_back({"GateU", With(kB1In, {74, 75, 76, 77, 78, 79}), With(kB1Out, {39, 40, 41, 42, 43})});
  c.push_back({"GateUI75ToO41", With(kB1In, {74, 75}), With(kB1Out, {41})});
  c.push_back({"GateUI76ToO39", With(kB1In, {74, 76}), With(kB1Out, {39})});
  c.push_back({"GateUI77ToO40", With(kB1In, {74, 77}), With(kB1Out, {40})});
  c.push_back({"GateUNeedsI74", With(kB1In, {75, 76, 77, 78, 79}), kB1Out});
  c.push_back({"GateUWithoutB1", In({74, 75, 76, 77, 78, 79}), Out({0, 4, 11})});

  // Engine buses.
  c.push_back({"O50FirstPair", With(kB1In, {89, 90, 93}), With(kB1Out, {50})});
  c.push_back({"O50SecondPair", With(kB1In, {91, 92, 93}), With(kB1Out, {50})});
  // Halves of different pairs do not add up: i89 needs i90, and i92 needs i91.
  c.push_back({"O50MixedPair", With(kB1In, {89, 92, 93}), kB1Out});
  c.push_back({"O50NeedsI93", With(kB1In, {89, 90}), kB1Out});
  // B1 is dead here and o7 is on through i8, so o50 depends on B3 rather than on B1.
  c.push_back({"O50FromG1DirectB3", In({10, 8, 89, 90, 93}), Out({0, 4, 5, 7, 11, 50})});
  c.push_back({"O51FirstPair", With(kB2In, {94, 95, 98}), With(kB2Out, {51})});
  c.push_back({"O51SecondPair", With(kB2In, {96, 97, 98}), With(kB2Out, {51})});
  c.push_back({"O51NeedsB4", In({94, 95, 98}), Out({0, 4, 11})});

  // A flag counts as set for any value but 0; the model writes 1.
  {
    // 0x80 has its low bit clear and 0xFF differs from 1, so a model that tested the low bit or
    // compared with 1 would fail here.
    InBytes odd{};
    odd[1] = 0x80;
    odd[2] = 0xFF;
    c.push_back({"FlagByteValues", odd, kB1Out});
  }
  return c;
}

// Lists the differing bytes by index, for example " o47 got 1 want 0;", and returns an empty
// string for equal records.
std::string Diff(const OutBytes& got, const OutBytes& want) {
  std::string s;
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k] != want[k]) {
      s += " o" + std::to_string(k) + " got " + std::to_string(got[k]) + " want " + std::to_string(want[k]) + ";";
    }
  }
  return s;
}

class DA42NGTable : public ::testing::TestWithParam<Case> {};

// A refused call ends the test at the ASSERT, before the fill pattern could be compared as if it
// were a result.
TEST_P(DA42NGTable, OutputRecord) {
  const Case& c = GetParam();
  OutBytes out;
  out.fill(0xA5);  // every byte must be written
  ASSERT_TRUE(AMPWICK_RUN(c.in.data(), out.data()));
  EXPECT_TRUE(out == c.want) << Diff(out, c.want);
}

// Test names come straight from Case::name, so a new case needs a unique name of letters and
// digits; GoogleTest rejects duplicates and names with spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DA42NGTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// Both calls share one buffer. A flag latched inside the model, or an output byte left over from
// the first call, would show as a difference from the AllZero record.
TEST(DA42NG, EveryInputSetLeavesNoStateBehind) {
  InBytes all;
  all.fill(1);
  OutBytes out{};
  ASSERT_TRUE(AMPWICK_RUN(all.data(), out.data()));
  ASSERT_TRUE(AMPWICK_RUN(InBytes{}.data(), out.data()));
  EXPECT_TRUE(out == Out({0, 4, 11})) << Diff(out, Out({0, 4, 11}));
}

// The 0x5A fill makes a write before the null check visible, whether it stores a 0 or a 1.
TEST(DA42NG, NullPointersAreRefusedWithoutWriting) {
  OutBytes out;
  out.fill(0x5A);
  const OutBytes before = out;
  EXPECT_FALSE(AMPWICK_RUN(nullptr, out.data()));
  EXPECT_TRUE(out == before);
  EXPECT_FALSE(AMPWICK_RUN(InBytes{}.data(), nullptr));
}

// One thread drives loads on B5 and the other loads on B1, so the switched outputs of the two
// records do not overlap and any mixing of the calls changes a byte. A refused call counts as
// wrong too: this model has to serve both callers.
TEST(DA42NG, CallsFromTwoThreadsDoNotDisturbEachOther) {
  const InBytes inA = With(kB5In, {35, 41, 43, 55, 57, 61, 85, 87});
  const OutBytes wantA = With(kB5Out, {23, 24, 25, 31, 32, 34, 48, 49});
  const InBytes inB = With(kB1In, {37, 39, 45, 47, 49, 51, 59, 74, 75});
  const OutBytes wantB = With(kB1Out, {21, 22, 26, 27, 28, 29, 33, 41});
  std::atomic<int> wrong{0};
  auto run = [&wrong](const InBytes& in, const OutBytes& want) {
    OutBytes out{};
    for (int n = 0; n < 20000; ++n) {
      if (!AMPWICK_RUN(in.data(), out.data()) || out != want) wrong.fetch_add(1);
    }
  };
  // std::thread copies its arguments, so the records go in by reference; they outlive the threads
  // because of the joins below.
  std::thread a(run, std::cref(inA), std::cref(wantA));
  std::thread b(run, std::cref(inB), std::cref(wantB));
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(DA42NG, Export) {
  void* lib = dlopen(FTD_TEST_LIB_DIR "/libAmpwick.so", RTLD_NOW);
  // This must stop the test on failure: with glibc a null handle makes dlsym search the running
  // program, which could find the symbol there.
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_NE(dlsym(lib, "AMPWICK_RUN"), nullptr);
  dlclose(lib);
}

}  // namespace
