#include "bridge/bridge.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "ambrel.h"
#include "bridge/bridge_config.h"
#include "bridge/bridge_log.h"
#include "codes/constants.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/single_instance.h"

namespace bridge {

namespace {

constexpr uint32_t kKeepAliveMs = 2000;
constexpr uint32_t kStopPollMs = 50;
constexpr uint8_t kPacketMarker[] = {'K', 'O', 'V', 'R', 'A'};
constexpr uint32_t kMaxPacketLength = 8192;
constexpr int kShowNormal = 1;
constexpr int kAlreadyConnected = 1056;

const uint8_t* BytesOf(const UnitCopies& c, BezelUnit unit) {
  switch (unit) {
    case BezelUnit::Pfd: return reinterpret_cast<const uint8_t*>(&c.pfd);
    case BezelUnit::Mfd: return reinterpret_cast<const uint8_t*>(&c.mfd);
    case BezelUnit::Audio: break;
  }
  return reinterpret_cast<const uint8_t*>(&c.audio);
}

uint32_t UnitCode(BezelUnit unit, uint32_t item) {
  return (static_cast<uint32_t>(codes::kBezelUnits[static_cast<size_t>(unit)].inputGroup) << 12) | item;
}

constexpr std::array<BezelUnit, 3> kUnitOrder = {BezelUnit::Pfd, BezelUnit::Mfd, BezelUnit::Audio};

}  // namespace

void BridgeState::ZeroHostFed() {
  switchPanel.fill(0);
  breakerPanel.fill(0);
  simStatus.fill(0);
  powerBits.fill(0);
}

bool AutoStartStep(BridgeState& state, bool simLinkUp, double passMs) {
  const bool holds = state.autoRun && state.connected && simLinkUp && !state.autoStarted;
  if (!holds) {
    state.autoStartElapsedMs = 0;
    return false;
  }
  if (state.autoStartElapsedMs < kAutoStartDelayMs) {
    state.autoStartElapsedMs += passMs;
    return false;
  }
  if (state.g1000Path.empty()) return false;
  state.autoStarted = true;
  return true;
}

Bridge::Bridge(BridgeServices services, BezelUnits::Driver driver)
    : services_(std::move(services)), units_(std::move(driver)) {
  const BridgeServices real = RealServices();
  if (!services_.send) services_.send = real.send;
  if (!services_.runUnlessRunning) services_.runUnlessRunning = real.runUnlessRunning;
  if (!services_.clock) services_.clock = real.clock;
  if (!services_.lighting) services_.lighting = real.lighting;
  state_.ZeroHostFed();
  lastTick_ = services_.clock();
}

BridgeServices Bridge::RealServices() {
  BridgeServices s;
  s.send = [this](uint32_t code, uint32_t value, const void* data, uint32_t length) {
    // The client is set once at start-up, before the threads that send.
    return state_.netClient == nullptr ? 0 : KOVRA_CLIENT_SendData(state_.netClient, 0, code, value, 0, 0, data, length);
  };
  s.runUnlessRunning = [](const std::string& path) {
    return RunProcessA(path.c_str(), nullptr, AMBREL_RUN_UNLESS_RUNNING, kShowNormal);
  };
  s.clock = [] { return plat::TickCount(); };
  s.lighting = [](const LightingPass&) {};
  return s;
}

void Bridge::MainLoopPass() {
  const uint32_t now = services_.clock();
  const double passMs = static_cast<double>(static_cast<uint32_t>(now - lastTick_));
  lastTick_ = now;

  HostSnapshot snapshot;
  {
    std::lock_guard lock(lock_);
    const bool linkUp = (previousSnapshot_.simStatus[0] & kSimLinkUpBit) != 0;
    if (AutoStartStep(state_, linkUp, passMs)) {
      if (services_.runUnlessRunning) services_.runUnlessRunning(state_.g1000Path);
      LogAndPrint("Run:%s\n", state_.g1000Path.c_str());
    }
    snapshot.switchPanel = state_.switchPanel;
    snapshot.breakerPanel = state_.breakerPanel;
    snapshot.simStatus = state_.simStatus;
    snapshot.powerBits = state_.powerBits;
    snapshot.g1000Running = state_.g1000Running;
  }

  UnitCopies units;
  units_.GetPfdState(&units.pfd);
  units_.GetMfdState(&units.mfd);
  units_.GetAudioState(&units.audio);

  if (services_.lighting) services_.lighting(LightingPass{snapshot, previousSnapshot_, units, firstPass_});

  {
    std::lock_guard lock(lock_);
    if (state_.connected && services_.send) {
      if (snapshot.g1000Running != previousSnapshot_.g1000Running) {
        services_.send(codes::CLI_BRIDGE_001, snapshot.g1000Running, nullptr, 0);
      }
      for (const BezelUnit unit : kUnitOrder) {
        const uint8_t bit = BytesOf(units, unit)[codes::kBezelFlagsByte] & 0x01;
        if (bit != (BytesOf(previousUnits_, unit)[codes::kBezelFlagsByte] & 0x01)) {
          services_.send(UnitCode(unit, 0x001), bit, nullptr, 0);
        }
      }
    }
  }
  previousSnapshot_ = snapshot;
  previousUnits_ = units;
  firstPass_ = false;
}

void Bridge::RunMainLoop() {
  for (;;) {
    {
      std::lock_guard lock(lock_);
      if (state_.stop) return;
    }
    MainLoopPass();
    plat::SleepMs(1);
  }
}

void Bridge::ReportPass() {
  UnitCopies current;
  units_.GetPfdState(&current.pfd);
  units_.GetMfdState(&current.mfd);
  units_.GetAudioState(&current.audio);
  for (const BezelUnit unit : kUnitOrder) {
    const size_t size = codes::kBezelUnits[static_cast<size_t>(unit)].recordBytes;
    const UnitChanges changes = CompareUnit(unit, BytesOf(reported_, unit), BytesOf(current, unit), size);
    if (!services_.send) continue;
    if (changes.wholeRecord) {
      services_.send(UnitCode(unit, 0x000), 0, BytesOf(current, unit), static_cast<uint32_t>(size));
      continue;
    }
    for (const StateItem& item : changes.items) services_.send(item.code, item.value, nullptr, 0);
  }
  reported_ = current;
}

void Bridge::G1KDataReportThread() {
  for (;;) {
    bool connected = false;
    {
      std::lock_guard lock(lock_);
      if (state_.stop) return;
      connected = state_.connected;
    }
    if (connected) ReportPass();
    plat::SleepMs(1);
  }
}

void Bridge::ReconnectThread() {
  uint32_t lastKeepAlive = plat::TickCount();
  uint32_t lastAttempt = plat::TickCount() - kReconnectIntervalMs;
  for (;;) {
    bool connected = false;
    KovraClientHandle client = nullptr;
    {
      std::lock_guard lock(lock_);
      if (state_.stop) return;
      connected = state_.connected;
      client = state_.netClient;
    }
    if (!connected && plat::TicksSince(lastAttempt) >= kReconnectIntervalMs) {
      lastAttempt = plat::TickCount();
      const int result = KOVRA_CLIENT_Connect(client);
      if (result == 0 || result == kAlreadyConnected) {
        std::lock_guard lock(lock_);
        state_.connected = true;
        state_.ZeroHostFed();
        lastKeepAlive = plat::TickCount();
      }
    } else if (connected && plat::TicksSince(lastKeepAlive) >= kKeepAliveMs) {
      lastKeepAlive = plat::TickCount();
      if (services_.send) services_.send(codes::KEEP_ALIVE, 0, nullptr, 0);
    }
    plat::SleepMs(kStopPollMs);
  }
}

void Bridge::OnHostDisconnect() {
  std::lock_guard lock(lock_);
  state_.connected = false;
  state_.ZeroHostFed();
}

void Bridge::OnHostPacket(uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) {
  // The host's reports and commands are taken by the host-command handling.
}

namespace {

// Never freed: the driver and the network client call into it from their
// threads until the process ends.
Bridge* g_bridge = nullptr;

void OnPacket(KovraClientHandle, uint32_t, uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
              const uint8_t* data, uint32_t length, void* user) {
  if (user != nullptr) static_cast<Bridge*>(user)->OnHostPacket(code, value, param1, param2, data, length);
}

void OnDisconnect(KovraClientHandle, void* user) {
  if (user != nullptr) static_cast<Bridge*>(user)->OnHostDisconnect();
}

}  // namespace

int BridgeMain() {
  static plat::SingleInstanceLock instance;
  switch (instance.Acquire("__FennickMutex_")) {
    case plat::SingleInstanceLock::Result::Acquired: break;
    case plat::SingleInstanceLock::Result::AlreadyHeld:
      LogAndPrint("Fennick.exe been running\n");
      return -1;
    case plat::SingleInstanceLock::Result::Error:
      LogAndPrint("Create FennickMutex Error\n");
      break;
  }

  g_bridge = new Bridge();
  Bridge& bridge = *g_bridge;
  BridgeState& state = bridge.State();

  const Flight1Programs programs = FindFlight1Programs();

  IniFile config;
  if (config.Load(kConfigFile) != 0) {
    LogAndPrint("Can not open F1_CFG.ini file!\n");
    return -1;
  }
  std::string hostIp;
  if (ReadHostIp(config, &hostIp) != 0 || !HostIpValid(hostIp)) {
    LogAndPrint("Invalid HostIP!\n");
    return -1;
  }
  long long port = 0;
  if (ReadPort(config, &port) != 0 || !PortInRange(port)) {
    LogAndPrint("Port configuration is not correct!\n");
    return -1;
  }
  {
    std::string path;
    bool tooLong = false;
    const int found = ReadFlight1Path(config, &path, &tooLong);
    if (tooLong) LogMessage("Path is too long, ignored!\n");
    if (found != 0 || path.empty()) {
      path = ChooseFlight1Program(programs);
      WriteFlight1Path(config, path);
      config.Save();
    }
    bool autoRun = false;
    ReadAutoRun(config, &autoRun);
    std::lock_guard lock(bridge.Lock());
    state.g1000Path = path;
    state.autoRun = autoRun;
  }

  if (!AutoConfigureG1000(hostIp)) LogAndPrint("Can't automatic configuration G1000_config.ini file!\n");

  if (bridge.Units().OpenBezels() != 0) {
    LogAndPrint("QN1KOpen Error!Exit now!\n");
    return -1;
  }

  auto failAfterOpen = [&](std::initializer_list<std::thread*> threads) {
    {
      std::lock_guard lock(bridge.Lock());
      state.stop = true;
      state.connected = false;
    }
    for (std::thread* t : threads) {
      if (t->joinable()) t->join();
    }
    CloseAllQN1KDevice();
    return -1;
  };

  // The reconnect thread waits for the network client before it runs.
  plat::Event startReconnect(true, false);
  std::thread reconnect;
  std::thread report;
  try {
    reconnect = std::thread([&bridge, &startReconnect] {
      startReconnect.Wait();
      bridge.ReconnectThread();
    });
  } catch (const std::system_error& e) {
    LogAndPrint("Create reconnect thread error!Error code:%d,exit now!\n", e.code().value());
    return failAfterOpen({});
  }

  KovraClientHandle client = KOVRA_CLIENT_Create();
  if (client == nullptr || client == reinterpret_cast<KovraClientHandle>(~uintptr_t{0})) {
    startReconnect.Set();
    LogAndPrint("Create network handle error!Exit now!\n");
    return failAfterOpen({&reconnect});
  }
  const int init = KOVRA_CLIENT_Init_ExA(client, hostIp.c_str(), static_cast<uint16_t>(port), &OnPacket,
                                         &OnDisconnect, nullptr, kPacketMarker, sizeof(kPacketMarker),
                                         kMaxPacketLength, &bridge);
  if (init != 0) {
    startReconnect.Set();
    const int result = failAfterOpen({&reconnect});
    KOVRA_CLIENT_Close(client);
    LogAndPrint("Initializes the network failure(%d)!Exit now!\n", init);
    return result;
  }
  {
    std::lock_guard lock(bridge.Lock());
    state.netClient = client;
  }
  startReconnect.Set();
  try {
    report = std::thread([&bridge] { bridge.G1KDataReportThread(); });
  } catch (const std::system_error& e) {
    LogAndPrint("Create G1K Data ReportThread thread error!Error code:%d,exit now!\n", e.code().value());
    const int result = failAfterOpen({&reconnect});
    KOVRA_CLIENT_Close(client);
    return result;
  }

  std::string g1000Path;
  {
    std::lock_guard lock(bridge.Lock());
    g1000Path = state.g1000Path;
  }
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (!ec) CopyJoystickMap(g1000Path, here);

  bridge.RunMainLoop();
  // Only a stop ends the loop: the threads end with it.
  reconnect.join();
  report.join();
  CloseAllQN1KDevice();
  KOVRA_CLIENT_Close(client);
  return -1;
}

}  // namespace bridge
