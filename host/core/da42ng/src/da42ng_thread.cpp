/*
 * Drives the DA42NG panel and gauges in a loop that ends when the quit flag is set or another
 * aircraft model is chosen. Each pass copies the device blocks and simulator records and refreshes
 * the digest under the host lock, then releases it to publish the digest, step the devices and
 * sleep. The stepper thus works on a private copy, and the model retakes the lock for its own run.
 * The context holds plain pointers, so what they point to must outlive the thread.
 */
#include "hostcore/da42ng_thread.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "hostcore/host_globals.h"
#include "hostcore/host_state.h"
#include "platform/clock.h"

namespace hostcore {
namespace {

// The copy of each device, in the order of kDa42ngDeviceCodes.
void* BlockOf(Da42ngCopies& c, int d) {
  switch (d) {
    case kDa42Airspeed: return &c.airspeed;
    case kDa42Altimeter: return &c.altimeter;
    case kDa42Attitude: return &c.attitude;
    case kDa42Compass: return &c.compass;
    default: return &c.panel;
  }
}
// Block sizes in the same order.
constexpr uint32_t kBlockBytes[kDa42DeviceCount] = {sizeof(Da42ngBlock), sizeof(AirspeedGaugeBlock),
                                                    sizeof(AltimeterBlock), sizeof(AttitudeGaugeBlock),
                                                    sizeof(CompassGaugeBlock)};

}  // namespace

int DA42NGThread(Da42ngThreadContext& ctx) {
  std::recursive_mutex& lock = *ctx.lock;
  Da42ngStepper stepper(*ctx.driver, *ctx.simLink,
                        [&ctx, &lock](const models::DA42NGElecInput& in, models::DA42NGElecOutput& out) {
                          // Pass is called with the lock released, so it is taken again here, for
                          // the injected and the built-in model alike.
                          std::lock_guard<std::recursive_mutex> hold(lock);
                          if (ctx.runModel)
                            ctx.runModel(in, out);
                          else
                            AMPWICK_RUN(in.i, out.o);
                        });
  // The copies keep what they held when a block is refused (zero at start).
  auto current = std::make_unique<Da42ngCopies>();
  // The digest as last published to the mapping, and this pass's copy.
  SimDigest published{}, snapshot{};
  // Tells a digest never sent from one that is all zero, which equals the initial published value
  // and would otherwise not go out.
  bool publishedOnce = false;

  std::unique_lock<std::recursive_mutex> hold(lock);
  for (;;) {
    if (ctx.quitFlag->load() != 0 || ctx.aircraftModel->load() != kDa42ngAircraftModel) return 0;
    // Let a thread waiting for the lock in between.
    hold.unlock();
    hold.lock();

    for (int d = 0; d < kDa42DeviceCount; ++d) {
      uint8_t scratch = 0;
      uint8_t* online = ctx.simDigest ? ctx.simDigest + kDa42ngDigestOnlineBytes[d] : &scratch;
      if (ctx.getDeviceBlock) ctx.getDeviceBlock(kDa42ngDeviceCodes[d], kBlockBytes[d], BlockOf(*current, d), online);
    }
    // Unlike the device blocks, the records start each pass at zero, so nothing from the last pass
    // remains if the reader is absent or writes only part.
    current->simData.fill(0);
    current->g1000.fill(0);
    if (ctx.readSimRecords) ctx.readSimRecords(current->simData.data(), current->g1000.data());
    if (ctx.simDigest) {
      UpdateDa42ngDigest(ctx.simDigest, current->simData.data());
      std::memcpy(snapshot.data(), ctx.simDigest, kSimDigestSize);
    }
    hold.unlock();

    if (ctx.simDigest && ctx.digestView && (!publishedOnce || snapshot != published)) {
      // A digest that meets a null view is not marked as published, so it is tried again on the
      // next pass.
      if (uint8_t* view = ctx.digestView->load()) {
        std::memcpy(view, snapshot.data(), kSimDigestSize);
        published = snapshot;
        publishedOnce = true;
      }
    }

    stepper.Pass(*current);

    plat::SleepTicks(ctx.passSleepMs);
    hold.lock();
    if (ctx.quitFlag->load() != 0) return 0;
  }
}

Da42ngThreadContext HostDa42ngThreadContext(const std::atomic<int32_t>& quitFlag,
                                            const std::atomic<uint8_t>& aircraftModel, uint8_t* simDigest,
                                            std::function<void(uint8_t* simData, uint8_t* g1000Data)> readSimRecords,
                                            Da42ngDriver& driver, Da42ngSimLink& simLink) {
  Da42ngThreadContext ctx;
  ctx.lock = &HostStateLock();
  ctx.quitFlag = &quitFlag;
  ctx.aircraftModel = &aircraftModel;
  ctx.simDigest = simDigest;
  ctx.digestView = &Host().digestView;
  ctx.getDeviceBlock = [](uint32_t code, uint32_t size, void* destination, uint8_t* online) {
    return GetDeviceBlock(code, size, destination, online);
  };
  ctx.readSimRecords = std::move(readSimRecords);
  ctx.driver = &driver;
  ctx.simLink = &simLink;
  return ctx;
}

}  // namespace hostcore
