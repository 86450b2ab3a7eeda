/*
 * Starts real programs and checks that they are run, found and ended as asked, then checks the
 * text conversions, which start nothing. Each process test installs a program in its Sandbox under
 * a name from UniqueName and starts it through procfuncs. Process ids, not just counts, tell an
 * old copy from a new one. An end is only a request, so the tests poll with Gone or WaitUntil
 * before they rely on a copy having left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/process_functions.h"
#include "helpers/proc_test_util.h"
#include "platform/process.h"

namespace {

using proctest::Gone;
using proctest::Sandbox;

std::vector<uint32_t> Find(const std::string& name) {
  // Filled with a non-zero value so that the check below proves FindProcessA zeroed the unused
  // slots itself. A result is capped at 256 ids.
  std::vector<uint32_t> ids(256, 0xDEADBEEF);
  int n = procfuncs::FindProcessA(name.c_str(), ids.data(), static_cast<int>(ids.size()));
  EXPECT_TRUE(std::all_of(ids.begin() + n, ids.end(), [](uint32_t v) { return v == 0; }));
  ids.resize(static_cast<size_t>(n));
  return ids;
}

class ProcessFunctionsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with a broken
  // sandbox.
  void SetUp() override { ASSERT_TRUE(box.ok()); }
  Sandbox box;
};

TEST_F(ProcessFunctionsTest, SixteenCharacterNameIsFoundAndEnded) {
  // Linux keeps only 15 characters in a process's short name, so a lookup that relied on that
  // alone would miss this one.
  const std::string name = box.UniqueName(16);
  const std::string path = box.Install(name);
  ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), nullptr, procfuncs::kRunAlways, 1), 0);
  // The program was installed without ".exe"; the lookup has to match with the suffix and, further
  // down, without it.
  std::vector<uint32_t> ids = Find(name + ".exe");
  ASSERT_EQ(ids.size(), 1u);

  // Copying each byte into one UTF-16 unit is right for ASCII names only.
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

  // Returns 0 although nothing is started: an already running copy counts as success.
  EXPECT_EQ(procfuncs::RunProcessA(path.c_str(), "", procfuncs::kRunUnlessRunning, 5), 0);
  // Comparing ids also catches a copy that was ended and replaced, which a count of one would
  // hide.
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
  // The end by name does not wait, so the copies may still be listed for a moment.
  EXPECT_TRUE(proctest::WaitUntil([&] { return Find(name).empty(); }));
}

TEST_F(ProcessFunctionsTest, UnknownRunTypeGives87AndStartsNothing) {
  const std::string name = box.UniqueName(14);
  const std::string path = box.Install(name);
  // None of these is one of the three run types. Run refuses them before it ends, waits for or
  // starts anything.
  for (int type : {3, -1, 100}) {
    EXPECT_EQ(procfuncs::RunProcessA(path.c_str(), "", type, 0), 87) << type;
  }
  EXPECT_EQ(procfuncs::RunProcessA(nullptr, "", 0, 0), 87);
  EXPECT_EQ(procfuncs::RunProcessW(nullptr, u"", 0, 0), 87);
  // 0xFF cannot start a UTF-8 character. Invalid text gives 87, whereas text that is too long is
  // passed on as an empty path.
  EXPECT_EQ(procfuncs::RunProcessA("\xFF\xFE", "", 0, 0), 87);
  EXPECT_TRUE(Find(name).empty());
}

TEST_F(ProcessFunctionsTest, StartErrorsAreWindowsErrorNumbers) {
  std::string missing = box.dir() + "/" + box.UniqueName(12);
  // ENOENT from the start is translated to 2 by Win32ErrorFromErrno.
  EXPECT_EQ(procfuncs::RunProcessA(missing.c_str(), "", 0, 0), 2);
  std::u16string wmissing(missing.begin(), missing.end());
  EXPECT_EQ(procfuncs::RunProcessW(wmissing.c_str(), nullptr, 0, 0), 2);
  // A path longer than 259 characters counts as empty: nothing starts.
  std::string long_path = box.dir() + "/" + std::string(300, 'x');
  // FromNarrow has cleared the path when it reports kTooLong, and RunProcessA turns away only
  // kInvalid, so Run goes on with an empty path.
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
  // Two copies run but there is room for one. The 7s show that neither the zeroing nor the ids go
  // beyond the capacity.
  uint32_t one[3] = {7, 7, 7};
  EXPECT_EQ(procfuncs::FindProcessA(name.c_str(), one, 1), 1);
  EXPECT_NE(one[0], 0u);
  EXPECT_EQ(one[1], 7u);  // capacity respected
  // Too long a name matches nothing.
  std::string long_name = name + std::string(300, 'q');
  // The name is not cut to the limit: it becomes empty, and the lookup finds nothing.
  EXPECT_TRUE(Find(long_name).empty());
  // Handed to kill as it is, 0 would signal the whole process group, this test included.
  procfuncs::EndProcessByPID(0);  // ignored
  for (uint32_t pid : Find(name)) procfuncs::EndProcessByPID(pid);
  EXPECT_TRUE(proctest::WaitUntil([&] { return Find(name).empty(); }));
}

// The lines a helper's copies wrote to their life file: "start PID" and
// "end PID", in the order they happened.
std::vector<std::string> LifeLines(const std::string& file) {
  // A file that does not exist yet gives an empty list, so callers can poll before the helper has
  // written its first line.
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A run right after an end of that name (type 2's own end included) starts
// the new copy only once the old one is gone, also when the old one takes
// its time to end or ignores SIGTERM (it is killed about 2 s later): the
// old copy's end comes before the new copy's start, and exactly the new
// copy runs afterwards.
TEST_F(ProcessFunctionsTest, RunAfterAnEndStartsOnceTheOldCopyIsGone) {
  // OwnEnd means that the test itself ends nothing: kEndAllThenRun does it inside the run.
  enum class End { ByName, ById, OwnEnd };
  struct Case {
    const char* what;
    int runType;
    End end;
    // Passed to the helper as text: the milliseconds it takes to end once asked, or "never" to
    // ignore the request.
    const char* oldEndsAfterMs;
  } cases[] = {
      {"unless running, after a slow end by name", procfuncs::kRunUnlessRunning, End::ByName, "800"},
      {"run always, after a slow end by id", procfuncs::kRunAlways, End::ById, "800"},
      {"end all then run, a slow copy", procfuncs::kEndAllThenRun, End::OwnEnd, "800"},
      {"unless running, after an end the copy ignores", procfuncs::kRunUnlessRunning, End::ByName, "never"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = box.UniqueName(15);
    const std::string path = box.Install(name);
    const std::string life = box.dir() + "/" + name + ".life";
    // The quotes keep the file path one argument even when it contains blanks.
    const std::string params = "--life \"" + life + "\" " + c.oldEndsAfterMs;
    ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), params.c_str(), procfuncs::kRunAlways, 1), 0);
    const std::vector<uint32_t> old = Find(name);
    ASSERT_EQ(old.size(), 1u);
    // Waits for the "start" line. An end sent earlier could hit the copy before it has written
    // anything, and the expected lines would not match.
    ASSERT_TRUE(proctest::WaitUntil([&] { return !LifeLines(life).empty(); }));

    // Taken before the end is asked for, so the measured time covers the old copy's whole way out.
    const auto before = std::chrono::steady_clock::now();
    if (c.end == End::ByName) procfuncs::EndProcessByProcessNameA((name + ".exe").c_str());
    if (c.end == End::ById) procfuncs::EndProcessByPID(old[0]);
    const std::string quick = "--life \"" + life + "\" 0";
    ASSERT_EQ(procfuncs::RunProcessA(path.c_str(), quick.c_str(), c.runType, 1), 0);
    const auto took = std::chrono::steady_clock::now() - before;

    // Checked once, without polling: the old copy has to be gone by the time RunProcessA returns.
    EXPECT_FALSE(plat::ProcessStillMatches(old[0], name)) << "the old copy still runs";
    const std::vector<uint32_t> now = Find(name);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], old[0]);
    const std::string oldId = std::to_string(old[0]);
    const std::string newId = std::to_string(now[0]);
    // A copy that ignores SIGTERM is killed: it writes no end.
    const bool killed = std::string(c.oldEndsAfterMs) == "never";
    // Both copies write to the same file, so the order of its lines is the order of events: the
    // old end must stand before the new start.
    const std::vector<std::string> lines =
        killed ? std::vector<std::string>{"start " + oldId, "start " + newId}
               : std::vector<std::string>{"start " + oldId, "end " + oldId, "start " + newId};
    // Polled because RunProcessA may return before the new copy has written its line.
    EXPECT_TRUE(proctest::WaitUntil([&] { return LifeLines(life) == lines; })) << LifeLines(life).size();
    const int atLeastMs = killed ? static_cast<int>(plat::kEndGraceMs) : std::atoi(c.oldEndsAfterMs);
    // A lower bound, with 100 ms of slack: a copy that needs 800 ms must have held the run up for
    // at least 700. A shorter time would mean the run did not wait or the copy was killed early.
    EXPECT_GE(took, std::chrono::milliseconds(atLeastMs - 100));
    procfuncs::EndProcessByProcessNameA(name.c_str());
    EXPECT_TRUE(proctest::WaitUntil([&] { return Find(name).empty(); }));
  }
}

// A start waits only for the ends of its own name: a copy of another
// program on its way out holds it up not at all.
TEST_F(ProcessFunctionsTest, RunWaitsOnlyForEndsOfItsOwnName) {
  const std::string slow = box.UniqueName(14);
  const std::string other = box.UniqueName(14);
  const std::string life = box.dir() + "/" + slow + ".life";
  // 1500 ms is long enough to outlast the other program's start, yet short of the roughly 2 s
  // after which a copy is killed.
  ASSERT_EQ(procfuncs::RunProcessA(box.Install(slow).c_str(), ("--life \"" + life + "\" 1500").c_str(),
                                   procfuncs::kRunAlways, 1),
            0);
  const std::vector<uint32_t> ending = Find(slow);
  ASSERT_EQ(ending.size(), 1u);
  ASSERT_TRUE(proctest::WaitUntil([&] { return !LifeLines(life).empty(); }));
  procfuncs::EndProcessByProcessNameA(slow.c_str());

  // This run type waits for pending ends as well, but for those of `other` alone, and there are
  // none.
  ASSERT_EQ(procfuncs::RunProcessA(box.Install(other).c_str(), "", procfuncs::kEndAllThenRun, 1), 0);
  EXPECT_EQ(Find(other).size(), 1u);
  // Had the run waited for the slow copy, it would be gone by now.
  EXPECT_TRUE(plat::ProcessStillMatches(ending[0], slow)) << "ended before its own time";
  // With a limit of 0 the call just reports: false while an end of that name is pending, true when
  // there is none.
  EXPECT_FALSE(plat::WaitForEndsOf(slow, 0));
  EXPECT_TRUE(plat::WaitForEndsOf(other, 0));
  for (const std::string& n : {slow, other}) procfuncs::EndProcessByProcessNameA(n.c_str());
  EXPECT_TRUE(plat::WaitForEndsOf(slow, plat::kEndOverMs));
}

TEST(TextConversion, NarrowToWideCapacity) {
  const char* text = "Prepar3D \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";  // 中文 and an emoji
  const std::u16string expect = u"Prepar3D \u4E2D\u6587 \U0001F600";
  // Counts UTF-16 units, not characters: 9 for "Prepar3D ", 2 for the ideographs, 1 blank and 2
  // for the emoji make 14, and the terminator makes 15.
  const int need = static_cast<int>(expect.size()) + 1;
  std::vector<char16_t> out(need + 2, u'#');
  // One unit too few is refused before anything is copied, so the first slot keeps its "#".
  EXPECT_EQ(procfuncs::MByteToWChar(text, out.data(), need - 1), 0);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(procfuncs::MByteToWChar(text, out.data(), need), 1);
  EXPECT_EQ(std::u16string(out.data()), expect);
  // The slot right behind the terminator must be untouched.
  EXPECT_EQ(out[need], u'#');

  std::vector<char> back(64, '#');
  // Here bytes count: 9 + 6 + 1 + 4 is 20, and the terminator makes 21.
  const int bytes = static_cast<int>(std::string(text).size()) + 1;
  EXPECT_EQ(procfuncs::WCharToMByte(expect.c_str(), back.data(), bytes - 1), 0);
  EXPECT_EQ(back[0], '#');
  EXPECT_EQ(procfuncs::WCharToMByte(expect.c_str(), back.data(), bytes), 1);
  EXPECT_EQ(std::string(back.data()), text);  // the round trip is exact
}

TEST(TextConversion, MalformedInputIsRefused) {
  char16_t w[32];
  // Each entry breaks a different rule of the strict decoder. In the last one a valid first letter
  // does not save the text: there is no partial result.
  const char* bad_narrow[] = {
      "\xFF",          "\xC0\xAF",  // overlong "/"
      "\xE0\x80\xAF",  "\xED\xA0\x80",  // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE4\xB8",          // cut short
      "a\x80",
  };
  for (const char* s : bad_narrow) EXPECT_EQ(procfuncs::MByteToWChar(s, w, 32), 0) << s;
  char n[32];
  // A high surrogate followed by a letter, a low one without its high half, and a high one right
  // before the terminator are the ways a pair can be broken.
  const char16_t lone_high[] = {u'a', 0xD800, u'b', 0};
  const char16_t lone_low[] = {0xDC00, 0};
  const char16_t high_at_end[] = {u'x', 0xDBFF, 0};
  for (const char16_t* s : {lone_high, lone_low, high_at_end}) {
    EXPECT_EQ(procfuncs::WCharToMByte(s, n, 32), 0);
  }
  EXPECT_EQ(procfuncs::MByteToWChar(nullptr, w, 32), 0);
  EXPECT_EQ(procfuncs::MByteToWChar("a", nullptr, 32), 0);
  EXPECT_EQ(procfuncs::WCharToMByte(u"a", n, 0), 0);
  // Empty text is valid and needs room for the terminator alone, so 1 here means success, not a
  // length.
  EXPECT_EQ(procfuncs::MByteToWChar("", w, 1), 1);
  EXPECT_EQ(w[0], 0);
}

}  // namespace
