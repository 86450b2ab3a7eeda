// What a person would find wrong by eye in a window as it is drawn, checked
// by font metrics and geometry:
// - a text its control cuts (a label, a button's caption, a check box, a
//   group box's title, a combo box's choice, an item or a header of a list
//   or tree: every line whole, in width and height);
// - a control that does not lie inside the widget it sits in (unless that
//   widget is a scroll area's viewport); in a page that scrolls its content
//   with scroll bars of its own, a control its bars cannot bring whole into
//   view beside them;
// - two sibling controls drawn over each other (a label by the text it
//   draws, so a caption that runs into a button counts), or a control
//   that crosses the frame of a sibling group box.
// Only widgets shown on screen count. Each fault is one line naming the
// widgets by their object names from the checked window down.
//
//   const std::vector<std::string> faults = skelvar::testing::LayoutFaults(window);
//   EXPECT_TRUE(faults.empty()) << skelvar::testing::Lines(faults);
#pragma once
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "consolecontrols/buttons.h"

namespace skelvar::testing {

struct LayoutCheck {
  // Widgets left out, with everything inside them.
  std::function<bool(const QWidget*)> skip;
};

namespace layout_detail {

inline QString NameOf(const QWidget* w) {
  QString name = w->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
  QString text;
  if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
  if (!text.isEmpty()) name += " \"" + text.left(60) + "\"";
  return name;
}

inline std::string PathOf(const QWidget* w, const QWidget* root) {
  QStringList parts;
  for (const QWidget* p = w; p != nullptr && p != root; p = p->parentWidget()) parts.prepend(NameOf(p));
  return (NameOf(root) + (parts.isEmpty() ? QString() : " / " + parts.join(" / "))).toStdString();
}

inline bool Shown(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

inline bool IsRichText(const QLabel* l) {
  return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// How a plain label lays its text out (a label with the property
// "breaksLongWords" breaks a word too long for it where it must).
inline int TextFlags(const QLabel* l) {
  int flags = static_cast<int>(l->alignment());
  if (l->property("breaksLongWords").toBool()) {
    const QFontMetrics fm(l->font());
    for (const QString& word : l->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (fm.horizontalAdvance(word) > l->contentsRect().width()) return flags | Qt::TextWrapAnywhere;
    }
  }
  return l->wordWrap() ? flags | Qt::TextWordWrap : flags;
}

// The room a label has for its text, in its own coordinates.
inline QRect TextArea(const QLabel* l) {
  const int m = l->margin();
  return l->contentsRect().adjusted(m, m, -m, -m);
}

// Where a label's text lies, laid out in its room, in the label's own
// coordinates (it may reach beyond the room when it does not fit).
inline QRect TextRect(const QLabel* l) {
  const QRect area = TextArea(l);
  if (!IsRichText(l)) return QFontMetrics(l->font()).boundingRect(area, TextFlags(l), l->text());
  QTextDocument doc;
  doc.setDefaultFont(l->font());
  doc.setDocumentMargin(0);
  doc.setHtml(l->text());
  if (l->wordWrap()) doc.setTextWidth(area.width());
  const QSize size(static_cast<int>(doc.idealWidth() + 0.99), static_cast<int>(doc.size().height() + 0.99));
  return QStyle::alignedRect(l->layoutDirection(), l->alignment(), size, area);
}

// Where a label draws, in its own coordinates: its text, or the whole label
// when it fills a background or draws a frame.
inline QRect LabelInk(const QLabel* l) {
  if (l->autoFillBackground() || l->frameShape() != QFrame::NoFrame || !l->styleSheet().isEmpty() ||
      l->inherits("panels::StateLabel")) {
    return l->rect();
  }
  return TextRect(l);
}

inline void CheckLabel(const QLabel* l, const QWidget* root, std::vector<std::string>& faults) {
  if (l->text().isEmpty() || !l->pixmap().isNull()) return;
  const QRect area = TextArea(l);
  const QSize need = TextRect(l).size();
  if (need.width() > area.width() + 1 || need.height() > area.height() + 2) {
    faults.push_back(PathOf(l, root) + ": the text needs " + std::to_string(need.width()) + " x " +
                     std::to_string(need.height()) + ", has " + std::to_string(area.width()) + " x " +
                     std::to_string(area.height()));
  }
}

inline void CheckButton(const QAbstractButton* b, const QWidget* root, std::vector<std::string>& faults) {
  if (b->text().isEmpty()) return;
  if (const auto* caption = qobject_cast<const CaptionButton*>(b)) {
    if (!caption->CaptionFits()) faults.push_back(PathOf(b, root) + ": the caption does not fit");
    return;
  }
  if (qobject_cast<const QCheckBox*>(b) != nullptr || qobject_cast<const QRadioButton*>(b) != nullptr) {
    const QSize need = b->sizeHint();
    if (need.width() > b->width() + 1 || need.height() > b->height() + 4) {
      faults.push_back(PathOf(b, root) + ": needs " + std::to_string(need.width()) + " x " +
                       std::to_string(need.height()) + ", has " + std::to_string(b->width()) + " x " +
                       std::to_string(b->height()));
    }
    return;
  }
  QStyleOptionButton option;
  option.initFrom(b);
  option.text = b->text();
  option.icon = b->icon();
  option.iconSize = b->iconSize();
  const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
  QString shown = b->text();
  shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove('&').replace('\x01', '&');
  const QFontMetrics fm(b->font());
  int width = fm.horizontalAdvance(shown) + 2 * CaptionButton::kCaptionSpace;
  if (!b->icon().isNull()) width += b->iconSize().width() + 4;
  if (width > contents.width() || fm.height() > contents.height() + 2) {
    faults.push_back(PathOf(b, root) + ": the caption needs " + std::to_string(width) + " x " +
                     std::to_string(fm.height()) + ", has " + std::to_string(contents.width()) + " x " +
                     std::to_string(contents.height()));
  }
}

inline void CheckGroup(const QGroupBox* g, const QWidget* root, std::vector<std::string>& faults) {
  if (g->title().isEmpty()) return;
  const int need = QFontMetrics(g->font()).horizontalAdvance(g->title()) + 12;
  if (need > g->width()) {
    faults.push_back(PathOf(g, root) + ": the title needs " + std::to_string(need) + ", has " +
                     std::to_string(g->width()));
  }
}

inline void CheckCombo(const QComboBox* c, const QWidget* root, std::vector<std::string>& faults) {
  if (c->currentText().isEmpty()) return;
  QStyleOptionComboBox option;
  option.initFrom(c);
  option.editable = c->isEditable();
  option.currentText = c->currentText();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
  const int need = QFontMetrics(c->font()).horizontalAdvance(c->currentText()) + 4;
  if (need > field.width()) {
    faults.push_back(PathOf(c, root) + ": the choice \"" + c->currentText().toStdString() + "\" needs " +
                     std::to_string(need) + ", has " + std::to_string(field.width()));
  }
}

inline bool Wraps(const QAbstractItemView* v) {
  if (const auto* tree = qobject_cast<const QTreeView*>(v)) return tree->wordWrap();
  if (const auto* table = qobject_cast<const QTableView*>(v)) return table->wordWrap();
  if (const auto* list = qobject_cast<const QListView*>(v)) return list->wordWrap();
  return false;
}

// Every item text on screen whole: inside its cell, and the cell inside the
// viewport (a tree's deep items are not cut at the right edge).
inline void CheckItemView(const QAbstractItemView* v, const QWidget* root, std::vector<std::string>& faults) {
  const QAbstractItemModel* model = v->model();
  if (model == nullptr) return;
  const QRect viewport = v->viewport()->rect();
  const auto* tree = qobject_cast<const QTreeView*>(v);
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
      for (int column = 0; column < model->columnCount(parent); ++column) {
        const QModelIndex index = model->index(row, column, parent);
        const QRect cell = v->visualRect(index);
        if (!cell.isValid() || !cell.intersects(viewport)) continue;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics fm(font.isValid() ? font.value<QFont>() : v->font());
        const int pad = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        QRect need;
        if (Wraps(v)) {
          need = fm.boundingRect(QRect(0, 0, cell.width() - pad, 10000), Qt::TextWordWrap, text);
        } else {
          need = fm.boundingRect(QRect(0, 0, 10000, 10000), 0, text);
        }
        const int right = cell.left() + need.width() + pad;
        if (need.width() + pad > cell.width() + 1 || need.height() > cell.height() + 1 ||
            right > viewport.right() + 2) {
          faults.push_back(PathOf(v, root) + ": the item \"" + text.toStdString() + "\" needs " +
                           std::to_string(need.width() + pad) + " x " + std::to_string(need.height()) +
                           " from x " + std::to_string(cell.left()) + ", has " + std::to_string(cell.width()) +
                           " x " + std::to_string(cell.height()) + " in a view " +
                           std::to_string(viewport.width()) + " wide");
        }
      }
      if (tree != nullptr && tree->isExpanded(model->index(row, 0, parent))) walk(model->index(row, 0, parent));
    }
  };
  walk(v->rootIndex());
}

inline void CheckHeader(const QHeaderView* h, const QWidget* root, std::vector<std::string>& faults) {
  const QAbstractItemModel* model = h->model();
  if (model == nullptr) return;
  const QFontMetrics fm(h->font());
  for (int section = 0; section < h->count(); ++section) {
    if (h->isSectionHidden(section)) continue;
    const QString text = model->headerData(section, h->orientation(), Qt::DisplayRole).toString();
    const int need = fm.horizontalAdvance(text) + 8;
    if (!text.isEmpty() && need > h->sectionSize(section)) {
      faults.push_back(PathOf(h, root) + ": the heading \"" + text.toStdString() + "\" needs " +
                       std::to_string(need) + ", has " + std::to_string(h->sectionSize(section)));
    }
  }
}

// A control a person reads or works (not a page, frame or group).
inline bool IsControl(const QWidget* w) {
  if (const auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty() || !l->pixmap().isNull();
  return qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QComboBox*>(w) != nullptr ||
         (qobject_cast<const QAbstractSlider*>(w) != nullptr && qobject_cast<const QScrollBar*>(w) == nullptr) ||
         qobject_cast<const QProgressBar*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr;
}

// What of a control is drawn, in its parent's coordinates.
inline QRect DrawnArea(const QWidget* w) {
  if (const auto* l = qobject_cast<const QLabel*>(w); l != nullptr && l->pixmap().isNull()) {
    return LabelInk(l).translated(w->pos());
  }
  if (qobject_cast<const QCheckBox*>(w) != nullptr || qobject_cast<const QRadioButton*>(w) != nullptr) {
    // The mark and its text, from the left, in the middle of the height.
    const QSize need = w->sizeHint().boundedTo(w->size());
    return QRect(QPoint(0, (w->height() - need.height()) / 2), need).translated(w->pos());
  }
  return w->geometry();
}

// The parent is a scroll area's viewport: its content may lie outside it.
inline bool InScrollArea(const QWidget* parent) {
  return qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr;
}

// The scroll bars a page keeps for its own content (shown ones only).
struct OwnBars {
  const QScrollBar* horizontal = nullptr;
  const QScrollBar* vertical = nullptr;
  bool Any() const { return horizontal != nullptr || vertical != nullptr; }
};

inline OwnBars OwnScrollBars(const QWidget* parent) {
  OwnBars bars;
  for (QObject* o : parent->children()) {
    const auto* bar = qobject_cast<const QScrollBar*>(o);
    if (bar == nullptr || !Shown(bar)) continue;
    (bar->orientation() == Qt::Horizontal ? bars.horizontal : bars.vertical) = bar;
  }
  return bars;
}

// What a page with scroll bars of its own can bring into view, in the
// coordinates of its content (the view at scroll position 0): the view
// beside the bars, widened by how far each bar goes.
inline QRect ReachOf(const QWidget* parent, const OwnBars& bars) {
  const int viewWidth = bars.vertical != nullptr ? bars.vertical->x() : parent->width();
  const int viewHeight = bars.horizontal != nullptr ? bars.horizontal->y() : parent->height();
  const int across = bars.horizontal != nullptr ? bars.horizontal->maximum() : 0;
  const int down = bars.vertical != nullptr ? bars.vertical->maximum() : 0;
  return QRect(0, 0, viewWidth + across, viewHeight + down);
}

// Where a child of such a page lies in the page's content: a control
// whole, a plain container (a canvas) by what it holds.
inline QRect InContent(const QWidget* w, const OwnBars& bars) {
  const bool container = w->metaObject() == &QWidget::staticMetaObject && !w->childrenRect().isEmpty();
  const QRect drawn = container ? w->childrenRect().translated(w->pos()) : w->geometry();
  return drawn.translated(bars.horizontal != nullptr ? bars.horizontal->value() : 0,
                          bars.vertical != nullptr ? bars.vertical->value() : 0);
}

}  // namespace layout_detail

inline std::vector<std::string> LayoutFaults(const QWidget* root, const LayoutCheck& check = {}) {
  using namespace layout_detail;
  std::vector<std::string> faults;
  std::function<void(const QWidget*)> visit = [&](const QWidget* parent) {
    std::vector<const QWidget*> shown;
    for (QObject* o : parent->children()) {
      const auto* w = qobject_cast<const QWidget*>(o);
      if (w == nullptr || w->isWindow() || !Shown(w)) continue;
      if (check.skip && check.skip(w)) continue;
      shown.push_back(w);
    }
    const bool inArea = InScrollArea(parent);
    const OwnBars bars = OwnScrollBars(parent);
    const QRect reach = bars.Any() ? ReachOf(parent, bars) : QRect();
    for (const QWidget* w : shown) {
      if (const auto* l = qobject_cast<const QLabel*>(w)) CheckLabel(l, root, faults);
      if (const auto* b = qobject_cast<const QAbstractButton*>(w)) CheckButton(b, root, faults);
      if (const auto* g = qobject_cast<const QGroupBox*>(w)) CheckGroup(g, root, faults);
      if (const auto* c = qobject_cast<const QComboBox*>(w)) CheckCombo(c, root, faults);
      if (const auto* v = qobject_cast<const QAbstractItemView*>(w)) CheckItemView(v, root, faults);
      if (const auto* h = qobject_cast<const QHeaderView*>(w)) CheckHeader(h, root, faults);
      if (inArea || w == bars.horizontal || w == bars.vertical) continue;
      if (bars.Any()) {
        // Scrolled content: every child comes whole into view somewhere
        // between the bars' ends, beside the bars.
        const QRect g = InContent(w, bars);
        if (!reach.adjusted(-1, -1, 1, 1).contains(g)) {
          faults.push_back(PathOf(w, root) + ": at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                           std::to_string(g.width()) + " x " + std::to_string(g.height()) +
                           " of the content, beyond the " + std::to_string(reach.width()) + " x " +
                           std::to_string(reach.height()) + " its scroll bars reach");
        }
      } else if (!parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry())) {
        const QRect g = w->geometry();
        faults.push_back(PathOf(w, root) + ": at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                         std::to_string(g.width()) + " x " + std::to_string(g.height()) + ", outside its " +
                         std::to_string(parent->width()) + " x " + std::to_string(parent->height()) + " parent");
      }
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const QWidget* a = shown[i];
        const QWidget* b = shown[j];
        const auto* groupA = qobject_cast<const QGroupBox*>(a);
        const auto* groupB = qobject_cast<const QGroupBox*>(b);
        if (groupA != nullptr || groupB != nullptr) {
          // A group box frames the sibling controls inside it.
          const QGroupBox* group = groupA != nullptr ? groupA : groupB;
          const QWidget* other = groupA != nullptr ? b : a;
          if (!IsControl(other)) continue;
          const QRect drawn = DrawnArea(other);
          if (drawn.intersects(group->geometry()) && !group->geometry().adjusted(-1, -1, 1, 1).contains(drawn)) {
            faults.push_back(PathOf(other, root) + ": crosses the frame of " + PathOf(group, root));
          }
          continue;
        }
        if (!IsControl(a) || !IsControl(b)) continue;
        // A label's text keeps 2 pixels from the other controls beside it.
        const bool labelA = qobject_cast<const QLabel*>(a) != nullptr;
        const bool labelB = qobject_cast<const QLabel*>(b) != nullptr;
        const int airA = labelA && !labelB ? 2 : 0;
        const int airB = labelB && !labelA ? 2 : 0;
        const QRect common =
            DrawnArea(a).adjusted(-airA, 0, airA, 0).intersected(DrawnArea(b).adjusted(-airB, 0, airB, 0));
        if (common.width() > 0 && common.height() > 0) {
          faults.push_back(PathOf(a, root) + " and " + PathOf(b, root) + ": drawn over each other");
        }
      }
    }
    for (const QWidget* w : shown) {
      if (qobject_cast<const QAbstractItemView*>(w) == nullptr) visit(w);
    }
  };
  visit(root);
  return faults;
}

inline std::string Lines(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

}  // namespace skelvar::testing
