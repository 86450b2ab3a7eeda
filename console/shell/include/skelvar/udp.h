// The peer link's UDP socket.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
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
class SystemUdpSocket final : public UdpSocket {
 public:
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
  int fd_ = -1;
  int ifIndex_ = 0;         // the interface taken from; 0: any
  std::string broadcast_;  // its subnet broadcast address; empty: none
};

}  // namespace skelvar
