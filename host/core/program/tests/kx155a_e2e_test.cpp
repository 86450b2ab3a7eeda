// A KX155A from the virtual cockpit through the CAN driver, the host's
// device block intake and the radio step, with an A2A aircraft double on
// the simulator side: a knob turned on the virtual radio tunes the
// aircraft, and the frequency comes back to the radio's LCD fields.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cockpit/cockpit.h"
#include "hostcore/host_state.h"
#include "hostcore/kx155a_radio.h"
#include "hostcore/radio_host.h"
#include "platform/clock.h"
#include "qncanhid/qncanhid.h"
#include "vcan/bus.h"
#include "testsupport/wait.h"

namespace {

namespace g1k = hostcore::g1k;
namespace kx = hostcore::kx;

constexpr uint32_t kKx = 0x2018;
constexpr uint32_t kLcdMessage = 0x2A1A;

// The A2A aircraft as far as the first radio's COM side goes: it keeps the
// written variables and tunes the standby frequency with the knobs (inner
// 25 kHz, outer 1 MHz a step).
class A2AAircraft : public hostcore::RadioLink {
 public:
  A2AAircraft() {
    SetG<uint32_t>(g1k::kComActive1, 118500000);
    SetG<uint32_t>(g1k::kComStandby1, 121500000);
    SetG<float>(g1k::kAvionicsBusVoltage, 28.0f);
  }
  void SetData(uint32_t id, double value) override {
    std::lock_guard<std::mutex> hold(lock_);
    events.push_back(id);
  }
  void SetA2AData(uint32_t index, double value) override {
    std::lock_guard<std::mutex> hold(lock_);
    writes.push_back(index);
    switch (index) {
      case 67: a2a[941] = static_cast<uint8_t>(value); break;
      case 68: a2a[942] = static_cast<uint8_t>(value); break;
      case 69: a2a[943] = static_cast<uint8_t>(value); break;
      case 70: Knob(944, value, 1000000); break;
      case 71: Knob(952, value, 25000); break;
      default: break;
    }
  }
  int Writes(uint32_t index) {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (uint32_t w : writes) n += w == index;
    return n;
  }
  template <typename T>
  void SetG(std::size_t offset, T v) { std::memcpy(g.data() + offset, &v, sizeof(T)); }

  std::array<uint8_t, 1464> g{};
  std::array<uint8_t, 1656> a2a{};
  std::vector<uint32_t> writes;
  std::vector<uint32_t> events;

 private:
  void Knob(std::size_t offset, double value, uint32_t stepHz) {
    double old;
    std::memcpy(&old, a2a.data() + offset, 8);
    std::memcpy(a2a.data() + offset, &value, 8);
    uint32_t stby;
    std::memcpy(&stby, g.data() + g1k::kComStandby1, 4);
    stby = static_cast<uint32_t>(static_cast<int64_t>(stby) + static_cast<int64_t>(value - old) * stepHz);
    SetG<uint32_t>(g1k::kComStandby1, stby);
  }
  std::mutex lock_;
};

class Kx155aEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = vcan::VirtualBus::InProcess();
    ASSERT_NE(bus_, nullptr);
    vc_ = std::make_unique<cockpit::VirtualCockpit>(*bus_, std::vector<uint32_t>{kKx});
    hostcore::HostDeviceBlocks().SetDriverHooks({&RequestFullReport, &GetSameQNDeviceNumber});
    ASSERT_EQ(OpenAllQNDevice(&hostcore::OnDeviceReport, nullptr, 3, nullptr), 0);
  }
  void TearDown() override {
    CloseAllQNDevice();
    vc_.reset();
    bus_.reset();
  }

  // Passes of the cockpit reading thread for this radio until `done` holds
  // (checked after each pass) or the time is up.
  bool RunUntil(const std::function<bool()>& done) {
    return ftdtest::WaitUntil([&] {
      Pass();
      return done();
    }, std::chrono::milliseconds(ftdtest::kLongWaitMs), std::chrono::milliseconds(2));
  }

  void Pass() {
    const uint32_t now = plat::TickCount();
    prev_ = cur_;
    gPrev_ = g_;
    a2aPrev_ = a2a_;
    elecPrev_ = elec_;
    if (!refreshed_ || now - lastRefresh_ >= 100) {
      refreshed_ = true;
      lastRefresh_ = now;
      uint8_t online = 0;
      std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
      hostcore::GetDeviceBlock(kKx, kx::kBlockBytes, cur_.data(), &online);
    }
    g_ = aircraft_.g;
    a2a_ = aircraft_.a2a;
    elec_[hostcore::elec::kComm1] = 1;
    auto ready = [](const std::array<uint8_t, kx::kBlockBytes>& b) {
      return (b[48] & 1) && b[45] == 2 && b[44] != 2;
    };
    const bool isReady = ready(cur_);
    const bool force = isReady && (first_ || !ready(prev_));
    first_ = false;
    const auto pass = hostcore::MakeRadioPass(now, true, g_.data(), gPrev_.data(), a2a_.data(), a2aPrev_.data(),
                                              elec_.data(), elecPrev_.data());
    const auto unit = hostcore::MakeRadioUnit(cur_.data(), prev_.data(), cur_.size(), isReady, force);
    radio_.Step(pass, unit, env_);
  }

  // The last value the radio's LCD took in a field (10 kHz units).
  std::optional<uint32_t> Field(int selector) {
    const auto p = vc_->Last(kKx, kLcdMessage, selector);
    if (!p || p->size() < 3) return std::nullopt;
    return static_cast<uint32_t>((*p)[1] | ((*p)[2] << 8));
  }

  std::unique_ptr<vcan::VirtualBus> bus_;
  std::unique_ptr<cockpit::VirtualCockpit> vc_;
  A2AAircraft aircraft_;
  hostcore::RadioEnv env_{hostcore::HostRadioEnv().driver, aircraft_, hostcore::HostRadioEnv().blocks,
                          hostcore::HostRadioEnv().navaids};
  hostcore::Kx155aRadio radio_{0};
  std::array<uint8_t, kx::kBlockBytes> cur_{}, prev_{};
  std::array<uint8_t, 1464> g_{}, gPrev_{};
  std::array<uint8_t, 1656> a2a_{}, a2aPrev_{};
  std::array<uint8_t, 160> elec_{}, elecPrev_{};
  bool first_ = true, refreshed_ = false;
  uint32_t lastRefresh_ = 0;
};

TEST_F(Kx155aEndToEnd, KnobTunesTheAircraftAndTheLcdFollows) {
  // Switched on at the radio: the host starts the display and shows both frequencies.
  ASSERT_TRUE(vc_->SetInput(kKx, 0x2120, 0x01));
  ASSERT_TRUE(RunUntil([&] { return Field(1) == 11850u && Field(2) == 12150u; }))
      << "the frequencies never reached the radio's LCD";
  EXPECT_EQ(cur_[kx::kComMode], 1);

  // Two steps up on the COM inner knob: the aircraft takes the knob, its
  // standby frequency moves by 50 kHz and the radio shows it.
  ASSERT_TRUE(vc_->Step(kKx, 0x2B04, true));
  ASSERT_TRUE(vc_->Step(kKx, 0x2B04, true));
  ASSERT_TRUE(RunUntil([&] { return Field(2) == 12155u; })) << "standby field: " << Field(2).value_or(0);
  EXPECT_GE(aircraft_.Writes(71), 1);

  // One step down on the outer knob: a megahertz lower.
  ASSERT_TRUE(vc_->Step(kKx, 0x2B05, false));
  ASSERT_TRUE(RunUntil([&] { return Field(2) == 12055u; })) << "standby field: " << Field(2).value_or(0);
}

}  // namespace
