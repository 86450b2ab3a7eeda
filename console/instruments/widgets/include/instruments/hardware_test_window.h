// The hardware test window ("Hardware TEST"): the menu of device buttons in
// three columns, the device information box, every device page in the
// right-hand area and the refresh pass the console runs after each status
// cycle. The shell holds it as HardwarePages.
#pragma once
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <map>
#include <memory>

#include "instruments/calibration_pages.h"
#include "instruments/hardware_status.h"
#include "instruments/pages.h"
#include "skelvar/pages.h"

class QGroupBox;
class QLabel;
class QPushButton;
class CMButton;
class FrameCentring;

namespace instruments {

class HardwareTestWindow : public QWidget, public skelvar::HardwarePages {
  Q_OBJECT

 public:
  HardwareTestWindow(skelvar::HostClient& client, skelvar::Confirmer& confirmer, skelvar::Processes& processes,
                     std::string programDir, QWidget* parent = nullptr, PageFactory factory = {});
  ~HardwareTestWindow() override;

  // What the next refresh pass reads (the latest status snapshot).
  void SetStatus(std::shared_ptr<const HardwareStatus> status);
  // SetStatus, then the refresh pass.
  void Refresh(std::shared_ptr<const HardwareStatus> status);

  // Where the refresh pass gets its status when the console's status pass
  // calls it from its own thread (it runs there right after the blocks were
  // refilled): the source copies them; the pass then runs on the GUI thread.
  using StatusSource = std::function<std::shared_ptr<const HardwareStatus>()>;
  void SetStatusSource(StatusSource source) { source_ = std::move(source); }
  // Where the pages' long calls run (the status worker's job thread).
  void SetJobRunner(JobRunner jobs) { context_.jobs = std::move(jobs); }

  // skelvar::HardwarePages. Called from another thread, each is handed to
  // the GUI thread (in call order); IsVisible and ButtonMark answer at once
  // (IsVisible: shown and not minimised).
  void RefreshLiveValues() override;
  void LeaveOpenPage() override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  void Move(int x, int y) override;
  void CentreOn(int x, int y, int width, int height) override;
  void SetButtonEnabled(int control, bool enabled) override;
  void SetButtonMark(int control, bool mark) override;
  bool ButtonMark(int control) const override;

  // Back (1147).
  void Back();

  // Controls and pages (tests, and the shell's wiring).
  QPushButton* ButtonById(int id) const;
  QLabel* LabelById(int id) const;
  QWidget* PageByName(const char* name) const;
  GaugeTestContainer* Gauges() const { return gauges_; }
  GaugeUpdatePage* GaugeUpdate() const { return gaugeUpdate_; }
  GaugeCalibrationContainer* GaugeCalibration() const { return gaugeCal_; }
  QPushButton* BackButton() const { return back_; }
  // The device the ELT/Hobbs page was opened for (0 none).
  int EltHobbsOpenedFor() const { return eltDevice_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // visible_ := shown and not minimised.
  void FollowShownState();
  // True when on the GUI thread; otherwise `fn` is queued to it.
  bool OnGui(std::function<void()> fn);
  void RefreshPass();
  void BuildMenu();
  void BuildPages(const PageFactory& factory);
  void OpenDevicePage(const struct DeviceOpener& row);
  void OpenEltHobbs();
  void OpenGroup(const struct GroupOpener& row);
  void OnUpdateButton(int id);
  void ShowMenu();
  void HideCountLabels();
  void HideMenuButtons();
  void FillInfo(int block, const char* name, bool g1000Address);
  void ResetInfo();
  void Layout();
  const HardwareStatus& Status() const;

  PageContext context_;
  std::shared_ptr<const HardwareStatus> status_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QLabel*> labels_;
  std::map<std::string, Page*> pages_;
  std::array<QGroupBox*, 3> columns_{};
  QGroupBox* info_ = nullptr;
  std::array<QLabel*, 5> infoCaptions_{};
  QPushButton* back_ = nullptr;
  QPushButton* protocol_ = nullptr;
  GaugeTestContainer* gauges_ = nullptr;
  GaugeUpdatePage* gaugeUpdate_ = nullptr;
  GaugeCalibrationContainer* gaugeCal_ = nullptr;
  std::array<uint8_t, 9> cachedCounts_;
  StatusSource source_;
  std::atomic<bool> visible_{false};
  mutable std::mutex marksMu_;
  std::map<int, bool> marks_;
  int eltDevice_ = 0;
  bool initialised_ = false;
  // Keeps the frame centred on the main window's until the window manager
  // framed the shown window (owned by the window).
  FrameCentring* centring_ = nullptr;
};

}  // namespace instruments
