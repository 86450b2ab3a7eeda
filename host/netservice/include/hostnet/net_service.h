// The host's network service: the network server with the host's
// parameters, its three callbacks (client connected, client disconnected,
// packet received = the command dispatcher), the client records with their
// subscription slots, the set of bezel bridge clients, the client
// allow-list, and the start of the report publisher.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostcore/device_intake.h"
#include "hostnet/allow_list.h"
#include "hostnet/client_records.h"
#include "hostnet/device_commands.h"
#include "hostnet/driver.h"
#include "hostnet/host_shared.h"
#include "hostnet/sim_link.h"
#include "netmodule/kovra_server.h"

namespace hostnet {

// Sends a packet to every connected client. The service sends through its
// server; tests may put a recorder in between.
class PacketSender {
 public:
  virtual ~PacketSender() = default;
  virtual void SendToAll(uint32_t code, uint32_t value, uint32_t param1, uint32_t param2, const void* data,
                         uint32_t length) = 0;
};

// A link that is not bound yet: every call answers 2250 (not connected).
class UnboundSimLink final : public SimLink {
 public:
  int SetData(int, double) override { return 2250; }
  int SetA2AData(uint32_t, double) override { return 2250; }
  int SetGPSDataF(uint32_t, double) override { return 2250; }
  int SetGPSDataS(uint32_t, const char*) override { return 2250; }
  int FlightPlanLoad(const char*) override { return 2250; }
  int RunProcess(const char*, const char*, int, int) override { return 2250; }
  int EndProcessByProcessName(const char*) override { return 2250; }
  int FindProcess(const char*) override { return 0; }
};

// Makes a thread that runs `body`; throws std::system_error when none can
// be made, as std::thread does.
using ThreadMaker = std::function<std::thread(std::function<void()> body)>;

class SimCommandQueue;

// What the service works on. Every pointer must stay valid while the
// service lives.
struct NetServiceContext {
  std::recursive_mutex* lock = nullptr;             // HostStateLock
  hostcore::DeviceBlockStore* blocks = nullptr;      // the device blocks
  HostShared* shared = nullptr;                      // digest, bezel records, flags
  DeviceDriver* driver = nullptr;                    // CAN driver operations
  SimLink* link = nullptr;                           // simulator link
  std::string configFile = "cfg.ini";                // re-read by start and percent commands
  std::mutex* configLock = nullptr;                  // its order lock (null: the service's own)
  std::string logFile = "Log/NetLog.log";            // the network module's log
  std::string flightPlanFolder = ".";                // where flight plans are written
  std::FILE* out = stdout;                           // the host's messages
  ThreadMaker makeThread;                            // the simulator commands' thread (empty: std::thread)
};

class NetService {
 public:
  // The publisher thread's body: runs until `stop` becomes true.
  using PublisherFn = std::function<void(NetService& service, std::atomic<bool>& stop)>;

  explicit NetService(NetServiceContext context);
  ~NetService();
  NetService(const NetService&) = delete;
  NetService& operator=(const NetService&) = delete;

  // Creates and initialises the server on `ip`:`port`, makes the simulator
  // commands' thread, starts the server and the publisher thread (when one
  // is set). 0, 1056 when a server exists, or the error of the server
  // library or of a thread's creation (the server is closed again then).
  int Start(uint16_t port, const char* ip = "0.0.0.0");
  // Stops the publisher and the simulator commands (those not yet begun are
  // dropped, a start that waits for the ending simulator gives up) and
  // closes the server (tests, orderly end). Must not be called with the host
  // lock held.
  void Stop();

  // The simulator commands (0x100001, 0x100002, 0x100005-0x100009) and the
  // commands that write a file (the flight plan 0x40B001, the console
  // percents 0x411019-0x41101B) run in the order they were taken on a
  // thread of the service's own, so that a start that waits for the
  // simulator a stop is ending, or a write that waits for the disk, holds up
  // no network worker, no other client's other commands and not the host
  // lock, and a client's commands take effect in the order it sent them.
  // Waits until every one taken so far has run, at most `timeoutMs`; true
  // when none is left.
  bool WaitSimulatorCommands(uint32_t timeoutMs);
  // Makes that thread as Start does (nothing when it runs), for a service
  // whose callbacks are called without a server: 0 or the system error.
  // Until it runs, simulator commands are dropped.
  int StartSimulatorCommands();

  void SetAllowList(AllowList list);
  void SetPublisher(PublisherFn publisher);
  void SetSender(PacketSender* sender);  // null: send through the server
  void BindLink(SimLink* link);          // under the host lock

  // The server's callbacks.
  void OnClientConnected(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer);
  void OnClientDisconnected(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer,
                            uint32_t reason);
  void OnClientData(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer, uint32_t code,
                    uint32_t value, uint32_t param1, uint32_t param2, const uint8_t* data, uint32_t length);

  // Under the host lock only.
  ClientTable& GetClientTable() { return clients_; }
  const std::set<uint32_t>& BezelBridgeClients() const { return bezelClients_; }
  KovraServerHandle Server() const { return server_; }
  const NetServiceContext& Context() const { return ctx_; }

 private:
  void Broadcast(uint32_t code, uint32_t value, uint32_t param1, uint32_t param2, const void* data,
                 uint32_t length);
  void Dispatch(KovraSocket socket, uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                const uint8_t* data, uint32_t length);
  bool QueueInTurn(KovraServerHandle server, KovraSocket socket, uint32_t code, uint32_t value, uint32_t param1,
                   uint32_t param2, const uint8_t* data, uint32_t length);
  void RunInTurn(KovraServerHandle server, KovraSocket socket, uint64_t connection, uint32_t code, uint32_t value,
                 uint32_t param1, uint32_t param2, const std::vector<uint8_t>& data);
  void RunSimulatorCommand(uint32_t item, uint32_t value);
  void PowerCommand(uint32_t code);
  void FlightPlan(const uint8_t* data, uint32_t length);
  void ConsolePercent(const DeviceCommand& row, uint32_t value);
  std::mutex& ConfigLock() { return ctx_.configLock != nullptr ? *ctx_.configLock : ownConfigLock_; }
  void StopSimulator();
  void StartSimulator();
  void StateInput(KovraSocket socket, uint32_t code, uint32_t value, const uint8_t* data, uint32_t length);
  void Subscribe(KovraSocket socket, uint32_t code, uint32_t value, uint32_t param1);
  void DeviceCommandAction(const DeviceCommand& row, uint32_t value, uint32_t param1, const uint8_t* data,
                           uint32_t length);
  void CommonCommand(const DeviceCommand& row, uint32_t deviceCode, uint32_t value);
  void SimulatorCommand(const DeviceCommand& row, uint32_t value, uint32_t param1, const uint8_t* data,
                        uint32_t length);
  uint8_t* DeviceBlock(uint32_t deviceCode);
  void ClearBezelRecords();

  NetServiceContext ctx_;
  KovraServerHandle server_ = nullptr;
  ClientTable clients_;
  std::set<uint32_t> bezelClients_;
  std::set<uint32_t> refused_;
  // Under the host lock: each connected client's connection number, so
  // that a command queued for a client that has gone never acts for the
  // next client given the same socket.
  std::map<KovraSocket, uint64_t> connections_;
  uint64_t lastConnection_ = 0;
  AllowList allow_;
  PacketSender* sender_ = nullptr;
  PublisherFn publisher_;
  std::thread publisherThread_;
  std::atomic<bool> publisherStop_{false};
  std::mutex startLock_;  // serialises Start and Stop

  // The order lock of "cfg.ini" when the context gives none (the host's is
  // shared with its other writers of the file): held for a whole
  // load-change-save, never while waiting with the host lock held; the host
  // lock may be taken inside it. The flight plans need none: they are
  // written and loaded on the simulator commands' one thread, in turn.
  std::mutex ownConfigLock_;

  // The simulator commands' queue and its thread (made by Start); what a
  // client sends while one of its simulator commands waits there waits
  // behind it, so that one client's commands take effect in the order it
  // sent them. Its lock is taken after the host lock, never before it.
  std::unique_ptr<SimCommandQueue> commands_;
};

// Milliseconds since the first call in the process (the first call gives 0).
int32_t ElapsedTicks();

// ---------------------------------------------------------------------------
// The host program's one service, over HostStateLock, the host's device
// blocks and HostSharedState(). The CAN driver is bound to QNCANHID; the
// simulator link answers "not connected" until the program binds it.
NetService& HostNetService();
void BindSimLink(SimLink& link);

// Starts the host's service on the address FTD_HOST_BIND_ADDRESS names
// (unset or empty: all local interfaces; not an IPv4 address: 87), on
// [Prepar3D] Port as
// start-up read it (HostSharedState().port; when that is 0, read from
// "cfg.ini" here: 2 when the file cannot be loaded, 87 for a missing or
// wrong port), with the allow-list of "cfg.ini". 0, 1056 when it runs
// already, or the error of the server library or the publisher thread.
int StartNetServer();
// The host service's client table (under HostStateLock).
ClientTable& GetClientTable();

}  // namespace hostnet
