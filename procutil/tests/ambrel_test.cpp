#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ambrel.h"
#include "helpers/proc_test_util.h"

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
