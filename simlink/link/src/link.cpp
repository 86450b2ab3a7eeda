// Start and stop of the link, the connection thread that opens the simulator
// connection (again every 2000 ms after a loss) and pumps its messages, the
// message dispatch, the airspeed-hold thread, the record reads and flight
// plan loading.
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "SimConnect.h"
#include "common/process_functions.h"
#include "link_state.h"
#include "module_link.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/export.h"
#include "records.h"
#include "registrations.h"
#include "tables.h"
#include "vantor/vantor.h"

namespace vantor {

LinkState& State() {
  static LinkState& s = *new LinkState;  // never destroyed: threads may outlive static destruction
  return s;
}

bool IsConnected() {
  LinkState& s = State();
  std::lock_guard<std::mutex> lock(s.stateLock);
  return s.connected;
}

namespace {

constexpr uint32_t kRetryMs = 2000;
constexpr uint32_t kIdleMs = 100;
constexpr uint32_t kStopWaitMs = 10000;
constexpr int kErrorInvalidHandle = 6;
constexpr int kErrorTimeout = 1460;
// Where the data of a per-frame data message starts (its last header word).
constexpr size_t kDataOffset = sizeof(SIMCONNECT_RECV_SIMOBJECT_DATA) - sizeof(DWORD);

// Threads of the link; start and stop are serialised on `mu`.
struct Threads {
  std::mutex mu;
  std::thread connection;
  std::thread airspeedHold;
  // Set as the connection thread's last act and reset by start before a new thread is made, so a
  // joinable thread with this event set has finished its work.
  plat::Event connectionEnded{true, true};
  plat::Event wake{false, false};  // the client library sets it when messages arrive
};

Threads& Workers() {
  // Left undestroyed because destroying a std::thread that is still joinable ends the process;
  // this way an exit without a stop does not run into that.
  static Threads& t = *new Threads;
  return t;
}

// Caller holds stateLock.
void MarkDisconnectedLocked(LinkState& s) {
  // The connection shows in three places, which change together under the lock. The other values
  // stay, so a G1000Data read after a loss still copies the last ones.
  s.simData.simStatusBits &= static_cast<uint8_t>(~kStatusConnected);
  s.connected = false;
  s.g1000Data.linkConnected = 0;
}

void MarkDisconnected(LinkState& s) {
  std::lock_guard<std::mutex> lock(s.stateLock);
  MarkDisconnectedLocked(s);
}

// Changes the status bit and its byte in G1000Data under one lock, so a reader of either record
// never sees them disagree. `mirror` is null for a bit that has no such byte.
void SetStatus(LinkState& s, uint8_t bit, uint8_t* mirror, bool on) {
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (on)
    s.simData.simStatusBits |= bit;
  else
    s.simData.simStatusBits &= static_cast<uint8_t>(~bit);
  if (mirror) *mirror = on ? 1 : 0;
}

void OnSystemEvent(LinkState& s, const SIMCONNECT_RECV_EVENT& e) {
  switch (e.uEventID) {
    case kEventPause:
      if (e.dwData == 1 || e.dwData == 0) SetStatus(s, kStatusPaused, &s.g1000Data.simPaused, e.dwData == 1);
      break;
    case kEventSim:
      if (e.dwData == 1 || e.dwData == 0) SetStatus(s, kStatusSimRunning, &s.g1000Data.simRunning, e.dwData == 1);
      break;
    case kEventSimStart: {
      // The answer comes back later through LinkDispatch as a by-type message carrying
      // kRequestTitle. This takes simConnectLock, so the pump must not hold that lock while it
      // dispatches.
      std::lock_guard<std::mutex> lock(s.simConnectLock);
      SimConnect_RequestDataOnSimObjectType(s.simConnect, kRequestTitle, kDefinitionTitle, 0,
                                            SIMCONNECT_SIMOBJECT_TYPE_USER);
      break;
    }
    default:  // "SimStop" and others: nothing
      break;
  }
}

}  // namespace

// Runs on the connection thread, inside SimConnect_CallDispatch. Each case compares `cb` with the
// size of its structure before reading past the common header, and takes stateLock only to store,
// after the message has been checked.
void LinkDispatch(SIMCONNECT_RECV* r, DWORD cb, void*) {
  LinkState& s = State();
  if (!r || cb < sizeof(SIMCONNECT_RECV)) return;
  switch (r->dwID) {
    case SIMCONNECT_RECV_ID_EXCEPTION: {
      // One refused request or write: reported, the connection stays.
      if (cb < sizeof(SIMCONNECT_RECV_EXCEPTION)) return;
      auto* x = static_cast<SIMCONNECT_RECV_EXCEPTION*>(r);
      std::printf("\n\n***** EXCEPTION=%d  SendID=%d  uOffset=%d  cbData=%d\n", static_cast<int>(x->dwException),
                  static_cast<int>(x->dwSendID), static_cast<int>(x->dwIndex), static_cast<int>(cb));
      std::fflush(stdout);
      return;
    }
    case SIMCONNECT_RECV_ID_OPEN:
      return;
    case SIMCONNECT_RECV_ID_QUIT: {
      std::lock_guard<std::mutex> lock(s.stateLock);
      // Clearing the flag is what ends the pump: PumpWhileConnected sees it on its next round and
      // returns. The handle stays in simConnect until the retry or the end of the thread closes
      // it.
      s.connected = false;
      s.simData = SimData{};
      return;
    }
    case SIMCONNECT_RECV_ID_EVENT:
      if (cb >= sizeof(SIMCONNECT_RECV_EVENT)) OnSystemEvent(s, *static_cast<SIMCONNECT_RECV_EVENT*>(r));
      return;
    case SIMCONNECT_RECV_ID_SIMOBJECT_DATA: {
      auto* d = static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(r);
      // The value begins in the last header word itself, so a full double reaches four bytes
      // beyond the end of the structure; a message of exactly the structure's size is too short.
      if (cb < kDataOffset + sizeof(double)) return;
      uint32_t request = d->dwRequestID;
      if (request < kFirstRequest || request > kLastRequest) return;
      double x = plat::LoadLE<double>(reinterpret_cast<const uint8_t*>(d) + kDataOffset);
      std::lock_guard<std::mutex> lock(s.stateLock);
      StoreValue(s.simData, s.g1000Data, request + kRequestOffset, x);
      return;
    }
    case SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE: {
      auto* d = static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE*>(r);
      if (cb < sizeof(SIMCONNECT_RECV_SIMOBJECT_DATA) || d->dwRequestID != kRequestTitle) return;
      char* text = nullptr;
      DWORD length = 0;
      if (SimConnect_RetrieveString(r, cb, &d->dwData, &text, &length) < 0 || !text) return;
      std::lock_guard<std::mutex> lock(s.stateLock);
      StoreTitle(s.g1000Data, text, length);
      return;
    }
    case SIMCONNECT_RECV_ID_SYSTEM_STATE: {
      if (cb < sizeof(SIMCONNECT_RECV_SYSTEM_STATE)) return;
      auto* st = static_cast<SIMCONNECT_RECV_SYSTEM_STATE*>(r);
      // Answers the request that PumpWhileConnected sends when it has been idle.
      if (st->dwRequestID == kRequestFullScreen) SetStatus(s, kStatusFullScreen, nullptr, st->dwInteger != 0);
      return;
    }
    default:
      std::printf("Unkown ID:%d.\n", static_cast<int>(r->dwID));
      std::fflush(stdout);
      return;
  }
}

namespace {

bool StopRequested(LinkState& s) {
  std::lock_guard<std::mutex> lock(s.stateLock);
  return s.stopRequested;
}

void CloseConnection(LinkState& s) {
  std::lock_guard<std::mutex> lock(s.simConnectLock);
  if (s.simConnect) SimConnect_Close(s.simConnect);
  s.simConnect = nullptr;
}

// Opens and registers; true when the connection is ready for use.
bool OpenAndRegister(LinkState& s, Threads& t) {
  std::lock_guard<std::mutex> lock(s.simConnectLock);
  // After a lost connection the pump returns without closing, so the old handle is still here on
  // the retry and has to go before a new one is opened.
  if (s.simConnect) {
    SimConnect_Close(s.simConnect);
    plat::SleepMs(100);
    s.simConnect = nullptr;
  }
  HANDLE h = nullptr;
  if (SimConnect_Open(&h, "TVLVantor", nullptr, 0, &t.wake, SIMCONNECT_OPEN_CONFIGINDEX_LOCAL) < 0 || !h) return false;
  // Stored before anything is registered, so that when a registration fails ConnectionThread can
  // close the handle through CloseConnection. All four registrations are tried even if an earlier
  // one fails, but one failure is enough to give up the connection.
  s.simConnect = h;
  const SimConnectApi& api = ClientLibrary();
  bool events = SubscribeSystemEvents(api, h);
  bool definitions = AddDataDefinitions(api, h);
  bool requests = RequestSimObjectData(api, h);
  bool clientEvents = MapClientEvents(api, h);
  return events && definitions && requests && clientEvents;
}

// Alternates between taking messages and, after 100 ms without any, asking for the full-screen
// state, which also reveals a dead connection when the request fails. Dispatch uses the copy `h`
// without simConnectLock, because a handler may take that mutex and would deadlock on itself. The
// copy stays valid since only this same thread closes the handle.
void PumpWhileConnected(LinkState& s, Threads& t, HANDLE h) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.stateLock);
      if (!s.connected) return;
    }
    if (t.wake.Wait(kIdleMs)) {
      // Fails only once the connection is gone and every message is taken.
      if (SimConnect_CallDispatch(h, LinkDispatch, nullptr) < 0) MarkDisconnected(s);
    } else {
      HRESULT hr;
      {
        std::lock_guard<std::mutex> lock(s.simConnectLock);
        hr = SimConnect_RequestSystemState(s.simConnect, kRequestFullScreen, "FullScreenMode");
      }
      if (hr < 0) MarkDisconnected(s);
    }
  }
}

void ConnectionThread() {
  LinkState& s = State();
  Threads& t = Workers();
  while (!StopRequested(s)) {
    if (OpenAndRegister(s, t)) {
      HANDLE h;
      {
        std::lock_guard<std::mutex> lock(s.simConnectLock);
        h = s.simConnect;
      }
      {
        std::lock_guard<std::mutex> lock(s.stateLock);
        // Both records start from nothing on each connection, so no value of the previous one
        // remains. The connected marks must follow the clearing, which would wipe them.
        s.simData = SimData{};
        s.g1000Data = G1000Data{};
        s.simData.simStatusBits |= kStatusConnected;
        // A stop may arrive while OpenAndRegister is still at work. Writing plain true here would
        // undo the false that the stop has set, and the pump would go on running while the stop
        // waits for this thread.
        s.connected = !s.stopRequested;
        s.g1000Data.linkConnected = 1;
      }
      ChannelOnRegistered();
      PumpWhileConnected(s, t, h);
    } else {
      MarkDisconnected(s);
      CloseConnection(s);
    }
    if (StopRequested(s)) break;
    // Waits on the stop event instead of sleeping, so a stop cuts the 2000 ms short. Both a failed
    // opening and a lost connection come through here.
    s.stopEvent.Wait(kRetryMs);
  }
  MarkDisconnected(s);
  // The connection goes with the thread, so that nothing of this run stays
  // in use after the stop.
  CloseConnection(s);
  t.connectionEnded.Set();
}

// Runs one regulator step about every 100 ms while connected and engaged; otherwise the
// regulator's state is left as it is. The wait is outside the lock, so the dispatcher and readers
// can get in between steps.
void AirspeedHoldThread() {
  LinkState& s = State();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.stateLock);
      if (s.stopRequested) return;
      if (s.connected && s.g1000Data.airspeedHoldEngaged != 0) {
        const G1000Data& g = s.g1000Data;
        AirspeedHoldInputs in{g.autopilotAirspeedHoldVar, g.airspeedIndicated, g.verticalSpeed,
                              g.autopilotVerticalHoldVar};
        HoldAction a = AirspeedHoldStep(s.airspeedHold, in);
        if (a != HoldAction::kNone) {
          // Here simConnectLock is taken while stateLock is held. Code that holds simConnectLock
          // must therefore not take stateLock, or the two threads could block each other for good.
          std::lock_guard<std::mutex> sc(s.simConnectLock);
          if (s.simConnect && s.simConnect != reinterpret_cast<HANDLE>(~uintptr_t{0}))
            SimConnect_TransmitClientEvent(s.simConnect, SIMCONNECT_OBJECT_ID_USER,
                                           a == HoldAction::kIncrease ? kClientEventApVsVarInc : kClientEventApVsVarDec,
                                           0, SIMCONNECT_GROUP_PRIORITY_HIGHEST,
                                           SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY);
        }
      }
    }
    s.stopEvent.Wait(100);
  }
}

// The caller must have set stopRequested and the stop event, and must not hold stateLock, which
// both threads need in order to see the request. The joinable tests allow for threads that were
// never started or are already joined.
void JoinAll(Threads& t) {
  if (t.connection.joinable()) t.connection.join();
  if (t.airspeedHold.joinable()) t.airspeedHold.join();
  ChannelStop();
}

int ErrorOf(const std::system_error& e) { return procfuncs::Win32ErrorFromErrno(e.code().value()); }

// Copies [offset, offset + length) of a record under stateLock after the A2A
// override. SimData answers 2250 (buffer zeroed) before its range test;
// G1000Data tests the range first and copies also when not connected, then
// answers 2250.
int ReadRecord(uint32_t offset, uint32_t length, void* dest, bool simData) {
  if (!dest) return kInvalidArgument;
  LinkState& s = State();
  const uint32_t size = simData ? kSimDataSize : kG1000DataSize;
  // The caller's length is checked before anything is written into its buffer.
  const bool inRange = uint64_t{offset} + length <= size;
  // The range test adds in 64 bits: offset 4294967295 with length 2 gives 4294967297 and is
  // refused, where a 32-bit sum would wrap to 1 and pass.
  if (inRange) std::memset(dest, 0, length);
  uint8_t module[kA2AAndGPSDataSize];
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (simData && !s.connected) return kNotConnected;
  if (!inRange) return kInvalidArgument;
  if (SnapshotModuleRecord(module)) ApplyA2AOverride(s.simData, s.g1000Data, module);
  // Callers address fields by byte offset, so the layout of the two structures is part of the read
  // exports: moving a field changes what an existing caller gets.
  const uint8_t* rec = simData ? reinterpret_cast<const uint8_t*>(&s.simData)
                               : reinterpret_cast<const uint8_t*>(&s.g1000Data);
  if (length) std::memcpy(dest, rec + offset, length);
  return s.connected ? kOk : kNotConnected;
}

}  // namespace
}  // namespace vantor

using namespace vantor;

FTD_API int TVLVANTOR_StartLink(void) {
  LinkState& s = State();
  Threads& t = Workers();
  std::lock_guard<std::mutex> guard(t.mu);
  {
    std::lock_guard<std::mutex> lock(s.stateLock);
    // A second start while the link runs changes nothing and answers kOk. Otherwise what remains
    // of an earlier run is stopped and joined first, since assigning to a joinable std::thread
    // ends the process.
    if ((t.connection.joinable() && !t.connectionEnded.IsSet()) || s.connected) return kOk;
    s.stopRequested = true;  // threads of an earlier run that ended by themselves
  }
  s.stopEvent.Set();
  JoinAll(t);
  {
    std::lock_guard<std::mutex> lock(s.stateLock);
    s.stopRequested = false;
    ResetAirspeedHold(s.airspeedHold);
  }
  s.stopEvent.Reset();
  // Both events and the flag are put back before the threads exist. A reset after the thread's
  // start could wipe out the signal of one that had already ended.
  t.connectionEnded.Reset();
  try {
    t.connection = std::thread(ConnectionThread);
  } catch (const std::system_error& e) {
    std::lock_guard<std::mutex> lock(s.stateLock);
    s.connected = false;
    s.stopRequested = true;
    // No thread exists to set the event, so it is put back to ended here.
    t.connectionEnded.Set();
    return ErrorOf(e);
  }
  try {
    t.airspeedHold = std::thread(AirspeedHoldThread);
  } catch (const std::system_error& e) {
    {
      std::lock_guard<std::mutex> lock(s.stateLock);
      s.connected = false;
      s.stopRequested = true;
    }
    // The connection thread is already running at this point. It is told to end but not joined
    // here; a later start or stop joins it.
    s.stopEvent.Set();
    return ErrorOf(e);
  }
  // The simulator connection is not waited for: the thread opens it in its own time, and
  // IsConnected tells when it is there.
  OpenModuleRecord();
  return ChannelStart();
}

FTD_API int TVLVANTOR_StopLink(void) {
  LinkState& s = State();
  Threads& t = Workers();
  std::lock_guard<std::mutex> guard(t.mu);
  // Whether there is a connection thread to wait for, seen before the stop
  // wakes it.
  const bool running = t.connection.joinable() && !t.connectionEnded.IsSet();
  {
    std::lock_guard<std::mutex> lock(s.stateLock);
    s.stopRequested = true;
    s.connected = false;
  }
  // The flag is set before the events so that a woken thread finds it. `stopEvent` ends the retry
  // and regulator waits, `wake` the pump's wait for messages.
  s.stopEvent.Set();
  t.wake.Set();
  // Running out of time only changes the answer to 1460; JoinAll still waits until the thread has
  // really ended.
  bool ended = running && t.connectionEnded.Wait(kStopWaitMs);
  JoinAll(t);
  CloseModuleRecord();
  if (!running) return kErrorInvalidHandle;  // no connection thread to wait for
  return ended ? kOk : kErrorTimeout;
}

FTD_API int TVLVANTOR_ReadData(uint32_t offset, uint32_t length, void* dest) {
  return ReadRecord(offset, length, dest, true);
}

FTD_API int TVLVANTOR_ReadG1000Data(uint32_t offset, uint32_t length, void* dest) {
  return ReadRecord(offset, length, dest, false);
}

FTD_API int TVLVANTOR_FlightPlanLoad(const char* path) {
  if (!path) return kInvalidArgument;
  LinkState& s = State();
  // Keeps the connection thread from closing the handle during the call. The answer is the client
  // library's own result, negative on failure, not one of the link's codes.
  std::lock_guard<std::mutex> lock(s.simConnectLock);
  return SimConnect_FlightPlanLoad(s.simConnect, path);
}

FTD_API int TVLVANTOR_GetDllVersion(void) { return static_cast<int>(kDllVersion); }
