#include "skelvar/testing/xvfb.h"

#include <filesystem>

// The X platform plug-in's D-Bus library keeps one buffer for the life of the
// process; it is not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace skelvar::testing {

XvfbApplication::XvfbApplication(const char* program) : name_(program) { argv_[0] = name_.data(); }

XvfbApplication::~XvfbApplication() { app_.reset(); }

bool XvfbApplication::Start() {
  if (!display_.Start()) return false;
  env_.Set("QT_QPA_PLATFORM", "xcb");
  app_ = std::make_unique<QApplication>(argc_, argv_);
  std::filesystem::create_directories(Folder());
  return true;
}

std::string XvfbApplication::Folder() { return FTD_SCREENSHOT_DIR; }

}  // namespace skelvar::testing
