// The controls the panel pages are drawn with, and their common page base.
#pragma once
#include <QLabel>
#include <QProgressBar>
#include <QSlider>

#include <functional>
#include <map>
#include <string>

#include "instruments/commands.h"
#include "instruments/pages.h"
#include "panels/page_core.h"

class QPushButton;
class QGroupBox;

namespace panels {

QColor ToQColor(Colour colour);

// A label painted on a solid background in its colour (Default: the
// window's own background).
class StateLabel : public QLabel {
  Q_OBJECT
 public:
  explicit StateLabel(const QString& text, QWidget* parent = nullptr);
  // Sets the text again (also when it is the same) and the colour.
  void Show(const QString& text, Colour colour);
  void SetColour(Colour colour);
  Colour CurrentColour() const { return colour_; }
  int paints = 0;  // paint events (tests)

 signals:
  // A click on the label (every state label reports clicks).
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void FitTextColour();
  bool HasLongWord() const;

  Colour colour_ = Colour::Default;
  bool whiteText_ = false;
};

// A progress bar that behaves like the Win32 one: a position outside the
// range is clamped into it (QProgressBar ignores such a value), a new range
// clamps the position, and a range whose ends are crossed is kept as given.
class PanelBar : public QProgressBar {
  Q_OBJECT
 public:
  PanelBar(Qt::Orientation orientation, QWidget* parent = nullptr);
  void SetBarRange(int lower, int upper);
  void SetPos(int position);
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Pos() const { return pos_; }

 private:
  void Show();
  int lower_ = 0;
  int upper_ = 100;
  int pos_ = 0;
};

// A slider as the pages use it: vertical ones have their minimum at the top;
// it moves (and its position is sent by the next refresh) while dragged.
class PanelSlider : public QSlider {
  Q_OBJECT
 public:
  PanelSlider(Qt::Orientation orientation, int lower, int upper, int start, QWidget* parent = nullptr);
};

// The base of the panel pages: controls named by their ids (unique within
// the page), a layout that puts each control at its designed place scaled
// to the page's size, the state labels of the page's table, and the sends.
class PanelPage : public instruments::Page {
  Q_OBJECT
 public:
  PanelPage(const char* name, instruments::PageContext& context, QSize design, QWidget* parent);

  QWidget* Control(int id) const;
  template <typename T>
  T* Get(int id) const {
    return qobject_cast<T*>(Control(id));
  }
  StateLabel* Label(int id) const { return Get<StateLabel>(id); }
  QPushButton* Button(int id) const;
  PanelBar* Bar(int id) const { return Get<PanelBar>(id); }
  QSlider* Slider(int id) const { return Get<QSlider>(id); }
  const LabelSet& Labels() const { return labels_; }
  bool Initialised() const { return initialised_; }

 protected:
  // Names `w` by `id`, places it at its designed rectangle.
  template <typename T>
  T* Add(int id, T* w, QRect at) {
    Register(id, w, at);
    return w;
  }
  StateLabel* AddLabel(int id, const QString& text, QRect at);
  QLabel* AddCaption(int id, const QString& text, QRect at);
  QPushButton* AddButton(int id, const QString& text, QRect at, std::function<void()> onClick);
  QGroupBox* AddGroup(int id, const QString& text, QRect at);
  PanelBar* AddBar(int id, Qt::Orientation orientation, QRect at);
  PanelSlider* AddSlider(int id, Qt::Orientation orientation, int lower, int upper, int start, QRect at);
  // A widget placed without an id of its own.
  void Place(QWidget* w, QRect at);

  // The state labels: creates them from the table (placed by `at`).
  void BindLabels(std::vector<LabelBinding> bindings, const std::function<QRect(int control)>& at);
  // Shows the labels a LabelSet pass changed.
  void ShowLabels(const std::vector<int>& controls);
  void RefreshLabels(const instruments::HardwareStatus& status);

  // Sends a library command while the client is open (results are not
  // looked at); recorded and logged as "<export> <value>".
  void Send(const instruments::ValueCommand& command, int64_t value);
  void SendPlain(const char* name, int (*call)(ControlClient*));

  void resizeEvent(QResizeEvent* event) override;
  void Layout();

  instruments::PageContext& context_;
  LabelSet labels_;
  bool initialised_ = false;

 private:
  void Register(int id, QWidget* w, QRect at);
  QSize design_;
  std::map<int, QWidget*> controls_;
  std::vector<std::pair<QWidget*, QRect>> places_;
};

// The value command of a library export that takes one value of type T.
#define PANELS_VALUE(fn, T) \
  instruments::ValueCommand { "HLMK_" #fn, [](ControlClient* h, int64_t v) { return HLMK_##fn(h, static_cast<T>(v)); } }

}  // namespace panels
