// CColorTreeCtrl: a tree whose items each have a colour (and optionally a
// font) of their own, for the console's status tree and the instructor
// station's host list.
//
// Drawing rules: an item without a colour of its own is drawn as the tree
// draws it. An item with one is drawn in that colour (kWindowText: the
// palette's window-text colour) on the window colour, in its own font or,
// when its font has an empty family, the tree's font; an item marked bold is
// drawn with weight 700 whatever its font says. A selected (or drop-target)
// item keeps the default highlight while the tree has the keyboard focus and
// shows its own colour when the tree has not.
//
// With word wrap on (setWordWrap), an item text that does not fit beside its
// indentation takes more lines, so a narrow tree shows every text whole.
#pragma once
#include <QColor>
#include <QFont>
#include <QTreeWidget>

class QTreeWidgetItem;

class CColorTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  // The colour value that means "the window-text colour".
  static constexpr QRgb kWindowText = 0xFFFFFFFFu;

  explicit CColorTreeCtrl(QWidget* parent = nullptr);

  // Stores the item's colour, keeping a font it has. Does not repaint by
  // itself: the next change of the item or the next paint shows it.
  void SetItemColor(QTreeWidgetItem* item, QRgb color);
  // Sets the item's text and repaints the item, also when the text is the
  // one it shows: the owner's step after SetItemColor that shows the colour.
  void SetItemText(QTreeWidgetItem* item, const QString& text);
  // Stores the item's font (a default QFont: the tree's font).
  void SetItemFont(QTreeWidgetItem* item, const QFont& font, bool useOwnFont = true);
  // The TVIS_BOLD state of the item.
  void SetItemBold(QTreeWidgetItem* item, bool bold);

  bool HasItemColor(const QTreeWidgetItem* item) const;
  QRgb ItemColor(const QTreeWidgetItem* item) const;
  bool ItemBold(const QTreeWidgetItem* item) const;

  // What an item is drawn with now (the rules above); `ownColors` false when
  // the tree draws it as it would without colours.
  struct ItemLook {
    bool ownColors = false;
    QColor text;
    QColor background;
    QFont font;
  };
  ItemLook LookOf(const QTreeWidgetItem* item) const;

  // Roles of the item data the tree keeps (column 0).
  enum Role {
    kColorRole = Qt::UserRole + 0x4301,
    kFontRole,
    kBoldRole,
  };

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
