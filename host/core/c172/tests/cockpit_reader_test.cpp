/*
 * Checks the cockpit reader's axis conversions against value tables, then runs its passes against
 * a fake host. A frame test builds FakeHost, RecordingSteps and CockpitReader in that order, sets
 * device and simulator bytes, and calls Pass. It then looks at the copies requested, the digest,
 * the mapping or the recorded passes. The reader carries state from pass to pass, so the order of
 * Pass calls within a test matters. Time is the host's now field, which moves only when a test
 * sets it.
 */
#include "hostcore/cockpit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "hostcore/device_blocks.h"
#include "platform/bytes.h"

namespace hostcore {
namespace {

// ---- Axis conversions --------------------------------------------------------

struct CentredCase {
  int reading, min, max, lo, hi;
  double want;
};

// Below the band the result is (reading - min) / (lo - min) - 1, so 250 gives 150 / 300 - 1 =
// -0.5. Above it the result is (reading - hi) / (max - hi), so 750 gives 150 / 300 = 0.5. Readings
// outside min and max are clamped to -1 and 1, and badly ordered points give 0.
TEST(CalibratedAxes, CentredAxisTable) {
  const CentredCase cases[] = {
      {50, 100, 900, 400, 600, -1.0},        // below min
      {100, 100, 900, 400, 600, -1.0},       // at min: (0 / 300) - 1
      {250, 100, 900, 400, 600, -0.5},       // half way to centre-low
      {400, 100, 900, 400, 600, 0.0},        // dead band
      {599, 100, 900, 400, 600, 0.0},
      {600, 100, 900, 400, 600, 0.0},        // centre-high: 0 / 300
      {750, 100, 900, 400, 600, 0.5},
      {900, 100, 900, 400, 600, 1.0},        // at max
      {65535, 100, 900, 400, 600, 1.0},
      {250, 100, 900, 600, 400, 0.0},        // centre points swapped: invalid
      {250, 900, 100, 400, 600, 0.0},        // min above max: invalid
      {250, 100, 900, 400, 400, 0.0},        // centre-low == centre-high: invalid
  };
  for (const CentredCase& c : cases) {
    EXPECT_DOUBLE_EQ(CenteredAxisValue(c.reading, c.min, c.max, c.lo, c.hi), c.want)
        << c.reading << " " << c.min << " " << c.max << " " << c.lo << " " << c.hi;
  }
}

// 150 lies 50 into a span of 200, hence 0.25. Readings outside the span clamp to 0 or 1, and a
// span that is empty or reversed gives 0 instead of a division by zero or a negative slope.
TEST(CalibratedAxes, TravelAxisTable) {
  const struct {
    int reading, min, max;
    double want;
  } cases[] = {
      {10, 100, 300, 0.0}, {100, 100, 300, 0.0}, {150, 100, 300, 0.25},
      {300, 100, 300, 1.0}, {301, 100, 300, 1.0}, {150, 300, 100, 0.0}, {150, 200, 200, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TravelAxisValue(c.reading, c.min, c.max), c.want) << c.reading;
  }
}

TEST(CalibratedAxes, DetentLeverTable) {
  // UP 100, 10 at 201, 20 at 400, FULL 701: halves 150, 300, 550 (truncated).
  const struct {
    int reading, want;
  } cases[] = {{0, 0}, {149, 0}, {150, 1}, {299, 1}, {300, 2}, {549, 2}, {550, 3}, {9999, 3}};
  for (const auto& c : cases) {
    // The two end points come before the two inner detents in the argument list. A reading equal
    // to a half-way point belongs to the higher position: 149 is still 0, while 150 is 1.
    EXPECT_EQ(DetentLeverValue(c.reading, 100, 701, 201, 400), c.want) << c.reading;
  }
  EXPECT_EQ(DetentLeverValue(600, 100, 701, 400, 201), 0);  // detents out of order
}

TEST(CalibratedAxes, PointSetsReadFromBlockBytesWithMarkerAndBounds) {
  std::vector<uint8_t> block(64, 0);
  // The set takes 12 bytes, so base 49 ends at 61, inside the 64-byte block. The odd base also
  // means that the 16-bit fields are not aligned, which is why they are stored through StoreLE.
  const std::size_t base = 49;
  auto put = [&](std::size_t at, uint16_t v) { plat::StoreLE<uint16_t>(block.data() + at, v); };
  put(base, 750);
  // This byte marks the kind of set: 4 for the four-point sets, 2 for a travel set. A conversion
  // that expects the other kind returns 0, as the centred read further down shows once the marker
  // is 2.
  block[base + 2] = 4;
  put(base + 4, 100);
  put(base + 6, 900);
  put(base + 8, 400);
  put(base + 10, 600);
  EXPECT_DOUBLE_EQ(CenteredAxis(block.data(), block.size(), base), 0.5);
  // As a detent lever: first 100, last 900, second 400, third 600; halves 250, 500, 750.
  EXPECT_EQ(DetentLever(block.data(), block.size(), base), 3);
  block[base + 2] = 2;                                            // a travel set now
  EXPECT_DOUBLE_EQ(CenteredAxis(block.data(), block.size(), base), 0.0);
  EXPECT_DOUBLE_EQ(TravelAxis(block.data(), block.size(), base), (750.0 - 100) / 800);
  // A set that runs past the block's end is invalid.
  block[base + 2] = 4;
  // A length of base + 11 is one byte short of the 12 the set needs, so this catches an off-by-one
  // in the bounds check. The next case starts wholly outside the block.
  EXPECT_DOUBLE_EQ(CenteredAxis(block.data(), base + 11, base), 0.0);
  EXPECT_DOUBLE_EQ(CenteredAxis(block.data(), block.size(), 1000), 0.0);
}

// ---- The frame ---------------------------------------------------------------

// A fake host: device blocks by code, simulator records, a clock and a
// recorder of the steps.
class FakeHost {
 public:
  // The sources hold pointers to this object's members and lambdas that capture this, so a
  // FakeHost must stay where it was built: a copy would still refer to the first object.
  FakeHost() {
    sources.lock = &lock;
    sources.quitFlag = &quit;
    sources.aircraftModel = &model;
    sources.simDigest = digest.data();
    sources.digestView = &view;
    sources.radioRefreshStamp = &stamp;
    sources.getDeviceBlock = [this](uint32_t code, uint32_t size, void* dst, uint8_t* online) {
      // The code is recorded before the outcome is known, so refused requests show up in copies
      // too.
      copies.push_back(code);
      auto it = blocks.find(code);
      if (code == 0x2000) return 87;  // the console block is not handed out
      // A code without a stored block still succeeds, with zeroed bytes and online 0. That lets a
      // test set up only the devices it cares about.
      std::memset(dst, 0, size);
      if (it != blocks.end()) std::memcpy(dst, it->second.data(), std::min<std::size_t>(size, it->second.size()));
      *online = (it != blocks.end() && (it->second[48] & 1)) ? 1 : 0;
      return 0;
    };
    sources.readSimRecords = [this](uint8_t* s, uint8_t* g, uint8_t* a) {
      std::memcpy(s, sim.data(), sim.size());
      std::memset(g, 0, kG1000DataBytes);
      std::memset(a, 0, kA2AAndGPSDataBytes);
    };
    sources.clock = [this] { return now; };
    // The view points at mapping, so whatever the reader publishes can be compared with digest
    // directly.
    view.store(mapping.data());
  }

  // A ready device block (online, full report 2, mode 1).
  void SetDevice(uint16_t code, bool online, uint8_t fullReports, uint8_t mode) {
    // This builds a fresh block each time, so edits made to single bytes of an earlier block for
    // the same code are lost. Tests that change one byte between passes write to blocks directly.
    std::vector<uint8_t> b(DeviceBlockBytes(code), 0);
    b[48] = online ? 1 : 0;
    b[45] = fullReports;
    b[44] = mode;
    blocks[code] = b;
  }

  std::recursive_mutex lock;
  std::atomic<int32_t> quit{0};
  std::atomic<uint8_t> model{0};
  SimDigest digest{};
  SimDigest mapping{};
  std::atomic<uint8_t*> view{nullptr};
  std::atomic<uint32_t> stamp{0};
  // With stamp at 0 this start time is already more than 100 ticks on, so the first pass copies
  // the radio blocks unless a test sets other times.
  uint32_t now = 1000;
  std::array<uint8_t, kSimDataBytes> sim{};
  std::map<uint16_t, std::vector<uint8_t>> blocks;
  std::vector<uint32_t> copies;
  CockpitSources sources;
};

struct StepRecord {
  bool electrical = false;
  std::vector<CockpitStep> order;
  bool forceAll = false;
  bool simRunning = false;
  std::map<uint16_t, DeviceCopies> seen;
};

class RecordingSteps : public CockpitSteps {
 public:
  void ElectricalModel(CockpitFrame&, std::recursive_mutex&) override {
    // This call opens the record that Run then fills through passes.back(). The electrical model
    // must therefore come before the steps of a pass, or Run would use an empty vector or the
    // record of the pass before.
    passes.emplace_back();
    passes.back().electrical = true;
  }
  void Run(CockpitStep step, CockpitFrame& frame, std::recursive_mutex&) override {
    StepRecord& r = passes.back();
    r.order.push_back(step);
    // The flags and device copies are taken at this one step, so the tests see the frame as it
    // stands there.
    if (step == CockpitStep::Da40ngPauseReset) {
      r.forceAll = frame.forceAll;
      r.simRunning = frame.simRunning;
      for (const DeviceCopies& d : frame.devices) r.seen[d.code] = d;
    }
  }
  std::vector<StepRecord> passes;
};

TEST(CockpitFrame, CopiesInOrderAndRunsEveryStepInOrder) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  host.now = 100;  // stamp 0: a refresh is due
  ASSERT_TRUE(reader.Pass());
  const std::vector<uint32_t> want = {
      0x2001, 0x2003, 0x2002, 0x2004, 0x2005, 0x2006, 0x2021, 0x2007, 0x2008, 0x2009, 0x200A, 0x200B,
      0x200C, 0x200D, 0x200E, 0x200F, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2016,
      0x2017, 0x2018, 0x2019, 0x201B, 0x201D, 0x201A, 0x201C,
      0x2025, 0x2023, 0x2024, 0x2000, 0x2026};
  // The codes are not in numeric order, so the whole sequence is compared. 0x2000 is refused by
  // the fake host, yet 0x2026 still follows it: a failed copy does not end the pass.
  EXPECT_EQ(host.copies, want);
  ASSERT_EQ(steps.passes.size(), 1u);
  EXPECT_TRUE(steps.passes[0].electrical);
  // The count is asserted first so that the loop below cannot index past the end of order.
  ASSERT_EQ(steps.passes[0].order.size(), kCockpitStepCount);
  for (std::size_t i = 0; i < kCockpitStepCount; ++i) {
    EXPECT_EQ(steps.passes[0].order[i], static_cast<CockpitStep>(i));
  }
}

TEST(CockpitFrame, RadioBlocksRefreshEvery100TicksAcrossTheWrap) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  // Each call clears the recorder and runs one full pass, with 0x2018 standing for the radio
  // group.
  auto radioCopied = [&] {
    host.copies.clear();
    EXPECT_TRUE(reader.Pass());
    return std::find(host.copies.begin(), host.copies.end(), 0x2018u) != host.copies.end();
  };
  // This stamp is 64 ticks before the counter wraps. Unsigned 32-bit subtraction carries the age
  // across zero: 64 + 0x23 (35) is 99, not yet due. A signed or plain greater-than comparison
  // would get this wrong.
  host.stamp = 0xFFFFFFC0u;
  host.now = 0x23;  // 0x63 = 99 ticks since the stamp
  EXPECT_FALSE(radioCopied());
  host.now = 0x24;  // 100 ticks
  EXPECT_TRUE(radioCopied());
  EXPECT_EQ(host.stamp.load(), 0x24u);
  // The age now counts from 0x24, the time of the last refresh, so 99 ticks later is again too
  // early.
  host.now = 0x24 + 99;
  EXPECT_FALSE(radioCopied());
  host.now = 0x24 + 100;
  EXPECT_TRUE(radioCopied());
}

TEST(CockpitFrame, RadioCopiesKeepTheirContentsBetweenRefreshes) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  host.SetDevice(0x2018, true, 2, 1);
  host.now = 500;
  ASSERT_TRUE(reader.Pass());
  host.blocks[0x2018][60] = 0x77;  // changes on the device, no refresh due
  // Only 50 ticks have passed since the refresh at 500, so the pass must keep the old copy even
  // though the device's byte has changed.
  host.now = 550;
  ASSERT_TRUE(reader.Pass());
  EXPECT_EQ(steps.passes.back().seen[0x2018].current[60], 0);
  host.now = 600;
  ASSERT_TRUE(reader.Pass());
  EXPECT_EQ(steps.passes.back().seen[0x2018].current[60], 0x77);
  // On the refresh the old contents move to previous, which is how a step can see the change from
  // 0 to 0x77.
  EXPECT_EQ(steps.passes.back().seen[0x2018].previous[60], 0);
}

TEST(CockpitFrame, DigestTakesSimulatorBytesStatusBitsAndOnlineBytes) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  // Every byte gets its own value, 1 to 52, so a copy shifted by one byte would fail.
  for (int i = 0; i < 52; ++i) host.sim[i] = static_cast<uint8_t>(i + 1);
  host.sim[52] = 0b0001'0110;  // ready, running, full-screen
  host.SetDevice(0x2001, true, 2, 1);
  // The full report count is 0 here, yet digest byte 97 is expected to be 1: the online bytes
  // follow the online bit alone and not readiness.
  host.SetDevice(0x2026, true, 0, 0);
  host.digest[kDigestPrepar3dRunning] = 1;  // written by the supervision loop
  ASSERT_TRUE(reader.Pass());
  for (int i = 0; i < 52; ++i) EXPECT_EQ(host.digest[i], i + 1);
  EXPECT_EQ(host.digest[kDigestPrepar3dRunning], 1);
  EXPECT_EQ(host.digest[kDigestSimReady], 1);
  EXPECT_EQ(host.digest[kDigestSimRunning], 1);
  EXPECT_EQ(host.digest[kDigestSimPaused], 0);
  EXPECT_EQ(host.digest[kDigestFullScreen], 1);
  EXPECT_EQ(host.digest[63], 1);   // switch panel
  EXPECT_EQ(host.digest[97], 1);   // DA40NG
  EXPECT_EQ(host.digest[64], 0);   // throttle panel absent
  EXPECT_EQ(host.digest[69], 0);   // console stays 0
  EXPECT_EQ(host.mapping, host.digest);
}

TEST(CockpitFrame, MappingIsWrittenOnlyWhenTheDigestChanged) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  host.sim[52] = 0b10;
  ASSERT_TRUE(reader.Pass());
  ASSERT_EQ(host.mapping[kDigestSimReady], 1);
  // The fill acts as a marker: byte 0 stays 0xAA through the five passes only if none of them
  // writes the mapping, since the simulator bytes do not change.
  host.mapping.fill(0xAA);  // a write would overwrite this
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(reader.Pass());
  EXPECT_EQ(host.mapping[0], 0xAA);
  // Another writer changes one byte (a device going away, byte 52...).
  host.digest[kDigestBridgeG1000] = 1;
  // A change made to the digest from outside the reader also leads to a full copy.
  ASSERT_TRUE(reader.Pass());
  EXPECT_EQ(host.mapping, host.digest);
}

TEST(CockpitFrame, ForceAllOnFirstPassAndOnSimulationStart) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  host.SetDevice(0x2007, true, 2, 1);
  ASSERT_TRUE(reader.Pass());
  EXPECT_TRUE(steps.passes[0].forceAll);
  EXPECT_TRUE(steps.passes[0].seen[0x2007].forceSend);
  ASSERT_TRUE(reader.Pass());
  EXPECT_FALSE(steps.passes[1].forceAll);
  EXPECT_FALSE(steps.passes[1].seen[0x2007].forceSend);
  EXPECT_TRUE(steps.passes[1].seen[0x2007].ready);
  // Bit 2 goes from clear to set, and that edge forces every ready device once. The pass after it
  // sees the bit set both times and forces nothing.
  host.sim[52] = 0b110;  // simulation starts running
  ASSERT_TRUE(reader.Pass());
  EXPECT_TRUE(steps.passes[2].simRunning);
  EXPECT_TRUE(steps.passes[2].forceAll);
  EXPECT_TRUE(steps.passes[2].seen[0x2007].forceSend);
  ASSERT_TRUE(reader.Pass());
  EXPECT_FALSE(steps.passes[3].forceAll);
}

TEST(CockpitFrame, TestModeDeviceIsNotReadyAndIsForcedOnceWhenItReturns) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  host.SetDevice(0x2008, true, 2, 2);  // test mode
  ASSERT_TRUE(reader.Pass());
  ASSERT_TRUE(reader.Pass());
  EXPECT_FALSE(steps.passes[1].seen[0x2008].ready);
  // A device in test mode counts as present but not ready, so it is not forced even though the
  // first pass forces ready devices.
  EXPECT_TRUE(steps.passes[1].seen[0x2008].present);
  EXPECT_FALSE(steps.passes[1].seen[0x2008].forceSend);
  host.blocks[0x2008][44] = 1;  // back to simulation mode
  ASSERT_TRUE(reader.Pass());
  EXPECT_TRUE(steps.passes[2].seen[0x2008].becameReady);
  EXPECT_TRUE(steps.passes[2].seen[0x2008].forceSend);
  ASSERT_TRUE(reader.Pass());
  EXPECT_FALSE(steps.passes[3].seen[0x2008].forceSend);
  // Full report not complete: neither ready nor present.
  host.blocks[0x2008][45] = 1;
  ASSERT_TRUE(reader.Pass());
  EXPECT_FALSE(steps.passes[4].seen[0x2008].ready);
  EXPECT_FALSE(steps.passes[4].seen[0x2008].present);
}

TEST(CockpitFrame, EndsWithoutAPassOnDa42ngOrQuit) {
  FakeHost host;
  RecordingSteps steps;
  CockpitReader reader(host.sources, steps);
  ASSERT_TRUE(reader.Pass());
  host.model = kModelDa42ng;
  // Clearing the recorder makes the empty check below prove that the ended pass requested no block
  // at all.
  host.copies.clear();
  EXPECT_FALSE(reader.Pass());
  EXPECT_TRUE(host.copies.empty());
  EXPECT_EQ(steps.passes.size(), 1u);
  host.model = kModelC172Gauges;
  EXPECT_TRUE(reader.Pass());
  host.quit = 1;
  EXPECT_FALSE(reader.Pass());
  // The two recorded passes are the first one and the one after the model changed back, so the
  // same reader can go on once its model returns. Quit is still set here, which is what lets the
  // thread body return.
  EXPECT_EQ(steps.passes.size(), 2u);
  // The thread body returns on its own.
  EXPECT_EQ(VxbdReadThread(host.sources, steps), 0);
}

}  // namespace
}  // namespace hostcore
