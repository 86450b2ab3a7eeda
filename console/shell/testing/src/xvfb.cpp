/*
 * Lets tests use real windows on a virtual X display. Captions are read over a separate xcb
 * connection, so they show what the X server holds and not what Qt believes. The display has to
 * run before the QApplication is made, and before the window manager, which finds it through the
 * environment copied for the child process. WaitFramed then tells when that manager has put a
 * frame around a window.
 */
#include "skelvar/testing/xvfb.h"

#include <QTest>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "testsupport/temp_folder.h"
#include "testsupport/wait.h"

namespace {

// The X platform plug-in's D-Bus library keeps one buffer for the life of the
// process; it is not ours to free.
constexpr const char* kXLeaks = "leak:libdbus-1.so\n";

// A property of `window` as text (empty when it has none).
std::string TextProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  std::string text;
  // The 1024 counts 32-bit units, so at most 4096 bytes of text are read. The reply is null when
  // the window has gone meanwhile, which gives an empty text.
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  if (reply != nullptr) {
    const int length = xcb_get_property_value_length(reply);
    if (reply->format == 8 && length > 0) text.assign(static_cast<const char*>(xcb_get_property_value(reply)), length);
    free(reply);
  }
  return text;
}

}  // namespace

// The LeakSanitizer runtime looks this function up by its exact name, hence the C linkage and the
// default visibility.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return kXLeaks; }

namespace skelvar::testing {

std::vector<std::string> XvfbDisplay::ShownWindows() const {
  std::vector<std::string> captions;
  if (display_.empty()) return captions;
  xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
  // xcb_connect returns an object even when it fails, so the error is asked for separately and the
  // object is released on this path too.
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return captions;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_atom_t netName = XCB_ATOM_NONE;
  const char kNetName[] = "_NET_WM_NAME";
  // The 1 asks for the atom only if it already exists; otherwise netName stays none and the
  // captions come from WM_NAME.
  if (xcb_intern_atom_reply_t* atom =
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kNetName - 1, kNetName), nullptr)) {
    netName = atom->atom;
    free(atom);
  }
  // Only direct children of the root are looked at. Once a window manager has reparented a window,
  // the child found here is its frame, and the caption is read from that.
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
      // A window can vanish between the tree query and this one; its null reply counts as not
      // shown.
      const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      free(attributes);
      if (!viewable) continue;
      std::string caption = netName != XCB_ATOM_NONE ? TextProperty(c, children[i], netName) : std::string();
      if (caption.empty()) caption = TextProperty(c, children[i], XCB_ATOM_WM_NAME);
      captions.push_back(caption);
    }
    free(tree);
  }
  xcb_disconnect(c);
  return captions;
}

bool XvfbDisplay::Shows(const std::string& caption) const {
  const std::vector<std::string> shown = ShownWindows();
  return std::find(shown.begin(), shown.end(), caption) != shown.end();
}

void XvfbDisplay::HostPrograms(ftdtest::ScopedEnv& env, const std::string& suppressions) const {
  // Programs run with this environment get the suppression from a file, which must be written
  // before they start.
  std::ofstream(suppressions, std::ios::trunc) << kXLeaks;
  env.Set("QT_QPA_PLATFORM", "xcb");
  env.Set("LSAN_OPTIONS", "suppressions=" + suppressions);
}

// argv_[0] points into name_, so name_ must stay unchanged while the application lives.
XvfbApplication::XvfbApplication(const char* program) : name_(program) { argv_[0] = name_.data(); }

// The application is closed before the members go, while its display is still running.
XvfbApplication::~XvfbApplication() { app_.reset(); }

bool XvfbApplication::Start() {
  if (!display_.Start()) return false;
  env_.Set("QT_QPA_PLATFORM", "xcb");
  app_ = std::make_unique<QApplication>(argc_, argv_);
  std::filesystem::create_directories(Folder());
  return true;
}

std::string XvfbApplication::Folder() { return FTD_SCREENSHOT_DIR; }

bool WindowManager::Start() {
  home_ = ftdtest::MakeTempFolder("openbox.");
  if (home_.empty()) return false;
  // Its environment is made before the fork (the child only execs): this
  // one's, with the folders it writes in its own.
  const std::pair<std::string, std::string> own[] = {{"HOME", home_},
                                                     {"XDG_CONFIG_HOME", home_ + "/config"},
                                                     {"XDG_CACHE_HOME", home_ + "/cache"},
                                                     {"XDG_DATA_HOME", home_ + "/data"}};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    // The "=" is part of the comparison, so "HOME=/x" is replaced but "HOMEPAGE=/x" is kept.
    // Dropping the old entry avoids having one key twice.
    for (const auto& [key, value] : own) replaced = replaced || entry.rfind(key + "=", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [key, value] : own) env.push_back(key + "=" + value);
  std::vector<char*> envp;
  // These pointers lead into the strings of env, which must not change from here to the exec.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // It says it is ready (it manages the windows already shown, and a window
  // shown from now on is framed) by running its start-up command.
  const std::string ready = home_ + "/ready";
  std::string startup = "touch '" + ready + "'";
  char program[] = "openbox";
  char noSession[] = "--sm-disable";
  char startupOption[] = "--startup";
  char* argv[] = {program, noSession, startupOption, startup.data(), nullptr};
  // Read before the fork, since getpid() in the child would give the child's own id.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    EndWithParent(parent);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execve("/usr/bin/openbox", argv, envp.data());
    // _exit skips the exit handlers and stream buffers that the child has copied from the test
    // program.
    _exit(127);
  }
  if (pid_ < 0) {
    Stop();
    return false;
  }
  bool exited = false;
  // The wait ends on either outcome, so a window manager that fails at once does not use up the
  // whole timeout.
  ftdtest::WaitFor([&] {
    exited = waitpid(pid_, nullptr, WNOHANG) == pid_;
    return exited || access(ready.c_str(), F_OK) == 0;
  });
  if (exited) pid_ = -1;  // reaped: nothing to end
  if (exited || access(ready.c_str(), F_OK) != 0) {
    Stop();
    return false;
  }
  return true;
}

// Can be called again or after a failed start. Waiting for the process before the folder is
// removed keeps it from writing there during the removal, and -1 keeps a later call from
// signalling a reused process id.
void WindowManager::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
  if (!home_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    home_.clear();
  }
}

// The two geometries differ only once Qt knows the frame's margins, so without a window manager
// this runs into the timeout and returns false.
bool WaitFramed(QWidget* window, int timeoutMs) {
  return QTest::qWaitFor(
      [window] {
        const QWindow* handle = window->windowHandle();
        return window->isVisible() && handle != nullptr && handle->isExposed() &&
               window->frameGeometry() != window->geometry();
      },
      timeoutMs);
}

}  // namespace skelvar::testing
