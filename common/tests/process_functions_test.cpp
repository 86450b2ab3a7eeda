#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/process_functions.h"
#include "helpers/proc_test_util.h"

namespace {

using proctest::Gone;
using proctest::Sandbox;

std::vector<uint32_t> Find(const std::string& name) {
  std::vector<uint32_t> ids(256, 0xDEADBEEF);
  int n = procfuncs::FindProcessA(name.c_str(), ids.data(), static_cast<int>(ids.size()));
  EXPECT_TRUE(std::all_of(ids.begin() + n, ids.end(), [](uint32_t v) { return v == 0; }));
  ids.resize(static_cast<size_t>(n));
  return ids;
}

class ProcessFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(box.ok()); }
  Sandbox box;
};

TEST_F(ProcessFunctionsTest, SixteenCharacterNameIsFoundAndEnded) {
  const std::string name = box.UniqueName(16);
  const std::string path = box.Install(name);
  ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), nullptr, procfuncs::kRunAlways, 1), 0);
  std::vector<uint32_t> ids = Find(name + ".exe");
  ASSERT_EQ(ids.size(), 1u);

  std::u16string wide(name.begin(), name.end());
  uint32_t wid[4] = {};
  EXPECT_EQ(procfuncs::FindProcessW(wide.c_str(), wid, 4), 1);
  EXPECT_EQ(wid[0], ids[0]);

  procfuncs::EndProcessByProcessNameW((wide + u".exe").c_str());
  EXPECT_TRUE(Gone(ids[0]));
  EXPECT_TRUE(Find(name).empty());
}

TEST_F(ProcessFunctionsTest, RunUnlessRunningStartsNoSecondCopy) {
  const std::string name = box.UniqueName(16);
  const std::string path = box.Install(name);
  ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), "", procfuncs::kRunUnlessRunning, 5), 0);
  std::vector<uint32_t> first = Find(name);
  ASSERT_EQ(first.size(), 1u);

  EXPECT_EQ(procfuncs::RunProcessA(path.c_str(), "", procfuncs::kRunUnlessRunning, 5), 0);
  EXPECT_EQ(Find(name), first);

  // End all, then run (without waiting for the old copy to go): the old
  // copy goes, one new copy runs.
  EXPECT_EQ(procfuncs::RunProcessA(path.c_str(), "", procfuncs::kEndAllThenRun, 5), 0);
  EXPECT_TRUE(Gone(first[0]));
  std::vector<uint32_t> second = Find(name);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);

  // Run always: a second copy.
  EXPECT_EQ(procfuncs::RunProcessA(path.c_str(), nullptr, procfuncs::kRunAlways, 5), 0);
  EXPECT_EQ(Find(name).size(), 2u);
  procfuncs::EndProcessByProcessNameA(name.c_str());
  EXPECT_TRUE(proctest::WaitUntil([&] { return Find(name).empty(); }));
}

TEST_F(ProcessFunctionsTest, UnknownRunTypeGives87AndStartsNothing) {
  const std::string name = box.UniqueName(14);
  const std::string path = box.Install(name);
  for (int type : {3, -1, 100}) {
    EXPECT_EQ(procfuncs::RunProcessA(path.c_str(), "", type, 0), 87) << type;
  }
  EXPECT_EQ(procfuncs::RunProcessA(nullptr, "", 0, 0), 87);
  EXPECT_EQ(procfuncs::RunProcessW(nullptr, u"", 0, 0), 87);
  EXPECT_EQ(procfuncs::RunProcessA("\xFF\xFE", "", 0, 0), 87);
  EXPECT_TRUE(Find(name).empty());
}

TEST_F(ProcessFunctionsTest, StartErrorsAreWindowsErrorNumbers) {
  std::string missing = box.dir() + "/" + box.UniqueName(12);
  EXPECT_EQ(procfuncs::RunProcessA(missing.c_str(), "", 0, 0), 2);
  std::u16string wmissing(missing.begin(), missing.end());
  EXPECT_EQ(procfuncs::RunProcessW(wmissing.c_str(), nullptr, 0, 0), 2);
  // A path longer than 259 characters counts as empty: nothing starts.
  std::string long_path = box.dir() + "/" + std::string(300, 'x');
  EXPECT_EQ(procfuncs::RunProcessA(long_path.c_str(), "", 0, 0), 2);
}

TEST_F(ProcessFunctionsTest, FindArgumentsAndLimits) {
  uint32_t ids[4] = {1, 2, 3, 4};
  EXPECT_EQ(procfuncs::FindProcessA(nullptr, ids, 4), 0);
  EXPECT_EQ(procfuncs::FindProcessA("x", nullptr, 4), 0);
  EXPECT_EQ(procfuncs::FindProcessA("x", ids, 0), 0);
  EXPECT_EQ(ids[0], 1u);  // nothing written when an argument is missing

  const std::string name = box.UniqueName(12);
  const std::string path = box.Install(name);
  ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), "", 0, 0), 0);
  ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), "", 0, 0), 0);
  uint32_t one[3] = {7, 7, 7};
  EXPECT_EQ(procfuncs::FindProcessA(name.c_str(), one, 1), 1);
  EXPECT_NE(one[0], 0u);
  EXPECT_EQ(one[1], 7u);  // capacity respected
  // Too long a name matches nothing.
  std::string long_name = name + std::string(300, 'q');
  EXPECT_TRUE(Find(long_name).empty());
  procfuncs::EndProcessByPID(0);  // ignored
  for (uint32_t pid : Find(name)) procfuncs::EndProcessByPID(pid);
  EXPECT_TRUE(proctest::WaitUntil([&] { return Find(name).empty(); }));
}

TEST(TextConversion, NarrowToWideCapacity) {
  const char* text = "Prepar3D \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";  // 中文 and an emoji
  const std::u16string expect = u"Prepar3D \u4E2D\u6587 \U0001F600";
  const int need = static_cast<int>(expect.size()) + 1;
  std::vector<char16_t> out(need + 2, u'#');
  EXPECT_EQ(procfuncs::MByteToWChar(text, out.data(), need - 1), 0);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(procfuncs::MByteToWChar(text, out.data(), need), 1);
  EXPECT_EQ(std::u16string(out.data()), expect);
  EXPECT_EQ(out[need], u'#');

  std::vector<char> back(64, '#');
  const int bytes = static_cast<int>(std::string(text).size()) + 1;
  EXPECT_EQ(procfuncs::WCharToMByte(expect.c_str(), back.data(), bytes - 1), 0);
  EXPECT_EQ(back[0], '#');
  EXPECT_EQ(procfuncs::WCharToMByte(expect.c_str(), back.data(), bytes), 1);
  EXPECT_EQ(std::string(back.data()), text);  // the round trip is exact
}

TEST(TextConversion, MalformedInputIsRefused) {
  char16_t w[32];
  const char* bad_narrow[] = {
      "\xFF",          "\xC0\xAF",  // overlong "/"
      "\xE0\x80\xAF",  "\xED\xA0\x80",  // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE4\xB8",          // cut short
      "a\x80",
  };
  for (const char* s : bad_narrow) EXPECT_EQ(procfuncs::MByteToWChar(s, w, 32), 0) << s;
  char n[32];
  const char16_t lone_high[] = {u'a', 0xD800, u'b', 0};
  const char16_t lone_low[] = {0xDC00, 0};
  const char16_t high_at_end[] = {u'x', 0xDBFF, 0};
  for (const char16_t* s : {lone_high, lone_low, high_at_end}) {
    EXPECT_EQ(procfuncs::WCharToMByte(s, n, 32), 0);
  }
  EXPECT_EQ(procfuncs::MByteToWChar(nullptr, w, 32), 0);
  EXPECT_EQ(procfuncs::MByteToWChar("a", nullptr, 32), 0);
  EXPECT_EQ(procfuncs::WCharToMByte(u"a", n, 0), 0);
  EXPECT_EQ(procfuncs::MByteToWChar("", w, 1), 1);
  EXPECT_EQ(w[0], 0);
}

}  // namespace
