// The hidraw backend's read path on a node of the test's own, for tests of
// the library and its users without a kernel device.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "hidaccess/backend.h"

namespace hidtest {

// The hidraw backend's read path on a node of this test: a socket that keeps
// report boundaries as a hidraw node does, listed as one unnumbered PFD
// bezel. Everything but the reports and writes is the test's.
class TestNode : public hidaccess::Backend {
 public:
  TestNode() : hidraw_(hidaccess::MakeHidrawBackend()) {
    ok_ = ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, node_) == 0 && ::pipe2(quiet_, O_CLOEXEC) == 0;
  }
  ~TestNode() override {
    for (int fd : {node_[0], node_[1], quiet_[0], quiet_[1]})
      if (fd >= 0) ::close(fd);
  }
  bool Ok() const { return ok_; }
  // The device sends a report as the node gives it.
  void Send(const std::vector<uint8_t>& report) {
    ASSERT_EQ(::send(node_[1], report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
  }

  std::vector<hidaccess::InterfaceInfo> Enumerate(size_t) override {
    hidaccess::InterfaceInfo i;
    i.path = u"/dev/hidraw-test";
    i.vendorId = 0x0689;
    i.productId = 0x1001;
    i.product = u"Q.N1000 PFD";
    i.serial = u"PFD01";
    return {i};
  }
  int Open(const std::u16string&, bool, uint32_t*) override { return ::fcntl(node_[0], F_DUPFD_CLOEXEC, 3); }
  int Read(int fd, HidRequest& request, uint8_t* buf, uint32_t len, uint32_t timeoutMs, uint32_t* count,
           uint32_t* error) override {
    return hidraw_->Read(fd, request, buf, len, timeoutMs, count, error);
  }
  int Write(int fd, HidRequest& request, const uint8_t* buf, uint32_t len, uint32_t timeoutMs,
            uint32_t* error) override {
    return hidraw_->Write(fd, request, buf, len, timeoutMs, error);
  }
  void Close(int fd) override { hidraw_->Close(fd); }
  std::unique_ptr<hidaccess::NoticeSource> Watch(uint32_t*) override {
    struct Quiet : hidaccess::NoticeSource {
      explicit Quiet(int fd) : fd_(fd) {}
      int Fd() const override { return fd_; }
      bool Take(std::vector<hidaccess::Notice>*) override { return true; }
      int fd_;
    };
    return std::make_unique<Quiet>(quiet_[0]);
  }

 private:
  std::unique_ptr<hidaccess::Backend> hidraw_;
  int node_[2] = {-1, -1};
  int quiet_[2] = {-1, -1};
  bool ok_ = false;
};

}  // namespace hidtest
