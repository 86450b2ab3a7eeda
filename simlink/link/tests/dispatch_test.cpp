// The message dispatch of the simulator connection on the link's state.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "link_state.h"
#include "platform/bytes.h"
#include "tables.h"

namespace vantor {
namespace {

// Drives LinkDispatch with hand-built messages and reads the result back from the state that
// State() returns. A test builds bytes with Header, Event or Data, Send passes them on, and Sim
// and G take copies for the checks. Numbers are stored little-endian at fixed byte offsets: size
// at 0, message id at 8, and the message's own fields from 12 on.
class LinkMessages : public ::testing::Test {
 protected:
  // The state outlives a single test, so both records are cleared here and the link is marked
  // connected in all three places that hold it: the flag, the status bit and linkConnected.
  void SetUp() override {
    LinkState& s = State();
    std::lock_guard<std::mutex> lock(s.stateLock);
    s.simData = SimData{};
    s.g1000Data = G1000Data{};
    s.connected = true;
    s.simData.simStatusBits = kStatusConnected;
    s.g1000Data.linkConnected = 1;
  }
  // Takes the message by value, so writing the size field leaves the caller's buffer alone and a
  // test can change one field and send it again.
  static void Send(std::vector<uint8_t> m) {
    plat::StoreLE<uint32_t>(m.data(), static_cast<uint32_t>(m.size()));
    LinkDispatch(reinterpret_cast<SIMCONNECT_RECV*>(m.data()), static_cast<DWORD>(m.size()), nullptr);
  }
  // Needs a size of at least 12, since the id fills bytes 8 to 11. The rest stays zero, including
  // the size field that Send fills in.
  static std::vector<uint8_t> Header(uint32_t id, size_t size) {
    std::vector<uint8_t> m(size, 0);
    plat::StoreLE<uint32_t>(m.data() + 8, id);
    return m;
  }
  static void Event(uint32_t event, uint32_t data) {
    auto m = Header(SIMCONNECT_RECV_ID_EVENT, sizeof(SIMCONNECT_RECV_EVENT));
    plat::StoreLE<uint32_t>(m.data() + 12, SIMCONNECT_UNUSED);
    plat::StoreLE<uint32_t>(m.data() + 16, event);
    plat::StoreLE<uint32_t>(m.data() + 20, data);
    Send(m);
  }
  // The value occupies bytes 40 to 47, so a message under 48 bytes carries only the request id.
  static void Data(uint32_t request, double x, size_t size = 48) {
    auto m = Header(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, size);
    plat::StoreLE<uint32_t>(m.data() + 12, request);
    if (size >= 48) plat::StoreLE<double>(m.data() + 40, x);
    Send(m);
  }
  static SimData Sim() {
    std::lock_guard<std::mutex> lock(State().stateLock);
    return State().simData;
  }
  static G1000Data G() {
    std::lock_guard<std::mutex> lock(State().stateLock);
    return State().g1000Data;
  }
};

TEST_F(LinkMessages, ValuesGoIntoTheRecords) {
  Data(10064, 1500.0);  // "PLANE ALTITUDE"
  EXPECT_EQ(G().planeAltitude, 1500.0f);
  // 10038 lies inside the request range but has no entry; 10353 is one past kLastRequest.
  Data(10038, 1.0);  // no such request
  Data(10353, 1.0);
  Data(10074, 99.0, 44);  // too short to hold a double: ignored
  EXPECT_EQ(G().airspeedIndicated, 0.0f);
}

// One refused request is reported; the connection and the records stay.
TEST_F(LinkMessages, AnExceptionKeepsTheConnectionAndTheRecords) {
  Data(10064, 1500.0);
  auto m = Header(SIMCONNECT_RECV_ID_EXCEPTION, sizeof(SIMCONNECT_RECV_EXCEPTION));
  plat::StoreLE<uint32_t>(m.data() + 12, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED);
  Send(m);
  EXPECT_TRUE(IsConnected());
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected);
  EXPECT_EQ(G().planeAltitude, 1500.0f);
}

TEST_F(LinkMessages, QuitZeroesSimDataAndKeepsG1000Data) {
  Data(10024, 0.8);  // throttle
  Data(10064, 1500.0);
  Send(Header(SIMCONNECT_RECV_ID_QUIT, 12));
  EXPECT_FALSE(IsConnected());
  SimData zero{};
  SimData s = Sim();
  // SetUp's connected bit alone makes simData non-zero, so a quit that cleared nothing would fail
  // here.
  EXPECT_EQ(std::memcmp(&s, &zero, sizeof s), 0);
  EXPECT_EQ(G().planeAltitude, 1500.0f);
  EXPECT_EQ(G().linkConnected, 1);
}

TEST_F(LinkMessages, SystemEvents) {
  Event(kEventPause, 1);
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected | kStatusPaused);
  EXPECT_EQ(G().simPaused, 1);
  Event(kEventPause, 2);  // other data: nothing
  EXPECT_EQ(G().simPaused, 1);
  Event(kEventPause, 0);
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected);
  EXPECT_EQ(G().simPaused, 0);
  Event(kEventSim, 1);
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected | kStatusSimRunning);
  EXPECT_EQ(G().simRunning, 1);
  Event(kEventSim, 2);
  // Neither this stop event nor data of 2 clears the running state; kEventSim with 0 does.
  Event(kEventSimStop, 1);
  EXPECT_EQ(G().simRunning, 1);
  Event(kEventSim, 0);
  EXPECT_EQ(G().simRunning, 0);
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected);
}

TEST_F(LinkMessages, FullScreenStateAndTitle) {
  auto st = Header(SIMCONNECT_RECV_ID_SYSTEM_STATE, sizeof(SIMCONNECT_RECV_SYSTEM_STATE));
  plat::StoreLE<uint32_t>(st.data() + 12, kRequestFullScreen);
  plat::StoreLE<uint32_t>(st.data() + 16, 1);
  Send(st);
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected | kStatusFullScreen);
  plat::StoreLE<uint32_t>(st.data() + 16, 0);
  Send(st);
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected);

  const char title[] = "Cessna Skyhawk 172SP";
  // sizeof counts the terminator: 40 + 21 = 61 bytes, so the text ends inside the message.
  auto t = Header(SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE, 40 + sizeof title);
  plat::StoreLE<uint32_t>(t.data() + 12, kRequestTitle);
  std::memcpy(t.data() + 40, title, sizeof title);
  Send(t);
  EXPECT_STREQ(G().title, title);
  // A text that does not end inside the message is not taken.
  auto bad = Header(SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE, 48);
  plat::StoreLE<uint32_t>(bad.data() + 12, kRequestTitle);
  std::memset(bad.data() + 40, 'x', 8);
  Send(bad);
  EXPECT_STREQ(G().title, title);
}

TEST_F(LinkMessages, ShortOrUnknownMessagesAreHarmless) {
  // The quit id is left out because 12 bytes make a complete quit message, which would disconnect
  // the link.
  for (uint32_t id : {0u, 5u, 6u, 7u, 10u, 14u, 16u, 99u}) Send(Header(id, 12));
  Send(Header(SIMCONNECT_RECV_ID_EVENT, 20));      // shorter than an event
  Send(Header(SIMCONNECT_RECV_ID_EXCEPTION, 16));  // shorter than an exception
  LinkDispatch(nullptr, 0, nullptr);
  std::vector<uint8_t> tiny(8, 0);
  // Eight bytes end just before the id field.
  LinkDispatch(reinterpret_cast<SIMCONNECT_RECV*>(tiny.data()), 8, nullptr);
  EXPECT_TRUE(IsConnected());
  EXPECT_EQ(Sim().simStatusBits, kStatusConnected);
}

}  // namespace
}  // namespace vantor
