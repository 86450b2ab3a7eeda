// The breaker trip pages of the console's main window: the C172 page (35
// breakers, dialog 136) and the DA42NG page (45 breakers, dialog 181). Each
// caption is green while its breaker's state is 0 and grey otherwise; a
// click sends the breaker's id to the host. The main window's status pass
// calls RefreshLiveValues from its own thread.
#pragma once
#include <functional>
#include <map>

#include "panels/widgets.h"
#include "skelvar/pages.h"
#include "skelvar/status.h"
#include "skelvar/ui.h"

namespace skelvar {
class HostClient;
}  // namespace skelvar

namespace panels {

using RecordGetter = std::function<const skelvar::HostStatusRecord*()>;

// Show, Hide, IsVisible and Move are the main window's page's: safe from
// any thread (widget work is carried to the GUI thread, the visibility asked
// for is answered at once).
class BreakerTripPage : public skelvar::StandInPage {
  Q_OBJECT
 public:
  // The status pass's refresh, from its thread.
  void RefreshLiveValues() override;

  // One refresh from the breaker states of a block (GUI thread).
  virtual void Apply(const BlockView& block) = 0;
  StateLabel* Caption(int control) const;
  // The cached state of breaker `id`.
  uint8_t State(int id) const;
  int BlockType() const { return blockType_; }

 protected:
  BreakerTripPage(skelvar::HostClient& client, RecordGetter record, int blockType, QWidget* parent);
  void AddCaption(int id, int control, const QString& text);
  void Trip(int id);

  skelvar::HostClient& client_;
  std::map<int, StateLabel*> captions_;  // by control
  std::map<int, uint8_t> states_;        // by breaker id

 private:
  RecordGetter record_;
  int blockType_;
};

class C172BreakerPage final : public BreakerTripPage {
  Q_OBJECT
 public:
  C172BreakerPage(skelvar::HostClient& client, RecordGetter record, QWidget* parent);
  // Every call, also while hidden.
  void Apply(const BlockView& block) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  bool initialised_ = false;
};

class Da42BreakerPage final : public BreakerTripPage {
  Q_OBJECT
 public:
  Da42BreakerPage(skelvar::HostClient& client, RecordGetter record, QWidget* parent);
  // Only while visible; a changed caption repaints at once.
  void Apply(const BlockView& block) override;
};

// The main window's maker of its breaker trip pages (ConsoleServices).
skelvar::MadePage MakeBreakerPage(int dialog, skelvar::SkelvarWindow& window, skelvar::HostClient& client);

}  // namespace panels
