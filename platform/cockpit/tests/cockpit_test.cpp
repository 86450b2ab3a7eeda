// The virtual cockpit on its own: its device types and cockpits, each
// device's description of the messages it takes, and the control commands.
// How the devices meet the CAN driver is tested beside the driver
// (drivers/can/tests).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cockpit/cockpit.h"
#include "cockpit/control.h"
#include "cockpit/models.h"
#include "testsupport/wait.h"
#include "vcan/bus.h"
#include "vcan/messages.h"
#include "vci/controlcan.h"
#include <testsupport/temp_folder.h>

namespace {

using cockpit::Role;
using cockpit::VirtualCockpit;
using ftdtest::WaitUntil;

TEST(CockpitModels, CockpitsByNameAndByCodes) {
  EXPECT_EQ(cockpit::CockpitDevices("c172")->size(), 30u);
  const auto cl = *cockpit::CockpitDevices("C172CL");
  EXPECT_EQ(std::count(cl.begin(), cl.end(), 0x2004u), 0);
  EXPECT_EQ(std::count(cl.begin(), cl.end(), 0x201Eu), 1);
  EXPECT_EQ(*cockpit::CockpitDevices("bell206"), (std::vector<uint32_t>{0x2023, 0x2024, 0x2025}));
  EXPECT_EQ(cockpit::CockpitDevices("all")->size(), 38u);
  EXPECT_EQ(*cockpit::CockpitDevices("2007, 0x2018 2007"), (std::vector<uint32_t>{0x2007, 0x2018}));
  for (const char* bad : {"", "c173", "2022", "0x", "12345", "2001,zz"}) EXPECT_FALSE(cockpit::CockpitDevices(bad)) << bad;
  // Every type's inputs are unique, and point sets hold 1 to 5 points.
  for (const cockpit::DeviceType& t : cockpit::DeviceTypes()) {
    std::set<uint16_t> ids;
    for (const cockpit::InputSpec& in : t.inputs) {
      EXPECT_TRUE(ids.insert(in.id).second) << std::hex << t.code << " " << in.id;
      if (in.kind == cockpit::InputKind::Points) {
        EXPECT_TRUE(in.points >= 1 && in.points <= 5);
      }
    }
  }
}

// Every type answers the presence poll and the full-report request, and
// takes calibrate mode under its code; every layout names 1 to 105 bytes of
// hexadecimal pairs, "v", "p" or "c".
TEST(CockpitModels, EveryTypeHasTheHandshakesAndWellFormedLayouts) {
  for (const cockpit::DeviceType& t : cockpit::DeviceTypes()) {
    SCOPED_TRACE(t.name);
    std::set<Role> handshakes;
    for (const cockpit::Receive& r : t.receives) {
      if (r.role == Role::Presence || r.role == Role::FullReport || r.role == Role::CalibrateMode)
        handshakes.insert(r.role);
      size_t bytes = 0;
      for (size_t i = 0; i < r.layout.size();) {
        if (r.layout[i] == ' ') {
          ++i;
          continue;
        }
        const size_t end = std::min(r.layout.find(' ', i), r.layout.size());
        const std::string token = r.layout.substr(i, end - i);
        const bool hex = token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0])) &&
                         std::isxdigit(static_cast<unsigned char>(token[1]));
        EXPECT_TRUE(hex || token == "v" || token == "p" || token == "c") << std::hex << r.first << " " << r.layout;
        ++bytes;
        i = end;
      }
      EXPECT_TRUE(bytes >= 1 && bytes <= 105) << std::hex << r.first << " " << r.layout;
      EXPECT_LE(r.first, r.last);
    }
    EXPECT_EQ(handshakes.size(), 3u);
  }
}

// Which device takes a message, and as what: by its id, its layout, the
// channel it comes on and, for the carrier's lamp and meter, the code it
// carries.
TEST(CockpitDescription, EachMessageIsTakenByTheDeviceThatOwnsIt) {
  struct Case {
    uint32_t code;
    int channel;
    uint32_t id;
    std::vector<uint8_t> payload;
    std::optional<Role> role;  // nullopt: not taken
  };
  const Case cases[] = {
      // Bell 206: each control takes the calibration of the axes it reports.
      {0x2023, 0, 0x2D0F, {0x02}, Role::Point},
      {0x2025, 0, 0x2D0F, {0x02}, std::nullopt},
      {0x2024, 0, 0x2D12, {0xFF}, Role::Save},
      {0x2024, 0, 0x2D13, {0x01}, Role::Point},
      {0x2025, 0, 0x2D12, {0x01}, std::nullopt},
      {0x2025, 0, 0x2D10, {0x04}, Role::Point},
      {0x2025, 0, 0x2D11, {0xFF}, Role::Save},
      {0x2023, 0, 0x2D0F, {0x00}, std::nullopt},  // no point byte
      {0x2023, 1, 0x2D0F, {0x02}, std::nullopt},  // not its bus
      // Pointers, backlights and handshakes of a gauge.
      {0x2007, 0, 0x3101, {0x00, 0x2C, 0x01}, Role::Output},
      {0x2007, 0, 0x3101, {0x00, 0x2C}, std::nullopt},
      {0x2007, 0, 0x3101, {0x0B}, Role::Point},
      {0x2007, 0, 0x3101, {0xFF}, Role::Save},
      {0x2007, 0, 0x2A07, {0x00, 0x40}, Role::Output},
      {0x2007, 0, 0x2A07, {0x01}, Role::Store},
      {0x2007, 0, 0x2007, {0x08, 0x01}, Role::CalibrateMode},
      {0x2007, 0, 0x2007, {0x02}, Role::FullReport},
      {0x2007, 0, 0x2008, {0x02}, std::nullopt},
      {0x2007, 0, 0x2000, {0x00}, Role::Presence},
      {0x2007, 1, 0x2000, {0x00}, std::nullopt},
      {0x2008, 0, 0x3102, {0x04}, Role::Step},
      {0x2008, 0, 0x3102, {0xFE}, Role::Save},
      {0x2008, 0, 0x3102, {0x03, 0x01, 0x02}, Role::Output},
      // Fixed steps: the throttle has two and its save.
      {0x2003, 0, 0x2D05, {0x02}, Role::Step},
      {0x2003, 0, 0x2D05, {0x03}, std::nullopt},
      {0x2003, 0, 0x2D03, {0x04}, Role::Step},
      // A control-loading unit: its position on its own bus, its calibration
      // steps also on channel 0.
      {0x201E, 1, 0x2000, {0x02}, Role::FullReport},
      {0x201E, 0, 0x2D06, {0x01}, Role::Step},
      {0x201E, 1, 0x2D06, {0x00, 0x01, 0x02}, Role::Output},
      {0x201E, 0, 0x2D06, {0x00, 0x01, 0x02}, std::nullopt},
      // The DA42NG board: control loading on channel 1, calibration on 0.
      {0x2027, 1, 0x2D18, {0x00, 0x01, 0x02}, Role::Output},
      {0x2027, 0, 0x2D18, {0x03}, Role::Point},
      {0x2027, 0, 0x2A2B, {0x01}, Role::Store},
      // Breakers belong to their cockpit.
      {0x2027, 0, 0x2530, {0x01}, Role::Trip},
      {0x2027, 0, 0x2510, {0x01}, std::nullopt},
      {0x2002, 0, 0x2510, {0x01}, Role::Trip},
      {0x2002, 0, 0x2510, {0x00}, std::nullopt},
      // The ELT lamp of the carrier: taken by the panel whose code it carries.
      {0x2003, 0, 0x2A01, {0x00, 0x01, 0x03, 0x20, 0x00, 0x00}, Role::Output},
      {0x2001, 0, 0x2A01, {0x00, 0x01, 0x03, 0x20, 0x00, 0x00}, std::nullopt},
      {0x2026, 0, 0x2A01, {0x00, 0x01}, Role::Output},
      // Display fields by their selectors.
      {0x201B, 0, 0x2A20, {0x02, 0x02, 0x01, 0x02}, Role::Output},
      {0x201B, 0, 0x2A20, {0x02, 0x03, 0x01, 0x02}, std::nullopt},
      {0x2018, 0, 0x2A1A, {0x09}, Role::Output},
      {0x2018, 0, 0x2A1A, {0x0D}, std::nullopt},
  };
  for (const Case& c : cases) {
    const cockpit::DeviceType* t = cockpit::FindDeviceType(c.code);
    ASSERT_NE(t, nullptr);
    const cockpit::Receive* row = cockpit::FindReceive(*t, c.channel, c.id, c.payload);
    const std::optional<Role> got = row ? std::optional<Role>(row->role) : std::nullopt;
    EXPECT_EQ(got, c.role) << std::hex << c.code << " ch" << c.channel << " " << c.id << " "
                           << (row ? row->layout : std::string("-"));
  }
  // The carrier's lamp is taken only while the panel carries the unit.
  const cockpit::DeviceType* throttle = cockpit::FindDeviceType(0x2003);
  EXPECT_EQ(cockpit::FindReceive(*throttle, 0, 0x2A01, {0x00, 0x01, 0x03, 0x20, 0x00, 0x00}, false), nullptr);
}

// The adapter as the host opens it, both channels, over the cockpit's
// in-process bus: messages out on identifier = message id - 0x1F00, the
// devices' one-frame messages back.
class HostSide {
 public:
  HostSide() {
    VciInitConfig c{};
    c.accMask = 0xFFFFFFFF;
    c.filter = 3;
    c.timing0 = 0x01;
    c.timing1 = 0x1C;
    open_ = VCI_OpenDevice(kType, 0, 0) == 1;
    for (uint32_t ch = 0; ch < 2; ++ch)
      open_ = open_ && VCI_InitCAN(kType, 0, ch, &c) == 1 && VCI_StartCAN(kType, 0, ch) == 1;
  }
  ~HostSide() { VCI_CloseDevice(kType, 0); }
  bool Open() const { return open_; }

  bool Send(int channel, uint32_t messageId, const std::vector<uint8_t>& payload) {
    std::vector<VciCanFrame> out;
    for (const vcan::Frame& f : vcan::SegmentMessage(messageId - vcan::kDriverIdOffset, payload.data(), payload.size())) {
      VciCanFrame v{};
      v.id = f.id;
      v.sendType = f.sendType;
      v.externFlag = 1;
      v.dataLen = f.dlc;
      std::copy(f.data.begin(), f.data.end(), v.data);
      out.push_back(v);
    }
    return VCI_Transmit(kType, 0, static_cast<uint32_t>(channel), out.data(), static_cast<uint32_t>(out.size())) ==
           static_cast<int32_t>(out.size());
  }
  // Waits for a one-frame message (id, payload) from the devices on channel 0.
  bool WaitFor(uint32_t id, const std::vector<uint8_t>& payload, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    return WaitUntil([&] { return Seen(id, payload); }, timeoutMs);
  }
  bool Seen(uint32_t id, const std::vector<uint8_t>& payload) {
    VciCanFrame buf[100];
    const int32_t n = VCI_Receive(kType, 0, 0, buf, 100, 20);
    for (int32_t i = 0; i < n; ++i) {
      if (buf[i].dataLen < 1 || buf[i].data[0] != 0x11) continue;
      got_.emplace_back(buf[i].id, std::vector<uint8_t>(buf[i].data + 1, buf[i].data + buf[i].dataLen));
    }
    return std::find(got_.begin(), got_.end(), std::make_pair(id, payload)) != got_.end();
  }
  // Calibration answers [0xFF, status] seen under `id`.
  size_t Answers(uint32_t id) const {
    return static_cast<size_t>(std::count_if(got_.begin(), got_.end(), [&](const auto& m) {
      return m.first == id && m.second.size() == 2 && m.second[0] == 0xFF;
    }));
  }

 private:
  static constexpr uint32_t kType = kVciDeviceTypeUsbCan2;
  bool open_ = false;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> got_;
};

// A calibration step is answered under the code of the device that takes
// it: the pedals answer their own point, with the live reading taken into
// it. A payload no device's description takes is kept apart, unanswered.
TEST(CockpitDescription, TheDeviceThatTakesAStepAnswersIt) {
  auto bus = vcan::VirtualBus::InProcess();
  ASSERT_NE(bus, nullptr);
  VirtualCockpit vc(*bus, *cockpit::CockpitDevices("bell206"));
  HostSide host;
  ASSERT_TRUE(host.Open());
  ASSERT_TRUE(vc.SetPoint(0x2023, 0x2D0F, 0, 1234));
  ASSERT_TRUE(host.Send(0, 0x2D0F, {0x01}));  // the first point
  EXPECT_TRUE(host.WaitFor(0x2D0F, {0x01, 0xD2, 0x04}));
  EXPECT_TRUE(host.WaitFor(0x2023, {0xFF, 0x01}));
  EXPECT_EQ(vc.Point(0x2023, 0x2D0F, 1), 1234);
  // The collective's throttle point goes to the collective.
  ASSERT_TRUE(host.Send(0, 0x2D13, {0xFF}));
  EXPECT_TRUE(host.WaitFor(0x2024, {0xFF, 0x01}));

  ASSERT_TRUE(host.Send(0, 0x2D0F, {0x00, 0x01, 0x02}));
  ASSERT_TRUE(WaitUntil([&] { return !vc.Unrouted().empty(); }));
  const cockpit::OutputRecord r = vc.Unrouted().front();
  EXPECT_EQ(r.messageId, 0x2D0F);
  EXPECT_EQ(r.payload, (std::vector<uint8_t>{0x00, 0x01, 0x02}));
  for (int i = 0; i < 10; ++i) host.Seen(0, {});
  EXPECT_EQ(host.Answers(0x2023), 1u);
  EXPECT_EQ(host.Answers(0x2025), 0u);
  EXPECT_EQ(vc.Outputs(0x2025).size(), 0u);
}

// ---- control commands ----

TEST(CockpitControl, CommandsAnswerOrRefuse) {
  auto bus = vcan::VirtualBus::InProcess();
  VirtualCockpit vc(*bus, *cockpit::CockpitDevices("c172"));
  struct Case {
    const char* line;
    const char* answerStart;
  };
  const Case cases[] = {
      {"set 2001 2101 1", "OK"},
      {"set 0x2001 0x2101 0x01", "OK"},
      {"get 2001 2101", "OK 1"},
      {"set 2001 9999 1", "ERR"},
      {"set 2022 2101 1", "ERR"},
      {"set 2001 2101", "ERR"},
      {"set 2001 2101 99999999999", "ERR"},
      {"point 2003 2D05 2 700", "OK"},
      {"get 2003 2D05 2", "OK 700"},
      {"point 2003 2D05 3 1", "ERR"},
      {"point 2003 2D05 0 65536", "ERR"},
      {"step 2017 2B02 up", "OK"},
      {"step 2017 2B02 sideways", "ERR"},
      {"step 2001 2101 up", "ERR"},
      {"answer 2007 2 100", "OK"},
      {"answer 2007 none", "OK"},
      {"answer 2007 256", "ERR"},
      {"fault 2007 drop 2", "OK"},
      {"fault 2007 drop 16", "ERR"},
      {"fault 2007 twin off", "OK"},
      {"fault 2007 reverse", "OK"},
      {"fault 2007 melt", "ERR"},
      {"fault 2007 none", "OK"},
      {"serial 2007 0102030405", "OK"},
      {"serial 2007 01020304", "ERR"},
      {"version 2007 2 16", "OK"},
      {"carrier 2002", "OK"},
      {"carrier 2007", "ERR"},
      {"flag 2007 1", "OK"},
      {"flag 2007 300", "ERR"},
      {"get 2026 2139", "ERR"},
      {"plug 2026", "OK"},
      {"get 2026 2139", "OK 0"},
      {"send 0 2150 0102030405060708090A", "OK"},
      {"send 2 2150 01", "ERR"},
      {"send 0 2150", "ERR"},
      {"frames 0 2150 11AA 1F", "OK"},
      {"frames 0 2150 112233445566778899", "ERR"},
      {"sendas 2001 2150 0102", "OK"},
      {"outputs", "LIST 0"},
      {"last 2007 3101", "ERR"},
      {"pointer 2007 3101", "ERR"},
      {"calmode 2007", "OK 0"},
      {"unplug 2007", "OK"},
      {"sendas 2007 2150 01", "ERR"},
      {"plug all", "OK"},
      {"", "ERR"},
      {"launch", "ERR"},
  };
  for (const Case& c : cases) {
    const std::string answer = cockpit::RunControl(vc, c.line, nullptr);
    EXPECT_EQ(answer.rfind(c.answerStart, 0), 0u) << c.line << " -> " << answer;
  }
  EXPECT_EQ(vc.Input(0x2001, 0x2101), 1u);
  EXPECT_EQ(vc.EltCarrier(), 0x2002u);
  bool quit = false;
  EXPECT_EQ(cockpit::RunControl(vc, "quit", &quit), "OK");
  EXPECT_TRUE(quit);
}

TEST(CockpitControl, SocketServesListsAndQuit) {
  auto bus = vcan::VirtualBus::InProcess();
  VirtualCockpit vc(*bus, *cockpit::CockpitDevices("bell206"));
  std::string tmpl = ftdtest::TempTemplate("vcockpit-ctl-XXXXXX");
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string path = std::string(tmpl) + "/c.sock";
  std::atomic<bool> quit{false};
  std::string error;
  {
    auto server = cockpit::ControlServer::Start(vc, path, [&] { quit = true; }, &error);
    ASSERT_NE(server, nullptr) << error;
    // A second server on a live socket is refused.
    EXPECT_EQ(cockpit::ControlServer::Start(vc, path, nullptr, &error), nullptr);
    const auto devices = cockpit::SendControl(path, "devices");
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->rfind("LIST 3\n2023 ", 0), 0u) << *devices;
    EXPECT_EQ(std::count(devices->begin(), devices->end(), '\n'), 3);
    EXPECT_EQ(cockpit::SendControl(path, "bogus"), "ERR unknown command");
    for (int i = 0; i < 50; ++i) ASSERT_EQ(cockpit::SendControl(path, "calmode 2025"), "OK 0");
    EXPECT_EQ(cockpit::SendControl(path, "quit"), "OK");
    EXPECT_TRUE(WaitUntil([&] { return quit.load(); }));
  }
  EXPECT_FALSE(cockpit::SendControl(path, "devices", 500));
  std::filesystem::remove_all(tmpl);
}

}  // namespace
