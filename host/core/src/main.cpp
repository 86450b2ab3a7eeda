// Strandel_CAN: the host server. Joins the CAN cockpit devices and the
// simulator link, publishes the simulator digest, runs the exchange threads
// and supervises them every 50 ms until the control-loading thread asks it to
// stop. Messages go to standard output.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "hostcore/cockpit_reader.h"
#include "hostcore/host_globals.h"
#include "hostcore/host_seams.h"
#include "hostcore/host_state.h"
#include "hostcore/supervision.h"
#include "navaids/Navrell.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_memory.h"
#include "platform/single_instance.h"
#include "qncanhid/qncanhid.h"
#include "vantor/vantor.h"

namespace {

using namespace hostcore;

// The fatal steps end the program at once; the operating system releases the
// devices, the link and the threads.
[[noreturn]] void Fatal(const char* message, int code) {
  std::printf("%s%d\n", message, code);
  std::fflush(stdout);
  _exit(-1 & 0xFF);
}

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

void CockpitThread() {
  CockpitSteps steps;  // SEAM: the C172R exchange steps bind here as they are built
  VxbdReadThread(HostCockpitSources(&ReadSimRecords), steps);
}

int OpenDevices(uint32_t channelMask) {
  return OpenAllQNDevice(&hostcore::OnDeviceReport, nullptr, channelMask, nullptr);
}

int HostMain() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  HostGlobals& g = Host();
  g.aircraftModel.store(kModelC172G1000);
  std::recursive_mutex& lock = HostStateLock();

  plat::SingleInstanceLock instance;
  if (CheckSingleInstance(instance, OwnExecutableName()) == InstanceCheck::AlreadyRunning) {
    return -1;
  }
  // The shutdown privilege has no Linux form: power commands come from a
  // setting of the power layer.

  if (!LoadComPresets()) return 0;

  const Prepar3dCandidates candidates = FindPrepar3dCandidates(plat::RegistryStore::FromSetting());
  HostSettings settings;
  if (ReadHostSettings(settings, candidates) != ConfigReadResult::Ok) return 0;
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
  uint32_t channelMask = 3;
  if (const int rc = OpenDevices(channelMask); rc != 0) Fatal("Can not link hardware! Error code: ", rc);

  if (const int rc = TVLVANTOR_StartLink(); rc != 0) Fatal("Can not link p3d! Error code: ", rc);

  if (const int rc = StartHostNetService(settings.port); rc != 0) {
    std::printf("Network initialization failed! Error code:%d.\n", rc);
  }

  static plat::SharedMemory digestMapping;
  if (!digestMapping.Create(kSimDigestMappingName, kSimDigestSize)) {
    std::printf("Could not create file mapping object (%d).\n", errno);
    std::fflush(stdout);
    _exit(-1 & 0xFF);
  }
  g.digestView.store(digestMapping.Bytes());

  errno = 0;
  if (!Navrell::LoadNavaidsFile("Navaids.data")) {
    Fatal("Can not connect Navaids.data! Error code: ", errno != 0 ? errno : ENOENT);
  }

  HostThreadFunctions functions;
  functions.vxbdRead = &CockpitThread;
  // SEAM: the C172R simulator reading thread binds here.
  functions.p3dRead = [] { IdleExchangeThread(false); };
  functions.elecLoad = &HostElecLoadThread;
  // SEAM: the DA42NG cockpit thread binds here.
  functions.da42ng = [] { IdleExchangeThread(true); };
  static HostThreadSet threads(functions);
  if (auto failure = threads.StartC172R()) Fatal(ThreadStartMessage(failure->thread), failure->error);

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
  loopHooks.prepar3dRunning = [] {
    uint32_t ids[256];
    return TVLVANTOR_FindProcess("Prepar3D.exe", ids, 256) > 0;
  };
  loopHooks.openDevices = &OpenDevices;
  loopHooks.sleep = &plat::SleepMs;
  Supervisor supervisor(lock, g.aircraftModel, g.digest.data(), threads,
                        gaugesLibrary.Loaded() ? &gauges : nullptr, std::move(loopHooks), channelMask);

  std::unique_lock<std::recursive_mutex> hold(lock);
  while (g.quitFlag.load() == 0) {
    hold.unlock();
    if (auto fatal = supervisor.Pass()) Fatal(fatal->message, fatal->code);
    hold.lock();
  }

  // Orderly stop: every thread has seen the quit flag; join them, and close
  // the network service (its callbacks and publisher use the host's
  // objects), before the shared objects go.
  hold.unlock();
  threads.JoinAll();
  StopHostNetService();
  hold.lock();
  TVLVANTOR_StopLink();
  CloseAllQNDevice();
  Navrell::Shutdown();
  if (gaugesLibrary.Loaded()) {
    gauges.StopBoth();
    gaugesLibrary.Unload();
  }
  hold.unlock();
  return 0;
}

}  // namespace

int main() { return HostMain(); }
