#include "hostcore/supervision.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "hostcore/host_globals.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include <testsupport/temp_folder.h>

namespace hostcore {
namespace {

namespace fs = std::filesystem;

// A private folder removed at the end.
struct TempDir {
  TempDir() {
    path = ftdtest::MakeTempFolder("hostmain_test");
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

// Output written to a memory stream.
struct Capture {
  // The stream keeps the addresses of data and size, so a Capture must stay where it was made and
  // not be copied.
  Capture() { file = open_memstream(&data, &size); }
  ~Capture() {
    // Closing comes first: it may still write to the buffer, which is the caller's to free only
    // afterwards.
    std::fclose(file);
    std::free(data);
  }
  std::string Text() {
    // data and size are brought up to date by the flush, and the buffer may have moved since the
    // last call. The result is the text from the very start, not just what is new.
    std::fflush(file);
    return std::string(data, size);
  }
  std::FILE* file = nullptr;
  char* data = nullptr;
  std::size_t size = 0;
};

// ---- Thread set ----------------------------------------------------------------

// Thread bodies that behave like the host's: a C172R body runs until the model
// is the DA42NG (or the quit flag), the DA42NG body until it is not. They
// count how many of each run at once.
struct ThreadWorld {
  std::atomic<uint8_t> model{0};
  std::atomic<int> quit{0};
  // Indexed in the order of Functions(): 0 to 2 are the C172R bodies, 3 is the DA42NG body.
  std::atomic<int> running[4] = {0, 0, 0, 0};
  std::atomic<int> starts[4] = {0, 0, 0, 0};
  std::atomic<bool> overlapSeen{false};
  std::atomic<bool> doubleSeen{false};

  bool C172RSetRunning() const { return running[0] + running[1] + running[2] > 0; }

  // Each body looks for the other set on every round, and once even if quit is already set,
  // because the look comes before the exits. The increment and its test are one atomic step, so of
  // two copies running at once the later one is sure to see 2.
  std::function<void()> Body(int index, bool da42ng) {
    return [this, index, da42ng] {
      ++starts[index];
      if (++running[index] > 1) doubleSeen = true;
      for (;;) {
        if (da42ng ? C172RSetRunning() : running[3] > 0) overlapSeen = true;
        if (quit.load() != 0) break;
        if ((model.load() == kModelDa42ng) != da42ng) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      --running[index];
    };
  }

  HostThreadFunctions Functions() {
    HostThreadFunctions f;
    f.vxbdRead = Body(0, false);
    f.p3dRead = Body(1, false);
    f.elecLoad = Body(2, false);
    f.da42ng = Body(3, true);
    return f;
  }
};

// Runs supervision passes until `done` or a generous time-out.
bool SuperviseUntil(HostThreadSet& set, ThreadWorld& w, const std::function<bool()>& done) {
  // Each poll makes a pass before it asks done, because a switch of sets moves on through passes;
  // waiting alone would change nothing.
  return ftdtest::WaitUntil([&] {
    EXPECT_FALSE(set.Supervise(w.model.load()).has_value());
    return done();
  }, std::chrono::milliseconds(ftdtest::kLongWaitMs), std::chrono::milliseconds(2));
}

TEST(HostThreadSet, ModelSwitchZeroThreeZeroRunsOneSetAtATime) {
  ThreadWorld w;
  HostThreadSet set(w.Functions());
  ASSERT_FALSE(set.StartC172R().has_value());
  ASSERT_TRUE(SuperviseUntil(set, w, [&] { return w.running[0] == 1 && w.running[1] == 1 && w.running[2] == 1; }));

  w.model = kModelDa42ng;
  ASSERT_TRUE(SuperviseUntil(set, w, [&] { return w.running[3] == 1; }));
  EXPECT_FALSE(w.C172RSetRunning());

  w.model = kModelC172G1000;
  ASSERT_TRUE(SuperviseUntil(set, w, [&] {
    return w.running[0] == 1 && w.running[1] == 1 && w.running[2] == 1;
  }));
  EXPECT_EQ(w.running[3], 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.starts[i], 2) << i;
  EXPECT_EQ(w.starts[3], 1);

  // Bodies whose model still fits leave only on quit; without it JoinAll would wait for them for
  // ever.
  w.quit = 1;
  set.JoinAll();
  EXPECT_FALSE(w.overlapSeen);
  EXPECT_FALSE(w.doubleSeen);
}

TEST(HostThreadSet, QuickFlipsNeverDoubleAThread) {
  ThreadWorld w;
  HostThreadSet set(w.Functions());
  ASSERT_FALSE(set.StartC172R().has_value());
  // Flip between passes faster than the threads look at the model.
  for (int i = 0; i < 200; ++i) {
    // A third of the passes ask for the DA42NG, and only every seventh is followed by a pause. So
    // the model can flip back before a body has noticed, and that body, still running, must not be
    // started a second time.
    w.model = (i % 3 == 0) ? kModelDa42ng : kModelC172Gauges;
    EXPECT_FALSE(set.Supervise(w.model.load()).has_value());
    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  w.model = kModelC172G1000;
  ASSERT_TRUE(SuperviseUntil(set, w, [&] {
    return w.running[0] == 1 && w.running[1] == 1 && w.running[2] == 1 && w.running[3] == 0;
  }));
  w.quit = 1;
  set.JoinAll();
  EXPECT_FALSE(w.overlapSeen);
  EXPECT_FALSE(w.doubleSeen);
}

TEST(HostThreadSet, FailedStartReleasesTheMadeThreadsWithoutRunningThem) {
  ThreadWorld w;
  int made = 0;
  HostThreadSet set(w.Functions(), [&](std::function<void()> body) {
    // The second thread made is P3dRead, so VxbdRead already exists when the start fails. Its
    // start count of 0 shows that a new thread is held back before its body until the whole set is
    // there, and that the failure lets it go without running it.
    if (++made == 2) throw std::system_error(EAGAIN, std::generic_category());
    return std::thread(std::move(body));
  });
  const auto failure = set.StartC172R();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->thread, HostThread::P3dRead);
  EXPECT_EQ(failure->error, EAGAIN);
  EXPECT_FALSE(set.Held(HostThread::VxbdRead));
  EXPECT_EQ(w.starts[0], 0);
}

TEST(HostThreadSet, SuperviseReportsWhichThreadFailed) {
  ThreadWorld w;
  bool fail = false;
  HostThreadSet set(w.Functions(), [&](std::function<void()> body) {
    if (fail) throw std::system_error(ENOMEM, std::generic_category());
    return std::thread(std::move(body));
  });
  ASSERT_FALSE(set.StartC172R().has_value());
  w.model = kModelDa42ng;
  fail = true;
  std::optional<ThreadStartFailure> failure;
  // Passes are repeated because the C172R bodies have to leave before the DA42NG thread is tried,
  // and that can take more than one pass.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return (failure = set.Supervise(w.model.load())).has_value(); },
                                 std::chrono::milliseconds(ftdtest::kLongWaitMs), std::chrono::milliseconds(2)));
  EXPECT_EQ(failure->thread, HostThread::Da42ng);
  EXPECT_EQ(failure->error, ENOMEM);
}

TEST(ChannelMask, Da40ngUsesChannelOneOnly) {
  // The mask has one bit per channel: 3 is both, 1 the first alone. An unknown model such as 200
  // gets both.
  EXPECT_EQ(WantedChannelMask(0), 3u);
  EXPECT_EQ(WantedChannelMask(1), 3u);
  EXPECT_EQ(WantedChannelMask(2), 1u);
  EXPECT_EQ(WantedChannelMask(3), 3u);
  EXPECT_EQ(WantedChannelMask(200), 3u);
}

// ---- Gauges link programs ------------------------------------------------------

struct GaugeCalls {
  int start1 = 0, start2 = 0, stop1 = 0, stop2 = 0;
  int result1 = 1, result2 = 1;
};
// GaugesFunctions is filled with plain function pointers, which carry no state, so the fakes count
// in a global. Each test that uses them clears it first; that also sets both start results back to
// 1, which means started, while 0 means failed.
GaugeCalls gCalls;
int FakeStart1() { ++gCalls.start1; return gCalls.result1; }
int FakeStart2() { ++gCalls.start2; return gCalls.result2; }
int FakeStop1() { ++gCalls.stop1; return 0; }
int FakeStop2() { ++gCalls.stop2; return 0; }
GaugesFunctions FakeGauges() { return {&FakeStart1, &FakeStart2, &FakeStop1, &FakeStop2}; }

TEST(GaugesPrograms, StartInThe102ndReadyPassAndStopWhenReadyDrops) {
  gCalls = {};
  Capture out;
  GaugesPrograms g(FakeGauges(), out.file);
  for (int i = 0; i < 101; ++i) g.Pass(true, true);
  EXPECT_EQ(gCalls.start1, 0);
  EXPECT_EQ(gCalls.start2, 0);
  g.Pass(true, true);
  EXPECT_EQ(gCalls.start1, 1);
  EXPECT_EQ(gCalls.start2, 1);
  EXPECT_TRUE(g.Running1() && g.Running2());
  EXPECT_EQ(out.Text(), "Run Dialcrest1.exe...  finished!\nRun Dialcrest2.exe...  finished!\n");
  for (int i = 0; i < 50; ++i) g.Pass(true, true);
  EXPECT_EQ(gCalls.start1, 1);

  // One pass without the flag is enough to stop both programs and put the time back to 0. The
  // count then begins anew: 101 passes do nothing and the 102nd starts them again.
  g.Pass(true, false);  // simulator-ready flag drops for one pass
  EXPECT_EQ(gCalls.stop1, 1);
  EXPECT_EQ(gCalls.stop2, 1);
  EXPECT_FALSE(g.Running1() || g.Running2());
  EXPECT_EQ(g.ReadyTime(), 0.0);
  for (int i = 0; i < 101; ++i) g.Pass(true, true);
  EXPECT_EQ(gCalls.start1, 1);
  g.Pass(true, true);
  EXPECT_EQ(gCalls.start1, 2);

  g.Pass(false, true);  // Prepar3D gone
  EXPECT_EQ(gCalls.stop1, 2);
  EXPECT_NE(out.Text().find("Stop Dialcrest1.exe!\nStop Dialcrest2.exe!\n"), std::string::npos);
}

TEST(GaugesPrograms, FailedStartsStopTheProgramAndRestartTheCount) {
  gCalls = {};
  gCalls.result1 = 0;
  Capture out;
  GaugesPrograms g(FakeGauges(), out.file);
  for (int i = 0; i < 102; ++i) g.Pass(true, true);
  // The failed program is stopped all the same, and the count goes back to 0 although program 2
  // has come up, so the next try is 102 passes away and not in the next pass.
  EXPECT_EQ(gCalls.start1, 1);
  EXPECT_EQ(gCalls.stop1, 1);
  EXPECT_FALSE(g.Running1());
  EXPECT_EQ(gCalls.start2, 1);  // tried in the same pass all the same
  EXPECT_TRUE(g.Running2());
  EXPECT_EQ(g.ReadyTime(), 0.0);
  EXPECT_EQ(out.Text(),
            "Run Dialcrest1.exe... \nCan not run Dialcrest1.exe!\nRun Dialcrest2.exe...  finished!\n");
  // Program 1 is tried again after the count, program 2 is left running.
  gCalls.result1 = 1;
  for (int i = 0; i < 102; ++i) g.Pass(true, true);
  EXPECT_EQ(gCalls.start1, 2);
  EXPECT_EQ(gCalls.start2, 1);
  EXPECT_TRUE(g.Running1() && g.Running2());

  gCalls = {};
  gCalls.result2 = 0;
  GaugesPrograms h(FakeGauges(), out.file);
  for (int i = 0; i < 102; ++i) h.Pass(true, true);
  EXPECT_TRUE(h.Running1());
  EXPECT_FALSE(h.Running2());
  EXPECT_EQ(gCalls.stop2, 1);
}

TEST(GaugesPrograms, NothingHappensWhileNotReady) {
  gCalls = {};
  Capture out;
  GaugesPrograms g(FakeGauges(), out.file);
  // Even passes set only the first flag, odd ones only the second, so the two are never set
  // together. What was never started is not stopped either.
  for (int i = 0; i < 300; ++i) g.Pass(i % 2 == 0, i % 2 == 1);
  EXPECT_EQ(gCalls.start1 + gCalls.start2 + gCalls.stop1 + gCalls.stop2, 0);
  EXPECT_EQ(out.Text(), "");
}

// ---- The supervision pass ------------------------------------------------------

struct PassWorld {
  std::recursive_mutex lock;
  ThreadWorld threads;
  SimDigest digest{};
  bool prepar3d = false;
  std::vector<uint32_t> opened;
  int openResult = 0;
  int sleeps = 0;

  SupervisionHooks Hooks() {
    SupervisionHooks h;
    h.prepar3dRunning = [this] { return prepar3d; };
    h.openDevices = [this](uint32_t mask) {
      opened.push_back(mask);
      return openResult;
    };
    h.sleep = [this](uint32_t ms) {
      // The pass asks for 50 ms, but the hook sleeps 2: long enough for bodies that look every 1
      // ms to notice a change, short enough to keep the test quick.
      EXPECT_EQ(ms, 50u);
      ++sleeps;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    return h;
  }
};

TEST(SupervisionPass, DevicesReopenOnlyWhenTheDa40ngComesOrGoes) {
  PassWorld w;
  HostThreadSet set(w.threads.Functions());
  ASSERT_FALSE(set.StartC172R().has_value());
  Supervisor sup(w.lock, w.threads.model, w.digest.data(), set, nullptr, w.Hooks());
  // The first rows stay empty because the supervisor starts out as if both channels were open,
  // mask 3, which models 0, 3 and 1 want as well. Model 2 reopens with 1, staying on it does
  // nothing, and leaving it reopens with 3. The list grows from row to row, since opened is not
  // cleared between passes.
  const struct {
    uint8_t model;
    std::vector<uint32_t> opened;  // all reopenings so far
  } steps[] = {
      {0, {}}, {3, {}}, {3, {}}, {0, {}}, {1, {}}, {2, {1}}, {2, {1}}, {0, {1, 3}}, {3, {1, 3}},
      {2, {1, 3, 1}}, {1, {1, 3, 1, 3}},
  };
  for (const auto& st : steps) {
    w.threads.model = st.model;
    ASSERT_FALSE(sup.Pass().has_value());
    EXPECT_EQ(w.opened, st.opened) << int(st.model);
    EXPECT_EQ(sup.ChannelMask(), WantedChannelMask(st.model));
  }
  EXPECT_EQ(w.sleeps, 11);
  w.threads.quit = 1;
  set.JoinAll();
}

TEST(SupervisionPass, FailedReopenIsFatalWithTheHardwareMessage) {
  PassWorld w;
  HostThreadSet set(w.threads.Functions());
  Supervisor sup(w.lock, w.threads.model, w.digest.data(), set, nullptr, w.Hooks());
  w.threads.model = kModelDa40ng;
  w.openResult = 1;
  const auto fatal = sup.Pass();
  ASSERT_TRUE(fatal.has_value());
  EXPECT_STREQ(fatal->message, "Can not link hardware! Error code: ");
  EXPECT_EQ(fatal->code, 1);
  w.threads.quit = 1;
  set.JoinAll();
}

TEST(SupervisionPass, Prepar3dByteAndGaugesFollowTheDigest) {
  gCalls = {};
  PassWorld w;
  w.threads.quit = 1;  // no thread needs to run here
  HostThreadSet set(w.threads.Functions());
  Capture out;
  GaugesPrograms gauges(FakeGauges(), out.file);
  Supervisor sup(w.lock, w.threads.model, w.digest.data(), set, &gauges, w.Hooks());
  w.prepar3d = true;
  ASSERT_FALSE(sup.Pass().has_value());
  EXPECT_EQ(w.digest[kDigestPrepar3dRunning], 1);
  EXPECT_EQ(gauges.ReadyTime(), 0.0);  // simulator not ready yet
  // The test sets the byte itself here. The pass before it did not count towards the start, so the
  // full 102 are still needed.
  w.digest[kDigestSimReady] = 1;
  for (int i = 0; i < 102; ++i) ASSERT_FALSE(sup.Pass().has_value());
  EXPECT_TRUE(gauges.Running1() && gauges.Running2());
  w.prepar3d = false;
  ASSERT_FALSE(sup.Pass().has_value());
  EXPECT_EQ(w.digest[kDigestPrepar3dRunning], 0);
  EXPECT_FALSE(gauges.Running1() || gauges.Running2());
  set.JoinAll();
}

// ---- Gauges link library -------------------------------------------------------

TEST(GaugesLibrary, StandInLoadsWithAllFourFunctions) {
  GaugesLibrary lib;
  const std::string folder = FTD_TEST_DEPLOY_DIR "/QN Device Software";
  const std::string path = GaugesLibraryPath(folder);
  ASSERT_EQ(path, folder + "/libDialcrest.so");
  ASSERT_TRUE(lib.Load(path));
  EXPECT_TRUE(lib.Loaded());
  EXPECT_NE(lib.Functions().stopDialcrest2, nullptr);
  lib.Unload();
  EXPECT_FALSE(lib.Loaded());
}

TEST(GaugesLibrary, LibraryMissingOneFunctionIsUnloadedAndNeverCalled) {
  TempDir dir;
  const std::string log = dir.path + "/calls.log";
  ftdtest::ScopedEnv env("FTD_DIALCREST_LOG", log);
  GaugesLibrary lib;
  EXPECT_FALSE(lib.Load(FTD_TEST_BIN_DIR "/libDialcrestPartial.so"));
  EXPECT_FALSE(lib.Loaded());
  // One missing function is enough to reject the whole library, and then no function pointer is
  // handed out. The log file would be there if one had been called.
  EXPECT_EQ(lib.Functions().startDialcrest1, nullptr);
  EXPECT_FALSE(lib.Load(dir.path + "/none.so"));
  env.Restore();
  EXPECT_FALSE(fs::exists(log));
}

TEST(GaugesLibrary, FolderBesideTheParentFoundWithoutChangingFolder) {
  TempDir dir;
  fs::create_directories(dir.path + "/Strandel");
  fs::create_directories(dir.path + "/QN Device Software");
  // The working folder belongs to the whole process, so it is put back at the end. The checks in
  // between are all EXPECT, which do not leave the test, so the last line is reached even if one
  // fails.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path + "/Strandel");
  char buffer[260];
  EXPECT_EQ(FindDeviceSoftwareFolder(buffer), 0);
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path + "/Strandel"));
  // The result ends in a slash, while the folder in the first library test has none;
  // GaugesLibraryPath takes both. canonical is there because the temporary folder may be reached
  // through a link.
  EXPECT_EQ(std::string(buffer), fs::canonical(dir.path).string() + "/QN Device Software/");
  EXPECT_EQ(GaugesLibraryPath(buffer), "");  // no library there
  std::ofstream(dir.path + "/QN Device Software/Dialcrest.dll") << "x";
  EXPECT_EQ(GaugesLibraryPath(buffer), std::string(buffer) + "Dialcrest.dll");
  EXPECT_EQ(FindDeviceSoftwareFolder(nullptr), 87);
  fs::remove_all(dir.path + "/QN Device Software");
  EXPECT_EQ(FindDeviceSoftwareFolder(buffer), ENOENT);
  fs::current_path(before);
}

// ---- Automatic start of the simulator ------------------------------------------

TEST(AutoStart, OnlyAFileNamedPrepar3dExeIsStarted) {
  TempDir dir;
  std::ofstream(dir.path + "/prepar3d.EXE") << "x";
  std::ofstream(dir.path + "/Other.exe") << "x";
  fs::create_directories(dir.path + "/Prepar3D.exe.d");
  const std::string p3d = dir.path + "/prepar3d.EXE";
  // Another program name is passed over silently, while a folder and a missing file each get a
  // line. On a failed run the Run: line comes first and the error after it.
  const struct {
    bool autoRun;
    std::string path;
    int runResult;
    AutoStart want;
    std::string output;
    int runs;
  } cases[] = {
      {false, p3d, 0, AutoStart::NotWanted, "", 0},
      {true, "", 0, AutoStart::NotWanted, "", 0},
      {true, p3d, 0, AutoStart::Started, "Run:" + p3d + "\n", 1},
      {true, p3d, 2, AutoStart::RunFailed, "Run:" + p3d + "\nRun Prepar3D error! Error code:2.\n", 1},
      {true, dir.path + "/Other.exe", 0, AutoStart::OtherProgram, "", 0},
      {true, dir.path + "/Prepar3D.exe.d", 0, AutoStart::NotAFile,
       "\"" + dir.path + "/Prepar3D.exe.d\" is not a file path!\n", 0},
      {true, dir.path + "/missing/Prepar3D.exe", 0, AutoStart::Missing,
       "\"" + dir.path + "/missing/Prepar3D.exe\" is not exist!\n", 0},
  };
  for (const auto& c : cases) {
    Capture out;
    int runs = 0;
    std::string ranParams;
    const AutoStart got = AutoStartPrepar3d(c.autoRun, c.path, "-x y",
        [&](const std::string&, const std::string& params) {
          ++runs;
          ranParams = params;
          return c.runResult;
        }, out.file);
    EXPECT_EQ(got, c.want) << c.path;
    EXPECT_EQ(out.Text(), c.output) << c.path;
    EXPECT_EQ(runs, c.runs) << c.path;
    if (runs) {
      EXPECT_EQ(ranParams, "-x y");
    }
  }
}

// ---- Single instance -----------------------------------------------------------

TEST(SingleInstance, SecondHolderIsRefusedWithTheMessage) {
  TempDir dir;
  ftdtest::ScopedEnv env("FTD_RUNTIME_DIR", dir.path + "/run");
  plat::SingleInstanceLock first, second;
  Capture out1, out2;
  // No process is expected to have this name, so the refusal of the second holder has to come from
  // the lock.
  EXPECT_EQ(CheckSingleInstance(first, "nobody_has_this_name", out1.file), InstanceCheck::Alone);
  EXPECT_EQ(CheckSingleInstance(second, "nobody_has_this_name", out2.file), InstanceCheck::AlreadyRunning);
  EXPECT_EQ(out1.Text(), "");
  EXPECT_EQ(out2.Text(), "Strandel.exe been running\n");
}

TEST(SingleInstance, BrokenLockFallsBackToTheProcessList) {
  TempDir dir;
  // A runtime "folder" that is a file: the lock cannot be made.
  std::ofstream(dir.path + "/notadir") << "x";
  ftdtest::ScopedEnv env("FTD_RUNTIME_DIR", dir.path + "/notadir/run");

  // A running copy of "the host" under a name unique to this run.
  const std::string name = "hostmain_probe_" + std::to_string(getpid());
  const std::string prog = dir.path + "/" + name;
  fs::copy_file("/bin/sleep", prog);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(prog, "30", &pid), 0);
  // The started program may not be listed at once; this waits for it up to 200 times 10 ms, two
  // seconds.
  for (int i = 0; i < 200 && plat::FindProcessesByName(name).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  plat::SingleInstanceLock lock;
  Capture refused;
  EXPECT_EQ(CheckSingleInstance(lock, name, refused.file), InstanceCheck::AlreadyRunning);
  EXPECT_EQ(refused.Text(), "Create StrandelMutex Error\nStrandel.exe been running\n");
  plat::EndProcess(pid);

  plat::SingleInstanceLock lock2;
  Capture alone;
  // With neither a lock nor a process of that name the host may start; the failed lock alone only
  // leaves its message.
  EXPECT_EQ(CheckSingleInstance(lock2, name + "_none", alone.file), InstanceCheck::Alone);
  EXPECT_EQ(alone.Text(), "Create StrandelMutex Error\n");
}

}  // namespace
}  // namespace hostcore
