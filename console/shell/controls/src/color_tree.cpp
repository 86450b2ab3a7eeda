#include "consolecontrols/color_tree.h"

#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

// Applies the tree's colour rules to the item's style option; the default
// delegate then draws the item.
class ColorDelegate : public QStyledItemDelegate {
 public:
  explicit ColorDelegate(CColorTreeCtrl* tree) : QStyledItemDelegate(tree), tree_(tree) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QTreeWidgetItem* item = tree_->itemFromIndex(index);
    if (item == nullptr) return;
    const CColorTreeCtrl::ItemLook look = tree_->LookOf(item);
    if (!look.ownColors) {
      if (tree_->ItemBold(item)) option->font.setWeight(QFont::Bold);
      return;
    }
    option->font = look.font;
    option->fontMetrics = QFontMetrics(look.font);
    option->state &= ~QStyle::State_Selected;
    option->palette.setColor(QPalette::Text, look.text);
    option->backgroundBrush = look.background;
  }

 public:
  // A tree that wraps its item texts lays its rows out without telling the
  // delegate how wide the column is: the text gets what is left of the
  // viewport beside the item's indentation.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!tree_->wordWrap()) return QStyledItemDelegate::sizeHint(option, index);
    int depth = tree_->rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    const int width = tree_->viewport()->width() - depth * tree_->indentation();
    if (width <= 0) return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem wrapped = option;
    wrapped.rect = QRect(0, 0, width, std::max(1, option.rect.height()));
    wrapped.features |= QStyleOptionViewItem::WrapText;
    return QStyledItemDelegate::sizeHint(wrapped, index);
  }

 private:
  CColorTreeCtrl* tree_;
};

}  // namespace

CColorTreeCtrl::CColorTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setItemDelegate(new ColorDelegate(this));
  setHeaderHidden(true);
}

void CColorTreeCtrl::SetItemColor(QTreeWidgetItem* item, QRgb color) {
  if (item == nullptr) return;
  // Through the data model without a change signal: the next change of the
  // item, or the next paint, shows the colour.
  const QSignalBlocker block(model());
  item->setData(0, kColorRole, static_cast<unsigned int>(color));
}

void CColorTreeCtrl::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // Wrapped texts take as many lines as the new width needs.
  if (wordWrap() && event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

void CColorTreeCtrl::SetItemText(QTreeWidgetItem* item, const QString& text) {
  if (item == nullptr) return;
  // The same text changes nothing in the model, so nothing would repaint.
  item->setText(0, text);
  viewport()->update(visualItemRect(item));
}

void CColorTreeCtrl::SetItemFont(QTreeWidgetItem* item, const QFont& font, bool useOwnFont) {
  if (item == nullptr) return;
  item->setData(0, kFontRole, useOwnFont ? QVariant(font) : QVariant());
}

void CColorTreeCtrl::SetItemBold(QTreeWidgetItem* item, bool bold) {
  if (item == nullptr) return;
  item->setData(0, kBoldRole, bold);
}

bool CColorTreeCtrl::HasItemColor(const QTreeWidgetItem* item) const {
  return item != nullptr && item->data(0, kColorRole).isValid();
}

QRgb CColorTreeCtrl::ItemColor(const QTreeWidgetItem* item) const {
  return HasItemColor(item) ? static_cast<QRgb>(item->data(0, kColorRole).toUInt()) : kWindowText;
}

bool CColorTreeCtrl::ItemBold(const QTreeWidgetItem* item) const {
  return item != nullptr && item->data(0, kBoldRole).toBool();
}

CColorTreeCtrl::ItemLook CColorTreeCtrl::LookOf(const QTreeWidgetItem* item) const {
  ItemLook look;
  look.font = font();
  if (!HasItemColor(item)) return look;
  if (item->isSelected() && hasFocus()) return look;
  look.ownColors = true;
  const QVariant own = item->data(0, kFontRole);
  if (own.isValid()) {
    const QFont f = own.value<QFont>();
    if (!f.family().isEmpty()) look.font = f;
  }
  if (ItemBold(item)) look.font.setWeight(QFont::Bold);
  const QRgb color = ItemColor(item);
  look.text = color == kWindowText ? palette().color(QPalette::Text) : QColor::fromRgb(color);
  look.background = palette().color(QPalette::Base);
  return look;
}
