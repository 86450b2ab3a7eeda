/*
 * Turns the simulator's XML add-on list into the paths of the modules to load. Each add-on element
 * directly under the root runs through the same tests in order: disabled, no path, Windows drive
 * path. What passes is made absolute against the simulator's directory if relative, and a library
 * that is not there is swapped for its shared object. An element that fails a test is dropped
 * without ending the walk.
 */
#include "addons.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace simstandin {
namespace {

std::string Trim(const char* s) {
  std::string t = s ? s : "";
  size_t b = t.find_first_not_of(" \t\r\n");
  size_t e = t.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : t.substr(b, e - b + 1);
}

bool IEquals(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool Exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

}  // namespace

std::vector<std::string> ReadAddonModules(const std::string& xmlPath, const std::string& simDir) {
  std::vector<std::string> out;
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS) return out;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) return out;
  for (auto* e = root->FirstChildElement("Launch.Addon"); e; e = e->NextSiblingElement("Launch.Addon")) {
    const auto* dis = e->FirstChildElement("Disabled");
    if (dis && IEquals(Trim(dis->GetText()), "True")) continue;
    const auto* pathEl = e->FirstChildElement("Path");
    std::string path = pathEl ? Trim(pathEl->GetText()) : "";
    if (path.empty()) continue;
    for (auto& c : path)
      if (c == '\\') c = '/';
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
      std::fprintf(stderr, "Add-on with a Windows path skipped: %s\n", path.c_str());
      continue;
    }
    if (path[0] != '/') path = simDir + "/" + path;
    // With no /sim/Foo.dll, /sim/Foo.so is tried first, then /sim/libFoo.so. When neither exists
    // the .dll path stays in the list unchanged.
    if (!Exists(path) && path.size() > 4 && IEquals(path.substr(path.size() - 4), ".dll")) {
      std::string stem = path.substr(0, path.size() - 4);
      size_t slash = stem.rfind('/');
      std::string lib = stem.substr(0, slash + 1) + "lib" + stem.substr(slash + 1) + ".so";
      if (Exists(stem + ".so")) path = stem + ".so";
      else if (Exists(lib)) path = lib;
    }
    out.push_back(path);
  }
  return out;
}

}  // namespace simstandin
