// Centres a top-level window's frame (title bar and borders included) on
// another window's frame, with or without a window manager.
//
// Where a window manager runs, a window's own frame is not known until the
// manager has framed the shown window (until then it reads as the client
// area), and a place given before is taken as the client's; the manager may
// also place a window as it maps it. So after CentreOn the place is checked
// again, every kCheckMs, until the shown and framed window stands centred,
// or for kSettleMs at most (where no manager runs the frame never becomes
// known; the first place is then already right), and with kMostMoves moves
// at most (a manager that keeps the window elsewhere is not fought).
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class FrameCentring : public QObject {
  Q_OBJECT

 public:
  static constexpr int kCheckMs = 20;
  static constexpr int kSettleMs = 5000;
  static constexpr int kMostMoves = 8;

  // `window`: the top-level window to place; it owns this object.
  explicit FrameCentring(QWidget* window);

  // Centres the window's frame on `frame` (screen coordinates) now and keeps
  // it there until it settled. GUI thread.
  void CentreOn(const QRect& frame);
  // The window is placed otherwise: the centring stops.
  void Stop();
  bool Settling() const { return timer_.isActive(); }

 private:
  void Place();

  QPointer<QWidget> window_;
  QRect target_;
  QTimer timer_;
  QElapsedTimer since_;
  int moves_ = 0;
};
