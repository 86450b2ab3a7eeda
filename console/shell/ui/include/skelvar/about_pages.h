// The about and update page (135) with its shortcut key page (160), the
// power-off countdown window (161), the power-plan suggestion (155), the
// logo strip (154) and the instructor page (171). Control ids are object
// names. Calls marked "any thread" are carried to the GUI thread.
#pragma once
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "skelvar/about.h"
#include "skelvar/power_off.h"
#include "skelvar/settings.h"
#include "skelvar/system.h"
#include "skelvar/update_checker.h"

class CMButton;
class PLAYCButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace skelvar {

class HostClient;
class PeerLinkOps;

// Runs `fn` on the GUI thread of `object` (at once when called there).
void RunOnGui(QObject* object, std::function<void()> fn);

// What the pages that store the settings record work with.
struct PageContext {
  SettingsRecord* settings = nullptr;
  ConsolePaths paths;
  Confirmer* confirmer = nullptr;
  std::function<PeerLinkOps*()> peerLink;  // the link's fields for SaveConfiguration
};

// A child page the main window shows and hides; Show, Hide, IsVisible and
// Move are safe from any thread (the visibility asked for is answered at
// once).
class ConsolePage : public QFrame {
  Q_OBJECT

 public:
  explicit ConsolePage(QWidget* parent);
  virtual void Show();
  virtual void Hide();
  virtual bool IsVisible() const;
  virtual void Move(int x, int y);

 protected:
  // Runs `fn` on the GUI thread (at once when called there).
  void OnGui(std::function<void()> fn);

 private:
  std::atomic<bool> shown_{false};
};

// A static control that reports clicks (SS_NOTIFY).
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// Dialog 160 "Shortcut key Setting": the power-off key combination, chosen
// by pressing the bezel keys, and the waiting time.
class CShortcutKey : public QDialog {
  Q_OBJECT

 public:
  using Deps = PageContext;
  CShortcutKey(Deps deps, QWidget* owner);

  // A bezel key changed (any thread).
  void LearnKey(int code, uint8_t value);
  // Drops an unsaved choice and shows the stored combination.
  void ResetKeys();
  void ClickSlot(int slot);  // 1 to 4
  // Save (button 1).
  void OnSave();
  const ShortcutKeys& Keys() const { return keys_; }
  QLabel* Slot(int slot) const { return slots_[static_cast<size_t>(slot - 1)]; }
  QLineEdit* DelayEdit() const { return delay_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowKeys();

  Deps d_;
  ShortcutKeys keys_;
  std::array<ClickLabel*, 4> slots_{};
  QLineEdit* delay_ = nullptr;
  std::atomic<bool> visible_{false};
};

// Dialog 155, the power-plan suggestion: APPLY with its box checked asks
// that the display is never turned off (FTD_DISPLAY_ON_COMMAND).
class COptimization : public QDialog {
  Q_OBJECT

 public:
  explicit COptimization(QWidget* parent = nullptr);
  void accept() override;  // APPLY
  QCheckBox* HighPerformance() const { return check_; }

 private:
  QCheckBox* check_ = nullptr;
};

// Dialog 135, the about, update and settings page.
class CAboutUpdata : public ConsolePage {
  Q_OBJECT

 public:
  struct Deps : PageContext {
    Autostart* autostart = nullptr;  // none: the links stay off
    Power* power = nullptr;
    UrlOpener* urlOpener = nullptr;
    // Restarts the host server as a worker job and calls `done` on the GUI
    // thread when it is over.
    std::function<void(std::function<void()> done)> restartHost;
    // The update checker; none: UpdateChecker::FromSetting().
    std::unique_ptr<UpdateStatusSource> updateChecker;
  };

  explicit CAboutUpdata(QWidget* parent);
  ~CAboutUpdata() override;

  // OnInitDialog: version, links, variant radios, the shortcut page and the
  // update checker.
  void Init(Deps deps);

  // Once per status pass (any thread): the new-release line and the
  // download buttons.
  void ShowUpdateStatus();
  bool NewRelease() const;
  FirmwareVersions WebFirmware() const;
  // The marks of the two download buttons (the status's newer-release flag).
  void SetDownloadMarks(bool mark);

  // The handlers (also what a click runs).
  void OnRunAtStartup();
  void CreateAppStartupLink();
  void CreateLauncherStartupLink();
  void SelectHostVariant(uint8_t variant);
  void OnWindowsEnvironment();
  void OnShortcutKeySetting();
  void OnDownload(bool chinese);
  void OnShutdownComputers();
  void OnRestartComputers();

  QWidget* Control(int id) const;
  CShortcutKey* ShortcutPage() const { return shortcut_; }
  bool HostRestartBusy() const { return busy_; }
  // The optimisation dialog the page shows (tests answer it).
  std::function<int(COptimization&)> runOptimization;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Build();
  void LayoutControls();
  void ApplyLinkState(const StartupLinkState& s);
  void RunPowerCommand(PowerCommand command);

  Deps d_;
  std::unique_ptr<StartupLinks> links_;
  std::map<int, QWidget*> controls_;
  QLabel* newRelease_ = nullptr;
  CMButton* download_ = nullptr;
  CMButton* downloadCn_ = nullptr;
  QCheckBox* runAtStartup_ = nullptr;
  QRadioButton* appRadio_ = nullptr;
  QRadioButton* launcherRadio_ = nullptr;
  QRadioButton* canRadio_ = nullptr;
  QRadioButton* usbRadio_ = nullptr;
  CShortcutKey* shortcut_ = nullptr;
  std::string site_, siteCn_;
  bool layoutReady_ = false;
  bool busy_ = false;
  std::atomic<bool> newReleaseShown_{false};
  std::mutex statusMu_;
  bool statusPosted_ = false;
  bool postedFlag_ = false;
  std::string postedLine_;
};

// Dialog 161, the countdown: frameless, on top, only what is not white
// shows. Its check runs on the status thread.
class CDesktopHint : public QWidget, public PowerOffHintView {
  Q_OBJECT

 public:
  CDesktopHint(const SettingsRecord& settings, Clock& clock, Power& power, Confirmer& confirmer);

  AutoPowerOff& Check() { return check_; }
  // PowerOffHintView (any thread).
  void ShowHint(int seconds) override;
  void HideHint() override;
  bool HintVisible() const override { return shown_.load(); }
  void ShowSeconds(int seconds) override;
  void PostFailure(const std::string& text) override;
  int ShownNumber() const { return number_.load(); }
  // What the window shows, as painted.
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateMask();

  Confirmer& confirmer_;
  AutoPowerOff check_;
  std::atomic<bool> shown_{false};
  std::atomic<int> number_{0};
};

// Dialog 154, the logo strip: the built-in picture and, below it, the
// user's logo "Save/UserLogo.bmp".
class CSPixel : public QWidget {
  Q_OBJECT

 public:
  explicit CSPixel(QWidget* parent);
  // Reads the logo once; a wrong size shows the format message (caption
  // "Waring"). True when a logo was taken.
  bool LoadUserLogo(const std::string& path, Confirmer& confirmer);
  bool HasLogo() const { return !logoPixels_.empty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<uint8_t> logoPixels_;
};
inline constexpr const char* kLogoFormatMessage =
    "UserLogo.bmp\nFile_Name:UserLogo.bmp\nFile_format:BMP\nFile_Width : 380\nFile_Height : 36\nFile_Path : "
    "Skelvar / Save / UserLogo.bmp\nFile_gallery : 8Byte gallery\nFile_Byte : 16Byte";

// Dialog 171 "IOS": PAUSE/PLAY and RESET of the simulation on the host.
class IOS_System : public ConsolePage {
  Q_OBJECT

 public:
  explicit IOS_System(HostClient* client, QWidget* parent = nullptr);
  // The display rule, from each status snapshot: `running` is the
  // simulation not paused.
  void ShowRunning(bool running);
  bool ShowingPause() const { return showingPause_; }
  void OnPausePlay();
  void OnReset();
  PLAYCButton* PauseButton() const { return pause_; }
  QPushButton* ResetButton() const { return reset_; }

 private:
  HostClient* client_;
  PLAYCButton* pause_ = nullptr;
  QPushButton* reset_ = nullptr;
  bool showingPause_ = true;
};

// The icons the pages draw for themselves.
QIcon PowerIcon(bool restart);

}  // namespace skelvar
