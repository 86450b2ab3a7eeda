/*
 * Exercises the platform helpers for time, events, number conversion, random numbers, byte order
 * and text files. The file tests work in temporary folders with the process id in their names, so
 * that test processes running side by side do not share files, and remove them at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/crt_rand.h"
#include "platform/event.h"
#include "platform/numeric.h"
#include "platform/textfile.h"

namespace {

TEST(Clock, TickCountAdvancesWithSleep) {
  uint32_t t0 = plat::TickCount();
  plat::SleepMs(30);
  uint32_t d = plat::TicksSince(t0);
  // One tick of slack below the sleep; the wide upper bound lets a busy machine pass.
  EXPECT_GE(d, 29u);
  EXPECT_LT(d, 2000u);
}

TEST(Clock, TickSleepLastsAtLeastItsTimeAndEndsOnAWholeMillisecond) {
  // The repeats let the sleep start at different points within a millisecond. Even a sleep of 0
  // must run into the next one.
  for (uint32_t ms : {0u, 1u, 3u}) {
    for (int i = 0; i < 20; ++i) {
      timespec before{}, after{};
      clock_gettime(CLOCK_MONOTONIC, &before);
      plat::SleepTicks(ms);
      clock_gettime(CLOCK_MONOTONIC, &after);
      const int64_t elapsedNs = (after.tv_sec - before.tv_sec) * 1000000000LL + (after.tv_nsec - before.tv_nsec);
      EXPECT_GE(elapsedNs, static_cast<int64_t>(ms) * 1000000) << ms;
      // Woken after the boundary it waited for: in the same millisecond the
      // sleep's end lies in, the boundary lies behind (never before it).
      const int64_t beforeMs = before.tv_sec * 1000LL + before.tv_nsec / 1000000;
      const int64_t afterMs = after.tv_sec * 1000LL + after.tv_nsec / 1000000;
      // A start at 5.9 ms with ms = 1 must end at 7 ms or later, since 5 + 1 + 1 = 7, although 6.9
      // would already satisfy the elapsed time.
      EXPECT_GE(afterMs, beforeMs + ms + 1) << ms;
    }
  }
}

TEST(Clock, UnsignedDifferenceSurvivesWrap) {
  uint32_t then = 0xFFFFFFF0u;
  uint32_t now = 0x00000010u;
  // Modulo 2^32 it takes 16 steps to reach zero and 16 more to reach 0x10, together 0x20.
  EXPECT_EQ(now - then, 0x20u);
}

TEST(Event, AutoResetReleasesOneWait) {
  plat::Event e(false, false);
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  // The successful wait above used up the signal.
  EXPECT_FALSE(e.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  // Starts out set, so the first wait succeeds without a call to Set.
  plat::Event e(true, true);
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(0));
  e.Reset();
  EXPECT_FALSE(e.Wait(10));
}

TEST(Event, WakesAWaiterOnAnotherThread) {
  plat::Event e;
  std::thread t([&] { plat::SleepMs(20); e.Set(); });
  // The limit turns a lost wake-up into a failure instead of a hang. The join must come before `e`
  // goes out of scope, as the thread uses it.
  EXPECT_TRUE(e.Wait(5000));
  t.join();
}

TEST(Numeric, TruncationLikeX86) {
  // NaN, the infinities and values beyond the int32 range all give INT32_MIN, as the x86
  // conversion instruction does. The rows around 2147483647 and -2147483648 pin both edges of the
  // range.
  struct Case { double in; int32_t out; } cases[] = {
      {1.9, 1}, {-1.9, -1}, {0.0, 0}, {2147483647.0, 2147483647}, {-2147483648.0, INT32_MIN},
      {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MIN},
  };
  for (auto c : cases) EXPECT_EQ(plat::TruncToInt32(c.in), c.out) << c.in;
  // This value lies above the int32 range, where TruncToInt32 would give INT32_MIN.
  EXPECT_EQ(plat::TruncToUInt32(4294967295.0), 4294967295u);
  // 300.7 is cut to 300 and the low byte kept: 300 - 256 = 44, not a clamp to 255.
  EXPECT_EQ(plat::TruncToUInt8(300.7), 44);
}

TEST(CrtRand, MatchesTheRuntimeSequence) {
  // Seeding fixes the start, and each call moves the sequence on, so the order of the checks
  // matters.
  plat::CrtSrand(1);
  // First values of the C run-time's rand() with seed 1.
  EXPECT_EQ(plat::CrtRand(), 41);
  EXPECT_EQ(plat::CrtRand(), 18467);
  EXPECT_EQ(plat::CrtRand(), 6334);
  EXPECT_EQ(plat::CrtRand(), 26500);
}

TEST(Bytes, EndianAccessors) {
  unsigned char b[8] = {};
  plat::StoreLE<uint32_t>(b, 0x11223344u);
  // Looking at a raw byte catches a store and load that share the same wrong order, which a round
  // trip alone would hide.
  EXPECT_EQ(b[0], 0x44);
  EXPECT_EQ(plat::LoadLE<uint32_t>(b), 0x11223344u);
  plat::StoreBE32(b, 0x11223344u);
  EXPECT_EQ(b[0], 0x11);
  EXPECT_EQ(plat::LoadBE32(b), 0x11223344u);
  plat::StoreBE16(b + 4, 0xABCD);
  EXPECT_EQ(plat::LoadBE16(b + 4), 0xABCD);
  plat::StoreLE<double>(b, 1.5);
  EXPECT_EQ(plat::LoadLE<double>(b), 1.5);
}

TEST(TextFile, CrlfConversionKeepsExistingCrlf) {
  // The pair in the middle must not turn into "\r\r\n"; only the bare line feeds gain a carriage
  // return.
  EXPECT_EQ(plat::ToCrlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(plat::ToCrlf("\n"), "\r\n");
}

TEST(TextFile, AtomicWriteReplacesAndFailsCleanly) {
  auto dir = std::filesystem::temp_directory_path() / ("ftd_textfile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "x.ini").string();
  ASSERT_TRUE(plat::WriteTextFileCrlf(path, "a=1\n"));
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(path, got));
  EXPECT_EQ(got, "a=1\r\n");
  // The parent folder does not exist, so the write fails; the next read shows that the first file
  // was left alone.
  EXPECT_FALSE(plat::WriteTextFileCrlf((dir / "missing" / "y.ini").string(), "z\n"));
  ASSERT_TRUE(plat::ReadWholeFile(path, got));
  EXPECT_EQ(got, "a=1\r\n");
  std::filesystem::remove_all(dir);
}

TEST(TextFile, RewriteKeepsTheModeAndLeavesNoTemporary) {
  namespace fs = std::filesystem;
  auto dir = fs::temp_directory_path() / ("ftd_textmode_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "cfg.ini").string();
  // Mode 0400 works because the write goes to a new file that is renamed over the old one, which
  // needs write permission on the folder and not on the file.
  for (mode_t mode : {0600, 0640, 0644, 0400}) {
    ASSERT_TRUE(plat::WriteTextFileCrlf(path, "a=1\n"));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(plat::WriteTextFileCrlf(path, "a=2\n")) << std::oct << mode;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    // Makes the next mode start with a newly created file.
    fs::remove(path);
  }
  // Only the file itself is left in the folder.
  ASSERT_TRUE(plat::WriteTextFileCrlf(path, "a=3\n"));
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  fs::remove_all(dir);
}

// A seam set for the writes sees each write's path and bytes and decides
// its result: it may make the write (and fail it after all) or skip it;
// cleared again, the writes go straight to the file.
TEST(TextFile, EveryAtomicWriteGoesThroughTheSeamWhileOneIsSet) {
  namespace fs = std::filesystem;
  auto dir = fs::temp_directory_path() / ("ftd_textseam_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "plan.PLN").string();
  std::vector<std::string> seen;
  bool writeIt = true;
  bool result = true;
  // Captures by reference, so the later changes to `writeIt` and `result` steer the seam already
  // set. It has to be cleared before these locals end.
  plat::SetFileWriteSeam([&](const std::string& p, std::string_view bytes, const std::function<bool()>& write) {
    seen.push_back(p + ":" + std::string(bytes));
    if (writeIt && !write()) return false;
    return result;
  });
  std::string got;
  EXPECT_TRUE(plat::WriteFileAtomic(path, "one"));
  ASSERT_TRUE(plat::ReadWholeFile(path, got));
  EXPECT_EQ(got, "one");
  result = false;  // written, but reported as failed
  EXPECT_FALSE(plat::WriteTextFileCrlf(path, "two\n"));
  ASSERT_TRUE(plat::ReadWholeFile(path, got));
  EXPECT_EQ(got, "two\r\n");
  writeIt = false;  // not written at all
  result = true;
  // The seam's result is passed on as it is: true here, although the file keeps its old text.
  EXPECT_TRUE(plat::WriteFileAtomic(path, "three"));
  ASSERT_TRUE(plat::ReadWholeFile(path, got));
  EXPECT_EQ(got, "two\r\n");
  // The second entry holds "\r\n" because the line ends are converted before the seam sees the
  // bytes.
  EXPECT_EQ(seen, (std::vector<std::string>{path + ":one", path + ":two\r\n", path + ":three"}));

  // Setting a seam returns the one before it, so a non-empty result shows that the test's own seam
  // was still in place.
  EXPECT_TRUE(static_cast<bool>(plat::SetFileWriteSeam(nullptr)));
  EXPECT_TRUE(plat::WriteFileAtomic(path, "four"));
  ASSERT_TRUE(plat::ReadWholeFile(path, got));
  EXPECT_EQ(got, "four");
  // Still three entries: the fourth write did not pass through the old seam.
  EXPECT_EQ(seen.size(), 3u);
  fs::remove_all(dir);
}

}  // namespace
