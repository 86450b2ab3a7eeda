// The library through its exports against a host stand-in on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "helmark/helmark.h"
#include "hlmktest/host_stub.h"
#include "library_fixture.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "testsupport/unanswering_host.h"

using hlmktest::HostStub;
using hlmktest::Received;
using hlmktest::WaitFor;

namespace {

// The subscriptions the host must see after every connect, in order.
const uint32_t kExpectedSubscriptions[] = {
    0x501001, 0x502001, 0x502004, 0x502005, 0x502006, 0x502007, 0x502008, 0x503002, 0x504002, 0x505002,
    0x506002, 0x507002, 0x508002, 0x509002, 0x50A002, 0x50B002, 0x511002, 0x512002, 0x513002, 0x514002,
    0x516002, 0x517002, 0x518002, 0x519002, 0x51A002, 0x51B002, 0x51C002, 0x51E002, 0x51F002, 0x520002,
    0x521002, 0x522002, 0x523002, 0x524002, 0x525002, 0x526002, 0x527002, 0x528002, 0x529002, 0x52B002,
    0x52C002, 0x52D002, 0x52E002, 0x52F002, 0x52A002, 0x515002, 0x50C001, 0x50D001, 0x50E001};

// Byte i is start + i cut to 8 bits. The 72 bytes from 1 run 1 to 72 and the 184 bytes from 7 run
// 7 to 190, so neither holds a zero byte and neither can be mistaken for a cleared block.
std::vector<uint8_t> Pattern(size_t n, uint8_t start = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + i);
  return v;
}

// Keeps the order of arrival, so the result can be counted or indexed like the full list.
std::vector<Received> WithCode(const std::vector<Received>& all, uint32_t code) {
  std::vector<Received> out;
  for (const Received& r : all) {
    if (r.code == code) out.push_back(r);
  }
  return out;
}

// Device commands only (class 4), in arrival order.
std::vector<std::pair<uint32_t, uint32_t>> Commands(const std::vector<Received>& all) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Received& r : all) {
    // The class is what stands above the low 20 bits: 0x40D005 >> 20 is 4 and 0x100001 >> 20 is 1.
    // Class 1, the simulator start and stop, is therefore let through as well, while subscriptions
    // (class 5) and keep-alives (code 0) drop out.
    if ((r.code >> 20) == 4 || (r.code >> 20) == 1) out.emplace_back(r.code, r.value);
  }
  return out;
}

using Helmark = hlmktest::LibraryOnStub;

}  // namespace

TEST(HelmarkOpen, VersionWord) { EXPECT_EQ(HLMK_DllVersion(), 0x01030400u); }

// Both kinds of bad argument give 87, but they differ in the event: a bad address leaves it as it
// was, while a bad port (0 or 65536, just outside 1 to 65535) has it reset.
TEST(HelmarkOpen, BadAddressOrPortGives87AndLeavesNothing) {
  plat::Event ev(true, true);
  const struct {
    const char* ip;
    int port;
    bool eventReset;
  } cases[] = {
      {"localhost", 16236, false},       {"255.255.255.255", 16236, false}, {"127.0.0.1.5", 16236, false},
      {"127.000000000.0.1", 16236, false}, {nullptr, 16236, false},        {"127.0.0.1", 0, true},
      {"127.0.0.1", 65536, true},
  };
  for (const auto& c : cases) {
    ev.Set();
    // The handle starts as a non-null marker, so the null check below proves that the failed open
    // wrote it.
    ControlClient* h = reinterpret_cast<ControlClient*>(0x1);
    EXPECT_EQ(HLMK_Open(&h, c.ip, c.port, &ev), 87) << (c.ip ? c.ip : "null") << " " << c.port;
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(ev.IsSet(), !c.eventReset);
    HLMK_Close(&h);  // safe after a failed open
  }
  EXPECT_EQ(HLMK_Open(nullptr, "127.0.0.1", 1, nullptr), 87);
}

// Whatever form of an address open takes (leading zeros, octal and hex parts,
// short forms), the connection goes to the address it stands for.
TEST(HelmarkOpen, AddressItTakesIsTheAddressItConnectsTo) {
  HostStub host;
  ASSERT_TRUE(host.Start(0, "127.0.0.2"));
  for (const char* text : {"127.0.0.02", "0177.0.0.2", "0x7f.0.0.2", "127.2"}) {
    SCOPED_TRACE(text);
    plat::Event ev(true, false);
    ControlClient* h = nullptr;
    ASSERT_EQ(HLMK_Open(&h, text, host.port(), &ev), 0);
    EXPECT_TRUE(ev.Wait(15000));
    EXPECT_EQ(HLMK_GetConnectStatus(h), 1);
    HLMK_Close(&h);
  }
}

TEST_F(Helmark, ConnectsWhenTheHostComesUpThenSubscribesAndKeepsAlive) {
  ASSERT_TRUE(host.Start());
  const uint16_t port = host.port();
  host.Stop();
  // No host yet: open returns at once and keeps trying.
  ASSERT_EQ(HLMK_Open(&h, "127.0.0.1", port, &ev), 0);
  ASSERT_NE(h, nullptr);
  plat::SleepMs(300);
  EXPECT_EQ(HLMK_GetConnectStatus(h), 0);
  EXPECT_FALSE(ev.IsSet());
  // A command without a connection is refused with 2250, although the handle itself is valid.
  EXPECT_EQ(HLMK_SimulatorStart(h), 2250);

  ASSERT_TRUE(host.Start(port));
  ASSERT_TRUE(ev.Wait(15000));
  EXPECT_EQ(HLMK_GetConnectStatus(h), 1);

  ASSERT_TRUE(WaitFor([&] { return WithCode(host.Packets(), 0).size() >= 3; }, 20000));
  const std::vector<Received> p = host.Packets();
  // One opening packet, 49 subscriptions and the three keep-alives waited for make 53.
  ASSERT_GE(p.size(), 53u);
  // The packet with code 0x500001 and value 1 has to come before the subscriptions, which carry
  // the value 2.
  EXPECT_EQ(p[0].code, 0x500001u);
  EXPECT_EQ(p[0].value, 1u);
  for (size_t i = 0; i < 49; ++i) {
    EXPECT_EQ(p[1 + i].code, kExpectedSubscriptions[i]) << i;
    EXPECT_EQ(p[1 + i].value, 2u) << i;
    // The OR of the three fields is 0 only if each of them is 0.
    EXPECT_EQ(p[1 + i].param1 | p[1 + i].param2 | p[1 + i].dataLen, 0u) << i;
  }
  // Then only keep-alives (all words 0), about 2000 ms apart.
  uint32_t last = p[49].tick;
  // The first gap is measured from the last subscription, p[49], and each later one from the
  // keep-alive before it. The limits of 1500 and 6000 ms leave room for a busy machine.
  for (size_t i = 50; i < p.size(); ++i) {
    EXPECT_EQ(p[i].code, 0u);
    EXPECT_EQ(p[i].value, 0u);
    EXPECT_EQ(p[i].dataLen, 0u);
    const uint32_t gap = p[i].tick - last;
    EXPECT_GE(gap, 1500u) << i;
    EXPECT_LE(gap, 6000u) << i;
    last = p[i].tick;
  }
}

// Code 0x612002 fills block 1007 with 72 bytes and 0x616002 fills block 1034 with 184. After the
// disconnect the first must read as zeros and the second must still hold its bytes.
TEST_F(Helmark, ReportsFillTheTableAndADisconnectClearsAllButTheKeptParts) {
  Connect();
  const std::vector<uint8_t> airspeed = Pattern(72);
  const std::vector<uint8_t> console = Pattern(184, 7);
  host.Report(0x612002, 0, airspeed.data(), 72);
  host.Report(0x616002, 0, console.data(), 184);
  host.Report(0x602001, 1);
  host.Report(0x601001, 1);
  host.Report(0x602004, 1);
  std::vector<uint8_t> buf(72);
  // The simulator connection report (0x602004) was sent last. Once it shows, the reports before it
  // have been handled too, so the two run states below can be read without waiting.
  ASSERT_TRUE(WaitFor([&] {
    return HLMK_GetHardwareData(h, 1007, buf.data(), 72) == 0 && buf == airspeed &&
           HLMK_GetSimConnectStatus(h) == 1;
  }));
  EXPECT_EQ(HLMK_GetP3DRunStatus(h), 1);
  EXPECT_EQ(HLMK_GetF1G1000RunStatus(h), 1);
  // A buffer one byte shorter than the block is refused instead of being filled in part.
  EXPECT_EQ(HLMK_GetHardwareData(h, 1007, buf.data(), 71), 87);
  EXPECT_EQ(HLMK_GetHardwareData(h, 1040, buf.data(), 72), 87);
  // A larger buffer is accepted. Its tail is preset to 0xCC, so the zeros in bytes 72 to 99 show
  // that the call clears what the block does not cover.
  std::vector<uint8_t> big(100, 0xCC);
  EXPECT_EQ(HLMK_GetHardwareData(h, 1007, big.data(), 100), 0);
  EXPECT_TRUE(std::equal(airspeed.begin(), airspeed.end(), big.begin()));
  EXPECT_TRUE(std::all_of(big.begin() + 72, big.end(), [](uint8_t b) { return b == 0; }));

  host.KickAll();
  // The library may be connected again before this poll sees it disconnected, so a second connect
  // also ends the wait. The cleared state is checked only if the connection is still seen down.
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetConnectStatus(h) == 0 || host.Connects() >= 2; }));
  if (HLMK_GetConnectStatus(h) == 0) {
    EXPECT_FALSE(ev.IsSet());
    EXPECT_EQ(HLMK_GetP3DRunStatus(h), 0);
    EXPECT_EQ(HLMK_GetHardwareData(h, 1007, buf.data(), 72), 0);
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint8_t b) { return b == 0; }));
  }
  std::vector<uint8_t> con(184);
  EXPECT_EQ(HLMK_GetHardwareData(h, 1034, con.data(), 184), 0);
  EXPECT_EQ(con, console);

  // The library connects again by itself and subscribes again.
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetConnectStatus(h) == 1 && host.Connects() >= 2; }));
  // Connect() emptied the packet list after the first subscriptions, so the single 0x500001 found
  // here belongs to the second connection.
  ASSERT_TRUE(WaitFor([&] { return WithCode(host.Packets(), 0x500001).size() == 1; }));
  EXPECT_TRUE(ev.IsSet());
}

TEST_F(Helmark, CalibrationPointHandshake) {
  Connect();
  host.SetPointAnswer(2, 20);
  uint8_t status = 0xAA;
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 2000, &status, 7), 0);
  EXPECT_EQ(status, 2);
  auto cmds = Commands(host.Packets());
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0], std::make_pair(0x40D005u, 0u));
  EXPECT_EQ(cmds[1], std::make_pair(0x40D006u, 7u));

  // Without this the two commands of the first point would be counted with those of the save.
  host.ClearPackets();
  host.SetPointAnswer(1);
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointerSave(h, 2000, &status), 0);
  EXPECT_EQ(status, 1);
  cmds = Commands(host.Packets());
  ASSERT_EQ(cmds.size(), 2u);
  // The save uses the same code as a point and differs only in the number it sends, 255.
  EXPECT_EQ(cmds[1], std::make_pair(0x40D006u, 255u));

  // A device that does not answer: 258 after the polls.
  host.SetPointAnswer(0);
  const uint32_t start = plat::TickCount();
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 100, &status, 3), 258);
  // The call must use up its whole timeout of 100 ms before it gives up. The status still held 1
  // from the save, so the 0 below was written by this call.
  EXPECT_GE(plat::TicksSince(start), 100u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 100, nullptr, 3), 87);
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, -1, &status, 3), 87);

  // The single steps.
  EXPECT_EQ(HLMK_AirspeedGaugeResetCalibrateResponse(h), 0);
  EXPECT_EQ(HLMK_WaitAirspeedGaugeResetCalibrateResponseSuccess(h, 2000), 0);
  EXPECT_EQ(HLMK_WaitAirspeedGaugeCalibrateResponseSuccess(h, 0), 0);
  EXPECT_EQ(HLMK_WaitAirspeedGaugeCalibrateResponseSuccess(h, 30), 258);

  // A closed host: 2250 and the status byte 0.
  host.Stop();
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetConnectStatus(h) == 0; }));
  // Preset again to show that the status byte is written even when the call is refused for lack of
  // a connection.
  status = 0xAA;
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 100, &status, 3), 2250);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(HLMK_WaitAirspeedGaugeCalibrateResponseSuccess(h, 0), 2250);
}

TEST_F(Helmark, EnterAndQuitCalibrateMode) {
  Connect();
  EXPECT_EQ(HLMK_AirspeedGaugeEnterCalibrateMode(h, 2000), 0);
  EXPECT_EQ(HLMK_AirspeedGaugeEnterCalibrateMode(h, 0), 0);  // already in: one look
  EXPECT_EQ(HLMK_AirspeedGaugeQuitCalibrateMode(h, 2000), 0);
  host.SetCalibrateModeAnswers(false);
  EXPECT_EQ(HLMK_AirspeedGaugeEnterCalibrateMode(h, 0), 258);
  EXPECT_EQ(HLMK_AirspeedGaugeEnterCalibrateMode(h, 50), 258);
  EXPECT_EQ(HLMK_AirspeedGaugeEnterCalibrateMode(h, -1), 87);
  const auto cmds = Commands(host.Packets());
  // Four enters and one quit were sent. The call with timeout -1 was refused before it sent
  // anything, and the enter that found the mode already on still sent its command.
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0], std::make_pair(0x40D004u, 1u));
  EXPECT_EQ(cmds[2], std::make_pair(0x40D004u, 0u));
}

// Checks the exact commands on the wire and their order. Calls refused with 1167 or 87 must leave
// no trace there.
TEST_F(Helmark, SendsBroadcastsAndBreakerTrip) {
  Connect();
  EXPECT_EQ(HLMK_SimulatorStart(h), 0);
  EXPECT_EQ(HLMK_SimulatorStop(h), 0);
  EXPECT_EQ(HLMK_SetAirspeedGaugePointer(h, 0xBEEF), 0);
  EXPECT_EQ(HLMK_SetAirspeedGaugeBacklight(h, 0x80), 0);
  // One call goes out as seven commands with the same value, each under the code of another device
  // group.
  EXPECT_EQ(HLMK_SetHobbs(h, 0x12345678), 0);
  EXPECT_EQ(HLMK_BreakerTrip(h, 2017), 1167);  // breaker panel offline
  EXPECT_EQ(HLMK_BreakerTrip(h, 3000), 1167);
  // The unknown id gives 87 although the panel is offline as well, so the id is checked before the
  // panel's state.
  EXPECT_EQ(HLMK_BreakerTrip(h, 2035), 87);
  host.Report(0x608001, 1);
  // Polling with the trip itself adds no extra commands: refused tries send nothing, and the wait
  // ends at the first that is accepted.
  ASSERT_TRUE(WaitFor([&] { return HLMK_BreakerTrip(h, 2018) == 0; }));
  EXPECT_EQ(HLMK_BreakerTrip(h, 2017), 0);
  // The DA42NG's breakers follow the DA42NG board, not the C172 panel.
  EXPECT_EQ(HLMK_BreakerTrip(h, 3000), 1167);
  host.Report(0x608001, 0);
  host.Report(0x62F001, 1);
  ASSERT_TRUE(WaitFor([&] { return HLMK_BreakerTrip(h, 3044) == 0; }));
  // No wait is needed. The panel's offline report was sent before the board's online report, and
  // the board's has already taken effect.
  EXPECT_EQ(HLMK_BreakerTrip(h, 2017), 1167);
  EXPECT_EQ(HLMK_BreakerTrip(h, 3000), 0);

  // Two simulator commands, pointer, backlight, seven for the Hobbs value and four trips make 15.
  ASSERT_TRUE(WaitFor([&] { return Commands(host.Packets()).size() >= 15; }));
  const auto cmds = Commands(host.Packets());
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0x100001, 0},          {0x100002, 0},          {0x40D008, 0xBEEF},     {0x40D001, 0x80},
      {0x404009, 0x12345678}, {0x40500D, 0x12345678}, {0x406009, 0x12345678}, {0x407008, 0x12345678},
      {0x408009, 0x12345678}, {0x40900F, 0x12345678}, {0x411016, 0x12345678}, {0x406007, 0x2511},
      {0x406007, 0x251E},     {0x406007, 0x254F},     {0x406007, 0x2523}};
  // The trips appear in the order in which they were accepted: 2018 as 0x2511, 2017 as 0x251E,
  // 3044 as 0x254F and 3000 as 0x2523.
  EXPECT_EQ(cmds, expected);
}

TEST_F(Helmark, EltHobbsCarrierFromTheReports) {
  Connect();
  EXPECT_EQ(HLMK_GetEltHobbsDevice(h), 0);
  std::vector<uint8_t> trim(70, 0), yoke(76, 0);
  // Each device has its own carrier bit: 0x20 in byte 48 for the trim and 0x40 in byte 48 for the
  // yoke. Both are set here, and the answer 1004 shows that the yoke is asked before the trim.
  trim[48] = 0x20;
  yoke[48] = 0x40;
  host.Report(0x60B002, 0, trim.data(), 70);
  host.Report(0x609002, 0, yoke.data(), 76);
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetEltHobbsDevice(h) == 1004; }));
  EXPECT_EQ(HLMK_GetArtexEltSwitch(h), 0);  // no carrier has its switch on

  // The switch panel carries the unit with its switch off, the trim with its
  // switch on: the first carrier answers the device, any switch the switch.
  std::vector<uint8_t> sw(60, 0);
  sw[49] = 0x80;
  // In the trim's byte 48, 0x20 says that it carries the unit and 0x40 that the switch is on.
  trim[48] = 0x20 | 0x40;
  host.Report(0x606002, 0, sw.data(), 60);
  host.Report(0x60B002, 0, trim.data(), 70);
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetEltHobbsDevice(h) == 1001 && HLMK_GetArtexEltSwitch(h) == 1; }));

  // The breaker panel is asked before the throttle panel.
  std::vector<uint8_t> breaker(56, 0), throttle(90, 0);
  breaker[52] = 0x80;
  throttle[48] = 0x80;
  // The switch panel must stop carrying the unit, since it is asked first and would go on
  // answering 1001.
  sw[49] = 0;
  host.Report(0x606002, 0, sw.data(), 60);
  host.Report(0x608002, 0, breaker.data(), 56);
  host.Report(0x607002, 0, throttle.data(), 90);
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetEltHobbsDevice(h) == 1003; }));
}

namespace {
// The hook can run on a thread of the library while the test polls the text, so both sides take
// the mutex.
struct Mismatch {
  std::mutex mu;
  std::string text;
};
void OnMismatch(const char* text, const char*, void* user) {
  auto* m = static_cast<Mismatch*>(user);
  std::lock_guard<std::mutex> g(m->mu);
  m->text = text;
}
}  // namespace

TEST_F(Helmark, OtherProtocolVersionGoesToTheHook) {
  Mismatch m;
  HLMK_SetProtocolMismatchHook(OnMismatch, &m);
  host.SetVersion(0x01000205);
  Connect();
  const bool seen = WaitFor([&] {
    std::lock_guard<std::mutex> g(m.mu);
    return !m.text.empty();
  });
  // Closing comes first, then the hook is removed, and only then may an assertion leave the test.
  // Otherwise the hook could still be called with a pointer to the dead `m`.
  HLMK_Close(&h);
  HLMK_SetProtocolMismatchHook(nullptr, nullptr);
  ASSERT_TRUE(seen);
  EXPECT_NE(m.text.find("current version : V1.0.2.4, need version : V1.0.2.5."), std::string::npos);
}

TEST_F(Helmark, CloseWhileReportsArriveEndsPromptly) {
  Connect();
  std::atomic<bool> run{true};
  // Keeps sending airspeed blocks until after the close has returned, so the close has to end a
  // receive side that is never idle.
  std::thread flood([&] {
    const std::vector<uint8_t> block = Pattern(72);
    while (run) host.Report(0x612002, 0, block.data(), 72);
  });
  plat::SleepMs(100);
  const uint32_t start = plat::TickCount();
  HLMK_Close(&h);
  const uint32_t took = plat::TicksSince(start);
  run = false;
  flood.join();
  EXPECT_EQ(h, nullptr);
  EXPECT_LT(took, 8000u);
  ASSERT_TRUE(WaitFor([&] { return host.ClientCount() == 0; }));
}

// Two contexts in one process share no state: a report to one does not show in the other, and
// closing one leaves the other connected.
TEST(HelmarkContexts, AreIndependentAndOpenCloseRepeatsCleanly) {
  HostStub a, b;
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  plat::Event eva(true, false), evb(true, false);
  ControlClient* ha = nullptr;
  ControlClient* hb = nullptr;
  ASSERT_EQ(HLMK_Open(&ha, "127.0.0.1", a.port(), &eva), 0);
  ASSERT_EQ(HLMK_Open(&hb, "127.0.0.1", b.port(), &evb), 0);
  ASSERT_TRUE(eva.Wait(15000));
  ASSERT_TRUE(evb.Wait(15000));
  // 50 packets are the opening one and the 49 subscriptions.
  ASSERT_TRUE(WaitFor([&] { return a.Packets().size() >= 50 && b.Packets().size() >= 50; }));
  a.Report(0x602001, 1);
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetP3DRunStatus(ha) == 1; }));
  EXPECT_EQ(HLMK_GetP3DRunStatus(hb), 0);
  HLMK_Close(&ha);
  EXPECT_EQ(HLMK_GetConnectStatus(hb), 1);
  HLMK_Close(&hb);

  // Open and close again and again, with reports arriving, connected or not.
  for (int i = 0; i < 10; ++i) {
    plat::Event ev(true, false);
    ControlClient* h = nullptr;
    ASSERT_EQ(HLMK_Open(&h, "127.0.0.1", a.port(), i % 2 ? &ev : nullptr), 0);
    // Odd rounds wait for the connection and have a report on its way when they close. Even rounds
    // pass no event and close without waiting, at whatever stage the connect has reached.
    if (i % 2) {
      ASSERT_TRUE(ev.Wait(15000));
      a.Report(0x612005, static_cast<uint32_t>(i));
    }
    HLMK_Close(&h);
    EXPECT_EQ(h, nullptr);
  }
  ASSERT_TRUE(WaitFor([&] { return a.ClientCount() == 0; }));
}

TEST(HelmarkContexts, CloseWhileNoHostAnswersIsPrompt) {
  HostStub s;
  ASSERT_TRUE(s.Start());
  const uint16_t port = s.port();
  s.Stop();
  ControlClient* h = nullptr;
  ASSERT_EQ(HLMK_Open(&h, "127.0.0.1", port, HLMK_NO_EVENT), 0);
  plat::SleepMs(50);
  const uint32_t start = plat::TickCount();
  HLMK_Close(&h);
  EXPECT_LT(plat::TicksSince(start), 6000u);
  EXPECT_EQ(h, nullptr);
}

// A host that does not answer at all (a switched-off computer): the reconnect
// thread's connect waits up to 5000 ms for it, and a close cuts it short, at
// once after the open (the thread may be just about to connect) and while the
// connect waits.
TEST(HelmarkContexts, CloseWhileTheHostDoesNotAnswerEndsAtOnce) {
  ftdtest::UnansweringHost silent("127.0.0.56");
  ASSERT_TRUE(silent.Listening());
  // Where the system does not leave such a connect hanging, the timing below would prove nothing,
  // so the test is skipped.
  if (!silent.Hangs()) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang;
  const struct {
    const char* what;
    bool waitForConnect;
    int times;
  } rows[] = {
      {"closed right after the open", false, 20},
      {"closed while its connect waits", true, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    uint32_t longest = 0;
    for (int i = 0; i < row.times; ++i) {
      plat::Event ev(true, true);
      ControlClient* h = nullptr;
      ASSERT_EQ(HLMK_Open(&h, silent.Address().c_str(), silent.Port(), &ev), 0);
      if (row.waitForConnect) {
        // Waits until a connect of this very process is pending at the silent host, so the close
        // is sure to meet one.
        ASSERT_TRUE(WaitFor([&] { return silent.ConnectPendingFrom(::getpid()); }, 4000));
      }
      const uint32_t start = plat::TickCount();
      HLMK_Close(&h);
      longest = std::max(longest, plat::TicksSince(start));
      EXPECT_EQ(h, nullptr);
      EXPECT_FALSE(ev.IsSet());
      // The abandoned connect must be gone before the next round, which would otherwise take it
      // for its own.
      ASSERT_TRUE(WaitFor([&] { return !silent.ConnectPendingFrom(::getpid()); }));
    }
    std::printf("%s: the longest close took %u ms\n", row.what, longest);
    // The limit holds for the slowest round, not the average. 300 ms is far below the 5000 ms of
    // the connect, so a close that waited the connect out would fail.
    EXPECT_LT(longest, 300u);
  }
}
