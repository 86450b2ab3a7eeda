// The peer link's UDP socket.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace skelvar {

class UdpSocket {
 public:
  virtual ~UdpSocket() = default;
  // (Re)creates the socket for `address`:`port` with broadcast enabled.
  virtual bool Bind(const std::string& address, uint16_t port) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Bytes sent, or -1.
  virtual int SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) = 0;
  // One datagram without waiting (at most `max` bytes kept); false when none
  // is waiting. `sender` is the dotted source address.
  virtual bool Receive(std::vector<uint8_t>& data, std::string& sender, size_t max = 256) = 0;
  // A broadcast on the bound interface's subnet; `fallback` is the address
  // used where the socket knows no subnet.
  virtual int SendBroadcast(const uint8_t* data, size_t size, const std::string& fallback, uint16_t port) {
    return SendTo(data, size, fallback, port);
  }
};

// The real socket. A unicast address outside 127.0.0.0/8 binds the wildcard
// address (a socket bound to a unicast address does not receive the subnet's
// broadcasts) and then takes only datagrams that arrived on the interface
// holding that address; its broadcasts go to that interface's subnet
// broadcast address (from its netmask). An address in 127.0.0.0/8 is bound
// as it is, so consoles on one machine can each have their own.
//
// While bound, a reader thread of the socket's own takes every datagram as
// it arrives into a queue that Receive empties, so a flood cannot fill the
// system's small receive queue and crowd out the peers' datagrams between
// two services. The queue holds at most kQueueLimit datagrams and at most
// kSenderLimit of one sender: what a flooding address sends beyond its share
// is dropped, not what the others send. Each datagram keeps its first
// kKeptBytes bytes.
class SystemUdpSocket final : public UdpSocket {
 public:
  static constexpr size_t kQueueLimit = 4096;
  static constexpr size_t kSenderLimit = 512;
  static constexpr size_t kKeptBytes = 256;

  SystemUdpSocket() = default;
  ~SystemUdpSocket() override;
  SystemUdpSocket(const SystemUdpSocket&) = delete;
  SystemUdpSocket& operator=(const SystemUdpSocket&) = delete;

  bool Bind(const std::string& address, uint16_t port) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  int SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) override;
  bool Receive(std::vector<uint8_t>& data, std::string& sender, size_t max = 256) override;
  int SendBroadcast(const uint8_t* data, size_t size, const std::string& fallback, uint16_t port) override;

 private:
  struct Waiting {
    std::array<uint8_t, kKeptBytes> bytes;
    uint16_t size;
    uint32_t from;  // network order
  };
  void Read(int fd, int wake, int ifIndex);
  void Keep(const Waiting& w);

  int fd_ = -1;
  int wake_ = -1;           // ends the reader
  std::string broadcast_;  // its subnet broadcast address; empty: none
  std::thread reader_;
  std::mutex mu_;  // the queue and the counts
  std::deque<Waiting> queue_;
  std::unordered_map<uint32_t, size_t> queuedFrom_;
};

}  // namespace skelvar
