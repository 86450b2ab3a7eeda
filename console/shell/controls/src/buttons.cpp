#include "consolecontrols/buttons.h"

#include <QPainter>
#include <QPainterPath>

CMButton::CMButton(QWidget* parent) : QPushButton(parent), m_hIcon(MarkIcon()) {}

CMButton::CMButton(const QString& text, QWidget* parent) : QPushButton(text, parent), m_hIcon(MarkIcon()) {}

void CMButton::SetMark(bool mark) {
  if (mark == m_bShowMark) return;
  m_bShowMark = mark;
  update();
}

QPixmap CMButton::MarkIcon() {
  QPixmap icon(16, 16);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x9A, 0x2A, 0x00), 1));
  p.setBrush(QColor(0xF2, 0x5C, 0x05));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  // An upward arrow: a newer version is there.
  QPainterPath arrow;
  arrow.moveTo(8, 3);
  arrow.lineTo(12.5, 8);
  arrow.lineTo(9.5, 8);
  arrow.lineTo(9.5, 13);
  arrow.lineTo(6.5, 13);
  arrow.lineTo(6.5, 8);
  arrow.lineTo(3.5, 8);
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  return icon;
}

void CMButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!m_bShowMark) return;
  QPainter p(this);
  p.drawPixmap(width() - 16, 0, 16, 16, m_hIcon);
}
