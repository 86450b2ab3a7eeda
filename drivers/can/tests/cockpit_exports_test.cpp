// The CAN driver QNCANHID and the virtual cockpit together, as the host
// server meets them: the cockpit in this process on the in-process bus, and
// the VirtualCockpit program in its own process on the bus socket, driven
// through its control socket. The same checks run on both.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cockpit/cockpit.h"
#include "cockpit/control.h"
#include "qncanhid/qncanhid.h"
#include "platform/clock.h"
#include "testsupport/env.h"
#include "testsupport/report_log.h"
#include "vcan/bus.h"
#include <testsupport/cleanup.h>
#include <testsupport/temp_folder.h>

extern char** environ;

namespace {

using ftdtest::Bytes;
using ftdtest::IdIs;
using ftdtest::Report;
using ftdtest::ReportLog;
using ftdtest::WaitUntil;

enum class Where { InProcess, Program };

std::string Hex2(uint32_t v) {
  char b[8];
  std::snprintf(b, sizeof(b), "%02X", v & 0xFF);
  return b;
}

class HostTest : public ::testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    codes_ = *cockpit::CockpitDevices("c172");
    if (GetParam() == Where::InProcess) {
      bus_ = vcan::VirtualBus::InProcess();
      ASSERT_NE(bus_, nullptr);
      vc_ = std::make_unique<cockpit::VirtualCockpit>(*bus_, codes_);
    } else {
      std::string tmpl = ftdtest::TempTemplate("vcockpit-test-XXXXXX");
      ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
      dir_ = tmpl;
      const std::string busPath = dir_ + "/vcan0.sock";
      control_ = dir_ + "/cockpit.sock";
      env_.Set("FTD_CAN_BUS", busPath);
      // The program runs in a namespace of this test's own.
      env_.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace("vckh"));
      const std::string program = FTD_TEST_DEPLOY_DIR "/standins/VirtualCockpit/VirtualCockpit";
      std::vector<std::string> args{program, "--cockpit", "c172", "--bus", busPath, "--control", control_};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
      ASSERT_TRUE(WaitUntil([&] { return cockpit::SendControl(control_, "devices", 1000).has_value(); }, 20000))
          << "the program's control socket never answered";
    }
    log_.SetHook([](const Report& r) {
      // The host asks once more for the full report of a device whose
      // first full report it has just seen.
      if (r.id >= 0x2001 && r.id <= 0x20FE && !r.payload.empty() && r.payload[0] == 0x02) RequestFullReport(r.id);
    });
    ASSERT_EQ(OpenAllQNDevice(&ReportLog::Callback, &log_, 3, nullptr), 0);
  }

  void TearDown() override {
    CloseAllQNDevice();
    vc_.reset();
    bus_.reset();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 10000)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        ADD_FAILURE() << "the program did not end on SIGTERM";
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Ctl(const std::string& line) {
    if (vc_) return cockpit::RunControl(*vc_, line, nullptr);
    return cockpit::SendControl(control_, line).value_or("no answer");
  }

  bool Online(uint32_t code, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    return log_.WaitFor(ftdtest::IdAndFirst(code, 0x02), timeoutMs, 2) && IsQNDeviceConnected(code) == 1;
  }

  ftdtest::ScopedEnv env_;
  std::vector<uint32_t> codes_;
  std::unique_ptr<vcan::VirtualBus> bus_;
  std::unique_ptr<cockpit::VirtualCockpit> vc_;
  std::string dir_, control_;
  pid_t pid_ = 0;
  ReportLog log_;
};

TEST_P(HostTest, EveryDeviceOfTheC172ComesOnlineWithSerialAndVersion) {
  ASSERT_EQ(codes_.size(), 30u);
  for (uint32_t code : codes_) {
    ASSERT_TRUE(Online(code)) << std::hex << code;
    const Bytes serial{0x03, 0x16, 0x05, 0x00, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    EXPECT_TRUE(log_.WaitFor(IdIs(code, serial))) << std::hex << code;
    EXPECT_TRUE(log_.WaitFor(IdIs(code, {0x05, 0x01, 0x05}))) << std::hex << code;
    char text[20] = {};
    ASSERT_EQ(GetQNDeviceSerialNumber(code, text), 1);
    EXPECT_EQ(std::string(text), "16050020" + Hex2(code));
    uint16_t version = 0;
    ASSERT_EQ(GetQNDeviceVersion(code, &version), 1);
    EXPECT_EQ(version, 0x0105);
  }
  EXPECT_EQ(GetQNDeviceCount(), 30);
  // The second full report brings the inputs again, after the host zeroed its record.
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2500, {0x00}), 10000, 2));
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2D05, {0x02, 0x00, 0x00}), 10000, 2));
  EXPECT_TRUE(log_.WaitFor(IdIs(0x211A, {0x00, 0x01, 0x20, 0x00, 0x00}), 10000, 2));
}

TEST_P(HostTest, CalibrationPointOfTheAirspeedGaugeIsAnsweredWithEachStatus) {
  ASSERT_TRUE(Online(0x2007));
  ASSERT_EQ(QNDeviceEnterCalibrateMode(0x2007), 1);
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2007, {0x08, 0x01})));
  EXPECT_EQ(Ctl("calmode 2007"), "OK 1");
  for (int status : {1, 2, 3}) {
    SCOPED_TRACE(status);
    ASSERT_EQ(Ctl("answer 2007 " + std::to_string(status) + " 50"), "OK");
    log_.Clear();
    ASSERT_EQ(CalibrateAirspeedGaugePointer(status), 1);
    EXPECT_TRUE(log_.WaitFor(IdIs(0x2007, {0xFF, static_cast<uint8_t>(status)})));
    EXPECT_EQ(Ctl("last 2007 3101"), "OK " + Hex2(status + 1));
  }
  // A device that does not answer.
  ASSERT_EQ(Ctl("answer 2007 none"), "OK");
  log_.Clear();
  ASSERT_EQ(CalibrateAirspeedGaugePointerSave(), 1);
  ASSERT_TRUE(WaitUntil([&] { return Ctl("last 2007 3101") == "OK FF"; }));
  plat::SleepMs(500);
  EXPECT_EQ(log_.Count(ftdtest::IdAndFirst(0x2007, 0xFF)), 0u);
  ASSERT_EQ(QNDeviceQuitCalibrateMode(0x2007), 1);
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2007, {0x08, 0x00})));
}

TEST_P(HostTest, GaugePointerCommandIsRecordedWithItsPosition) {
  ASSERT_TRUE(Online(0x2007));
  ASSERT_TRUE(Online(0x2008));
  ASSERT_EQ(SetAirspeedGaugePointer(300), 1);
  EXPECT_TRUE(WaitUntil([&] { return Ctl("pointer 2007 3101") == "OK 300"; }));
  ASSERT_EQ(SetAirspeedGaugePointer(0x12345), 1);  // only the low 16 bits travel
  EXPECT_TRUE(WaitUntil([&] { return Ctl("pointer 2007 3101") == "OK 9029"; }));
  ASSERT_EQ(SetAltimeterGauge1000Pointer(0x1234), 1);
  EXPECT_TRUE(WaitUntil([&] { return Ctl("last 2008 3102 03") == "OK 033412"; }));
  // The pointer of the airspeed gauge went to the airspeed gauge only.
  const std::string outputs = Ctl("outputs 2008");
  EXPECT_EQ(outputs.find(" 3101 "), std::string::npos) << outputs;
}

TEST_P(HostTest, InputsReachTheReportCallback) {
  ASSERT_TRUE(Online(0x2001));
  ASSERT_TRUE(Online(0x2003));
  ASSERT_TRUE(Online(0x2017));
  EXPECT_EQ(Ctl("set 2001 2101 1"), "OK");
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2101, {0x01})));
  EXPECT_EQ(Ctl("point 2003 2D05 0 1234"), "OK");
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2D05, {0x00, 0xD2, 0x04})));
  EXPECT_EQ(Ctl("set 2017 211F 0x00200801"), "OK");
  EXPECT_TRUE(log_.WaitFor(IdIs(0x211F, {0x01, 0x08, 0x20, 0x00})));
  EXPECT_EQ(Ctl("step 2017 2B02 down"), "OK");
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2B02, {0x00})));
  EXPECT_EQ(Ctl("set 2001 9999 1").rfind("ERR", 0), 0u);
}

TEST_P(HostTest, UnpluggedDeviceEndsInItsDisconnectReport) {
  ASSERT_TRUE(Online(0x2008));
  ASSERT_TRUE(Online(0x2007));
  ASSERT_EQ(Ctl("unplug 2008"), "OK");
  // Three unanswered polls, 2 s apart.
  ASSERT_TRUE(log_.WaitFor(IdIs(0x2008, {0x00, 0x00}), 30000));
  // The report goes out while the device's record is still there (its
  // callback may read the serial); the record goes once the callback returns.
  EXPECT_TRUE(WaitUntil([] { return IsQNDeviceConnected(0x2008) == 0; }));
  EXPECT_EQ(IsQNDeviceConnected(0x2007), 1);
  EXPECT_EQ(log_.Count(IdIs(0x2007, {0x00, 0x00})), 0u);
  EXPECT_EQ(SetAltimeterGaugeBackLight(1), 0);
  // Plugged again, it announces itself and comes online again.
  ASSERT_EQ(Ctl("plug 2008"), "OK");
  EXPECT_TRUE(log_.WaitFor(IdIs(0x2008, {0x00, 0x01}), ftdtest::kLongWaitMs, 2));
  EXPECT_TRUE(WaitUntil([] { return IsQNDeviceConnected(0x2008) == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Cockpit, HostTest, ::testing::Values(Where::InProcess, Where::Program),
                         [](const ::testing::TestParamInfo<Where>& i) {
                           return i.param == Where::InProcess ? std::string("InProcess") : std::string("Program");
                         });

}  // namespace
