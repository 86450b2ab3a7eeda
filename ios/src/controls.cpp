/*
 * Three widget helpers: a four-part address entry, a sorted drop-down of hosts, and an event
 * filter that shows long names in wrapped tooltips. The address entry joins four line edits and
 * moves the focus between them from two places, the textEdited handler and the key filter. The
 * drop-down stores each entry's full text as tooltip data, because its own painting and its list
 * may cut the text. The tooltip filter turns a tooltip event into lines that fit the screen under
 * the pointer.
 */
#include "ios/controls.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QToolTip>

#include <algorithm>

namespace ios {

IpAddressField::IpAddressField(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto* f = new QLineEdit(this);
    f->setObjectName(QStringLiteral("field%1").arg(i));
    f->setValidator(new QIntValidator(0, 255, f));
    f->setMaxLength(3);
    f->setAlignment(Qt::AlignCenter);
    f->setFixedWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);
    f->installEventFilter(this);
    fields_[i] = f;
    layout->addWidget(f);
    if (i + 1 < fields_.size()) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->setAlignment(Qt::AlignCenter);
      layout->addWidget(dot);
    }
    // A number over 255 becomes 255, as the Windows control corrects it.
    connect(f, &QLineEdit::editingFinished, f, [f] {
      if (f->text().toInt() > 255) f->setText(QStringLiteral("255"));
    });
    // textEdited comes from typing, not from setText, so SetText can fill three-digit parts
    // without moving the focus.
    connect(f, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      if (text.size() == 3 && i + 1 < fields_.size()) {
        fields_[i + 1]->setFocus();
        fields_[i + 1]->selectAll();
      }
    });
  }
  layout->addStretch(1);
  setFocusProxy(fields_[0]);
}

QString IpAddressField::Text() const {
  QStringList parts;
  for (QLineEdit* f : fields_) parts << QString::number(f->text().isEmpty() ? 0 : std::min(f->text().toInt(), 255));
  return parts.join(QLatin1Char('.'));
}

bool IpAddressField::SetText(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  bool ok = parts.size() == 4;
  for (int i = 0; ok && i < 4; ++i) {
    bool number = false;
    const int v = parts[i].toInt(&number);
    ok = number && v >= 0 && v <= 255;
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    fields_[i]->setText(ok ? QString::number(parts[static_cast<qsizetype>(i)].toInt()) : QString());
  }
  return ok;
}

void IpAddressField::Clear() {
  for (QLineEdit* f : fields_) f->clear();
}

bool IpAddressField::IsBlank() const {
  for (QLineEdit* f : fields_) {
    if (!f->text().isEmpty()) return false;
  }
  return true;
}

bool IpAddressField::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (watched != fields_[i]) continue;
    // Typing "192." fills a field, which already moves on at the third digit; the period then
    // lands in the next field. If that one is empty the key is swallowed without a move, so no
    // field is skipped. In the last field the key goes on to the line edit.
    if ((key->key() == Qt::Key_Period || key->key() == Qt::Key_Space) && i + 1 < fields_.size()) {
      if (!fields_[i]->text().isEmpty()) {
        fields_[i + 1]->setFocus();
        fields_[i + 1]->selectAll();
      }
      return true;
    }
    // Backspace in an empty field only steps back and puts the cursor after the last digit; the
    // next press deletes it.
    if (key->key() == Qt::Key_Backspace && fields_[i]->text().isEmpty() && i > 0) {
      fields_[i - 1]->setFocus();
      fields_[i - 1]->end(false);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

HostSelector::HostSelector(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setInsertPolicy(QComboBox::NoInsert);
  // The layout gives the selector its width, whatever its entries.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(16);
  view()->setTextElideMode(Qt::ElideMiddle);
  connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(currentText()); });
}

// Keeps the list sorted without regard to case. A text equal to an existing one goes after it:
// "ALPHA" added to "alpha", "Bravo" lands at index 1. Duplicates are not refused here.
void HostSelector::AddEntry(const QString& text) {
  int at = 0;
  while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
  // Inserting keeps the current entry current; an empty selector gets none.
  const bool wasEmpty = count() == 0;
  insertItem(at, text);
  setItemData(at, text, Qt::ToolTipRole);
  if (wasEmpty) setCurrentIndex(-1);
}

void HostSelector::showPopup() {
  QComboBox::showPopup();
  // The list is made as wide as its longest entry; it is held to the
  // selector's own width or kPopupWidth, and its long entries are cut.
  QWidget* popup = view()->window();
  const int most = std::max(width(), kPopupWidth);
  // Without the check against window(), a view that has no popup window of its own would get the
  // whole main window resized.
  if (popup != nullptr && popup != window() && popup->width() > most) {
    const int left = mapToGlobal(QPoint(0, 0)).x();
    popup->setGeometry(left, popup->y(), most, popup->height());
  }
}

// Does the combo box's painting by hand so that the text can be cut in the middle, which keeps
// both the start and the end of a name visible.
void HostSelector::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The 2 and 4 pixels are spacing around text and icon. A very narrow field would make the room
  // negative, so it is held at 0 below.
  int room = field.width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, std::max(room, 0));
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// Matches case exactly, unlike the sort order, so "Sim" and "sim" are different entries. Gives the
// first match, or -1.
int HostSelector::FindExact(const QString& text) const {
  for (int i = 0; i < count(); ++i) {
    if (itemText(i) == text) return i;
  }
  return -1;
}

bool HostSelector::RemoveEntry(const QString& text) {
  const int at = FindExact(text);
  if (at < 0) return false;
  const bool wasCurrent = at == currentIndex();
  removeItem(at);
  // Qt makes a neighbouring entry current when the current one is removed; clearing the index
  // keeps another host from being selected unasked.
  if (wasCurrent) setCurrentIndex(-1);
  return true;
}

void ScreenTips::Install(std::initializer_list<QWidget*> widgets) {
  if (widgets.size() == 0) return;
  auto* tips = new ScreenTips(*widgets.begin());
  for (QWidget* w : widgets) w->installEventFilter(tips);
}

// Fills each line until the next character would pass the width: with room for four equal
// characters, "ABCDEFGHIJ" gives "ABCD", "EFGH", "IJ". A character wider than the room still gets
// a line of its own, and an empty text gives one empty line.
QStringList ScreenTips::Lines(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  // Whole characters (a base with its marks, a surrogate pair) stay on one
  // line.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
    const QString piece = text.mid(start, end - start);
    start = end;
    if (!line.isEmpty() && metrics.horizontalAdvance(line + piece) > width) {
      lines << line;
      line.clear();
    }
    line += piece;
  }
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

QString ScreenTips::Fit(const QString& text, const QFontMetrics& metrics, int width) {
  // Rich text, so that a name holding "<b>" shows as typed; the lines break
  // only where given (not at the name's hyphens).
  QStringList lines = Lines(text, metrics, width);
  // Escaping comes after the split; done before it, "&lt;" would be measured as four characters
  // and could be broken across lines.
  for (QString& line : lines) line = line.toHtmlEscaped();
  return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

int ScreenTips::RoomAt(const QPoint& globalPos) {
  QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kMostTipWidth;
  // Never below 1, even on a screen narrower than its two margins.
  return std::max(std::min(kMostTipWidth, screen->availableGeometry().width() - 2 * kScreenMargin), 1);
}

bool ScreenTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);
  const auto* help = static_cast<QHelpEvent*>(event);
  QString text;
  QRect area;
  auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
  // Item views send tooltip events to their viewport, so the text comes from the item under the
  // pointer. Its rectangle goes to showText, which hides the tip once the pointer leaves that
  // item. Between items the index is invalid and the text empty.
  if (view != nullptr && view->viewport() == widget) {
    const QModelIndex index = view->indexAt(help->pos());
    text = index.data(Qt::ToolTipRole).toString();
    area = view->visualRect(index);
  } else {
    text = widget->toolTip();
  }
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The tip's own frame and margins beside the lines.
  constexpr int kTipFrame = 12;
  const QFontMetrics metrics(QToolTip::font());
  QToolTip::showText(help->globalPos(), Fit(text, metrics, RoomAt(help->globalPos()) - kTipFrame), widget, area);
  return true;
}

}  // namespace ios
