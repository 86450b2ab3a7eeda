// The four registration steps the connection thread runs on every new
// simulator connection, in this order: system events, data definitions, data
// requests, client events. Each stops at the first call the client library
// refuses and answers false; a null or invalid handle answers false without
// a call.
#pragma once
#include "SimConnect.h"

namespace vantor {

// The client library calls the registrations make (tests record them).
struct SimConnectApi {
  HRESULT (*subscribeToSystemEvent)(HANDLE, SIMCONNECT_CLIENT_EVENT_ID, const char*);
  HRESULT (*addToDataDefinition)(HANDLE, SIMCONNECT_DATA_DEFINITION_ID, const char*, const char*, SIMCONNECT_DATATYPE,
                                 float, DWORD);
  HRESULT (*requestDataOnSimObject)(HANDLE, SIMCONNECT_DATA_REQUEST_ID, SIMCONNECT_DATA_DEFINITION_ID,
                                    SIMCONNECT_OBJECT_ID, SIMCONNECT_PERIOD, SIMCONNECT_DATA_REQUEST_FLAG, DWORD, DWORD,
                                    DWORD);
  HRESULT (*requestDataOnSimObjectType)(HANDLE, SIMCONNECT_DATA_REQUEST_ID, SIMCONNECT_DATA_DEFINITION_ID, DWORD,
                                        SIMCONNECT_SIMOBJECT_TYPE);
  HRESULT (*mapClientEventToSimEvent)(HANDLE, SIMCONNECT_CLIENT_EVENT_ID, const char*);
};

const SimConnectApi& ClientLibrary();

bool SubscribeSystemEvents(const SimConnectApi& api, HANDLE h);
bool AddDataDefinitions(const SimConnectApi& api, HANDLE h);
bool RequestSimObjectData(const SimConnectApi& api, HANDLE h);
bool MapClientEvents(const SimConnectApi& api, HANDLE h);

}  // namespace vantor
