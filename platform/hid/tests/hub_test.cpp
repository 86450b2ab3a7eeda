// The virtual HID hub: its wire (as the HID access library's hub backend
// speaks it, and malformed), its control commands and its record.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/line_control.h"
#include "testsupport/wait.h"
#include "vhid/cockpit.h"
#include "vhid/control.h"
#include "vhid/hub.h"
#include "vhid/wire.h"
#include <testsupport/temp_folder.h>

namespace {

namespace wire = vhid::wire;

// Gives each test its own hub, running inside the test process on a socket in a fresh temporary
// folder. Tests act on it from both sides: directly through hub_ to change devices and read
// records, and as a client through the wire helpers below. Device numbers start at 0 in each test
// because no hub is shared.
class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ftdtest::TempTemplate("vhid-test-XXXXXX");
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::string error;
    hub_ = vhid::Hub::Listen(dir_ + "/hub.sock", &error);
    ASSERT_NE(hub_, nullptr) << error;
  }
  void TearDown() override {
    // The hub goes first, so that its socket is no longer served when the folder holding it is
    // removed.
    hub_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Runs one control command without a socket. No quit flag is passed, so the test of "quit" calls
  // RunControl itself.
  std::string Ctl(const std::string& line) { return vhid::RunControl(*hub_, line, nullptr); }

  // A channel of the given mode to a device path; -1 when the hub refuses it
  // (*error holds its code).
  int Channel(const std::string& path, uint8_t mode, uint32_t* error = nullptr) {
    const int fd = wire::Connect(hub_->Path());
    std::string req(1, static_cast<char>(wire::kOpen));
    req.push_back(static_cast<char>(mode));
    wire::PutText(req, path);
    std::string answer;
    EXPECT_TRUE(wire::Send(fd, req));
    EXPECT_GT(wire::Receive(fd, &answer, 5000), 0);
    wire::Reader r(answer);
    uint8_t type = 0;
    // The start value is neither success nor an expected error, so an answer that cannot be parsed
    // does not pass for an opened channel.
    uint32_t code = 99;
    EXPECT_TRUE(r.U8(&type) && r.U32(&code));
    if (error) *error = code;
    if (code != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Sends one output report and returns the code the hub answers with, 0 meaning accepted. The
  // report is simply the rest of the message after the sequence number and has no length of its
  // own. 0xFFFFFFFF stands for no answer: the channel ended, failed or stayed quiet for five
  // seconds.
  uint32_t Write(int fd, uint32_t seq, const std::string& report) {
    std::string req(1, static_cast<char>(wire::kWrite));
    wire::PutU32(req, seq);
    req += report;
    EXPECT_TRUE(wire::Send(fd, req));
    std::string answer;
    if (wire::Receive(fd, &answer, 5000) <= 0) return 0xFFFFFFFF;
    wire::Reader r(answer);
    uint8_t type;
    uint32_t s = 0, code = 0;
    EXPECT_TRUE(r.U8(&type) && r.U32(&s) && r.U32(&code));
    // The hub must echo the sequence number, which ties the answer to this write.
    EXPECT_EQ(s, seq);
    return code;
  }

  // Asks for the device list on a connection of its own. An answer that does not parse becomes an
  // empty list, so callers have to check the size before they index it.
  std::vector<wire::Interface> List() {
    const int fd = wire::Connect(hub_->Path());
    EXPECT_TRUE(wire::Send(fd, std::string(1, static_cast<char>(wire::kList))));
    std::string answer;
    EXPECT_GT(wire::Receive(fd, &answer, 5000), 0);
    ::close(fd);
    return wire::ParseList(answer).value_or(std::vector<wire::Interface>{});
  }

  std::string dir_;
  std::unique_ptr<vhid::Hub> hub_;
};

TEST_F(HubTest, ListsPluggedDevicesWithTheirIdentity) {
  const auto bezels = vhid::PresetDevices("bezels");
  ASSERT_TRUE(bezels.has_value());
  for (const auto& d : *bezels) hub_->Add(d);
  // Unplugging takes device 1 out of the list but does not renumber the others: device 2 keeps its
  // number for SetFaults and appears at list position 1.
  hub_->Unplug(1);
  vhid::Faults held;
  held.heldExclusive = true;
  hub_->SetFaults(2, held);
  const auto list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].product, "Q.N1000 PFD");
  EXPECT_EQ(list[0].vendorId, 0x0689);
  EXPECT_EQ(list[0].productId, 0x1001);
  EXPECT_EQ(list[0].path, "vhid:0000");
  EXPECT_TRUE(list[0].probeable);
  EXPECT_EQ(list[1].product, "Q.N1000 Audio");
  // A device held exclusively is still listed, but marked as not probeable.
  EXPECT_FALSE(list[1].probeable);
  EXPECT_FALSE(vhid::PresetDevices("cockpit").has_value());
}

TEST_F(HubTest, OpenFaultsAndUnplugEndChannels) {
  // The last field, 13, is the length of the input report, which the message checked below shows.
  hub_->Add(vhid::DeviceSpec{0x0689, 0x1001, 0x100, "M", "P", "S", "", 13});
  uint32_t error = 0;
  EXPECT_EQ(Channel("vhid:0009", wire::kModeRead, &error), -1);
  EXPECT_EQ(error, vhid::kErrorNotConnected);
  vhid::Faults f;
  // This fault concerns write channels alone: the write open is denied, while the read open after
  // it succeeds on the same device.
  f.writeOpenFails = true;
  hub_->SetFaults(0, f);
  EXPECT_EQ(Channel("vhid:0000", wire::kModeWrite, &error), -1);
  EXPECT_EQ(error, vhid::kErrorAccessDenied);
  const int rd = Channel("vhid:0000", wire::kModeRead);
  ASSERT_GE(rd, 0);
  // Wait until the hub counts this reader, so that the input change has a channel to go to.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return hub_->Device(0)->readers == 1; }));
  EXPECT_TRUE(hub_->SetInputBit(0, 9, true));
  std::string msg;
  ASSERT_GT(wire::Receive(rd, &msg, 5000), 0);
  // One type byte, then the 13 report bytes. Bits are counted from the report's second byte: bit 9
  // is bit 1 of the byte after that, so report byte 2 becomes 0x02.
  EXPECT_EQ(msg, std::string("\x10\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14));
  hub_->Unplug(0);
  EXPECT_EQ(wire::Receive(rd, &msg, 5000), 0);  // the channel ends
  ::close(rd);
  // The count drops once the hub has noticed the end of the channel, which need not be immediate.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return hub_->Device(0)->readers == 0; }));
}

TEST_F(HubTest, RecordsOutputReportsBoundedAndAnswersWriteFaults) {
  hub_->Add(vhid::DeviceSpec{0x0689, 0x1001, 0x100, "M", "P", "S", "", 0});
  const int wr = Channel("vhid:0000", wire::kModeWrite);
  ASSERT_GE(wr, 0);
  // With a limit of 3, five writes leave the newest three: reports 3, 4 and 5, oldest first. The
  // oldest are dropped and the writes still succeed.
  hub_->SetOutputLimit(3);
  for (uint32_t i = 1; i <= 5; ++i) EXPECT_EQ(Write(wr, i, std::string(1, static_cast<char>(i))), 0u);
  auto out = hub_->Outputs();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].report, std::vector<uint8_t>{3});
  EXPECT_EQ(out[2].report, std::vector<uint8_t>{5});
  EXPECT_LT(out[0].seq, out[2].seq);
  // A report without bytes is refused even though the channel stays open for the next write.
  EXPECT_EQ(Write(wr, 6, ""), vhid::kErrorInvalidLength);
  vhid::Faults f;
  f.writeError = 31;
  // The chosen code comes back to the writer unchanged, as 31 here.
  hub_->SetFaults(0, f);
  EXPECT_EQ(Write(wr, 7, "x"), 31u);
  EXPECT_EQ(hub_->Outputs().size(), 3u);
  ::close(wr);
}

TEST_F(HubTest, MalformedRequestsEndOnlyTheirChannel) {
  hub_->Add(vhid::DeviceSpec{0x0689, 0x1001, 0x100, "M", "P", "S", "", 0});
  // The explicit lengths keep zero bytes inside the strings, which a plain literal would end at.
  // The second entry claims a text of 65535 bytes and carries none.
  const std::vector<std::string> junk = {
      std::string(1, '\x7F'),                                      // unknown request
      std::string("\x02\x01\xFF\xFF", 4),                          // a text longer than the message
      std::string("\x02\x07\x00\x00", 4),                          // no such mode
      std::string("\x03\x01\x00\x00\x00\x01", 6),                  // a write before an open
      std::string("\x01\x01", 2) + std::string("\x04", 1),         // a list that is not alone is still a list
  };
  for (const std::string& j : junk) {
    // Each entry gets a new connection, since the hub ends the channel after junk.
    const int fd = wire::Connect(hub_->Path());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(wire::Send(fd, j));
    std::string answer;
    const int r = wire::Receive(fd, &answer, 5000);
    // Receive gives 0 when the hub closes the channel, and -2 if it merely stayed silent, so a hub
    // that ignores junk fails here. The list request is exempt because it gets an answer.
    if (j[0] != wire::kList) {
      EXPECT_EQ(r, 0) << "the hub keeps a channel that sent junk";
    }
    ::close(fd);
  }
  // The hub still serves new clients and still has its device after all the junk.
  EXPECT_EQ(List().size(), 1u);
  // Malformed list answers are refused by the reader.
  EXPECT_FALSE(wire::ParseList(std::string("\x81\x02\x00", 3)).has_value());
  // An empty message fails at the type byte. The one above fails later: it announces two
  // interfaces and ends.
  EXPECT_FALSE(wire::ParseList("").has_value());
}

TEST_F(HubTest, WatchersHearArrivalsAndRemovals) {
  const int fd = wire::Connect(hub_->Path());
  ASSERT_TRUE(wire::Send(fd, std::string(1, static_cast<char>(wire::kWatch))));
  std::string msg;
  // The answer to the watch request is taken before the device is added. That shows the hub has
  // handled the request, and keeps the answer from being read as the first notice.
  ASSERT_GT(wire::Receive(fd, &msg, 5000), 0);
  // A path given in the spec replaces the numbered "vhid:" form and is what the notices carry.
  const uint32_t n = hub_->Add(vhid::DeviceSpec{1, 2, 3, "", "P", "", "dev/a", 0});
  hub_->Unplug(n);
  hub_->Unplug(n);  // once only
  for (const uint8_t kind : {wire::kArrival, wire::kRemoval}) {
    ASSERT_GT(wire::Receive(fd, &msg, 5000), 0);
    wire::Reader r(msg);
    uint8_t type = 0, k = 0;
    std::string path;
    ASSERT_TRUE(r.U8(&type) && r.U8(&k) && r.Text(&path));
    EXPECT_EQ(type, wire::kNotice);
    EXPECT_EQ(k, kind);
    EXPECT_EQ(path, "dev/a");
  }
  // The second Unplug must cause no notice, so the wait has to run out (-2) with the channel still
  // open.
  EXPECT_EQ(wire::Receive(fd, &msg, 100), -2);
  ::close(fd);
}

TEST_F(HubTest, ControlCommands) {
  struct Case {
    const char* line;
    const char* answer;
  };
  // The rows run in order on one hub, and later answers depend on earlier rows, so they cannot be
  // reordered freely. In the second "devices" answer, device 0 shows held and slow=250 because its
  // fail was set and then turned off; device 1 shows fail=31 alone because "slow 100 off" removed
  // its slow. Rejected rows leave no trace there.
  const Case cases[] = {
      {"add 0689 1001 0100 PFD01 Q.N1000 PFD", "OK 0"},
      {"add 689 1003 0100 - Q.N1000 Audio", "OK 1"},
      {"add 0689", "ERR usage: add VID PID VERSION SERIAL PRODUCT..."},
      {"devices", "LIST 2\n0 0689:1001 0100 plugged 0 0 vhid:0000 PFD01 - Q.N1000 PFD\n"
                  "1 0689:1003 0100 plugged 0 0 vhid:0001 - - Q.N1000 Audio"},
      {"unplug 1", "OK"},
      {"fault 0 held", "OK"},
      {"fault 0 slow 250", "OK"},
      {"fault 0 fail 31", "OK"},
      {"fault 0 fail off", "OK"},
      {"fault 0 bogus", "ERR unknown fault"},
      {"fault 1 slow 100", "OK"},
      {"fault 1 slow 100 off", "OK"},  // the value may stand before off
      {"fault 1 fail 31", "OK"},
      {"fault 1 slow", "ERR usage: fault N NAME [VALUE] [off]"},
      {"fault 1 slow x", "ERR usage: fault N NAME [VALUE] [off]"},
      {"fault 1 slow 1 2", "ERR usage: fault N NAME [VALUE] [off]"},
      {"fault 1 held 5", "ERR usage: fault N NAME [VALUE] [off]"},
      {"fault 1 none off", "ERR usage: fault N NAME [VALUE] [off]"},
      {"fault 9 held", "ERR usage: fault N NAME [VALUE] [off]"},
      {"devices", "LIST 2\n0 0689:1001 0100 plugged 0 0 vhid:0000 PFD01 held,slow=250 Q.N1000 PFD\n"
                  "1 0689:1003 0100 unplugged 0 0 vhid:0001 - fail=31 Q.N1000 Audio"},
      {"fault 0 held off", "OK"},
      {"fault 0 none", "OK"},
      {"fault 1 none", "OK"},
      {"plug all", "OK"},
      {"input 0 00 0102 03", "OK"},
      {"input 0 0", "ERR usage: input N HEX..."},
      {"bit 1 17 1", "OK"},
      {"bit 1 17 2", "ERR usage: bit N BIT 0|1"},
      {"bit 5 1 1", "ERR usage: bit N BIT 0|1"},
      {"plug 5", "ERR no such device"},
      {"last 0", "ERR no output report"},
      {"outputs", "LIST 0"},
      {"outputs 7", "ERR no such device"},
      {"clear", "OK"},
      {"", "ERR empty command"},
      {"frobnicate", "ERR unknown command"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ctl(c.line), c.answer) << c.line;
  // Hex groups are joined whatever their size: "00 0102 03" gives four bytes. A lone digit is
  // refused.
  EXPECT_EQ(hub_->Device(0)->input, (std::vector<uint8_t>{0, 1, 2, 3}));
  // Bit 17 lies two bytes and one bit past the report's second byte, so byte 3 becomes 2.
  EXPECT_EQ(hub_->Device(1)->input, (std::vector<uint8_t>{0, 0, 0, 2}));
  bool quit = false;
  EXPECT_EQ(vhid::RunControl(*hub_, "quit", &quit), "OK");
  EXPECT_TRUE(quit);

  // Output reports as "outputs" and "last" show them, over the control socket.
  const int wr = Channel("vhid:0001", wire::kModeWrite);
  ASSERT_GE(wr, 0);
  EXPECT_EQ(Write(wr, 1, std::string("\x00\x00\x00\x00\x00\x00\x00\x02\x2C", 9)), 0u);
  ::close(wr);
  std::string error;
  // The same commands now pass through a line server on a second socket, separate from the hub's
  // own.
  auto server = plat::LineServer::Start(
      dir_ + "/control.sock", [&](std::string_view line, bool* q) { return vhid::RunControl(*hub_, line, q); },
      nullptr, &error);
  ASSERT_NE(server, nullptr) << error;
  EXPECT_EQ(plat::SendLine(dir_ + "/control.sock", "last 1"), "OK 00000000000000022C");
  const auto outputs = plat::SendLine(dir_ + "/control.sock", "outputs 1");
  ASSERT_TRUE(outputs.has_value());
  EXPECT_EQ(outputs->substr(0, 8), "LIST 1\n1");
  // The last 21 characters are " 1 " and the 18 hex digits of the nine-byte report. What stands
  // between the start and this tail is not checked.
  EXPECT_EQ(outputs->substr(outputs->size() - 21), " 1 00000000000000022C");
}

// The input reports a read channel receives within `ms` (the message's type byte dropped).
std::vector<std::vector<uint8_t>> Inputs(int fd, uint32_t ms) {
  // The time limit applies to each wait, not to the whole call: every message starts it anew, and
  // the call returns after one quiet spell of that length, or when the channel ends. On an open
  // channel it therefore takes at least that long, even when the expected reports arrive at once.
  std::vector<std::vector<uint8_t>> out;
  std::string msg;
  while (wire::Receive(fd, &msg, ms) > 0) out.emplace_back(msg.begin() + 1, msg.end());
  return out;
}

TEST_F(HubTest, CockpitDevicesAnswerFullReportsAndCalibrationSteps) {
  using Bytes = std::vector<uint8_t>;
  ASSERT_EQ(vhid::CockpitTypes().size(), 11u);
  // The device number comes back as an optional. It is 0 here, which is why the channels below
  // open "vhid:0000".
  const uint32_t thr = *vhid::AddCockpitDevice(*hub_, 0xD02A);
  // A bezel's product id is not among the cockpit types, so nothing is added.
  EXPECT_FALSE(vhid::AddCockpitDevice(*hub_, 0x1001).has_value());
  const int rd = Channel("vhid:0000", wire::kModeRead);
  const int wr = Channel("vhid:0000", wire::kModeWrite);
  ASSERT_GE(rd, 0);
  ASSERT_GE(wr, 0);
  // The device's answers arrive on the read channel, so the reader has to be counted before the
  // first request is written.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return hub_->Device(thr)->readers == 1; }));
  // Pads the given bytes with zeros to an 11-byte output report. The head must not be longer than
  // that.
  auto report = [](std::initializer_list<uint8_t> head) {
    std::string r(11, '\0');
    size_t i = 0;
    for (uint8_t b : head) r[i++] = static_cast<char>(b);
    return r;
  };
  // The full report: the ELT indicator, the flaps pointer's range, complete.
  EXPECT_EQ(Write(wr, 1, report({3, 0xFF, 0x02})), 0u);
  const auto full = Inputs(rd, 200);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[0], (Bytes{2, 0xFF, 0x0D, 0x07, 0, 0x52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(full[1], (Bytes{2, 0xFF, 0x0D, 0x0B, 0, 0x01, 0, 0, 0, 120, 0, 0, 0, 0x28, 0x0F, 0, 0, 0, 0, 0, 0}));
  // The status report comes last and repeats the 0x02 of the request, marking the full report as
  // complete.
  EXPECT_EQ(full[2], vhid::StatusReport(0x02));
  // Other reports are only recorded.
  EXPECT_EQ(Write(wr, 2, report({3, 0xFF, 0x1B})), 0u);
  // Both writes are accepted with code 0, yet neither brings anything back on the read channel.
  EXPECT_EQ(Write(wr, 3, report({3, 0x08, 1, 1, 0, 9})), 0u);
  EXPECT_TRUE(Inputs(rd, 100).empty());
  // A calibration step: status 0 at once by default, then as chosen.
  EXPECT_EQ(Write(wr, 4, report({3, 0xFE, 0x00, 0x3D, 0x00, 0x01})), 0u);
  // The answer repeats bytes 2, 3 and 5 of the request (0, 0x3D and 1) and puts the status, 0,
  // between them.
  EXPECT_EQ(Inputs(rd, 200), (std::vector<Bytes>{vhid::CalibrationStatusReport(0, 0x3D, 0, 1)}));
  // From now on device 0 answers calibration steps with status 7 after 150 ms.
  EXPECT_EQ(Ctl("calib 0 7 150"), "OK");
  // Taken before the write, so the measured time cannot miss part of the delay.
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(Write(wr, 5, report({3, 0xFE, 0x01, 0x3C, 0x00, 0xFF})), 0u);
  EXPECT_EQ(Inputs(rd, 1000), (std::vector<Bytes>{vhid::CalibrationStatusReport(1, 0x3C, 7, 0xFF)}));
  // The bound is 10 ms below the chosen delay to allow for timer rounding. It proves only that the
  // answer was not immediate, as the wait inside Inputs alone exceeds it.
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(140));
  // With "none" the step is still accepted as a write but gets no status report.
  EXPECT_EQ(Ctl("calib 0 none"), "OK");
  EXPECT_EQ(Write(wr, 6, report({3, 0xFE, 0x00, 0x3D, 0x00, 0x01})), 0u);
  EXPECT_TRUE(Inputs(rd, 100).empty());
  // Silent: nothing at all.
  EXPECT_EQ(Ctl("silent 0 on"), "OK");
  EXPECT_EQ(Write(wr, 7, report({3, 0xFF, 0x02})), 0u);
  EXPECT_TRUE(Inputs(rd, 100).empty());
  // All seven writes are on record, including those made while the device was silent: silence
  // stops the answers, not the recording.
  EXPECT_EQ(hub_->Outputs(thr).size(), 7u);
  ::close(rd);
  ::close(wr);
}

TEST_F(HubTest, CockpitControlCommands) {
  EXPECT_EQ(Ctl("usb-add D019"), "OK 0");
  EXPECT_EQ(Ctl("usb-add 0xD03A ASI-77"), "OK 1");
  // Device 2 comes from the plain "add" command, and "silent 2 on" below refuses it as not being a
  // cockpit device.
  EXPECT_EQ(Ctl("add 0689 D03C 0100 S Not a cockpit device"), "OK 2");
  struct Case {
    const char* line;
    const char* answer;
    std::vector<uint8_t> input;  // the device's input report after it (empty: unchanged)
  };
  // Expected inputs come from vhid's own report builders, so the table checks how the arguments
  // map onto them, not the byte layout. Numbers may be decimal or 0x hex. A subscript of 256 is
  // refused because it does not fit a byte, and an analog report takes at most four values.
  const Case cases[] = {
      {"usb-add 1001", "ERR no such USB cockpit device", {}},
      {"usb-add", "ERR usage: usb-add PID [SERIAL]", {}},
      {"switch 0 1 0x4E 1", "OK", vhid::SwitchReport(1, 0x4E, 1)},
      {"breaker 0 0 18 1", "OK", vhid::BreakerReport(0, 18, 1)},
      {"encoder 0 2 7 3", "OK", vhid::EncoderReport(2, 7, 3, false)},
      {"encoder 0 2 7 3 x5", "OK", vhid::EncoderReport(2, 7, 3, true)},
      {"analog 0 0 0x3D 1000 0x45 1 2 3 4", "OK", vhid::AnalogReport(0, 0x3D, 1000, 0x45, {1, 2, 3, 4})},
      {"analog 0 0 0x3D 1000 0x05", "OK", vhid::AnalogReport(0, 0x3D, 1000, 0x05, {})},
      {"analog 0 0 0x3D 1000 0x45 1 2 3 4 5", "ERR usage: analog N SUB ITEM POSITION FLAGS [VALUE...4]", {}},
      {"analog 0 256 1 1 1", "ERR usage: analog N SUB ITEM POSITION FLAGS [VALUE...4]", {}},
      {"switch 0 1 0x4E", "ERR usage: switch N SUB ITEM STATE", {}},
      {"encoder 0 2 7 3 x6", "ERR usage: encoder N SUB ITEM STEPS [x5]", {}},
      {"switch 9 1 1 1", "ERR no such device", {}},
      {"silent 1 maybe", "ERR usage: silent N on|off", {}},
      {"silent 2 on", "ERR not a USB cockpit device", {}},
      {"calib 1 256", "ERR usage: calib N STATUS [DELAY_MS] | calib N none", {}},
      {"calib 1 3 20", "OK", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ctl(c.line), c.answer) << c.line;
    // Rows without an expected report skip this check. The others must address device 0, the only
    // one looked at here.
    if (!c.input.empty()) {
      EXPECT_EQ(hub_->Device(0)->input, c.input) << c.line;
    }
  }
  const auto devices = hub_->Devices();
  // The serial is the optional second argument of "usb-add"; product name and vendor id are filled
  // in from the device type.
  EXPECT_EQ(devices[1].spec.serial, "ASI-77");
  EXPECT_EQ(devices[1].spec.product, "Q.N Airspeed Gauge");
  EXPECT_EQ(devices[1].spec.vendorId, 0x0689);
  // The --devices values.
  EXPECT_EQ(vhid::CockpitSelection("usb-cockpit")->size(), 11u);
  EXPECT_EQ(*vhid::CockpitSelection("D02A,0xd021"), (std::vector<uint16_t>{0xD02A, 0xD021}));
  EXPECT_FALSE(vhid::CockpitSelection("D02A,1001").has_value());
  EXPECT_FALSE(vhid::CockpitSelection("D02A,").has_value());
  EXPECT_FALSE(vhid::CockpitSelection("bezels").has_value());
}

TEST_F(HubTest, ASecondHubCannotTakeASocketInUse) {
  std::string error;
  // The fixture's hub is still listening on this path, so the second one gets a null pointer and
  // an error text rather than taking the socket over.
  EXPECT_EQ(vhid::Hub::Listen(hub_->Path(), &error), nullptr);
  EXPECT_NE(error.find("in use"), std::string::npos);
}

}  // namespace
