// The pages of the hardware test window: the gauge test pages, the gauge
// test container, the gauge firmware update page and the stand-in pages of
// the devices whose own pages are built elsewhere.
#pragma once
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instruments/gauge_rows.h"
#include "instruments/hardware_status.h"
#include "instruments/update_entry.h"
#include "skelvar/system.h"

namespace skelvar {
class HostClient;
}  // namespace skelvar

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace instruments {

// Runs a job that blocks for seconds (a calibration step) away from the GUI
// thread, one at a time and in order: the console passes its status worker's
// RunJob. Without one, a job runs at once on the caller's thread.
using JobRunner = std::function<void(const QString& name, std::function<void()> job)>;

// What every page reaches: the client, the message boxes, the processes,
// the console's program folder and the job thread.
struct PageContext {
  skelvar::HostClient& client;
  skelvar::Confirmer& confirmer;
  skelvar::Processes& processes;
  std::string programDir;
  JobRunner jobs = {};

  void RunJob(const QString& name, std::function<void()> job) {
    if (jobs) {
      jobs(name, std::move(job));
    } else {
      job();
    }
  }
};
// A job whose end comes back to the GUI thread: `work` through the
// context's runner, then `done` queued to `gui`'s thread (both at once in
// the caller without a runner).
void RunPageJob(PageContext& context, QObject* gui, const QString& name, std::function<void()> work,
                std::function<void()> done);

// The gauge menus' grid: 120 x 40 buttons in three columns around the middle
// (x = w/2 - 220, - 60, + 100), six rows from a tenth of the height down, 80
// pixels apart (0: no button).
void PlaceInGaugeGrid(const std::map<int, QPushButton*>& buttons, const int grid[6][3], QSize size);

// A value box whose typing limit limits typing only: text the page writes is
// never cut.
class LimitedEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit LimitedEdit(int limit, QWidget* parent = nullptr) : QLineEdit(parent), limit_(limit) {}
  void SetLimit(int limit) { limit_ = limit; }
  int Limit() const { return limit_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int limit_;
};

// The page contract: created hidden, initialised at creation and again when
// opened, refreshed every status cycle (nothing happens while hidden).
class Page : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  virtual void Initialise() {}
  virtual void Refresh(const HardwareStatus& /*status*/) {}
  // The position of the page's backlight slider (1145) that its opener
  // sends; -1 for a page without one.
  virtual int BacklightPosition() const { return -1; }
  // Back leaves the page (already hidden): a calibration page resets its
  // sections. True when that queued jobs, so that the device's mode command
  // follows them on the job thread.
  virtual bool Leave() { return false; }
};

class Page;
// Makes the window's page `name`, or returns null for the window's own page
// or stand-in.
using PageFactory = std::function<Page*(const std::string& name, PageContext& context, QWidget* parent)>;

// A page whose device test is built elsewhere: it keeps the contract (its
// opener and Back send the device's commands) and shows what it stands for.
// `backlight`: it carries the backlight slider (1145) its opener reads.
class StubPage : public Page {
  Q_OBJECT
 public:
  StubPage(const QString& objectName, const QString& title, bool backlight, QWidget* parent);
  int BacklightPosition() const override;
  int initialisations = 0;
  void Initialise() override { ++initialisations; }

 private:
  QSlider* backlight_ = nullptr;
};

// One gauge test page, built from its rows.
class GaugeTestPage : public Page {
  Q_OBJECT
 public:
  GaugeTestPage(const GaugePage& spec, PageContext& context, QWidget* parent);
  void Initialise() override;
  void Refresh(const HardwareStatus& status) override;
  const GaugePage& Spec() const { return spec_; }

  // Controls by id (tests).
  QSlider* Slider(int id) const;
  QLineEdit* Box(int id) const;
  QPushButton* ButtonById(int id) const;
  QSpinBox* UpDown(int id) const;
  QRadioButton* Radio(int id) const;

 private:
  struct RowControls {
    const GaugeRow* row;
    QSlider* slider;
    LimitedEdit* box;
    LimitedEdit* second;
    QLabel* prompt;
    int cached;
  };
  void OnSet(RowControls& row);
  void OnClockEnter();
  void OnHourSet();
  void OnStatusSet();

  const GaugePage& spec_;
  PageContext& context_;
  std::vector<RowControls> rows_;
  std::vector<std::pair<const ReadBackRow*, QLineEdit*>> readBacks_;
  std::vector<int> readBackCache_;
  QWidget* focus_ = nullptr;
};

// A menu of further pages inside the window (gauge test container and the
// stand-ins of the other four).
class SubContainer : public Page {
  Q_OBJECT
 public:
  using Page::Page;
  // Closes an open page of the menu (its device back to mode 1, its buttons
  // shown); false when none was open.
  virtual bool LeaveOpenPage() { return false; }
  virtual void ShowMenu() {}
  // The window's refresh; `back` shows the window's Back button.
  virtual void RefreshMenu(const HardwareStatus& /*status*/, QWidget* /*back*/) {}
};

class StubSubContainer : public SubContainer {
  Q_OBJECT
 public:
  StubSubContainer(const QString& objectName, const QString& title, QWidget* parent);
};

// A menu of gauge buttons in the gauge grid, each opening a page in the
// menu's place (the gauge test and gauge calibration containers).
class GaugeMenu : public SubContainer {
  Q_OBJECT
 public:
  using SubContainer::SubContainer;
  void ShowMenu() override { ShowGaugeButtons(); }
  void ShowGaugeButtons();
  void HideGaugeButtons();
  QPushButton* ButtonById(int id) const;

 protected:
  QPushButton* AddGaugeButton(int id, const char* caption);
  std::map<int, QPushButton*> buttons_;
};

// The gauge test container: seventeen buttons and their pages (the
// warning panel's page from the factory, page::kWarnLcd, where it makes one).
class GaugeTestContainer : public GaugeMenu {
  Q_OBJECT
 public:
  GaugeTestContainer(PageContext& context, QWidget* parent, const PageFactory& factory = {});
  bool LeaveOpenPage() override;
  void RefreshMenu(const HardwareStatus& status, QWidget* back) override;

  // The page of a gauge block (the warning panel's stand-in for 1030).
  Page* PageOf(int block) const;
  GaugeTestPage* GaugePageOf(int block) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Open(const Gauge& gauge);

  PageContext& context_;
  std::map<int, Page*> pages_;  // by block
  bool initialised_ = false;
};

// The gauge firmware update page.
class GaugeUpdatePage : public Page {
  Q_OBJECT
 public:
  GaugeUpdatePage(PageContext& context, QWidget* parent);
  // Every cycle, visible or not: the four acting buttons follow their counts.
  void Refresh(const HardwareStatus& status) override;
  QPushButton* ButtonById(int id) const;
  // The status the last refresh saw (its role is the locality check's).
  std::shared_ptr<const HardwareStatus> status;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  PageContext& context_;
  std::map<int, QPushButton*> buttons_;
  bool initialised_ = false;
};

}  // namespace instruments
