/*
 * Registers the table entries with the simulator, one client library call per entry, through a
 * SimConnectApi of function pointers. The data requests name definition ids, so AddDataDefinitions
 * has to run before RequestSimObjectData. A refusal midway ends the step but does not undo the
 * calls already made.
 */
#include "registrations.h"

#include "tables.h"

namespace vantor {
namespace {

bool Usable(HANDLE h) { return h != nullptr && h != reinterpret_cast<HANDLE>(~uintptr_t{0}); }
// Success codes above zero, such as S_FALSE, do not count as failures.
bool Failed(HRESULT hr) { return hr < 0; }

}  // namespace

const SimConnectApi& ClientLibrary() {
  // Filled by position, so the order must follow the fields of SimConnectApi.
  static const SimConnectApi api = {
      SimConnect_SubscribeToSystemEvent,          SimConnect_AddToDataDefinition,
      SimConnect_RequestDataOnSimObject,          SimConnect_RequestDataOnSimObjectType,
      SimConnect_MapClientEventToSimEvent,
  };
  return api;
}

bool SubscribeSystemEvents(const SimConnectApi& api, HANDLE h) {
  if (!Usable(h)) return false;
  for (const auto& e : SystemEvents())
    if (Failed(api.subscribeToSystemEvent(h, e.id, e.name))) return false;
  return true;
}

bool AddDataDefinitions(const SimConnectApi& api, HANDLE h) {
  if (!Usable(h)) return false;
  for (const auto& d : DataDefinitions()) {
    // A null unit marks a text variable; the rest are asked for as 64-bit floats.
    SIMCONNECT_DATATYPE type = d.unit ? SIMCONNECT_DATATYPE_FLOAT64 : SIMCONNECT_DATATYPE_STRINGV;
    if (Failed(api.addToDataDefinition(h, d.id, d.name, d.unit, type, 0.0f, SIMCONNECT_UNUSED))) return false;
  }
  return true;
}

bool RequestSimObjectData(const SimConnectApi& api, HANDLE h) {
  if (!Usable(h)) return false;
  for (const auto& d : DataDefinitions()) {
    HRESULT hr;
    // The title is requested once by object type; the others are checked every visual frame and
    // sent only when changed.
    if (d.id == kDefinitionTitle)
      hr = api.requestDataOnSimObjectType(h, kRequestTitle, kDefinitionTitle, 0, SIMCONNECT_SIMOBJECT_TYPE_USER);
    else
      hr = api.requestDataOnSimObject(h, d.id - kRequestOffset, d.id, SIMCONNECT_OBJECT_ID_USER,
                                      SIMCONNECT_PERIOD_VISUAL_FRAME, SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
    if (Failed(hr)) return false;
  }
  return true;
}

bool MapClientEvents(const SimConnectApi& api, HANDLE h) {
  if (!Usable(h)) return false;
  for (const auto& e : ClientEvents())
    if (Failed(api.mapClientEventToSimEvent(h, e.id, e.name))) return false;
  return true;
}

}  // namespace vantor
