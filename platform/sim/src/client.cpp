// Simulator client library: connections to the stand-in simulator.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "SimConnect.h"
#include "platform/event.h"
#include "wire.h"

#define SC_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kOpenWaitMs = 5000;
constexpr int kSendTimeoutSec = 5;

// One received record, kept 8-byte aligned so that doubles in it can be
// read in place.
struct Record {
  // Whole 64-bit words give the alignment. They round the length up, so size keeps the true byte
  // count.
  std::vector<uint64_t> storage;
  uint32_t size = 0;
  SIMCONNECT_RECV* get() { return reinterpret_cast<SIMCONNECT_RECV*>(storage.data()); }
};

// One client connection. The registry and each call that found it through Find share ownership, so
// the object stays allocated until the last of them lets go, even when it is closed meanwhile. The
// receive thread has only a raw pointer, which is why Shutdown joins it.
struct Connection {
  int fd = -1;
  // The caller's event from SimConnect_Open, not owned here; null when the caller gave none.
  plat::Event* wake = nullptr;
  plat::Event openSeen{true, false};
  std::atomic<bool> opened{false};
  std::atomic<bool> dead{false};
  std::thread rx;
  // Held while the socket is read into the queue, by the receive thread or by
  // the simulator's own dispatch, which drains the socket before it hands out
  // a frame's messages.
  std::mutex rxMu;

  std::mutex queueMu;
  std::deque<Record> queue;
  DispatchProc hostedProc = nullptr;  // in-process form, under queueMu
  void* hostedContext = nullptr;
  Record lastTaken;  // record handed out by SimConnect_GetNextDispatch

  std::mutex sendMu;
  uint32_t nextSendId = 1;
  std::atomic<uint32_t> lastSendId{0};
};

// Guards gRegistry. A handle is the address of its Connection, but it is looked up here before
// use, so a closed or unknown handle gives an error instead of a stray pointer.
std::mutex gRegistryMu;
std::unordered_map<HANDLE, std::shared_ptr<Connection>> gRegistry;
// Once set, SimConnect_CallDispatch only stores the callback, and FtdSimHost_PumpDispatch delivers
// the messages.
std::atomic<bool> gInProcess{false};

std::shared_ptr<Connection> Find(HANDLE h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(gRegistryMu);
  auto it = gRegistry.find(h);
  return it == gRegistry.end() ? nullptr : it->second;
}

// Reads every message waiting on the socket into the queue, without
// blocking; the caller holds c->rxMu. False once the connection has ended.
bool DrainSocket(Connection* c, std::vector<uint8_t>& buf) {
  bool any = false;
  bool alive = true;
  for (;;) {
    // The socket keeps packet boundaries: one recv returns one packet, which may hold several
    // messages. buf must therefore have room for the largest packet, as the part that does not fit
    // would be lost.
    ssize_t n = recv(c->fd, buf.data(), buf.size(), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      alive = false;
      break;
    }
    size_t off = 0;
    while (static_cast<size_t>(n) - off >= sizeof(SIMCONNECT_RECV)) {
      uint32_t size = plat::LoadLE<uint32_t>(buf.data() + off);
      if (size < sizeof(SIMCONNECT_RECV) || size > static_cast<size_t>(n) - off) break;  // malformed: drop the rest
      Record r;
      // A 20-byte message takes (20 + 7) / 8 = 3 words, that is 24 bytes, the last four zero.
      r.storage.assign((size + 7) / 8, 0);
      std::memcpy(r.storage.data(), buf.data() + off, size);
      r.size = size;
      bool isOpen = r.get()->dwID == SIMCONNECT_RECV_ID_OPEN;
      {
        std::lock_guard<std::mutex> lock(c->queueMu);
        c->queue.push_back(std::move(r));
      }
      // opened is set before the event, so SimConnect_Open finds it true when it wakes. The
      // exchange lets only the first open message signal.
      if (isOpen && !c->opened.exchange(true)) c->openSeen.Set();
      any = true;
      off += size;
    }
  }
  // One signal covers all that was drained; the client is expected to empty the queue when it
  // wakes.
  if (any && c->wake) c->wake->Set();
  return alive;
}

// Body of the receive thread. It waits in poll without holding rxMu, so FtdSimHost_PumpDispatch
// can drain the socket in the meantime. When that happens, the drain here finds nothing and simply
// returns to poll.
void ReceiveLoop(Connection* c) {
  std::vector<uint8_t> buf(simwire::kMaxPacket);
  for (;;) {
    pollfd p{c->fd, POLLIN, 0};
    int k = ::poll(&p, 1, -1);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) break;
    std::lock_guard<std::mutex> lock(c->rxMu);
    if (!DrainSocket(c, buf)) break;
  }
  {
    // Under the lock: the dispatch reads the socket only while the
    // connection is not dead, so never after Shutdown has closed it.
    std::lock_guard<std::mutex> lock(c->rxMu);
    c->dead = true;
  }
  // Also signalled when no open message came, so that SimConnect_Open does not sit out its whole
  // wait after a refusal. It tells the cases apart by opened.
  c->openSeen.Set();
  // Wakes the client once more, so that its next dispatch call can report the end of the
  // connection.
  if (c->wake) c->wake->Set();
}

// Ends the connection in a fixed order. Shutting the socket down makes the receive thread's poll
// return, so the join can finish; only then is the descriptor closed, because its number could be
// reused while the thread still polled it. Callers take the connection out of the registry first.
void Shutdown(const std::shared_ptr<Connection>& c) {
  ::shutdown(c->fd, SHUT_RDWR);
  if (c->rx.joinable() && c->rx.get_id() != std::this_thread::get_id()) c->rx.join();
  if (c->rx.joinable()) c->rx.detach();
  ::close(c->fd);
  c->fd = -1;
}

// Sends one finished packet. The writers are created with id 0; the real id is put in at byte 4
// here, under sendMu, so ids rise in the order the packets leave. An id is used up even when the
// send fails. S_OK means that the packet was handed to the socket, not that the simulator accepted
// the request.
HRESULT Send(HANDLE h, simwire::Writer& w) {
  auto c = Find(h);
  if (!c || c->dead) return E_FAIL;
  std::lock_guard<std::mutex> lock(c->sendMu);
  uint32_t id = c->nextSendId++;
  std::vector<uint8_t> bytes = w.Bytes();
  plat::StoreLE<uint32_t>(bytes.data() + 4, id);
  c->lastSendId = id;
  ssize_t n;
  do {
    n = ::send(c->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(bytes.size()) ? S_OK : E_FAIL;
}

// False for null. The limit does not count the terminating zero, so a text of exactly max
// characters passes.
bool NameOk(const char* s, size_t max = simwire::kMaxName) { return s && std::strlen(s) <= max; }

// Empties the queue in one swap, so that callbacks run without queueMu and may call back into the
// library. Messages that arrive during the callbacks wait for the next call.
std::deque<Record> TakeAll(Connection& c) {
  std::deque<Record> out;
  std::lock_guard<std::mutex> lock(c.queueMu);
  out.swap(c.queue);
  return out;
}

}  // namespace

// Connects, sends the open request and waits for the simulator's answer. The handle is given out
// only after the open message has arrived; on every failure after the first check it stays null.
SC_API HRESULT SimConnect_Open(HANDLE* phSimConnect, const char* szName, HWND, DWORD, HANDLE hEventHandle, DWORD) {
  if (!phSimConnect) return E_FAIL;
  *phSimConnect = nullptr;
  if (!NameOk(szName)) return E_FAIL;
  std::string path = simwire::SimSocketPath();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Equal length is refused too, as the terminating zero needs the last byte.
  if (path.size() >= sizeof(addr.sun_path)) return E_FAIL;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return E_FAIL;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return E_FAIL;
  }
  // A simulator that stops reading can hold up a send for this long at most; the send then fails.
  timeval tv{kSendTimeoutSec, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));

  auto c = std::make_shared<Connection>();
  c->fd = fd;
  c->wake = static_cast<plat::Event*>(hEventHandle);
  {
    // Must come before the Send below, which finds the connection through the registry.
    std::lock_guard<std::mutex> lock(gRegistryMu);
    gRegistry[c.get()] = c;
  }
  c->rx = std::thread(ReceiveLoop, c.get());
  simwire::Writer w(simwire::kOpOpen, 0);
  w.Text(szName);
  HRESULT hr = Send(c.get(), w);
  if (hr == S_OK) {
    // The wait also ends when the receive thread stops or the time runs out, so only opened
    // decides whether the connection stands.
    c->openSeen.Wait(kOpenWaitMs);
    if (!c->opened) hr = E_FAIL;  // refused, closed or no answer
  }
  if (hr != S_OK) {
    {
      std::lock_guard<std::mutex> lock(gRegistryMu);
      gRegistry.erase(c.get());
    }
    Shutdown(c);
    return hr;
  }
  *phSimConnect = c.get();
  return S_OK;
}

// Takes the handle out of the registry before shutting down, so a second close gets E_FAIL.
// Shutdown runs after the lock is released, because it waits for the receive thread and would hold
// up calls on other connections.
SC_API HRESULT SimConnect_Close(HANDLE hSimConnect) {
  std::shared_ptr<Connection> c;
  {
    std::lock_guard<std::mutex> lock(gRegistryMu);
    auto it = gRegistry.find(hSimConnect);
    if (!hSimConnect || it == gRegistry.end()) return E_FAIL;
    c = it->second;
    gRegistry.erase(it);
  }
  Shutdown(c);
  return S_OK;
}

// Works in two ways. In process it registers the callback for FtdSimHost_PumpDispatch and returns
// at once; otherwise it runs the callback here, on the caller's thread, for each message queued so
// far.
SC_API HRESULT SimConnect_CallDispatch(HANDLE hSimConnect, DispatchProc pfcnDispatch, void* pContext) {
  auto c = Find(hSimConnect);
  if (!c || !pfcnDispatch) return E_FAIL;
  if (gInProcess) {
    std::lock_guard<std::mutex> lock(c->queueMu);
    c->hostedProc = pfcnDispatch;
    c->hostedContext = pContext;
    return S_OK;
  }
  std::deque<Record> batch = TakeAll(*c);
  // Messages received before the connection ended are still delivered; the end is reported once
  // there are none left.
  if (batch.empty() && c->dead) return E_FAIL;
  for (auto& r : batch) pfcnDispatch(r.get(), r.size, pContext);
  return S_OK;
}

// Hands out one message at a time. An empty queue gives E_FAIL, the same as a bad handle.
SC_API HRESULT SimConnect_GetNextDispatch(HANDLE hSimConnect, SIMCONNECT_RECV** ppData, DWORD* pcbData) {
  auto c = Find(hSimConnect);
  if (!c || !ppData || !pcbData) return E_FAIL;
  std::lock_guard<std::mutex> lock(c->queueMu);
  if (c->queue.empty()) return E_FAIL;
  // The record moves into the connection so that the returned pointer stays valid until the next
  // successful call on this handle replaces it.
  c->lastTaken = std::move(c->queue.front());
  c->queue.pop_front();
  *ppData = c->lastTaken.get();
  *pcbData = c->lastTaken.size;
  return S_OK;
}

SC_API HRESULT SimConnect_SubscribeToSystemEvent(HANDLE h, SIMCONNECT_CLIENT_EVENT_ID EventID, const char* name) {
  if (!NameOk(name)) return E_FAIL;
  simwire::Writer w(simwire::kOpSubscribeSystemEvent, 0);
  w.U32(EventID).Text(name);
  return Send(h, w);
}

SC_API HRESULT SimConnect_UnsubscribeFromSystemEvent(HANDLE h, SIMCONNECT_CLIENT_EVENT_ID EventID) {
  simwire::Writer w(simwire::kOpUnsubscribeSystemEvent, 0);
  w.U32(EventID);
  return Send(h, w);
}

SC_API HRESULT SimConnect_AddToDataDefinition(HANDLE h, SIMCONNECT_DATA_DEFINITION_ID DefineID, const char* DatumName,
                                              const char* UnitsName, SIMCONNECT_DATATYPE DatumType, float fEpsilon,
                                              DWORD DatumID) {
  if (!NameOk(DatumName)) return E_FAIL;
  if (UnitsName && !NameOk(UnitsName)) return E_FAIL;
  simwire::Writer w(simwire::kOpAddToDataDefinition, 0);
  // The flag keeps null units apart from an empty text, which would look the same as text alone.
  w.U32(DefineID).Text(DatumName).U32(UnitsName ? 1 : 0).Text(UnitsName ? UnitsName : "");
  w.U32(DatumType).F32(fEpsilon).U32(DatumID);
  return Send(h, w);
}

SC_API HRESULT SimConnect_ClearDataDefinition(HANDLE h, SIMCONNECT_DATA_DEFINITION_ID DefineID) {
  simwire::Writer w(simwire::kOpClearDataDefinition, 0);
  w.U32(DefineID);
  return Send(h, w);
}

SC_API HRESULT SimConnect_RequestDataOnSimObject(HANDLE h, SIMCONNECT_DATA_REQUEST_ID RequestID,
                                                 SIMCONNECT_DATA_DEFINITION_ID DefineID, SIMCONNECT_OBJECT_ID ObjectID,
                                                 SIMCONNECT_PERIOD Period, SIMCONNECT_DATA_REQUEST_FLAG Flags,
                                                 DWORD origin, DWORD interval, DWORD limit) {
  simwire::Writer w(simwire::kOpRequestDataOnSimObject, 0);
  w.U32(RequestID).U32(DefineID).U32(ObjectID).U32(Period).U32(Flags).U32(origin).U32(interval).U32(limit);
  return Send(h, w);
}

SC_API HRESULT SimConnect_RequestDataOnSimObjectType(HANDLE h, SIMCONNECT_DATA_REQUEST_ID RequestID,
                                                     SIMCONNECT_DATA_DEFINITION_ID DefineID, DWORD dwRadiusMeters,
                                                     SIMCONNECT_SIMOBJECT_TYPE type) {
  simwire::Writer w(simwire::kOpRequestDataOnSimObjectType, 0);
  w.U32(RequestID).U32(DefineID).U32(dwRadiusMeters).U32(type);
  return Send(h, w);
}

SC_API HRESULT SimConnect_RequestSystemState(HANDLE h, SIMCONNECT_DATA_REQUEST_ID RequestID, const char* szState) {
  if (!NameOk(szState)) return E_FAIL;
  simwire::Writer w(simwire::kOpRequestSystemState, 0);
  w.U32(RequestID).Text(szState);
  return Send(h, w);
}

SC_API HRESULT SimConnect_MapClientEventToSimEvent(HANDLE h, SIMCONNECT_CLIENT_EVENT_ID EventID,
                                                   const char* EventName) {
  if (!NameOk(EventName)) return E_FAIL;
  simwire::Writer w(simwire::kOpMapClientEvent, 0);
  w.U32(EventID).Text(EventName);
  return Send(h, w);
}

SC_API HRESULT SimConnect_TransmitClientEvent(HANDLE h, SIMCONNECT_OBJECT_ID ObjectID,
                                              SIMCONNECT_CLIENT_EVENT_ID EventID, DWORD dwData,
                                              SIMCONNECT_NOTIFICATION_GROUP_ID GroupID, SIMCONNECT_EVENT_FLAG Flags) {
  simwire::Writer w(simwire::kOpTransmitClientEvent, 0);
  w.U32(ObjectID).U32(EventID).U32(dwData).U32(GroupID).U32(Flags);
  return Send(h, w);
}

SC_API HRESULT SimConnect_SetDataOnSimObject(HANDLE h, SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                             SIMCONNECT_OBJECT_ID ObjectID, SIMCONNECT_DATA_SET_FLAG Flags,
                                             DWORD ArrayCount, DWORD cbUnitSize, void* pDataSet) {
  // A count of 0 means one element. The product is formed in 64 bits: 65536 elements of 65536
  // bytes would come out as 0 in 32 bits and pass the size check.
  uint64_t size = uint64_t{ArrayCount == 0 ? 1u : ArrayCount} * cbUnitSize;
  // Leaves 64 bytes of the packet for what goes before the data, including the five numbers
  // written below.
  if (size > simwire::kMaxPacket - 64 || (size > 0 && !pDataSet)) return E_FAIL;
  simwire::Writer w(simwire::kOpSetDataOnSimObject, 0);
  w.U32(DefineID).U32(ObjectID).U32(Flags).U32(ArrayCount).U32(cbUnitSize);
  w.Blob(pDataSet, static_cast<size_t>(size));
  return Send(h, w);
}

SC_API HRESULT SimConnect_FlightPlanLoad(HANDLE h, const char* szFileName) {
  if (!NameOk(szFileName, simwire::kMaxPath)) return E_FAIL;
  simwire::Writer w(simwire::kOpFlightPlanLoad, 0);
  w.Text(szFileName);
  return Send(h, w);
}

// Finds a variable-length string inside a received message. The start must lie within the cbData
// bytes and the terminating zero must come before their end, so the search never leaves the
// message. The size returned includes the zero: "ABC" gives 4.
SC_API HRESULT SimConnect_RetrieveString(SIMCONNECT_RECV* pData, DWORD cbData, void* pStringV, char** pszString,
                                         DWORD* pcbString) {
  if (!pData || !pStringV || !pszString || !pcbString) return E_FAIL;
  const char* begin = reinterpret_cast<const char*>(pData);
  const char* end = begin + cbData;
  char* p = static_cast<char*>(pStringV);
  if (p < begin || p >= end) return E_FAIL;
  const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
  if (!nul) return E_FAIL;
  *pszString = p;
  *pcbString = static_cast<DWORD>(static_cast<const char*>(nul) - p + 1);
  return S_OK;
}

SC_API HRESULT SimConnect_GetLastSentPacketID(HANDLE h, DWORD* pdwError) {
  auto c = Find(h);
  if (!c || !pdwError) return E_FAIL;
  *pdwError = c->lastSendId;
  return S_OK;
}

// Has to be called before the modules load: a CallDispatch made earlier delivers directly and
// registers nothing.
SC_API void FtdSimHost_EnableInProcessDispatch(void) { gInProcess = true; }

// Delivers the waiting messages of every connection that has registered a callback, on the calling
// thread. It works on a copy of the registry, so that a callback may open or close connections
// without blocking on gRegistryMu.
SC_API void FtdSimHost_PumpDispatch(void) {
  std::vector<std::shared_ptr<Connection>> all;
  {
    std::lock_guard<std::mutex> lock(gRegistryMu);
    for (auto& [h, c] : gRegistry) all.push_back(c);
  }
  for (auto& c : all) {
    DispatchProc proc;
    void* ctx;
    {
      std::lock_guard<std::mutex> lock(c->queueMu);
      proc = c->hostedProc;
      ctx = c->hostedContext;
    }
    // Without a callback the messages stay queued until the owner registers one or fetches them
    // itself.
    if (!proc) continue;
    // What the simulator sent before this call (a frame's data) is handed
    // out now, not a frame later when the receive thread is slow.
    {
      // One buffer for each calling thread, kept between calls so that it is not allocated anew
      // for every frame.
      static thread_local std::vector<uint8_t> buf(simwire::kMaxPacket);
      std::lock_guard<std::mutex> lock(c->rxMu);
      if (!c->dead) DrainSocket(c.get(), buf);
    }
    std::deque<Record> batch = TakeAll(*c);
    for (auto& r : batch) proc(r.get(), r.size, ctx);
  }
}
