// The gauge calibration container ("Gauge" in the window's Calibration
// column) and its sixteen pages. One page widget draws any page descriptor
// (gaugecal/gauge_pages.h); each section is a SectionMachine.
//
// Entering and quitting calibrate mode and every point and save run as jobs
// of the console's job thread, in order. While one runs for a page the page
// is busy: its Start buttons are disabled and its live values are not sent
// (the refresh after the job sends what changed), so two handshakes never
// overlap on one gauge and a position never goes out in the middle of one.
// Set is never disabled: it moves the slider, whose position goes out with
// the first refresh after the call.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instruments/scroll_view.h"
#include "gaugecal/gauge_pages.h"
#include "gaugecal/section_machine.h"
#include "instruments/pages.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace instruments {

// One gauge calibration page.
class GaugeCalibrationPage : public Page {
  Q_OBJECT
 public:
  GaugeCalibrationPage(const gaugecal::CalibrationPage& spec, PageContext& context, QWidget* parent);
  ~GaugeCalibrationPage() override;

  // Every section back to idle: ranges, positions, texts, enabling.
  void Initialise() override;
  // The live values (only while visible and not busy).
  void Refresh(const HardwareStatus& status) override;
  void RefreshLiveValues();

  const gaugecal::CalibrationPage& Spec() const { return spec_; }
  int EnterModeResult() const { return enterModeResult_; }
  void SetEnterModeResult(int result) { enterModeResult_ = result; }
  // True while a job of the page runs (or waits to run).
  bool Busy() const { return jobs_ > 0; }
  // A job for the page was queued / has ended (the container's enter job
  // too): the page is busy until every one has ended.
  void JobQueued();
  void JobEnded();

  // Controls by id (tests).
  QPushButton* ButtonById(int id) const;
  QLabel* Prompt(int startId) const;
  QSlider* Slider(int startId) const;
  LimitedEdit* Edit(int startId) const;
  QPushButton* SetButton(int startId) const;
  QGroupBox* Group(int startId) const;
  const gaugecal::SectionMachine* Machine(int startId) const;
  // The last value sent of a section's slider.
  int Cached(int startId) const;
  // The scroll view of the altimeter, and of a page whose sections stack in
  // one column in a narrow place (null on the others).
  ScrollView* Scroller() const { return scroller_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Section {
    const gaugecal::SectionDescriptor* d;
    std::unique_ptr<gaugecal::SectionMachine> machine;
    QGroupBox* group = nullptr;
    QLabel* prompt = nullptr;
    QPushButton* start = nullptr;
    QLabel* valueLabel = nullptr;
    LimitedEdit* edit = nullptr;
    QPushButton* set = nullptr;
    QLabel* sliderLabel = nullptr;
    QSlider* slider = nullptr;
    int cached = 0;
    bool startWanted = true;  // the Start button's state once the page is no longer busy
  };
  Section* Find(int startId) const;
  void Build();
  void OnStart(Section& s);
  void OnSet(Section& s);
  void Apply(Section& s, const gaugecal::SectionOutcome& out);
  void ShowView(Section& s);
  // A Start button's state (kept for later while the page is busy).
  void EnableStart(Section& s, bool enabled);
  void Finished(Section& s, int rc, uint8_t status);
  void Layout();
  void PlaceGroup(Section& s, int x, int y, int width);

  const gaugecal::CalibrationPage& spec_;
  PageContext& context_;
  std::vector<std::unique_ptr<Section>> sections_;
  QWidget* content_ = nullptr;
  ScrollView* scroller_ = nullptr;
  int enterModeResult_ = gaugecal::kNotConnected;
  int jobs_ = 0;
  bool initialised_ = false;
};

// The container: sixteen gauge buttons and their pages.
class GaugeCalibrationContainer : public GaugeMenu {
  Q_OBJECT
 public:
  GaugeCalibrationContainer(PageContext& context, QWidget* parent);
  bool LeaveOpenPage() override;
  void RefreshMenu(const HardwareStatus& status, QWidget* back) override;

  GaugeCalibrationPage* PageOf(int block) const;
  // Where failures the container does not show go (default: standard error).
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Row {
    int button;
    const char* caption;
    int block;
  };
  static const std::vector<Row>& Rows();
  void Open(const Row& row);

  PageContext& context_;
  std::map<int, GaugeCalibrationPage*> pages_;  // by block
  std::function<void(const std::string&)> log_;
  bool initialised_ = false;
};

}  // namespace instruments
