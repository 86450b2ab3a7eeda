// The scroll view of a page whose content is larger than its place in the
// hardware test window: scroll bars of the page's own along its right and
// bottom edges, shown while the content does not fit beside them (a bar
// with a fixed range always), moving the content by the page's own steps.
// The content is either the controls the page made (each moved from where
// it was made) or one canvas widget.
//
//   auto* view = new ScrollView(this, config);  // after the controls are made
//   view->Adopt();                              // they scroll now
#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <utility>
#include <vector>

#include "instruments/scroll.h"

class QScrollBar;
class QWheelEvent;
class QWidget;

namespace instruments {

class ScrollView : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBarThickness = 16;

  // The view of `page`: it follows the page's size and takes the wheel
  // turned over the page.
  ScrollView(QWidget* page, const ScrollConfig& config);

  // Every control the page made so far scrolls, each from where it is.
  void Adopt();
  // Every control the page made so far moves onto a plain canvas of the
  // content's size, which scrolls.
  void AdoptOnCanvas();
  // `canvas` (a child of the page) scrolls, from the origin.
  void SetCanvas(QWidget* canvas);

  // The ranges from the page's size (the origin again if so configured).
  void Update();
  // A content of a new size (the origin again).
  void SetExtent(QSize extent);
  // Where the content's origin sits in the view at scroll position 0 (a
  // page with room to spare may set its content off the corner).
  void SetOffset(QPoint offset);
  const ScrollConfig& Config() const { return config_; }
  // What the bar's `move` does.
  void Move(Qt::Orientation orientation, ScrollMove move);
  // A wheel turn over the page; false when the page's wheel does not scroll.
  bool Wheel(QWheelEvent* event);

  QScrollBar* Horizontal() const { return h_; }
  QScrollBar* Vertical() const { return v_; }
  // The canvas (null when the controls scroll one by one).
  QWidget* Canvas() const { return canvas_; }
  // The part of the page beside the shown bars.
  QSize ViewSize() const;
  // The content's offset: the bars' positions.
  QPoint Origin() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScrollBar* MakeBar(Qt::Orientation orientation);
  const ScrollAxis& AxisOf(const QScrollBar* bar) const;
  void Follow();

  QWidget* page_;
  ScrollConfig config_;
  QScrollBar* h_;
  QScrollBar* v_;
  QWidget* canvas_ = nullptr;
  std::vector<std::pair<QPointer<QWidget>, QPoint>> content_;  // each with its place at the origin
  QPoint offset_;
  WheelNotches wheelH_, wheelV_;
};

}  // namespace instruments
