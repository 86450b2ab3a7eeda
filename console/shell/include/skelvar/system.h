// The small interfaces through which the console reaches the machine, and
// their real forms. Tests use the recording fakes of skelvar/testing/fakes.h.
//
// Texts are UTF-8.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace skelvar {

class SettingsRecord;

// Where the console lives: files are addressed below its working folder
// ("Save/Data", "Strandel/cfg.ini", "Fennick/F1_CFG.ini"), the programs it
// starts below the folder of its own executable. Both are the console folder
// of the deploy tree in production; a test rig lays out a private one.
struct ConsolePaths {
  std::string workDir;     // no trailing '/'
  std::string programDir;  // no trailing '/'

  // The same folder for both.
  static ConsolePaths At(const std::string& folder);
  // The folder of this process's executable for both.
  static ConsolePaths OfThisProgram();

  std::string File(const std::string& relative) const { return workDir + "/" + relative; }
  std::string Program(const std::string& relative) const { return programDir + "/" + relative; }
};

// Message boxes. `Ask` returns the button the user chose (Ok for an OK-only
// box). The real form (consolecontrols/qt_confirmer.h) shows a QMessageBox;
// a test answers Yes or No and reads the texts.
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class Confirmer {
 public:
  virtual ~Confirmer() = default;
  virtual MessageAnswer Ask(const std::string& text, const std::string& caption, MessageButtons buttons) = 0;
  void Tell(const std::string& text, const std::string& caption) { Ask(text, caption, MessageButtons::Ok); }
};

// Processes by executable name ("Strandel_CAN.exe" names an executable
// "Strandel_CAN" or "Strandel_CAN.exe"), the calling process never included.
class Processes {
 public:
  virtual ~Processes() = default;
  virtual std::vector<uint32_t> FindByName(const std::string& name) = 0;
  // Ends every process of that name without waiting for it (asked first, so
  // it can close what it holds; killed about 2 s later if it has not
  // ended); our own children are reaped.
  virtual void EndByName(const std::string& name) = 0;
  // Starts the program with its own folder as working folder, no arguments.
  // 0, or the Windows error number of the failed start (2 file missing).
  virtual int Start(const std::string& path) = 0;
  // The same, unless a process of the program's file name runs (then 0 and
  // nothing started).
  virtual int StartUnlessRunning(const std::string& path) = 0;
};

class SystemProcesses final : public Processes {
 public:
  std::vector<uint32_t> FindByName(const std::string& name) override;
  void EndByName(const std::string& name) override;
  int Start(const std::string& path) override;
  int StartUnlessRunning(const std::string& path) override;
};

// The console's clocks and sleeps.
class Clock {
 public:
  virtual ~Clock() = default;
  // Wrapping millisecond tick count.
  virtual uint32_t TickCount() = 0;
  // Milliseconds since the console started (the process clock).
  virtual double ProcessMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

class SystemClock final : public Clock {
 public:
  uint32_t TickCount() override;
  double ProcessMs() override;
  void SleepMs(uint32_t ms) override;
};

// Power-off and restart of this computer through the platform power layer
// (FTD_POWER_OFF_COMMAND, FTD_RESTART_COMMAND; unset: logged, nothing done).
class Power {
 public:
  virtual ~Power() = default;
  // False when the request failed.
  virtual bool PowerOff() = 0;
  virtual bool Restart() = 0;
};

class SystemPower final : public Power {
 public:
  bool PowerOff() override;
  bool Restart() override;
};

// Start-up links: an XDG autostart file "<name>.desktop" in
// $XDG_CONFIG_HOME/autostart (else ~/.config/autostart) stands for a link in
// the start-up folder.
class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual bool SetLink(const std::string& name, const std::string& program) = 0;
  virtual bool RemoveLink(const std::string& name) = 0;
  virtual bool HasLink(const std::string& name) = 0;
};

class XdgAutostart final : public Autostart {
 public:
  // `folder` empty: the XDG autostart folder.
  explicit XdgAutostart(std::string folder = std::string());
  bool SetLink(const std::string& name, const std::string& program) override;
  bool RemoveLink(const std::string& name) override;
  bool HasLink(const std::string& name) override;
  std::string LinkPath(const std::string& name) const;

 private:
  std::string folder_;
};

// Registry reads (the store FTD_REGISTRY_FILE names).
class Registry {
 public:
  virtual ~Registry() = default;
  virtual std::optional<std::string> GetString(plat::RegRoot root, const std::string& subKey,
                                               const std::string& name) = 0;
  virtual std::optional<uint32_t> GetDword(plat::RegRoot root, const std::string& subKey,
                                           const std::string& name) = 0;
  virtual bool KeyExists(plat::RegRoot root, const std::string& subKey) = 0;
};

class SystemRegistry final : public Registry {
 public:
  std::optional<std::string> GetString(plat::RegRoot root, const std::string& subKey,
                                       const std::string& name) override;
  std::optional<uint32_t> GetDword(plat::RegRoot root, const std::string& subKey, const std::string& name) override;
  bool KeyExists(plat::RegRoot root, const std::string& subKey) override;
};

// Opens a web address in the user's browser (QDesktopServices in the
// program: skelvar/ui.h).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(const std::string& url) = 0;
};

// Writes the settings record to "Save/Data"; when that fails shows "Save
// failed" (caption "error") and returns false.
bool StoreSettings(const SettingsRecord& record, const ConsolePaths& paths, Confirmer& confirmer);

}  // namespace skelvar
