// Registration tables and the four registration steps, with a recording
// client library.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registrations.h"
#include "tables.h"
#include "vantor/vantor.h"

namespace vantor {
namespace {

// One recorded call of any kind. The recorders fill it by position, so a change to the field order
// has to be made in each push_back too. Only the plain "request" recorder passes real flags; the
// others leave 0 there.
struct Call {
  std::string op;
  uint32_t id;
  uint32_t second;  // definition of a request
  std::string name, unit;
  uint32_t extra;   // data type, period, object type
  uint32_t flags;
};

// Global because the recorder's lambdas capture nothing and have no other way to reach the log.
std::vector<Call> gCalls;
// SIZE_MAX matches no call index, so by default every recorded call succeeds.
size_t gFailAt = SIZE_MAX;  // the call (0-based) that fails

// Has to run after the push_back: size() - 1 is then the index of the call just logged. On an
// empty log it would wrap to SIZE_MAX, equal the default gFailAt and report a failure. A failing
// call is therefore in the log as well.
HRESULT Result() { return gCalls.size() - 1 == gFailAt ? E_FAIL : S_OK; }

// The entries are matched to the API's members by position: subscribe, define, request, request by
// type, map. The first and last lambdas have the same signature, so swapping them would still
// compile and only the op text would show it.
const SimConnectApi kRecorder = {
    [](HANDLE, SIMCONNECT_CLIENT_EVENT_ID id, const char* name) {
      gCalls.push_back({"subscribe", id, 0, name, "", 0, 0});
      return Result();
    },
    [](HANDLE, SIMCONNECT_DATA_DEFINITION_ID id, const char* name, const char* unit, SIMCONNECT_DATATYPE type,
       float eps, DWORD datum) {
      EXPECT_EQ(eps, 0.0f);
      EXPECT_EQ(datum, SIMCONNECT_UNUSED);
      // A std::string cannot be built from a null pointer, so a missing unit gets a marker, which
      // also keeps it apart from an empty unit.
      gCalls.push_back({"define", id, 0, name, unit ? unit : "<null>", type, 0});
      return Result();
    },
    [](HANDLE, SIMCONNECT_DATA_REQUEST_ID req, SIMCONNECT_DATA_DEFINITION_ID def, SIMCONNECT_OBJECT_ID obj,
       SIMCONNECT_PERIOD period, SIMCONNECT_DATA_REQUEST_FLAG flags, DWORD origin, DWORD interval, DWORD limit) {
      EXPECT_EQ(obj, SIMCONNECT_OBJECT_ID_USER);
      EXPECT_EQ(origin + interval + limit, 0u);
      gCalls.push_back({"request", req, def, "", "", period, flags});
      return Result();
    },
    [](HANDLE, SIMCONNECT_DATA_REQUEST_ID req, SIMCONNECT_DATA_DEFINITION_ID def, DWORD radius,
       SIMCONNECT_SIMOBJECT_TYPE type) {
      EXPECT_EQ(radius, 0u);
      gCalls.push_back({"request-by-type", req, def, "", "", type, 0});
      return Result();
    },
    [](HANDLE, SIMCONNECT_CLIENT_EVENT_ID id, const char* name) {
      gCalls.push_back({"map", id, 0, name, "", 0, 0});
      return Result();
    },
};

// The recorder ignores the handle; the value only has to differ from null and from all ones, which
// the steps refuse.
HANDLE FakeHandle() { return reinterpret_cast<HANDLE>(0x1234); }

class Registrations : public ::testing::Test {
 protected:
  // The log and the failure index are globals that outlive a test, so each test starts by
  // resetting them.
  void SetUp() override {
    gCalls.clear();
    gFailAt = SIZE_MAX;
  }
  // Each result goes into its own variable before they are combined. Chaining the calls with &&
  // would skip the later steps after a failure and leave their blocks out of the log.
  bool RunAll() {
    bool a = SubscribeSystemEvents(kRecorder, FakeHandle());
    bool b = AddDataDefinitions(kRecorder, FakeHandle());
    bool c = RequestSimObjectData(kRecorder, FakeHandle());
    bool d = MapClientEvents(kRecorder, FakeHandle());
    return a && b && c && d;
  }
  // Copies the matching calls in the order they were made. Asking for "request" also returns the
  // by-type request at its own place, so the result lines up with the definitions one to one.
  std::vector<Call> Of(const std::string& op) {
    std::vector<Call> out;
    for (auto& c : gCalls)
      if (c.op == op || (op == "request" && c.op == "request-by-type")) out.push_back(c);
    return out;
  }
};

TEST_F(Registrations, CountsAndOrderOfAFullRegistration) {
  ASSERT_TRUE(RunAll());
  ASSERT_EQ(gCalls.size(), 4u + 351 + 351 + 243);
  // Blocks in this order: events, definitions, requests, client events.
  for (size_t i = 0; i < gCalls.size(); ++i) {
    // The limits are running totals of the block sizes: 4, then 4 + 351 = 355, then 355 + 351 =
    // 706. The rest are client events.
    const char* want = i < 4 ? "subscribe" : i < 355 ? "define" : i < 706 ? "request" : "map";
    if (i >= 355 && i < 706 && gCalls[i].op == "request-by-type") continue;
    ASSERT_EQ(gCalls[i].op, want) << i;
  }
  auto events = Of("subscribe");
  const char* names[] = {"Pause", "SimStart", "SimStop", "Sim"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].id, 30002u + i);
    EXPECT_EQ(events[i].name, names[i]);
  }
  auto maps = Of("map");
  // Client event ids have no gaps: 243 entries from 30007 end at 30249, so an id's index is the id
  // minus 30007.
  for (size_t i = 0; i < maps.size(); ++i) EXPECT_EQ(maps[i].id, 30007u + i);
  EXPECT_EQ(maps.front().name, "COM1_TRANSMIT_SELECT");
  EXPECT_EQ(maps[30053 - 30007].name, "AP_AIRSPEED_ON");
  EXPECT_EQ(maps[30166 - 30007].name, "AP_VS_VAR_INC");
  EXPECT_EQ(maps[30194 - 30007].name, "PAUSE_SET");
  EXPECT_EQ(maps.back().name, "ADF1_RADIO_SWAP");
}

TEST_F(Registrations, DefinitionsAscendExceptTheMovedOnes) {
  ASSERT_TRUE(RunAll());
  std::vector<uint32_t> ids;
  for (auto& c : Of("define")) ids.push_back(c.id);
  std::vector<uint32_t> want;
  // Builds the expected order. 20001 to 20348 without 20038 and 20039 gives 346 ids, and the five
  // moved ones bring it to 351. 20038 is never added back, as it has no definition.
  for (uint32_t id = 20001; id <= 20352; ++id) {
    if (id == 20038 || id == 20039 || id >= 20349) continue;
    want.push_back(id);
    // The moved ids come directly after the one named, so the run here reads 20104, 20349, 20350,
    // 20105.
    if (id == 20104) want.insert(want.end(), {20349, 20350});
    if (id == 20116) want.insert(want.end(), {20351, 20352});
    if (id == 20128) want.push_back(20039);
  }
  EXPECT_EQ(ids, want);
  // Requests follow the same order, request id = definition id - 10000.
  auto reqs = Of("request");
  // Has to stop the test on a mismatch, since the loop indexes want by the size of reqs.
  ASSERT_EQ(reqs.size(), want.size());
  for (size_t i = 0; i < reqs.size(); ++i) {
    EXPECT_EQ(reqs[i].second, want[i]);
    EXPECT_EQ(reqs[i].id, want[i] - 10000);
  }
}

TEST_F(Registrations, DefinitionsCarryTheirUnitsAndTypes) {
  ASSERT_TRUE(RunAll());
  std::set<std::string> units;
  for (auto& c : Of("define")) {
    // The title is the one text value and has no unit. It stays out of the set, so the count of 39
    // covers the units of the FLOAT64 definitions only.
    if (c.id == 20344) {
      EXPECT_EQ(c.name, "TITLE");
      EXPECT_EQ(c.unit, "<null>");
      EXPECT_EQ(c.extra, SIMCONNECT_DATATYPE_STRINGV);
    } else {
      EXPECT_EQ(c.extra, SIMCONNECT_DATATYPE_FLOAT64) << c.id;
      units.insert(c.unit);
    }
  }
  // Units that differ only in case are distinct strings.
  for (const char* u : {"bool", "Bool", "Percent Over 100", "Percent over 100", "degree", "Degrees", "Foot pound",
                        "Foot pounds", "Position 128", "BCO16", "Feet/minute"})
    EXPECT_TRUE(units.count(u)) << u;
  EXPECT_EQ(units.size(), 39u);
  // Returns a copy, because the list it searches is a temporary. An unknown id gives an empty
  // Call, so the comparison fails instead of reading a bad reference.
  auto find = [&](uint32_t id) {
    for (auto& c : Of("define"))
      if (c.id == id) return c;
    return Call{};
  };
  // Names are compared exactly as spelled here, RECIEVE and WISKEY included; changing the spelling
  // in the table fails the test.
  EXPECT_EQ(find(20003).name, "COM RECIEVE ALL");
  EXPECT_EQ(find(20090).name, "WISKEY COMPASS INDICATION DEGREES");
  EXPECT_EQ(find(20094).unit, "Position 128");
  EXPECT_EQ(find(20138).unit, "Feet/minute");
  EXPECT_EQ(find(20205).unit, "BCO16");
}

TEST_F(Registrations, RequestsAreChangedOnlyPerFrameAndTheTitleByType) {
  ASSERT_TRUE(RunAll());
  int byType = 0;
  for (auto& c : Of("request")) {
    if (c.op == "request-by-type") {
      ++byType;
      EXPECT_EQ(c.id, 10344u);
      EXPECT_EQ(c.second, 20344u);
      EXPECT_EQ(c.extra, SIMCONNECT_SIMOBJECT_TYPE_USER);
    } else {
      EXPECT_EQ(c.extra, SIMCONNECT_PERIOD_VISUAL_FRAME);
      EXPECT_EQ(c.flags, SIMCONNECT_DATA_REQUEST_FLAG_CHANGED);
      // 10038 would belong to definition 20038, which does not exist.
      EXPECT_NE(c.id, 10038u);
    }
  }
  EXPECT_EQ(byType, 1);
}

TEST_F(Registrations, AFailedCallStopsItsStepOnly) {
  // Indexes 0 to 3 are the events, so index 14 is the 11th definition. That call is logged before
  // it fails, which makes 15 entries, and no further definition follows it.
  gFailAt = 4 + 10;  // the 11th definition
  EXPECT_TRUE(SubscribeSystemEvents(kRecorder, FakeHandle()));
  EXPECT_FALSE(AddDataDefinitions(kRecorder, FakeHandle()));
  EXPECT_EQ(gCalls.size(), 15u);
  // The failure index is already passed, so all 243 mappings succeed and the log ends at 258.
  EXPECT_TRUE(MapClientEvents(kRecorder, FakeHandle()));
  EXPECT_EQ(gCalls.size(), 15u + 243);
}

TEST_F(Registrations, NullOrInvalidHandleMakesNoCall) {
  // The second value has all bits set, which is INVALID_HANDLE_VALUE on Windows.
  for (HANDLE h : {HANDLE(nullptr), reinterpret_cast<HANDLE>(~uintptr_t{0})}) {
    EXPECT_FALSE(SubscribeSystemEvents(kRecorder, h));
    EXPECT_FALSE(AddDataDefinitions(kRecorder, h));
    EXPECT_FALSE(RequestSimObjectData(kRecorder, h));
    EXPECT_FALSE(MapClientEvents(kRecorder, h));
  }
  EXPECT_TRUE(gCalls.empty());
}

// Bytes a store kind occupies in its record. Kinds without a case count as one byte, so a wider
// new kind needs its own case or the overlap test will miss part of it.
size_t StoreSize(Store s) {
  switch (s) {
    case Store::kF64:
    case Store::kF64Div100:
      return 8;
    case Store::kF32:
    case Store::kI32:
    case Store::kF32Div100:
      return 4;
    default:
      return 1;
  }
}

// Every received value has somewhere to go, inside its record, and no two
// definitions share a field (or a bit).
TEST(Tables, TargetsFitTheRecordsAndDoNotOverlap) {
  std::set<std::pair<int, uint32_t>> used;  // (record, byte * 8 + bit) or (record, byte * 8 + 8) for whole bytes
  for (const auto& d : DataDefinitions()) {
    int n = 0;
    for (const Target& t : d.targets) {
      if (t.rec == Rec::kNone) continue;
      ++n;
      size_t size = t.rec == Rec::kSim ? kSimDataSize : kG1000DataSize;
      ASSERT_LE(t.offset + StoreSize(t.store), size) << d.id;
      if (t.store == Store::kBit) {
        // Sixteen keys are set aside per byte: the bit number for a bit, 8 for a whole byte. Bit 3
        // of byte 52 is 835 and whole byte 57 is 920. The insert reports false when the key is
        // already taken.
        EXPECT_TRUE(used.insert({int(t.rec), t.offset * 16u + t.bit}).second) << d.id;
      } else {
        for (size_t i = 0; i < StoreSize(t.store); ++i)
          EXPECT_TRUE(used.insert({int(t.rec), (t.offset + i) * 16u + 8}).second) << d.id;
      }
    }
    bool none = d.id == 20143 || d.id == 20344;
    // Checks both directions: these two definitions have no target, and every other one has at
    // least one.
    EXPECT_EQ(n == 0, none) << d.id;
  }
  // Bits and whole bytes never share a byte; the link's own fields stay free.
  for (auto [rec, key] : used) {
    if (key % 16 == 8) continue;
    // Rounds a bit's key down to its byte and looks for the whole-byte mark: 835 leads to 840.
    EXPECT_FALSE(used.count({rec, key / 16 * 16 + 8})) << rec << " " << key / 16;
  }
  for (uint32_t b : {52u * 16 + 1, 52u * 16 + 2, 52u * 16 + 3, 52u * 16 + 4, 57u * 16 + 8})
    EXPECT_FALSE(used.count({int(Rec::kSim), b}));
  for (uint32_t off : {81u, 82u, 83u, 500u, 1072u, 1199u, 1200u})
    EXPECT_FALSE(used.count({int(Rec::kG), off * 16 + 8})) << off;
}

TEST(Tables, LookupsFindEveryIdAndNothingElse) {
  // 20038 is a gap inside the range; the other ids lie just outside either end of their table.
  EXPECT_EQ(FindDefinition(20038), nullptr);
  EXPECT_EQ(FindDefinition(20000), nullptr);
  EXPECT_EQ(FindDefinition(20353), nullptr);
  EXPECT_EQ(FindClientEvent(30006), nullptr);
  EXPECT_EQ(FindClientEvent(30250), nullptr);
  // Compares addresses, so the lookup has to return the table's own entry. Two entries with the
  // same id would fail here, since one lookup cannot return both.
  for (const auto& d : DataDefinitions()) EXPECT_EQ(FindDefinition(d.id), &d);
  for (const auto& e : ClientEvents()) EXPECT_EQ(FindClientEvent(e.id), &e);
}

}  // namespace
}  // namespace vantor
