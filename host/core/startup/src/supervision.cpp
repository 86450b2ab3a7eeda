/*
 * Makes the start-up checks, then keeps threads, gauges programs and device channels in step with
 * the aircraft model and the simulator. Supervisor::Pass drives the repeated work: it passes the
 * simulator's state to GaugesPrograms and the model to HostThreadSet and WantedChannelMask.
 * HostThreadSet learns that a body has ended from a flag its wrapper sets last, and joins the
 * thread only then, except in JoinAll, which waits. GaugesPrograms holds copies of the library's
 * function pointers, so the GaugesLibrary must stay loaded as long as they may be called.
 */
#include "hostcore/supervision.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "hostcore/host_globals.h"
#include "platform/process.h"
#include "platform/single_instance.h"

namespace hostcore {

namespace fs = std::filesystem;

// ---- Single instance -------------------------------------------------------

InstanceCheck CheckSingleInstance(plat::SingleInstanceLock& lock, std::string_view ownExecutable,
                                  std::FILE* log) {
  switch (lock.Acquire(kHostMutexName)) {
    case plat::SingleInstanceLock::Result::Acquired:
      return InstanceCheck::Alone;
    case plat::SingleInstanceLock::Result::AlreadyHeld:
      std::fprintf(log, "Strandel.exe been running\n");
      return InstanceCheck::AlreadyRunning;
    case plat::SingleInstanceLock::Result::Error:
      break;
  }
  std::fprintf(log, "Create StrandelMutex Error\n");
  // Without the lock the process list decides: another copy of this program
  // means another host.
  if (!plat::FindProcessesByName(ownExecutable, 1).empty()) {
    std::fprintf(log, "Strandel.exe been running\n");
    return InstanceCheck::AlreadyRunning;
  }
  return InstanceCheck::Alone;
}

// ---- Automatic start of the simulator ---------------------------------------

namespace {

// Folds only the letters A to Z, so the result does not depend on the locale; other characters
// must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

AutoStart AutoStartPrepar3d(bool autoRun, const std::string& path, const std::string& params,
                            const std::function<int(const std::string&, const std::string&)>& run,
                            std::FILE* log) {
  if (!autoRun || path.empty()) return AutoStart::NotWanted;
  std::error_code ec;
  // This form reports errors through `ec` instead of throwing, so a path that cannot be examined,
  // for instance for lack of permission, also ends as Missing.
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    std::fprintf(log, "\"%s\" is not exist!\n", path.c_str());
    return AutoStart::Missing;
  }
  if (fs::is_directory(st)) {
    std::fprintf(log, "\"%s\" is not a file path!\n", path.c_str());
    return AutoStart::NotAFile;
  }
  if (!EqualsNoCase(plat::PathFileName(path), "Prepar3D.exe")) return AutoStart::OtherProgram;
  std::fprintf(log, "Run:%s\n", path.c_str());
  const int result = run(path, params);
  if (result != 0) {
    std::fprintf(log, "Run Prepar3D error! Error code:%d.\n", result);
    return AutoStart::RunFailed;
  }
  return AutoStart::Started;
}

// ---- Device channels -------------------------------------------------------

uint32_t WantedChannelMask(uint8_t aircraftModel) { return aircraftModel == kModelDa40ng ? 1u : 3u; }

// ---- The exchange thread set ------------------------------------------------

struct HostThreadSet::Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  bool cancel = false;

  void Open(bool cancelBodies) {
    {
      std::lock_guard<std::mutex> hold(m);
      open = true;
      cancel = cancelBodies;
    }
    // Both flags are set under the mutex before the wake-up, so a woken thread sees the final
    // `cancel`.
    cv.notify_all();
  }
  // True when the body may run.
  bool Pass() {
    std::unique_lock<std::mutex> hold(m);
    // The condition also covers a thread that arrives after Open, which would otherwise wait for a
    // notification already gone.
    cv.wait(hold, [this] { return open; });
    return !cancel;
  }
};

HostThreadSet::HostThreadSet(HostThreadFunctions functions, Creator create)
    : functions_(std::move(functions)), create_(std::move(create)) {
  if (!create_) {
    create_ = [](std::function<void()> body) { return std::thread(std::move(body)); };
  }
}

// Destroying a std::thread that is still joinable ends the program, hence the join. It blocks
// until the bodies return, so they must have been told to end first.
HostThreadSet::~HostThreadSet() { JoinAll(); }

// The slot must be empty on entry, because assigning over a joinable std::thread terminates the
// program. Supervise checks this with Held; StartC172R relies on its caller.
std::optional<ThreadStartFailure> HostThreadSet::Create(HostThread which,
                                                        const std::shared_ptr<Gate>& gate) {
  std::function<void()> fn;
  switch (which) {
    case HostThread::VxbdRead: fn = functions_.vxbdRead; break;
    case HostThread::P3dRead: fn = functions_.p3dRead; break;
    case HostThread::ElecLoad: fn = functions_.elecLoad; break;
    case HostThread::Da42ng: fn = functions_.da42ng; break;
  }
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // The body owns copies of all it uses: the shared pointers keep the flag and the gate alive
  // after Create and StartC172R have returned.
  std::function<void()> body = [fn, ended, gate] {
    if (!gate || gate->Pass()) {
      if (fn) fn();
    }
    // Set last, and also when the gate cancelled the body, so Reap's join has next to nothing left
    // to wait for.
    ended->store(true);
  };
  Slot& slot = slots_[static_cast<int>(which)];
  try {
    slot.thread = create_(std::move(body));
  } catch (const std::system_error& e) {
    // An error code of 0 would read as no error, so EAGAIN stands in for it. The slot stays empty
    // and a later call can try again.
    return ThreadStartFailure{which, e.code().value() != 0 ? e.code().value() : EAGAIN};
  }
  // A creator may also return an empty thread without throwing; that counts as a failure too.
  if (!slot.thread.joinable()) return ThreadStartFailure{which, EAGAIN};
  slot.ended = std::move(ended);
  return std::nullopt;
}

std::optional<ThreadStartFailure> HostThreadSet::StartC172R() {
  auto gate = std::make_shared<Gate>();
  for (HostThread t : {HostThread::VxbdRead, HostThread::P3dRead, HostThread::ElecLoad}) {
    if (auto failure = Create(t, gate)) {
      // The gate must open before the join: if the third thread fails, the first two are waiting
      // in Pass and JoinAll would never return.
      gate->Open(true);
      JoinAll();
      return failure;
    }
  }
  gate->Open(false);
  return std::nullopt;
}

// Joins only threads whose flag is set, so a supervision pass is not held up by a body still at
// work.
void HostThreadSet::Reap() {
  for (Slot& s : slots_) {
    if (s.thread.joinable() && s.ended && s.ended->load()) {
      s.thread.join();
      s.ended.reset();
    }
  }
}

bool HostThreadSet::AnyC172RHeld() const {
  return Held(HostThread::VxbdRead) || Held(HostThread::P3dRead) || Held(HostThread::ElecLoad);
}

bool HostThreadSet::Held(HostThread thread) const {
  return slots_[static_cast<int>(thread)].thread.joinable();
}

// A model change takes several passes if the old threads need time. Going to the DA42NG, passes
// return without creating anything while a C172R thread is held; the pass that joins the last one
// starts the DA42NG thread. The way back works the same.
std::optional<ThreadStartFailure> HostThreadSet::Supervise(uint8_t aircraftModel) {
  Reap();
  if (aircraftModel == kModelDa42ng) {
    // The C172R threads end by themselves at their next pass; the DA42NG
    // thread starts once all three have been joined.
    if (AnyC172RHeld() || Held(HostThread::Da42ng)) return std::nullopt;
    return Create(HostThread::Da42ng, nullptr);
  }
  if (Held(HostThread::Da42ng)) return std::nullopt;
  for (HostThread t : {HostThread::P3dRead, HostThread::VxbdRead, HostThread::ElecLoad}) {
    if (!Held(t)) {
      // Without a gate each thread runs at once, and a failure leaves those already created
      // running, unlike at start-up.
      if (auto failure = Create(t, nullptr)) return failure;
    }
  }
  return std::nullopt;
}

void HostThreadSet::JoinAll() {
  for (Slot& s : slots_) {
    if (s.thread.joinable()) s.thread.join();
    s.ended.reset();
  }
}

// ---- Gauges link library ----------------------------------------------------

GaugesLibrary::~GaugesLibrary() { Unload(); }

bool GaugesLibrary::Load(const std::string& path) {
  // Drops a library loaded before, which makes function pointers taken from it invalid.
  Unload();
  // RTLD_NOW makes unresolved functions fail here rather than at a later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  GaugesFunctions f;
  f.startDialcrest1 = reinterpret_cast<int (*)()>(dlsym(handle, "StartDialcrest1"));
  f.startDialcrest2 = reinterpret_cast<int (*)()>(dlsym(handle, "StartDialcrest2"));
  f.stopDialcrest1 = reinterpret_cast<int (*)()>(dlsym(handle, "StopDialcrest1"));
  f.stopDialcrest2 = reinterpret_cast<int (*)()>(dlsym(handle, "StopDialcrest2"));
  // The members are set only after this test, so Loaded() is never true with a function missing.
  if (!f.startDialcrest1 || !f.startDialcrest2 || !f.stopDialcrest1 || !f.stopDialcrest2) {
    dlclose(handle);
    return false;
  }
  handle_ = handle;
  functions_ = f;
  return true;
}

void GaugesLibrary::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  functions_ = GaugesFunctions{};
}

int FindDeviceSoftwareFolder(char* buffer) {
  if (buffer == nullptr) return 87;
  char cwd[2001];
  if (getcwd(cwd, sizeof cwd) == nullptr) return errno != 0 ? errno : ERANGE;
  const std::string wanted = std::string(cwd) + "/../QN Device Software/";
  char resolved[PATH_MAX];
  // realpath needs the folder to exist, and removes ".." and links: from "/opt/qn/host" the result
  // is "/opt/qn/QN Device Software". It leaves no trailing '/', so one is added next.
  if (realpath(wanted.c_str(), resolved) == nullptr) return errno != 0 ? errno : ENOENT;
  std::string full(resolved);
  if (full.empty() || full.back() != '/') full += '/';
  // 259 characters and the closing NUL fill the 260 of the buffer exactly. On every error the
  // buffer is left as it was.
  if (full.size() > 259) return ENAMETOOLONG;
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return 0;
}

std::string GaugesLibraryPath(const std::string& folder) {
  for (const char* name : {"Dialcrest.dll", "Dialcrest.so", "libDialcrest.so"}) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    if (path.size() > 259) return {};
    std::error_code ec;
    // A lookup error counts as no such file, and the next name is tried.
    if (fs::is_regular_file(path, ec)) return path;
  }
  return {};
}

// ---- Gauges link programs ---------------------------------------------------

void GaugesPrograms::Pass(bool prepar3dRunning, bool simReady) {
  const bool ready = prepar3dRunning && simReady;
  if ((running1_ || running2_) && !ready) {
    if (running1_) {
      fn_.stopDialcrest1();
      std::fprintf(log_, "Stop Dialcrest1.exe!\n");
      running1_ = false;
      readyTime_ = 0.0;
    }
    if (running2_) {
      fn_.stopDialcrest2();
      std::fprintf(log_, "Stop Dialcrest2.exe!\n");
      running2_ = false;
      readyTime_ = 0.0;
    }
  }
  if (ready && !(running1_ && running2_)) {
    // Each call counts as 0.05 s, which matches the 50 ms sleep in Supervisor::Pass: from 0 it
    // takes about 100 passes to reach 5 s. Change the two together.
    if (readyTime_ < 5.0) {
      readyTime_ += 0.05;
      return;
    }
    if (!running1_) {
      std::fprintf(log_, "Run Dialcrest1.exe... ");
      std::fflush(log_);
      // Here a result other than 0 means success, the reverse of `run` in AutoStartPrepar3d.
      if (fn_.startDialcrest1() != 0) {
        std::fprintf(log_, " finished!\n");
        running1_ = true;
      } else {
        std::fprintf(log_, "\nCan not run Dialcrest1.exe!\n");
        fn_.stopDialcrest1();
        // A failure restarts the wait, but the second program is still tried in this pass. If that
        // one starts, only the first is tried again about 5 s later.
        readyTime_ = 0.0;
      }
    }
    if (!running2_) {
      running2_ = true;
      std::fprintf(log_, "Run Dialcrest2.exe... ");
      std::fflush(log_);
      if (fn_.startDialcrest2() != 0) {
        std::fprintf(log_, " finished!\n");
      } else {
        std::fprintf(log_, "\nCan not run Dialcrest2.exe!\n");
        fn_.stopDialcrest2();
        running2_ = false;
        readyTime_ = 0.0;
      }
    }
  }
}

void GaugesPrograms::StopBoth() {
  fn_.stopDialcrest1();
  fn_.stopDialcrest2();
  running1_ = false;
  running2_ = false;
}

// ---- The supervision pass ---------------------------------------------------

Supervisor::Supervisor(std::recursive_mutex& lock, const std::atomic<uint8_t>& aircraftModel,
                       uint8_t* simDigest, HostThreadSet& threads, GaugesPrograms* gauges,
                       SupervisionHooks hooks, uint32_t channelMask)
    : lock_(lock),
      model_(aircraftModel),
      digest_(simDigest),
      threads_(threads),
      gauges_(gauges),
      hooks_(std::move(hooks)),
      channelMask_(channelMask) {}

std::optional<SupervisionFatal> Supervisor::Pass() {
  hooks_.sleep(50);

  // Asked before the lock is taken, so the lock covers just the two digest bytes.
  const bool prepar3dRunning = hooks_.prepar3dRunning();
  bool simReady = false;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    digest_[kDigestPrepar3dRunning] = prepar3dRunning ? 1 : 0;
    // Only the value 1 counts as ready.
    simReady = digest_[kDigestSimReady] == 1;
  }
  if (gauges_ != nullptr) gauges_->Pass(prepar3dRunning, simReady);

  // Read once, so the threads and the channel mask follow the same model even if it changes during
  // the pass.
  const uint8_t model = model_.load();
  if (auto failure = threads_.Supervise(model)) {
    return SupervisionFatal{ThreadLoopMessage(failure->thread), failure->error};
  }

  const uint32_t wanted = WantedChannelMask(model);
  // Example: with mask 3 open, a change to the DA40NG gives 1 and the devices are reopened once;
  // later passes find the masks equal.
  if (wanted != channelMask_) {
    const int rc = hooks_.openDevices(wanted);
    channelMask_ = wanted;
    if (rc != 0) return SupervisionFatal{"Can not link hardware! Error code: ", rc};
  }
  return std::nullopt;
}

// The texts end in "code: " so that the error number can follow. The last return serves the DA42NG
// thread and also any value outside the enum.
const char* ThreadStartMessage(HostThread thread) {
  switch (thread) {
    case HostThread::VxbdRead: return "Can not create vxbd read thread! Error code: ";
    case HostThread::P3dRead: return "Can not create p3d read thread! Error code: ";
    case HostThread::ElecLoad: return "Can not create electronic load thread! Error code: ";
    case HostThread::Da42ng: break;
  }
  return "Can not create DA42NG thread! Error code: ";
}

const char* ThreadLoopMessage(HostThread thread) {
  switch (thread) {
    case HostThread::VxbdRead: return "Can not create VXBD Read thread! Error code: ";
    case HostThread::P3dRead: return "Can not create P3D Read thread! Error code: ";
    case HostThread::ElecLoad: return "Can not create electronic load thread! Error code: ";
    case HostThread::Da42ng: break;
  }
  return "Can not create DA42NG thread! Error code: ";
}

}  // namespace hostcore
