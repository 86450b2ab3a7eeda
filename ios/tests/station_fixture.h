// What the instructor station's tests share: a private folder for "IOS.ini",
// the station's port (FTD_PORT_BASE set so that base + 2 is a port free on
// the loopback addresses the test uses), host stand-ins on 127.0.0.x, and
// waits that keep the GUI thread's events flowing.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTreeWidgetItem>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "consolecontrols/color_tree.h"
#include "hlmktest/host_stub.h"
#include "ios/station.h"
#include "skelvar/ports.h"
#include "testsupport/env.h"
#include "testsupport/loopback.h"
#include "testsupport/wait.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace iostest {

// Polls `cond` while the GUI thread's queued events run.
inline bool WaitGui(const std::function<bool()>& cond, uint32_t ms = ftdtest::kLongWaitMs) {
  return ftdtest::WaitUntil(
      [&] {
        QCoreApplication::processEvents();
        return cond();
      },
      std::chrono::milliseconds(ms), std::chrono::milliseconds(5));
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class StationFolder {
 public:
  explicit StationFolder(const std::string& tag) {
    root_ = ftdtest::MakeTempFolder(tag);
  }
  ~StationFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& Root() const { return root_; }
  std::string List() const { return root_ + "/IOS.ini"; }

 private:
  std::string root_;
};

// Host stand-ins on the station's port, one per address.
class StubHosts {
 public:
  // Picks a port free on every address and starts a stand-in on each;
  // FTD_PORT_BASE is set to two below it.
  explicit StubHosts(const std::vector<std::string>& addresses) {
    for (int attempt = 0; attempt < 10 && !ok_; ++attempt) {
      stubs_.clear();
      port_ = ftdtest::FreePort();
      ok_ = port_ > 2;
      for (const std::string& a : addresses) {
        if (!ok_) break;
        stubs_.push_back(std::make_unique<hlmktest::HostStub>());
        ok_ = stubs_.back()->Start(port_, a);
      }
    }
    env_.Set("FTD_PORT_BASE", std::to_string(port_ - 2));
  }
  bool Ok() const { return ok_; }
  uint16_t Port() const { return port_; }
  hlmktest::HostStub& operator[](std::size_t i) { return *stubs_[i]; }
  std::size_t Size() const { return stubs_.size(); }

 private:
  ftdtest::ScopedEnv env_;  // FTD_PORT_BASE, back at the end
  bool ok_ = false;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<hlmktest::HostStub>> stubs_;
};

inline bool Received(hlmktest::HostStub& stub, uint32_t code, uint32_t value) {
  for (const hlmktest::Received& r : stub.Packets()) {
    if (r.code == code && r.value == value) return true;
  }
  return false;
}

inline bool ReceivedCode(hlmktest::HostStub& stub, uint32_t code) {
  for (const hlmktest::Received& r : stub.Packets()) {
    if (r.code == code) return true;
  }
  return false;
}

// The texts of the tree's hosts, in tree order.
inline std::vector<std::string> TreeHosts(const ios::CIOSDlg& w) {
  std::vector<std::string> out;
  for (int i = 0; i < w.TreeRoot()->childCount(); ++i) out.push_back(w.TreeRoot()->child(i)->text(0).toStdString());
  return out;
}

// The host item with that text (null when none).
inline QTreeWidgetItem* HostItem(const ios::CIOSDlg& w, const QString& text) {
  for (int i = 0; i < w.TreeRoot()->childCount(); ++i) {
    QTreeWidgetItem* item = w.TreeRoot()->child(i);
    if (item->text(0) == text) return item;
  }
  return nullptr;
}

// The tree colour of the host item with that text.
inline QRgb HostColor(const ios::CIOSDlg& w, const QString& text) {
  QTreeWidgetItem* item = HostItem(w, text);
  return item != nullptr ? w.Tree()->ItemColor(item) : 0;
}

inline constexpr QRgb kRed = 0xFFFF0000u;
inline constexpr QRgb kGreen = 0xFF00FF00u;
inline constexpr QRgb kBlue = 0xFF0000FFu;

}  // namespace iostest
