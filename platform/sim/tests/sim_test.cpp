// The simulator client library against the stand-in simulator program, and
// the stand-in's module host with a test module.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SimConnect.h"
#include "platform/bytes.h"
#include "platform/event.h"
#include "sim_control.h"
#include "simtesting/standin_sim.h"
#include "testsupport/wait.h"

namespace {

using namespace std::chrono_literals;
using ftdtest::WaitUntil;
using simstandin::SimControl;

// A received record copied out of the dispatch callback. The storage is made of 64-bit words so
// that the record starts 8-byte aligned; size keeps the true byte count, since the storage is
// rounded up to whole words.
struct Msg {
  std::vector<uint64_t> storage;
  DWORD size = 0;
  SIMCONNECT_RECV* rec() { return reinterpret_cast<SIMCONNECT_RECV*>(storage.data()); }
  DWORD id() { return rec()->dwID; }
};

// One client connection that collects everything dispatched to it.
class Client {
 public:
  // The body runs before the members are destroyed, so wake_ and msgs still exist while the
  // connection is being closed.
  ~Client() { Close(); }
  HRESULT Open(const char* name = "TestClient") {
    return SimConnect_Open(&h_, name, nullptr, 0, &wake_, SIMCONNECT_OPEN_CONFIGINDEX_LOCAL);
  }
  // Clearing the handle makes a second call harmless and lets the same object be opened again. The
  // messages of the earlier connection stay in msgs, and checked_ keeps its place among them.
  void Close() {
    if (h_) SimConnect_Close(h_);
    h_ = nullptr;
  }
  HANDLE h() const { return h_; }

  // Dispatches until `pred` holds for a received message or the time-out.
  bool WaitFor(const std::function<bool(Msg&)>& pred,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(ftdtest::kLongWaitMs)) {
    // A message is offered to a predicate once over the life of the client: a match ends the wait
    // and leaves later messages for the next call, while rejected ones are passed over for good.
    // Waits must therefore follow the order in which the messages arrive.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (size_t i = checked_; i < msgs.size(); ++i) {
        // Moved on before the test, so the matching message too counts as used and the next wait
        // starts behind it.
        checked_ = i + 1;
        if (pred(msgs[i])) return true;
      }
      // Checked after the scan, so messages that are already here are still looked at when the
      // time has run out.
      if (std::chrono::steady_clock::now() >= deadline) return false;
      // The wait is kept short so that the deadline is looked at again even when nothing wakes the
      // client.
      wake_.Wait(50);
      Dispatch();
    }
  }
  // Dispatches for a while and keeps what arrived.
  void Drain(std::chrono::milliseconds time) {
    // Leaves checked_ alone: what arrives here is still offered to the next WaitFor.
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      wake_.Wait(20);
      Dispatch();
    }
  }
  void Dispatch() {
    // The lambda captures nothing, as the library takes a plain function pointer; the client comes
    // back through the context argument.
    SimConnect_CallDispatch(
        h_,
        [](SIMCONNECT_RECV* r, DWORD cb, void* ctx) {
          Msg m;
          // Rounds up to whole 64-bit words: a record of 44 bytes takes (44 + 7) / 8 = 6 words, or
          // 48 bytes, with the tail zeroed.
          m.storage.assign((cb + 7) / 8, 0);
          std::memcpy(m.storage.data(), r, cb);
          m.size = cb;
          static_cast<Client*>(ctx)->msgs.push_back(std::move(m));
        },
        this);
  }
  // Everything received since construction, in order of arrival. Tests count over it directly,
  // whatever WaitFor has already passed.
  std::vector<Msg> msgs;

 private:
  HANDLE h_ = nullptr;
  plat::Event wake_{false, false};
  // Index of the first message in msgs that no WaitFor has looked at yet.
  size_t checked_ = 0;
};

// Reads the start of the payload, which begins at dwData itself. The caller must have checked the
// record kind and know that the definition starts with a 64-bit float.
double FirstDouble(Msg& m) {
  auto* d = static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(m.rec());
  return plat::LoadLE<double>(&d->dwData);
}

// The record kind is tested first because dwRequestID exists only in data records. Answers to
// by-type requests have another kind and do not count here.
bool IsData(Msg& m, DWORD request) {
  return m.id() == SIMCONNECT_RECV_ID_SIMOBJECT_DATA &&
         static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(m.rec())->dwRequestID == request;
}

// Matches plain events only; events that carry a file name come as a different record kind.
bool IsEvent(Msg& m, DWORD event, DWORD data) {
  if (m.id() != SIMCONNECT_RECV_ID_EVENT) return false;
  auto* e = static_cast<SIMCONNECT_RECV_EVENT*>(m.rec());
  return e->uEventID == event && e->dwData == data;
}

// Gives each test a private folder, IPC namespace and simulator program. SetUp only prepares the
// settings; a test starts the program itself, so it can choose the arguments or run without one.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder that could not be made comes back as an empty name, which Prepare refuses, so the
    // test stops here.
    ASSERT_TRUE(sim.Prepare(simtesting::MakeTempDir("ftd-simtest")));
    // Must come before StartSim: the program receives its environment when it is spawned and would
    // not see later changes.
    simtesting::UsePrivateIpc(env_, sim.dir(), "simt");
    dir_ = sim.dir();
  }
  void TearDown() override {
    // The program is ended before its folder goes, as its sockets and log lie in there. Both calls
    // do nothing when there is no program or folder.
    sim.End();
    sim.RemoveDir();
  }

  // The sockets on the command line as well as in the settings.
  bool StartSim(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = sim.SocketArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    // With false, the program's error output stays on that of the test and only its standard
    // output goes to the log. Start returns true once the control socket answers, so commands can
    // follow at once.
    return sim.Start(args, false);
  }
  // Orderly end through the control socket; true when the program exited 0.
  bool QuitSim() { return sim.Quit() && sim.ExitedCleanly(); }
  std::string Log() { return sim.Log(); }

  ftdtest::ScopedEnv env_;
  // Declared after env_ and so destroyed before it: the program is ended while the private runtime
  // settings still hold.
  simtesting::StandInSim sim;
  // Refers into sim, which therefore has to be declared first.
  SimControl& control = sim.control;
  std::string dir_;
};

// Two requests for the same altitude differ only in the changed flag, so the unflagged one serves
// as the measure of how many frames went by.
TEST_F(SimTest, ChangedOnlyRequestIsAnsweredOnceAndThenOnlyOnChange) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 1, "PLANE ALTITUDE", "Feet"), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 2, "PLANE ALTITUDE", "Feet"), S_OK);
  ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), 11, 1, SIMCONNECT_OBJECT_ID_USER,
                                              SIMCONNECT_PERIOD_VISUAL_FRAME, SIMCONNECT_DATA_REQUEST_FLAG_CHANGED),
            S_OK);
  // Without the flag the value comes every frame.
  ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), 12, 2, SIMCONNECT_OBJECT_ID_USER,
                                              SIMCONNECT_PERIOD_VISUAL_FRAME),
            S_OK);
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return IsData(m, 11); }));
  // Leaves time for a wrong second answer to request 11 to show up.
  c.Drain(600ms);
  // Counts from the first message on, so the totals below include the answers that WaitFor has
  // already consumed.
  auto count = [&](DWORD req) {
    int n = 0;
    for (auto& m : c.msgs) n += IsData(m, req);
    return n;
  };
  EXPECT_EQ(count(11), 1);
  // Shows that frames did run meanwhile; otherwise a single answer to request 11 would prove
  // nothing.
  EXPECT_GT(count(12), 3);
  for (auto& m : c.msgs) {
    if (IsData(m, 11)) {
      EXPECT_DOUBLE_EQ(FirstDouble(m), 433.0);
    }
  }

  ASSERT_TRUE(control.Ok("set \"PLANE ALTITUDE\" feet 1500"));
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return IsData(m, 11) && FirstDouble(m) == 1500.0; }));
  c.Drain(600ms);
  // The first answer plus the one for 1500 feet; a change must not start a stream of repeats.
  EXPECT_EQ(count(11), 2);
}

// The fields must stay in the order of the entries in sim_variables.inc, which are pulled in as
// initialisers of the table below.
struct VarSeed {
  const char* name;
  const char* unit;
  double start;
};
const VarSeed kAllVariables[] = {
#include "../src/sim_variables.inc"
};
const char* const kAllEvents[] = {
#include "../src/sim_event_names.inc"
};

// A client that registers every known variable and event, as the simulator
// link does at each connect, gets every value once and no exception.
TEST_F(SimTest, FullRegistrationIsAnsweredOncePerVariable) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open("TVLVantor"), S_OK);
  DWORD n = 0;
  for (const auto& v : kAllVariables) {
    // Raised before use, so the numbers start at 1: variable 1 has definition 20001 and request
    // 10001. The request loop below counts from 1 to n to match.
    ++n;
    ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 20000 + n, v.name, v.unit), S_OK);
  }
  for (DWORD i = 1; i <= n; ++i)
    ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), 10000 + i, 20000 + i, SIMCONNECT_OBJECT_ID_USER,
                                                SIMCONNECT_PERIOD_VISUAL_FRAME, SIMCONNECT_DATA_REQUEST_FLAG_CHANGED),
              S_OK);
  DWORD e = 30007;
  // A mapping that works is not waited for; a name the simulator rejects would show up as an
  // exception in the check at the end.
  for (const char* name : kAllEvents) ASSERT_EQ(SimConnect_MapClientEventToSimEvent(c.h(), e++, name), S_OK);
  // A set of request ids, so a value sent twice cannot stand in for one that is missing.
  std::set<DWORD> seen;
  ASSERT_TRUE(c.WaitFor([&](Msg& m) {
    if (m.id() == SIMCONNECT_RECV_ID_SIMOBJECT_DATA)
      seen.insert(static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(m.rec())->dwRequestID);
    return seen.size() == n;
  }));
  // Gives surplus answers and late exceptions time to arrive before the records are counted.
  c.Drain(500ms);
  size_t data = 0;
  for (auto& m : c.msgs) {
    EXPECT_NE(m.id(), static_cast<DWORD>(SIMCONNECT_RECV_ID_EXCEPTION));
    data += m.id() == SIMCONNECT_RECV_ID_SIMOBJECT_DATA;
  }
  // The set above proved at least one answer per variable; an equal number of records proves that
  // none came twice.
  EXPECT_EQ(data, n);
}

TEST_F(SimTest, ValuesComeInTheRequestedUnitAndType) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  // The expected values are the start values in the requested unit, for example 433 feet * 0.3048
  // = 131.98 meters.
  struct Case {
    const char* var;
    const char* unit;
    double expected;
  } cases[] = {
      {"PLANE ALTITUDE", "meters", 433 * 0.3048},
      {"KOHLSMAN SETTING HG", "millibars", 1013.2},
      {"COM ACTIVE FREQUENCY:1", "MHz", 122.8},
      {"FUEL TANK LEFT MAIN LEVEL", "Percent Over 100", 0.9286},
      {"plane altitude", "Feet", 433},  // names are not case-sensitive
  };
  // Serves as definition id and, with 100 added, as request id, so the answer for cases[0] comes
  // under request 101.
  DWORD id = 1;
  for (auto& k : cases) {
    ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), id, k.var, k.unit), S_OK);
    ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), 100 + id, id, SIMCONNECT_OBJECT_ID_USER,
                                                SIMCONNECT_PERIOD_ONCE),
              S_OK);
    // After the five cases id is 6. That is also the number of answers awaited below: requests 101
    // to 105 and 150.
    ++id;
  }
  // An integer field truncates toward zero.
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 50, "KOHLSMAN SETTING HG", "inHg", SIMCONNECT_DATATYPE_INT32), S_OK);
  ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), 150, 50, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_ONCE),
            S_OK);
  std::set<DWORD> seen;
  ASSERT_TRUE(c.WaitFor([&](Msg& m) {
    if (m.id() == SIMCONNECT_RECV_ID_SIMOBJECT_DATA)
      seen.insert(static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(m.rec())->dwRequestID);
    return seen.size() == id;  // the cases and request 150
  }));
  for (DWORD i = 1; i < id; ++i) {
    // Without this flag a missing answer would pass unnoticed, as the inner loop would simply find
    // nothing to compare.
    bool found = false;
    for (auto& m : c.msgs)
      if (IsData(m, 100 + i)) {
        found = true;
        // The tolerance allows for rounded expectations but still tells units apart: 0.9286 is far
        // from 92.86, and 122.8 from the same frequency in Hz.
        EXPECT_NEAR(FirstDouble(m), cases[i - 1].expected, 0.05) << cases[i - 1].var;
      }
    EXPECT_TRUE(found) << cases[i - 1].var;
  }
  for (auto& m : c.msgs) {
    if (IsData(m, 150)) {
      // 1013.2 millibars are about 29.92 inches of mercury, so truncation gives 29 where rounding
      // would give 30. The wait above has made sure that the record is there.
      EXPECT_EQ(plat::LoadLE<int32_t>(&static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(m.rec())->dwData), 29);
    }
  }
}

TEST_F(SimTest, UnknownNamesGiveExceptionsWithTheSendId) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  // Calls are kept as functions of the handle because the table is built apart from the loop that
  // makes them. The two altitude cases with a bad unit differ in kind: one unit name is unknown,
  // the other is known but measures speed.
  struct Case {
    std::function<HRESULT(HANDLE)> call;
    DWORD exception;
  } cases[] = {
      {[](HANDLE h) { return SimConnect_AddToDataDefinition(h, 1, "NO SUCH VARIABLE", "Feet"); },
       SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED},
      {[](HANDLE h) { return SimConnect_AddToDataDefinition(h, 2, "PLANE ALTITUDE", "furlongs"); },
       SIMCONNECT_EXCEPTION_INVALID_UNIT},
      {[](HANDLE h) { return SimConnect_AddToDataDefinition(h, 3, "PLANE ALTITUDE", "Knots"); },
       SIMCONNECT_EXCEPTION_INVALID_UNIT},
      {[](HANDLE h) { return SimConnect_MapClientEventToSimEvent(h, 4, "NO_SUCH_EVENT"); },
       SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED},
      {[](HANDLE h) { return SimConnect_SubscribeToSystemEvent(h, 5, "NoSuchEvent"); },
       SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED},
      {[](HANDLE h) { return SimConnect_RequestSystemState(h, 6, "NoSuchState"); },
       SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED},
      {[](HANDLE h) {
         // No definition 999 has been added, so the request itself is well formed but points at
         // nothing.
         return SimConnect_RequestDataOnSimObject(h, 7, 999, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_ONCE);
       },
       SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID},
      {[](HANDLE h) { return SimConnect_TransmitClientEvent(h, 0, 999, 0, 1, 0x10); },
       SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID},
  };
  for (auto& k : cases) {
    ASSERT_EQ(k.call(c.h()), S_OK);  // refused by the simulator, not by the client
    DWORD sendId = 0;
    // Has to be read directly after the call, before another request on this connection takes a
    // new send id.
    ASSERT_EQ(SimConnect_GetLastSentPacketID(c.h(), &sendId), S_OK);
    EXPECT_TRUE(c.WaitFor([&](Msg& m) {
      if (m.id() != SIMCONNECT_RECV_ID_EXCEPTION) return false;
      auto* e = static_cast<SIMCONNECT_RECV_EXCEPTION*>(m.rec());
      // The send id ties the exception to this call. The code alone would not do, since several
      // cases expect the same one.
      return e->dwSendID == sendId && e->dwException == k.exception;
    })) << "exception " << k.exception << " for send id " << sendId;
  }
}

TEST_F(SimTest, EventsChangeTheirVariablesAndAreRecorded) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open("EventClient"), S_OK);
  // Data is in the event's own units: KOHLSMAN_SET takes sixteenths of a millibar, so 1000 * 16 =
  // 16000 sets 1000. A throttle axis value of 0 is the middle of the axis and gives 0.5.
  struct Case {
    const char* event;
    DWORD data;
    const char* var;
    const char* unit;
    double expected;
  } cases[] = {
      {"TOGGLE_BEACON_LIGHTS", 0, "LIGHT BEACON", "bool", 1},
      {"AXIS_THROTTLE1_SET", 0, "GENERAL ENG THROTTLE LEVER POSITION:1", "Percent Over 100", 0.5},
      {"FLAPS_2", 2, "FLAPS HANDLE INDEX", "Number", 2},
      {"MAGNETO_BOTH", 0, "RECIP ENG RIGHT MAGNETO:1", "bool", 1},
      {"COM_STBY_RADIO_SWAP", 0, "COM ACTIVE FREQUENCY:1", "Hz", 118000000},
      {"KOHLSMAN_SET", static_cast<DWORD>(1000 * 16), "KOHLSMAN SETTING MB", "Millibars", 1000},
      {"AP_AIRSPEED_ON", 0, "AUTOPILOT AIRSPEED HOLD", "Bool", 1},
  };
  DWORD id = 1;
  for (auto& k : cases) {
    ASSERT_EQ(SimConnect_MapClientEventToSimEvent(c.h(), 30000 + id, k.event), S_OK);
    ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), id, k.var, k.unit), S_OK);
    // Sent after the mapping, which gives the client's number its event name, and before the
    // request for the variable.
    ASSERT_EQ(SimConnect_TransmitClientEvent(c.h(), SIMCONNECT_OBJECT_ID_USER, 30000 + id, k.data,
                                             SIMCONNECT_GROUP_PRIORITY_HIGHEST,
                                             SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY),
              S_OK);
    // A one-time request gets a single answer, so it must follow the event; sent earlier, it could
    // report the old value and the wait would run out.
    ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), id, id, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_ONCE),
              S_OK);
    EXPECT_TRUE(c.WaitFor([&](Msg& m) { return IsData(m, id) && std::fabs(FirstDouble(m) - k.expected) < 1e-6; }))
        << k.event;
    ++id;
  }
  auto events = control.List("events");
  // Equal numbers show that each transmitted event was recorded once, in the order sent, which
  // lets the lines below use the case index.
  ASSERT_EQ(events.size(), std::size(cases));
  EXPECT_EQ(events[0], "EventClient|TOGGLE_BEACON_LIGHTS|0");
  // Index 5 is the sixth case. The record keeps the raw data, 16000, and not the resulting 1000
  // millibars.
  EXPECT_EQ(events[5], "EventClient|KOHLSMAN_SET|16000");
}

TEST_F(SimTest, DataWritesChangeTheVariableAndAreRecorded) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open("Writer"), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 7, "AILERON TRIM PCT", "Percent"), S_OK);
  // The definition holds one 64-bit float, hence the size of 8 in the call below.
  double v = 25;
  ASSERT_EQ(SimConnect_SetDataOnSimObject(c.h(), 7, SIMCONNECT_OBJECT_ID_USER, 0, 0, 8, &v), S_OK);
  // A successful write brings no message to the client, so the value is polled through the control
  // socket.
  EXPECT_TRUE(WaitUntil([&] { return control.Number("get \"AILERON TRIM PCT\" Percent") == 25; }));
  auto writes = control.List("writes");
  ASSERT_EQ(writes.size(), 1u);
  // A write is recorded as client, variable, unit and value; the unit appears in lower case
  // although it was registered as "Percent".
  EXPECT_EQ(writes[0], "Writer|AILERON TRIM PCT|percent|25");
}

TEST_F(SimTest, ShortDataWritesGiveAnExceptionAndWriteNothingPastTheData) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open("Writer"), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 1, "TITLE", nullptr, SIMCONNECT_DATATYPE_STRINGV), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 1, "PLANE ALTITUDE", "Feet"), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 2, "PLANE ALTITUDE", "Feet"), S_OK);
  char text[9] = "abcdefgh";  // the text takes all 9 bytes: no room for the altitude
  // The size includes the terminating zero: 8 letters and 1 zero make 9 bytes.
  ASSERT_EQ(SimConnect_SetDataOnSimObject(c.h(), 1, SIMCONNECT_OBJECT_ID_USER, 0, 0, sizeof text, text), S_OK);
  float four = 1;
  // Four bytes are offered for a field of eight, so here even the first field is incomplete.
  ASSERT_EQ(SimConnect_SetDataOnSimObject(c.h(), 2, SIMCONNECT_OBJECT_ID_USER, 0, 0, sizeof four, &four), S_OK);
  int exceptions = 0;
  EXPECT_TRUE(c.WaitFor([&](Msg& m) {
    // Adds up over the messages seen, which works because WaitFor shows each message to the
    // predicate once.
    exceptions += m.id() == SIMCONNECT_RECV_ID_EXCEPTION &&
                  static_cast<SIMCONNECT_RECV_EXCEPTION*>(m.rec())->dwException == SIMCONNECT_EXCEPTION_SIZE_MISMATCH;
    return exceptions == 2;
  }));
  // Read after both exceptions, so both writes have been handled, and the altitude is still at its
  // start value.
  EXPECT_EQ(control.Number("get \"PLANE ALTITUDE\" feet"), 433);
}

TEST_F(SimTest, PauseSimStopAndQuitReachTheClientAsSystemEvents) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  ASSERT_EQ(SimConnect_SubscribeToSystemEvent(c.h(), 30002, "Pause"), S_OK);
  ASSERT_EQ(SimConnect_SubscribeToSystemEvent(c.h(), 30004, "SimStop"), S_OK);
  ASSERT_EQ(SimConnect_SubscribeToSystemEvent(c.h(), 30005, "Sim"), S_OK);
  ASSERT_EQ(SimConnect_MapClientEventToSimEvent(c.h(), 30194, "PAUSE_SET"), S_OK);
  // "Pause" and "Sim" answer their state at once.
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return IsEvent(m, 30002, 0); }));
  // Subscriptions are answered in the order made, so waiting for "Pause" first does not pass over
  // the answer for "Sim".
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return IsEvent(m, 30005, 1); }));

  ASSERT_TRUE(control.Ok("pause 1"));
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return IsEvent(m, 30002, 1); }));
  // The client can release the pause that the control socket set: PAUSE_SET with data 0.
  ASSERT_EQ(SimConnect_TransmitClientEvent(c.h(), 0, 30194, 0, SIMCONNECT_GROUP_PRIORITY_HIGHEST,
                                           SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY),
            S_OK);
  // Cannot be met by the first "Pause" answer, which was also 0, because that message was consumed
  // by the earlier wait.
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return IsEvent(m, 30002, 0); }));

  ASSERT_TRUE(control.Ok("sim stop"));
  // The order of these two waits is part of the test: had the "Sim" event come before "SimStop",
  // this wait would have passed over it.
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return IsEvent(m, 30004, 0); }));
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return IsEvent(m, 30005, 0); }));

  EXPECT_TRUE(QuitSim());
  // The program has already exited here; the quit message must still reach a client that
  // dispatches only afterwards.
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return m.id() == SIMCONNECT_RECV_ID_QUIT; }));
  // The connection is gone: requests fail.
  EXPECT_TRUE(WaitUntil([&] { return SimConnect_RequestSystemState(c.h(), 1, "Sim") < 0; }));
}

TEST_F(SimTest, ClientReconnectsAfterTheSimulatorRestarts) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  ASSERT_TRUE(QuitSim());
  // Consumes the quit message of the first connection, which stays in msgs when the client is
  // opened again.
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return m.id() == SIMCONNECT_RECV_ID_QUIT; }));
  c.Close();
  EXPECT_LT(c.Open(), 0);  // nothing answers

  // The restarted program uses the same folder and socket paths, so the client finds it with
  // unchanged settings.
  ASSERT_TRUE(StartSim());
  ASSERT_EQ(c.Open(), S_OK);
  // A full round trip shows that the new connection carries requests and answers, beyond Open
  // having succeeded.
  ASSERT_EQ(SimConnect_RequestSystemState(c.h(), 30006, "FullScreenMode"), S_OK);
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return m.id() == SIMCONNECT_RECV_ID_SYSTEM_STATE; }));
}

TEST_F(SimTest, NotRunningStateRefusesOpenAndCutsClients) {
  ASSERT_TRUE(StartSim({"--not-running"}));
  Client c;
  // The control socket already answers in this state, as StartSim returned true; only the
  // simulator connection is refused.
  EXPECT_LT(c.Open(), 0);
  ASSERT_TRUE(control.Ok("running 1"));
  ASSERT_EQ(c.Open(), S_OK);
  // Waits until the simulator lists the client, so that the next command has a connection to cut.
  ASSERT_TRUE(WaitUntil([&] { return control.List("clients").size() == 1; }));
  ASSERT_TRUE(control.Ok("running 0"));
  // Polled, because the client notices the cut some time after the command was answered.
  EXPECT_TRUE(WaitUntil([&] { return SimConnect_RequestSystemState(c.h(), 1, "Sim") < 0; }));
  // A fresh client tests the refusal without any state left over from the connection that was cut.
  Client d;
  EXPECT_LT(d.Open(), 0);
}

TEST_F(SimTest, SystemStatesAndTheAircraftTitle) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  ASSERT_EQ(SimConnect_SubscribeToSystemEvent(c.h(), 9, "AircraftLoaded"), S_OK);
  // An answered request shows the subscription before it has been taken.
  ASSERT_EQ(SimConnect_RequestSystemState(c.h(), 77, "Sim"), S_OK);
  // Also consumes this first state answer, so the waits for states below start behind it.
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return m.id() == SIMCONNECT_RECV_ID_SYSTEM_STATE; }));
  ASSERT_TRUE(control.Ok("fullscreen 1"));
  ASSERT_TRUE(control.Ok("aircraft \"SimObjects\\Airplanes\\A2A C172\\c172.air\""));
  EXPECT_TRUE(c.WaitFor([](Msg& m) {
    return m.id() == SIMCONNECT_RECV_ID_EVENT_FILENAME &&
           std::string(static_cast<SIMCONNECT_RECV_EVENT_FILENAME*>(m.rec())->szFileName) ==
               "SimObjects\\Airplanes\\A2A C172\\c172.air";
  }));
  ASSERT_TRUE(control.Ok("settext TITLE \"A2A Cessna 172R\""));
  ASSERT_EQ(SimConnect_RequestSystemState(c.h(), 30006, "FullScreenMode"), S_OK);
  // The answers are awaited below in the order of these requests, since a wait passes over
  // whatever it rejects.
  ASSERT_EQ(SimConnect_RequestSystemState(c.h(), 2, "AircraftLoaded"), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 20344, "TITLE", nullptr, SIMCONNECT_DATATYPE_STRINGV), S_OK);
  ASSERT_EQ(SimConnect_RequestDataOnSimObjectType(c.h(), 10344, 20344, 0, SIMCONNECT_SIMOBJECT_TYPE_USER), S_OK);
  EXPECT_TRUE(c.WaitFor([](Msg& m) {
    return m.id() == SIMCONNECT_RECV_ID_SYSTEM_STATE &&
           static_cast<SIMCONNECT_RECV_SYSTEM_STATE*>(m.rec())->dwRequestID == 30006 &&
           static_cast<SIMCONNECT_RECV_SYSTEM_STATE*>(m.rec())->dwInteger == 1;
  }));
  EXPECT_TRUE(c.WaitFor([](Msg& m) {
    return m.id() == SIMCONNECT_RECV_ID_SYSTEM_STATE &&
           std::string(static_cast<SIMCONNECT_RECV_SYSTEM_STATE*>(m.rec())->szString) ==
               "SimObjects\\Airplanes\\A2A C172\\c172.air";
  }));
  // Kept outside the predicate so that a wrong title shows in the comparison below and not as a
  // time-out.
  std::string title;
  EXPECT_TRUE(c.WaitFor([&](Msg& m) {
    if (m.id() != SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE) return false;
    auto* d = static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE*>(m.rec());
    char* s = nullptr;
    DWORD n = 0;
    // The bound is the true record size, not the padded storage, so the text must end inside what
    // was received.
    if (SimConnect_RetrieveString(m.rec(), m.size, &d->dwData, &s, &n) != S_OK) return false;
    // Copied while the record is at hand, as s is a plain pointer and not a text of its own.
    title = s;
    return d->dwRequestID == 10344;
  }));
  EXPECT_EQ(title, "A2A Cessna 172R");
}

// No simulator is started: these refusals have to come from the client library alone.
TEST_F(SimTest, ClientRefusesBadArgumentsWithoutAConnection) {
  HANDLE none = nullptr;
  EXPECT_LT(SimConnect_RequestSystemState(none, 1, "Sim"), 0);
  EXPECT_LT(SimConnect_CallDispatch(none, [](SIMCONNECT_RECV*, DWORD, void*) {}, nullptr), 0);
  EXPECT_LT(SimConnect_FlightPlanLoad(none, "a.pln"), 0);
  EXPECT_LT(SimConnect_Close(none), 0);
  // A valid address that Open never returned, so a check for null alone would not catch it.
  int bogus = 0;
  EXPECT_LT(SimConnect_MapClientEventToSimEvent(&bogus, 1, "PAUSE_SET"), 0);  // not an open handle

  // Texts are checked against the end of the record.
  alignas(8) uint8_t rec[64] = {};
  char* s = nullptr;
  DWORD n = 0;
  auto* r = reinterpret_cast<SIMCONNECT_RECV*>(rec);
  // Fills bytes 40 to 63, up to the very end of the 64-byte record.
  std::memset(rec + 40, 'x', 24);  // no terminating zero inside the record
  EXPECT_LT(SimConnect_RetrieveString(r, sizeof rec, rec + 40, &s, &n), 0);
  rec[50] = 0;
  ASSERT_EQ(SimConnect_RetrieveString(r, sizeof rec, rec + 40, &s, &n), S_OK);
  // The text takes bytes 40 to 49 and the zero is at 50: 10 characters and the terminator make 11.
  EXPECT_EQ(n, 11u);
  // The same text with the record said to be 40 bytes long: it then starts exactly at the end,
  // which is already outside.
  EXPECT_LT(SimConnect_RetrieveString(r, 40, rec + 40, &s, &n), 0);  // outside the record
}

TEST_F(SimTest, LongTextsAreRefusedByTheClient) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  // One more than kMaxName, which is 255.
  std::string longName(256, 'A');
  EXPECT_LT(SimConnect_AddToDataDefinition(c.h(), 1, longName.c_str(), "Feet"), 0);
  // One more than kMaxPath, which is 259.
  std::string longPath(260, 'p');
  EXPECT_LT(SimConnect_FlightPlanLoad(c.h(), longPath.c_str()), 0);
  // A refused text leaves the connection usable: a path of ordinary length still goes through.
  EXPECT_EQ(SimConnect_FlightPlanLoad(c.h(), "/plans/KSEA-KPDX.pln"), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return control.List("flightplans").size() == 1; }));
}

TEST_F(SimTest, MalformedClientPacketsAreDropped) {
  ASSERT_TRUE(StartSim());
  // A raw socket stands in for the client library, to send packets the library would not build.
  // SOCK_SEQPACKET keeps packet borders, so one send is one message.
  int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, sim.Socket().c_str());
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Three bytes do not even fill the 32-bit op.
  uint8_t shortPacket[3] = {1, 0, 0};
  // Bytes 0 to 3 are the op, 4 to 7 the send id and 8 to 11 the text length, which leaves 4 bytes
  // of actual text.
  uint8_t hugeText[16] = {};
  plat::StoreLE<uint32_t>(hugeText, 1);               // open
  plat::StoreLE<uint32_t>(hugeText + 8, 0xFFFFFFF0u);  // text length far beyond the packet
  // A complete header of op and send id, but op 0x77 (119) lies beyond the highest one, 12.
  uint8_t unknownOp[8] = {0x77, 0, 0, 0, 1, 0, 0, 0};
  send(fd, shortPacket, sizeof shortPacket, 0);
  send(fd, hugeText, sizeof hugeText, 0);
  send(fd, unknownOp, sizeof unknownOp, 0);
  close(fd);
  // Shows that the program still runs and answers; the new client below shows that it also still
  // accepts connections.
  EXPECT_TRUE(control.Ok("ping"));
  Client c;
  EXPECT_EQ(c.Open(), S_OK);
}

TEST_F(SimTest, ModuleIsStartedCalledEveryFrameAndStopped) {
  ASSERT_TRUE(StartSim({"--module", SIM_TEST_MODULE}));
  // Gives the module a known value to convert: 1000 feet are 304.8 meters, checked further down.
  ASSERT_TRUE(control.Ok("set \"PLANE ALTITUDE\" feet 1000"));
  auto modules = control.List("modules");
  ASSERT_EQ(modules.size(), 1u);
  // The two literals are joined by the preprocessor's rules, so SIM_TEST_MODULE has to be defined
  // as a quoted path.
  EXPECT_EQ(modules[0], SIM_TEST_MODULE "|started");
  // The module's per-frame dispatch counts frames in a named variable.
  ASSERT_TRUE(WaitUntil([&] { return control.Number("lvar-get TestFrames") >= 10; }));
  // A second reading that must grow shows the calls going on after the first ten frames.
  double before = control.Number("lvar-get TestFrames");
  EXPECT_TRUE(WaitUntil([&] { return control.Number("lvar-get TestFrames") > before; }));
  auto lvarWrites = control.List("lvar-writes");
  // The wait above has seen at least 10 frames, so 20 writes mean an average of two per frame.
  ASSERT_GE(lvarWrites.size(), 20u);
  // The list reaches back to the first write, so no early frame has been lost from it.
  EXPECT_EQ(lvarWrites[0], "TestFrames|1");
  EXPECT_TRUE(WaitUntil([&] { return std::fabs(control.Number("lvar-get TestAltitudeMeters") - 304.8) < 1e-6; }));
  EXPECT_EQ(control.List("gps-writes"),
            (std::vector<std::string>{"FlightPlanWaypointIndex|1", "FlightPlanWaypointIndex|KSEA"}));
  EXPECT_EQ(control.List("keys"), (std::vector<std::string>{"65541|7"}));

  ASSERT_TRUE(control.Ok("modules-stop"));
  ASSERT_TRUE(WaitUntil([&] { return control.Number("lvar-get TestStopped") == 1; }));
  // The simulator marks the module stopped once its stop function returned.
  const std::string stopped = SIM_TEST_MODULE "|stopped";
  EXPECT_TRUE(WaitUntil([&] { return control.List("modules")[0] == stopped; }))
      << control.List("modules")[0];
  // Taken after the module is marked stopped; a count that still grew during the pause below would
  // mean it was still being called.
  double frames = control.Number("lvar-get TestFrames");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(control.Number("lvar-get TestFrames"), frames);  // its connection is closed
  EXPECT_TRUE(QuitSim());
  // Looked up after the program has exited, when its output has reached the log.
  EXPECT_NE(Log().find("Module stopped:"), std::string::npos);
}

TEST_F(SimTest, ModulesOfTheAddOnListAreLoaded) {
  std::filesystem::create_directories(dir_ + "/Modules");
  // The file is stored under its Linux name, while the list below calls it TestIn.dll with
  // backslashes in the path. The simulator has to get from one to the other.
  std::filesystem::copy_file(SIM_TEST_MODULE, dir_ + "/Modules/libTestIn.so");
  std::string xml = dir_ + "/dll.xml";
  // The e in the mode closes the file on exec, so programs started meanwhile do not inherit it.
  FILE* f = std::fopen(xml.c_str(), "we");
  ASSERT_NE(f, nullptr);
  // The first entry is disabled and names a file that is not there; it must be left out of the
  // module list altogether.
  std::fprintf(f,
               "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
               "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
               "  <Launch.Addon><Name>Off</Name><Disabled>True</Disabled><Path>/nowhere/x.dll</Path></Launch.Addon>\r\n"
               "  <Launch.Addon><Name>Test In</Name><Disabled>False</Disabled><Path>%s\\Modules\\TestIn.dll</Path>"
               "</Launch.Addon>\r\n"
               "</SimBase.Document>\r\n",
               dir_.c_str());
  // Closing writes out the buffered text, which must be on disk before the simulator reads it.
  std::fclose(f);
  // Overrides the setting from Prepare, which names a list that does not exist.
  ftdtest::ScopedEnv addons("FTD_SIM_ADDONS", xml);
  // The result is kept so that the setting can go back before the assertion may leave the test.
  // The program has its own copy of the environment by then.
  bool started = StartSim();
  addons.Restore();
  ASSERT_TRUE(started);
  EXPECT_EQ(control.List("modules"), (std::vector<std::string>{dir_ + "/Modules/libTestIn.so|started"}));
  // Being listed as started is not enough: the counter shows that the module is called in frames.
  EXPECT_TRUE(WaitUntil([&] { return control.Number("lvar-get TestFrames") >= 3; }));
}

TEST_F(SimTest, FrozenSimulatorSendsNothingUntilThawed) {
  ASSERT_TRUE(StartSim());
  Client c;
  ASSERT_EQ(c.Open(), S_OK);
  ASSERT_EQ(SimConnect_AddToDataDefinition(c.h(), 1, "PLANE ALTITUDE", "Feet"), S_OK);
  ASSERT_EQ(SimConnect_RequestDataOnSimObject(c.h(), 1, 1, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_VISUAL_FRAME,
                                              SIMCONNECT_DATA_REQUEST_FLAG_CHANGED),
            S_OK);
  // The first answer proves that the request is in force before the freeze, so silence afterwards
  // comes from the freeze.
  ASSERT_TRUE(c.WaitFor([](Msg& m) { return IsData(m, 1); }));
  ASSERT_TRUE(control.Ok("freeze 1"));
  // The control socket goes on working while frozen, so the value changes although no frame
  // reports it.
  ASSERT_TRUE(control.Ok("set \"PLANE ALTITUDE\" feet 2000"));
  c.Drain(500ms);
  for (auto& m : c.msgs) {
    if (IsData(m, 1)) {
      EXPECT_NE(FirstDouble(m), 2000.0);
    }
  }
  ASSERT_TRUE(control.Ok("freeze 0"));
  // The change made during the freeze is not lost: it is still reported once frames run again.
  EXPECT_TRUE(c.WaitFor([](Msg& m) { return IsData(m, 1) && FirstDouble(m) == 2000.0; }));
}

}  // namespace
