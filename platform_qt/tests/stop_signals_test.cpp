// The stop signals of a Qt program, each case in a process of its own (a
// stop is taken once in a process's life): real SIGTERM and SIGINT, the
// offscreen platform, real dialogs and boxes.
#include <signal.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform_qt/stop_signals.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"

namespace {

// In the case's own process: a failed check ends it with its reason.
#define CASE_CHECK(cond)                                                \
  do {                                                                  \
    if (!(cond)) {                                                      \
      std::fprintf(stderr, "failed: %s (line %d)\n", #cond, __LINE__); \
      std::_Exit(1);                                                    \
    }                                                                   \
  } while (0)

struct Application {
  Application() : app(argc, argv) {}
  ftdtest::ScopedEnv env{"QT_QPA_PLATFORM", "offscreen"};  // before the application, back after it
  int argc = 1;
  char name[16] = "platform_qt";
  char* argv[2] = {name, nullptr};
  QApplication app;
};

// Runs the GUI thread's events until `done` holds or the long wait is over.
template <typename Done>
bool Serve(Done done) {
  return ftdtest::WaitFor([&] {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  });
}

// A box that nothing closes would hold the case: after 60 s it is closed
// from here and the case fails.
void FailAfterAMinute(QObject* context) {
  QTimer::singleShot(60000, context, [] {
    std::fprintf(stderr, "failed: a dialog was still open after a minute\n");
    std::_Exit(1);
  });
}

void SignalBeforeTheApplication() {
  platqt::TakeStopSignals();
  CASE_CHECK(!platqt::StopRequested());
  ::raise(SIGTERM);
  CASE_CHECK(platqt::StopRequested());
  Application app;
  platqt::StopSignalBridge stop;
  int taken = 0;
  QObject::connect(&stop, &platqt::StopSignalBridge::stopRequested, [&] { ++taken; });
  CASE_CHECK(taken == 0);
  CASE_CHECK(Serve([&] { return taken == 1; }));
  CASE_CHECK(stop.Taken());
  ::raise(SIGINT);
  QElapsedTimer served;
  served.start();
  while (served.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
  CASE_CHECK(taken == 1);
}

void BoxOverDialogOverMainDialog() {
  platqt::TakeStopSignals();
  Application app;
  platqt::StopSignalBridge stop;
  QDialog main;
  stop.SetMainDialog(&main);
  std::vector<std::string> order;
  QObject::connect(&stop, &platqt::StopSignalBridge::stopRequested, &main, [&] {
    order.push_back(QApplication::activeModalWidget() == &main ? "stop, main on top" : "stop, other on top");
    main.reject();
  });
  FailAfterAMinute(&main);
  QTimer::singleShot(0, &main, [&] {
    QDialog dialog(&main);
    QTimer::singleShot(0, &dialog, [&] {
      QMessageBox box(QMessageBox::Critical, "error", "a box", QMessageBox::Ok, &dialog);
      QTimer::singleShot(0, &box, [] { ::raise(SIGINT); });
      box.exec();
      order.push_back("box returned");
    });
    order.push_back(dialog.exec() == QDialog::Rejected ? "dialog rejected" : "dialog accepted");
  });
  CASE_CHECK(main.exec() == QDialog::Rejected);
  for (const std::string& step : order) std::fprintf(stderr, "%s\n", step.c_str());
  CASE_CHECK((order == std::vector<std::string>{"stop, main on top", "box returned", "dialog rejected"}));
}

void BoxAfterTheStop() {
  platqt::TakeStopSignals();
  Application app;
  platqt::StopSignalBridge stop;
  ::raise(SIGTERM);
  CASE_CHECK(Serve([&] { return stop.Taken(); }));
  QDialog window;
  window.show();
  QMessageBox box(QMessageBox::Question, "Warning", "sure?", QMessageBox::Yes | QMessageBox::No);
  FailAfterAMinute(&box);
  box.exec();
  CASE_CHECK(box.clickedButton() == box.button(QMessageBox::No));
  QApplication::processEvents();
  CASE_CHECK(window.isVisible());
}

void DialogsWithoutAMainDialog() {
  Application app;
  QDialog outer;
  std::vector<std::string> order;
  FailAfterAMinute(&outer);
  QTimer::singleShot(0, &outer, [&] {
    QDialog inner(&outer);
    QTimer::singleShot(0, &inner, [] { platqt::CancelModalDialogs(); });
    order.push_back(inner.exec() == QDialog::Rejected ? "inner rejected" : "inner accepted");
  });
  order.push_back(outer.exec() == QDialog::Rejected ? "outer rejected" : "outer accepted");
  CASE_CHECK((order == std::vector<std::string>{"inner rejected", "outer rejected"}));
}

// In the death test's own process: the case, then its objects gone (the
// QApplication last), then the exit.
[[noreturn]] void RunCase(void (*run)()) {
  run();
  std::exit(0);
}

class StopSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A signal before the QApplication is seen at once by every thread and
// reaches the GUI thread once its events run; the program does not die of
// it, and a second signal is not a second stop.
TEST_F(StopSignalsTest, SignalBeforeTheApplicationIsKeptAndTakenOnce) {
  EXPECT_EXIT(RunCase(&SignalBeforeTheApplication), ::testing::ExitedWithCode(0), "");
}

// SIGINT while a box is open over a dialog over the program's main dialog:
// the box and the dialog are cancelled (each exec returns, the top one
// first) before stopRequested, and the main dialog is left to its slot.
TEST_F(StopSignalsTest, BoxesAndDialogsOpenAreCancelledButTheMainDialog) {
  EXPECT_EXIT(RunCase(&BoxOverDialogOverMainDialog), ::testing::ExitedWithCode(0), "");
}

// Once the stop is taken, a box that shows later (a worker's question) is
// cancelled as it shows, answered as by its close box (No); a window that is
// not modal stays.
TEST_F(StopSignalsTest, BoxesThatShowAfterTheStopAreCancelledAtOnce) {
  EXPECT_EXIT(RunCase(&BoxAfterTheStop), ::testing::ExitedWithCode(0), "");
}

// Every dialog that runs modally is cancelled, top first, when nothing is
// kept.
TEST_F(StopSignalsTest, CancelModalDialogsWithoutAMainDialog) {
  EXPECT_EXIT(RunCase(&DialogsWithoutAMainDialog), ::testing::ExitedWithCode(0), "");
}

}  // namespace
