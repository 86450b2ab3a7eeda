#include "skelvar/testing/xvfb.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The X platform plug-in's D-Bus library keeps one buffer for the life of the
// process; it is not ours to free.
constexpr const char* kXLeaks = "leak:libdbus-1.so\n";

// A property of `window` as text (empty when it has none).
std::string TextProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  std::string text;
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

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return kXLeaks; }

namespace skelvar::testing {

std::vector<std::string> XvfbDisplay::ShownWindows() const {
  std::vector<std::string> captions;
  if (display_.empty()) return captions;
  xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return captions;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_atom_t netName = XCB_ATOM_NONE;
  const char kNetName[] = "_NET_WM_NAME";
  if (xcb_intern_atom_reply_t* atom =
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kNetName - 1, kNetName), nullptr)) {
    netName = atom->atom;
    free(atom);
  }
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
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

void XvfbDisplay::HostPrograms(const std::string& suppressions) const {
  std::ofstream(suppressions, std::ios::trunc) << kXLeaks;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
}

XvfbApplication::XvfbApplication(const char* program) : name_(program) { argv_[0] = name_.data(); }

XvfbApplication::~XvfbApplication() { app_.reset(); }

bool XvfbApplication::Start() {
  if (!display_.Start()) return false;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  app_ = std::make_unique<QApplication>(argc_, argv_);
  std::filesystem::create_directories(Folder());
  return true;
}

std::string XvfbApplication::Folder() { return FTD_SCREENSHOT_DIR; }

}  // namespace skelvar::testing
