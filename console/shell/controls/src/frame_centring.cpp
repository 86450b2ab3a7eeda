#include "consolecontrols/frame_centring.h"

#include <QWindow>

FrameCentring::FrameCentring(QWidget* window) : QObject(window), window_(window) {
  timer_.setInterval(kCheckMs);
  connect(&timer_, &QTimer::timeout, this, &FrameCentring::Place);
}

void FrameCentring::CentreOn(const QRect& frame) {
  target_ = frame;
  moves_ = 0;
  since_.start();
  timer_.start();
  Place();
}

void FrameCentring::Stop() { timer_.stop(); }

void FrameCentring::Place() {
  if (window_ == nullptr) {
    Stop();
    return;
  }
  const QRect frame = window_->frameGeometry();
  const QPoint wanted(target_.x() + (target_.width() - frame.width()) / 2,
                      target_.y() + (target_.height() - frame.height()) / 2);
  if (frame.topLeft() != wanted) {
    if (moves_ == kMostMoves) {
      Stop();
      return;
    }
    // A window's position is that of its frame.
    window_->move(wanted);
    ++moves_;
  } else {
    // Settled once the window manager framed the shown window where it
    // belongs (a manager places a window before it shows it).
    const QWindow* handle = window_->windowHandle();
    const bool shown = window_->isVisible() && handle != nullptr && handle->isExposed();
    const bool framed = frame != window_->geometry();
    if (shown && framed) {
      Stop();
      return;
    }
  }
  if (since_.elapsed() >= kSettleMs) Stop();
}
