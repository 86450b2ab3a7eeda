/*
 * Checks control loading from the bottom up: block layout, file handling, position and force
 * conversion, single passes, the shared block and finally the whole thread. Most pass tests change
 * one value in a set of copies, run the stepper and compare the exact list of recorded commands.
 * The shared-block tests play the tuning program through a second pair of handles. Tests that use
 * named objects first switch to a namespace of their own, and folders and objects are removed when
 * the program ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <functional>
#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hostcore/elec_load.h"
#include "hostcore/elec_load_thread.h"
#include "hostcore/device_intake.h"
#include "platform/bytes.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include "testsupport/slow_disk.h"
#include "testsupport/wait.h"

namespace hostcore {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- doubles

struct Call {
  std::string name;
  // A double holds every int32, uint16 and float argument exactly, so one type serves all commands
  // and equality can be exact.
  double value;
  bool operator==(const Call&) const = default;
};

// Lets a failed comparison print the commands by name and value.
std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.name << "(" << c.value << ")"; }

// One object is both driver and simulator link, so AutopilotOff lands in the same list as the unit
// commands and their order can be checked.
class RecordingDriver : public ElecLoadDriver, public ElecLoadSimLink {
 public:
  void SetPitchEnable(int32_t v) override { Add("PitchEnable", v); }
  void SetRollEnable(int32_t v) override { Add("RollEnable", v); }
  void SetRudderEnable(int32_t v) override { Add("RudderEnable", v); }
  void SetPitchPosition(uint16_t v) override { Add("PitchPosition", v); }
  void SetRollPosition(uint16_t v) override { Add("RollPosition", v); }
  void SetRudderPosition(uint16_t v) override { Add("RudderPosition", v); }
  void SetPitchForce(float v) override { Add("PitchForce", v); }
  void SetRollForce(float v) override { Add("RollForce", v); }
  void SetAirspeedStatus(int32_t v) override { Add("AirspeedStatus", v); }
  void SetTrimStatus(int32_t v) override { Add("TrimStatus", v); }
  void AutopilotOff() override { Add("AutopilotOff", 0); }

  // Empties the list, so the next expectation sees only what was sent since. Many tests call it
  // just to drop the commands of the first, forced pass.
  std::vector<Call> Take() {
    std::lock_guard<std::mutex> hold(m_);
    std::vector<Call> out;
    out.swap(calls_);
    return out;
  }
  // Unlike Take, this leaves the list as it is. It matches by prefix, so "Pitch" would return
  // enables, positions and forces together.
  std::vector<Call> Named(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(m_);
    std::vector<Call> out;
    for (const Call& c : calls_)
      if (c.name.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  // The thread tests record on the control-loading thread while the test itself reads, hence the
  // lock.
  void Add(const char* n, double v) {
    std::lock_guard<std::mutex> hold(m_);
    calls_.push_back({n, v});
  }
  std::mutex m_;
  std::vector<Call> calls_;
};

// A C172 yoke made of both load units, both reported in full and enabled.
YokeBlock ReadyYoke(uint8_t enableBits = 0x06) {
  YokeBlock y{};
  y.header.deviceCode = 0x2004;
  y.header.statusFlags = kFlagOnline;
  // Online, a count of 2 and a mode other than 2 are together what the passes require of a ready
  // device.
  y.header.fullReportCount = 2;
  y.header.DeviceMode = 1;
  // Bit 0 says the units are present, bits 1 and 2 are the pitch and roll enables. The default
  // gives 0x07.
  y.flags = static_cast<uint8_t>(0x01 | enableBits);
  y.pitch.marker = 4;
  y.pitch.points[0] = 1000;  // point 1: min
  y.pitch.points[1] = 3000;  // point 2: max
  y.roll.marker = 4;
  // The roll range differs from the pitch range, so a mix-up of the axes would show in the
  // expected positions.
  y.roll.points[0] = 500;
  y.roll.points[1] = 4500;
  return y;
}

RudderBlock ReadyRudder(bool enabled = true) {
  RudderBlock r{};
  r.header.deviceCode = 0x2020;
  // 0x40 marks the rudder unit present and 0x80 enabled; without the latter the rudder step still
  // runs but sees a dropped enable.
  r.header.statusFlags = static_cast<uint8_t>(kFlagOnline | 0x40 | (enabled ? 0x80 : 0));
  r.header.fullReportCount = 2;
  r.header.DeviceMode = 1;
  r.rudder.marker = 4;
  r.rudder.points[0] = 200;
  r.rudder.points[1] = 800;
  return r;
}

ElecLoadCopies Copies(bool running, uint8_t autopilot = 0) {
  ElecLoadCopies c;
  c.yoke = ReadyYoke();
  c.rudder = ReadyRudder();
  // Bit 2 is the running bit: set in 0x06, clear in 0x02.
  c.sim.statusBits = running ? 0x06 : 0x02;
  c.sim.autopilotMaster = autopilot;
  c.sim.airspeedTrue = 100.0f;
  // Together with the trim below this gives the status values 9550 and 2500 that the tests expect.
  c.sim.airspeedIndicated = 95.5f;
  c.sim.ambientTemperature = 15.0f;
  c.sim.elevatorTrimPct = 0.25;
  return c;
}

// What the test program made: its folders and its namespace's named
// objects, removed when it ends, and its settings.
struct LeftOvers {
  ftdtest::ScopedEnv env;
  std::vector<fs::path> folders;
  // The body runs before the members are destroyed, so the environment settings are still in place
  // while the named objects are removed.
  ~LeftOvers() {
    // With an error code remove_all reports a failure instead of throwing out of a destructor.
    std::error_code ec;
    for (const fs::path& f : folders) fs::remove_all(f, ec);
    ftdtest::RemoveNamespaceObjects(ftdtest::TestNamespace("elt"));
  }
};
LeftOvers& MadeHere() {
  // A function-local static is destroyed at program exit, so the folders last through all tests.
  static LeftOvers made;
  return made;
}

// The process id keeps parallel runs apart, the counter the folders within one run.
std::string TempDir() {
  static int counter = 0;
  fs::path dir = fs::temp_directory_path() /
                 ("elecload_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  fs::create_directories(dir);
  MadeHere().folders.push_back(dir);
  return dir.string();
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps the "\r\n" of the test files exactly as given.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Keeps the named objects of this test run apart from every other user.
void UseOwnIpcNamespace() { MadeHere().env.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace("elt")); }

// Works from addresses, so it measures where CoefficientOf really points, whichever of the two
// models the row belongs to.
size_t OffsetIn(ElecLoadParamBlock& b, const ElecLoadCoefficient& c) {
  return static_cast<size_t>(reinterpret_cast<const uint8_t*>(&CoefficientOf(b, c)) -
                             reinterpret_cast<const uint8_t*>(&b));
}

// ---------------------------------------------------------------- the block

TEST(ElecLoadBlock, LayoutMagicAndCoefficientOffsets) {
  ElecLoadParamBlock b = EmptyElecLoadBlock();
  // The raw bytes are looked at because another program reads this layout through the mapping.
  uint8_t bytes[sizeof b];
  std::memcpy(bytes, &b, sizeof b);
  EXPECT_EQ(sizeof b, 312u);
  // The bytes in memory order, lowest byte first.
  const uint8_t magic[] = {0x31, 0x75, 0x57, 0x13};
  EXPECT_EQ(0, std::memcmp(bytes, magic, 4));
  for (size_t i = 4; i < sizeof b; ++i) ASSERT_EQ(bytes[i], 0) << i;

  struct Expected {
    const char* key;
    bool roll;
    size_t offset;
  };
  // The offsets are written out instead of derived, so a moved field fails here. They are not
  // contiguous: "mgcoefficient" is at 136 and "Ncoefficient" at 152, with a value between them
  // that is no coefficient.
  const Expected expected[] = {
      {"mg", false, 72},
      {"m", false, 80},
      {"constantforce", false, 88},
      {"stiffnesscoefficient", false, 96},
      {"dampingcoefficient", false, 104},
      {"plusanglecoefficient", false, 112},
      {"trimmercoefficient", false, 120},
      {"ruddercoefficient", false, 128},
      {"mgcoefficient", false, 136},
      {"Ncoefficient", false, 152},
      {"angularaccelerationcoefficient", false, 168},
      {"rollm", true, 248},
      {"rollconstantforce", true, 256},
      {"rollstiffnesscoefficient", true, 264},
      {"rolldampingcoefficient", true, 272},
      {"rollplusanglecoefficient", true, 280},
      {"rollruddercoefficient", true, 288},
  };
  ASSERT_EQ(std::size(expected), kElecLoadCoefficientCount);
  for (size_t i = 0; i < kElecLoadCoefficientCount; ++i) {
    EXPECT_STREQ(kElecLoadCoefficients[i].key, expected[i].key) << i;
    EXPECT_EQ(kElecLoadCoefficients[i].roll, expected[i].roll) << i;
    EXPECT_EQ(OffsetIn(b, kElecLoadCoefficients[i]), expected[i].offset) << i;
  }
}

// Each field gets a value of its own, so two swapped offsets cannot cancel out.
TEST(ElecLoadBlock, SimValuesFromRecordOffsets) {
  std::vector<uint8_t> sim(kSimDataBytes), g(kG1000DataBytes);
  sim[52] = 0x04;
  plat::StoreLE<double>(&sim[120], -0.5);
  plat::StoreLE<double>(&sim[128], 0.25);
  plat::StoreLE<double>(&sim[136], 0.75);
  plat::StoreLE<double>(&sim[208], 0.125);
  plat::StoreLE<float>(&g[132], 3.0f);
  plat::StoreLE<float>(&g[148], 0.5f);
  plat::StoreLE<float>(&g[228], 4.0f);
  plat::StoreLE<float>(&g[236], 110.0f);
  plat::StoreLE<float>(&g[240], 105.0f);
  g[456] = 1;
  plat::StoreLE<float>(&g[780], -5.0f);
  plat::StoreLE<float>(&g[932], 0.3f);
  const ElecLoadSimValues v = ReadElecLoadSimValues(sim.data(), g.data());
  EXPECT_EQ(v.statusBits, 0x04);
  EXPECT_EQ(v.yokeX, -0.5);
  EXPECT_EQ(v.yokeY, 0.25);
  EXPECT_EQ(v.rudder, 0.75);
  EXPECT_EQ(v.elevatorTrimPct, 0.125);
  EXPECT_EQ(v.accelerationWorldY, 3.0f);
  EXPECT_EQ(v.accelerationBodyZ, 0.5f);
  EXPECT_EQ(v.incidenceAlpha, 4.0f);
  EXPECT_EQ(v.airspeedTrue, 110.0f);
  EXPECT_EQ(v.airspeedIndicated, 105.0f);
  EXPECT_EQ(v.autopilotMaster, 1);
  EXPECT_EQ(v.ambientTemperature, -5.0f);
  EXPECT_EQ(v.elevatorTrimPctG1000, 0.3f);
}

// ---------------------------------------------------------------- cfg.ini

TEST(ElecLoadParams, LoadTakesUsableValuesOnly) {
  const std::string file = TempDir() + "/cfg.ini";
  // Mixes usable values with NaN, infinity and 1e300, and leaves several keys out, to cover both
  // ways a coefficient ends up as 0.0. There are no roll keys, so roll has to take the older ones.
  WriteFile(file,
            "[Prepar3D]\r\nPort=16236\r\n[ElecLoadPitchData]\r\nmg=12.5\r\nm=2\r\n"
            "stiffnesscoefficient=nan\r\ndampingcoefficient=1e300\r\nplusanglecoefficient=-3.25\r\n"
            "Ncoefficient=inf\r\n");
  ElecLoadParamBlock b = EmptyElecLoadBlock();
  b.pitch.x[models::kPitchTrimmer] = 99.0;  // a missing key reads as 0.0
  ASSERT_TRUE(LoadElecLoadParams(b, file));
  EXPECT_EQ(b.pitch.x[models::kPitchMg], 12.5);
  EXPECT_EQ(b.pitch.x[models::kPitchM], 2.0);
  EXPECT_EQ(b.roll.x[models::kRollM], 2.0);  // no "rollm": the older shared key
  EXPECT_EQ(b.pitch.x[models::kPitchStiffness], 0.0);
  EXPECT_EQ(b.pitch.x[models::kPitchDamping], 0.0);
  EXPECT_EQ(b.pitch.x[models::kPitchPlusAngle], -3.25);
  EXPECT_EQ(b.roll.x[models::kRollPlusAngle], -3.25);
  EXPECT_EQ(b.pitch.x[models::kPitchNCoef], 0.0);
  EXPECT_EQ(b.pitch.x[models::kPitchTrimmer], 0.0);

  // A failed load must not reset coefficients already in use.
  ElecLoadParamBlock untouched = EmptyElecLoadBlock();
  untouched.pitch.x[models::kPitchMg] = 7.0;
  EXPECT_FALSE(LoadElecLoadParams(untouched, TempDir() + "/missing.ini"));
  EXPECT_EQ(untouched.pitch.x[models::kPitchMg], 7.0);
}

// Pitch m is 1.0 and roll m is 2.0 here; under one shared key the later write would replace the
// earlier and both models would come back equal.
TEST(ElecLoadParams, SaveWritesEveryKeyAndEachModelComesBackWithItsOwn) {
  const std::string file = TempDir() + "/cfg.ini";
  WriteFile(file, "[Prepar3D]\r\nPort=16236\r\n[ElecLoadPitchData]\r\n# tuned\r\nmg=1\r\n");
  ElecLoadParamBlock b = EmptyElecLoadBlock();
  b.pitch.x[models::kPitchMg] = 3.5;
  b.pitch.x[models::kPitchM] = 1.0;
  b.roll.x[models::kRollM] = 2.0;
  // One decimal more than the file keeps, so the rounding to 0.123457 becomes visible.
  b.pitch.x[models::kPitchStiffness] = 0.1234567;
  b.roll.x[models::kRollRudderCoef] = -4.0;
  std::mutex lock;
  ASSERT_TRUE(SaveElecLoadParams(b, lock, file));
  const std::string text = ftdtest::ReadFile(file);
  EXPECT_NE(text.find("mg=3.500000\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("# tuned"), std::string::npos) << text;
  // The leading line break ties the match to the start of a line; "m=" alone would also be found
  // inside "rollm=".
  EXPECT_NE(text.find("\r\nm=1.000000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nrollm=2.000000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nstiffnesscoefficient=0.123457\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nrollruddercoefficient=-4.000000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("angularaccelerationcoefficient=0.000000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Port=16236"), std::string::npos) << text;

  // The next start: a pitch tuning change is not overwritten by the roll model's value.
  ElecLoadParamBlock back = EmptyElecLoadBlock();
  ASSERT_TRUE(LoadElecLoadParams(back, file));
  // Pitch stiffness is the one value that comes back rounded. The roll flag is tested first
  // because a roll row may have the same index number.
  for (const ElecLoadCoefficient& c : kElecLoadCoefficients)
    EXPECT_EQ(CoefficientOf(back, c), c.roll || c.index != models::kPitchStiffness ? CoefficientOf(b, c) : 0.123457)
        << c.key;

  // Saving edits an existing file; a missing one is reported as a failure and not created.
  const std::string missing = TempDir() + "/none.ini";
  EXPECT_FALSE(SaveElecLoadParams(b, lock, missing));
  EXPECT_FALSE(fs::exists(missing));
}

// Files written before the roll model had keys of its own.
TEST(ElecLoadParams, RollReadsTheSharedKeysWhereItsOwnAreMissing) {
  const std::string file = TempDir() + "/cfg.ini";
  // Damping has a usable roll key and rudder an unusable one. The other four shared coefficients
  // have none and must follow the pitch keys.
  WriteFile(file,
            "[ElecLoadPitchData]\r\nm=1.5\r\nconstantforce=2\r\nstiffnesscoefficient=3\r\n"
            "dampingcoefficient=4\r\nplusanglecoefficient=5\r\nruddercoefficient=6\r\n"
            "rolldampingcoefficient=-7\r\nrollruddercoefficient=nan\r\n");
  ElecLoadParamBlock b = EmptyElecLoadBlock();
  ASSERT_TRUE(LoadElecLoadParams(b, file));
  // Damping and rudder are left out because their own keys decide them; they are checked one by
  // one below.
  const std::pair<size_t, size_t> pairs[] = {
      {models::kPitchM, models::kRollM},
      {models::kPitchConstantForce, models::kRollConstantForce},
      {models::kPitchStiffness, models::kRollStiffness},
      {models::kPitchPlusAngle, models::kRollPlusAngle},
  };
  for (auto [pitch, roll] : pairs) EXPECT_EQ(b.roll.x[roll], b.pitch.x[pitch]) << roll;
  EXPECT_EQ(b.pitch.x[models::kPitchM], 1.5);
  EXPECT_EQ(b.pitch.x[models::kPitchDamping], 4.0);
  EXPECT_EQ(b.roll.x[models::kRollDamping], -7.0);   // its own key wins
  EXPECT_EQ(b.roll.x[models::kRollRudderCoef], 0.0);  // its own key, not usable
  EXPECT_EQ(b.pitch.x[models::kPitchRudderCoef], 6.0);
}

// Every case starts from a working stiffness of 4.0 and offers one shared value. The limit itself
// is taken; double the limit, NaN and infinity leave 4.0 and report no change.
TEST(ElecLoadParams, UpdateTakesChangesAndRefusesUnusableValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double shared;
    bool changed;
    double after;
  };
  const Case cases[] = {
      {"equal", 4.0, false, 4.0},
      {"changed", 5.5, true, 5.5},
      {"negative", -5.5, true, -5.5},
      {"at the limit", kElecLoadCoefficientLimit, true, kElecLoadCoefficientLimit},
      {"above the limit", kElecLoadCoefficientLimit * 2, false, 4.0},
      {"not a number", nan, false, 4.0},
      {"infinite", -inf, false, 4.0},
  };
  for (const Case& c : cases) {
    ElecLoadParamBlock working = EmptyElecLoadBlock();
    working.pitch.x[models::kPitchStiffness] = 4.0;
    working.roll.x[models::kRollStiffness] = 1.0;
    // Copied from the working block, so the stiffness set next is the only coefficient that can
    // differ.
    ElecLoadParamBlock shared = working;
    shared.pitch.x[models::kPitchStiffness] = c.shared;
    shared.pitch.x[models::kPitchPosition] = 0.7;  // inputs are not taken over
    EXPECT_EQ(UpdateElecLoadParams(working, shared), c.changed) << c.what;
    EXPECT_EQ(working.pitch.x[models::kPitchStiffness], c.after) << c.what;
    EXPECT_EQ(working.pitch.x[models::kPitchPosition], 0.0) << c.what;
  }

  // A refused value does not hold back a usable change beside it.
  ElecLoadParamBlock working = EmptyElecLoadBlock();
  ElecLoadParamBlock shared = working;
  // The NaN row comes first in the table and the usable change later, so stopping at the first
  // refusal would fail here.
  shared.pitch.x[models::kPitchMg] = nan;
  shared.roll.x[models::kRollDamping] = 0.5;
  EXPECT_TRUE(UpdateElecLoadParams(working, shared));
  EXPECT_EQ(working.pitch.x[models::kPitchMg], 0.0);
  EXPECT_EQ(working.roll.x[models::kRollDamping], 0.5);
}

// Sets the two sides apart in all the ways that matter: a usable coefficient wins from the
// mapping, while a NaN, a position and a force there give way to the working values.
TEST(ElecLoadParams, MergeKeepsAPendingTuningChange) {
  ElecLoadParamBlock working = EmptyElecLoadBlock();
  working.pitch.x[models::kPitchStiffness] = 4.0;
  working.pitch.x[models::kPitchMg] = 1.0;
  working.pitch.x[models::kPitchPosition] = 0.3;
  working.pitchForce = 9.0;

  ElecLoadParamBlock shared = working;
  shared.pitch.x[models::kPitchStiffness] = 6.0;                               // pending change
  shared.pitch.x[models::kPitchMg] = std::numeric_limits<double>::quiet_NaN();  // refused
  shared.pitch.x[models::kPitchPosition] = -1.0;
  shared.pitchForce = 0.0;
  ElecLoadParamBlock out = MergeForMapping(working, shared);
  EXPECT_EQ(out.magic, kElecLoadMagic);
  EXPECT_EQ(out.pitch.x[models::kPitchStiffness], 6.0);
  EXPECT_EQ(out.pitch.x[models::kPitchMg], 1.0);
  EXPECT_EQ(out.pitch.x[models::kPitchPosition], 0.3);
  EXPECT_EQ(out.pitchForce, 9.0);

  // An empty mapping (no magic) gets the working block whole.
  ElecLoadParamBlock empty;
  // All bytes zero means the magic does not match, so not even the usable zeros may be merged.
  std::memset(&empty, 0, sizeof empty);
  out = MergeForMapping(working, empty);
  EXPECT_EQ(0, std::memcmp(&out, &working, sizeof out));
}

// ---------------------------------------------------------------- positions and forces

TEST(ElecLoadPosition, StaysInsideTheCalibratedRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x;
    uint16_t lo, hi;
    int expected;  // -1: nothing
  };
  // The half-way cases show the sine and the truncation: 0.5 gives 2707.1 and so 2707, -0.5 gives
  // 1292.9 and so 1292. Values beyond ±1 stop at the ends, reversed points swap them, and equal
  // points give that one position.
  const Case cases[] = {
      {-1.0, 1000, 3000, 1000}, {1.0, 1000, 3000, 3000}, {0.0, 1000, 3000, 2000},
      {0.5, 1000, 3000, 2707},  {-0.5, 1000, 3000, 1292}, {1.7, 1000, 3000, 3000},
      {-9.0, 1000, 3000, 1000}, {1.0, 0, 65535, 65535},   {-1.0, 0, 65535, 0},
      {-1.0, 3000, 1000, 3000}, {1.0, 3000, 1000, 1000},  {0.0, 3000, 1000, 2000},
      {1.0, 2000, 2000, 2000},  {nan, 1000, 3000, -1},
      {std::numeric_limits<double>::infinity(), 1000, 3000, -1},
  };
  for (const Case& c : cases) {
    const std::optional<uint16_t> p = LoadUnitPosition(c.x, c.lo, c.hi);
    if (c.expected < 0) {
      EXPECT_FALSE(p.has_value()) << c.x;
    } else {
      ASSERT_TRUE(p.has_value()) << c.x;
      EXPECT_EQ(*p, c.expected) << c.x << " " << c.lo << " " << c.hi;
    }
  }
  // Every position of a sweep lies between the points.
  for (int i = -1100; i <= 1100; ++i) {
    // Runs from -1.1 to 1.1 in thousandths, so both clamped ends are part of the sweep.
    const std::optional<uint16_t> p = LoadUnitPosition(i / 1000.0, 1000, 3000);
    ASSERT_TRUE(p.has_value());
    ASSERT_GE(*p, 1000);
    ASSERT_LE(*p, 3000);
  }
}

TEST(ElecLoadPosition, ForceIsFiniteAndFitsAFloat) {
  EXPECT_EQ(LoadUnitForce(1.5), 1.5f);
  EXPECT_EQ(LoadUnitForce(-20.25), -20.25f);
  EXPECT_EQ(LoadUnitForce(std::numeric_limits<double>::quiet_NaN()), 0.0f);
  EXPECT_EQ(LoadUnitForce(std::numeric_limits<double>::infinity()), 0.0f);
  // Finite as a double but beyond the float range, so it becomes zero and not infinity.
  EXPECT_EQ(LoadUnitForce(1e300), 0.0f);
}

// ---------------------------------------------------------------- the pass steps

class ElecLoadPassTest : public ::testing::Test {
 protected:
  RecordingDriver rec;
  ElecLoadLastForces last;
  int saves = 0;
  // The null tuning pointer means these passes touch no shared block. The stepper is declared
  // after the recorder and the last forces because it keeps references to them.
  ElecLoadStepper stepper{rec, rec, last, nullptr, [this](const ElecLoadParamBlock&) {
                            ++saves;
                            return true;
                          }};
};

// With zero stiffness and damping only the constant force acts: 3.0 gives a pitch force of 3.0,
// while 2.0 gives a roll force of -2.0, so the roll model's sign is opposite.
TEST_F(ElecLoadPassTest, FirstPassRunsBothModelsOnceWithTheCurrentPosition) {
  // The simulation is paused; being the first pass is enough to run the models.
  ElecLoadCopies c = Copies(false);
  c.sim.yokeY = 0.4;
  c.sim.yokeX = -0.2;
  stepper.Working().pitch.x[models::kPitchConstantForce] = 3.0;
  stepper.Working().roll.x[models::kRollConstantForce] = 2.0;
  last.pitch = 3.0f;  // equal to what the model gives: sent anyway
  last.roll = -2.0f;
  stepper.Pass(c);
  const ElecLoadParamBlock& w = stepper.Working();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.pitch.x[i], 0.4);
    EXPECT_EQ(w.roll.x[i], -0.2);
  }
  EXPECT_EQ(w.pitch.x[models::kPitchTimeStep], 0.001);
  EXPECT_DOUBLE_EQ(w.pitch.x[models::kPitchTrueAirspeed], 100.0 * 0.51444444);
  EXPECT_EQ(w.pitch.x[models::kPitchOutsideTemp], 15.0);
  EXPECT_EQ(w.roll.x[models::kRollOutsideTemp], 15.0);
  EXPECT_EQ(w.pitchForce, 3.0);
  EXPECT_EQ(w.rollForce, -2.0);
  // The status step runs last, so its values follow the forces: 95.5 * 100 and 0.25 * 10000.
  const std::vector<Call> expected = {
      {"PitchForce", 3.0}, {"RollForce", -2.0}, {"AirspeedStatus", 9550}, {"TrimStatus", 2500}};
  EXPECT_EQ(rec.Take(), expected);

  // Paused: nothing more.
  stepper.Pass(c);
  stepper.Pass(c);
  // The first pass is over and no device became ready, so a paused simulation leaves nothing to
  // send.
  EXPECT_TRUE(rec.Take().empty());
}

// Separates the two filters: forces are compared for exact equality, status values must be more
// than one step apart.
TEST_F(ElecLoadPassTest, RunningSendsOnlyChanges) {
  ElecLoadCopies c = Copies(true);
  stepper.Working().pitch.x[models::kPitchStiffness] = 10.0;
  stepper.Pass(c);
  rec.Take();
  stepper.Pass(c);  // steady: no traffic
  EXPECT_TRUE(rec.Take().empty());

  c.sim.yokeY = 0.5;  // the pitch force changes, the roll force does not
  // At most 9551 against 9550, a difference that the status step ignores.
  c.sim.airspeedIndicated = 95.51f;  // within one hundredth: not sent
  stepper.Pass(c);
  const std::vector<Call> calls = rec.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "PitchForce");
  EXPECT_NE(calls[0].value, 0.0);
  // The second sample is the position of the pass before, which was still 0.0.
  EXPECT_EQ(stepper.Working().pitch.x[1], 0.0);  // history moved by one

  c.sim.airspeedIndicated = 97.0f;
  c.sim.elevatorTrimPct = 0.5;
  stepper.Pass(c);
  // The yoke rests at 0.5 and damping is zero, so the pitch force repeats and is not sent.
  // Airspeed and trim have both moved far beyond one step.
  const std::vector<Call> expected = {{"AirspeedStatus", 9700}, {"TrimStatus", 5000}};
  EXPECT_EQ(rec.Take(), expected);
}

TEST_F(ElecLoadPassTest, PitchEnableEdges) {
  ElecLoadCopies c = Copies(true);
  stepper.Working().pitch.x[models::kPitchStiffness] = 10.0;
  stepper.Pass(c);  // first pass, autopilot off
  rec.Take();

  // The autopilot stops the force step, so the only commands are the enables of the yoke step
  // followed by that of the rudder step.
  c.sim.autopilotMaster = 1;  // rising edge
  stepper.Pass(c);
  std::vector<Call> expected = {{"PitchEnable", 1}, {"RollEnable", 1}, {"RudderEnable", 1}};
  EXPECT_EQ(rec.Take(), expected);

  stepper.Pass(c);  // autopilot stays on: no model, no enable
  EXPECT_TRUE(rec.Take().empty());

  // Bit 1 is cleared while bit 2 stays set, yet both axes are disabled. The autopilot value in the
  // copy remains 1, and still no position goes out.
  c.yoke.flags = 0x01 | 0x04;  // the pitch unit dropped its enable
  stepper.Pass(c);
  expected = {{"AutopilotOff", 0}, {"PitchEnable", 0}, {"RollEnable", 0}};
  EXPECT_EQ(rec.Take(), expected);

  // The enable is restored first, so the next pass shows the autopilot edge alone and not another
  // drop.
  c.yoke.flags = 0x07;
  stepper.Pass(c);
  rec.Take();
  c.sim.autopilotMaster = 0;  // falling edge: units off, models again
  c.sim.yokeY = 0.5;
  stepper.Pass(c);
  // The force step runs before the yoke step, so the new force, 0.5 * 10 = 5.0, precedes the
  // disables. The roll force is unchanged and stays out.
  expected = {{"PitchForce", 5.0}, {"PitchEnable", 0}, {"RollEnable", 0}, {"RudderEnable", 0}};
  EXPECT_EQ(rec.Take(), expected);
}

TEST_F(ElecLoadPassTest, RudderEnableDropTurnsTheAutopilotOff) {
  // The autopilot is on from the first pass, so that pass already holds the rising edge; its
  // commands are dropped below.
  ElecLoadCopies c = Copies(true, 1);
  stepper.Pass(c);
  rec.Take();
  // Only the enable bit goes away; the unit is still reported present, without which the step
  // would return early.
  c.rudder = ReadyRudder(false);
  stepper.Pass(c);
  const std::vector<Call> expected = {{"AutopilotOff", 0}, {"RudderEnable", 0}};
  EXPECT_EQ(rec.Take(), expected);
}

TEST_F(ElecLoadPassTest, AutopilotPositionsAtTheEndsStayInsideTheCalibration) {
  ElecLoadCopies c = Copies(true, 1);
  stepper.Pass(c);
  rec.Take();
  // Starting from the centre, each value is a move of at least 10000 steps, so every pass must
  // send one position per axis. Going back to 1.0 also checks the return direction.
  for (double x : {1.0, -1.0, 1.0}) {
    c.sim.yokeX = c.sim.yokeY = c.sim.rudder = x;
    stepper.Pass(c);
    const std::vector<Call> roll = rec.Named("RollPosition");
    const std::vector<Call> pitch = rec.Named("PitchPosition");
    const std::vector<Call> rudder = rec.Named("RudderPosition");
    rec.Take();
    ASSERT_EQ(roll.size(), 1u);
    ASSERT_EQ(pitch.size(), 1u);
    ASSERT_EQ(rudder.size(), 1u);
    // The ends of the roll, pitch and rudder calibrations from ReadyYoke and ReadyRudder, exact to
    // the unit.
    EXPECT_EQ(roll[0].value, x > 0 ? 4500 : 500);
    EXPECT_EQ(pitch[0].value, x > 0 ? 3000 : 1000);
    EXPECT_EQ(rudder[0].value, x > 0 ? 800 : 200);
  }
  // A movement of one ten-thousandth is not sent.
  c.sim.yokeX = c.sim.yokeY = c.sim.rudder = 0.99995;
  stepper.Pass(c);
  // From 1.0 to 0.99995 is half a step at a scale of 10000, which truncates to zero.
  EXPECT_TRUE(rec.Take().empty());

  // Only while both yoke enable bits are set.
  c.yoke.flags = 0x01 | 0x02;  // the roll unit dropped its enable
  stepper.Pass(c);
  rec.Take();
  // A move of nearly half the travel, large enough to be sent if both units were enabled.
  c.sim.yokeX = c.sim.yokeY = 0.0;
  stepper.Pass(c);
  EXPECT_TRUE(rec.Named("PitchPosition").empty());
  EXPECT_TRUE(rec.Named("RollPosition").empty());
}

TEST_F(ElecLoadPassTest, DeviceInTestModeIsLeftAlone) {
  ElecLoadCopies c = Copies(true);
  // Mode 2 makes both devices not ready, and every step depends on at least one ready device.
  c.yoke.header.DeviceMode = 2;
  c.rudder.header.DeviceMode = 2;
  stepper.Pass(c);
  // Neither the autopilot edge nor the new airspeed may reach a device that is being tested.
  c.sim.autopilotMaster = 1;
  c.sim.airspeedIndicated = 150.0f;
  stepper.Pass(c);
  EXPECT_TRUE(rec.Take().empty());

  c.yoke.header.DeviceMode = 1;  // back from the test: forced once
  stepper.Pass(c);
  // The yoke was not ready in the previous copy, so this pass is forced and the status goes out:
  // 150 * 100. The autopilot was already on in that copy, so there is no enable edge.
  const std::vector<Call> expected = {{"AirspeedStatus", 15000}, {"TrimStatus", 2500}};
  EXPECT_EQ(rec.Take(), expected);  // autopilot on: no model; no edge
}

TEST_F(ElecLoadPassTest, NonFiniteSimulatorValuesSendFiniteForces) {
  ElecLoadCopies c = Copies(true);
  // Infinity goes through the models, and whatever they make of it must be a finite number at the
  // driver.
  c.sim.airspeedTrue = std::numeric_limits<float>::infinity();
  stepper.Working().pitch.x[models::kPitchStiffness] = 5.0;
  stepper.Pass(c);
  for (const Call& f : rec.Named("PitchForce")) EXPECT_TRUE(std::isfinite(f.value));
  for (const Call& f : rec.Named("RollForce")) EXPECT_TRUE(std::isfinite(f.value));
  // The first pass sends a force in any case; without this count the loops above would pass on an
  // empty list.
  EXPECT_EQ(rec.Named("PitchForce").size(), 1u);
}

// The yoke and rudder blocks as the load units' own reports fill them.
int NoRequest(uint32_t) { return 1; }
// Both driver hooks answer 1 for any device, so the store works without hardware.
int OneDevice(uint32_t) { return 1; }

// Feeds unit reports through the device store instead of filling the blocks by hand, so it also
// checks that the bits and points the steps read are the ones the intake sets.
TEST(ElecLoadFromUnitReports, EnableEdgesAndPositionsOverTheIntakeBlocks) {
  std::recursive_mutex lock;
  DeviceBlockStore store(lock, nullptr);
  store.SetDriverHooks({&NoRequest, &OneDevice});
  auto send = [&](uint32_t id, std::vector<uint8_t> p) {
    store.OnDeviceReport(id, p.data(), static_cast<uint32_t>(p.size()));
  };
  for (uint32_t unit : {0x201Eu, 0x201Fu, 0x2020u}) {
    // Sent twice per unit because a device is ready only at a full-report count of 2.
    send(unit, {kStatusFullReport});
    send(unit, {kStatusFullReport});
  }
  // Point number first, then the value with its low byte first: 0xE8, 0x03 is 0x03E8, or 1000.
  send(0x2D06, {1, 0xE8, 0x03});  // pitch point 1: 1000
  send(0x2D06, {2, 0xB8, 0x0B});  // pitch point 2: 3000
  send(0x2D07, {1, 0xF4, 0x01});  // roll: 500
  send(0x2D07, {2, 0x94, 0x11});  // roll: 4500
  // The enable reports of the units; clearing the first of them later counts as the pitch unit
  // dropping out.
  send(0x2126, {1});
  send(0x2127, {1});
  send(0x2128, {1});

  RecordingDriver rec;
  ElecLoadLastForces last;
  ElecLoadStepper stepper(rec, rec, last, nullptr, nullptr);
  // Fetches both blocks anew for each pass, so a report sent between two passes shows up as an
  // edge.
  auto pass = [&](uint8_t autopilot, double yokeY) {
    ElecLoadCopies c;
    uint8_t online = 0;
    ASSERT_EQ(store.GetDeviceBlock(0x2004, sizeof c.yoke, &c.yoke, &online), 0);
    ASSERT_EQ(store.GetDeviceBlock(0x2005, sizeof c.rudder, &c.rudder, &online), 0);
    c.sim.statusBits = 0x06;
    c.sim.autopilotMaster = autopilot;
    c.sim.yokeY = yokeY;
    stepper.Pass(c);
  };
  pass(0, 0.0);
  rec.Take();
  pass(1, 0.0);
  std::vector<Call> expected = {{"PitchEnable", 1}, {"RollEnable", 1}, {"RudderEnable", 1}};
  EXPECT_EQ(rec.Take(), expected);
  pass(1, -1.0);
  // Only the pitch axis moved, and full deflection to -1 lands on pitch point 1.
  expected = {{"PitchPosition", 1000}};
  EXPECT_EQ(rec.Take(), expected);
  // The yoke stays where it is, so the commands that follow come from the dropped enable alone.
  send(0x2126, {0});  // the pitch unit drops its enable
  pass(1, -1.0);
  expected = {{"AutopilotOff", 0}, {"PitchEnable", 0}, {"RollEnable", 0}};
  EXPECT_EQ(rec.Take(), expected);
}

// ---------------------------------------------------------------- the shared block

class ElecLoadSharedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the objects are created, because it decides where their names live.
    UseOwnIpcNamespace();
    // A new name per test gives each one an empty mapping without a magic.
    name_ = "_ElecLoadTest_" + std::to_string(counter_++);
    ASSERT_TRUE(hostMutex.Create(name_ + "Mutex"));
    ASSERT_TRUE(hostMap.Create(name_ + "Map", kElecLoadMappingBytes));
    // The tuning program's own handles.
    ASSERT_TRUE(tunerMutex.Open(name_ + "Mutex"));
    ASSERT_TRUE(tunerMap.Open(name_ + "Map"));
  }

  ElecLoadParamBlock TunerRead() {
    // Not an ASSERT, which returns without a value and so does not compile in a function that
    // returns one.
    EXPECT_EQ(tunerMutex.Wait(), plat::WaitResult::Signaled);
    ElecLoadParamBlock b;
    std::memcpy(&b, tunerMap.Data(), sizeof b);
    tunerMutex.Release();
    return b;
  }
  void TunerWrite(const ElecLoadParamBlock& b) {
    EXPECT_EQ(tunerMutex.Wait(), plat::WaitResult::Signaled);
    std::memcpy(tunerMap.Data(), &b, sizeof b);
    tunerMutex.Release();
  }

  static inline int counter_ = 0;
  std::string name_;
  plat::NamedMutex hostMutex, tunerMutex;
  plat::SharedMemory hostMap, tunerMap;
  RecordingDriver rec;
  ElecLoadLastForces last;
  std::vector<ElecLoadParamBlock> saved;
};

// The stepper reads back on each pass what it wrote itself, and this must not look like a change.
// Only an edit from the tuner side may cause a save.
TEST_F(ElecLoadSharedTest, TuningChangeSavedOnceAndUnchangedBlockSavesNothing) {
  SharedElecLoadTuning tuning(hostMutex, hostMap.Bytes());
  ElecLoadStepper stepper(rec, rec, last, &tuning, [this](const ElecLoadParamBlock& b) {
    saved.push_back(b);
    return true;
  });
  // Set in the working block directly, so the value reaches the mapping through the first write
  // and not through a tuning change.
  stepper.Working().pitch.x[models::kPitchStiffness] = 2.0;
  ElecLoadCopies c = Copies(true);

  // The empty mapping is not read; the first model pass fills it.
  stepper.Pass(c);
  ElecLoadParamBlock seen = TunerRead();
  EXPECT_EQ(seen.magic, kElecLoadMagic);
  EXPECT_EQ(seen.pitch.x[models::kPitchStiffness], 2.0);
  for (int i = 0; i < 5; ++i) stepper.Pass(c);
  // Five passes read the block just written; all coefficients compare equal.
  EXPECT_TRUE(saved.empty());

  seen.pitch.x[models::kPitchStiffness] = 7.5;
  TunerWrite(seen);
  for (int i = 0; i < 5; ++i) stepper.Pass(c);
  // Once the first pass has taken 7.5 over, the other four see no difference.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].pitch.x[models::kPitchStiffness], 7.5);
  EXPECT_EQ(stepper.Working().pitch.x[models::kPitchStiffness], 7.5);
  EXPECT_EQ(TunerRead().pitch.x[models::kPitchStiffness], 7.5);

  // A refused value is neither used nor saved, and the mapping is set right.
  seen = TunerRead();
  // The read skips the NaN and the merge of the next write replaces it with the working 0.0.
  seen.pitch.x[models::kPitchDamping] = std::numeric_limits<double>::quiet_NaN();
  TunerWrite(seen);
  for (int i = 0; i < 5; ++i) stepper.Pass(c);
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_EQ(stepper.Working().pitch.x[models::kPitchDamping], 0.0);
  EXPECT_EQ(TunerRead().pitch.x[models::kPitchDamping], 0.0);
}

// A tuning change that lands between the pass's read and its write.
class LateTuner : public ElecLoadTuning {
 public:
  LateTuner(ElecLoadTuning& inner, std::function<void()> change) : inner_(inner), change_(std::move(change)) {}
  bool ReadShared(ElecLoadParamBlock& out) override {
    const bool r = inner_.ReadShared(out);
    // The change runs after the inner read has released the mutex and before the pass writes,
    // exactly the gap under test. Clearing it makes this happen once.
    if (change_) {
      change_();
      change_ = nullptr;
    }
    return r;
  }
  bool WriteShared(const ElecLoadParamBlock& working) override { return inner_.WriteShared(working); }

 private:
  ElecLoadTuning& inner_;
  std::function<void()> change_;
};

TEST_F(ElecLoadSharedTest, ChangeBetweenReadAndWriteIsNotLost) {
  SharedElecLoadTuning shared(hostMutex, hostMap.Bytes());
  std::function<void()> change;
  // Looks `change` up when it is called, so the test can fill it in after building the tuner.
  LateTuner tuning(shared, [&] {
    if (change) change();
  });
  ElecLoadStepper stepper(rec, rec, last, &shared, [this](const ElecLoadParamBlock& b) {
    saved.push_back(b);
    return true;
  });
  ElecLoadCopies c = Copies(true);
  // Without this pass the mapping would have no magic, and the racing stepper would neither read
  // it nor merge with it.
  stepper.Pass(c);  // fills the mapping

  // A second stepper on the same mapping, so its first pass is forced and certain to write.
  ElecLoadStepper racing(rec, rec, last, &tuning, [this](const ElecLoadParamBlock& b) {
    saved.push_back(b);
    return true;
  });
  change = [&] {
    ElecLoadParamBlock b = TunerRead();
    b.roll.x[models::kRollDamping] = 0.75;
    TunerWrite(b);
  };
  racing.Pass(c);  // reads before the change, writes after it
  // The racing stepper still works with 0.0 when it writes; the merge keeps the 0.75 it has not
  // read.
  EXPECT_EQ(TunerRead().roll.x[models::kRollDamping], 0.75);
  EXPECT_TRUE(saved.empty());
  racing.Pass(c);
  // The next read finds the difference, takes it over and saves it.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].roll.x[models::kRollDamping], 0.75);
}

TEST_F(ElecLoadSharedTest, HungTuningProgramDoesNotStopForces) {
  SharedElecLoadTuning tuning(hostMutex, hostMap.Bytes());
  ElecLoadStepper stepper(rec, rec, last, &tuning, [this](const ElecLoadParamBlock& b) {
    saved.push_back(b);
    return true;
  });
  // With this stiffness each new yoke position gives a different pitch force, so every pass has
  // one to send.
  stepper.Working().pitch.x[models::kPitchStiffness] = 10.0;
  ElecLoadCopies c = Copies(true);
  stepper.Pass(c);
  rec.Take();

  std::atomic<bool> held{false}, done{false};
  // Opens a handle of its own and keeps the mutex until told to let go, like a tuning program that
  // hangs in the middle of a write.
  std::thread tuner([&] {
    plat::NamedMutex m;
    ASSERT_TRUE(m.Open(name_ + "Mutex"));
    ASSERT_EQ(m.Wait(), plat::WaitResult::Signaled);
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m.Release();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Each pass gives up its read after the short wait and skips its write, but the force still goes
  // out.
  for (double y : {0.1, 0.2, 0.3}) {
    c.sim.yokeY = y;
    stepper.Pass(c);
  }
  // Set before the join, since the tuner thread ends only when it sees this.
  done = true;
  tuner.join();
  // Three positions, three forces; the one from the first pass was taken out before.
  EXPECT_EQ(rec.Named("PitchForce").size(), 3u);
}

// ---------------------------------------------------------------- the thread

struct ThreadRig {
  std::recursive_mutex lock;
  std::atomic<int32_t> quit{0};
  std::atomic<uint8_t> model{0};
  RecordingDriver rec;
  ElecLoadLastForces last;
  std::mutex configLock;
  // Folder, log path and log file are each built from the member before, so their order of
  // declaration matters.
  std::string dir = TempDir();
  std::string log = dir + "/out.txt";
  std::FILE* logFile = std::fopen(log.c_str(), "w+e");
  ElecLoadThreadContext ctx;

  ThreadRig() {
    // Everything the thread shares belongs to the rig, so it can be checked after the thread has
    // ended.
    ctx.lock = &lock;
    ctx.configLock = &configLock;
    ctx.quitFlag = &quit;
    ctx.aircraftModel = &model;
    ctx.driver = &rec;
    ctx.simLink = &rec;
    ctx.lastForces = &last;
    ctx.configFile = dir + "/cfg.ini";
    ctx.log = logFile;
  }
  ~ThreadRig() {
    if (logFile) std::fclose(logFile);
  }
  std::string Log() {
    // Output still in the stream's buffer would be missing from the file.
    std::fflush(logFile);
    return ftdtest::ReadFile(log);
  }
};

TEST(ElecLoadThreadTest, MutexFailureSetsTheQuitFlag) {
  ThreadRig rig;
  rig.ctx.createMutex = [](plat::NamedMutex&) {
    // The hook sets errno as the real creation would; the thread prints that number.
    errno = EACCES;
    return false;
  };
  EXPECT_EQ(ElecLoadThread(rig.ctx), 0);
  EXPECT_EQ(rig.quit.load(), kQuitControlLoadingFailed);
  EXPECT_EQ(rig.Log(), "Could not create mutex object(" + std::to_string(EACCES) + ")");
  // No command at all: the thread returned before its first pass.
  EXPECT_TRUE(rig.rec.Take().empty());
}

TEST(ElecLoadThreadTest, MappingFailureSetsTheQuitFlag) {
  UseOwnIpcNamespace();
  ThreadRig rig;
  // The mutex is really created here, so the thread gets past the first failure path and reaches
  // the second.
  rig.ctx.createMutex = [](plat::NamedMutex& m) { return m.Create("_ElecLoadTest_FailMutex"); };
  rig.ctx.createMapping = [](plat::SharedMemory&) {
    errno = ENOSPC;
    return false;
  };
  EXPECT_EQ(ElecLoadThread(rig.ctx), 0);
  EXPECT_EQ(rig.quit.load(), kQuitControlLoadingFailed);
  EXPECT_EQ(rig.Log(), "Could not create share memory object(" + std::to_string(ENOSPC) + ").\n");
}

// A ready yoke and rudder, and a running simulation: the thread's passes
// run the models and fill the shared block.
void ReadyCockpit(ThreadRig& rig) {
  rig.ctx.getDeviceBlock = [](uint32_t code, uint32_t size, void* dst, uint8_t* online) {
    if (code == 0x2004) {
      YokeBlock y = ReadyYoke();
      // Copies no more than the caller's size, so the hook cannot write beyond the destination.
      std::memcpy(dst, &y, std::min<size_t>(size, sizeof y));
    } else if (code == 0x2005) {
      RudderBlock r = ReadyRudder();
      std::memcpy(dst, &r, std::min<size_t>(size, sizeof r));
    }
    *online = 1;
    return 0;
  };
  rig.ctx.readSimRecords = [](uint8_t* sim, uint8_t* g) {
    // Running is set and the autopilot byte stays zero, which is what lets the models run and the
    // mapping be filled.
    sim[52] = 0x06;
    // Indicated airspeed 80, which the thread test expects as status 8000.
    plat::StoreLE<float>(g + 240, 80.0f);
    plat::StoreLE<float>(g + 780, 15.0f);
  };
}

// The thread on the rig, until Stop (model 3) or the end of the scope.
class RunningThread {
 public:
  // The thread starts in the initializer, so the rig's context must be complete before this object
  // is made.
  explicit RunningThread(ThreadRig& rig) : rig_(rig), thread_([&rig] { ElecLoadThread(rig.ctx); }) {}
  ~RunningThread() { Stop(); }
  void Stop() {
    // Makes a second call harmless; the destructor calls Stop again after a test has done so.
    if (!thread_.joinable()) return;
    {
      // The loop reads the model under this lock, so the change falls between two copies. The quit
      // flag is left alone and a test can still check that it is zero.
      std::lock_guard<std::recursive_mutex> hold(rig_.lock);
      rig_.model = 3;
    }
    thread_.join();
  }

 private:
  ThreadRig& rig_;
  std::thread thread_;
};

// The thread over a ready yoke and rudder with the real names (the test's
// own namespace keeps them to this test run).
class ElecLoadThreadRun : public ::testing::Test {
 protected:
  // Runs before Start, so the thread creates its real names inside the test's namespace.
  ElecLoadThreadRun() { UseOwnIpcNamespace(); }

  // Writes "cfg.ini", starts the thread and waits until it has filled the
  // shared block (its content in `shared`).
  bool Start(const std::string& config) {
    // The thread reads the coefficients once, before its first pass, so the file has to be
    // complete before it starts.
    WriteFile(rig.ctx.configFile, config);
    ReadyCockpit(rig);
    thread.emplace(rig);
    // Polls because the mapping may not exist yet, and once it does it has no magic until the
    // first pass that runs the models.
    return ftdtest::WaitUntil([&] {
      if (!map.IsOpen() && !map.Open(kElecLoadMappingName)) return false;
      std::memcpy(&shared, map.Data(), sizeof shared);
      return shared.magic == kElecLoadMagic;
    });
  }

  ThreadRig rig;
  // Declared after the rig and therefore destroyed first: the thread is joined while everything it
  // uses is still alive.
  std::optional<RunningThread> thread;
  plat::SharedMemory map;
  ElecLoadParamBlock shared{};
};

TEST_F(ElecLoadThreadRun, RunsPassesUntilModelThreeAndSharesTheBlock) {
  // Only the pitch key is given, so the 4.0 in the roll block comes through the older key.
  ASSERT_TRUE(Start("[ElecLoadPitchData]\r\nconstantforce=4\r\n"));
  EXPECT_EQ(shared.pitch.x[models::kPitchConstantForce], 4.0);
  EXPECT_EQ(shared.roll.x[models::kRollConstantForce], 4.0);
  thread->Stop();
  // Ending through model 3 is a normal end and leaves the quit flag untouched.
  EXPECT_EQ(rig.quit.load(), 0);
  const std::vector<Call> pitch = rig.rec.Named("PitchForce");
  ASSERT_FALSE(pitch.empty());
  EXPECT_EQ(pitch[0].value, 4.0);
  EXPECT_EQ(rig.rec.Named("AirspeedStatus").at(0).value, 8000);
  // The last force sent is kept in the rig's object, beyond the life of the thread's stepper.
  EXPECT_EQ(rig.last.pitch, 4.0f);
  // Nothing changed in the mapping: cfg.ini is as it was.
  EXPECT_EQ(ftdtest::ReadFile(rig.ctx.configFile), "[ElecLoadPitchData]\r\nconstantforce=4\r\n");
}

// A tuning change saved while the disk takes its time: the thread waits for
// its own save holding the file's order lock alone; the host lock stays
// free for everyone else, and the file ends holding the change.
TEST_F(ElecLoadThreadRun, ACoefficientSaveWaitsForTheDiskHoldingOnlyTheFilesLock) {
  ASSERT_TRUE(Start("[ElecLoadPitchData]\r\nstiffnesscoefficient=1\r\n"));
  ElecLoadParamBlock& b = shared;

  // The delay opens a window in which the save is under way and the locks can be examined.
  ftdtest::SlowDisk disk(std::chrono::milliseconds(500));
  plat::NamedMutex tuner;
  ASSERT_TRUE(tuner.Open(kElecLoadMutexName));
  ASSERT_EQ(tuner.Wait(), plat::WaitResult::Signaled);
  // Read again under the mutex, so that only the stiffness differs from what the thread last
  // wrote.
  std::memcpy(&b, map.Data(), sizeof b);
  b.pitch.x[models::kPitchStiffness] = 3.0;
  std::memcpy(map.Data(), &b, sizeof b);
  tuner.Release();

  // The locks are tested only after the save has reached the disk; earlier, a free lock would
  // prove nothing.
  ASSERT_TRUE(disk.WaitBegun(1, std::chrono::milliseconds(ftdtest::kLongWaitMs)));
  const auto before = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::recursive_mutex> hold(rig.lock);
  }
  const auto took = std::chrono::steady_clock::now() - before;
  // 50 ms is far below the 500 ms of the disk, so holding the host lock during the save would show
  // clearly.
  EXPECT_LE(took, std::chrono::milliseconds(50));
  // Shows that the save was still going on after the host lock had been taken and released.
  EXPECT_EQ(disk.Busy(), 1);
  // Getting the lock here would mean that nobody holds it during the save.
  if (rig.configLock.try_lock()) {
    rig.configLock.unlock();
    ADD_FAILURE() << "the save does not hold the file's lock";
  }
  // The file is read only after the save has ended and the thread has been joined, so no later
  // write can change it.
  ASSERT_TRUE(disk.WaitEnded(1, std::chrono::milliseconds(ftdtest::kLongWaitMs)));
  thread->Stop();
  EXPECT_NE(ftdtest::ReadFile(rig.ctx.configFile).find("stiffnesscoefficient=3.000000\r\n"), std::string::npos)
      << ftdtest::ReadFile(rig.ctx.configFile);
}

}  // namespace
}  // namespace hostcore
