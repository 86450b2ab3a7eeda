// Tests of the HID access library and its users on the virtual HID hub in
// the test's process: the hub backend is chosen and pointed at a private
// socket before the library's first use.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>

#include "vhid/hub.h"

namespace hidtest {

// The hub's socket of this test program (made once, removed at exit).
inline const std::string& HubPath() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/hidhub-test-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    ::setenv("FTD_HID_BACKEND", "hub", 1);
    ::setenv("FTD_HID_HUB", (dir + "/hub.sock").c_str(), 1);
    static struct Cleanup {
      std::string dir;
      ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{dir};
    return dir + "/hub.sock";
  }();
  return path;
}

inline std::unique_ptr<vhid::Hub> StartHub() {
  std::string error;
  auto hub = vhid::Hub::Listen(HubPath(), &error);
  EXPECT_NE(hub, nullptr) << error;
  return hub;
}

inline vhid::DeviceSpec Device(const std::string& product, uint16_t pid = 0x1001, const std::string& serial = "SN1") {
  vhid::DeviceSpec s;
  s.vendorId = 0x0689;
  s.productId = pid;
  s.version = 0x0102;
  s.manufacturer = "Q.N";
  s.product = product;
  s.serial = serial;
  return s;
}

// One hidhubctl command to a VirtualHidHub program: its output and exit code.
inline std::pair<std::string, int> HubCtl(const std::string& control, const std::string& command) {
  const std::string line =
      std::string(FTD_TEST_DEPLOY_DIR "/standins/VirtualHidHub/hidhubctl --control ") + control + " " + command;
  FILE* p = ::popen(line.c_str(), "re");
  if (!p) return {"", -1};
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof(buf), p)) out += buf;
  const int status = ::pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace hidtest
