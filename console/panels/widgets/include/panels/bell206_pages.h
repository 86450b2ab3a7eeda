// The Bell 206 controls' pages of the hardware test window: the test and
// calibration menus, each with a pedals, cyclic and collective page. A menu's button opens its
// page and puts the device in test mode; a device whose count leaves 1
// closes its page and disables its button.
#pragma once
#include <array>

#include "panels/bell206_tables.h"
#include "panels/widgets.h"

class QPushButton;

namespace panels {

// A Bell 206 page: laid out from its size once initialised.
class BellPanelPage : public PanelPage {
  Q_OBJECT
 public:
  BellPanelPage(const char* name, instruments::PageContext& context, QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  virtual void LayOut(int w, int h) = 0;
};

// The menu of three buttons and their pages (pedals, cyclic, collective).
class BellMenu : public instruments::SubContainer {
  Q_OBJECT
 public:
  BellMenu(const std::vector<BellMenuRow>& rows, instruments::PageContext& context, QWidget* parent);
  bool LeaveOpenPage() override;
  void ShowMenu() override;
  void RefreshMenu(const instruments::HardwareStatus& status, QWidget* back) override;

  QPushButton* ButtonById(int id) const;
  instruments::Page* PageOf(BellPage page) const { return pages_[static_cast<size_t>(page)]; }

 protected:
  // Makes the pages, in creation order; call from the derived constructor.
  void Build(const std::array<BellPage, 3>& creation);
  virtual instruments::Page* MakePage(BellPage page) = 0;
  // Opening a page: after it is shown and initialised and the buttons are
  // hidden, before the mode command (the calibration pages reset their
  // sections). True when that queued jobs, so that the mode command follows
  // them on the job thread.
  virtual bool Opened(instruments::Page* /*page*/) { return false; }
  void resizeEvent(QResizeEvent* event) override;
  instruments::PageContext& context_;

 private:
  void Open(const BellMenuRow& row);
  void SetButtonsVisible(bool visible);
  const std::vector<BellMenuRow>& rows_;
  std::map<int, QPushButton*> buttons_;
  std::array<instruments::Page*, 3> pages_{};
  bool initialised_ = false;
};

class BellTestMenu final : public BellMenu {
  Q_OBJECT
 public:
  BellTestMenu(instruments::PageContext& context, QWidget* parent);

 protected:
  instruments::Page* MakePage(BellPage page) override;
};

// The calibration menu: opening a page resets its sections (each quits its
// device's calibrate mode) before the device is put in test mode.
class BellCalibrationMenu final : public BellMenu {
  Q_OBJECT
 public:
  BellCalibrationMenu(instruments::PageContext& context, QWidget* parent);

 protected:
  instruments::Page* MakePage(BellPage page) override;
  bool Opened(instruments::Page* page) override;
};

class BellPedalsTestPage final : public BellPanelPage {
  Q_OBJECT
 public:
  BellPedalsTestPage(instruments::PageContext& context, QWidget* parent);
  void Initialise() override;
  void Refresh(const instruments::HardwareStatus& status) override;

 protected:
  void LayOut(int w, int h) override;

 private:
  int cache_ = 0;
};

class BellCyclicTestPage final : public BellPanelPage {
  Q_OBJECT
 public:
  BellCyclicTestPage(instruments::PageContext& context, QWidget* parent);
  void Initialise() override;
  void Refresh(const instruments::HardwareStatus& status) override;

 protected:
  void LayOut(int w, int h) override;

 private:
  int pitchCache_ = 0;
  int rollCache_ = 0;
};

class BellCollectiveTestPage final : public BellPanelPage {
  Q_OBJECT
 public:
  BellCollectiveTestPage(instruments::PageContext& context, QWidget* parent);
  void Initialise() override;
  void Refresh(const instruments::HardwareStatus& status) override;

 protected:
  void LayOut(int w, int h) override;

 private:
  int propPitchCache_ = 0;
  int throttleCache_ = 0;
};

}  // namespace panels
