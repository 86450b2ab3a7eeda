#include "sim_command_queue.h"

#include <system_error>

#include "platform/process.h"
#include "platform/thread_name.h"

namespace hostnet {
namespace {

// How long past the longest pending end a start still looks for the
// simulator a stop ended (the link's watch of the end may begin a moment
// after the stop), and how often.
constexpr auto kEndedSimulatorSlack = std::chrono::milliseconds(1000);
constexpr auto kEndedSimulatorLook = std::chrono::milliseconds(20);

// The error of a thread that could not be made, when the system gave none.
constexpr int kNoThread = 1444;

void PrintDropped(std::FILE* out, KovraSocket socket, std::size_t count) {
  std::fprintf(out, "Client socket:%d: %zu packets dropped.\n", static_cast<int>(socket), count);
  std::fflush(out);
}

}  // namespace

SimCommandQueue::SimCommandQueue(Runner run, ThreadMaker maker, std::FILE* out)
    : run_(std::move(run)), maker_(std::move(maker)), out_(out) {}

SimCommandQueue::~SimCommandQueue() { Stop(); }

int SimCommandQueue::Start() {
  std::unique_lock<std::mutex> hold(mu_);
  if (thread_.joinable()) return 0;
  // The thread waits for this lock before it looks at the queue.
  closing_ = false;
  started_ = false;
  try {
    std::function<void()> body = [this] { Run(); };
    thread_ = maker_ ? maker_(std::move(body)) : std::thread(std::move(body));
  } catch (const std::system_error& e) {
    closing_ = true;
    return e.code().value() != 0 ? e.code().value() : kNoThread;
  }
  if (!thread_.joinable()) {
    closing_ = true;
    return kNoThread;
  }
  changed_.wait(hold, [&] { return started_; });
  running_ = true;
  return 0;
}

void SimCommandQueue::Stop() {
  {
    std::lock_guard<std::mutex> hold(mu_);
    running_ = false;
    closing_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  std::deque<Item> dropped;
  {
    std::lock_guard<std::mutex> hold(mu_);
    for (const auto& [key, w] : waiting_) {
      if (w.dropped > 0) PrintDropped(out_, key.first, w.dropped);
    }
    waiting_.clear();
    allBytes_ = 0;
    idleDropping_ = 0;
    dropped.swap(queue_);
    busy_ = false;
    changed_.notify_all();
  }
  // The dropped items (and their payloads) go without the lock.
}

void SimCommandQueue::BeginDropping(Waiting& w, KovraSocket socket, const char* why) {
  w.dropped = 1;
  std::fprintf(out_, "Client socket:%d%s: what it sends is dropped until none of it waits.\n",
               static_cast<int>(socket), why);
  std::fflush(out_);
}

bool SimCommandQueue::Take(bool command, KovraServerHandle server, KovraSocket socket, uint64_t connection,
                           uint32_t code, uint32_t value, uint32_t param1, uint32_t param2, const uint8_t* data,
                           uint32_t length) {
  std::lock_guard<std::mutex> hold(mu_);
  const Key key{socket, connection};
  auto waiting = waiting_.find(key);
  if (!command && waiting == waiting_.end()) return false;
  // Not started, or stopping: no simulator command is carried out.
  if (!running_) return true;
  if (waiting == waiting_.end()) waiting = waiting_.emplace(key, Waiting{}).first;
  Waiting& w = waiting->second;
  if (w.dropped > 0) {
    ++w.dropped;
    return true;
  }
  if (w.count >= kMostWaitingPackets || w.bytes + length > kMostWaitingBytes) {
    BeginDropping(w, socket, " sends faster than its simulator command runs");
    return true;
  }
  // Every client's packets queued or running.
  const std::size_t all = queue_.size() + (busy_ ? 1 : 0);
  if (all >= kMostWaitingInAll || allBytes_ + length > kMostWaitingBytesInAll) {
    if (w.count == 0) ++idleDropping_;
    BeginDropping(w, socket, ": the queue of simulator commands is full");
    return true;
  }
  ++w.count;
  w.bytes += length;
  allBytes_ += length;
  queue_.push_back(Item{server, socket, connection, code, value, param1, param2,
                        data != nullptr ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>{}});
  changed_.notify_all();
  return true;
}

void SimCommandQueue::Run() {
  plat::NameThisThread("simcommands");
  std::unique_lock<std::mutex> hold(mu_);
  started_ = true;
  changed_.notify_all();
  for (;;) {
    changed_.wait(hold, [&] { return closing_ || !queue_.empty(); });
    if (closing_) break;
    const Item item = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    hold.unlock();
    run_(item);
    hold.lock();
    allBytes_ -= item.data.size();
    auto waiting = waiting_.find(Key{item.socket, item.connection});
    if (waiting != waiting_.end()) {
      Waiting& w = waiting->second;
      w.bytes -= item.data.size();
      if (--w.count == 0) {
        // Nothing of it waits any more: what it sends is taken again.
        if (w.dropped > 0) PrintDropped(out_, item.socket, w.dropped);
        waiting_.erase(waiting);
      }
    }
    // There is room again: the clients that the full queue dropped while
    // nothing of theirs waited are taken again.
    for (auto it = waiting_.begin(); idleDropping_ > 0 && it != waiting_.end();) {
      if (it->second.count != 0) {
        ++it;
        continue;
      }
      PrintDropped(out_, it->first.first, it->second.dropped);
      it = waiting_.erase(it);
      --idleDropping_;
    }
    busy_ = false;
    changed_.notify_all();
  }
}

bool SimCommandQueue::WaitDone(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> hold(mu_);
  return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return queue_.empty() && !busy_; });
}

void SimCommandQueue::SimulatorEnding() {
  endBegun_ = std::chrono::steady_clock::now();
  ending_ = true;
}

bool SimCommandQueue::AwaitEndedSimulator(const std::function<bool()>& gone) {
  if (!ending_) return true;
  const auto until = endBegun_ + std::chrono::milliseconds(plat::kEndOverMs) + kEndedSimulatorSlack;
  std::unique_lock<std::mutex> hold(mu_);
  while (!closing_) {
    hold.unlock();
    const bool isGone = gone();
    hold.lock();
    if (isGone || std::chrono::steady_clock::now() >= until) {
      ending_ = false;
      break;
    }
    changed_.wait_for(hold, kEndedSimulatorLook, [&] { return closing_; });
  }
  return !closing_;
}

}  // namespace hostnet
