/*
 * Shows message boxes for callers on any thread. Ask compares the calling thread with the one this
 * object lives on and, when they differ, hands Show over to that thread's event loop.
 */
#include "consolecontrols/qt_confirmer.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

using skelvar::MessageAnswer;
using skelvar::MessageButtons;

QtConfirmer::QtConfirmer(QWidget* owner, QObject* parent) : QObject(parent), owner_(owner) {}

MessageAnswer QtConfirmer::Ask(const std::string& text, const std::string& caption, MessageButtons buttons) {
  const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QString c = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  if (QThread::currentThread() == thread()) return Show(t, c, buttons);
  if (buttons == MessageButtons::Ok) {
    // The texts are captured by value because Ask may have returned by the time this runs.
    QMetaObject::invokeMethod(this, [this, t, c] { Show(t, c, MessageButtons::Ok); }, Qt::QueuedConnection);
    return MessageAnswer::Ok;
  }
  MessageAnswer answer = MessageAnswer::Cancel;
  // References are enough here, as the caller is blocked until Show is done. On the object's own
  // thread this wait would deadlock, which the early return above rules out.
  QMetaObject::invokeMethod(this, [&] { answer = Show(t, c, buttons); }, Qt::BlockingQueuedConnection);
  return answer;
}

MessageAnswer QtConfirmer::Show(const QString& text, const QString& caption, MessageButtons buttons) {
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::Information;
  if (buttons == MessageButtons::OkCancel) standard = QMessageBox::Ok | QMessageBox::Cancel;
  if (buttons == MessageButtons::YesNo) {
    standard = QMessageBox::Yes | QMessageBox::No;
    icon = QMessageBox::Question;
  }
  // The caption is matched whole and after the buttons, so a Yes/No box captioned "ERROR" gets the
  // critical icon instead of the question mark.
  if (caption.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0 ||
      caption.compare(QLatin1String("errors"), Qt::CaseInsensitive) == 0) {
    icon = QMessageBox::Critical;
  } else if (caption.compare(QLatin1String("warning"), Qt::CaseInsensitive) == 0) {
    icon = QMessageBox::Warning;
  }
  QMessageBox box(icon, caption, text, standard, owner_.data());
  switch (box.exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return MessageAnswer::Ok;
  }
}
