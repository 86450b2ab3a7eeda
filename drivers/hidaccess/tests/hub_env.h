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
#include <utility>
#include <vector>

#include "vhid/hub.h"
#include <testsupport/env.h>
#include <testsupport/temp_folder.h>

namespace hidtest {

// The hub's socket of this test program (made once, removed at exit).
inline const std::string& HubPath() {
  static const std::string path = [] {
    std::string tmpl = ftdtest::TempTemplate("hidhub-test-XXXXXX");
    if (!::mkdtemp(tmpl.data())) std::abort();
    const std::string dir = tmpl;
    // The settings stay for the program's life.
    static struct Cleanup {
      ftdtest::ScopedEnv env;
      std::string dir;
      ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{{}, dir};
    cleanup.env.Set("FTD_HID_BACKEND", "hub");
    cleanup.env.Set("FTD_HID_HUB", dir + "/hub.sock");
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

// Input reports a reader of `length`-byte reports with id `id` drops: too
// long for its buffer (22, 64, 65 and 200 bytes), and of its length with
// another id. Each with what it is.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> BadReports(size_t length, uint8_t id) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  for (size_t n : {22, 64, 65, 200}) {
    std::vector<uint8_t> report(n, 0);
    report[0] = id;
    out.push_back({std::to_string(n) + " bytes", report});
  }
  std::vector<uint8_t> wrongId(length, 0);
  wrongId[0] = static_cast<uint8_t>(id + 1);
  out.push_back({"wrong id", wrongId});
  return out;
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
