// The host service's queue of simulator commands, beside the service: one
// thread of its own ("simcommands", made by Start, so that no simulator
// command and no file write ever runs on a network worker) carries out, in
// the order they were taken, the simulator commands, the commands that
// write a file (a flight plan, a console percent) and whatever their
// senders send while one of their own waits there.
//
// At most kMostWaitingPackets packets or kMostWaitingBytes of payload of one
// client wait there, and kMostWaitingInAll packets or kMostWaitingBytesInAll
// of all clients together, so that many clients behind a slow command (a
// start that waits, a write that waits for the disk) cost a bounded amount
// of memory. Once one of a client's packets is dropped, everything that
// client sends is dropped until nothing of it waits any more (a client that
// had nothing waiting when the queue was full: until the queue has carried
// out a packet): one line when the dropping begins, one with the count when
// it ends (or the queue stops). What is carried out of a client is thus
// always an unbroken start of what it sent.
//
// It also holds the wait of a simulator start for the simulator that a stop
// before it is ending.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "hostnet/net_service.h"

namespace hostnet {

class SimCommandQueue {
 public:
  static constexpr std::size_t kMostWaitingPackets = 4096;
  static constexpr std::size_t kMostWaitingBytes = 16u << 20;
  static constexpr std::size_t kMostWaitingInAll = 4 * kMostWaitingPackets;
  static constexpr std::size_t kMostWaitingBytesInAll = 4 * kMostWaitingBytes;

  // One packet taken into the queue.
  struct Item {
    KovraServerHandle server = nullptr;
    KovraSocket socket = 0;
    uint64_t connection = 0;  // its client's connection number (0: none known)
    uint32_t code = 0;
    uint32_t value = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    std::vector<uint8_t> data;
  };
  // Carries one item out, on the queue's thread, without the queue's lock.
  using Runner = std::function<void(const Item&)>;

  // `maker` empty: std::thread. Lines go to `out`.
  SimCommandQueue(Runner run, ThreadMaker maker, std::FILE* out);
  ~SimCommandQueue();
  SimCommandQueue(const SimCommandQueue&) = delete;
  SimCommandQueue& operator=(const SimCommandQueue&) = delete;

  // Makes the thread (nothing when it runs already) and returns once it has
  // named itself: 0, or the system error when no thread can be made.
  int Start();
  // Drops what has not begun, cuts a start's wait for the ended simulator
  // short and waits for the thread to end. Until the next Start simulator
  // commands are dropped. Never from the queue's own thread.
  void Stop();

  // Under the host lock, for every packet the dispatcher acts on. A command
  // that runs in its turn (`command`: a simulator command, a file write) is
  // queued; so is another packet of a client (`socket` on its connection
  // `connection`) that has any waiting.
  // True when the packet was queued or dropped, false when it is to be
  // carried out at once.
  bool Take(bool command, KovraServerHandle server, KovraSocket socket, uint64_t connection, uint32_t code,
            uint32_t value, uint32_t param1, uint32_t param2, const uint8_t* data, uint32_t length);

  // Waits until nothing is queued or runs, at most `timeoutMs`.
  bool WaitDone(uint32_t timeoutMs);

  // On the queue's thread: a stop has just begun ending the simulator.
  void SimulatorEnding();
  // On the queue's thread, before a start: when a stop began ending the
  // simulator, waits until `gone` says it is gone, at most as long as that
  // end can stay pending (plat::kEndOverMs) and a second more, looking every
  // 20 ms. False when the queue stops meanwhile (nothing is to be started).
  bool AwaitEndedSimulator(const std::function<bool()>& gone);

 private:
  void Run();

  struct Waiting {
    std::size_t count = 0;    // queued or running
    std::size_t bytes = 0;    // of their payloads
    std::size_t dropped = 0;  // dropped since the dropping began (0: not dropping)
  };
  using Key = std::pair<KovraSocket, uint64_t>;  // socket, connection
  // The client's dropping begins: one line, "Client socket:N" and `why`.
  void BeginDropping(Waiting& w, KovraSocket socket, const char* why);

  const Runner run_;
  const ThreadMaker maker_;
  std::FILE* const out_;

  std::mutex mu_;  // taken after the host lock, never before it
  std::condition_variable changed_;
  std::deque<Item> queue_;
  std::map<Key, Waiting> waiting_;  // per client, while it has any
  std::size_t allBytes_ = 0;        // of every client's packets queued or running
  std::size_t idleDropping_ = 0;    // clients dropping with nothing waiting
  bool running_ = false;   // started and not stopped: simulator commands are taken
  bool started_ = false;   // the thread has named itself
  bool closing_ = false;   // the thread is to end
  bool busy_ = false;      // an item is being carried out
  std::thread thread_;     // Start and Stop only

  // The thread's own: when its last stop began ending the simulator, while
  // a start may still find that simulator on its way out.
  std::chrono::steady_clock::time_point endBegun_{};
  bool ending_ = false;
};

}  // namespace hostnet
