// Client interface of the flight simulator (stand-in build).
//
// The functions keep the names, arguments and results that the simulator's
// client programs use. A connection is a Unix socket to the stand-in
// simulator (FTD_SIM_SOCKET, see README). Every call made with a handle that
// is null or not open fails with a negative result.
//
// Dispatch comes in two forms:
//  - in a program of its own, SimConnect_CallDispatch runs the callback once
//    for every message that has arrived and returns;
//  - inside the simulator's process (a module loaded by the simulator),
//    SimConnect_CallDispatch registers the callback, and the simulator calls
//    it on its own thread after every visual frame.
//
// hEventHandle of SimConnect_Open, when not null, is a plat::Event
// (platform/event.h) that the client sets whenever messages have arrived.
#pragma once

#include <cstdint>

#ifndef FTD_WIN_BASIC_TYPES
#define FTD_WIN_BASIC_TYPES
typedef void* HANDLE;
typedef void* HWND;
typedef int32_t HRESULT;
typedef uint32_t DWORD;
#endif

#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif

typedef DWORD SIMCONNECT_OBJECT_ID;
typedef DWORD SIMCONNECT_CLIENT_EVENT_ID;
typedef DWORD SIMCONNECT_NOTIFICATION_GROUP_ID;
typedef DWORD SIMCONNECT_DATA_DEFINITION_ID;
typedef DWORD SIMCONNECT_DATA_REQUEST_ID;
typedef DWORD SIMCONNECT_DATA_REQUEST_FLAG;
typedef DWORD SIMCONNECT_DATA_SET_FLAG;
typedef DWORD SIMCONNECT_EVENT_FLAG;

inline constexpr DWORD SIMCONNECT_UNUSED = 0xFFFFFFFFu;
inline constexpr DWORD SIMCONNECT_OBJECT_ID_USER = 0;
inline constexpr DWORD SIMCONNECT_OPEN_CONFIGINDEX_LOCAL = 0xFFFFFFFFu;

inline constexpr DWORD SIMCONNECT_GROUP_PRIORITY_HIGHEST = 1;
inline constexpr DWORD SIMCONNECT_GROUP_PRIORITY_HIGHEST_MASKABLE = 10000000;
inline constexpr DWORD SIMCONNECT_GROUP_PRIORITY_STANDARD = 1900000000;
inline constexpr DWORD SIMCONNECT_GROUP_PRIORITY_DEFAULT = 2000000000;
inline constexpr DWORD SIMCONNECT_GROUP_PRIORITY_LOWEST = 4000000000u;

inline constexpr DWORD SIMCONNECT_EVENT_FLAG_DEFAULT = 0x00;
inline constexpr DWORD SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY = 0x10;

inline constexpr DWORD SIMCONNECT_DATA_REQUEST_FLAG_DEFAULT = 0x0;
inline constexpr DWORD SIMCONNECT_DATA_REQUEST_FLAG_CHANGED = 0x1;
inline constexpr DWORD SIMCONNECT_DATA_REQUEST_FLAG_TAGGED = 0x2;

inline constexpr DWORD SIMCONNECT_DATA_SET_FLAG_DEFAULT = 0x0;

enum SIMCONNECT_DATATYPE : DWORD {
  SIMCONNECT_DATATYPE_INVALID = 0,
  SIMCONNECT_DATATYPE_INT32,
  SIMCONNECT_DATATYPE_INT64,
  SIMCONNECT_DATATYPE_FLOAT32,
  SIMCONNECT_DATATYPE_FLOAT64,
  SIMCONNECT_DATATYPE_STRING8,
  SIMCONNECT_DATATYPE_STRING32,
  SIMCONNECT_DATATYPE_STRING64,
  SIMCONNECT_DATATYPE_STRING128,
  SIMCONNECT_DATATYPE_STRING256,
  SIMCONNECT_DATATYPE_STRING260,
  SIMCONNECT_DATATYPE_STRINGV,
};

enum SIMCONNECT_PERIOD : DWORD {
  SIMCONNECT_PERIOD_NEVER = 0,
  SIMCONNECT_PERIOD_ONCE,
  SIMCONNECT_PERIOD_VISUAL_FRAME,
  SIMCONNECT_PERIOD_SIM_FRAME,
  SIMCONNECT_PERIOD_SECOND,
};

enum SIMCONNECT_SIMOBJECT_TYPE : DWORD {
  SIMCONNECT_SIMOBJECT_TYPE_USER = 0,
  SIMCONNECT_SIMOBJECT_TYPE_ALL,
  SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT,
  SIMCONNECT_SIMOBJECT_TYPE_HELICOPTER,
  SIMCONNECT_SIMOBJECT_TYPE_BOAT,
  SIMCONNECT_SIMOBJECT_TYPE_GROUND,
};

enum SIMCONNECT_RECV_ID : DWORD {
  SIMCONNECT_RECV_ID_NULL = 0,
  SIMCONNECT_RECV_ID_EXCEPTION = 1,
  SIMCONNECT_RECV_ID_OPEN = 2,
  SIMCONNECT_RECV_ID_QUIT = 3,
  SIMCONNECT_RECV_ID_EVENT = 4,
  SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE = 5,
  SIMCONNECT_RECV_ID_EVENT_FILENAME = 6,
  SIMCONNECT_RECV_ID_EVENT_FRAME = 7,
  SIMCONNECT_RECV_ID_SIMOBJECT_DATA = 8,
  SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE = 9,
  SIMCONNECT_RECV_ID_SYSTEM_STATE = 15,
};

// Exception codes (SIMCONNECT_RECV_EXCEPTION::dwException).
enum SIMCONNECT_EXCEPTION : DWORD {
  SIMCONNECT_EXCEPTION_NONE = 0,
  SIMCONNECT_EXCEPTION_ERROR = 1,
  SIMCONNECT_EXCEPTION_SIZE_MISMATCH = 2,
  SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID = 3,
  SIMCONNECT_EXCEPTION_UNOPENED = 4,
  SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED = 7,
  SIMCONNECT_EXCEPTION_EVENT_ID_DUPLICATE = 9,
  SIMCONNECT_EXCEPTION_INVALID_DATA_TYPE = 15,
  SIMCONNECT_EXCEPTION_INVALID_DATA_SIZE = 16,
  SIMCONNECT_EXCEPTION_DATA_ERROR = 17,
  SIMCONNECT_EXCEPTION_INVALID_ENUM = 29,
  SIMCONNECT_EXCEPTION_DEFINITION_ERROR = 30,
  SIMCONNECT_EXCEPTION_DUPLICATE_ID = 31,
  SIMCONNECT_EXCEPTION_DATUM_ID = 32,
  SIMCONNECT_EXCEPTION_OUT_OF_BOUNDS = 33,
  SIMCONNECT_EXCEPTION_INVALID_UNIT = 40,
};

// Receive records. Every record starts with the common header; dwSize is
// the size of the whole record as delivered to the dispatch callback.
#pragma pack(push, 1)
struct SIMCONNECT_RECV {
  DWORD dwSize;
  DWORD dwVersion;
  DWORD dwID;
};
static_assert(sizeof(SIMCONNECT_RECV) == 12);

struct SIMCONNECT_RECV_EXCEPTION : SIMCONNECT_RECV {
  DWORD dwException;
  DWORD dwSendID;  // send id of the request that caused it
  DWORD dwIndex;   // 1-based index of the offending parameter
};
static_assert(sizeof(SIMCONNECT_RECV_EXCEPTION) == 24);

struct SIMCONNECT_RECV_OPEN : SIMCONNECT_RECV {
  char szApplicationName[256];
  DWORD dwApplicationVersionMajor;
  DWORD dwApplicationVersionMinor;
  DWORD dwApplicationBuildMajor;
  DWORD dwApplicationBuildMinor;
  DWORD dwSimConnectVersionMajor;
  DWORD dwSimConnectVersionMinor;
  DWORD dwSimConnectBuildMajor;
  DWORD dwSimConnectBuildMinor;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(SIMCONNECT_RECV_OPEN) == 308);

struct SIMCONNECT_RECV_QUIT : SIMCONNECT_RECV {};

struct SIMCONNECT_RECV_EVENT : SIMCONNECT_RECV {
  DWORD uGroupID;  // SIMCONNECT_UNUSED for system events
  DWORD uEventID;
  DWORD dwData;
};
static_assert(sizeof(SIMCONNECT_RECV_EVENT) == 24);

// "AircraftLoaded", "FlightLoaded", "FlightPlanActivated" and the like.
struct SIMCONNECT_RECV_EVENT_FILENAME : SIMCONNECT_RECV_EVENT {
  char szFileName[260];
  DWORD dwFlags;
};
static_assert(sizeof(SIMCONNECT_RECV_EVENT_FILENAME) == 288);

struct SIMCONNECT_RECV_SIMOBJECT_DATA : SIMCONNECT_RECV {
  DWORD dwRequestID;
  DWORD dwObjectID;
  DWORD dwDefineID;
  DWORD dwFlags;
  DWORD dwentrynumber;
  DWORD dwoutof;
  DWORD dwDefineCount;
  DWORD dwData;  // first word of the data; the data runs to dwSize
};
static_assert(sizeof(SIMCONNECT_RECV_SIMOBJECT_DATA) == 44);

struct SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE : SIMCONNECT_RECV_SIMOBJECT_DATA {};

struct SIMCONNECT_RECV_SYSTEM_STATE : SIMCONNECT_RECV {
  DWORD dwRequestID;
  DWORD dwInteger;
  float fFloat;
  char szString[260];
};
static_assert(sizeof(SIMCONNECT_RECV_SYSTEM_STATE) == 284);
#pragma pack(pop)

typedef void (*DispatchProc)(SIMCONNECT_RECV* pData, DWORD cbData, void* pContext);

extern "C" {

__attribute__((visibility("default"))) HRESULT SimConnect_Open(HANDLE* phSimConnect, const char* szName, HWND hWnd,
                                                               DWORD UserEventWin32, HANDLE hEventHandle,
                                                               DWORD ConfigIndex);
__attribute__((visibility("default"))) HRESULT SimConnect_Close(HANDLE hSimConnect);
__attribute__((visibility("default"))) HRESULT SimConnect_CallDispatch(HANDLE hSimConnect, DispatchProc pfcnDispatch,
                                                                       void* pContext);
// Takes the next arrived message, or fails when none is waiting. The record
// stays valid until the next call on the same handle.
__attribute__((visibility("default"))) HRESULT SimConnect_GetNextDispatch(HANDLE hSimConnect, SIMCONNECT_RECV** ppData,
                                                                          DWORD* pcbData);
__attribute__((visibility("default"))) HRESULT SimConnect_SubscribeToSystemEvent(HANDLE hSimConnect,
                                                                                 SIMCONNECT_CLIENT_EVENT_ID EventID,
                                                                                 const char* SystemEventName);
__attribute__((visibility("default"))) HRESULT SimConnect_UnsubscribeFromSystemEvent(HANDLE hSimConnect,
                                                                                     SIMCONNECT_CLIENT_EVENT_ID EventID);
__attribute__((visibility("default"))) HRESULT SimConnect_AddToDataDefinition(
    HANDLE hSimConnect, SIMCONNECT_DATA_DEFINITION_ID DefineID, const char* DatumName, const char* UnitsName,
    SIMCONNECT_DATATYPE DatumType = SIMCONNECT_DATATYPE_FLOAT64, float fEpsilon = 0, DWORD DatumID = SIMCONNECT_UNUSED);
__attribute__((visibility("default"))) HRESULT SimConnect_ClearDataDefinition(HANDLE hSimConnect,
                                                                              SIMCONNECT_DATA_DEFINITION_ID DefineID);
__attribute__((visibility("default"))) HRESULT SimConnect_RequestDataOnSimObject(
    HANDLE hSimConnect, SIMCONNECT_DATA_REQUEST_ID RequestID, SIMCONNECT_DATA_DEFINITION_ID DefineID,
    SIMCONNECT_OBJECT_ID ObjectID, SIMCONNECT_PERIOD Period, SIMCONNECT_DATA_REQUEST_FLAG Flags = 0, DWORD origin = 0,
    DWORD interval = 0, DWORD limit = 0);
__attribute__((visibility("default"))) HRESULT SimConnect_RequestDataOnSimObjectType(
    HANDLE hSimConnect, SIMCONNECT_DATA_REQUEST_ID RequestID, SIMCONNECT_DATA_DEFINITION_ID DefineID,
    DWORD dwRadiusMeters, SIMCONNECT_SIMOBJECT_TYPE type);
__attribute__((visibility("default"))) HRESULT SimConnect_RequestSystemState(HANDLE hSimConnect,
                                                                             SIMCONNECT_DATA_REQUEST_ID RequestID,
                                                                             const char* szState);
__attribute__((visibility("default"))) HRESULT SimConnect_MapClientEventToSimEvent(HANDLE hSimConnect,
                                                                                   SIMCONNECT_CLIENT_EVENT_ID EventID,
                                                                                   const char* EventName = "");
__attribute__((visibility("default"))) HRESULT SimConnect_TransmitClientEvent(
    HANDLE hSimConnect, SIMCONNECT_OBJECT_ID ObjectID, SIMCONNECT_CLIENT_EVENT_ID EventID, DWORD dwData,
    SIMCONNECT_NOTIFICATION_GROUP_ID GroupID, SIMCONNECT_EVENT_FLAG Flags);
__attribute__((visibility("default"))) HRESULT SimConnect_SetDataOnSimObject(HANDLE hSimConnect,
                                                                             SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                                                             SIMCONNECT_OBJECT_ID ObjectID,
                                                                             SIMCONNECT_DATA_SET_FLAG Flags,
                                                                             DWORD ArrayCount, DWORD cbUnitSize,
                                                                             void* pDataSet);
__attribute__((visibility("default"))) HRESULT SimConnect_FlightPlanLoad(HANDLE hSimConnect, const char* szFileName);
// Finds the variable-length text at pStringV inside a received record of
// cbData bytes. Fails when the text does not end inside the record.
__attribute__((visibility("default"))) HRESULT SimConnect_RetrieveString(SIMCONNECT_RECV* pData, DWORD cbData,
                                                                         void* pStringV, char** pszString,
                                                                         DWORD* pcbString);
// Send id of the last request made on the connection (exceptions name it).
__attribute__((visibility("default"))) HRESULT SimConnect_GetLastSentPacketID(HANDLE hSimConnect, DWORD* pdwError);

// Stand-in only, used by the stand-in simulator for the modules it loads:
// after this call every SimConnect_CallDispatch in the process registers its
// callback, and FtdSimHost_PumpDispatch (called on the simulator's thread
// after every frame) delivers the arrived messages to those callbacks.
__attribute__((visibility("default"))) void FtdSimHost_EnableInProcessDispatch(void);
__attribute__((visibility("default"))) void FtdSimHost_PumpDispatch(void);

}  // extern "C"
