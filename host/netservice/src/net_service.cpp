#include "hostnet/net_service.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "codes/catalogue.h"
#include "codes/constants.h"
#include "common/ini_file.h"
#include "hostcore/host_config.h"
#include "hostcore/host_state.h"
#include "hostnet/flight_plan.h"
#include "platform/bytes.h"
#include "platform/power.h"
#include "platform/process.h"
#include "platform/thread_name.h"
#include "sim_command_queue.h"

namespace hostnet {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr uint32_t kAlreadyRunning = 1056;
constexpr const char kPacketHeader[] = "KOVRA";
constexpr uint32_t kPacketHeaderLen = 5;
constexpr uint32_t kMaxPacketLen = 819200;
constexpr uint32_t kTimeOutSec = 30;
constexpr const char* kSimulatorProcess = "Prepar3D.exe";

NetService* Self(void* user) { return static_cast<NetService*>(user); }

void RecvThunk(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer, uint32_t, uint32_t code,
               uint32_t value, uint32_t param1, uint32_t param2, const uint8_t* data, uint32_t length,
               void* user) {
  Self(user)->OnClientData(server, socket, peer, code, value, param1, param2, data, length);
}

void ConnectedThunk(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer, void* user) {
  Self(user)->OnClientConnected(server, socket, peer);
}

void DisconnectedThunk(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer, uint32_t reason,
                       void* user) {
  Self(user)->OnClientDisconnected(server, socket, peer, reason);
}

struct PeerText {
  char address[INET_ADDRSTRLEN] = "0.0.0.0";
  unsigned port = 0;
};

PeerText Describe(const sockaddr_in* peer) {
  PeerText t;
  if (peer != nullptr) {
    inet_ntop(AF_INET, &peer->sin_addr, t.address, sizeof t.address);
    t.port = ntohs(peer->sin_port);
  }
  return t;
}

// A packet's first 8 bytes as a little-endian double, else Param1 as an
// unsigned number.
double SimValue(uint32_t param1, const uint8_t* data, uint32_t length) {
  if (data != nullptr && length >= 8) return plat::LoadLE<double>(data);
  return static_cast<double>(param1);
}

constexpr const char* kPercentKeys[3] = {"AileronTrimPercent", "RudderTrimPercent", "RudderValuePercent"};

// To every client: through `sender` when one is set, else the server's.
void SendToAllVia(PacketSender* sender, KovraServerHandle server, uint32_t code, uint32_t value, uint32_t param1,
                  uint32_t param2, const void* data, uint32_t length) {
  if (sender != nullptr) {
    sender->SendToAll(code, value, param1, param2, data, length);
  } else if (server != nullptr) {
    KOVRA_SERVER_SendDataToAllClient(server, 0, code, value, param1, param2, data, length);
  }
}

}  // namespace

int32_t ElapsedTicks() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

NetService::NetService(NetServiceContext context) : ctx_(std::move(context)), allow_(AllowList::Default()) {
  commands_ = std::make_unique<SimCommandQueue>(
      [this](const SimCommandQueue::Item& i) {
        RunInTurn(i.server, i.socket, i.connection, i.code, i.value, i.param1, i.param2, i.data);
      },
      ctx_.makeThread, ctx_.out);
}

NetService::~NetService() { Stop(); }

void NetService::SetAllowList(AllowList list) {
  Lock hold(*ctx_.lock);
  allow_ = std::move(list);
}

void NetService::SetPublisher(PublisherFn publisher) { publisher_ = std::move(publisher); }

void NetService::SetSender(PacketSender* sender) {
  Lock hold(*ctx_.lock);
  sender_ = sender;
}

void NetService::BindLink(SimLink* link) {
  Lock hold(*ctx_.lock);
  ctx_.link = link;
}

int NetService::Start(uint16_t port, const char* ip) {
  std::lock_guard<std::mutex> starting(startLock_);
  KovraServerHandle server = nullptr;
  {
    Lock hold(*ctx_.lock);
    if (server_ != nullptr) return kAlreadyRunning;
    clients_.clear();
    refused_.clear();
    server = KOVRA_SERVER_Create();
    server_ = server;
  }
  if (server == nullptr) return 8;  // not enough memory

  // The log folder is made here: the network module only opens the file.
  std::error_code ignored;
  const std::filesystem::path logPath(ctx_.logFile);
  if (logPath.has_parent_path()) std::filesystem::create_directories(logPath.parent_path(), ignored);

  int rc = KOVRA_SERVER_Init_ExA(server, ip, port, RecvThunk, ConnectedThunk, DisconnectedThunk,
                                 ctx_.logFile.c_str(), kTimeOutSec, kPacketHeader, kPacketHeaderLen, kMaxPacketLen,
                                 this);
  // The simulator commands' thread before the first client can send one.
  if (rc == 0) rc = commands_->Start();
  if (rc == 0) rc = KOVRA_SERVER_Start(server);
  if (rc == 0) {
    publisherStop_ = false;
    if (publisher_) {
      try {
        publisherThread_ = std::thread([this] {
          plat::NameThisThread("publisher");
          publisher_(*this, publisherStop_);
        });
      } catch (const std::system_error& e) {
        rc = e.code().value() != 0 ? e.code().value() : 1444;
      }
    }
  }
  if (rc != 0) {
    publisherStop_ = true;
    // The simulator thread broadcasts through the server: it ends first.
    // Closing calls the disconnect callback for the clients already
    // connected, which takes the host lock: the handle stays set until the
    // close is done.
    commands_->Stop();
    KOVRA_SERVER_Close(server);
    Lock hold(*ctx_.lock);
    server_ = nullptr;
    return rc;
  }
  Lock hold(*ctx_.lock);
  bezelClients_.clear();
  return 0;
}

void NetService::Stop() {
  std::lock_guard<std::mutex> stopping(startLock_);
  publisherStop_ = true;
  if (publisherThread_.joinable()) publisherThread_.join();
  // Before the server closes: the simulator thread broadcasts through it.
  commands_->Stop();
  KovraServerHandle server = nullptr;
  {
    Lock hold(*ctx_.lock);
    server = server_;
  }
  if (server == nullptr) return;
  // Closing calls the disconnect callback for the clients still connected,
  // which takes the host lock: the handle stays set until the close is done.
  KOVRA_SERVER_Close(server);
  Lock hold(*ctx_.lock);
  server_ = nullptr;
}

void NetService::Broadcast(uint32_t code, uint32_t value, uint32_t param1, uint32_t param2, const void* data,
                           uint32_t length) {
  SendToAllVia(sender_, server_, code, value, param1, param2, data, length);
}

// ---------------------------------------------------------------------------
// Connect and disconnect.

void NetService::OnClientConnected(KovraServerHandle server, KovraSocket socket, const sockaddr_in* peer) {
  const PeerText t = Describe(peer);
  bool allowed = false;
  {
    Lock hold(*ctx_.lock);
    allowed = peer != nullptr && allow_.Allows(*peer);
    if (!allowed) refused_.insert(socket);
  }
  if (!allowed) {
    std::fprintf(ctx_.out, "Client:%s :%u,socket:%d, refused: not in the allow-list.\n", t.address, t.port,
                 static_cast<int>(socket));
    std::fflush(ctx_.out);
    KOVRA_SERVER_CloseClientSocketBySocket(server, socket, nullptr);
    return;
  }
  std::fprintf(ctx_.out, "Client:%s :%u,socket:%d, connected.\n", t.address, t.port, static_cast<int>(socket));
  std::fflush(ctx_.out);

  Lock hold(*ctx_.lock);
  // A socket is never reported twice without a disconnect between; should it
  // happen, the client starts over with a fresh record.
  auto record = std::make_unique<ClientRecord>();
  record->socket = socket;
  if (peer != nullptr) record->peerAddress = *peer;
  clients_[socket] = std::move(record);
  connections_[socket] = ++lastConnection_;
}

void NetService::OnClientDisconnected(KovraServerHandle, KovraSocket socket, const sockaddr_in* peer,
                                      uint32_t reason) {
  const PeerText t = Describe(peer);
  std::fprintf(ctx_.out, "Client:%s :%u,socket:%d disconnected.ExitCode:%d.\n", t.address, t.port,
               static_cast<int>(socket), static_cast<int>(reason));
  std::fflush(ctx_.out);

  Lock hold(*ctx_.lock);
  refused_.erase(socket);
  connections_.erase(socket);
  auto it = clients_.find(socket);
  if (it == clients_.end()) return;
  clients_.erase(it);
  if (bezelClients_.erase(socket) != 0 && bezelClients_.empty()) ClearBezelRecords();
}

void NetService::ClearBezelRecords() {
  HostShared& s = *ctx_.shared;
  s.pfd = BezelStateRecord{};
  s.mfd = BezelStateRecord{};
  s.audio = AudioPanelStateRecord{};
  // No bridge is left to report the units: they count as disconnected.
  for (const codes::BezelUnitInfo& u : codes::kBezelUnits) s.digest.bytes[u.digestConnectedByte] = 0;
}

// ---------------------------------------------------------------------------
// The dispatcher.

void NetService::OnClientData(KovraServerHandle server, KovraSocket socket, const sockaddr_in*, uint32_t code,
                              uint32_t value, uint32_t param1, uint32_t param2, const uint8_t* data,
                              uint32_t length) {
  if (data == nullptr) length = 0;
  // Codes the host does not act on return at once, without the lock.
  if (!codes::IsCatalogueCode(code) || code == codes::kKeepAliveCode) return;
  if (codes::CodeClassOf(code) == static_cast<uint32_t>(codes::CodeClass::Report) && !codes::IsRelayCode(code)) {
    return;
  }
  const bool relay = codes::IsRelayCode(code);
  PacketSender* sender = nullptr;
  {
    Lock hold(*ctx_.lock);
    if (refused_.count(socket) != 0) return;
    if (QueueInTurn(server, socket, code, value, param1, param2, data, length)) return;
    if (!relay) {
      Dispatch(socket, code, value, param1, param2, data, length);
      return;
    }
    sender = sender_;
  }
  // The relay needs no host state: it goes on to every client (the sender
  // too, always as 0x610000) without the host lock, so that passing it on
  // holds up no other client's callback.
  SendToAllVia(sender, server, codes::kRelayCode, value, param1, param2, data, length);
}

void NetService::Dispatch(KovraSocket socket, uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                          const uint8_t* data, uint32_t length) {
  switch (static_cast<codes::CodeClass>(codes::CodeClassOf(code))) {
    case codes::CodeClass::SimControl:
      return;  // run in their turn (QueueInTurn); 0x100003 and 0x100004 are the host's own
    case codes::CodeClass::ClientState:
      ctx_.shared->digest.bytes[kDigestG1000Runs] = value != 0 ? 1 : 0;
      return;
    case codes::CodeClass::StateInput:
      StateInput(socket, code, value, data, length);
      return;
    case codes::CodeClass::DeviceCommand:
      if (const DeviceCommand* row = FindDeviceCommand(code)) {
        DeviceCommandAction(*row, value, param1, data, length);
      }
      return;
    case codes::CodeClass::Subscription:
      Subscribe(socket, code, value, param1);
      return;
    default:
      return;
  }
}

// One simulator command on the simulator thread, in its turn.
void NetService::RunSimulatorCommand(uint32_t item, uint32_t value) {
  switch (codes::MakeCode(codes::CodeClass::SimControl, 0, item)) {
    case codes::SYS_SIM_001:
      StartSimulator();
      return;
    case codes::SYS_SIM_002:
      StopSimulator();
      return;
    case codes::SYS_SIM_007:
    case codes::SYS_SIM_008:
      PowerCommand(codes::MakeCode(codes::CodeClass::SimControl, 0, item));
      return;
    default:
      break;
  }
  Lock hold(*ctx_.lock);
  switch (codes::MakeCode(codes::CodeClass::SimControl, 0, item)) {
    case codes::SYS_SIM_005:
      ctx_.link->SetData(static_cast<int>(codes::kLinkSetPause), value != 0 ? 1.0 : 0.0);
      return;
    case codes::SYS_SIM_006:
      ctx_.link->SetData(static_cast<int>(codes::kLinkSetSituationReset), value != 0 ? 1.0 : 0.0);
      return;
    case codes::SYS_SIM_009:
      ctx_.shared->aircraftModel = static_cast<uint8_t>(value & 0xFF);
      return;
    default:
      return;
  }
}

// A shutdown or restart, in its turn on the simulator commands' thread
// (after any flight plan taken before it): a save of "cfg.ini" that is under
// way ends first (it has the file's order lock), and none begins until the
// power layer has been asked, so that what the host saved is on the disk
// when the computer goes down. Every client gets the command first, so that
// each bezel bridge shuts its own computer down too.
void NetService::PowerCommand(uint32_t code) {
  std::lock_guard<std::mutex> saves(ConfigLock());
  {
    Lock hold(*ctx_.lock);
    Broadcast(code, 0, 0, 0, nullptr, 0);
  }
  // The power layer waits for the command it runs: not with the host lock.
  const bool shutdown = code == codes::SYS_SIM_007;
  if (!(shutdown ? plat::RequestPowerOff() : plat::RequestRestart())) {
    std::fprintf(ctx_.out, shutdown ? "Shut down.Failed\n" : "Restart.Failed\n");
    std::fflush(ctx_.out);
  }
}

// ---------------------------------------------------------------------------
// Simulator commands.
//
// A stop ends the simulator by name and returns at once (SIGTERM, SIGKILL
// about 2 s later); a start that follows it must not find the simulator on
// its way out, so the start waits for that end to be over. Such a wait must
// hold up neither a network worker (each serves several clients) nor the
// host lock, and a client's simulator commands must take effect, and their
// broadcasts go out, in the order it sent them: every simulator command runs
// in its turn on a thread of the service's own, the start's wait without the
// host lock.

namespace {

// A simulator command the host acts on (0x100003 and 0x100004 are its own
// broadcasts, which a client's copy does not set off); the item alone
// decides, whatever the group field says.
bool IsSimulatorCommand(uint32_t code) {
  if (codes::CodeClassOf(code) != static_cast<uint32_t>(codes::CodeClass::SimControl)) return false;
  const uint32_t item = codes::MakeCode(codes::CodeClass::SimControl, 0, codes::CodeItemOf(code));
  return item != codes::SYS_SIM_003 && item != codes::SYS_SIM_004;
}

// Whether the device (its state block) is in a mode the command is
// carried out in: a test-mode command only while DeviceMode is 2.
bool ModeAllows(const DeviceCommand& row, const uint8_t* block) {
  return !row.testModeOnly || block[offsetof(hostcore::DeviceStateBlockHeader, DeviceMode)] == 2;
}

// A device command that writes a file, which waits for the disk: the flight
// plan and the console percents ("cfg.ini"). Null for every other code.
const DeviceCommand* FileCommand(uint32_t code) {
  if (codes::CodeClassOf(code) != static_cast<uint32_t>(codes::CodeClass::DeviceCommand)) return nullptr;
  const DeviceCommand* row = FindDeviceCommand(code);
  if (row == nullptr) return nullptr;
  return row->action == CommandAction::FlightPlan || row->action == CommandAction::ConsolePercent ? row : nullptr;
}

// What runs on the simulator commands' thread in its turn, whatever else
// its sender has waiting there.
bool RunsInTurn(uint32_t code) { return IsSimulatorCommand(code) || FileCommand(code) != nullptr; }

// What a client sent behind its simulator command that is void once the
// client has gone: its subscriptions (its own record) and its bezel inputs
// (0x301xxx-0x303xxx: a whole record makes the sender a bridge, and a gone
// socket in the bridge set would keep the bezel records alive for good; the
// last bridge's going has zeroed them). Faults and the electrical model
// switch touch no client's record and take effect whoever sent them.
bool VoidOnceGone(uint32_t code) {
  const auto cls = static_cast<codes::CodeClass>(codes::CodeClassOf(code));
  if (cls == codes::CodeClass::Subscription) return true;
  if (cls != codes::CodeClass::StateInput) return false;
  const uint32_t group = codes::ClassGroupOf(code);
  return group >= codes::ClassGroupOf(codes::INP_G1K_PFD_000) &&
         group <= codes::ClassGroupOf(codes::INP_G1K_AUDIO_000);
}

}  // namespace

// Under the host lock. A simulator command, or a command that writes a
// file, is queued for the simulator thread; so is whatever its client sends
// while one of its own waits there. True when the packet was queued (or
// dropped), false when it is to be carried out now.
bool NetService::QueueInTurn(KovraServerHandle server, KovraSocket socket, uint32_t code, uint32_t value,
                             uint32_t param1, uint32_t param2, const uint8_t* data, uint32_t length) {
  const auto known = connections_.find(socket);
  const uint64_t connection = known != connections_.end() ? known->second : 0;
  return commands_->Take(RunsInTurn(code), server, socket, connection, code, value, param1, param2, data, length);
}

// One queued packet on the simulator thread: a simulator command, or what
// its client sent after one, carried out as it would have been at once.
void NetService::RunInTurn(KovraServerHandle server, KovraSocket socket, uint64_t connection, uint32_t code,
                           uint32_t value, uint32_t param1, uint32_t param2, const std::vector<uint8_t>& payload) {
  const uint8_t* data = payload.empty() ? nullptr : payload.data();
  const uint32_t length = static_cast<uint32_t>(payload.size());
  if (IsSimulatorCommand(code)) {
    RunSimulatorCommand(codes::CodeItemOf(code), value);
    return;
  }
  if (const DeviceCommand* row = FileCommand(code)) {
    if (row->action == CommandAction::FlightPlan) {
      FlightPlan(data, length);
    } else {
      ConsolePercent(*row, value);
    }
    return;
  }
  PacketSender* sender = nullptr;
  {
    Lock hold(*ctx_.lock);
    if (!codes::IsRelayCode(code)) {
      // The same socket may be another client's by now.
      const auto now = connections_.find(socket);
      const bool gone = now == connections_.end() || now->second != connection;
      if (gone && VoidOnceGone(code)) return;
      Dispatch(socket, code, value, param1, param2, data, length);
      return;
    }
    sender = sender_;
  }
  SendToAllVia(sender, server, codes::kRelayCode, value, param1, param2, data, length);
}

void NetService::StopSimulator() {
  Lock hold(*ctx_.lock);
  ctx_.link->EndProcessByProcessName(kSimulatorProcess);
  ctx_.shared->simStopNotice = 1;
  Broadcast(codes::SYS_SIM_004, 0, 0, 0, nullptr, 0);
  commands_->SimulatorEnding();
}

void NetService::StartSimulator() {
  std::string path;
  std::string param;
  SimLink* link = nullptr;
  // The file is read without the host lock (a read may wait for the disk
  // too); a writer replaces it whole, so it is read as one writer left it.
  IniFile ini;
  const bool loaded = ini.Load(ctx_.configFile) == 0;
  {
    Lock hold(*ctx_.lock);
    HostShared& s = *ctx_.shared;
    if (!loaded) {
      std::fprintf(ctx_.out, "Can not open cfg.ini file!\n");
      std::fflush(ctx_.out);
    } else {
      std::string value;
      std::string comment;
      if (ini.GetValue("Prepar3D", "Path", &value, &comment) == 0) {
        s.simPath = value;
        s.simParam = ini.GetValue("Prepar3D", "Param");
      }
    }
    if (s.simPath.empty()) return;
    path = s.simPath;
    param = s.simParam;
    link = ctx_.link;
  }
  // The link's run waits for a pending end of that name too, but that wait
  // cannot be cut short; this one gives way to the service's stop, and once
  // it is over the link's run finds no end left to wait for, even when the
  // simulator outlived its SIGKILL. Nothing is started when the service
  // stops meanwhile.
  const std::string name = plat::PathFileName(path);
  if (!commands_->AwaitEndedSimulator([&] { return link->FindProcess(name.c_str()) <= 0; })) return;
  link->RunProcess(path.c_str(), param.c_str(), 1, 1);
  Lock hold(*ctx_.lock);
  Broadcast(codes::SYS_SIM_003, 0, 0, 0, nullptr, 0);
}

bool NetService::WaitSimulatorCommands(uint32_t timeoutMs) { return commands_->WaitDone(timeoutMs); }

int NetService::StartSimulatorCommands() {
  std::lock_guard<std::mutex> starting(startLock_);
  return commands_->Start();
}

void NetService::StateInput(KovraSocket socket, uint32_t code, uint32_t value, const uint8_t* data,
                            uint32_t length) {
  HostShared& s = *ctx_.shared;
  const uint32_t group = codes::ClassGroupOf(code);
  const uint32_t item = codes::CodeItemOf(code);
  if (group == codes::ClassGroupOf(codes::INP_FAULT_001)) {
    if (item == codes::kFaultItemClearAll) {
      s.faultWord = 0;
    } else if (const int bit = codes::FaultBitOfItem(item); bit >= 0) {
      const uint16_t mask = static_cast<uint16_t>(1u << bit);
      s.faultWord = value != 0 ? static_cast<uint16_t>(s.faultWord | mask)
                               : static_cast<uint16_t>(s.faultWord & ~mask);
    }
    return;
  }
  if (group == codes::ClassGroupOf(codes::INP_ELEC_MODEL_001)) {
    s.useElecModel = value != 0 ? 1 : 0;
    return;
  }
  const int unit = static_cast<int>(group) - static_cast<int>(codes::ClassGroupOf(codes::INP_G1K_PFD_001));
  if (unit < 0 || unit > 2) return;
  const codes::BezelUnitInfo& info = codes::kBezelUnits[static_cast<std::size_t>(unit)];
  uint8_t* record = s.BezelBytes(unit);
  const std::size_t size = HostShared::BezelSize(unit);
  uint8_t& connected = s.digest.bytes[info.digestConnectedByte];
  const codes::BezelField field = codes::BezelInputField(info.unit, item);
  switch (field.kind) {
    case codes::BezelFieldKind::WholeRecord:
      if (data != nullptr && length == size) {
        std::memcpy(record, data, size);
        connected = record[codes::kBezelFlagsByte] & 0x01;
      }
      bezelClients_.insert(socket);
      return;
    case codes::BezelFieldKind::Bit: {
      if (field.offset >= size) return;
      const uint8_t mask = static_cast<uint8_t>(1u << field.bit);
      uint8_t& b = record[field.offset];
      b = value != 0 ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
      if (item == 0x001) connected = value != 0 ? 1 : 0;
      return;
    }
    case codes::BezelFieldKind::Byte:
      if (field.offset < size) record[field.offset] = static_cast<uint8_t>(value & 0xFF);
      return;
    case codes::BezelFieldKind::Word:
      if (field.offset + 2u <= size) plat::StoreLE<uint16_t>(record + field.offset, static_cast<uint16_t>(value));
      return;
    case codes::BezelFieldKind::None:
      return;
  }
}

void NetService::Subscribe(KovraSocket socket, uint32_t code, uint32_t value, uint32_t param1) {
  const int slot = ClientSlotIndex(code);
  if (slot < 0) return;
  auto it = clients_.find(socket);
  if (it == clients_.end()) return;
  SubscriptionSlot& s = it->second->slots[static_cast<std::size_t>(slot)];
  s.mode = static_cast<uint8_t>(value & 0xFF);
  s.sent = 0;
  if (code == codes::SUB_G1K_SIM_DATA_001) {
    s.clockOffset = param1 != 0 ? static_cast<int32_t>(static_cast<uint32_t>(ElapsedTicks()) - param1) : 0;
  }
}

// ---------------------------------------------------------------------------
// Device commands.

uint8_t* NetService::DeviceBlock(uint32_t deviceCode) {
  if (deviceCode == hostcore::kCodeConsole) return reinterpret_cast<uint8_t*>(&ctx_.blocks->Console());
  return ctx_.blocks->BlockBytes(deviceCode);
}

void NetService::DeviceCommandAction(const DeviceCommand& row, uint32_t value, uint32_t param1,
                                     const uint8_t* data, uint32_t length) {
  const uint32_t group = codes::CodeGroupOf(row.code);
  const codes::DeviceInfo* device = codes::FindDevice(group);
  if (device == nullptr) return;

  switch (row.action) {
    case CommandAction::BezelMode: {
      if (value <= 2) ctx_.shared->BezelBytes(static_cast<int>(group) - 1)[codes::kBezelModeByte] =
          static_cast<uint8_t>(value);
      return;
    }
    case CommandAction::BezelRelay:
      Broadcast(row.code, static_cast<uint32_t>(ApplyArgForm(row.arg, value)), 0, 0, nullptr, 0);
      return;
    case CommandAction::SimSetData:
    case CommandAction::SimSetA2A:
    case CommandAction::SimSetGpsF:
    case CommandAction::SimSetGpsS:
      SimulatorCommand(row, value, param1, data, length);
      return;
    case CommandAction::FlightPlan:
    case CommandAction::ConsolePercent:
      return;  // they write a file: run in their turn (QueueInTurn), never here
    default:
      break;
  }

  const uint32_t deviceCode = device->deviceCode;
  uint8_t* block = DeviceBlock(deviceCode);
  if (block == nullptr) return;
  if (!ModeAllows(row, block)) return;
  const bool calibrating = (block[offsetof(hostcore::DeviceStateBlockHeader, statusFlags)] &
                            hostcore::kFlagCalibrateMode) != 0;
  DeviceDriver& driver = *ctx_.driver;
  const int32_t arg = ApplyArgForm(row.arg, value);

  switch (row.action) {
    case CommandAction::SetMode:
    case CommandAction::EnterUpdateMode:
    case CommandAction::CalibrateMode:
    case CommandAction::ResetAnswer:
      CommonCommand(row, deviceCode, value);
      return;
    case CommandAction::Call:
      driver.Call(row.op, arg);
      return;
    case CommandAction::CallNoArg:
      driver.Call(row.op, 0);
      return;
    case CommandAction::BacklightCal:
      if (value == 0) driver.Call(DriverOp::CalibrateMaxBackLight, static_cast<int32_t>(deviceCode));
      if (value == 255) driver.Call(DriverOp::CalibrateMaxBackLightSave, static_cast<int32_t>(deviceCode));
      return;
    case CommandAction::Points: {
      const uint32_t point = row.pointByLowByte ? (value & 0xFF) : value;
      if (point <= row.maxPoint) {
        driver.Call(row.op, static_cast<int32_t>(value));
      } else if (point == 255) {
        driver.Call(row.alt, 0);
      }
      return;
    }
    case CommandAction::Choice:
      if (value < row.choiceCount) {
        driver.Call(row.choices[value], 0);
      } else if (value == 255) {
        driver.Call(row.alt, 0);
      }
      return;
    case CommandAction::IfCalibrating:
      if (calibrating) driver.Call(row.op, arg);
      return;
    case CommandAction::IfNotCalibrating:
      if (!calibrating) driver.Call(row.op, arg);
      return;
    case CommandAction::ByCalibrateBit:
      driver.Call(calibrating ? row.op : row.alt, arg);
      return;
    default:
      return;
  }
}

void NetService::CommonCommand(const DeviceCommand& row, uint32_t deviceCode, uint32_t value) {
  constexpr std::size_t kMode = offsetof(hostcore::DeviceStateBlockHeader, DeviceMode);
  constexpr std::size_t kAnswer = offsetof(hostcore::DeviceStateBlockHeader, deviceState);
  constexpr std::size_t kFlags = offsetof(hostcore::DeviceStateBlockHeader, statusFlags);
  constexpr uint8_t kLoadUnitPresent = 0x40;  // RUDDER block: the rudder load unit reported in full

  uint8_t* block = DeviceBlock(deviceCode);
  uint8_t* loadUnit = nullptr;
  if (deviceCode == hostcore::kCodeRudder && (block[kFlags] & kLoadUnitPresent) != 0) {
    loadUnit = ctx_.blocks->BlockBytes(hostcore::kCodeRudderLoadUnit);
  }
  DeviceDriver& driver = *ctx_.driver;
  switch (row.action) {
    case CommandAction::SetMode:
      if (value > 2) return;
      block[kMode] = static_cast<uint8_t>(value);
      if (loadUnit != nullptr) loadUnit[kMode] = static_cast<uint8_t>(value);
      return;
    case CommandAction::EnterUpdateMode:
      driver.Call(DriverOp::QNDeviceEnterUpdateMode, static_cast<int32_t>(deviceCode));
      return;
    case CommandAction::CalibrateMode: {
      const DriverOp op = value != 0 ? DriverOp::QNDeviceEnterCalibrateMode : DriverOp::QNDeviceQuitCalibrateMode;
      if (loadUnit != nullptr) driver.Call(op, static_cast<int32_t>(hostcore::kCodeRudderLoadUnit));
      driver.Call(op, static_cast<int32_t>(deviceCode));
      return;
    }
    case CommandAction::ResetAnswer:
      block[kAnswer] = static_cast<uint8_t>(value & 0xFF);
      if (loadUnit != nullptr) loadUnit[kAnswer] = static_cast<uint8_t>(value & 0xFF);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// The commands that write a file, in their turn on the simulator commands'
// thread: a "cfg.ini" percent holds the file's order lock for its whole
// load-change-save, a flight plan is written and loaded in its turn; each
// takes the host lock only once its file is written or loaded, never while
// it waits for the disk.

// A console percent (the console in test mode): stored, and "cfg.ini"
// saved, only when the file loads, in one load-change-save with the host's
// other writers of the file, so that the file ends holding the value the
// host holds. The held value again touches nothing.
void NetService::ConsolePercent(const DeviceCommand& row, uint32_t value) {
  const std::size_t i = row.percentIndex < 3 ? row.percentIndex : 0;
  const uint8_t wanted = static_cast<uint8_t>(value & 0xFF);
  // Under the host lock: whether the command takes effect now; a command
  // that does not, waits for no file.
  auto held = [&]() -> uint8_t* {
    hostcore::ConsoleStateBlock& console = ctx_.blocks->Console();
    const auto* block = reinterpret_cast<const uint8_t*>(&console);
    if (!ModeAllows(row, block)) return nullptr;
    uint8_t* percents[3] = {&console.aileronTrimPercent, &console.rudderTrimPercent, &console.rudderValuePercent};
    return *percents[i] != wanted ? percents[i] : nullptr;
  };
  {
    Lock hold(*ctx_.lock);
    if (held() == nullptr) return;
  }
  hostcore::EditConfigFile(ctx_.configFile, ConfigLock(), [&](IniFile& ini) {
    Lock hold(*ctx_.lock);
    uint8_t* percent = held();
    if (percent == nullptr) return false;
    HostShared& s = *ctx_.shared;
    uint8_t* setting[3] = {&s.aileronTrimPercent, &s.rudderTrimPercent, &s.rudderValuePercent};
    const uint8_t v = hostcore::LimitPercent(wanted);
    *percent = v;
    *setting[i] = v;
    ini.SetValue("Console", kPercentKeys[i], std::to_string(v));
    return true;
  });
}

// A flight plan: written whole into its file, then loaded; "_ptmp" is
// loaded only after its own write succeeded. One flight plan after another:
// they all run on the simulator commands' thread.
void NetService::FlightPlan(const uint8_t* data, uint32_t length) {
  if (data == nullptr || length == 0) return;
  std::string base;
  if (!FlightPlanPath(ctx_.flightPlanFolder, kFlightPlanName, base)) {
    std::fprintf(ctx_.out, "Flight plan refused: \"%s\" is not a name inside the flight plan folder.\n",
                 kFlightPlanName);
    std::fflush(ctx_.out);
    return;
  }
  if (WriteFlightPlanFile(data, length, base + kFlightPlanExtension) != 0) return;
  Lock hold(*ctx_.lock);
  ctx_.link->FlightPlanLoad(base.c_str());
}

void NetService::SimulatorCommand(const DeviceCommand& row, uint32_t value, uint32_t param1,
                                  const uint8_t* data, uint32_t length) {
  SimLink& link = *ctx_.link;
  switch (row.action) {
    case CommandAction::SimSetData:
      link.SetData(static_cast<int>(value), SimValue(param1, data, length));
      return;
    case CommandAction::SimSetA2A:
      link.SetA2AData(value, SimValue(param1, data, length));
      return;
    case CommandAction::SimSetGpsF:
      link.SetGPSDataF(value, SimValue(param1, data, length));
      return;
    case CommandAction::SimSetGpsS: {
      if (data == nullptr || length == 0) return;
      // The text ends at its first zero byte, never beyond the payload.
      const char* text = reinterpret_cast<const char*>(data);
      const std::string copy(text, strnlen(text, length));
      link.SetGPSDataS(value, copy.c_str());
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// The host program's service.

NetService& HostNetService() {
  // Never destroyed: the host's server runs until the process ends.
  static UnboundSimLink unbound;
  static NetService* service = new NetService([] {
    NetServiceContext c;
    c.lock = &hostcore::HostStateLock();
    c.blocks = &hostcore::HostDeviceBlocks();
    c.shared = &HostSharedState();
    c.driver = &QncanDeviceDriver();
    c.link = &unbound;
    c.configLock = &hostcore::ConfigFileLock();
    c.flightPlanFolder = FlightPlanFolder();
    return c;
  }());
  return *service;
}

void BindSimLink(SimLink& link) { HostNetService().BindLink(&link); }

int StartNetServer() {
  NetService& service = HostNetService();
  uint16_t port = 0;
  {
    Lock hold(hostcore::HostStateLock());
    if (service.Server() != nullptr) return static_cast<int>(kAlreadyRunning);
    port = HostSharedState().port;
  }
  if (port == 0) {
    // Start-up has not handed the port over: take [Prepar3D] Port itself.
    IniFile ini;
    if (ini.Load(service.Context().configFile) != 0) return 2;
    int result = -1;
    const int value = ini.GetIntValue("Prepar3D", "Port", &result);
    if (result != 0 || value < 1 || value > 65535) return 87;
    port = static_cast<uint16_t>(value);
  }
  // FTD_HOST_BIND_ADDRESS: the one local IPv4 address the service listens
  // on; unset or empty, every address.
  std::string bind = "0.0.0.0";
  if (const char* setting = std::getenv("FTD_HOST_BIND_ADDRESS"); setting != nullptr && *setting != '\0') {
    in_addr parsed{};
    if (inet_pton(AF_INET, setting, &parsed) != 1) {
      std::fprintf(service.Context().out, "FTD_HOST_BIND_ADDRESS=%s is not an IPv4 address.\n", setting);
      std::fflush(service.Context().out);
      return 87;
    }
    bind = setting;
  }
  service.SetAllowList(LoadAllowList(service.Context().configFile, service.Context().out));
  return service.Start(port, bind.c_str());
}

ClientTable& GetClientTable() { return HostNetService().GetClientTable(); }

}  // namespace hostnet
