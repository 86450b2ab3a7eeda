/*
 * Relays between a simulator host on the network and three bezel units (PFD, MFD and audio panel),
 * and starts and watches the G1000 program. Network callbacks write host values into state_; the
 * main loop takes a snapshot of them, drives the lighting from what changed since its previous
 * pass, and starts the program when it is due. A report thread sends unit changes to the host, a
 * reconnect thread keeps the connection up, and a monitor thread records whether the program runs.
 * lock_ guards the shared state. BridgeMain opens the bezels before the threads start, and joins
 * the threads before it closes the driver and the client.
 */
#include "bridge/bridge.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <thread>

#include "ambrel.h"
#include "bridge/bridge_log.h"
#include "codes/constants.h"
#include "common/ini_file.h"
#include "netmodule/connect_cut.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/single_instance.h"
#include "platform/stop_signals.h"

namespace bridge {

namespace {

// A list of characters, not a string literal, so sizeof gives 5 and no terminator is passed to the
// client's init.
constexpr uint8_t kPacketMarker[] = {'K', 'O', 'V', 'R', 'A'};
constexpr uint32_t kMaxPacketLength = 8192;
constexpr int kShowNormal = 1;
// A connect result with this code counts as success in ReconnectThread.
constexpr int kAlreadyConnected = 1056;
// Also what the real send service returns while there is no client, so a keep-alive then counts as
// a loss.
constexpr int kNotConnected = 2250;
constexpr uint32_t kReportPassMs = 1;

// The unit's input group fills the bits from 12 up and the item the low 12 bits, so item must stay
// below 0x1000 or it would change the group.
uint32_t UnitCode(BezelUnit unit, uint32_t item) {
  return (static_cast<uint32_t>(codes::kBezelUnits[static_cast<size_t>(unit)].inputGroup) << 12) | item;
}

constexpr std::array<BezelUnit, 3> kUnitOrder = {BezelUnit::Pfd, BezelUnit::Mfd, BezelUnit::Audio};

void CopyUnits(BezelUnits& units, UnitCopies& out) {
  units.GetPfdState(&out.pfd);
  units.GetMfdState(&out.mfd);
  units.GetAudioState(&out.audio);
}

// Leaves the other seven bits alone: bit 1 switched on turns 0x20 into 0x22, and switched off
// turns it back.
void SetBit(uint8_t& byte, unsigned bit, bool on) {
  const auto mask = static_cast<uint8_t>(1u << bit);
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// The unit of a class-4 bezel command (0x401III PFD, 0x402III MFD,
// 0x403III audio panel).
BezelUnit CommandUnit(uint32_t code) { return static_cast<BezelUnit>(((code >> 12) & 0xF) - 1); }

// The nine-byte LCD report of a set-LCD or trigger command: byte 1 is 1, 2
// or 3.
std::vector<uint8_t> LcdReport(uint8_t kind) {
  std::vector<uint8_t> r(9, 0);
  r[1] = kind;
  return r;
}

}  // namespace

// SendConnectBurst sends these after each successful connect, in this order and with value 2. The
// version subscription is not among them, because the burst sends it first with value 1.
const std::array<uint32_t, 11> kSubscriptions = {
    codes::SUB_SIM_001,           codes::SUB_SIM_004,     codes::SUB_SIM_008,    codes::SUB_SWITCH_PANEL_002,
    codes::SUB_BREAKER_PANEL_002, codes::SUB_G1K_PFD_002, codes::SUB_G1K_MFD_002, codes::SUB_G1K_AUDIO_002,
    codes::SUB_FAULT_001,         codes::SUB_POWER_001,   codes::SUB_ELEC_MODEL_001,
};

// The host's version holds one part per byte, the highest byte first: 0x01000204 prints as
// V1.0.2.4. The "current" version is the bridge's own, the "need" version the host's.
std::string VersionMismatchText(uint32_t hostVersion) {
  char text[260];
  std::snprintf(text, sizeof text,
                "Fennick communication protocol version does not match, current version : V%d.%d.%d.%d, need "
                "version : V%d.%d.%d.%d.",
                1, 0, 2, 4, int((hostVersion >> 24) & 0xFF), int((hostVersion >> 16) & 0xFF),
                int((hostVersion >> 8) & 0xFF), int(hostVersion & 0xFF));
  return text;
}

// Run when a connection comes up and when it is lost, so values of an earlier connection do not
// pass for current ones.
void BridgeState::ZeroHostFed() {
  switchPanel.fill(0);
  breakerPanel.fill(0);
  simStatus.fill(0);
  powerBits.fill(0);
}

// Counts pass times while all four conditions hold, and returns true once. When one of them fails
// the count goes back to zero, so the delay must pass without a break. The pass that brings the
// count to the limit still returns false; the next one starts the program.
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
  // autoStarted stays clear here, so without a path the check is simply repeated in the next pass.
  if (state.g1000Path.empty()) return false;
  // From now on the conditions fail, until SimulationStart clears the flag.
  state.autoStarted = true;
  return true;
}

Bridge::Bridge(BridgeServices services, BezelUnits::Driver driver)
    : services_(std::move(services)), units_(std::move(driver)) {
  // Services the caller supplied are kept and just the empty ones are filled, so single ones can
  // be replaced. The clock must be in place before lastTick_ is read from it below.
  const BridgeServices real = RealServices();
  if (!services_.send) services_.send = real.send;
  if (!services_.runUnlessRunning) services_.runUnlessRunning = real.runUnlessRunning;
  if (!services_.clock) services_.clock = real.clock;
  if (!services_.bezel) services_.bezel = real.bezel;
  if (!services_.processRuns) services_.processRuns = real.processRuns;
  if (!services_.endProcesses) services_.endProcesses = real.endProcesses;
  if (!services_.exitProcess) services_.exitProcess = real.exitProcess;
  state_.ZeroHostFed();
  lastTick_ = services_.clock();
}

Bridge::~Bridge() { CloseNetwork(); }

BridgeServices Bridge::RealServices() {
  BridgeServices s;
  // Captures this, so the returned services must not be used after the bridge is gone.
  s.send = [this](uint32_t code, uint32_t value, const void* data, uint32_t length) {
    // The client is set before the threads that send start, and closed
    // after they ended.
    return state_.netClient == nullptr ? kNotConnected
                                       : KOVRA_CLIENT_SendData(state_.netClient, 0, code, value, 0, 0, data, length);
  };
  s.runUnlessRunning = [](const std::string& path) {
    return RunProcessA(path.c_str(), nullptr, AMBREL_RUN_UNLESS_RUNNING, kShowNormal);
  };
  s.clock = [] { return plat::TickCount(); };
  s.bezel = std::make_shared<DriverBezelCommands>();
  // Only whether there is a match counts, so the size of the id array does not limit the answer.
  s.processRuns = [](const char* name) {
    uint32_t ids[256];
    return FindProcessA(name, ids, 256) > 0;
  };
  s.endProcesses = [](const char* name) { EndProcessByProcessNameA(name); };
  // _exit runs no destructors or exit handlers and flushes no stdio buffers, hence the flushes
  // first. The mask turns -1 into exit status 255.
  s.exitProcess = [](int code) {
    // Entries are written through at once; standard output may hold some.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code & 0xFF);
  };
  return s;
}

// Returns 0, kNoClient when no handle could be made, or the library's init code. The handle is
// stored once init has succeeded; after a failed init it is closed here and netClient stays null.
int Bridge::InitNetwork(const std::string& hostIp, uint16_t port) {
  KovraClientHandle client = KOVRA_CLIENT_Create();
  // Both null and the all-ones value are taken as a failed create.
  if (client == nullptr || client == reinterpret_cast<KovraClientHandle>(~uintptr_t{0})) return kNoClient;
  // The library takes plain function pointers, so the lambdas capture nothing and get the bridge
  // through the user pointer. The bridge must therefore outlive the client.
  auto onPacket = [](KovraClientHandle, uint32_t, uint32_t code, uint32_t value, uint32_t, uint32_t,
                     const uint8_t* data, uint32_t length, void* user) {
    if (user != nullptr) static_cast<Bridge*>(user)->OnHostData(code, value, data, length);
  };
  auto onDisconnect = [](KovraClientHandle, void* user) {
    if (user != nullptr) static_cast<Bridge*>(user)->OnHostDisconnect();
  };
  const int init = KOVRA_CLIENT_Init_ExA(client, hostIp.c_str(), port, onPacket, onDisconnect, nullptr, kPacketMarker,
                                         sizeof(kPacketMarker), kMaxPacketLength, this);
  if (init != 0) {
    KOVRA_CLIENT_Close(client);
    return init;
  }
  std::lock_guard lock(lock_);
  state_.netClient = client;
  return 0;
}

void Bridge::CloseNetwork() {
  KovraClientHandle client = nullptr;
  {
    std::lock_guard lock(lock_);
    // Taking the handle out under the lock makes a second call find null, so the destructor does
    // nothing after an explicit close.
    client = std::exchange(state_.netClient, nullptr);
  }
  // The disconnect callback of the close takes the lock: not held here.
  if (client != nullptr) KOVRA_CLIENT_Close(client);
}

void Bridge::RequestStop() {
  {
    std::lock_guard lock(lock_);
    // The flag is set before the event, so a thread that the event wakes and that then reads the
    // flag finds it set.
    state_.stop = true;
  }
  stopEvent_.Set();
}

bool Bridge::WaitStop(uint32_t ms) { return stopEvent_.Wait(ms); }

void Bridge::MainLoopPass() {
  const uint32_t now = services_.clock();
  // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
  // gives 0x20, that is 32 ms.
  const double passMs = static_cast<double>(static_cast<uint32_t>(now - lastTick_));
  lastTick_ = now;

  HostSnapshot snapshot;
  {
    std::lock_guard lock(lock_);
    // Read from the previous pass's snapshot, so the auto start sees a change of the link one pass
    // late.
    const bool linkUp = (previousSnapshot_.simStatus[0] & kSimLinkUpBit) != 0;
    if (AutoStartStep(state_, linkUp, passMs)) {
      if (services_.runUnlessRunning) services_.runUnlessRunning(state_.g1000Path);
      LogAndPrint("Run:%s\n", state_.g1000Path.c_str());
    }
    // Copied under the lock so that the lighting step works on one consistent set while callbacks
    // go on writing to state_.
    snapshot.switchPanel = state_.switchPanel;
    snapshot.breakerPanel = state_.breakerPanel;
    snapshot.simStatus = state_.simStatus;
    snapshot.powerBits = state_.powerBits;
    snapshot.g1000Running = state_.g1000Running;
  }

  UnitCopies units;
  CopyUnits(units_, units);

  // Runs without lock_, so network callbacks are not held up during the bezel calls made here.
  for (const BezelCall& call : LightingStep(LightingPass{snapshot, previousSnapshot_, units, previousUnits_, firstPass_})) {
    services_.bezel->Make(call);
  }

  {
    std::lock_guard lock(lock_);
    // A change seen while disconnected is not sent from here and not kept for later: the previous
    // values move on below all the same. The connect burst sends the then current running flag and
    // whole unit records instead.
    if (state_.connected && services_.send) {
      if (snapshot.g1000Running != previousSnapshot_.g1000Running) {
        services_.send(codes::CLI_BRIDGE_001, snapshot.g1000Running, nullptr, 0);
      }
      for (const BezelUnit unit : kUnitOrder) {
        // Only bit 0 of the flags byte matters here; a change in its other bits sends nothing from
        // this loop.
        const uint8_t bit = UnitBytes(units, unit)[codes::kBezelFlagsByte] & 0x01;
        if (bit != (UnitBytes(previousUnits_, unit)[codes::kBezelFlagsByte] & 0x01)) {
          services_.send(UnitCode(unit, 0x001), bit, nullptr, 0);
        }
      }
    }
  }
  previousSnapshot_ = snapshot;
  previousUnits_ = units;
  firstPass_ = false;
}

// Passes run until the stop flag is seen. signalled may be null, and then just RequestStop ends
// the loop.
void Bridge::RunMainLoop(const std::atomic<int>* signalled) {
  for (;;) {
    // The signal handler does no more than store a number; the lock and the event are used here,
    // on an ordinary thread.
    if (signalled != nullptr && signalled->load() != 0) RequestStop();
    {
      std::lock_guard lock(lock_);
      if (state_.stop) return;
    }
    MainLoopPass();
    plat::SleepMs(1);
  }
}

// Sends what differs between the units now and reported_, the copy of what was last sent. While
// disconnected it returns before touching reported_, which the next connect burst sets anew.
void Bridge::ReportPass() {
  // Under the lock: a connect's burst and the items never interleave, and
  // the items always follow from what the host got last.
  std::lock_guard lock(lock_);
  if (!state_.connected) return;
  UnitCopies current;
  CopyUnits(units_, current);
  for (const BezelUnit unit : kUnitOrder) {
    const size_t size = codes::kBezelUnits[static_cast<size_t>(unit)].recordBytes;
    const UnitChanges changes = CompareUnit(unit, UnitBytes(reported_, unit), UnitBytes(current, unit), size);
    // The whole record already carries the single items, so they are skipped for this unit.
    if (changes.wholeRecord) {
      services_.send(UnitCode(unit, 0x000), 0, UnitBytes(current, unit), static_cast<uint32_t>(size));
      continue;
    }
    for (const StateItem& item : changes.items) services_.send(item.code, item.value, nullptr, 0);
  }
  reported_ = current;
}

void Bridge::G1KDataReportThread() {
  while (!WaitStop(kReportPassMs)) ReportPass();
}

void Bridge::SendConnectBurst() {
  // ReconnectThread calls this with lock_ already held, so lock_ has to be a recursive mutex.
  std::lock_guard lock(lock_);
  // The records below are sent from reported_ itself, so the base for later comparisons is exactly
  // what the host was sent.
  CopyUnits(units_, reported_);
  services_.send(codes::CLI_BRIDGE_001, state_.g1000Running, nullptr, 0);
  services_.send(codes::INP_G1K_PFD_000, 0, &reported_.pfd, sizeof(reported_.pfd));
  services_.send(codes::INP_G1K_MFD_000, 0, &reported_.mfd, sizeof(reported_.mfd));
  services_.send(codes::INP_G1K_AUDIO_000, 0, &reported_.audio, sizeof(reported_.audio));
  services_.send(codes::SUB_VERSION_001, 1, nullptr, 0);
  for (const uint32_t code : kSubscriptions) services_.send(code, 2, nullptr, 0);
}

// Alternates between two states: connected, it waits and sends a keep-alive; not connected, it
// tries to connect and then waits for the retry interval. A stop ends either wait.
void Bridge::ReconnectThread() {
  for (;;) {
    KovraClientHandle client = nullptr;
    bool connected = false;
    uint64_t lossesBefore = 0;
    {
      std::lock_guard lock(lock_);
      if (state_.stop) return;
      connected = state_.connected;
      client = state_.netClient;
      // Remembered so that a loss during the connect attempt can be told from an earlier one: with
      // 4 here and 5 afterwards, the new connection is already gone.
      lossesBefore = losses_;
    }
    if (connected) {
      if (WaitStop(kKeepAliveMs)) return;
      // Without the lock. A client that lost its connection, or a keep-alive
      // it refuses as not connected, is a loss even when no callback told.
      const bool alive = KOVRA_CLIENT_IsConnect(client) != 0 &&
                         services_.send(codes::KEEP_ALIVE, 0, nullptr, 0) != kNotConnected;
      if (!alive) {
        std::lock_guard lock(lock_);
        MarkLost();
      }
      continue;
    }
    // Called without the lock, because the attempt can block and the callbacks need the lock
    // meanwhile.
    const int result = KOVRA_CLIENT_Connect(client);
    bool up = false;
    if (result == 0 || result == kAlreadyConnected) {
      std::lock_guard lock(lock_);
      // A loss reported after the attempt began is this connection's.
      if (!state_.stop && losses_ == lossesBefore && KOVRA_CLIENT_IsConnect(client) != 0) {
        state_.connected = true;
        // Must come before the burst: the burst's subscriptions make the host send its values, and
        // clearing afterwards could wipe them.
        state_.ZeroHostFed();
        LogAndPrint("Connected to host successful!\n");
        SendConnectBurst();
        up = true;
      }
    }
    // Applies just to a connect that returned 0, not to the already-connected code. It runs after
    // the lock is released, since the disconnect callback takes it.
    if (!up && result == 0) {
      // Connected and lost at once: the next attempt starts afresh.
      KOVRA_CLIENT_Disconnect(client);
    }
    if (WaitStop(kReconnectIntervalMs)) return;
  }
}

// The caller holds lock_. If the disconnect callback came first, connected is already false and
// the loss is counted again but not logged twice.
void Bridge::MarkLost() {
  ++losses_;
  if (state_.connected) {
    state_.connected = false;
    state_.ZeroHostFed();
    LogMessage("Disconnect the host!Reconnecting...\n");
  }
}

void Bridge::OnHostDisconnect() {
  std::lock_guard lock(lock_);
  // Counted even when connected is still false, because the loss may fall between a connect
  // attempt and the moment ReconnectThread records its success.
  ++losses_;
  state_.connected = false;
  state_.ZeroHostFed();
  // The close of an orderly stop reconnects nothing.
  if (!state_.stop) LogMessage("Disconnect the host!Reconnecting...\n");
}

// Two versions are accepted. With another one the real exitProcess ends the process at once,
// without the orderly stop of BridgeMain.
void Bridge::CheckVersion(uint32_t value) {
  if (value == kProtocolVersion || value == kOlderProtocolVersion) return;
  LogAndPrint("%s\n", VersionMismatchText(value).c_str());
  services_.exitProcess(-1);
}

// Runs under the lock OnHostData holds. Reads the path afresh; if the file does not load, or its
// path is missing or too long, the earlier path stays. With a path at hand it turns autoRun on,
// even if the configuration has it off, and starts the delay over.
void Bridge::SimulationStart() {
  IniFile config;
  if (config.Load(services_.configFile) != 0) {
    std::printf("Can not open F1_CFG.ini file!\n");
    std::fflush(stdout);
  } else {
    std::string path;
    bool tooLong = false;
    if (ReadFlight1Path(config, &path, &tooLong) == 0 && !tooLong) state_.g1000Path = path;
  }
  if (!state_.g1000Path.empty()) {
    state_.autoRun = true;
    state_.autoStartElapsedMs = 0;
    state_.autoStarted = false;
  }
}

void Bridge::HostCommand(uint32_t code, uint32_t value) {
  // Under the lock (the caller's).
  const BezelUnit unit = CommandUnit(code);
  BezelCommands& bezel = *services_.bezel;
  // Reads the units afresh on each call, so the check uses the present mode and not the main
  // loop's last copy.
  const auto unitMode = [&](BezelUnit u) {
    UnitCopies copy;
    CopyUnits(units_, copy);
    return UnitBytes(copy, u)[codes::kBezelModeByte];
  };
  // Items 0x001 and 0x003 mean the same for the three units. Higher items differ: 0x005 sets the
  // maximum backlight on the audio panel but writes an LCD report on the PFD and MFD.
  switch (code & 0xFFF) {
    case 0x001:  // backlight, only while the console tests the unit
      if (unitMode(unit) == 2) bezel.Make({BezelOp::SetBackLight, unit, value, {}});
      return;
    case 0x003: bezel.Make({BezelOp::EnterUpdateMode, unit, 0, {}}); return;
    default: break;
  }
  // Each path in this block returns, so the switch after it sees just the PFD and MFD.
  if (unit == BezelUnit::Audio) {
    switch (code & 0xFFF) {
      case 0x004:
        if (unitMode(unit) == 2) bezel.Make({BezelOp::SetTriangleLed, unit, value, {}});
        return;
      case 0x005: bezel.Make({BezelOp::SetMaxBackLight, unit, value, {}}); return;
      case 0x006: bezel.Make({BezelOp::SaveMaxBackLight, unit, 0, {}}); return;
      case 0x007: bezel.Make({BezelOp::SetTriangleLedBrightness, unit, value, {}}); return;
      case 0x008: bezel.Make({BezelOp::SaveTriangleLedBrightness, unit, 0, {}}); return;
      default: return;
    }
  }
  switch (code & 0xFFF) {
    case 0x004:
      bezel.Make({unit == BezelUnit::Pfd ? BezelOp::PfdToMfd : BezelOp::MfdToPfd, unit, 0, {}});
      return;
    case 0x005: bezel.Make({BezelOp::WriteRaw, unit, 0, LcdReport(1)}); return;
    case 0x006: bezel.Make({BezelOp::WriteRaw, unit, 0, LcdReport(2)}); return;
    case 0x007: bezel.Make({BezelOp::WriteRaw, unit, 0, LcdReport(3)}); return;
    case 0x008: bezel.Make({BezelOp::SetMaxBackLight, unit, value, {}}); return;
    case 0x009: bezel.Make({BezelOp::SaveMaxBackLight, unit, 0, {}}); return;
    default: return;
  }
}

// Called from the client's callback. The range checks come first, as they cover runs of codes;
// single codes follow, then the panel blocks.
void Bridge::OnHostData(uint32_t code, uint32_t value, const uint8_t* data, uint32_t length) {
  if (code == codes::RPT_HOST_003) {  // without the lock
    CheckVersion(value);
    return;
  }
  std::lock_guard lock(lock_);
  if (code >= codes::RPT_POWER_002 && code <= codes::RPT_POWER_026) {
    // Each code stands for one bit, counted from RPT_POWER_002: ten codes further on, n is 10,
    // which is bit 2 of byte 1.
    const uint32_t n = code - codes::RPT_POWER_002;
    SetBit(state_.powerBits[n / 8], n % 8, value != 0);
    return;
  }
  // The numeric range also spans codes between the groups, so the group digit is checked too;
  // CommandUnit then gets 1 to 3 and yields a valid unit.
  if (code >= codes::DEV_G1K_PFD_001 && code <= codes::DEV_G1K_AUDIO_008 && (code & 0xFFF) != 0x002 &&
      ((code >> 12) & 0xF) >= 1 && ((code >> 12) & 0xF) <= 3) {
    HostCommand(code, value);
    return;
  }
  switch (code) {
    case codes::SYS_SIM_003: SimulationStart(); return;
    case codes::SYS_SIM_004:
      services_.endProcesses("G1000.exe");
      services_.endProcesses("G1000Pro.exe");
      return;
    case codes::SYS_SIM_007:
      if (!plat::RequestPowerOff()) {
        std::printf("Shut down.Failed\n");
        std::fflush(stdout);
      }
      return;
    case codes::SYS_SIM_008:
      if (!plat::RequestRestart()) {
        std::printf("Restart.Failed\n");
        std::fflush(stdout);
      }
      return;
    case codes::RPT_SIM_004: SetBit(state_.simStatus[0], 1, value != 0); return;
    case codes::RPT_SIM_008:
      // Value bits 0 to 2 go to bits 5 to 7 of the first byte, value bits 3 to 6 to bits 0 to 3 of
      // the second. 0x09 thus sets bit 5 of the first and bit 0 of the second, and clears the
      // other five.
      for (unsigned b = 0; b < 3; ++b) SetBit(state_.simStatus[0], 5 + b, ((value >> b) & 1u) != 0);
      for (unsigned b = 0; b < 4; ++b) SetBit(state_.simStatus[1], b, ((value >> (3 + b)) & 1u) != 0);
      return;
    case codes::RPT_G1K_PFD_003: units_.SetPfdHostByte(value); return;
    case codes::RPT_G1K_MFD_003: units_.SetMfdHostByte(value); return;
    case codes::RPT_G1K_AUDIO_003: units_.SetAudioHostByte(value); return;
    case codes::RPT_G1K_PFD_002:
    case codes::RPT_G1K_MFD_002:
    case codes::RPT_G1K_AUDIO_002: {
      // The whole record is the first answer to the unit's subscription. Its
      // DeviceMode is taken as the mode report's value: a mode the host got
      // after our records and before our subscriptions (a console test page
      // that set it just then) is reported no other way, and the unit would
      // never follow the host's backlight.
      const auto unit = static_cast<BezelUnit>(((code >> 12) & 0xF) - 3);
      // The mode byte is read only from a complete record; a longer one is accepted and its tail
      // ignored.
      if (data == nullptr || length < codes::kBezelUnits[static_cast<size_t>(unit)].recordBytes) return;
      const uint8_t mode = data[codes::kBezelModeByte];
      if (unit == BezelUnit::Pfd) units_.SetPfdHostByte(mode);
      if (unit == BezelUnit::Mfd) units_.SetMfdHostByte(mode);
      if (unit == BezelUnit::Audio) units_.SetAudioHostByte(mode);
      return;
    }
    case codes::RPT_SWITCH_PANEL_001: SetBit(state_.switchPanel[kPanelOnlineByte], 0, value != 0); return;
    case codes::RPT_SWITCH_PANEL_019:
      // Stored low byte first, whatever the machine's byte order: 0x1234 becomes 0x34, 0x12. Bits
      // above 16 are dropped.
      plat::StoreLE<uint16_t>(state_.switchPanel.data() + kDimmerByte, static_cast<uint16_t>(value));
      return;
    default: break;
  }
  // The panel items both blocks take: the whole block (at least its length,
  // the rest ignored), DeviceMode and the full-report count.
  const auto panelItem = [&](uint8_t* block, size_t size, uint32_t item) {
    switch (item) {
      case 0x002:
        if (data != nullptr && length >= size) std::memcpy(block, data, size);
        return true;
      case 0x003: block[kPanelModeByte] = static_cast<uint8_t>(value); return true;
      case 0x004: block[kPanelReportCountByte] = static_cast<uint8_t>(value); return true;
      default: return false;
    }
  };
  // Clearing the low 12 bits leaves the group, so one comparison covers the panel's items.
  if ((code & ~0xFFFu) == (codes::RPT_SWITCH_PANEL_002 & ~0xFFFu) &&
      panelItem(state_.switchPanel.data(), state_.switchPanel.size(), code & 0xFFF)) {
    return;
  }
  if ((code & ~0xFFFu) == (codes::RPT_BREAKER_PANEL_002 & ~0xFFFu) &&
      panelItem(state_.breakerPanel.data(), state_.breakerPanel.size(), code & 0xFFF)) {
    return;
  }
  switch (code) {
    case codes::RPT_POWER_001:
      // The length must match exactly here, unlike the panel blocks.
      if (data != nullptr && length == state_.powerBits.size()) {
        std::memcpy(state_.powerBits.data(), data, state_.powerBits.size());
      }
      return;
    default:  // RPT_SIM_001, the fault reports, RPT_ELEC_MODEL_001 and the rest: no effect
      return;
  }
}

void Bridge::G1000WatchPass() {
  // The process search runs before the lock is taken. The main loop sends the flag to the host
  // when it changes.
  const bool running = services_.processRuns("G1000.exe") || services_.processRuns("G1000Pro.exe");
  std::lock_guard lock(lock_);
  state_.g1000Running = running ? 1 : 0;
}

void Bridge::F1G1000MonitorThread() {
  for (;;) {
    {
      std::lock_guard lock(lock_);
      if (state_.stop) return;
    }
    G1000WatchPass();
    if (WaitStop(kG1000WatchMs)) return;
  }
}

namespace {

// Freed after an orderly stop, once the driver and the network client,
// which call into it from their threads, are closed.
Bridge* g_bridge = nullptr;

// SIGTERM and SIGINT (a service manager, a terminal, the demo) stop the
// bridge in order: the main loop sees the flag.
std::atomic<int> g_stopSignal{0};

// A signal handler may do very little; storing to a lock-free atomic is allowed, taking a mutex is
// not.
extern "C" void OnStopSignal(int) { g_stopSignal.store(1); }
static_assert(std::atomic<int>::is_always_lock_free, "the stop signal stores a flag");

}  // namespace

int BridgeMain() {
  plat::OnStopSignals(&OnStopSignal);
  // Static, so the lock is also held through the early returns and until the process ends.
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
    // A path that was too long has been cleared by ReadFlight1Path, so it is replaced by the
    // installed program just like a missing one.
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

  // The reconnect thread waits for the network client before it runs.
  plat::Event startReconnect(true, false);
  plat::Event reconnectEnded(true, false);
  std::thread reconnect;
  std::thread monitor;
  std::thread report;
  // After the stop: a connect attempt of the reconnect thread, which waits up
  // to 5000 ms for a host that does not answer, is cut short.
  auto joinReconnect = [&] {
    if (!reconnect.joinable()) return;
    KovraClientHandle client = nullptr;
    {
      std::lock_guard lock(bridge.Lock());
      client = state.netClient;
    }
    kovra::CutConnectsUntilEnded(client, reconnectEnded);
    reconnect.join();
  };
  // Common way out once the bezels are open. The stop is requested before the joins, because the
  // threads loop until they see it. The caller lists the threads already started.
  auto failAfterOpen = [&](std::initializer_list<std::thread*> threads) {
    {
      std::lock_guard lock(bridge.Lock());
      state.connected = false;
    }
    bridge.RequestStop();
    for (std::thread* t : threads) {
      if (t == &reconnect) {
        joinReconnect();
      } else if (t->joinable()) {
        t->join();
      }
    }
    CloseAllQN1KDevice();
    return -1;
  };

  try {
    reconnect = std::thread([&bridge, &startReconnect, &reconnectEnded] {
      startReconnect.Wait();
      bridge.ReconnectThread();
      reconnectEnded.Set();
    });
  } catch (const std::system_error& e) {
    LogAndPrint("Create reconnect thread error!Error code:%d,exit now!\n", e.code().value());
    return failAfterOpen({});
  }

  const int init = bridge.InitNetwork(hostIp, static_cast<uint16_t>(port));
  if (init == Bridge::kNoClient) {
    // The reconnect thread still waits for this event, and no stop request wakes that wait;
    // without it the join in failAfterOpen would never return.
    startReconnect.Set();
    LogAndPrint("Create network handle error!Exit now!\n");
    return failAfterOpen({&reconnect});
  }
  if (init != 0) {
    startReconnect.Set();
    const int result = failAfterOpen({&reconnect});
    LogAndPrint("Initializes the network failure(%d)!Exit now!\n", init);
    return result;
  }
  startReconnect.Set();
  try {
    monitor = std::thread([&bridge] { bridge.F1G1000MonitorThread(); });
  } catch (const std::system_error& e) {
    LogAndPrint("Create F1 G1000 Monitor thread error!Error code:%d,exit now!\n", e.code().value());
    const int result = failAfterOpen({&reconnect});
    // After the joins, since the reconnect thread uses the client handle without the lock.
    bridge.CloseNetwork();
    return result;
  }
  try {
    report = std::thread([&bridge] { bridge.G1KDataReportThread(); });
  } catch (const std::system_error& e) {
    LogAndPrint("Create G1K Data ReportThread thread error!Error code:%d,exit now!\n", e.code().value());
    const int result = failAfterOpen({&reconnect, &monitor});
    bridge.CloseNetwork();
    return result;
  }

  std::string g1000Path;
  {
    // The network is already running, and SimulationStart may replace the path from a callback.
    std::lock_guard lock(bridge.Lock());
    g1000Path = state.g1000Path;
  }
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (!ec) CopyJoystickMap(g1000Path, here);

  bridge.RunMainLoop(&g_stopSignal);
  // Only a stop signal ends the loop. Every wait is woken (a connect to the
  // host cut short): the threads end, then the bezel driver and the network
  // client close (their threads call into the bridge), then the bridge and
  // the lock go.
  joinReconnect();
  monitor.join();
  report.join();
  CloseAllQN1KDevice();
  bridge.CloseNetwork();
  delete g_bridge;
  g_bridge = nullptr;
  instance.Release();
  std::fflush(stdout);
  return 0;
}

}  // namespace bridge
