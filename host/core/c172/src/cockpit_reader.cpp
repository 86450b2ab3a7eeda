/*
 * Runs the cockpit thread: each pass copies the device blocks and simulator records into one
 * frame, publishes the digest, then runs the electrical model and the numbered steps on that
 * frame. Shared host state is touched under the lock, which is released before the steps start.
 * The frame also keeps the previous pass's copies, so steps can detect changes, and EndOfPass
 * renews them last. The free functions at the top turn calibrated readings into axis and lever
 * values.
 */
#include "hostcore/cockpit_reader.h"

#include <cstring>

#include "hostcore/device_blocks.h"
#include "hostcore/host_state.h"
#include "platform/bytes.h"
#include "platform/clock.h"

namespace hostcore {
namespace {

struct AxisPoints {
  int reading = 0;
  int points[4] = {};
};

// Reads the live reading and `count` points of the set at `base` when the set
// fits in the block and its marker is `marker`.
bool ReadPointSet(const uint8_t* block, std::size_t size, std::size_t base, uint8_t marker,
                  int count, AxisPoints& out) {
  // Testing base against size first keeps size - base from wrapping. A set of 4 points needs 12
  // bytes from base, a set of 2 needs 8.
  if (block == nullptr || base > size || size - base < 4 + 2 * static_cast<std::size_t>(count)) {
    return false;
  }
  // The marker is at base + 2, between the reading at base and the points from base + 4.
  if (block[base + 2] != marker) return false;
  out.reading = plat::LoadLE<uint16_t>(block + base);
  for (int i = 0; i < count; ++i) out.points[i] = plat::LoadLE<uint16_t>(block + base + 4 + 2 * i);
  return true;
}

}  // namespace

double CenteredAxisValue(int reading, int min, int max, int centreLow, int centreHigh) {
  // Strict ordering also rules out a zero divisor below. With min 100, centre 400 to 600 and max
  // 900, a reading of 250 gives 150/300 - 1 = -0.5, and 700 gives 100/300, about 0.33.
  if (!(min < centreLow && centreLow < centreHigh && centreHigh < max)) return 0.0;
  if (reading < min) return -1.0;
  if (reading < centreLow) {
    return static_cast<double>(reading - min) / static_cast<double>(centreLow - min) - 1.0;
  }
  if (reading < centreHigh) return 0.0;
  if (reading >= max) return 1.0;
  return static_cast<double>(reading - centreHigh) / static_cast<double>(max - centreHigh);
}

double TravelAxisValue(int reading, int min, int max) {
  // An empty or reversed range gives 0 and never reaches the division.
  if (!(min < max)) return 0.0;
  if (reading < min) return 0.0;
  if (reading > max) return 1.0;
  return static_cast<double>(reading - min) / static_cast<double>(max - min);
}

int DetentLeverValue(int reading, int first, int last, int second, int third) {
  // The points come in stored order, with last before second and third, but must increase as
  // first, second, third, last.
  if (!(first < second && second < third && third < last)) return 0;
  // Each boundary lies halfway between neighbouring detents. For detents at 100, 300, 500 and 700
  // they are 200, 400 and 600, so 199 is position 0 and 200 is position 1.
  const int h1 = first + (second - first) / 2;
  const int h2 = second + (third - second) / 2;
  const int h3 = third + (last - third) / 2;
  if (reading < h1) return 0;
  if (reading < h2) return 1;
  if (reading < h3) return 2;
  return 3;
}

double CenteredAxis(const uint8_t* block, std::size_t blockSize, std::size_t base) {
  AxisPoints s;
  if (!ReadPointSet(block, blockSize, base, 4, 4, s)) return 0.0;
  return CenteredAxisValue(s.reading, s.points[0], s.points[1], s.points[2], s.points[3]);
}

double TravelAxis(const uint8_t* block, std::size_t blockSize, std::size_t base) {
  AxisPoints s;
  if (!ReadPointSet(block, blockSize, base, 2, 2, s)) return 0.0;
  return TravelAxisValue(s.reading, s.points[0], s.points[1]);
}

int DetentLever(const uint8_t* block, std::size_t blockSize, std::size_t base) {
  AxisPoints s;
  if (!ReadPointSet(block, blockSize, base, 4, 4, s)) return 0;
  return DetentLeverValue(s.reading, s.points[0], s.points[1], s.points[2], s.points[3]);
}

// Stricter than DevicePresent: a block with 2 in byte 44 is present but not ready, so nothing is
// forced out to it. Both read up to byte 48 without a size check, so the block must be at least 49
// bytes long.
bool DeviceReady(const uint8_t* block) {
  return (block[48] & 1) != 0 && block[45] == 2 && block[44] != 2;
}

bool DevicePresent(const uint8_t* block) { return (block[48] & 1) != 0 && block[45] == 2; }

DeviceCopies* CockpitFrame::Device(uint32_t code) {
  for (DeviceCopies& d : devices) {
    if (d.code == code) return &d;
  }
  // Null for a code that is not in the device table, so callers must check.
  return nullptr;
}

const DeviceCopies* CockpitFrame::Device(uint32_t code) const {
  for (const DeviceCopies& d : devices) {
    if (d.code == code) return &d;
  }
  return nullptr;
}

CockpitReader::CockpitReader(const CockpitSources& sources, CockpitSteps& steps)
    : src_(sources), steps_(steps) {
  for (std::size_t i = 0; i < kCockpitDevices.size(); ++i) {
    DeviceCopies& d = frame_.devices[i];
    d.code = kCockpitDevices[i].code;
    // Both copies start as zeros, which count as not ready. A device that is ready on the first
    // pass therefore also counts as having just become ready.
    d.current.assign(DeviceBlockBytes(d.code), 0);
    d.previous.assign(DeviceBlockBytes(d.code), 0);
  }
}

void CockpitReader::CopyDevices(CopyGroup group) {
  for (std::size_t i = 0; i < kCockpitDevices.size(); ++i) {
    if (kCockpitDevices[i].group != group) continue;
    DeviceCopies& d = frame_.devices[i];
    const std::size_t onlineByte = DigestOnlineByte(d.code);
    uint8_t scratch = 0;
    // The online flag goes straight into the shared digest, so the caller must hold the lock.
    // Devices without a digest byte write to scratch instead.
    uint8_t* online = onlineByte != 0 ? src_.simDigest + onlineByte : &scratch;
    src_.getDeviceBlock(d.code, static_cast<uint32_t>(d.current.size()), d.current.data(), online);
  }
}

void CockpitReader::ComputeFlags() {
  constexpr uint8_t running = 1u << 2;  // SimData byte 52: simulation running
  frame_.simRunning = (frame_.simData[52] & running) != 0;
  // Everything is resent on the first pass and when the simulation goes from stopped to running,
  // but not while it keeps running.
  frame_.forceAll = frame_.firstPass || (frame_.simRunning && (frame_.simDataPrev[52] & running) == 0);
  for (DeviceCopies& d : frame_.devices) {
    const bool wasReady = DeviceReady(d.previous.data());
    d.ready = DeviceReady(d.current.data());
    d.becameReady = d.ready && !wasReady;
    d.forceSend = d.ready && (frame_.forceAll || d.becameReady);
    d.present = DevicePresent(d.current.data());
  }
}

void CockpitReader::EndOfPass() {
  // Must come after the last step, since steps compare current with previous. Copying earlier
  // would hide every change.
  for (DeviceCopies& d : frame_.devices) d.previous = d.current;
  frame_.simDataPrev = frame_.simData;
  frame_.g1000DataPrev = frame_.g1000Data;
  frame_.a2aDataPrev = frame_.a2aData;
  frame_.elecInputPrev = frame_.elecInput;
  frame_.elecOutputPrev = frame_.elecOutput;
  frame_.firstPass = false;
}

bool CockpitReader::Pass() {
  std::unique_lock<std::recursive_mutex> hold(*src_.lock);
  // A false return ends the thread's loop, on the quit flag or when this aircraft model is
  // selected.
  if (src_.quitFlag->load() != 0) return false;
  if (src_.aircraftModel->load() == kModelDa42ng) return false;

  CopyDevices(CopyGroup::EveryPass);
  const uint32_t now = src_.clock();
  // The unsigned difference survives a wrap of the tick counter: a stamp of 0xFFFFFFF0 and a time
  // of 0x10 give 32 ms. Between refreshes the radio devices keep their last copies.
  if (static_cast<uint32_t>(now - src_.radioRefreshStamp->load()) >= kRadioRefreshMs) {
    src_.radioRefreshStamp->store(src_.clock());
    CopyDevices(CopyGroup::Radio);
  }
  CopyDevices(CopyGroup::Tail);
  src_.readSimRecords(frame_.simData.data(), frame_.g1000Data.data(), frame_.a2aData.data());

  // Digest: the simulator part, then a snapshot of all of it.
  uint8_t* digest = src_.simDigest;
  std::memcpy(digest, frame_.simData.data(), kDigestSimDataBytes);
  const uint8_t status = frame_.simData[52];
  // Single status bits become whole bytes of 0 or 1. A status of 0x06 sets ready and running and
  // leaves paused and full screen at 0.
  digest[kDigestSimReady] = (status >> 1) & 1;
  digest[kDigestSimRunning] = (status >> 2) & 1;
  digest[kDigestSimPaused] = (status >> 3) & 1;
  digest[kDigestFullScreen] = (status >> 4) & 1;
  std::memcpy(frame_.digestSnapshot.data(), digest, kSimDigestSize);
  // The steps work on the frame's own copies from here on. They get the lock by reference and take
  // it themselves where they need it.
  hold.unlock();

  // The view is written only when the snapshot differs from the last one, and from the snapshot,
  // because the digest may change once the lock is released.
  if (frame_.digestSnapshot != frame_.digestPrevious) {
    if (uint8_t* view = src_.digestView->load()) {
      std::memcpy(view, frame_.digestSnapshot.data(), kSimDigestSize);
    }
    frame_.digestPrevious = frame_.digestSnapshot;
  }

  // Runs before ComputeFlags, so the device flags in the frame are still those of the previous
  // pass at this point. The numbered steps below see the new ones.
  steps_.ElectricalModel(frame_, *src_.lock);
  ComputeFlags();
  // Steps run in the order of the enum's values, so reordering the enum reorders the pass.
  for (std::size_t i = 0; i < kCockpitStepCount; ++i) {
    steps_.Run(static_cast<CockpitStep>(i), frame_, *src_.lock);
  }
  EndOfPass();
  return true;
}

int VxbdReadThread(const CockpitSources& sources, CockpitSteps& steps) {
  CockpitReader reader(sources, steps);
  while (reader.Pass()) plat::SleepTicks(sources.passSleepMs);
  return 0;
}

CockpitSources HostCockpitSources(
    std::function<void(uint8_t*, uint8_t*, uint8_t*)> readSimRecords) {
  HostGlobals& g = Host();
  CockpitSources s;
  // The sources hold pointers into the host state rather than copies, so that state must outlive
  // the reader.
  s.lock = &HostStateLock();
  s.quitFlag = &g.quitFlag;
  s.aircraftModel = &g.aircraftModel;
  s.simDigest = g.digest.data();
  s.digestView = &g.digestView;
  s.radioRefreshStamp = &g.radioRefreshStamp;
  s.getDeviceBlock = [](uint32_t code, uint32_t size, void* dst, uint8_t* online) {
    return GetDeviceBlock(code, size, dst, online);
  };
  s.readSimRecords = std::move(readSimRecords);
  s.clock = [] { return plat::TickCount(); };
  return s;
}

}  // namespace hostcore
