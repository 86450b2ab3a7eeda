/*
 * Draws push buttons whose caption breaks onto more lines when it is too wide, and lays a small
 * mark over the corner of those that have one set. CaptionWraps chooses between the style's own
 * painting and the wrapped one, and CaptionFits follows the same choice, so it measures the layout
 * that paintEvent picks. The mark is painted last, on top of the finished button.
 */
#include "consolecontrols/buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}  // namespace

QRect CaptionButton::CaptionArea(const QStyleOptionButton& option) const {
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this)
      .adjusted(kCaptionSpace, 0, -kCaptionSpace, 0);
}

bool CaptionButton::CaptionWraps() const {
  // A button with an icon stays with the style's painting: the wrapped caption is centred in the
  // whole area and would run across the icon.
  if (text().isEmpty() || !icon().isNull()) return false;
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect area = CaptionArea(option);
  return fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, text()).width() > area.width();
}

bool CaptionButton::CaptionFits() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect area = CaptionArea(option);
  const QFontMetrics fm = fontMetrics();
  if (!CaptionWraps()) {
    int width = fm.boundingRect(QRect(), Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull()) width += iconSize().width() + 4;
    return width <= area.width() && fm.height() <= area.height() + 2;
  }
  // The height of 10000 leaves room for as many lines as needed. A single word wider than the area
  // cannot be broken, so the width is checked too.
  const QRect need = fm.boundingRect(QRect(0, 0, area.width(), 10000), kWrapFlags, text());
  return need.width() <= area.width() && need.height() <= area.height() + 2;
}

void CaptionButton::paintEvent(QPaintEvent* event) {
  if (!CaptionWraps()) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // With its text emptied the option draws only the button itself; otherwise the caption would
  // show twice.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  style()->drawItemText(&painter, CaptionArea(option), kWrapFlags, option.palette, isEnabled(), caption,
                        QPalette::ButtonText);
}

CMButton::CMButton(QWidget* parent) : CaptionButton(parent), m_hIcon(MarkIcon()) {}

CMButton::CMButton(const QString& text, QWidget* parent) : CaptionButton(text, parent), m_hIcon(MarkIcon()) {}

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
  CaptionButton::paintEvent(event);
  if (!m_bShowMark) return;
  QPainter p(this);
  // On a button 100 pixels wide the mark starts at x 84.
  p.drawPixmap(width() - 16, 0, 16, 16, m_hIcon);
}
