// KOVRASERVER: TCP server of the network module. Accepts clients on one IPv4
// address and port, cuts each client's stream into packets and hands them to
// its owner through callbacks, sends packets to one, all or groups of
// clients, and watches every client with TCP keep-alive and an idle time-out.
//
// A client is named by a 32-bit connection number (`KovraSocket`) that is
// unique for the life of the server object: it is never given to a second
// client, so a late event about a client can never touch a newer one.
#pragma once
#include <netinet/in.h>
#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
// Declares a handle-based interface to a TCP server whose events come back through function
// pointers. The owner creates a handle, gives its callbacks to one of four Init forms and passes
// the same handle to the later calls. Clients are named either by connection number or by IPv4
// address, and two lookups turn one into the other. The same five 32-bit words plus a data block
// make up a message in both directions, so the send functions and the receive callbacks list them
// in the same order.
static_assert(sizeof(struct sockaddr_in) == 16, "peer addresses are 16-byte IPv4 socket addresses");
#endif

// Also a plain void*, as KovraClientHandle is, so the compiler accepts one in place of the other;
// callers must keep them apart.
typedef void* KovraServerHandle;
// Not a file descriptor: it means nothing to poll, send or close. It is unique within one server
// object only, so an owner of several servers must store it together with the handle.
typedef uint32_t KovraSocket;

// Reasons given to the disconnect callback.
enum KovraDisconnectReason {
  // The values are written out because the callbacks receive the reason as a bare uint32_t;
  // renumbering would change what already built owners see.
  KOVRA_DISCONNECT_NORMAL = 0,    // the client closed the connection
  KOVRA_DISCONNECT_ERROR = 1,     // an operation of the client failed (or keep-alive found it dead)
  KOVRA_DISCONNECT_TIMEOUT = 2,   // idle longer than the time-out
  KOVRA_DISCONNECT_KICKOUT = 3,   // the owner closed the client
};

#pragma pack(push, 1)
// Packing fixes the layout at 4 + 16 = 20 bytes with no padding, so an array of 3 entries takes 60
// bytes. It also lowers the alignment to 1.
struct KovraClientEntry {
  uint32_t socket;
  // Starts at offset 4. Port and address are in network order: port 8080 (0x1F90) is stored as
  // bytes 1F 90, so use ntohs before showing it.
  struct sockaddr_in addr;
};
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(KovraClientEntry) == 20, "ClientEntry is 20 bytes");
#endif

// The data is bounded by dataLen, not by a terminator; check the length before reading, as a
// packet may carry no data.
typedef void (*KovraServerRecvFn)(KovraServerHandle server, KovraSocket socket, const struct sockaddr_in* peer,
                                  uint32_t reserved, uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                                  const uint8_t* data, uint32_t dataLen);
typedef void (*KovraServerConnectedFn)(KovraServerHandle server, KovraSocket socket, const struct sockaddr_in* peer);
typedef void (*KovraServerDisconnectedFn)(KovraServerHandle server, KovraSocket socket, const struct sockaddr_in* peer,
                                          uint32_t reason);

// The Ex types differ from the plain ones by the trailing user pointer, so each set must go with
// its own Init form.
typedef void (*KovraServerRecvExFn)(KovraServerHandle server, KovraSocket socket, const struct sockaddr_in* peer,
                                    uint32_t reserved, uint32_t code, uint32_t value, uint32_t param1,
                                    uint32_t param2, const uint8_t* data, uint32_t dataLen, void* user);
typedef void (*KovraServerConnectedExFn)(KovraServerHandle server, KovraSocket socket, const struct sockaddr_in* peer,
                                         void* user);
typedef void (*KovraServerDisconnectedExFn)(KovraServerHandle server, KovraSocket socket,
                                            const struct sockaddr_in* peer, uint32_t reason, void* user);

FTD_API KovraServerHandle KOVRA_SERVER_Create(void);
FTD_API void KOVRA_SERVER_Close(KovraServerHandle h);

// The marker is raw bytes with a length and may contain zeros. In the framing the packet extractor
// checks, a big-endian 16-bit total length follows it, and that total, marker included, may not
// exceed the maximum: 300 is sent as 01 2C.
FTD_API int KOVRA_SERVER_InitA(KovraServerHandle h, const char* ip, uint16_t port, KovraServerRecvFn recv,
                               KovraServerConnectedFn connected, KovraServerDisconnectedFn disconnected,
                               const char* logFile, uint32_t timeOutSec, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen);
// Only the address and log file texts are wide here; the marker stays bytes and the callback types
// are those of InitA.
FTD_API int KOVRA_SERVER_InitW(KovraServerHandle h, const char16_t* ip, uint16_t port, KovraServerRecvFn recv,
                               KovraServerConnectedFn connected, KovraServerDisconnectedFn disconnected,
                               const char16_t* logFile, uint32_t timeOutSec, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen);
FTD_API int KOVRA_SERVER_Init_ExA(KovraServerHandle h, const char* ip, uint16_t port, KovraServerRecvExFn recv,
                                  KovraServerConnectedExFn connected, KovraServerDisconnectedExFn disconnected,
                                  const char* logFile, uint32_t timeOutSec, const void* packetHeader,
                                  uint32_t packetHeaderLen, uint32_t maxPacketLen, void* user);
FTD_API int KOVRA_SERVER_Init_ExW(KovraServerHandle h, const char16_t* ip, uint16_t port, KovraServerRecvExFn recv,
                                  KovraServerConnectedExFn connected, KovraServerDisconnectedExFn disconnected,
                                  const char16_t* logFile, uint32_t timeOutSec, const void* packetHeader,
                                  uint32_t packetHeaderLen, uint32_t maxPacketLen, void* user);

FTD_API int KOVRA_SERVER_Start(KovraServerHandle h);
FTD_API int KOVRA_SERVER_Stop(KovraServerHandle h);

FTD_API int KOVRA_SERVER_SendDataBySocket(KovraServerHandle h, KovraSocket socket, uint32_t reserved, uint32_t code,
                                          uint32_t value, uint32_t param1, uint32_t param2, const void* data,
                                          uint32_t dataLen);
FTD_API int KOVRA_SERVER_SendDataBySocketAddr(KovraServerHandle h, struct sockaddr_in peer, uint32_t reserved,
                                              uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                                              const void* data, uint32_t dataLen);
FTD_API int KOVRA_SERVER_SendDataToAllClient(KovraServerHandle h, uint32_t reserved, uint32_t code, uint32_t value,
                                             uint32_t param1, uint32_t param2, const void* data, uint32_t dataLen);
// Two lengths travel here: count belongs to group, dataLen to data. Both are uint32_t, so a swap
// still compiles.
FTD_API int KOVRA_SERVER_SendDataToClientGroup(KovraServerHandle h, const KovraSocket* group, uint32_t count,
                                               uint32_t reserved, uint32_t code, uint32_t value, uint32_t param1,
                                               uint32_t param2, const void* data, uint32_t dataLen);
FTD_API int KOVRA_SERVER_SendDataToExcludeClient(KovraServerHandle h, KovraSocket exclude, uint32_t reserved,
                                                 uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                                                 const void* data, uint32_t dataLen);
// Has the same parameter types as SendDataToClientGroup but the opposite meaning, so the compiler
// cannot catch a mix-up of the two.
FTD_API int KOVRA_SERVER_SendDataToExcludeClientGroup(KovraServerHandle h, const KovraSocket* exclude, uint32_t count,
                                                      uint32_t reserved, uint32_t code, uint32_t value,
                                                      uint32_t param1, uint32_t param2, const void* data,
                                                      uint32_t dataLen);

FTD_API int KOVRA_SERVER_CloseClientSocketBySocket(KovraServerHandle h, KovraSocket socket, struct sockaddr_in* peerOut);
// An address and port can be used again by a later connection, while a connection number cannot;
// prefer the number when acting on an older event.
FTD_API int KOVRA_SERVER_CloseClientSocketBySockaddr(KovraServerHandle h, struct sockaddr_in peer,
                                                     KovraSocket* socketOut);
FTD_API int KOVRA_SERVER_IsValidSocket(KovraServerHandle h, KovraSocket socket);
FTD_API int KOVRA_SERVER_Socket2Socketaddr(KovraServerHandle h, KovraSocket socket, struct sockaddr_in* peerOut);
FTD_API int KOVRA_SERVER_Socketaddr2Socket(KovraServerHandle h, struct sockaddr_in peer, KovraSocket* socketOut);
// Clients come and go between calls, so a count from GetCurClientNum is only an estimate for
// sizing the array; capacity must match what was really allocated.
FTD_API uint32_t KOVRA_SERVER_GetAllClient(KovraServerHandle h, KovraClientEntry* out, uint32_t capacity);
FTD_API uint32_t KOVRA_SERVER_GetCurClientNum(KovraServerHandle h);
FTD_API int KOVRA_SERVER_GetServerAddr(KovraServerHandle h, struct sockaddr_in* out);
FTD_API void KOVRA_SERVER_GetLastErrorDetailsA(KovraServerHandle h, char* out, uint32_t len);
// The client's counterpart counts len in char16_t units, terminator included: a len of 4 leaves
// room for three characters.
FTD_API void KOVRA_SERVER_GetLastErrorDetailsW(KovraServerHandle h, char16_t* out, uint32_t len);
FTD_API uint32_t KOVRA_SERVER_GetDllVersion(void);
