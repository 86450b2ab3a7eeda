// One calibration page of the C172 panels and controls, drawn from its
// descriptor: a group per section with its prompt, wizard button, value
// label and (live sections) slider and value box. The handshakes run as
// jobs of the console's job thread, in order; while one is out the page is
// busy: its wizard buttons, slider boxes and live sends wait.
#pragma once
#include <QLineEdit>
#include <QScrollBar>

#include <memory>
#include <vector>

#include "gaugecal/section_machine.h"
#include "panels/calibration_tables.h"
#include "instruments/scroll_view.h"
#include "panels/widgets.h"

namespace panels {

class PanelCalibrationWidget final : public PanelPage {
  Q_OBJECT
 public:
  PanelCalibrationWidget(const PanelCalibrationPage& spec, instruments::PageContext& context, QWidget* parent);

  void Initialise() override;
  void Refresh(const instruments::HardwareStatus& status) override;
  bool Leave() override;

  // A press of section i's wizard button (what its click runs).
  void Press(size_t section);
  const gaugecal::SectionMachine& Machine(size_t section) const { return *sections_[section].machine; }
  size_t SectionCount() const { return sections_.size(); }
  bool Busy() const { return busy_ > 0; }
  QLineEdit* Edit(int id) const { return Get<QLineEdit>(id); }
  // The vertical bar of a page that scrolls (null on the others).
  QScrollBar* ScrollBar() const { return view_ != nullptr ? view_->Vertical() : nullptr; }
  const instruments::ScrollView* View() const { return view_; }
  const PanelCalibrationPage& Spec() const { return spec_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Section {
    const gaugecal::SectionDescriptor* d;
    std::unique_ptr<gaugecal::SectionMachine> machine;
    QPushButton* button = nullptr;
    QLabel* prompt = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* edit = nullptr;
    int cache = 0;   // the live setter's last value sent (-1: forgotten)
    int ticket = 0;  // the call outstanding; a result for an older one is dropped
  };

  void Apply(Section& s, const gaugecal::SectionOutcome& outcome);
  void Show(Section& s);
  void SendLive(Section& s, int position);
  void SendLamp(Section& s, gaugecal::Lamp lamp);
  void SendValue(const char* name, gaugecal::LiveFn fn, int value);
  // Resets the sections in `resetOrder` (only those not idle with
  // `runningOnly`) as Back does; true when that queued quits.
  bool ResetSections(bool runningOnly = false);

  const PanelCalibrationPage& spec_;
  std::vector<Section> sections_;
  std::vector<int> valueCache_;
  instruments::ScrollView* view_ = nullptr;  // a page taller than its place
  int busy_ = 0;
  bool unitOnline_ = false;  // the last refresh's block: unit once and connected
};

}  // namespace panels
