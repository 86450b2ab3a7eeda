// VantorIn: the module the simulator loads into its own process. It writes
// A2AAndGPSData every visual frame into the shared module record, and serves
// one link channel per link process: a hidden window takes the links'
// connect messages and a reader thread per channel carries out the packets.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "SimConnect.h"
#include "SimModule.h"
#include "platform/bytes.h"
#include "platform/event.h"
#include "platform/export.h"
#include "variables.h"
#include "vantor/channel.h"
#include "vantor/endpoint.h"

FTD_API void DLLStart(void);
FTD_API void DLLStop(void);

extern "C" {
FTD_EXPORT SimGaugeInterface* Panels = nullptr;
FTD_EXPORT SimModuleImport ImportTable[2] = {{kSimImportGaugeInterface, nullptr}, {0, nullptr}};
FTD_EXPORT SimModuleLinkage Linkage = {0x13, DLLStart, DLLStop, 0, 0, 0x900, nullptr};
}

namespace vantorin {
namespace {

// The module's version resource: a marker in the file's own bytes that the
// console's installer reads to decide whether an installed copy is older.
// "VS_VERSION_INFO\0", then key and value texts, each ended by a zero
// byte, and an empty key at the end.
#define VANTORIN_STRING_BLOCK "\\StringFileInfo\\080404b0\\"
[[gnu::used]] const char kVersionResource[] =
    "VS_VERSION_INFO\0"
    VANTORIN_STRING_BLOCK "ProductName\0Vantor In\0"
    VANTORIN_STRING_BLOCK "FileDescription\0In-simulator module of the training device\0"
    VANTORIN_STRING_BLOCK "FileVersion\0" VANTORIN_FILE_VERSION "\0"
    VANTORIN_STRING_BLOCK "ProductVersion\0" VANTORIN_FILE_VERSION "\0"
    "";
#undef VANTORIN_STRING_BLOCK

using vantor::CCriticalSectionLock;
using vantor::CMutexLock;
using vantor::LockGuard;

// SimConnect ids of the module.
constexpr DWORD kEventSimStart = 30003;
constexpr DWORD kEventSimStop = 30004;
constexpr DWORD kDefEngines = 0;
constexpr DWORD kDefTitle = 1;
constexpr DWORD kRequestFrame = 0;
constexpr DWORD kRequestTitle = 1;
constexpr DWORD kRequestAircraftLoaded = 2;

constexpr uint32_t kWindowPollMs = 100;
constexpr uint32_t kWindowStopWaitMs = 10000;

// One channel's reader thread. It starts held at its gate and runs once the
// gate opens (at once while a simulation runs, else at the next "SimStart").
struct Reader {
  uint32_t atom = 0;
  std::string name;
  plat::Event gate{true, false};
  std::atomic<bool> done{false};
  std::thread thread;
};

struct ModuleState {
  // Created at load.
  CMutexLock moduleDataMutex;
  CCriticalSectionLock readerMapLock;
  CCriticalSectionLock gaugeCallLock;

  // GPS callbacks.
  SimPanelCCallback* gpsPanel = nullptr;
  SimAircraftCCallback* gpsAircraft = nullptr;

  // Values, ids and the module's own record (under gaugeCallLock).
  Variables vars;

  // Window.
  vantor::HiddenWindow window;
  uint32_t connectMessage = 0;
  std::thread windowThread;
  std::atomic<bool> windowRun{false};
  plat::Event windowEnded{true, false};

  vantor::SharedMemory moduleData;
  std::atomic<bool> simStarted{false};
  std::atomic<bool> stopping{false};

  // Under readerMapLock.
  std::set<uint32_t> connectedAtoms;
  std::map<uint32_t, Reader*> heldReaders;
  std::map<std::string, uint32_t> atomTable;  // the module's atoms by name
  uint32_t nextAtom = 0xC000;
  std::vector<std::unique_ptr<Reader>> readers;
};

// Lives as long as the process: reader threads may be ended only by the
// module's stop, and the simulator never unloads a module.
ModuleState& M() {
  static ModuleState* state = new ModuleState;
  return *state;
}

// Load-time statics: the module record's mutex.
struct LoadInit {
  LoadInit() { M().moduleDataMutex.Create(vantor::kModuleDataMutexName); }
} gLoadInit;

// The message boxes of a library without a window: one log line each.
void MessageBoxLine(const char* text) {
  std::printf("VantorIn: %s\n", text);
  std::fflush(stdout);
}

// ---- reader threads ------------------------------------------------------------
void HandlePacket(ModuleState& m, uint32_t atom, uint32_t id, const uint8_t* p, uint32_t len) {
  switch (id) {
    case vantor::kLinkKeepAlive: return;
    case vantor::kLinkSetA2AVariable:
      if (len >= 12) {
        LockGuard g(m.gaugeCallLock);
        SetA2AVariable(m.vars, plat::LoadLE<uint32_t>(p), plat::LoadLE<double>(p + 4));
      }
      return;
    case vantor::kLinkSetGpsNumber:
      if (len >= 12 && plat::LoadLE<uint32_t>(p) < kGpsCount) {
        LockGuard g(m.gaugeCallLock);
        SetGpsNumber(m.vars, plat::LoadLE<uint32_t>(p), plat::LoadLE<double>(p + 4));
      }
      return;
    case vantor::kLinkSetGpsString:
      if (len >= 5 && plat::LoadLE<uint32_t>(p) < kGpsCount) {
        const char* text = reinterpret_cast<const char*>(p + 4);
        size_t n = ::strnlen(text, len - 4);
        if (n < len - 4 && n < 260) {  // the text ends inside the payload
          LockGuard g(m.gaugeCallLock);
          SetGpsText(m.vars, plat::LoadLE<uint32_t>(p), text);
        }
      }
      return;
    default:
      // Key events included: the link never sends one, so none is carried
      // out; like every unknown packet it is only traced.
      std::printf("ATOM:%d,PACKET_ID:0x%x\n", static_cast<int>(atom), id);
      std::fflush(stdout);
      return;
  }
}

void RunChannel(ModuleState& m, Reader& r) {
  vantor::SharedMemory memory;
  void* view = memory.Create(vantor::ChannelObjectName(r.name, vantor::kChannelMappingSuffix),
                             vantor::kChannelMappingSize);
  if (!view) return;
  auto* header = static_cast<vantor::PacketRingHeader*>(view);
  CMutexLock mutex;
  mutex.Create(vantor::ChannelObjectName(r.name, vantor::kChannelMutexSuffix));
  std::string eventName = vantor::ChannelObjectName(r.name, vantor::kChannelEventSuffix);
  vantor::CVantorInCB ring;
  int rc;
  {
    LockGuard g(mutex);
    vantor::PrepareRingHeader(header);
    rc = ring.Init(header, vantor::kRingDataSize, &mutex, eventName.c_str());
  }
  if (rc != vantor::kResultOk || !mutex.IsOpen()) return;
  uint8_t payload[vantor::kMaxPacketPayload];
  for (;;) {
    uint32_t id = 0, len = sizeof payload;
    if (ring.TakePacket(&id, &len, payload, vantor::kTakeWaitMs, &m.stopping) != vantor::kTakeOk) break;
    HandlePacket(m, r.atom, id, payload, len);
  }
}

void ReaderMain(Reader* r) {
  ModuleState& m = M();
  r->gate.Wait();
  if (!m.stopping) RunChannel(m, *r);
  // The atom is free again before the exit is traced, so a connect message
  // sent after the trace starts a new reader.
  {
    LockGuard g(m.readerMapLock);
    m.connectedAtoms.erase(r->atom);
    auto it = m.heldReaders.find(r->atom);
    if (it != m.heldReaders.end() && it->second == r) m.heldReaders.erase(it);
  }
  std::printf("ATOM:%d,Exit\n", static_cast<int>(r->atom));
  std::fflush(stdout);
  r->done = true;
}

// Joins readers that have ended. Under readerMapLock.
void PruneReaders(ModuleState& m) {
  for (auto it = m.readers.begin(); it != m.readers.end();) {
    if ((*it)->done) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = m.readers.erase(it);
    } else {
      ++it;
    }
  }
}

void OnConnect(ModuleState& m, std::string_view atomName) {
  LockGuard g(m.readerMapLock);
  PruneReaders(m);
  auto [slot, added] = m.atomTable.emplace(std::string(atomName), 0);
  if (added) slot->second = m.nextAtom++;
  uint32_t atom = slot->second;
  if (!m.connectedAtoms.insert(atom).second) return;  // its reader runs
  auto r = std::make_unique<Reader>();
  r->atom = atom;
  r->name = std::string(atomName);
  try {
    r->thread = std::thread(ReaderMain, r.get());
  } catch (const std::system_error&) {
    m.connectedAtoms.erase(atom);  // a later connect message tries again
    return;
  }
  if (m.simStarted) r->gate.Set();
  else m.heldReaders[atom] = r.get();
  m.readers.push_back(std::move(r));
}

// Ends every reader, held ones included, and waits for them.
void StopReaders(ModuleState& m) {
  m.stopping = true;
  std::vector<std::unique_ptr<Reader>> all;
  {
    LockGuard g(m.readerMapLock);
    for (auto& r : m.readers) r->gate.Set();
    all.swap(m.readers);
  }
  for (auto& r : all)
    if (r->thread.joinable()) r->thread.join();
  LockGuard g(m.readerMapLock);
  m.heldReaders.clear();
  m.connectedAtoms.clear();
}

// ---- window thread ----------------------------------------------------------------
void WindowMain() {
  ModuleState& m = M();
  while (m.windowRun) {
    m.window.PumpOne(kWindowPollMs, [&m](uint32_t message, std::string_view atom, uint32_t) -> int64_t {
      if (message == m.connectMessage && !atom.empty()) OnConnect(m, atom);
      return 0;
    });
  }
  m.window.Destroy();
  m.windowEnded.Set();
}

// ---- simulator messages --------------------------------------------------------------
void OnSimStart(ModuleState& m) {
  HANDLE sim = m.vars.sim;
  SimConnect_RequestDataOnSimObject(sim, kRequestFrame, kDefEngines, SIMCONNECT_OBJECT_ID_USER,
                                    SIMCONNECT_PERIOD_VISUAL_FRAME, 0);
  SimConnect_RequestDataOnSimObjectType(sim, kRequestTitle, kDefTitle, 0, SIMCONNECT_SIMOBJECT_TYPE_USER);
  SimConnect_RequestSystemState(sim, kRequestAircraftLoaded, "AircraftLoaded");
  // The ids are looked up before held readers start, so that packets queued
  // before the start reach their variables.
  {
    LockGuard g(m.gaugeCallLock);
    RegisterGPSProperties(m.vars, m.gpsPanel);
    RegisterA2AVariables(m.vars);
  }
  m.simStarted = true;
  LockGuard g(m.readerMapLock);
  for (auto& [atom, r] : m.heldReaders) r->gate.Set();
  m.heldReaders.clear();
}

void OnFrame(ModuleState& m) {
  vantor::A2AAndGPSData copy;
  {
    LockGuard g(m.gaugeCallLock);
    CollectA2AAndGPSData(m.vars);
    copy = m.vars.record;
  }
  void* view = m.moduleData.View();
  if (view && m.moduleData.Size() >= sizeof copy) {
    LockGuard g(m.moduleDataMutex);
    std::memcpy(view, &copy, sizeof copy);
  }
}

void LinkInDispatch(SIMCONNECT_RECV* data, DWORD size, void*) {
  ModuleState& m = M();
  if (!data || size < sizeof(SIMCONNECT_RECV)) return;
  switch (data->dwID) {
    case SIMCONNECT_RECV_ID_EXCEPTION:
      if (size >= sizeof(SIMCONNECT_RECV_EXCEPTION)) {
        auto* e = static_cast<SIMCONNECT_RECV_EXCEPTION*>(data);
        std::printf("\n\n***** EXCEPTION=%d  SendID=%d  uOffset=%d  cbData=%d\n", static_cast<int>(e->dwException),
                    static_cast<int>(e->dwSendID), static_cast<int>(e->dwIndex), static_cast<int>(size));
        std::fflush(stdout);
      }
      break;
    case SIMCONNECT_RECV_ID_OPEN:
      if (size >= sizeof(SIMCONNECT_RECV_OPEN)) {
        auto* o = static_cast<SIMCONNECT_RECV_OPEN*>(data);
        std::printf("Open: AppName=\"%.*s\"  AppVersion=%d.%d.%d.%d  SimConnectVersion=%d.%d.%d.%d\n",
                    static_cast<int>(::strnlen(o->szApplicationName, sizeof o->szApplicationName)),
                    o->szApplicationName, static_cast<int>(o->dwApplicationVersionMajor),
                    static_cast<int>(o->dwApplicationVersionMinor), static_cast<int>(o->dwApplicationBuildMajor),
                    static_cast<int>(o->dwApplicationBuildMinor), static_cast<int>(o->dwSimConnectVersionMajor),
                    static_cast<int>(o->dwSimConnectVersionMinor), static_cast<int>(o->dwSimConnectBuildMajor),
                    static_cast<int>(o->dwSimConnectBuildMinor));
        std::fflush(stdout);
      }
      break;
    case SIMCONNECT_RECV_ID_EVENT:
      if (size >= sizeof(SIMCONNECT_RECV_EVENT)) {
        auto* e = static_cast<SIMCONNECT_RECV_EVENT*>(data);
        if (e->uEventID == kEventSimStart) OnSimStart(m);
        else if (e->uEventID == kEventSimStop) m.simStarted = false;
      }
      break;
    case SIMCONNECT_RECV_ID_SIMOBJECT_DATA:
      if (size >= sizeof(SIMCONNECT_RECV_SIMOBJECT_DATA) &&
          static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA*>(data)->dwRequestID == kRequestFrame)
        OnFrame(m);
      break;
    case SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE:
      if (size >= sizeof(SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE)) {
        auto* d = static_cast<SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE*>(data);
        if (d->dwRequestID != kRequestTitle) break;
        char* text = nullptr;
        DWORD len = 0;
        if (SimConnect_RetrieveString(data, size, &d->dwData, &text, &len) != S_OK) text = nullptr;
        LockGuard g(m.gaugeCallLock);
        SetAircraftTitle(m.vars, text ? text : "");
      }
      break;
    case SIMCONNECT_RECV_ID_SYSTEM_STATE:
      if (size >= sizeof(SIMCONNECT_RECV_SYSTEM_STATE)) {
        auto* st = static_cast<SIMCONNECT_RECV_SYSTEM_STATE*>(data);
        if (st->dwRequestID != kRequestAircraftLoaded) break;
        LockGuard g(m.gaugeCallLock);
        SetAircraftPath(m.vars, st->szString, sizeof st->szString);
      }
      break;
    case SIMCONNECT_RECV_ID_QUIT: break;
    default:
      std::printf("Unkown ID:%d.\n", static_cast<int>(data->dwID));
      std::fflush(stdout);
      break;
  }
}

// ---- start and stop --------------------------------------------------------------
void Start() {
  ModuleState& m = M();
  SimGaugeInterface* gauge = Panels;
  if (!gauge) return;
  ImportTable[0].fnptr = gauge;
  m.vars.gauge = gauge;

  m.gpsPanel = gauge->panel_get_registered_c_callback ? gauge->panel_get_registered_c_callback("fs9gps") : nullptr;
  if (!m.gpsPanel) return MessageBoxLine("Error! Can not find fs9gps module!");
  m.gpsAircraft = m.gpsPanel->CreateAircraftCCallback(0);
  if (!m.gpsAircraft) return MessageBoxLine("Error! Create aircraft callback fail!");
  SimGaugeCCallback* gps = m.gpsAircraft->CreateGaugeCCallback();
  if (!gps) return MessageBoxLine("Error! Create gauge callback fail!");
  {
    LockGuard g(m.gaugeCallLock);
    m.vars.gps = gps;
  }

  m.stopping = false;
  m.connectMessage = vantor::LinkConnectMessage();
  if (!m.window.Create()) return MessageBoxLine("Error! Create WindThread fail!");
  m.windowRun = true;
  m.windowEnded.Reset();
  try {
    m.windowThread = std::thread(WindowMain);
  } catch (const std::system_error&) {
    m.windowRun = false;
    m.window.Destroy();
    return MessageBoxLine("Error! Create WindThread fail!");
  }

  {
    LockGuard g(m.readerMapLock);
    m.connectedAtoms.clear();
    m.heldReaders.clear();
  }
  if (!m.moduleDataMutex.IsOpen()) m.moduleDataMutex.Create(vantor::kModuleDataMutexName);
  m.moduleData.Create(vantor::kModuleDataMappingName, vantor::kModuleDataMappingSize);

  HANDLE sim = nullptr;
  if (SimConnect_Open(&sim, "VantorIn SimConnect", nullptr, 0, nullptr, SIMCONNECT_OPEN_CONFIGINDEX_LOCAL) != S_OK)
    return;
  {
    LockGuard g(m.gaugeCallLock);
    m.vars.sim = sim;
  }
  SimConnect_SubscribeToSystemEvent(sim, kEventSimStart, "SimStart");
  SimConnect_SubscribeToSystemEvent(sim, kEventSimStop, "SimStop");
  for (uint32_t i = 0; i < kA2ACount; ++i) {
    const A2AEntry& e = kA2AVariableTable[i];
    if (e.kind == A2AKind::kSimVar)
      SimConnect_AddToDataDefinition(sim, i, e.name, e.unit, SIMCONNECT_DATATYPE_FLOAT64, 0, SIMCONNECT_UNUSED);
  }
  SimConnect_AddToDataDefinition(sim, kDefEngines, "NUMBER OF ENGINES", "Number", SIMCONNECT_DATATYPE_FLOAT64, 0,
                                 SIMCONNECT_UNUSED);
  SimConnect_AddToDataDefinition(sim, kDefTitle, "TITLE", nullptr, SIMCONNECT_DATATYPE_STRINGV, 0, SIMCONNECT_UNUSED);
  SimConnect_CallDispatch(sim, LinkInDispatch, nullptr);
}

void Stop() {
  ModuleState& m = M();
  if (m.windowThread.joinable()) {
    m.windowRun = false;
    if (m.windowEnded.Wait(kWindowStopWaitMs)) m.windowThread.join();
    else m.windowThread.detach();  // cannot happen: the window polls every 100 ms
  }
  // Readers end before the stop returns, so the module can go.
  StopReaders(m);
  if (Panels && Panels->panel_register_c_callback) Panels->panel_register_c_callback("fs9gps", nullptr);
  HANDLE sim;
  {
    LockGuard g(m.gaugeCallLock);
    sim = m.vars.sim;
    m.vars.sim = nullptr;
  }
  if (sim) SimConnect_Close(sim);
  m.simStarted = false;
  // Nothing writes the module record any more: its mapping and mutex go, so
  // an orderly stop of the simulator leaves no named object of the module.
  m.moduleData.Close();
  m.moduleDataMutex.Close();
}

}  // namespace
}  // namespace vantorin

FTD_API void DLLStart(void) { vantorin::Start(); }
FTD_API void DLLStop(void) { vantorin::Stop(); }
