// A virtual X display for screenshot tests: Xvfb started by the test on a
// display number it picks itself (-displayfd), without TCP, ended by its id.
// Never the machine's own display; it ends with the test, also when the test
// crashes. XvfbApplication (library skelvar_xvfb) is
// what a screenshot test program starts with:
//
//   if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
//   skelvar::testing::XvfbApplication app("my_screenshot_test");
//   ASSERT_TRUE(app.Start());
//   ... skelvar::testing::SaveWindowShot(&window, QString::fromStdString(app.Folder() + "/my.png"));
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/env.h"

namespace skelvar::testing {

// In a child about to exec: it gets SIGTERM when the test that started it
// ends, also when the test crashes.
inline void EndWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
}

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay() { Stop(); }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  static bool Available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

  // Starts Xvfb and sets DISPLAY; false when it did not come up in 20 s.
  bool Start(const std::string& screen = "1280x900x24") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      EndWithParent(parent);
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    // Xvfb writes the display number and a line end once it accepts clients.
    std::string number;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < until) {
      char c;
      const ssize_t n = read(fds[0], &c, 1);
      if (n == 1) {
        if (c == '\n') break;
        number += c;
      } else if (n == 0) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    display_ = ":" + number;
    env_.Set("DISPLAY", display_);
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  const std::string& Display() const { return display_; }

  // The captions of the windows shown on the display now (mapped top-level
  // windows: no window manager runs), as a person would see them: a test
  // waits on a program's dialog or box appearing. Empty when the display
  // cannot be reached.
  std::vector<std::string> ShownWindows() const;
  bool Shows(const std::string& caption) const;

  // The programs the test starts while `env` lives show their windows here
  // (the X platform), and a sanitizer build's leak checker passes over the
  // one buffer the X platform's D-Bus library keeps (its suppressions go to
  // the file `suppressions`). The settings are made through `env`: when it
  // ends, QT_QPA_PLATFORM and LSAN_OPTIONS are as they were before. Make it
  // before the programs it is for.
  void HostPrograms(ftdtest::ScopedEnv& env, const std::string& suppressions) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  ftdtest::ScopedEnv env_;  // DISPLAY, back when the display goes
};

// A window manager (openbox) on the test's display, for tests of what a
// window manager changes (frames, placement). Started by the test, ended by
// its id; its home, settings and cache folders are a temporary folder of its
// own, removed at the end (it also ends when the test crashes). Started
// after the display (DISPLAY set), before or after the application's
// windows: it frames the windows already shown too.
//
//   if (!skelvar::testing::WindowManager::Available()) GTEST_SKIP() << "openbox is not installed";
//   skelvar::testing::WindowManager wm;
//   ASSERT_TRUE(wm.Start());
//   ASSERT_TRUE(skelvar::testing::WaitFramed(&window));
class WindowManager {
 public:
  WindowManager() = default;
  ~WindowManager() { Stop(); }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  static bool Available() { return access("/usr/bin/openbox", X_OK) == 0; }

  // Returns once it manages the display's windows (a window shown from then
  // on is framed); false when it did not start or get ready in the long
  // wait.
  bool Start();
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string home_;
};

// Waits (events flowing) until the window is shown and a window manager has
// framed it: its frame (title bar and borders) is known, from the window
// manager's frame extents. False after `timeoutMs`.
bool WaitFramed(QWidget* window, int timeoutMs = 20000);

// The display and the application on it (the X platform), for one test
// program; the pictures go to the build folder's screenshots/. The library
// also keeps the leak checker quiet about the one buffer the X platform
// plug-in's D-Bus library holds for the life of the process.
class XvfbApplication {
 public:
  // `program`: the application's name.
  explicit XvfbApplication(const char* program);
  ~XvfbApplication();
  XvfbApplication(const XvfbApplication&) = delete;
  XvfbApplication& operator=(const XvfbApplication&) = delete;

  // Starts the display, then the application on it, and makes the pictures'
  // folder; false when the display did not start.
  bool Start();
  // The pictures' folder.
  static std::string Folder();

 private:
  ftdtest::ScopedEnv env_;  // QT_QPA_PLATFORM, back after the display went
  XvfbDisplay display_;  // ends last
  std::string name_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> app_;
};

// A picture of a window's client area saved as PNG in a plain frame with
// the window's caption (28 pixels of title bar, a 1-pixel border): Xvfb runs
// no window manager, and the picture shows the caption as a person would
// see it.
inline bool SaveFramed(const QImage& client, const QWidget* window, const QString& path) {
  if (client.isNull()) return false;
  constexpr int kTitle = 28;
  QImage framed(client.width() + 2, client.height() + kTitle + 1, QImage::Format_RGB32);
  framed.fill(QColor(0x3C, 0x4A, 0x5E));
  QPainter p(&framed);
  p.drawImage(1, kTitle, client);
  QFont font = window->font();
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(10, 0, framed.width() - 20, kTitle), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
  p.end();
  return framed.save(path, "PNG");
}

// What the X server shows of the window, framed, saved as PNG.
inline bool SaveWindowShot(QWidget* window, const QString& path) {
  QScreen* screen = window->screen();
  if (screen == nullptr) return false;
  return SaveFramed(screen->grabWindow(window->winId()).toImage(), window, path);
}

// The window as it draws itself (without waiting for the X server), framed,
// saved as PNG.
inline bool SaveRenderedShot(QWidget* window, const QString& path) {
  return SaveFramed(window->grab().toImage(), window, path);
}

}  // namespace skelvar::testing
