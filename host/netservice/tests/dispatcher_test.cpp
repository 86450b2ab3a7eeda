// The command dispatcher with recording doubles for the driver, the link
// and the sender: simulator control, client state, state inputs, the bezel
// bridge set, subscriptions, console percents, simulator variables, flight
// plans and the relay.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/ini_file.h"
#include "doubles.h"
#include "hostcore/elec_load.h"
#include "hostcore/host_config.h"
#include "platform/bytes.h"
#include "platform/process.h"
#include "testsupport/env.h"
#include "testsupport/slow_disk.h"
#include "testsupport/wait.h"

namespace hostnet_test {
namespace {

class Dispatcher : public ServiceFixture {
 protected:
  Dispatcher() { service->SetSender(&sender); }

  std::vector<uint32_t> SentCodes() { return sender.Codes(); }

  // A simulator start or stop, and the wait until it has run on the
  // service's simulator thread.
  void SendSimulator(uint32_t code, uint32_t value = 0) {
    Send(code, value);
    ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  }
  // A command that runs in its turn (a file write), and the wait until it
  // has run.
  void SendInTurn(uint32_t code, uint32_t value = 0, const std::string& payload = std::string(),
                  uint32_t socket = 1) {
    Send(code, value, 0, 0, payload, socket);
    ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  }
  // A stop of a simulator that is still found; a start would run
  // "/sim/Prepar3D.exe".
  void StopAStayingSimulator() {
    WriteText(dir.File("cfg.ini"), "[Prepar3D]\nPath=/sim/Prepar3D.exe\nParam=\n");
    link.running = 1;
    Send(0x100002);
  }
  std::vector<std::string> LinkFunctions() {
    std::vector<std::string> fns;
    for (const LinkCall& c : link.Take()) fns.push_back(c.fn);
    return fns;
  }

  std::string Record(uint8_t flags48, std::size_t size = 72) {
    std::string r(size, '\0');
    for (std::size_t i = 0; i < size; ++i) r[i] = static_cast<char>(i + 1);
    r[48] = static_cast<char>(flags48);
    return r;
  }

  RecordingSender sender;
};

// --- State inputs and the bezel bridge set --------------------------------

TEST_F(Dispatcher, WholeBezelRecordOfTheWrongLengthStoresNothingButCountsTheBridge) {
  Connect(7);
  Send(0x301000, 0, 0, 0, Record(0x01, 71), 7);
  EXPECT_EQ(static_cast<uint16_t>(shared.pfd.productId), 0);
  EXPECT_EQ(shared.digest.bytes[60], 0);
  EXPECT_EQ(service->BezelBridgeClients().count(7u), 1u);

  Send(0x303000, 0, 0, 0, Record(0x01, 72), 7);  // the audio record is 54 bytes
  EXPECT_EQ(static_cast<uint16_t>(shared.audio.productId), 0);
  EXPECT_EQ(shared.digest.bytes[62], 0);

  Send(0x302000, 0, 0, 0, Record(0x03, 72), 7);
  EXPECT_EQ(std::memcmp(&shared.mfd, Record(0x03, 72).data(), 72), 0);
  EXPECT_EQ(shared.digest.bytes[61], 1);
  Send(0x303000, 0, 0, 0, Record(0x02, 54), 7);
  EXPECT_EQ(std::memcmp(&shared.audio, Record(0x02, 54).data(), 54), 0);
  EXPECT_EQ(shared.digest.bytes[62], 0);
  EXPECT_TRUE(sender.sent.empty());
}

TEST_F(Dispatcher, BezelFieldItemsWriteTheirBitByteOrWord) {
  shared.pfd.flags = 0xFF;
  Send(0x301003, 0);
  EXPECT_EQ(shared.pfd.flags, 0xFD);
  Send(0x301001, 0);
  EXPECT_EQ(shared.pfd.flags, 0xFC);
  EXPECT_EQ(shared.digest.bytes[60], 0);
  Send(0x301001, 9);
  EXPECT_EQ(shared.pfd.flags, 0xFD);
  EXPECT_EQ(shared.digest.bytes[60], 1);
  Send(0x301024, 0x12345678);
  EXPECT_EQ(shared.pfd.encoders[0], 0x5678);
  EXPECT_EQ(shared.pfd.encoders[1], 0);
  Send(0x30202C, 0xBEEF);
  EXPECT_EQ(shared.mfd.encoders[8], 0xBEEF);
  Send(0x302002, 0x1FE);
  EXPECT_EQ(shared.mfd.sameCount, 0xFE);
  Send(0x302023, 1);
  EXPECT_EQ(shared.mfd.keys52, 0x02);
  Send(0x30301B, 1);
  EXPECT_EQ(shared.audio.keys51, 0x02);
  Send(0x30301C, 0x10203);
  EXPECT_EQ(shared.audio.selector, 0x0203);
  Send(0x303001, 1);
  EXPECT_EQ(shared.digest.bytes[62], 1);
  // A client's field items never make it a bridge.
  EXPECT_TRUE(service->BezelBridgeClients().empty());
}

TEST_F(Dispatcher, FaultsClientStateModelAndElectricalModel) {
  Send(0x30400B, 1);
  Send(0x304002, 5);
  EXPECT_EQ(shared.faultWord, (1u << 9) | 1u);
  Send(0x304002, 0);
  EXPECT_EQ(shared.faultWord, 1u << 9);
  Send(0x304001);
  EXPECT_EQ(shared.faultWord, 0);

  Send(0x200001, 7);
  EXPECT_EQ(shared.digest.bytes[57], 1);
  Send(0x200001, 0);
  EXPECT_EQ(shared.digest.bytes[57], 0);

  SendSimulator(0x100009, 0x103);
  EXPECT_EQ(shared.aircraftModel.load(), 3);
  Send(0x305001, 4);
  EXPECT_EQ(shared.useElecModel, 1);
  Send(0x305001, 0);
  EXPECT_EQ(shared.useElecModel, 0);

  // Codes the host only sends, or does not know, change nothing.
  const hostnet::SimDigest before = shared.digest;
  Send(0x100003, 1);
  Send(0x100004, 1);
  Send(0x200002, 1);
  Send(0x700001, 1);
  Send(0x01200001, 1);
  EXPECT_EQ(std::memcmp(&before, &shared.digest, sizeof before), 0);
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(Dispatcher, LastBridgeLeavingClearsTheRecordsAndTheConnectedBytes) {
  Connect(3);
  Connect(4);
  Connect(5);
  Send(0x301000, 0, 0, 0, Record(0x01), 3);
  Send(0x303000, 0, 0, 0, Record(0x01, 54), 4);
  Send(0x500001, 1, 0, 0, "", 5);  // subscribes only
  ASSERT_EQ(shared.digest.bytes[60], 1);
  ASSERT_EQ(shared.digest.bytes[62], 1);

  Disconnect(5);
  Disconnect(3);
  EXPECT_NE(static_cast<uint16_t>(shared.pfd.productId), 0);
  EXPECT_EQ(shared.digest.bytes[60], 1);

  Disconnect(4);
  const std::string zeros(72, '\0');
  EXPECT_EQ(std::memcmp(&shared.pfd, zeros.data(), 72), 0);
  EXPECT_EQ(std::memcmp(&shared.mfd, zeros.data(), 72), 0);
  EXPECT_EQ(std::memcmp(&shared.audio, zeros.data(), 54), 0);
  EXPECT_EQ(shared.digest.bytes[60], 0);
  EXPECT_EQ(shared.digest.bytes[61], 0);
  EXPECT_EQ(shared.digest.bytes[62], 0);
  EXPECT_TRUE(service->GetClientTable().empty());
}

TEST_F(Dispatcher, ClientWithoutBridgeRoleLeavesTheRecordsAlone) {
  Connect(3);
  Send(0x301000, 0, 0, 0, Record(0x01), 3);
  Connect(9);
  Disconnect(9);
  Disconnect(42);  // no record: only its line
  EXPECT_EQ(shared.digest.bytes[60], 1);
  EXPECT_NE(static_cast<uint16_t>(shared.pfd.productId), 0);
  EXPECT_NE(Printed().find("socket:42 disconnected.ExitCode:0."), std::string::npos);
}

// --- Bezel device commands and the relay --------------------------------

TEST_F(Dispatcher, BezelCommandsAreRelayedAndTheirModeStored) {
  Send(0x401002, 2);
  EXPECT_EQ(shared.pfd.DeviceMode, 2);
  Send(0x403002, 3);
  EXPECT_EQ(shared.audio.DeviceMode, 0);
  EXPECT_TRUE(sender.sent.empty());

  Send(0x401008, 0x1FF, 5, 6);
  Send(0x402001, 0x1234);
  Send(0x401003, 9);
  Send(0x403004, 0x77);
  ASSERT_EQ(sender.sent.size(), 4u);
  EXPECT_EQ(sender.sent[0].code, 0x401008u);
  EXPECT_EQ(sender.sent[0].value, 0xFFu);
  EXPECT_EQ(sender.sent[0].param1, 0u);
  EXPECT_EQ(sender.sent[1].value, 0x1234u);
  EXPECT_EQ(sender.sent[2].value, 0u);
  EXPECT_EQ(sender.sent[3].value, 0x77u);
  EXPECT_EQ(driver.Count(), 0u);
}

TEST_F(Dispatcher, RelaySendsEverythingOnAs610000) {
  Send(0x610001, 1, 2, 3, std::string("ab\0c", 4));
  Send(0x610000, 4, 5, 6);
  Send(0x601003, 1);  // a report code from a client: ignored
  ASSERT_EQ(sender.sent.size(), 2u);
  EXPECT_EQ(sender.sent[0].code, 0x610000u);
  EXPECT_EQ(sender.sent[0].value, 1u);
  EXPECT_EQ(sender.sent[0].param1, 2u);
  EXPECT_EQ(sender.sent[0].param2, 3u);
  EXPECT_EQ(sender.sent[0].payload, std::string("ab\0c", 4));
  EXPECT_EQ(sender.sent[1].code, 0x610000u);
}

// --- Subscriptions --------------------------------------------------------

TEST_F(Dispatcher, SubscriptionsFillTheSendersSlot) {
  Connect(11);
  hostnet::ClientRecord& record = *service->GetClientTable().at(11);
  Send(0x512002, 0x302, 0, 0, "", 11);
  const int slot = hostnet::ClientSlotIndex(0x512002);
  EXPECT_EQ(record.slots[slot].mode, 2);
  EXPECT_EQ(record.slots[slot].sent, 0);
  record.slots[slot].sent = 1;
  Send(0x512002, 2, 0, 0, "", 11);
  EXPECT_EQ(record.slots[slot].sent, 0);

  Send(0x50F001, 1, 0, 0, "", 11);
  EXPECT_EQ(record.slots[92].clockOffset, 0);
  const int32_t before = hostnet::ElapsedTicks();
  Send(0x50F001, 1, 1000, 0, "", 11);
  const int32_t after = hostnet::ElapsedTicks();
  EXPECT_GE(record.slots[92].clockOffset, before - 1000);
  EXPECT_LE(record.slots[92].clockOffset, after - 1000);

  // Codes outside the list and senders without a record change nothing.
  const auto copy = record.slots;
  Send(0x51D001, 2, 0, 0, "", 11);
  Send(0x501002, 2, 0, 0, "", 11);
  Send(0x512001, 2, 0, 0, "", 12);
  EXPECT_EQ(std::memcmp(copy.data(), record.slots.data(), sizeof copy), 0);
  EXPECT_EQ(service->GetClientTable().size(), 1u);
}

// --- Simulator control ----------------------------------------------------

TEST_F(Dispatcher, StartWithAnEmptyPathStartsAndBroadcastsNothing) {
  WriteText(dir.File("cfg.ini"), "[Prepar3D]\r\nPort=16236\r\nPath=\r\nParam=-x\r\n");
  shared.simPath = "/opt/old/Prepar3D.exe";
  SendSimulator(0x100001);
  EXPECT_TRUE(link.Take().empty());
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(shared.simPath, "");
}

TEST_F(Dispatcher, StartRereadsPathAndParamThenBroadcasts) {
  WriteText(dir.File("cfg.ini"), "[Prepar3D]\nPath=/sim/Prepar3D.exe\nParam=-fast\n");
  SendSimulator(0x100001);
  std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fn, "RunProcess");
  EXPECT_EQ(calls[0].text, "/sim/Prepar3D.exe");
  EXPECT_EQ(calls[0].text2, "-fast");
  EXPECT_EQ(calls[0].index, 11);  // run unless running, shown normally
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100003});

  // Without the file the held Path and Param are used, with the message.
  std::filesystem::remove(dir.File("cfg.ini"));
  SendSimulator(0x100001);
  calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text2, "-fast");
  EXPECT_NE(Printed().find("Can not open cfg.ini file!\n"), std::string::npos);

  // A file without the Path key keeps the held values too.
  WriteText(dir.File("cfg.ini"), "[Prepar3D]\nParam=-other\n");
  SendSimulator(0x100001);
  calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text2, "-fast");
}

TEST_F(Dispatcher, StopPauseAndReset) {
  SendSimulator(0x100002);
  std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fn, "EndProcessByProcessName");
  EXPECT_EQ(calls[0].text, "Prepar3D.exe");
  EXPECT_EQ(shared.simStopNotice, 1);
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100004});

  Send(0x100005, 2);
  Send(0x100005, 0);
  SendSimulator(0x100006, 0x100);
  calls = link.Take();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].index, 100335);
  EXPECT_EQ(calls[0].value, 1.0);
  EXPECT_EQ(calls[1].value, 0.0);
  EXPECT_EQ(calls[2].index, 100334);
  EXPECT_EQ(calls[2].value, 1.0);
}

// A start right after a stop waits, on the simulator thread, until the
// simulator the stop ended is gone. The simulator commands that follow it
// wait their turn, and so does whatever else their sender sends after them,
// so one client's commands take effect and broadcast in the order it sent
// them; another client's other commands are taken meanwhile.
TEST_F(Dispatcher, StartAfterAStopWaitsForTheEndedSimulatorOffTheDispatcher) {
  Connect(1);
  Connect(2);
  StopAStayingSimulator();
  Send(0x100001);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() >= 2; }));
  Send(0x100005, 1, 0, 0, "", 1);  // pause: after the start
  Send(0x100009, 3, 0, 0, "", 2);  // another client's model: after the pause
  Send(0x610000, 7, 0, 0, "", 3);  // a third client's relay: at once
  Send(0x200001, 1, 0, 0, "", 1);  // the sender's client state: after its pause
  Send(0x610000, 8, 0, 0, "", 1);  // the sender's relay: after its client state
  Send(0x610000, 9, 0, 0, "", 2);  // the model's sender's relay: after its model
  EXPECT_EQ(LinkFunctions(), std::vector<std::string>{"EndProcessByProcessName"});
  EXPECT_EQ(SentCodes(), (std::vector<uint32_t>{0x100004, 0x610000}));
  EXPECT_EQ(shared.digest.bytes[57], 0);
  EXPECT_EQ(shared.aircraftModel.load(), 0);

  link.running = 0;  // the old simulator is gone
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  EXPECT_EQ(LinkFunctions(), (std::vector<std::string>{"RunProcess", "SetData"}));
  EXPECT_EQ(SentCodes(), (std::vector<uint32_t>{0x100004, 0x610000, 0x100003, 0x610000, 0x610000}));
  std::vector<uint32_t> relayed;
  for (const auto& p : sender.sent) {
    if (p.code == 0x610000u) relayed.push_back(p.value);
  }
  EXPECT_EQ(relayed, (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(shared.digest.bytes[57], 1);
  EXPECT_EQ(shared.aircraftModel.load(), 3);

  // Without a stop before it a start looks for nothing.
  const int finds = link.finds.load();
  link.running = 1;
  SendSimulator(0x100001);
  EXPECT_EQ(link.finds.load(), finds);
  EXPECT_EQ(LinkFunctions(), std::vector<std::string>{"RunProcess"});
}

// What a client sent behind its simulator command and that acts on its own
// record (a subscription; a bezel input, which makes it a bridge or writes
// the bridge's record) is void once it has gone: the socket it had may be
// another client's by the time the command has run. Its faults, its
// electrical model switch and its client state touch no client's record:
// they take effect whoever sent them.
TEST_F(Dispatcher, AGoneClientsWaitingFaultModelSwitchAndStateActButItsSubscriptionAndBezelInputsAreVoid) {
  Connect(5);
  shared.pfd.flags = 0xFF;
  StopAStayingSimulator();
  Send(0x100001, 0, 0, 0, "", 5);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() >= 2; }));
  // All of it waits behind its start.
  Send(0x30400B, 1, 0, 0, "", 5);                // fault
  Send(0x305001, 1, 0, 0, "", 5);                // electrical model switch
  Send(0x200001, 1, 0, 0, "", 5);                // client state
  Send(0x512002, 0x302, 0, 0, "", 5);            // subscription
  Send(0x301003, 0, 0, 0, "", 5);                // a bezel field
  Send(0x303000, 0, 0, 0, Record(0x01, 54), 5);  // a whole bezel record
  EXPECT_EQ(shared.faultWord, 0);
  EXPECT_EQ(shared.useElecModel, 0);
  EXPECT_EQ(shared.digest.bytes[57], 0);
  Disconnect(5);
  Connect(5);  // another client, given the same socket
  link.running = 0;
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  EXPECT_EQ(shared.faultWord, 1u << 9);
  EXPECT_EQ(shared.useElecModel, 1);
  EXPECT_EQ(shared.digest.bytes[57], 1);
  EXPECT_EQ(service->GetClientTable().at(5)->slots[hostnet::ClientSlotIndex(0x512002)].mode, 0);
  EXPECT_EQ(shared.pfd.flags, 0xFF);
  EXPECT_EQ(static_cast<uint16_t>(shared.audio.productId), 0);
  EXPECT_EQ(shared.digest.bytes[62], 0);
  EXPECT_TRUE(service->BezelBridgeClients().empty());

  // Still connected, the same subscription takes effect after the start.
  StopAStayingSimulator();
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  const int finds = link.finds.load();
  Send(0x100001, 0, 0, 0, "", 5);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() > finds; }));
  Send(0x512002, 0x302, 0, 0, "", 5);
  Send(0x303000, 0, 0, 0, Record(0x01, 54), 5);
  EXPECT_EQ(service->GetClientTable().at(5)->slots[hostnet::ClientSlotIndex(0x512002)].mode, 0);
  link.running = 0;
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  EXPECT_EQ(service->GetClientTable().at(5)->slots[hostnet::ClientSlotIndex(0x512002)].mode, 2);
  EXPECT_EQ(service->BezelBridgeClients(), std::set<uint32_t>{5});
  EXPECT_EQ(shared.digest.bytes[62], 1);
}

// At most 4096 packets or 16 MB of one client wait behind its simulator
// command. Once one of its packets is dropped, all it sends is dropped until
// nothing of it waits any more, also what it sends while its queue runs:
// what is carried out is an unbroken start of what it sent, with one line
// when the dropping begins and one with the count when its queue is empty.
// Then its packets are taken again.
TEST_F(Dispatcher, AFloodBehindAWaitingStartIsCarriedOutAsAnUnbrokenStart) {
  struct Case {
    uint32_t flood;       // relays sent while the start waits
    uint32_t payload;     // bytes each
    uint32_t carriedOut;  // the relays that fit behind the start
  };
  const Case cases[] = {
      {5000, 0, 4095},       // by count: the start and 4095 relays
      {30, 800000, 20},      // by bytes: 20 payloads of 800000 fit in 16 MB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flood " + std::to_string(c.flood) + " x " + std::to_string(c.payload) + " bytes");
    constexpr uint32_t kMore = 50;  // sent while its queue runs
    const std::string payload(c.payload, 'x');
    sender.sent.clear();
    const std::size_t printedBefore = Printed().size();
    Connect(6);

    // Once the start and the first relay have run (their room is free
    // again), the queue goes on only when the test has sent more.
    std::atomic<int> relays{0};
    std::atomic<bool> reached{false};
    std::atomic<bool> released{false};
    sender.onSend = [&](uint32_t code) {
      if (code != 0x610000u || ++relays != 2) return;
      reached = true;
      ftdtest::WaitUntil([&] { return released.load(); });
    };
    const int finds = link.finds.load();
    StopAStayingSimulator();
    Send(0x100001, 0, 0, 0, "", 6);
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() >= finds + 2; }));  // the start waits
    for (uint32_t i = 0; i < c.flood; ++i) Send(0x610000, i, 0, 0, payload, 6);
    link.running = 0;
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return reached.load(); }));
    for (uint32_t i = c.flood; i < c.flood + kMore; ++i) Send(0x610000, i, 0, 0, payload, 6);
    released = true;
    ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
    sender.onSend = nullptr;

    std::vector<uint32_t> relayed;
    for (const SentPacket& p : sender.sent) {
      if (p.code == 0x610000u) relayed.push_back(p.value);
    }
    std::vector<uint32_t> start(c.carriedOut);
    for (uint32_t i = 0; i < c.carriedOut; ++i) start[i] = i;
    EXPECT_EQ(relayed, start);
    const std::string lines = Printed().substr(printedBefore);
    const std::string begins = "Client socket:6 sends faster than its simulator command runs";
    const std::string count =
        "Client socket:6: " + std::to_string(c.flood + kMore - c.carriedOut) + " packets dropped.\n";
    EXPECT_NE(lines.find(begins), std::string::npos) << lines;
    EXPECT_EQ(lines.find(begins), lines.rfind(begins)) << lines;
    EXPECT_NE(lines.find(count), std::string::npos) << lines;
    EXPECT_EQ(lines.find("packets dropped."), lines.rfind("packets dropped.")) << lines;

    // Nothing of it waits any more: what it sends is carried out at once.
    Send(0x610000, 123456, 0, 0, "", 6);
    ASSERT_FALSE(sender.sent.empty());
    EXPECT_EQ(sender.sent.back().value, 123456u);
    Disconnect(6);
  }
}

// Many clients behind a start that waits: together they have at most the
// queue's bound in all waiting. The client whose packet no longer fits is
// dropped from then on, its command and what it sends behind it, and taken
// again once the queue has carried out a packet; the others' packets are
// carried out whole, each client's in the order it sent them.
TEST_F(Dispatcher, ClientsBehindAWaitingStartShareTheQueuesBoundInAll) {
  constexpr uint32_t kPerClient = 4096;  // a client's own bound: a pause and 4095 relays
  constexpr uint32_t kLate = 11;         // the client that finds the queue full
  auto relay = [](uint32_t client, uint32_t i) { return client * 100000 + i; };
  sender.sent.clear();
  const std::size_t printedBefore = Printed().size();
  for (uint32_t client = 6; client <= kLate; ++client) Connect(client);

  const int finds = link.finds.load();
  StopAStayingSimulator();
  Send(0x100001, 0, 0, 0, "", 6);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() >= finds + 2; }));  // the start waits
  // The start, three clients at their own bound and a fourth one short of
  // it by one fill the queue's bound in all (16384) to the last packet.
  std::map<uint32_t, uint32_t> relays = {{7, kPerClient - 1}, {8, kPerClient - 1}, {9, kPerClient - 1},
                                         {10, kPerClient - 2}};
  for (const auto& [client, count] : relays) {
    Send(0x100005, 0, 0, 0, "", client);
    for (uint32_t i = 0; i < count; ++i) Send(0x610000, relay(client, i), 0, 0, "", client);
  }
  Send(0x100005, 0, 0, 0, "", kLate);
  for (uint32_t i = 0; i < 3; ++i) Send(0x610000, relay(kLate, i), 0, 0, "", kLate);
  link.running = 0;
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));

  std::map<uint32_t, std::vector<uint32_t>> relayed;
  for (const SentPacket& p : sender.sent) {
    if (p.code == 0x610000u) relayed[p.value / 100000].push_back(p.value);
  }
  for (const auto& [client, count] : relays) {
    std::vector<uint32_t> all(count);
    for (uint32_t i = 0; i < count; ++i) all[i] = relay(client, i);
    EXPECT_EQ(relayed[client], all) << "client " << client;
  }
  EXPECT_TRUE(relayed[kLate].empty());
  const std::string lines = Printed().substr(printedBefore);
  const std::string full = "Client socket:11: the queue of simulator commands is full";
  EXPECT_NE(lines.find(full), std::string::npos) << lines;
  EXPECT_EQ(lines.find(full), lines.rfind(full)) << lines;
  EXPECT_NE(lines.find("Client socket:11: 4 packets dropped.\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("packets dropped."), lines.rfind("packets dropped.")) << lines;
  EXPECT_EQ(lines.find("sends faster"), std::string::npos) << lines;

  // Room again: what it sends is carried out at once.
  Send(0x610000, relay(kLate, 99), 0, 0, "", kLate);
  ASSERT_FALSE(sender.sent.empty());
  EXPECT_EQ(sender.sent.back().value, relay(kLate, 99));
  for (uint32_t client = 6; client <= kLate; ++client) Disconnect(client);
}

// A simulator that never goes: the start goes on once the link can no
// longer hold an end of it pending, and leaves the decision to the link's
// run, which then has no end left to wait for.
TEST_F(Dispatcher, StartAfterAStopGoesOnWhenTheSimulatorNeverEnds) {
  const auto before = std::chrono::steady_clock::now();
  StopAStayingSimulator();
  SendSimulator(0x100001);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(plat::kEndOverMs));
  EXPECT_EQ(LinkFunctions(), (std::vector<std::string>{"EndProcessByProcessName", "RunProcess"}));
  EXPECT_EQ(SentCodes(), (std::vector<uint32_t>{0x100004, 0x100003}));
}

// A simulator that outlives its SIGKILL (found all along): long after the
// kill, while the link would still hold its end pending, the start still
// waits in the service, where the service's stop ends the wait at once.
TEST_F(Dispatcher, ServiceStopWakesAStartWaitingForASimulatorThatOutlivedItsKill) {
  const auto stopSent = std::chrono::steady_clock::now();
  StopAStayingSimulator();
  Send(0x100001);
  // Past the SIGKILL and the second the link's wait then lasts at most.
  const auto pastKill = stopSent + std::chrono::milliseconds(plat::kEndGraceMs + 1500);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return std::chrono::steady_clock::now() >= pastKill; }));
  EXPECT_EQ(LinkFunctions(), std::vector<std::string>{"EndProcessByProcessName"});
  const int finds = link.finds.load();
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() > finds; }));  // still looking

  const auto before = std::chrono::steady_clock::now();
  service->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
  EXPECT_TRUE(link.Take().empty());
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100004});
}

// The service's stop cuts a start's wait short: nothing is started, nothing
// more is broadcast, and a command queued behind it is dropped.
TEST_F(Dispatcher, ServiceStopEndsAStartsWaitAtOnce) {
  StopAStayingSimulator();
  Send(0x100001);
  Send(0x100002);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return link.finds.load() >= 1; }));
  const auto before = std::chrono::steady_clock::now();
  service->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
  EXPECT_EQ(LinkFunctions(), std::vector<std::string>{"EndProcessByProcessName"});
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100004});
}

class PowerCommands : public Dispatcher {
 protected:
  void SetUp() override {
    script = dir.File("power_recorder.sh");
    record = dir.File("power_calls.txt");
    WriteText(script, "#!/bin/sh\necho \"$1\" >> '" + record + "'\n");
    chmod(script.c_str(), 0755);
  }
  ftdtest::ScopedEnv env;
  std::string script, record;
};

TEST_F(PowerCommands, ShutdownBroadcastsToEveryClientBeforeThePowerCall) {
  env.Set("FTD_POWER_OFF_COMMAND", script + " poweroff");
  bool recordedBeforeBroadcast = true;
  sender.onSend = [&](uint32_t) { recordedBeforeBroadcast = std::filesystem::exists(record); };
  SendSimulator(0x100007, 5);
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100007});
  EXPECT_EQ(sender.sent[0].value, 0u);
  EXPECT_FALSE(recordedBeforeBroadcast);
  EXPECT_EQ(ftdtest::ReadFile(record), "poweroff\n");
}

TEST_F(PowerCommands, RestartGoesThroughThePowerLayerToo) {
  env.Set("FTD_RESTART_COMMAND", script + " restart");
  SendSimulator(0x100008);
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100008});
  EXPECT_EQ(ftdtest::ReadFile(record), "restart\n");
}

TEST_F(PowerCommands, RefusedShutdownIsPrintedAfterTheBroadcast) {
  env.Set("FTD_POWER_OFF_COMMAND", dir.File("missing_program"));
  SendSimulator(0x100007);
  EXPECT_EQ(SentCodes(), std::vector<uint32_t>{0x100007});
  EXPECT_NE(Printed().find("Shut down.Failed\n"), std::string::npos);
}

// --- Console percents -----------------------------------------------------

TEST_F(Dispatcher, ConsolePercentIsClampedStoredAndWritten) {
  WriteText(dir.File("cfg.ini"), "[Console]\r\nAileronTrimPercent=50\r\n");
  SendInTurn(0x411019, 0);  // console not in test mode
  EXPECT_EQ(blocks.Console().aileronTrimPercent, 0);

  SetMode(0x2000, 2);
  blocks.Console().aileronTrimPercent = 50;
  SendInTurn(0x411019, 0x100);  // low byte 0 becomes 1
  EXPECT_EQ(blocks.Console().aileronTrimPercent, 1);
  EXPECT_EQ(shared.aileronTrimPercent, 1);
  EXPECT_NE(ftdtest::ReadFile(dir.File("cfg.ini")).find("AileronTrimPercent=1\r\n"), std::string::npos);

  SendInTurn(0x41101B, 200);
  EXPECT_EQ(blocks.Console().rudderValuePercent, 100);
  EXPECT_NE(ftdtest::ReadFile(dir.File("cfg.ini")).find("RudderValuePercent=100\r\n"), std::string::npos);

  // The held value again does not touch the file.
  WriteText(dir.File("cfg.ini"), "untouched");
  SendInTurn(0x41101B, 100);
  EXPECT_EQ(ftdtest::ReadFile(dir.File("cfg.ini")), "untouched");

  // Without a file that loads nothing is stored: a missing file, and one
  // whose section header is broken.
  for (const char* broken : {"", "[Console\r\nRudderTrimPercent=5\r\n"}) {
    std::filesystem::remove(dir.File("cfg.ini"));
    if (*broken != '\0') WriteText(dir.File("cfg.ini"), broken);
    SendInTurn(0x41101A, 30);
    EXPECT_EQ(blocks.Console().rudderTrimPercent, 0);
    EXPECT_EQ(shared.rudderTrimPercent, 0);
  }
  EXPECT_EQ(ftdtest::ReadFile(dir.File("cfg.ini")), "[Console\r\nRudderTrimPercent=5\r\n");
}

// --- Simulator variables and flight plans ----------------------------------

TEST_F(Dispatcher, SimulatorVariablesTakeThePayloadDoubleOrParamOne) {
  std::string eight(8, '\0');
  plat::StoreLE<double>(eight.data(), -2.5);
  Send(0x40A000, 100001, 99, 0, eight);
  Send(0x40A000, 100002, 0xFFFFFFFFu, 0, "abcd");
  Send(0x40C000, 44, 1);
  Send(0x40C001, 300, 0, 0, eight + "xx");
  const std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].fn, "SetData");
  EXPECT_EQ(calls[0].index, 100001);
  EXPECT_EQ(calls[0].value, -2.5);
  EXPECT_EQ(calls[1].value, 4294967295.0);
  EXPECT_EQ(calls[2].fn, "SetA2AData");
  EXPECT_EQ(calls[2].value, 1.0);
  EXPECT_EQ(calls[3].fn, "SetGPSDataF");
  EXPECT_EQ(calls[3].value, -2.5);
}

TEST_F(Dispatcher, GpsTextEndsAtItsZeroOrThePayload) {
  Send(0x40C002, 7, 0, 0, std::string("KSEA\0junk", 9));
  Send(0x40C002, 8, 0, 0, "NOZERO");
  Send(0x40C002, 9);
  const std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, "KSEA");
  EXPECT_EQ(calls[1].text, "NOZERO");
  EXPECT_EQ(calls[1].index, 8);
}

TEST_F(Dispatcher, FlightPlanIsWrittenInItsFolderThenLoaded) {
  SendInTurn(0x40B001);  // no payload: nothing
  EXPECT_TRUE(link.Take().empty());

  using namespace std::string_literals;
  const std::string plan = "<?xml version=\"1.0\"?>\r\n<SimBase.Document/>\0tail"s;
  SendInTurn(0x40B001, 0, plan);
  EXPECT_EQ(ftdtest::ReadFile(dir.File("_ptmp.PLN")), plan);
  const std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fn, "FlightPlanLoad");
  EXPECT_EQ(calls[0].text, dir.File("_ptmp"));
}

// --- A disk that takes its time --------------------------------------------
//
// While another program keeps the disk busy, every sync of a file the host
// writes takes hundreds of milliseconds. Here every write of the process
// waits 500 ms (ftdtest::SlowDisk, through the seam every host file write
// goes through).

using Clock = std::chrono::steady_clock;
constexpr auto kDiskDelay = std::chrono::milliseconds(500);
// What another client, the relay and the hardware report callback may wait
// while a write waits for the disk.
constexpr auto kMostWait = std::chrono::milliseconds(50);

template <typename Fn>
Clock::duration Timed(Fn fn) {
  const auto start = Clock::now();
  fn();
  return Clock::now() - start;
}

std::string Ms(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

// A write that waits for the disk (a flight plan; a console percent, whose
// "cfg.ini" save waits the same) holds up nothing but the commands that
// run in their turn after it: meanwhile another client's device command is
// carried out and its broadcast goes out, a relay goes through and the
// hardware report callback takes the host lock, each at once, also for a
// client whose packets the same network worker delivers right after the
// writer's; then the write ends and what it wrote takes effect.
TEST_F(Dispatcher, AWriteThatWaitsForTheDiskHoldsUpNoOtherClientNorTheHostLock) {
  struct Case {
    const char* what;
    uint32_t code;
    uint32_t value;
    std::string payload;
  };
  const Case cases[] = {
      {"flight plan", 0x40B001, 0, "<?xml version=\"1.0\"?>\r\n<SimBase.Document>" + std::string(2048, 'w') + "</>"},
      {"console percent", 0x411019, 30, ""},
  };
  WriteText(dir.File("cfg.ini"), "[Console]\r\nAileronTrimPercent=50\r\n");
  SetMode(0x2000, 2);
  blocks.Console().aileronTrimPercent = 50;
  SetMode(0x2007, 2);
  for (uint32_t socket : {1u, 2u, 3u, 4u}) Connect(socket);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftdtest::SlowDisk disk(kDiskDelay);
    sender.sent.clear();
    driver.Take();
    link.onCall = [&](const LinkCall& call) {
      if (call.fn == "FlightPlanLoad") disk.Note("load " + ftdtest::ReadFile(call.text + ".PLN"));
    };
    std::mutex timesLock;
    std::map<uint32_t, Clock::time_point> firstSent;
    sender.onSend = [&](uint32_t code) {
      std::lock_guard<std::mutex> hold(timesLock);
      firstSent.emplace(code, Clock::now());
    };

    // One network worker: the writer's packet (client 1), then client 2's
    // device command (the MFD's backlight, which is broadcast).
    const Clock::time_point workerBegan = Clock::now();
    std::thread worker([&] {
      Send(c.code, c.value, 0, 0, c.payload, 1);
      Send(0x402001, 7, 0, 0, "", 2);
    });
    ASSERT_TRUE(disk.WaitBegun(1, std::chrono::milliseconds(ftdtest::kLongWaitMs)));

    // While the write waits: another worker's clients (3 and 4) and the CAN
    // driver's receive thread.
    const Clock::duration device = Timed([&] { Send(0x40D008, 250, 0, 0, "", 3); });  // airspeed pointer
    const Clock::duration broadcast = Timed([&] { Send(0x401001, 5, 0, 0, "", 3); });  // PFD backlight
    const Clock::duration relay = Timed([&] { Send(0x610000, 9, 0, 0, "", 4); });
    Clock::duration report{};
    std::thread receive([&] { report = Timed([&] { blocks.OnDeviceReport(0x2007, nullptr, 0); }); });
    receive.join();
    worker.join();
    EXPECT_EQ(disk.Busy(), 1) << "the write did not wait while the others were served";

    EXPECT_LE(device, kMostWait) << Ms(device);
    EXPECT_EQ(driver.Take(), (std::vector<DriverCall>{{"SetAirspeedGaugePointer", 250}}));
    EXPECT_LE(broadcast, kMostWait) << Ms(broadcast);
    EXPECT_LE(relay, kMostWait) << Ms(relay);
    EXPECT_LE(report, kMostWait) << Ms(report);
    {
      std::lock_guard<std::mutex> hold(timesLock);
      ASSERT_EQ(firstSent.count(0x402001u), 1u) << "client 2's command waited for the writer's disk";
      EXPECT_LE(firstSent[0x402001u] - workerBegan, kMostWait) << Ms(firstSent[0x402001u] - workerBegan);
      EXPECT_EQ(firstSent.count(0x401001u), 1u);
      EXPECT_EQ(firstSent.count(0x610000u), 1u);
    }

    // The write ends, and what it wrote takes effect after it.
    ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
    sender.onSend = nullptr;
    link.onCall = nullptr;
    if (c.code == 0x40B001) {
      const std::string file = dir.File("_ptmp.PLN");
      EXPECT_EQ(disk.Events(), (std::vector<std::string>{"begin " + file, "end " + file, "load " + c.payload}));
    } else {
      EXPECT_EQ(blocks.Console().aileronTrimPercent, 30);
      EXPECT_NE(ftdtest::ReadFile(dir.File("cfg.ini")).find("AileronTrimPercent=30\r\n"), std::string::npos);
    }
  }
}

// Two clients' flight plans at once: one after the other, each written
// whole and loaded only after its own write, so that each load reads the
// plan its own command sent.
TEST_F(Dispatcher, TwoFlightPlansSentAtOnceAreEachWrittenWholeAndLoadedAfterTheirOwnWrite) {
  ftdtest::SlowDisk disk(kDiskDelay);
  const std::string file = dir.File("_ptmp.PLN");
  link.onCall = [&](const LinkCall& call) {
    if (call.fn == "FlightPlanLoad") disk.Note("load " + ftdtest::ReadFile(call.text + ".PLN"));
  };
  const std::string plans[2] = {std::string(2048, 'a') + "<first/>", std::string(3000, 'b') + "<second/>"};
  Connect(1);
  Connect(2);
  std::atomic<int> ready{0};
  std::vector<std::thread> senders;
  for (uint32_t i = 0; i < 2; ++i) {
    senders.emplace_back([&, i] {
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      Send(0x40B001, 0, 0, 0, plans[i], i + 1);
    });
  }
  for (std::thread& t : senders) t.join();
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  link.onCall = nullptr;

  const std::vector<std::string> written = disk.Bytes();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NE(written[0], written[1]);
  for (const std::string& w : written) EXPECT_TRUE(w == plans[0] || w == plans[1]) << w.size() << " bytes";
  EXPECT_EQ(disk.Events(), (std::vector<std::string>{"begin " + file, "end " + file, "load " + written[0],
                                                     "begin " + file, "end " + file, "load " + written[1]}));
  std::size_t loads = 0;
  for (const LinkCall& call : link.Take()) loads += call.fn == "FlightPlanLoad" ? 1 : 0;
  EXPECT_EQ(loads, 2u);
}

// --- The writers of "cfg.ini" ------------------------------------------------
//
// The host's three writers of "cfg.ini" (the dispatcher's console percents,
// the cockpit reading thread's COM presets, the control-loading thread's
// coefficients) each load, change and save the whole file under the file's
// own order lock, never with the host lock held while they wait for the
// disk.

class ConfigWriters : public Dispatcher {
 protected:
  void SetUp() override {
    WriteText(dir.File("cfg.ini"),
              "[Prepar3D]\r\nPort=16236\r\n[Console]\r\nAileronTrimPercent=50\r\n[Com]\r\nCom1=\r\nCom2=\r\n"
              "[ElecLoadPitchData]\r\nstiffnesscoefficient=1.000000\r\n");
    SetMode(0x2000, 2);
    blocks.Console().aileronTrimPercent = 50;
    for (uint32_t socket : {1u, 2u}) Connect(socket);
  }
  ~ConfigWriters() override {
    for (std::thread& t : threads) t.join();
  }

  // The cockpit reading thread's save of the COM presets, on a thread of
  // its own, with `first` in slot 0 of COM 1 (stored under the host lock).
  void SaveComPresets(uint16_t first) {
    {
      std::lock_guard<std::recursive_mutex> hold(lock);
      presets.com1[0] = first;
    }
    threads.emplace_back([this] { hostcore::SaveComPresets(presets, lock, configLock, dir.File("cfg.ini")); });
  }
  // The control-loading thread's save of its coefficients.
  void SaveCoefficients(double stiffness) {
    hostcore::ElecLoadParamBlock block = hostcore::EmptyElecLoadBlock();
    block.pitch.x[models::kPitchStiffness] = stiffness;
    threads.emplace_back([this, block] { hostcore::SaveElecLoadParams(block, configLock, dir.File("cfg.ini")); });
  }
  void JoinSavers() {
    for (std::thread& t : threads) t.join();
    threads.clear();
  }
  std::string Value(const std::string& section, const std::string& key) {
    IniFile ini;
    EXPECT_EQ(ini.Load(dir.File("cfg.ini")), 0);
    return ini.GetValue(section, key);
  }

  hostcore::ComPresetLists presets;
  std::vector<std::thread> threads;
};

// Writers of different keys at the same moment, and a second value of a key
// sent while the first one's save waits for the disk: the file ends holding
// every writer's change and the last value of each key, the value the host
// holds; meanwhile the host lock stays free.
TEST_F(ConfigWriters, WritersAtOnceKeepEveryChangeAndTheLastValueOfEachKey) {
  ftdtest::SlowDisk disk(std::chrono::milliseconds(200));
  Send(0x411019, 30, 0, 0, "", 1);
  SaveComPresets(12150);
  SaveCoefficients(2.5);
  ASSERT_TRUE(disk.WaitBegun(1, std::chrono::milliseconds(ftdtest::kLongWaitMs)));
  Send(0x411019, 40, 0, 0, "", 2);  // the same key, from another client
  SaveComPresets(12250);            // the same list again
  for (int i = 0; i < 3; ++i) {
    const Clock::duration took = Timed([&] { std::lock_guard<std::recursive_mutex> hold(lock); });
    EXPECT_LE(took, kMostWait) << "the host lock waited for the disk: " << Ms(took);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  JoinSavers();

  EXPECT_EQ(disk.Bytes().size(), 5u);
  EXPECT_EQ(Value("Console", "AileronTrimPercent"), "40");
  EXPECT_EQ(blocks.Console().aileronTrimPercent, 40);
  EXPECT_EQ(shared.aileronTrimPercent, 40);
  EXPECT_EQ(Value("Com", "Com1").substr(0, 6), "12250 ");
  EXPECT_EQ(Value("ElecLoadPitchData", "stiffnesscoefficient"), "2.500000");
  EXPECT_EQ(Value("Prepar3D", "Port"), "16236");
}

// A shutdown sent right after a save has begun waits for it: the power
// layer's command (here a recorder that copies the file) finds the save on
// the disk, whichever writer made it.
TEST_F(ConfigWriters, AShutdownRightAfterASaveFindsTheSaveOnTheDisk) {
  const std::string script = dir.File("power_recorder.sh");
  const std::string record = dir.File("power_calls.txt");
  WriteText(script, "#!/bin/sh\ncat '" + dir.File("cfg.ini") + "' >> '" + record + "'\n");
  chmod(script.c_str(), 0755);
  ftdtest::ScopedEnv env;
  env.Set("FTD_POWER_OFF_COMMAND", script);

  struct Case {
    const char* writer;
    std::function<void()> save;
    std::string line;  // what the save leaves in the file
  };
  const Case cases[] = {
      {"console percent", [&] { Send(0x411019, 77, 0, 0, "", 1); }, "AileronTrimPercent=77\r\n"},
      {"COM presets", [&] { SaveComPresets(13000); }, "Com1=13000 "},
      {"coefficients", [&] { SaveCoefficients(7.25); }, "stiffnesscoefficient=7.250000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    std::filesystem::remove(record);
    ftdtest::SlowDisk disk(std::chrono::milliseconds(300));
    c.save();
    ASSERT_TRUE(disk.WaitBegun(1, std::chrono::milliseconds(ftdtest::kLongWaitMs)));
    Send(0x100007, 0, 0, 0, "", 2);
    ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
    JoinSavers();
    EXPECT_NE(ftdtest::ReadFile(record).find(c.line), std::string::npos) << ftdtest::ReadFile(record);
  }
}

// --- The allow-list inside the callbacks ------------------------------------

TEST_F(Dispatcher, RefusedPeerGetsNoRecordAndItsPacketsAreDropped) {
  service->SetAllowList(hostnet::AllowList::Parse("10.1.2.0/24"));
  Connect(21);
  EXPECT_TRUE(service->GetClientTable().empty());
  Send(0x200001, 1, 0, 0, "", 21);
  EXPECT_EQ(shared.digest.bytes[57], 0);
  EXPECT_NE(Printed().find("socket:21, refused: not in the allow-list."), std::string::npos);
  Disconnect(21);
  // The same socket number, allowed again later, is served.
  service->SetAllowList(hostnet::AllowList::Parse("127.0.0.1"));
  Connect(21);
  Send(0x200001, 1, 0, 0, "", 21);
  EXPECT_EQ(shared.digest.bytes[57], 1);
}

}  // namespace
}  // namespace hostnet_test
