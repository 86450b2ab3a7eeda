// The module's variable tables, reads, writes and per-frame collection over
// a scripted gauge interface and GPS callback.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "variables.h"

namespace {

using namespace vantorin;

// Scripted simulator side: named variables and aircraft variables by id,
// GPS properties by id.
struct Fake {
  // A name missing from this map is looked up as -1, which is how a test plays an aircraft without
  // that variable.
  std::map<std::string, int32_t> lvarIds;
  std::map<int32_t, double> lvars;
  // Writes are logged in call order and never applied to lvars, so a read after a write still
  // returns the scripted value.
  std::vector<std::pair<int32_t, double>> lvarWrites;
  std::map<std::string, int32_t> simIds;
  std::map<int32_t, double> simvars;
  std::map<int32_t, double> gps;
  std::vector<std::string> gpsWrites;
  // Makes reads fail even for ids that have a value in gps.
  bool gpsFails = false;
};
// The lambdas in MakeGauge capture nothing, so they reach the current test's Fake through this
// pointer. SetUp must set it before the first gauge or GPS call.
Fake* gFake = nullptr;

class FakeGps final : public SimGaugeCCallback {
 public:
  bool GetPropertyValue(int32_t id, double* value) override {
    // A failed read leaves *value untouched, so what ends up in the record depends on how the
    // caller handles false.
    if (gFake->gpsFails || !gFake->gps.count(id)) return false;
    *value = gFake->gps[id];
    return true;
  }
  bool SetPropertyValue(int32_t id, double value) override {
    // std::to_string prints six decimals, so 2.5 is logged as "2.500000", while text is logged as
    // given.
    gFake->gpsWrites.push_back(std::to_string(id) + "|" + std::to_string(value));
    return true;
  }
  bool SetPropertyValueString(int32_t id, const char* value) override {
    gFake->gpsWrites.push_back(std::to_string(id) + "|" + value);
    return true;
  }
  void Release() override {}
};

class FakePanel final : public SimPanelCCallback {
 public:
  SimAircraftCCallback* CreateAircraftCCallback(uint32_t) override { return nullptr; }
  // Index 5 is refused although its name is in the table, giving RegisterGPSProperties one failed
  // look-up. On failure *id is not written.
  bool ConvertStringToProperty(const char* name, int32_t* id) override {
    // Ids 1000 + table index for known names; unknown names fail.
    for (uint32_t i = 0; i < kGpsCount; ++i)
      if (std::strcmp(kGpsPropertyNames[i], name) == 0 && i != 5) {
        *id = static_cast<int32_t>(1000 + i);
        return true;
      }
    return false;
  }
  void Release() override {}
};

SimGaugeInterface MakeGauge() {
  // The empty braces zero the struct, so callbacks not assigned below are null.
  SimGaugeInterface g{};
  g.version = 1;
  g.check_named_variable = [](const char* n) -> int32_t {
    auto it = gFake->lvarIds.find(n);
    return it == gFake->lvarIds.end() ? -1 : it->second;
  };
  // operator[] adds a missing id with 0.0, so an unscripted variable reads as zero.
  g.get_named_variable_typed_value = [](int32_t id, int32_t) { return gFake->lvars[id]; };
  g.set_named_variable_typed_value = [](int32_t id, double v, int32_t) { gFake->lvarWrites.emplace_back(id, v); };
  g.get_aircraft_var_enum = [](const char* n) -> int32_t {
    auto it = gFake->simIds.find(n);
    return it == gFake->simIds.end() ? -1 : it->second;
  };
  g.get_units_enum = [](const char*) -> int32_t { return 3; };
  g.aircraft_varget = [](int32_t id, int32_t, int32_t) { return gFake->simvars[id]; };
  return g;
}

class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = &fake;
    gauge = MakeGauge();
    v.gauge = &gauge;
    v.gps = &gps;
  }
  void TearDown() override { gFake = nullptr; }
  // Byte view of the record, so the tests check the offsets a reader of the raw record depends on,
  // not the member names.
  uint8_t* Rec() { return reinterpret_cast<uint8_t*>(&v.record); }
  Fake fake;
  SimGaugeInterface gauge;
  FakeGps gps;
  FakePanel panel;
  // Holds pointers to gauge and gps. Both are declared earlier, so they are destroyed after it.
  Variables v;
};

TEST(VariableTables, OffsetsAndTypesFitTheRecord) {
  uint32_t end = 0;
  for (uint32_t i = 0; i < kA2ACount; ++i) {
    const A2AEntry& e = kA2AVariableTable[i];
    uint32_t width = e.type == A2AType::kF64 ? 8 : e.type == A2AType::kI32 ? 4 : 1;
    EXPECT_GE(e.offset, end) << i;  // in order, no overlap
    if (e.type != A2AType::kU8) {
      EXPECT_EQ(e.offset % width, 0u) << i;
    }
    end = e.offset + width;
  }
  // The A2A block has to stop by 1220; the GPS block is checked from 1228, and the bytes between
  // belong to neither table.
  EXPECT_LE(end, 1220u);
  EXPECT_EQ(kA2AVariableTable[41].offset, 825);
  EXPECT_STREQ(kA2AVariableTable[41].name, "Battery1Switch");
  end = 1228;
  for (const GpsRecordEntry& g : kGpsRecordTable) {
    uint32_t width = g.type == A2AType::kF64 ? 8 : g.type == A2AType::kI32 ? 4 : 1;
    EXPECT_GE(g.offset, end);
    end = g.offset + width;
  }
  EXPECT_EQ(end, 1656u);
  EXPECT_STREQ(kGpsPropertyNames[383], "GeoCalcExtrapolationLongitude");
  EXPECT_STREQ(kGpsPropertyNames[kGpsRecordTable[0].property], "FlightPlanIsActiveFlightPlan");
}

TEST_F(VariablesTest, InitialRecordHasMagicAndZeros) {
  EXPECT_EQ(plat::LoadLE<uint32_t>(Rec()), 0x01000101u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(Rec() + 4), 0x47456415u);
  for (uint32_t i = 8; i < 1656; ++i) ASSERT_EQ(Rec()[i], 0) << i;
}

TEST_F(VariablesTest, WritesByKindAndWritableFlag) {
  // Entry 40's name is left out on purpose, so its look-up fails.
  fake.lvarIds = {{"Battery1Switch", 7}, {"AirspeedIndicatedNeedle", 8}};
  fake.simIds = {{"ATTITUDE INDICATOR PITCH DEGREES", 2}, {"INDICATED ALTITUDE", 4}};
  // Ids are -1 until registered: writes are skipped.
  SetA2AVariable(v, 41, 1);
  EXPECT_TRUE(fake.lvarWrites.empty());
  RegisterA2AVariables(v);
  EXPECT_EQ(v.a2aId[41], 7);
  EXPECT_EQ(v.a2aUnit[41], -1);  // named entries keep unit -1
  EXPECT_EQ(v.a2aUnit[4], 3);
  EXPECT_EQ(v.a2aId[40], -1);    // unknown to the aircraft

  SetA2AVariable(v, 41, 1);
  SetA2AVariable(v, 2, 5);    // not writable
  SetA2AVariable(v, 40, 1);   // no id
  SetA2AVariable(v, 169, 1);  // no such entry
  ASSERT_EQ(fake.lvarWrites.size(), 1u);
  // The gauge receives the looked-up id 7, not the table index 41.
  EXPECT_EQ(fake.lvarWrites[0], (std::pair<int32_t, double>{7, 1.0}));
}

TEST_F(VariablesTest, CollectionConvertsEachType) {
  fake.lvarIds = {{"Gsi1Flag", 1}, {"ToFrom1Needle", 2}, {"AirspeedIndicatedNeedle", 3}};
  // 0.7 and -1.9 tell truncation from rounding: truncated they give 0 and -1, rounded they would
  // give 1 and -2.
  fake.lvars = {{1, 0.7}, {2, -1.9}, {3, 88.25}};
  fake.simIds = {{"INDICATED ALTITUDE", 9}};
  fake.simvars = {{9, 1234.5}};
  RegisterA2AVariables(v);
  RegisterGPSProperties(v, &panel);
  EXPECT_EQ(v.gpsId[264], 1264);
  EXPECT_EQ(v.gpsId[5], -1);  // unknown name keeps its id
  // Keys are FakePanel's ids, 1000 plus the property index: 268 lands at record offset 1232, 307
  // at 1400 and 278 at 1264.
  fake.gps = {{1000 + 268, 0.7}, {1000 + 307, 3.9}, {1000 + 278, 47.5}};

  // Non-A2A aircraft: the A2A block stays as it is.
  SetAircraftPath(v, "SimObjects\\Airplanes\\a2a_C172\\x.air", 260);
  // The lower-case "a2a" in the path does not count, so the match is case-sensitive.
  EXPECT_EQ(v.record.a2aFlag, 0);
  CollectA2AAndGPSData(v);
  EXPECT_EQ(plat::LoadLE<double>(Rec() + 528), 0.0);
  // GPS flags are tested against zero, whereas the A2A flag below is truncated, so the same 0.7
  // gives 1 here and 0 there.
  EXPECT_EQ(Rec()[1232], 1);                              // GPS u8: 0.7 is not 0
  EXPECT_EQ(plat::LoadLE<int32_t>(Rec() + 1400), 3);     // GPS i32 truncated
  EXPECT_EQ(plat::LoadLE<double>(Rec() + 1264), 47.5);   // GPS f64

  SetAircraftPath(v, "SimObjects\\Airplanes\\A2A_C172\\x.air", 260);
  EXPECT_EQ(v.record.a2aFlag, 1);
  CollectA2AAndGPSData(v);
  EXPECT_EQ(plat::LoadLE<double>(Rec() + 528), 88.25);
  EXPECT_EQ(Rec()[600], 0);                               // A2A u8: 0.7 truncates to 0
  EXPECT_EQ(plat::LoadLE<int32_t>(Rec() + 616), -1);     // i32 toward zero
  EXPECT_EQ(plat::LoadLE<double>(Rec() + 560), 1234.5);  // simulation variable

  // Failed GPS reads: u8 and i32 become 0, f64 keeps its value.
  fake.gpsFails = true;
  // The record still holds 1, 3 and 47.5 from the previous collection, so the zeros below show
  // that failed reads overwrite the old flag and integer.
  CollectA2AAndGPSData(v);
  EXPECT_EQ(Rec()[1232], 0);
  EXPECT_EQ(plat::LoadLE<int32_t>(Rec() + 1400), 0);
  EXPECT_EQ(plat::LoadLE<double>(Rec() + 1264), 47.5);
  // These bytes lie outside the fields: 525 to 527 follow the path, which starts at 269 and takes
  // 256 bytes, and 1220 to 1227 separate the two blocks.
  for (uint32_t i : {525u, 526u, 527u, 1220u, 1221u, 1227u}) EXPECT_EQ(Rec()[i], 0) << i;
}

TEST_F(VariablesTest, GpsSetsPassTheStoredId) {
  // Unlike an A2A write, a GPS write without an id is not skipped: the -1 goes through to the
  // callback.
  SetGpsNumber(v, 383, 2.5);  // before any look-up: id -1
  RegisterGPSProperties(v, &panel);
  SetGpsNumber(v, 383, 2.5);
  SetGpsNumber(v, 384, 1);
  SetGpsText(v, 0, "KSEA");
  std::string long260(260, 'x');
  SetGpsText(v, 0, long260.c_str());
  // Five calls leave three entries: index 384 is past the last property, and the 260-character
  // text is dropped whole instead of being cut.
  EXPECT_EQ(fake.gpsWrites, (std::vector<std::string>{"-1|2.500000", "1383|2.500000", "1000|KSEA"}));
}

TEST_F(VariablesTest, TitleAndPathAreBoundedByTheirFields) {
  std::string longText(400, 'T');
  SetAircraftTitle(v, longText.c_str());
  EXPECT_EQ(std::strlen(v.record.aircraftTitle), 255u);
  // The path follows the title directly, so a title copied without a bound would show up here.
  EXPECT_EQ(v.record.aircraftPath[0], 0);
  char path[260];
  std::memset(path, 'P', sizeof path);  // no NUL inside
  // Only the first 255 characters are stored, so the flag can be 1 only if the whole given text is
  // searched, not the stored copy.
  std::memcpy(path + 257, "A2A", 3);  // beyond the field, inside the text
  SetAircraftPath(v, path, sizeof path);
  EXPECT_EQ(std::strlen(v.record.aircraftPath), 255u);
  EXPECT_EQ(v.record.a2aFlag, 1);
  // First byte after the path field; it stays zero if the copy and its terminator kept inside.
  EXPECT_EQ(Rec()[525], 0);
  SetAircraftTitle(v, "");
  EXPECT_EQ(v.record.aircraftTitle[0], 0);
}

}  // namespace
