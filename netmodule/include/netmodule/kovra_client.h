// KOVRACLIENT: TCP client of the network module. One object holds one
// connection to a server, sends packets and delivers received packets and
// the loss of the connection through callbacks on its receive thread.
#pragma once
#include <netinet/in.h>
#include <stdint.h>

#include "platform/export.h"

typedef void* KovraClientHandle;

typedef void (*KovraClientRecvFn)(KovraClientHandle client, uint32_t reserved, uint32_t code, uint32_t value,
                                  uint32_t param1, uint32_t param2, const uint8_t* data, uint32_t dataLen);
typedef void (*KovraClientDisconnectFn)(KovraClientHandle client);
typedef void (*KovraClientRecvExFn)(KovraClientHandle client, uint32_t reserved, uint32_t code, uint32_t value,
                                    uint32_t param1, uint32_t param2, const uint8_t* data, uint32_t dataLen,
                                    void* user);
typedef void (*KovraClientDisconnectExFn)(KovraClientHandle client, void* user);

FTD_API KovraClientHandle KOVRA_CLIENT_Create(void);
// Disconnects and frees the object. A connect waiting on another thread is
// cut short first (see KOVRA_CLIENT_Connect), and the object goes once that
// connect has returned; its caller must not use the handle afterwards.
FTD_API void KOVRA_CLIENT_Close(KovraClientHandle h);

FTD_API int KOVRA_CLIENT_InitA(KovraClientHandle h, const char* ip, uint16_t port, KovraClientRecvFn recv,
                               KovraClientDisconnectFn disconnect, const char* logFile, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen);
FTD_API int KOVRA_CLIENT_InitW(KovraClientHandle h, const char16_t* ip, uint16_t port, KovraClientRecvFn recv,
                               KovraClientDisconnectFn disconnect, const char16_t* logFile, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen);
FTD_API int KOVRA_CLIENT_Init_ExA(KovraClientHandle h, const char* ip, uint16_t port, KovraClientRecvExFn recv,
                                  KovraClientDisconnectExFn disconnect, const char* logFile,
                                  const void* packetHeader, uint32_t packetHeaderLen, uint32_t maxPacketLen,
                                  void* user);
FTD_API int KOVRA_CLIENT_Init_ExW(KovraClientHandle h, const char16_t* ip, uint16_t port, KovraClientRecvExFn recv,
                                  KovraClientDisconnectExFn disconnect, const char16_t* logFile,
                                  const void* packetHeader, uint32_t packetHeaderLen, uint32_t maxPacketLen,
                                  void* user);

// Connects, waiting up to 5000 ms for the server: 0, or the error (10061
// refused, 10035 when the server did not answer in time). KOVRA_CLIENT_Disconnect
// or KOVRA_CLIENT_Close from another thread ends the wait at once, and the
// connect then fails as an unanswered one does (10035, the same log line).
FTD_API int KOVRA_CLIENT_Connect(KovraClientHandle h);
// 0, or 2250 when not connected (a connect waiting on another thread is cut
// short all the same); the disconnect callback is not called.
FTD_API int KOVRA_CLIENT_Disconnect(KovraClientHandle h);
FTD_API int KOVRA_CLIENT_SendData(KovraClientHandle h, uint32_t reserved, uint32_t code, uint32_t value,
                                  uint32_t param1, uint32_t param2, const void* data, uint32_t dataLen);
FTD_API int KOVRA_CLIENT_IsConnect(KovraClientHandle h);
FTD_API int KOVRA_CLIENT_GetServerAddr(KovraClientHandle h, struct sockaddr_in* out);
FTD_API void KOVRA_CLIENT_GetLastErrorDetailsA(KovraClientHandle h, char* out, uint32_t len);
FTD_API void KOVRA_CLIENT_GetLastErrorDetailsW(KovraClientHandle h, char16_t* out, uint32_t len);
FTD_API uint32_t KOVRA_CLIENT_GetDllVersion(void);
