// ControlClient: one connection to a host server. Owns the network client,
// the reconnect thread and the state table, and implements the command
// shapes that every export is made of.
#pragma once
#include <cstdint>
#include <mutex>
#include <thread>

#include "helmark/helmark.h"
#include "netmodule/kovra_client.h"
#include "platform/event.h"
#include "state_table.h"

namespace helmark {

inline constexpr int kOk = 0;
inline constexpr int kErrInvalidParam = 87;
inline constexpr int kErrNotSupported = 50;
inline constexpr int kErrTimeout = 258;
inline constexpr int kErrDeviceNotOnline = 1167;
inline constexpr int kErrNotConnected = 2250;
inline constexpr int kErrNoThread = 1444;
inline constexpr int kErrNoMemory = 8;

inline constexpr uint32_t kReconnectPeriodMs = 2000;
inline constexpr uint32_t kMaxPacketLen = 8192;

// The subscriptions sent after every connect: SUB_VERSION_001 with Value 1,
// then these with Value 2, in this order.
extern const uint32_t kSubscriptions[49];

// ELT LED (column 0) and Hobbs (column 1) codes of every panel that may
// carry the unit, in sending order.
extern const uint32_t kEltHobbsCodes[7][2];

// Input code of a breaker id; 0 for an id outside the map.
uint32_t BreakerInputCode(int breakerId);

// The protocol version check of report 0x601003: nothing for an accepted
// version, else the message through the process's hook.
void CheckProtocolVersion(uint32_t version);
void SetProtocolMismatchHook(HLMK_ProtocolMismatchFn hook, void* user);

}  // namespace helmark

struct ControlClient {
  ControlClient() = default;
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  // Checks the arguments, creates the network client and starts the
  // reconnect thread. On failure everything made so far is undone.
  int Open(const char* hostIp, int port, HLMK_EVENT connectEvent);
  // Stops the reconnect thread, closes the network client and clears the
  // connection state. Never holds the lock while a thread is waited for.
  void Close();

  // The network client's callbacks.
  void OnReceive(uint32_t code, uint32_t value, const uint8_t* data, uint32_t dataLen);
  void OnDisconnect();

  // Shapes.
  int Send(uint32_t code, uint32_t value);
  int EnterCalibrateMode(uint32_t type, uint32_t code, int timeout);
  int QuitCalibrateMode(uint32_t type, uint32_t code, int timeout);
  int WaitResponseCleared(uint32_t type, int timeout);
  int WaitResponseSet(uint32_t type, int timeout);
  int CalibratePoint(uint32_t type, uint32_t resetCode, uint32_t pointCode, uint32_t value, int timeout,
                     uint8_t* response);
  int Broadcast(int column, uint32_t value);
  int TripBreaker(int breakerId);
  int ClearBytes(uint32_t type, uint32_t offset, uint32_t length);
  int CopyDeviceBlock(int type, void* buffer, unsigned int length);

  // Getters.
  int ConnectStatus();
  int P3dRunStatus();
  int F1G1000RunStatus();
  int SimConnectStatus();
  int EltHobbsCarrier();
  int UseElecModel();
  int P3dPauseStatus();
  int ArtexEltSwitch();
  int FaultData(uint16_t* out);
  int PowerData(uint8_t* out);

  // For tests of the table without a connection.
  helmark::StateTable& TableForTest() { return state_; }

 private:
  void ReconnectThread();
  void SendSubscriptions();
  void SetConnectEvent();
  void ResetConnectEvent();
  int SendLocked(uint32_t code, uint32_t value);
  int WaitCalibrateFlag(uint32_t type, bool wanted, int timeout);
  int WaitResponse(uint32_t type, bool wantSet, int timeout);
  void StopThread();

  char serverIp_[16] = {};
  std::recursive_mutex lock_;
  KovraClientHandle netClient_ = nullptr;
  std::thread reconnectThread_;
  plat::Event startGate_{true, false};
  plat::Event stopEvent_{true, false};
  plat::Event threadEnded_{true, false};  // the reconnect thread's last step
  int32_t connected_ = 0;
  int32_t stopRequested_ = 0;
  HLMK_EVENT connectEvent_ = nullptr;
  helmark::StateTable state_;
};
