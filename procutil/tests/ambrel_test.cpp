#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "ambrel.h"
#include "helpers/proc_test_util.h"
#include "programs/record.h"
#include "sim_control.h"
#include "testsupport/env.h"

namespace {

using proctest::Gone;
using proctest::ProcessExists;
using proctest::Sandbox;

TEST(Ambrel, ExportsExactlyItsFunctions) {
  void* lib = ::dlopen(FTD_TEST_LIB_DIR "/libAmbrel.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  for (const char* name :
       {"RunProcessA", "RunProcessW", "FindProcessA", "FindProcessW", "EndProcessByPID",
        "EndProcessByProcessNameA", "EndProcessByProcessNameW", "MByteToWChar", "WCharToMByte",
        "GetDllVersion"}) {
    EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  }
  // The shared code behind them stays hidden.
  for (const char* name : {"_ZN9procfuncs11RunProcessAEPKcS1_ii", "_ZN4plat10EndProcessEj",
                           "_ZN8textconv11Utf8ToUtf16ESt17basic_string_viewIcSt11char_traitsIcEERNSt7__cxx1112basic_stringIDsS1_IDsESaIDsEEE"}) {
    EXPECT_EQ(::dlsym(lib, name), nullptr) << name;
  }
  ::dlclose(lib);
}

TEST(Ambrel, Version) { EXPECT_EQ(GetDllVersion(), 0x01000002u); }

class AmbrelProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(box.ok()); }
  std::vector<uint32_t> Find(const std::u16string& name) {
    std::vector<uint32_t> ids(256);
    ids.resize(static_cast<size_t>(FindProcessW(name.c_str(), ids.data(), 256)));
    return ids;
  }
  Sandbox box;
};

TEST_F(AmbrelProcessTest, SixteenCharacterNameRunFoundAndEnded) {
  const std::string name = box.UniqueName(16);
  const std::string path = box.Install(name);
  const std::u16string wname(name.begin(), name.end());
  const std::u16string wpath(path.begin(), path.end());

  ASSERT_EQ(RunProcessW(wpath.c_str(), nullptr, AMBREL_RUN_UNLESS_RUNNING, 1), 0);
  std::vector<uint32_t> ids = Find(wname + u".exe");
  ASSERT_EQ(ids.size(), 1u);
  // Unless running: no second copy.
  EXPECT_EQ(RunProcessA(path.c_str(), "", AMBREL_RUN_UNLESS_RUNNING, 1), 0);
  EXPECT_EQ(Find(wname), ids);

  EXPECT_EQ(RunProcessA(path.c_str(), "", 3, 1), 87);
  EXPECT_EQ(Find(wname), ids);

  EndProcessByProcessNameA((name + ".exe").c_str());
  EXPECT_TRUE(Gone(ids[0]));
  EXPECT_TRUE(Find(wname).empty());
}

TEST_F(AmbrelProcessTest, EndByPidAndWideNames) {
  const std::string name = box.UniqueName(13);
  const std::string path = box.Install(name);
  ASSERT_EQ(RunProcessA(path.c_str(), nullptr, AMBREL_RUN, 0), 0);
  ASSERT_EQ(RunProcessA(path.c_str(), nullptr, AMBREL_RUN, 0), 0);
  uint32_t ids[2] = {};
  ASSERT_EQ(FindProcessA(name.c_str(), ids, 2), 2);
  EndProcessByPID(ids[0]);
  EXPECT_TRUE(Gone(ids[0]));
  EXPECT_TRUE(ProcessExists(ids[1]));
  const std::u16string wname(name.begin(), name.end());
  EndProcessByProcessNameW(wname.c_str());
  EXPECT_TRUE(Gone(ids[1]));
}

// "End every copy, then start" with the stand-in simulator: against a
// simulator that takes 1.5 s to end on SIGTERM, and against one that ends at
// once, the old copy has ended before the new one starts (the simulators'
// record says so, and the new one found no other at its start), and exactly
// the new one runs afterwards.
TEST_F(AmbrelProcessTest, EndAllThenRunNeverRunsTheOldAndTheNewSimulatorTogether) {
  const std::string simulator = FTD_TEST_DEPLOY_DIR "/standins/Prepar3D/Prepar3D.exe";
  const std::string control = box.dir() + "/simctl.sock";
  const std::string record = box.dir() + "/simulators.record";
  auto running = [&] {
    uint32_t ids[8] = {};
    return std::vector<uint32_t>(ids, ids + FindProcessA("Prepar3D.exe", ids, 8));
  };
  // The simulators of this test (its own namespace) end with it, whatever
  // it found.
  struct EndSimulators {
    std::function<std::vector<uint32_t>()> running;
    ~EndSimulators() {
      EndProcessByProcessNameA("Prepar3D.exe");
      EXPECT_TRUE(proctest::WaitUntil([&] { return running().empty(); }));
    }
  } endSimulators{running};
  ftdtest::ScopedEnv env;  // back as it was before the simulators end
  env.Set("FTD_SIM_RECORD", record);
  env.Set("FTD_SIM_ADDONS", box.dir() + "/no-addons.xml");
  auto params = [&](int endDelayMs) {
    return "--socket \"" + box.dir() + "/sim.sock\" --control \"" + control + "\" --end-delay " +
           std::to_string(endDelayMs);
  };
  auto starts = [&] {
    std::vector<pid_t> pids;
    for (const ftdprog::ProgramStart& s : ftdprog::ReadStarts(record)) pids.push_back(s.pid);
    return pids;
  };
  // The copy `pid` answers on its control socket (its signal handling is
  // set up) and is the only one that runs.
  auto up = [&](pid_t pid) {
    simstandin::SimControl sim;
    return sim.Connect(control, 30000) && sim.Ok("ping") &&
           proctest::WaitUntil([&] { return running() == std::vector<uint32_t>{static_cast<uint32_t>(pid)}; });
  };
  auto line = [&](const std::string& kind, pid_t pid) { return ftdprog::LineIndex(record, kind, pid); };

  ASSERT_EQ(RunProcessA(simulator.c_str(), params(1500).c_str(), AMBREL_RUN, 1), 0);
  ASSERT_TRUE(proctest::WaitUntil([&] { return starts().size() == 1; }));
  ASSERT_TRUE(up(starts()[0]));
  for (const int oldEndsAfterMs : {1500, 0}) {
    SCOPED_TRACE("old simulator ends after " + std::to_string(oldEndsAfterMs) + " ms");
    const pid_t old = starts().back();
    ASSERT_EQ(RunProcessA(simulator.c_str(), params(0).c_str(), AMBREL_END_ALL_THEN_RUN, 1), 0);
    ASSERT_TRUE(proctest::WaitUntil([&] { return starts().size() >= 2 && starts().back() != old; }));
    const pid_t started = starts().back();
    EXPECT_GE(line("ended", old), 0);
    EXPECT_LT(line("ended", old), line("start", started)) << "the old and the new ran together";
    EXPECT_EQ(line("alongside", started), -1) << "the new one found the old one at its start";
    EXPECT_TRUE(up(started)) << "not exactly the new simulator runs";
  }
}

TEST(AmbrelText, ConversionsRoundTrip) {
  const char* text = "C:\\\xE6\xA8\xA1\xE6\x8B\x9F\\cfg.ini";  // C:\模拟\cfg.ini
  char16_t wide[32];
  ASSERT_EQ(MByteToWChar(text, wide, 32), 1);
  EXPECT_EQ(std::u16string(wide), u"C:\\\u6A21\u62DF\\cfg.ini");
  char back[32];
  ASSERT_EQ(WCharToMByte(wide, back, 32), 1);
  EXPECT_STREQ(back, text);
  EXPECT_EQ(MByteToWChar("\xC3", wide, 32), 0);
}

}  // namespace
