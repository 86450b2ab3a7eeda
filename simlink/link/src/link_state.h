// The link's one process-wide state block and its two locks.
//
// Lock order: LinkStateLock (stateLock) first, then SimConnectLock
// (simConnectLock) or the module record's lock. The dispatch runs without
// either lock and takes LinkStateLock around each value it stores.
#pragma once
#include <mutex>

#include "SimConnect.h"
#include "airspeed_hold.h"
#include "platform/event.h"
#include "vantor/vantor.h"

namespace vantor {

struct LinkState {
  std::mutex stateLock;       // LinkStateLock: flags, records, airspeed hold
  std::mutex simConnectLock;  // SimConnectLock: the handle and every call on it

  // Under stateLock.
  bool stopRequested = true;
  bool connected = false;
  SimData simData{};
  G1000Data g1000Data{};
  AirspeedHoldState airspeedHold{};

  // Under simConnectLock.
  HANDLE simConnect = nullptr;

  // Set by stop so that waiting threads wake at once.
  plat::Event stopEvent{true, false};
};

LinkState& State();

// The message dispatch of the simulator connection (runs on the connection
// thread inside SimConnect_CallDispatch, without either lock).
void LinkDispatch(SIMCONNECT_RECV* message, DWORD size, void* context);

// True while connected (caller must not hold stateLock).
bool IsConnected();

}  // namespace vantor
