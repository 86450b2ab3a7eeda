/*
 * Sets up the flight simulator and its C172 for the console and stores the choices of two software
 * pages. Switching the machine mode edits the aircraft's panel.cfg and exchanges its flight model
 * with a backup. Finishing the simulator page with version 3 on the host computer installs the
 * module, lists it in dll.xml and puts the delivered flight model in place. The form readers fill
 * the pages from the registry, and the finish functions write settings, link fields and ini files.
 * The simulator path saved there is what a later mode switch uses to find the aircraft.
 */
#include "skelvar/sim_setup.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/ini_file.h"
#include "common/text_convert.h"
#include "platform/textfile.h"
#include "skelvar/host_control.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace skelvar {
namespace {

// Program paths may use either kind of separator, so both count.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// stat follows links, so a link to a folder passes as a folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// Copies `from` over `to` through a temporary file renamed into place; the
// copy takes the source's mode. 0 or the errno of the failure.
int CopyFileOver(const std::string& from, const std::string& to) {
  std::string bytes;
  // The helper may fail without setting errno. Clearing it first and falling back to EIO keeps a
  // failure from being returned as 0 or as an older error.
  errno = 0;
  if (!plat::ReadWholeFile(from, bytes)) return errno != 0 ? errno : EIO;
  errno = 0;
  if (!plat::WriteFileAtomic(to, bytes)) return errno != 0 ? errno : EIO;
  struct stat st {};
  // The mask keeps the permission bits and drops the file type. A failure to copy the mode is not
  // reported, since the contents are already in place.
  if (::stat(from.c_str(), &st) == 0) ::chmod(to.c_str(), st.st_mode & 07777);
  return 0;
}

// "<text>\nError :%d \nPath:%s" with the low 16 bits of the error.
std::string FailureText(const char* what, int error, const std::string& path) {
  char text[1024];
  // snprintf cuts a very long path to fit the buffer and still ends the text with a zero.
  std::snprintf(text, sizeof text, "%s\nError :%d \nPath:%s", what, error & 0xFFFF, path.c_str());
  return text;
}

// The Prepar3D path in "Strandel/cfg.ini" (empty when missing).
std::string SimulatorPath(const ConsolePaths& paths) {
  IniFile ini;
  ini.Load(paths.File(kHostConfigFile));
  return ini.GetValue("Prepar3D", "Path");
}

// A registry folder and a program name joined with one '/'.
std::string JoinProgram(const std::string& folder, const char* program) {
  if (folder.empty() || IsSeparator(folder.back())) return folder + program;
  return folder + "/" + program;
}

}  // namespace

// Keeps the trailing separator, so callers append relative names directly: "/sim/Prepar3D.exe"
// gives "/sim/". A path without a separator gives an empty text, which InstallSimModule and
// PatchC172Aircraft take as nothing to do.
std::string ProgramFolder(const std::string& programPath) {
  for (size_t i = programPath.size(); i > 0; --i) {
    if (IsSeparator(programPath[i - 1])) return programPath.substr(0, i);
  }
  return {};
}

// ---- C172 aircraft files ----------------------------------------------------

std::optional<std::string> EditGaugeLine(std::string_view panel, GaugeLineEdit edit) {
  // No result means that there is nothing to change, either because the line is absent or because
  // it is already in the wanted state.
  if (panel.size() <= kGaugeLine.size()) return std::nullopt;
  for (size_t at = 0; at + kGaugeLine.size() < panel.size(); ++at) {
    if (panel.compare(at, kGaugeLine.size(), kGaugeLine) != 0) continue;
    const bool slash1 = at >= 1 && panel[at - 1] == '/';
    const bool slash2 = at >= 2 && panel[at - 2] == '/';
    // An occurrence in the wrong state for this edit is passed over and the search goes on; the
    // first suitable one is changed and the rest of the text is kept byte for byte. Commenting out
    // requires that neither of the two bytes before the line is a slash, so the edit is not
    // applied twice.
    if (edit == GaugeLineEdit::CommentOut && !slash1 && !slash2) {
      std::string out(panel.substr(0, at));
      out += "//";
      out += panel.substr(at);
      return out;
    }
    // Removes exactly the two slashes directly before the line; with a space between them and the
    // line, nothing is changed.
    if (edit == GaugeLineEdit::SwitchOn && slash1 && slash2) {
      std::string out(panel.substr(0, at - 2));
      out += panel.substr(at);
      return out;
    }
  }
  return std::nullopt;
}

bool IsDeliveredFlightModel(std::string_view flightModel) {
  // The marker is only looked for near the start, up to kFlightModelMarkerLastStart, so a match
  // deeper in the file does not count. A text too short to hold it is not a delivered model.
  for (size_t at = 0; at <= kFlightModelMarkerLastStart; ++at) {
    if (at + kFlightModelMarker.size() > flightModel.size()) return false;
    if (flightModel.compare(at, kFlightModelMarker.size(), kFlightModelMarker) == 0) return true;
  }
  return false;
}

// Returns 0 or errno, the result SwitchC172Aircraft expects from its rename function.
int SystemRename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

// The C172's panel.cfg with its avionics gauge line edited (the file is
// rewritten only when the line changes); false when it cannot be read.
bool EditC172Panel(const std::string& folder, GaugeLineEdit edit) {
  // `folder` must already end in a separator, as ProgramFolder leaves it.
  const std::string panelPath = folder + kC172PanelFile;
  std::string panel;
  if (!plat::ReadWholeFile(panelPath, panel)) return false;
  if (const auto edited = EditGaugeLine(panel, edit)) {
    // A failed write is only logged and the result stays true, as false is kept for a panel that
    // cannot be read.
    if (!plat::WriteFileAtomic(panelPath, *edited)) std::fprintf(stderr, "Skelvar: cannot write %s\n", panelPath.c_str());
  }
  return true;
}

}  // namespace

C172Switch SwitchC172Aircraft(const std::string& folder, int mode, const RenameFn& rename) {
  // Mode 0 goes with the delivered flight model and a gauge line that is commented out; other
  // modes go with the other model and an active line.
  const bool g1000 = mode == 0;
  if (!EditC172Panel(folder, g1000 ? GaugeLineEdit::CommentOut : GaugeLineEdit::SwitchOn)) return C172Switch::NoPanel;
  const std::string model = folder + kC172FlightModel;
  const std::string backup = folder + kC172Backup;
  const std::string temporary = folder + kC172Temporary;
  std::string bytes;
  // A flight model that cannot be read counts as not delivered.
  const bool delivered = plat::ReadWholeFile(model, bytes) && IsDeliveredFlightModel(bytes);
  // Stops when the model in place already suits the mode. With the delivered one installed, mode 0
  // ends here and mode 1 goes on to the exchange, so repeating a switch does not swap the files
  // back.
  if (delivered == g1000) return C172Switch::Done;
  // Exchange the flight model and its backup; never leave one missing.
  if (!Exists(model) || !Exists(backup)) return C172Switch::UpdateFailed;
  // The exchange takes three renames: model to temporary, backup to model, temporary to backup.
  // The first frees the name, so that the second does not overwrite the current model.
  if (rename(model, temporary) != 0) return C172Switch::UpdateFailed;
  if (rename(backup, model) != 0) {
    // Puts the first rename back, so the aircraft has its flight model again. The result of
    // undoing is not checked.
    rename(temporary, model);
    return C172Switch::UpdateFailed;
  }
  if (rename(temporary, backup) != 0) {
    // Undone in reverse order: the model name must be free again before the temporary file can
    // return to it.
    rename(model, backup);
    rename(temporary, model);
    return C172Switch::UpdateFailed;
  }
  return C172Switch::Done;
}

void SwitchMachineMode(int mode, const ConsolePaths& paths, HostClient& client, Confirmer& confirmer,
                       const RenameFn& rename) {
  // The mode is stored first and stays stored even if the aircraft files cannot be switched.
  WriteMachineMode(paths.File("Save/PlaneMode.ini"), mode);
  // Only the two C172 modes touch the aircraft files; the others go straight to the client.
  if (mode == 0 || mode == 1) {
    const std::string path = SimulatorPath(paths);
    if (path.empty()) {
      confirmer.Tell("Initialition fail", kApplicationName);
    } else {
      const std::string folder = ProgramFolder(path);
      // A missing panel.cfg passes silently here; only a failed exchange is told to the user.
      if (SwitchC172Aircraft(folder, mode, rename) == C172Switch::UpdateFailed) {
        confirmer.Tell("C172.air update fail", kApplicationName);
      }
    }
  }
  // The client gets the new mode even when the file switch failed, but only while its connection
  // is open.
  if (client.IsOpen()) client.SetSimulatorAircraftModel(mode);
}

// ---- module installation ----------------------------------------------------

bool VersionFromBytes(std::string_view bytes, std::string& version) {
  // The explicit length of 16 takes in the zero byte after the 15 letters; without it the view
  // would end before that byte.
  static constexpr std::string_view kSignature("VS_VERSION_INFO\0", 16);
  static constexpr std::string_view kKey = "\\StringFileInfo\\080404b0\\FileVersion";
  // A resource is a few hundred bytes; nothing past this is read as one.
  static constexpr size_t kMaxResource = 4096;
  version.clear();
  const size_t start = bytes.find(kSignature);
  if (start == std::string_view::npos) return false;
  std::string_view rest = bytes.substr(start + kSignature.size(), kMaxResource);
  // Takes the next zero-terminated text off the front of `rest`. A text without its zero byte
  // within the limit is refused and not consumed.
  auto next = [&rest](std::string_view& text) {
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) return false;
    text = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
  };
  std::string_view key;
  std::string_view value;
  // The texts come in key and value pairs, and an empty key ends the list. Reading the value
  // inside the condition keeps the two in step.
  while (next(key) && !key.empty() && next(value)) {
    if (key == kKey) {
      version.assign(value);
      return true;
    }
  }
  // The signature was found but no version: the result is true with an empty `version`, unlike the
  // false for bytes without a signature.
  return true;
}

bool GetFileVersionString(const std::string& path, std::string& version) {
  version.clear();
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) return false;
  return VersionFromBytes(bytes, version);
}

std::string CommonAppDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only an absolute path is accepted; the XDG rules say that a relative one is to be ignored.
  if (data != nullptr && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share";
}

std::string AddonListPath() { return CommonAppDataFolder() + "/Lockheed Martin/Prepar3D v3/dll.xml"; }

void InstallSimModule(const std::string& folder, const ConsolePaths& paths, Confirmer& confirmer) {
  if (folder.empty()) return;
  const std::string modules = folder + kModulesFolder;
  // The modules folder is not created: without it the install is skipped in silence.
  if (!IsFolder(modules)) return;
  const std::string installed = modules + "/" + kModuleFileName;
  const std::string delivered = paths.File(kDeliveredModule);
  std::string installedVersion;
  std::string deliveredVersion;
  const bool haveInstalled = GetFileVersionString(installed, installedVersion);
  const bool haveDelivered = GetFileVersionString(delivered, deliveredVersion);
  // A copy is made only over an older module or one whose version cannot be read. Equal versions
  // are left alone, so finishing the page again does not rewrite the file.
  const bool copy =
      haveDelivered && (!haveInstalled || textconv::IsVersionNewer(deliveredVersion.c_str(), installedVersion.c_str()));
  if (!copy) return;
  if (const int error = CopyFileOver(delivered, installed); error != 0) {
    confirmer.Tell(FailureText("VantorIn.dll copy failed.", error, modules), "Error");
  }
}

void RegisterSimModule(const std::string& addonList, Registry& registry, Confirmer& confirmer) {
  // The user's shell folders are only checked, as the simulator keeps its
  // list in the common folder.
  if (!registry.KeyExists(plat::RegRoot::CurrentUser, kShellFoldersKey)) {
    confirmer.Tell("Open Regedit Failed.", "error");
    return;
  }
  if (!registry.GetString(plat::RegRoot::CurrentUser, kShellFoldersKey, "AppData")) {
    confirmer.Tell("Read P3D AppData Path Failed.", "error");
    return;
  }
  tinyxml2::XMLDocument doc;
  // An absent dll.xml is reported, not created, so the entry can only join an existing list.
  if (doc.LoadFile(addonList.c_str()) != tinyxml2::XML_SUCCESS) {
    confirmer.Tell("Open dll.xml Failed.", "error");
    return;
  }
  tinyxml2::XMLElement* root = doc.FirstChildElement("SimBase.Document");
  if (root == nullptr) {
    confirmer.Tell("Error File dll.xml", "error");
    return;
  }
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("Launch.Addon"); e != nullptr;
       e = e->NextSiblingElement("Launch.Addon")) {
    const tinyxml2::XMLElement* name = e->FirstChildElement("Name");
    // GetText returns null for an element without text, which strcmp must not be given.
    const char* text = name != nullptr ? name->GetText() : nullptr;
    // An entry with this name ends the work without a write, so repeated runs do not add it twice.
    if (text != nullptr && std::strcmp(text, kAddonName) == 0) return;
  }
  tinyxml2::XMLDocument entry;
  if (entry.Parse(kAddonEntry) != tinyxml2::XML_SUCCESS || entry.RootElement() == nullptr) return;
  // A tinyxml2 node belongs to the document that made it, and InsertEndChild refuses a foreign
  // one; the entry is therefore cloned into `doc` first.
  root->InsertEndChild(entry.RootElement()->DeepClone(&doc));
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the terminating zero, which must not end up in the file.
  if (!plat::WriteFileAtomic(addonList, std::string_view(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)))) {
    confirmer.Tell("Open dll.xml Failed.", "error");
  }
}

void PatchC172Aircraft(const std::string& folder, const ConsolePaths& paths, Confirmer& confirmer) {
  if (folder.empty()) return;
  // The delivered flight model needs the avionics gauge line commented out.
  if (!EditC172Panel(folder, GaugeLineEdit::CommentOut)) return;
  const std::string model = folder + kC172FlightModel;
  std::string bytes;
  const bool present = plat::ReadWholeFile(model, bytes);
  // This return also protects the backup: going on would copy the delivered model over the user's
  // own one.
  if (present && IsDeliveredFlightModel(bytes)) return;
  int error = 0;
  if (present) {
    error = CopyFileOver(model, folder + kC172Backup);
  } else {
    // ENOENT stands in when errno is zero, so that the missing backup is still told below.
    error = errno != 0 ? errno : ENOENT;
  }
  if (error != 0) {
    confirmer.Tell(FailureText("C172.air Backup failed.", error, model), "Error");
    // A flight model whose backup failed is kept: it may be the only copy.
    if (Exists(model)) return;
  }
  // Reached after a good backup, or when there was no flight model at all; in the second case the
  // backup message has already been shown.
  if (const int copyError = CopyFileOver(paths.File(kDeliveredFlightModel), model); copyError != 0) {
    confirmer.Tell(FailureText("C172.air copy failed.", copyError, model), "Error");
  }
}

// ---- "Simulator Software" ---------------------------------------------------

SimSoftwareForm ReadSimSoftwareForm(Registry& registry, const ConsolePaths& paths) {
  SimSoftwareForm form;
  form.checked = kPrepar3dV2;
  if (const auto v2 = registry.GetString(plat::RegRoot::LocalMachine, kPrepar3dV2Key, "SetupPath")) {
    // The name is appended as it is, so SetupPath has to end in a separator; JoinProgram adds one
    // for the G1000 programs.
    form.v2Path = *v2 + "Prepar3D.exe";
  }
  if (const auto v3 = registry.GetString(plat::RegRoot::LocalMachine, kPrepar3dV3Key, "SetupPath")) {
    form.v3Path = *v3 + "Prepar3D.exe";
    // Read after version 2, so version 3 is preselected when both are installed.
    form.checked = kPrepar3dV3;
  }
  IniFile ini;
  ini.Load(paths.File(kHostConfigFile));
  // Only the exact text "TRUE" switches it on; a missing file or key counts as off.
  form.useElecModel = ini.GetValue("Prepar3D", "UseElecModel") == "TRUE";
  return form;
}

void SetUseElecModel(bool on, const ConsolePaths& paths, HostClient& client) {
  // Saved even while the client is closed.
  UpdateIniFile(paths.File(kHostConfigFile), {{"Prepar3D", "UseElecModel", on ? "TRUE" : "FALSE"}});
  if (client.IsOpen()) client.SetUseElecModel(on ? 1 : 0);
}

bool SimSoftwareFinish(const SimSoftwareForm& form, SimSoftwareFinishDeps& d) {
  const bool host = d.link.role == kHostComputer;
  std::string path;
  if (form.checked == kPrepar3dV2) {
    path = form.v2Path;
    if (host) {
      // The stored number is 2 for version 2 and 1 for version 3. The settings and the link field
      // must change together, as they hold the same choice.
      d.settings.setSimulatorSoftware(2);
      d.link.simulatorSoftware = 2;
    }
  } else if (form.checked == kPrepar3dV3) {
    if (host) {
      d.settings.setSimulatorSoftware(1);
      d.link.simulatorSoftware = 1;
      path = form.v3Path;
      const std::string folder = ProgramFolder(path);
      // The three steps tell their own failures and return nothing, so a failed one stops neither
      // the next step nor the page. With no version 3 path the folder is empty and only the
      // registration does anything.
      InstallSimModule(folder, d.paths, d.confirmer);
      RegisterSimModule(d.addonList, d.registry, d.confirmer);
      PatchC172Aircraft(folder, d.paths, d.confirmer);
    }
  } else {
    d.confirmer.Tell("Please select version", "warning");
    // False means that no version was chosen; nothing has been stored by then.
    return false;
  }
  UpdateIniFile(d.paths.File(kHostConfigFile), {{"Prepar3D", "Path", path}});
  return true;
}

// ---- "G1000 Software" -------------------------------------------------------

G1000SoftwareForm ReadG1000SoftwareForm(Registry& registry) {
  G1000SoftwareForm form;
  // The display program is the fallback. Each lookup below replaces the choice, so Student wins
  // over Student Pro when both are installed.
  form.checked = kDisplayProgram;
  if (const auto pro = registry.GetString(plat::RegRoot::LocalMachine, kStudentProKey, "InstallPath")) {
    form.studentProPath = JoinProgram(*pro, "G1000Pro.exe");
    form.checked = kStudentPro;
  }
  if (const auto student = registry.GetString(plat::RegRoot::LocalMachine, kStudentKey, "InstallPath")) {
    form.studentPath = JoinProgram(*student, "G1000.exe");
    form.checked = kStudent;
  }
  return form;
}

FinishResult G1000SoftwareFinish(const G1000SoftwareForm& form, PeerLinkFields& link, SettingsRecord& settings,
                                 const ConsolePaths& paths, Confirmer& confirmer) {
  // Only a computer that runs the G1000 itself records the software kind; on others setKind does
  // nothing and just the path is saved.
  const bool g1000 = link.role == kG1000Computer || link.ownG1000Computer;
  auto setKind = [&](uint8_t kind) {
    if (!g1000) return;
    settings.setG1000SoftwareKind(kind);
    link.g1000SoftwareKind = kind;
  };
  std::string path;
  if (form.checked == kStudentPro) {
    path = form.studentProPath;
    setKind(kKindStudentPro);
  } else if (form.checked == kStudent) {
    path = form.studentPath;
    setKind(kKindStudent);
  } else if (form.checked == kDisplayProgram) {
    path = form.displayPath;
    if (g1000) {
      setKind(kKindDisplayProgram);
      const std::string folder = ProgramFolder(path);
      // The folder's last separator is replaced by '/', so "/g/show.exe" leads to
      // "/g/TVLG1000.ini". A path without a separator is taken as the folder itself: "show" leads
      // to "show/TVLG1000.ini".
      const std::string ini =
          (folder.empty() ? path + "/" : folder.substr(0, folder.size() - 1) + "/") + "TVLG1000.ini";
      // The display program's own file: only an existing, readable one is
      // changed; otherwise the page stays open.
      if (!Exists(ini)) return FinishResult::Stay;
      if (UpdateIniFile(ini, {{"TVLG1000", "HostIP", link.hostAddress.str()}}) != IniUpdate::Saved) {
        return FinishResult::Stay;
      }
    }
  } else {
    confirmer.Tell("Please select version", "warning");
    return FinishResult::Stay;
  }
  // Every early return above skips this, so the path is saved only when the page closes.
  UpdateIniFile(paths.File(kBridgeConfigFile), {{"Flight1", "Path", path}});
  return FinishResult::Closed;
}

}  // namespace skelvar
