// One QApplication on the offscreen platform for the whole test program.
#include <stdlib.h>

#include <QApplication>

#include <gtest/gtest.h>

#include "testsupport/env.h"

namespace {

class OffscreenApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt picks its platform plug-in while the application is constructed, so this has to come
    // first.
    env_.Set("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "skelvar_qt_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    env_.Restore();
  }

 private:
  ftdtest::ScopedEnv env_;
  QApplication* app_ = nullptr;
};

// Registered during static initialization, before the tests run; googletest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

}  // namespace
