// Pitch and roll force models: forces worked out from the formulas at
// several airspeeds, temperatures and positions (reference values computed
// independently at 50 significant digits from the same double inputs).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "models/holvet.h"
#include "models/holvin.h"
#include "overlap_probe.h"

namespace {

using Pitch = std::array<double, 22>;
using Roll = std::array<double, 14>;

using Set = std::initializer_list<std::pair<int, double>>;

// Every input 0 except the time step (0.001 s) and 15 degrees Celsius at
// `Temperature`; then the inputs of `set`.
template <typename X, int Temperature>
X Inputs(Set set) {
  // `set` is applied last, so a case can replace the defaults, as the cold cases do with {21,
  // -20.0} and the bad ones with {3, 0.0}. Without the time step default, the velocity would be 0
  // / 0.
  X x{};
  x[3] = 0.001;
  x[Temperature] = 15.0;
  for (auto [k, v] : set) x[k] = v;
  return x;
}
// The two records share indices 0 to 5 but keep the temperature in different places, 21 for pitch
// and 13 for roll, and most coefficients differ as well.
Pitch P(Set set) { return Inputs<Pitch, 21>(set); }
Roll R(Set set) { return Inputs<Roll, 13>(set); }

// The force starts as NaN, so a call that returns 0 without storing a force fails the caller's
// comparison. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
// value.
double Pitched(const Pitch& x, int* result = nullptr) {
  double f = std::numeric_limits<double>::quiet_NaN();
  const int r = HOLVET_Calculate(x.data(), &f);
  if (result) *result = r;
  EXPECT_EQ(r, 0);
  return f;
}
double Rolled(const Roll& x) {
  double f = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(HOLVIN_Calculate(x.data(), &f), 0);
  return f;
}

// One row of a force table. `exact` selects between equality and a tolerance in ExpectForce, so
// set it just where no step of the sum rounds away from `want`.
template <typename X>
struct ForceCase {
  std::string name;
  X in;
  double want;
  bool exact;  // the double arithmetic gives exactly this value
};

using PitchCase = ForceCase<Pitch>;
using RollCase = ForceCase<Roll>;

template <typename X>
void PrintTo(const ForceCase<X>& c, std::ostream* os) {
  *os << c.name;
}

// Most cases switch on one or two terms. DampingAndInertia: v = (0.2 - 0.1) / 0.001 = 100 and the
// velocity before it is 0, so a = 100 / 0.001 = 100000; 0.5 * 100 + 0.001 * 100000 = 150.
// ConstantForceNegativeSide: the spring gives -0.1 * 100 = -10 and the friction turns to -5,
// together -15. LoadFactorHalfG: (4.9 / 9.8 + 1) * 10 = 15.
std::vector<PitchCase> PitchCases() {
  return {
      {"AllZero15C", P({}), 0.0, true},
      {"ConstantForceAtZero", P({{10, 5.0}}), 5.0, true},
      {"ConstantForceNegativeSide", P({{0, -0.1}, {1, -0.1}, {2, -0.1}, {10, 5.0}, {11, 100.0}}), -15.0, false},
      {"ConstantForceTinyNegative", P({{0, -1e-300}, {1, -1e-300}, {2, -1e-300}, {10, 5.0}}), -5.0, true},
      {"AngleSpring25ms15C",
       P({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 25.0}, {13, 2.0}, {11, 30.0}}),
       31.95760863699462139, false},
      {"AngleSpring50ms15C",
       P({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {13, 2.0}, {11, 30.0}}),
       82.830434547978485558, false},
      {"AngleSpring75ms15C",
       P({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 75.0}, {13, 2.0}, {11, 30.0}}),
       167.61847773295159251, false},
      {"AngleSpring50msMinus20C",
       P({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {13, 2.0}, {11, 30.0}, {21, -20.0}}),
       54.10860310222214269, false},
      {"AngleSpring50ms40C",
       P({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {13, 2.0}, {11, 30.0}, {21, 40.0}}),
       111.62206691399782889, false},
      {"RudderTrimWeight5C",
       P({{0, 0.25}, {1, 0.25}, {2, 0.25}, {5, 40.0}, {6, 0.2}, {15, 3.0}, {7, 0.1}, {14, 4.0}, {16, 0.5},
          {8, 100.0}, {21, 5.0}}),
       259.15948787259065729, false},
      {"LoadFactorOneG", P({{17, 9.8}, {18, 10.0}}), 20.0, true},
      {"LoadFactorHalfG", P({{17, 4.9}, {18, 10.0}}), 15.0, false},
      {"AngularAcceleration", P({{19, 3.0}, {20, 2.0}}), 6.0, true},
      {"DampingAndInertia", P({{0, 0.2}, {1, 0.1}, {2, 0.1}, {12, 0.5}, {9, 0.001}}), 150.0000000000000052, false},
      // Held still: no damping and no inertia term.
      {"HeldStill", P({{0, 0.3}, {1, 0.3}, {2, 0.3}, {12, 7.0}, {9, 5.0}}), 0.0, true},
      // Constant velocity with exact binary steps: damping only, a = 0.
      {"ConstantVelocity", P({{0, 0.75}, {1, 0.5}, {2, 0.25}, {3, 0.5}, {12, 2.0}, {9, 1000.0}}), 1.0, true},
      {"Everything",
       P({{0, -0.3}, {1, -0.28}, {2, -0.25}, {4, 6.5}, {5, 60.0}, {6, -0.05}, {7, 0.12}, {8, 9800.0}, {9, 2.5},
          {10, 3.0}, {11, 40.0}, {12, 1.5}, {13, 0.8}, {14, 2.0}, {15, 1.2}, {16, 0.01}, {17, -2.0}, {18, 4.0},
          {19, 12.0}, {20, 0.05}, {21, -5.0}}),
       24941.19638594791607, false},
      // Terms are added one after another: 1e16 + 0.5 rounds back to 1e16
      // before the constant force takes 1e16 away again (0.5 in exact
      // arithmetic, and in any other order of the sum).
      {"SumOrder", P({{16, 1.0}, {8, 1e16}, {18, 0.5}, {10, -1e16}}), 0.0, true},
  };
}

// The same situations as for pitch, at the roll indices: inertia 7, constant force 8, spring 9,
// damping 10. In SumOrder the positions 1, 1, 1.5 with a step of 1 give v = 0 and a velocity
// before it of -0.5, hence a = 0.5, which is the inertia term that rounding swallows.
std::vector<RollCase> RollCases() {
  return {
      {"AllZero15C", R({}), 0.0, true},
      {"ConstantForceAtZero", R({{8, 5.0}}), 5.0, true},
      {"ConstantForceNegativeSide", R({{0, -0.1}, {1, -0.1}, {2, -0.1}, {8, 5.0}, {9, 100.0}}), -15.0, false},
      {"AngleSpring50ms15C",
       R({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {11, 2.0}, {9, 30.0}}),
       82.769381051535663127, false},
      {"AngleSpring75ms15C",
       R({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 75.0}, {11, 2.0}, {9, 30.0}}),
       167.48110736595524204, false},
      {"AngleSpring50msMinus20C",
       R({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {11, 2.0}, {9, 30.0}, {13, -20.0}}),
       54.073401839303852367, false},
      {"AngleSpring50ms40C",
       R({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {11, 2.0}, {9, 30.0}, {13, 40.0}}),
       111.53509835691952655, false},
      {"RudderTerm5C", R({{0, 0.25}, {1, 0.25}, {2, 0.25}, {5, 40.0}, {6, 0.2}, {12, 3.0}, {13, 5.0}}),
       126.09369538831714551, false},
      {"DampingAndInertia", R({{0, 0.2}, {1, 0.1}, {2, 0.1}, {10, 0.5}, {7, 0.001}}), 150.0000000000000052, false},
      {"HeldStill", R({{0, 0.3}, {1, 0.3}, {2, 0.3}, {10, 7.0}, {7, 5.0}}), 0.0, true},
      {"Everything",
       R({{0, 0.4}, {1, 0.35}, {2, 0.33}, {4, -3.0}, {5, 55.0}, {6, 0.1}, {7, 1.5}, {8, 2.0}, {9, 25.0}, {10, 0.8},
          {11, 0.6}, {12, 0.9}, {13, 30.0}}),
       45116.18510241329897, false},
      // Spring 1e16, then inertia 0.5 (lost in rounding), then the constant
      // force -1e16: 0 only in this order of the sum.
      {"SumOrder", R({{0, 1.0}, {1, 1.0}, {2, 1.5}, {3, 1.0}, {9, 1e16}, {7, 1.0}, {8, -1e16}}), 0.0, true},
  };
}

void ExpectForce(double got, double want, bool exact) {
  if (exact) {
    EXPECT_EQ(got, want);
  } else {
    // The relative part allows for rounding in large forces and the absolute part keeps the limit
    // above 0 for small ones. A `want` of 150 allows about 1.5e-10. A NaN fails here as well as in
    // the exact branch.
    EXPECT_NEAR(got, want, std::fabs(want) * 1e-12 + 1e-12);
  }
}

class PitchTable : public ::testing::TestWithParam<PitchCase> {};
TEST_P(PitchTable, Force) { ExpectForce(Pitched(GetParam().in), GetParam().want, GetParam().exact); }
INSTANTIATE_TEST_SUITE_P(Cases, PitchTable, ::testing::ValuesIn(PitchCases()),
                         [](const ::testing::TestParamInfo<PitchCase>& i) { return i.param.name; });

class RollTable : public ::testing::TestWithParam<RollCase> {};
TEST_P(RollTable, Force) { ExpectForce(Rolled(GetParam().in), GetParam().want, GetParam().exact); }
INSTANTIATE_TEST_SUITE_P(Cases, RollTable, ::testing::ValuesIn(RollCases()),
                         [](const ::testing::TestParamInfo<RollCase>& i) { return i.param.name; });

TEST(Force, DensityPowerTermIsOneAt15C) {
  // x0 = 1, x7 = 1, trimmer 1: the pitch force is q itself; at 15 degrees
  // rho is exactly 351.8513 / 288.15.
  const double q = 0.5 * (40.0 * 40.0) * (351.8513 / 288.15);
  // Equality holds because log(1) = 0 and exp(0) = 1 leave the density quotient untouched, and the
  // other factors are 1 or add 0. The constant above must keep this grouping, since another one
  // could round differently.
  EXPECT_EQ(Pitched(P({{0, 1.0}, {1, 1.0}, {2, 1.0}, {5, 40.0}, {7, 1.0}, {14, 1.0}})), q);
  // Roll: rudder 1, rudder coefficient 1.
  EXPECT_EQ(Rolled(R({{0, 1.0}, {1, 1.0}, {2, 1.0}, {5, 40.0}, {6, 1.0}, {12, 1.0}})), q);
}

TEST(Force, RollAngleScaleDiffersFromPitch) {
  const double pitch = Pitched(P({{0, 1.0}, {1, 1.0}, {2, 1.0}, {4, 10.0}, {5, 50.0}, {13, 1.0}}));
  const double roll = Rolled(R({{0, 1.0}, {1, 1.0}, {2, 1.0}, {4, 10.0}, {5, 50.0}, {11, 1.0}}));
  // 0.01111 and 0.0111 times 10 degrees times q (1526.3374110706...).
  EXPECT_NEAR(pitch, 169.5760863699462139, 1e-9);
  // The two forces lie about 0.15 apart, far more than the tolerance, so using one axis's scale
  // for the other fails here.
  EXPECT_NEAR(roll, 169.42345262883915782, 1e-9);
  EXPECT_NE(pitch, roll);
}

// Inputs that cannot give a finite force: result 87 and a force of 0.
template <typename X>
struct BadCase {
  std::string name;
  X in;
};

template <typename X>
void PrintTo(const BadCase<X>& c, std::ostream* os) {
  *os << c.name;
}

// Each input in turn set to each of `values`, with a constant force at
// `force` that would come out otherwise.
template <typename X>
void AddNotFinite(std::vector<BadCase<X>>& c, X (*make)(Set), int force,
                  std::initializer_list<std::pair<const char*, double>> values) {
  // The pair {k, v} comes after {force, 5.0}, so at k == force the bad value replaces the 5. Going
  // through `make` keeps the other inputs valid. An infinite time step is the telling case: the
  // formula would give v = 0, a = 0 and a finite force of 5, so refusing it takes a check of the
  // inputs and not just of the result.
  for (int k = 0; k < static_cast<int>(std::tuple_size_v<X>); ++k)
    for (auto [name, v] : values)
      c.push_back({name + std::string("At") + std::to_string(k), make({{force, 5.0}, {k, v}})});
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A time step of -0.001 would give a finite 5 if it were let through, and -0.0 passes a test for
// less than zero. At -273.15 degrees T is 0 and the density divides by it; at -300 the logarithm
// gets a negative ratio. In Overflow the inputs are all finite but 10 * 1e308 is not, so the
// result has to be checked too. AddNotFinite adds 22 * 3 = 66 cases to these six.
std::vector<BadCase<Pitch>> BadPitch() {
  std::vector<BadCase<Pitch>> c = {
      {"TimeStepZero", P({{0, 0.1}, {3, 0.0}, {10, 5.0}})},
      {"TimeStepNegative", P({{3, -0.001}, {10, 5.0}})},
      {"TimeStepNegativeZero", P({{3, -0.0}, {10, 5.0}})},
      {"AbsoluteZero", P({{21, -273.15}, {10, 5.0}})},
      {"BelowAbsoluteZero", P({{21, -300.0}, {5, 50.0}, {10, 5.0}})},
      {"Overflow", P({{0, 10.0}, {1, 10.0}, {2, 10.0}, {11, 1e308}})},
  };
  AddNotFinite(c, P, 10, {{"NaN", kNaN}, {"Inf", kInf}, {"MinusInf", -kInf}});
  return c;
}

// The roll record has its constant force at 8, which is why AddNotFinite gets 8 here and 10 for
// pitch. It adds 14 * 2 = 28 cases to the five written out.
std::vector<BadCase<Roll>> BadRoll() {
  std::vector<BadCase<Roll>> c = {
      {"TimeStepZero", R({{0, 0.1}, {3, 0.0}, {8, 5.0}})},
      {"TimeStepNegative", R({{3, -0.001}, {8, 5.0}})},
      {"AbsoluteZero", R({{13, -273.15}, {8, 5.0}})},
      {"BelowAbsoluteZero", R({{13, -300.0}, {5, 50.0}, {8, 5.0}})},
      {"Overflow", R({{0, 10.0}, {1, 10.0}, {2, 10.0}, {9, 1e308}})},
  };
  AddNotFinite(c, R, 8, {{"NaN", kNaN}, {"Inf", kInf}});
  return c;
}

class PitchBad : public ::testing::TestWithParam<BadCase<Pitch>> {};
// Bad values differ from null pointers: the result is 87 in both cases, but here the force must be
// overwritten with 0. Starting from 123 shows that the write takes place. The sign bit is tested
// apart because -0.0 == 0.0 holds.
TEST_P(PitchBad, GivesBadParameterAndZeroForce) {
  double f = 123.0;
  EXPECT_EQ(HOLVET_Calculate(GetParam().in.data(), &f), 87);
  EXPECT_EQ(f, 0.0);
  EXPECT_FALSE(std::signbit(f));
}
INSTANTIATE_TEST_SUITE_P(Cases, PitchBad, ::testing::ValuesIn(BadPitch()),
                         [](const ::testing::TestParamInfo<BadCase<Pitch>>& i) { return i.param.name; });

class RollBad : public ::testing::TestWithParam<BadCase<Roll>> {};
// Starting from 123 shows here too that the refused call stores a 0 and does not leave the old
// force standing.
TEST_P(RollBad, GivesBadParameterAndZeroForce) {
  double f = 123.0;
  EXPECT_EQ(HOLVIN_Calculate(GetParam().in.data(), &f), 87);
  EXPECT_EQ(f, 0.0);
}
INSTANTIATE_TEST_SUITE_P(Cases, RollBad, ::testing::ValuesIn(BadRoll()),
                         [](const ::testing::TestParamInfo<BadCase<Roll>>& i) { return i.param.name; });

// The formulas written out term by term, left to right as they are summed,
// in double precision. The models must agree to the last bit, so that a
// force can be compared exactly with the reference system's.

// What both models work out the same way from positions 0 to 2, the time
// step 3, the airspeed 5 and the temperature: dynamic pressure, velocity,
// acceleration and the side of the friction.
struct Motion {
  double q, v, a, s;
};
// The grouping of operations is part of the reference, because the results are compared bit for
// bit. Rewriting an expression into an algebraically equal one can change the last bit.
Motion MotionOf(const double* x, int temperature) {
  const double T = 273.15 + x[temperature];
  // The power is written as exp and log; std::pow may round differently in the last bit.
  const double rho = 351.8513 * std::exp(-5.2523 * std::log(288.15 / T)) / T;
  const double q = 0.5 * (x[5] * x[5]) * rho;
  const double v = (x[0] - x[1]) / x[3];
  const double vp = (x[1] - x[2]) / x[3];
  // The difference of two rounded velocities. The shorter form with x[0] - 2 * x[1] + x[2] over
  // the squared step would round differently.
  const double a = (v - vp) / x[3];
  // Position 0 counts as the positive side, and so does -0.0, so a constant force acts at rest
  // with its own sign. Even -1e-300 turns it round.
  const double s = x[0] >= 0.0 ? 1.0 : -1.0;
  return {q, v, a, s};
}

double PitchReference(const Pitch& x) {
  const auto [q, v, a, s] = MotionOf(x.data(), 21);
  double f = x[16] * x[8] * std::cos(x[6]);
  f = f + x[0] * (0.01111 * x[4] * q * x[13] + x[11] + x[6] * q * x[15] + x[7] * q * x[14]);
  // With x[17] = 0 the factor is 1, so x[18] acts in full; 9.8 doubles it.
  f = f + (x[17] / 9.8 + 1.0) * x[18];
  f = f + x[20] * x[19];
  f = f + s * x[10];
  f = f + x[12] * v;
  f = f + x[9] * a;
  return f;
}

// Inertia is added before friction and damping here, while pitch adds it last. The angle scale is
// 0.0111, not the 0.01111 of pitch.
double RollReference(const Roll& x) {
  const auto [q, v, a, s] = MotionOf(x.data(), 13);
  double f = x[0] * (0.0111 * x[4] * q * x[11] + x[9] + x[6] * q * x[12]);
  f = f + x[7] * a;
  f = f + s * x[8];
  f = f + x[10] * v;
  return f;
}

// A spread of plausible flight states and coefficients (fixed seed).
template <size_t N>
std::array<double, N> Draw(uint64_t& state, size_t dtIndex, size_t tempIndex) {
  // Pseudo-random and repeatable: `state` is passed by reference and moves on N times per call, so
  // successive draws differ but a run can be reproduced. The time step and temperature are
  // overwritten after the loop, which leaves the number of steps unchanged.
  std::array<double, N> x{};
  for (size_t k = 0; k < N; ++k) {
    // Unsigned arithmetic wraps modulo 2^64, which this generator relies on.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53, so the
    // quotient is exact and stays below 1.
    const double u = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    // Maps u to the range from -1 up to 1 for the three positions and to 97.3 times that for the
    // rest. u = 0.25 gives -0.5 or -48.65.
    x[k] = (u * 2.0 - 1.0) * (k < 3 ? 1.0 : 97.3);
  }
  x[dtIndex] = 0.001;
  // Folds the draw into -40 up to 40 degrees, well above absolute zero, so the model accepts it. A
  // draw of -97 becomes 97, then 17, then -23.
  x[tempIndex] = std::fmod(std::fabs(x[tempIndex]), 80.0) - 40.0;
  return x;
}

// Pitch and roll take turns on one generator state, so adding or removing a draw changes the
// states that follow. The draw number in the message identifies a failing step for this seed.
TEST(Force, BitExactAgainstTheFormulas) {
  uint64_t state = 20261216;
  for (int n = 0; n < 2000; ++n) {
    const Pitch p = Draw<22>(state, 3, 21);
    double f = 0.0;
    ASSERT_EQ(HOLVET_Calculate(p.data(), &f), 0);
    const double want = PitchReference(p);
    // Comparing bytes is stricter than ==, which would let -0.0 pass for 0.0.
    ASSERT_EQ(std::memcmp(&f, &want, sizeof f), 0) << "pitch draw " << n << ": " << f << " vs " << want;
    const Roll r = Draw<14>(state, 3, 13);
    ASSERT_EQ(HOLVIN_Calculate(r.data(), &f), 0);
    const double wantRoll = RollReference(r);
    ASSERT_EQ(std::memcmp(&f, &wantRoll, sizeof f), 0) << "roll draw " << n << ": " << f << " vs " << wantRoll;
  }
}

// A refused call must also give up the model's busy flag. If it did not, the next call would
// return 329 instead of 0.
TEST(Force, GoodStepAfterABadOne) {
  double f = 0.0;
  EXPECT_EQ(HOLVET_Calculate(P({{3, 0.0}}).data(), &f), 87);
  EXPECT_EQ(HOLVET_Calculate(P({{10, 5.0}}).data(), &f), 0);
  EXPECT_EQ(f, 5.0);
  EXPECT_EQ(HOLVIN_Calculate(R({{3, 0.0}}).data(), &f), 87);
  EXPECT_EQ(HOLVIN_Calculate(R({{8, 5.0}}).data(), &f), 0);
  EXPECT_EQ(f, 5.0);
}

// With a null input the force keeps its 42, unlike a bad value, which stores 0.
TEST(Force, NullPointersAreRefusedWithoutWriting) {
  double f = 42.0;
  EXPECT_EQ(HOLVET_Calculate(nullptr, &f), 87);
  EXPECT_EQ(HOLVIN_Calculate(nullptr, &f), 87);
  EXPECT_EQ(f, 42.0);
  EXPECT_EQ(HOLVET_Calculate(P({}).data(), nullptr), 87);
  EXPECT_EQ(HOLVIN_Calculate(R({}).data(), nullptr), 87);
}

// The inner call has to arrive while the outer one is still inside the model. It must return 329
// at once and leave the 77 alone, and the outer call must finish undisturbed with -5, the constant
// force turned round by the negative position. The last call shows that the flag is free again.
TEST(Force, OverlappingPitchCallIsRefusedAsBusy) {
  const Pitch outer = P({{10, 5.0}, {0, -0.5}, {1, -0.5}, {2, -0.5}});
  models_test::OverlapProbe probe(outer.data(), sizeof outer);
  ASSERT_TRUE(probe.ok());
  double outerForce = 0.0, innerForce = 77.0;
  int outerResult = -1, innerResult = -1;
  const Pitch inner = P({{10, 9.0}});
  ASSERT_TRUE(probe.Run(
      [&] { outerResult = HOLVET_Calculate(static_cast<const double*>(probe.input()), &outerForce); },
      [&] { innerResult = HOLVET_Calculate(inner.data(), &innerForce); }));
  EXPECT_EQ(innerResult, 329);
  EXPECT_EQ(innerForce, 77.0);
  EXPECT_EQ(outerResult, 0);
  EXPECT_EQ(outerForce, -5.0);
  EXPECT_EQ(HOLVET_Calculate(inner.data(), &innerForce), 0);
  EXPECT_EQ(innerForce, 9.0);
}

// Same overlap for roll, with outer and inner expectations as for pitch.
TEST(Force, OverlappingRollCallIsRefusedAsBusy) {
  const Roll outer = R({{8, 5.0}, {0, -0.5}, {1, -0.5}, {2, -0.5}});
  models_test::OverlapProbe probe(outer.data(), sizeof outer);
  ASSERT_TRUE(probe.ok());
  double outerForce = 0.0, innerForce = 77.0, pitchForce = 0.0;
  int outerResult = -1, innerResult = -1, pitchResult = -1;
  const Roll inner = R({{8, 9.0}});
  ASSERT_TRUE(probe.Run(
      [&] { outerResult = HOLVIN_Calculate(static_cast<const double*>(probe.input()), &outerForce); },
      [&] {
        innerResult = HOLVIN_Calculate(inner.data(), &innerForce);
        // The other axis has its own flag and is not held up.
        pitchResult = HOLVET_Calculate(P({{10, 3.0}}).data(), &pitchForce);
      }));
  EXPECT_EQ(innerResult, 329);
  EXPECT_EQ(innerForce, 77.0);
  EXPECT_EQ(pitchResult, 0);
  EXPECT_EQ(pitchForce, 3.0);
  EXPECT_EQ(outerResult, 0);
  EXPECT_EQ(outerForce, -5.0);
}

TEST(Force, ConcurrentCallsGetTheirOwnForceOrBusy) {
  const Pitch inA = P({{0, 0.5}, {1, 0.5}, {2, 0.5}, {4, 4.0}, {5, 50.0}, {13, 2.0}, {11, 30.0}});
  const Pitch inB = P({{10, -7.0}, {0, -0.25}, {1, -0.25}, {2, -0.25}});
  double wantA = 0.0, wantB = 0.0;
  ASSERT_EQ(HOLVET_Calculate(inA.data(), &wantA), 0);
  ASSERT_EQ(HOLVET_Calculate(inB.data(), &wantB), 0);
  std::atomic<int> wrong{0};
  auto run = [&wrong](const Pitch& in, double want) {
    for (int n = 0; n < 20000; ++n) {
      // Reset in each round, so that a force left from an earlier success cannot pass for an
      // untouched one. 1234.5 is neither of the expected forces.
      double f = 1234.5;
      const int r = HOLVET_Calculate(in.data(), &f);
      // Two outcomes are allowed: success with this thread's own force, or busy with nothing
      // written. Busy results are not counted, as their number depends on scheduling.
      if (!((r == 0 && f == want) || (r == 329 && f == 1234.5))) wrong.fetch_add(1);
    }
  };
  std::thread a(run, std::cref(inA), wantA);
  std::thread b(run, std::cref(inB), wantB);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Force, ExportsAndVersions) {
  for (const char* prefix : {"HOLVET", "HOLVIN"}) {
    const std::string path = std::string(FTD_TEST_LIB_DIR) + (prefix[4] == 'E' ? "/libHolvet.so" : "/libHolvin.so");
    void* lib = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    const std::string p(prefix);
    EXPECT_NE(dlsym(lib, (p + "_Calculate").c_str()), nullptr) << p;
    void* model = dlsym(lib, (p + "_GetModelVersion").c_str());
    void* dll = dlsym(lib, (p + "_GetDllVersion").c_str());
    // Fatal, because the pointer is called below.
    ASSERT_NE(model, nullptr) << p;
    EXPECT_EQ(model, dll) << p;  // one function under two names
    EXPECT_EQ(reinterpret_cast<uint32_t (*)()>(model)(), 0x01000000u) << p;
    dlclose(lib);
  }
  // Checks the copies this program calls directly, besides the ones looked up by name.
  EXPECT_EQ(HOLVET_GetDllVersion(), 0x01000000u);
  EXPECT_EQ(HOLVIN_GetDllVersion(), 0x01000000u);
}

}  // namespace
