// Strandel_CAN: the host server. Joins the CAN cockpit devices and the
// simulator link, publishes the simulator digest, runs the exchange threads
// and supervises them every 50 ms until the control-loading thread asks it to
// stop. Messages go to standard output.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "hostcore/c172_bind.h"
#include "hostcore/c172_systems.h"
#include "hostcore/cockpit_reader.h"
#include "hostcore/da42ng_link.h"
#include "hostcore/host_globals.h"
#include "hostcore/host_seams.h"
#include "hostcore/host_state.h"
#include "hostcore/radio_host.h"
#include "hostcore/sim_reader.h"
#include "hostcore/supervision.h"
#include "navaids/Navrell.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_memory.h"
#include "platform/single_instance.h"
#include "platform/stop_signals.h"
#include "platform/thread_name.h"
#include "qncanhid/qncanhid.h"
#include "vantor/vantor.h"

namespace {

using namespace hostcore;

// The exit code of a copy that already runs and of a failed start step.
constexpr int kFatalExit = -1;

// A fatal step's message: the text, the decimal error code and an end of
// line.
void PrintFatal(const char* message, int code) {
  std::printf("%s%d\n", message, code);
  std::fflush(stdout);
}

// What the start has brought up so far. Every way out ends it, a fatal
// step's too, so that the host leaves none of its locks and named objects
// behind (the link's module record and mutex, the control-loading thread's
// memory and mutex, the digest mapping and the instance lock go with their
// owners as the program returns).
struct StartedParts {
  bool devicesOpen = false;    // OpenAllQNDevice called
  bool linkStarted = false;    // TVLVANTOR_StartLink called
  bool networkStarted = false;
  HostThreadSet* threads = nullptr;

  // The threads first (they end on the quit flag), then the network service
  // (its callbacks and publisher use the host's objects), then the link and
  // the devices.
  void End(std::recursive_mutex& lock) {
    if (threads != nullptr) {
      // A reason already given stays.
      int32_t none = 0;
      Host().quitFlag.compare_exchange_strong(none, kQuitAsked);
      threads->JoinAll();
    }
    if (networkStarted) StopHostNetService();
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (linkStarted) TVLVANTOR_StopLink();
    if (devicesOpen) CloseAllQNDevice();
    Navrell::Shutdown();
  }
};

std::string OwnExecutableName() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "Strandel_CAN";
  path[n] = '\0';
  return plat::PathFileName(path);
}

void ReadSimRecords(uint8_t* simData, uint8_t* g1000Data, uint8_t* a2aData) {
  TVLVANTOR_ReadData(0, vantor::kSimDataSize, simData);
  TVLVANTOR_ReadG1000Data(0, vantor::kG1000DataSize, g1000Data);
  TVLVANTOR_ReadA2AAndGPSData(0, vantor::kA2AAndGPSDataSize, a2aData);
}

// Read under HostStateLock.
uint16_t HostFaultWord() { return Host().faultWord; }
bool HostUseElecModel() { return Host().useElecModel != 0; }

// The device of a radio step; 0 for the other steps.
uint32_t RadioStepDevice(CockpitStep step) {
  switch (step) {
    case CockpitStep::Kma26: return 0x2017;
    case CockpitStep::Kx155a1: return 0x2018;
    case CockpitStep::Kx155a2: return 0x2019;
    case CockpitStep::Kr87: return 0x201B;
    case CockpitStep::Kt76c: return 0x201D;
    case CockpitStep::Kap140: return 0x201A;
    case CockpitStep::Kn62a: return 0x201C;
    default: return 0;
  }
}

// The C172R exchange steps of the cockpit reading thread: the systems steps
// over the CAN driver, the link and the electrical model, and the radio
// stack. The frame calls them without holding the lock; each step takes it
// around what it shares.
class HostCockpitSteps final : public CockpitSteps {
 public:
  HostCockpitSteps() : systems_(Bindings()) {}

  void ElectricalModel(CockpitFrame& frame, std::recursive_mutex& lock) override {
    systems_.ElectricalModelOn(frame, lock);
  }

  void Run(CockpitStep step, CockpitFrame& frame, std::recursive_mutex& lock) override {
    const uint32_t code = RadioStepDevice(step);
    if (code == 0) {
      systems_.RunOn(static_cast<c172::C172Step>(step), frame, lock);
      return;
    }
    DeviceCopies* d = frame.Device(code);
    if (d == nullptr) return;
    HostRadioStep(code,
                  MakeRadioPass(plat::TickCount(), frame.simRunning, frame.g1000Data.data(),
                                frame.g1000DataPrev.data(), frame.a2aData.data(), frame.a2aDataPrev.data(),
                                frame.elecOutput.data(), frame.elecOutputPrev.data()),
                  MakeRadioUnit(d->current.data(), d->previous.data(), d->current.size(), d->ready, d->forceSend));
  }

 private:
  c172::C172Bindings Bindings() {
    c172::C172Bindings b;
    b.driver = &driver_;
    b.link = &link_;
    b.model = &model_;
    b.lamps = &lamps_;
    b.warnState = &c172::HostWarnPanelState();
    b.clock = [] { return plat::TickCount(); };
    b.faultWord = &HostFaultWord;
    b.useElecModel = &HostUseElecModel;
    // The report publisher reads the same five bytes.
    b.powerStateBits = Host().powerStateBits;
    return b;
  }

  c172::QncanC172Driver driver_;
  c172::VantorC172Link link_;
  c172::AmpfordC172Model model_;
  c172::HostLampWordStore lamps_;
  c172::C172Systems systems_;
};

void CockpitThread() {
  plat::NameThisThread("vxbd-read");
  HostCockpitSteps steps;
  VxbdReadThread(HostCockpitSources(&ReadSimRecords), steps);
}

// The C172R simulator reading thread: runs while the quit flag is clear and
// the model is not the DA42NG.
void SimReadThread() {
  plat::NameThisThread("p3d-read");
  c172::AmpfordC172Model model;
  c172::QncanC172Driver driver;
  c172::SimReaderSources sources = c172::HostSimReaderSources();
  sources.keepRunning = [] {
    const HostGlobals& g = Host();
    return g.quitFlag.load() == 0 && g.aircraftModel.load() != kModelDa42ng;
  };
  sources.readSimData = [](uint8_t* simData) { TVLVANTOR_ReadData(0, vantor::kSimDataSize, simData); };
  sources.faultWord = &HostFaultWord;
  sources.useElecModel = &HostUseElecModel;
  sources.model = &model;
  sources.driver = &driver;
  c172::P3DReadThread(sources);
}

// The DA42NG cockpit thread over the host's quit flag, model byte and digest.
void Da42ngThread() {
  plat::NameThisThread("da42ng");
  HostGlobals& g = Host();
  HostDA42NGThread(g.quitFlag, g.aircraftModel, g.digest.data());
}

// SIGTERM and SIGINT (a service manager, a terminal, the demo) end the host
// as the quit flag does: the loop ends and everything is closed in order.
// A quit the control-loading thread raised before stays what it was.
extern "C" void OnStopSignal(int) {
  int32_t none = 0;
  Host().quitFlag.compare_exchange_strong(none, kQuitAsked);
}

// Whether a process named "Prepar3D.exe" runs. The process found is
// remembered and the process list is read again only once it is gone, so a
// pass costs one look at /proc/PID while the simulator runs, whatever the
// number of processes on the machine. Called from the supervision loop only.
bool Prepar3dRunning() {
  static uint32_t known = 0;
  if (plat::ProcessStillMatches(known, "Prepar3D.exe")) return true;
  uint32_t ids[256];
  const int n = TVLVANTOR_FindProcess("Prepar3D.exe", ids, 256);
  known = n > 0 ? ids[0] : 0;
  return n > 0;
}

int OpenDevices(uint32_t channelMask) {
  return OpenAllQNDevice(&hostcore::OnDeviceReport, nullptr, channelMask, nullptr);
}

int HostMain() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  HostGlobals& g = Host();
  // After the globals exist: the handler only stores the quit flag.
  static_assert(std::atomic<int32_t>::is_always_lock_free, "the stop signal stores the quit flag");
  plat::OnStopSignals(&OnStopSignal);
  g.aircraftModel.store(kModelC172G1000);
  std::recursive_mutex& lock = HostStateLock();

  plat::SingleInstanceLock instance;
  if (CheckSingleInstance(instance, OwnExecutableName()) == InstanceCheck::AlreadyRunning) {
    return kFatalExit;
  }
  // The shutdown privilege has no Linux form: power commands come from a
  // setting of the power layer.

  // A start that fails on its configuration file says so in its exit code.
  constexpr int kConfigFailed = 1;
  if (!LoadComPresets()) return kConfigFailed;

  const Prepar3dCandidates candidates = FindPrepar3dCandidates(plat::RegistryStore::FromSetting());
  HostSettings settings;
  if (ReadHostSettings(settings, candidates) != ConfigReadResult::Ok) return kConfigFailed;
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    g.ApplySettings(settings);
  }

  AutoStartPrepar3d(settings.autoRun, settings.path, settings.param,
                    [](const std::string& path, const std::string& params) {
                      return TVLVANTOR_RunProcess(path.c_str(), params.c_str(), 1, 1);
                    });

  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    g.digest.fill(0);
    g.pfd = BezelStateRecord{};
    g.mfd = BezelStateRecord{};
    g.audio = AudioPanelStateRecord{};
  }

  CanDriverHooks hooks;
  hooks.requestFullReport = &RequestFullReport;
  hooks.getSameDeviceNumber = &GetSameQNDeviceNumber;
  HostDeviceBlocks().SetDriverHooks(hooks);
  StartedParts started;
  // A fatal step: its message, then what was started is ended.
  auto fatal = [&](const char* message, int code) {
    PrintFatal(message, code);
    started.End(lock);
    return kFatalExit;
  };

  uint32_t channelMask = 3;
  started.devicesOpen = true;
  if (const int rc = OpenDevices(channelMask); rc != 0) return fatal("Can not link hardware! Error code: ", rc);

  started.linkStarted = true;
  if (const int rc = TVLVANTOR_StartLink(); rc != 0) return fatal("Can not link p3d! Error code: ", rc);

  if (const int rc = StartHostNetService(settings.port); rc != 0) {
    std::printf("Network initialization failed! Error code:%d.\n", rc);
  }
  started.networkStarted = true;

  static plat::SharedMemory digestMapping;
  if (!digestMapping.Create(kSimDigestMappingName, kSimDigestSize)) {
    std::printf("Could not create file mapping object (%d).\n", errno);
    std::fflush(stdout);
    started.End(lock);
    return kFatalExit;
  }
  g.digestView.store(digestMapping.Bytes());

  errno = 0;
  if (!Navrell::LoadNavaidsFile("Navaids.data")) {
    return fatal("Can not connect Navaids.data! Error code: ", errno != 0 ? errno : ENOENT);
  }

  HostThreadFunctions functions;
  functions.vxbdRead = &CockpitThread;
  functions.p3dRead = &SimReadThread;
  functions.elecLoad = &HostElecLoadThread;
  functions.da42ng = &Da42ngThread;
  static HostThreadSet threads(functions);
  started.threads = &threads;
  if (auto failure = threads.StartC172R()) return fatal(ThreadStartMessage(failure->thread), failure->error);

  GaugesLibrary gaugesLibrary;
  {
    char folder[260];
    if (FindDeviceSoftwareFolder(folder) == 0) {
      const std::string path = GaugesLibraryPath(folder);
      if (!path.empty()) gaugesLibrary.Load(path);
    }
  }
  GaugesPrograms gauges(gaugesLibrary.Functions());

  SupervisionHooks loopHooks;
  loopHooks.prepar3dRunning = &Prepar3dRunning;
  loopHooks.openDevices = &OpenDevices;
  loopHooks.sleep = &plat::SleepMs;
  Supervisor supervisor(lock, g.aircraftModel, g.digest.data(), threads,
                        gaugesLibrary.Loaded() ? &gauges : nullptr, std::move(loopHooks), channelMask);

  std::unique_lock<std::recursive_mutex> hold(lock);
  while (g.quitFlag.load() == 0) {
    hold.unlock();
    if (auto failure = supervisor.Pass()) return fatal(failure->message, failure->code);
    hold.lock();
  }

  // Orderly stop: every thread has seen the quit flag; join them, and close
  // the network service, before the shared objects go. A stop signal ends
  // the host with 0; the control-loading thread's quit, raised because its
  // mutex or mapping could not be made, is a failure and says so.
  const bool failed = g.quitFlag.load() == kQuitControlLoadingFailed;
  hold.unlock();
  started.End(lock);
  hold.lock();
  if (gaugesLibrary.Loaded()) {
    gauges.StopBoth();
    gaugesLibrary.Unload();
  }
  hold.unlock();
  return failed ? kFatalExit : 0;
}

}  // namespace

int main() { return HostMain(); }
