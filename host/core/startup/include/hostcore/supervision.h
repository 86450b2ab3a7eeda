// The host program's start-up and supervision steps that stand on their own:
// the single-instance check, the automatic start of the simulator, the
// exchange thread set chosen by the aircraft model, the device channel mask,
// the gauges link library and its two programs.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace plat {
class SingleInstanceLock;
}

namespace hostcore {

// ---- Single instance -------------------------------------------------------
inline constexpr const char* kHostMutexName = "__StrandelMutex_";

enum class InstanceCheck {
  Alone,           // this is the only host
  AlreadyRunning,  // "Strandel.exe been running\n": the host ends with -1
};

// Takes the single-instance lock. When the lock cannot even be made, prints
// "Create StrandelMutex Error\n" and falls back to the process list: another
// live process of this program's executable name (`ownExecutable`) counts as
// a running host, so two hosts never open the devices together.
InstanceCheck CheckSingleInstance(plat::SingleInstanceLock& lock, std::string_view ownExecutable,
                                  std::FILE* log = stdout);

// ---- Automatic start of the simulator ---------------------------------------
enum class AutoStart {
  NotWanted,    // AutoRun not "TRUE" or Path empty
  Missing,      // "\"%s\" is not exist!\n"
  NotAFile,     // "\"%s\" is not a file path!\n"
  OtherProgram, // the file is not "Prepar3D.exe": nothing started, nothing printed
  Started,      // "Run:%s\n", run function returned 0
  RunFailed,    // "Run:%s\n" then "Run Prepar3D error! Error code:%d.\n"
};

// Starts the simulator when configured: `run(path, params)` returns 0 or an
// error code. Never fatal.
AutoStart AutoStartPrepar3d(bool autoRun, const std::string& path, const std::string& params,
                            const std::function<int(const std::string&, const std::string&)>& run,
                            std::FILE* log = stdout);

// ---- Device channels -------------------------------------------------------
// 1 for the DA40NG, 3 for every other model.
uint32_t WantedChannelMask(uint8_t aircraftModel);

// ---- The exchange thread set ------------------------------------------------
enum class HostThread : uint8_t { VxbdRead, P3dRead, ElecLoad, Da42ng };

// The four thread bodies. Each ends by itself when the quit flag is set; the
// three C172R threads when the model is the DA42NG, the DA42NG thread when it
// is not.
struct HostThreadFunctions {
  std::function<void()> vxbdRead;
  std::function<void()> p3dRead;
  std::function<void()> elecLoad;
  std::function<void()> da42ng;
};

struct ThreadStartFailure {
  HostThread thread;
  int error;
};

// Keeps at most one thread per body and never runs the C172R threads and the
// DA42NG thread together: a body's thread is created again only after its
// previous thread has ended and been joined, and a set starts only when the
// other set has ended.
class HostThreadSet {
 public:
  // `create` makes a thread (tests make it fail); the default is std::thread.
  using Creator = std::function<std::thread(std::function<void()>)>;
  explicit HostThreadSet(HostThreadFunctions functions, Creator create = {});
  ~HostThreadSet();
  HostThreadSet(const HostThreadSet&) = delete;
  HostThreadSet& operator=(const HostThreadSet&) = delete;

  // Start-up: creates the cockpit reading, simulator reading and
  // control-loading threads in this order, held until all three exist, then
  // lets them run. On a failure the ones made are released without running
  // their bodies and joined.
  std::optional<ThreadStartFailure> StartC172R();

  // One supervision pass for `aircraftModel`: joins threads that have ended,
  // then creates the missing threads of the wanted set (the simulator reading,
  // cockpit reading and control-loading threads in this order, or the DA42NG
  // thread) once the other set has ended.
  std::optional<ThreadStartFailure> Supervise(uint8_t aircraftModel);

  // Joins every thread (they end by themselves on the quit flag).
  void JoinAll();

  // Whether a thread of the body is held (running or ended but not joined).
  bool Held(HostThread thread) const;

 private:
  struct Slot {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  struct Gate;
  std::optional<ThreadStartFailure> Create(HostThread which, const std::shared_ptr<Gate>& gate);
  void Reap();
  bool AnyC172RHeld() const;

  HostThreadFunctions functions_;
  Creator create_;
  Slot slots_[4];
};

// ---- Gauges link library ----------------------------------------------------
// The four functions of the gauges link library, all or none.
struct GaugesFunctions {
  int (*startDialcrest1)() = nullptr;
  int (*startDialcrest2)() = nullptr;
  int (*stopDialcrest1)() = nullptr;
  int (*stopDialcrest2)() = nullptr;
};

// The gauges link library loaded by path. Loaded() only when all four
// functions were found; otherwise the library is unloaded at once.
class GaugesLibrary {
 public:
  GaugesLibrary() = default;
  ~GaugesLibrary();
  GaugesLibrary(const GaugesLibrary&) = delete;
  GaugesLibrary& operator=(const GaugesLibrary&) = delete;

  bool Load(const std::string& path);
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }
  const GaugesFunctions& Functions() const { return functions_; }

 private:
  void* handle_ = nullptr;
  GaugesFunctions functions_{};
};

// The library's path: "<current folder>/../QN Device Software/" resolved
// without changing the working folder, at most 259 characters. 0 and the
// folder's full path (with a trailing '/'), or an errno value; 87 for a null
// buffer. `buffer` holds 260 characters.
int FindDeviceSoftwareFolder(char* buffer);

// The library file in that folder: "Dialcrest.dll", else "Dialcrest.so" or
// "libDialcrest.so". Empty when none exists or the path would pass 259
// characters.
std::string GaugesLibraryPath(const std::string& folder);

// The start and stop rules of the two gauges link programs, one call per
// supervision pass.
class GaugesPrograms {
 public:
  explicit GaugesPrograms(const GaugesFunctions& functions, std::FILE* log = stdout)
      : fn_(functions), log_(log) {}

  // `prepar3dRunning` is digest byte 52, `simReady` byte 53.
  void Pass(bool prepar3dRunning, bool simReady);
  // The stop path: both stop functions, whether or not the programs run.
  void StopBoth();

  bool Running1() const { return running1_; }
  bool Running2() const { return running2_; }
  double ReadyTime() const { return readyTime_; }

 private:
  GaugesFunctions fn_;
  std::FILE* log_;
  bool running1_ = false;
  bool running2_ = false;
  double readyTime_ = 0.0;
};

// ---- The supervision pass ---------------------------------------------------
// What a pass asks of the outside: whether a "Prepar3D.exe" process exists,
// reopening the devices with a channel mask (0 or the driver's error), and
// the sleep between passes.
struct SupervisionHooks {
  std::function<bool()> prepar3dRunning;
  std::function<int(uint32_t channelMask)> openDevices;
  std::function<void(uint32_t ms)> sleep;
};

// A fatal step of the loop: its message and error code.
struct SupervisionFatal {
  const char* message;
  int code;
};

// The 50 ms supervision pass over the host's state.
class Supervisor {
 public:
  // `gauges` is null when the gauges link library is not loaded. `simDigest`
  // is written and read under `lock`.
  Supervisor(std::recursive_mutex& lock, const std::atomic<uint8_t>& aircraftModel,
             uint8_t* simDigest, HostThreadSet& threads, GaugesPrograms* gauges,
             SupervisionHooks hooks, uint32_t channelMask = 3);

  // One pass after the quit test: sleep 50 ms, digest byte 52, the gauges
  // link programs, the thread set of the aircraft model, the device
  // channels. Called without the lock.
  std::optional<SupervisionFatal> Pass();

  uint32_t ChannelMask() const { return channelMask_; }

 private:
  std::recursive_mutex& lock_;
  const std::atomic<uint8_t>& model_;
  uint8_t* digest_;
  HostThreadSet& threads_;
  GaugesPrograms* gauges_;
  SupervisionHooks hooks_;
  uint32_t channelMask_;
};

// The loop's messages for a thread that cannot be created.
const char* ThreadStartMessage(HostThread thread);  // at start-up
const char* ThreadLoopMessage(HostThread thread);   // in the loop

}  // namespace hostcore
