// Two controls of the instructor station's dialogs, and its tooltips.
#pragma once
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

#include <array>
#include <initializer_list>

namespace ios {

// An IPv4 address field as the Windows IP address control behaves: four
// fields of 0 to 255 between dots; a blank field reads 0, so a blank control
// reads "0.0.0.0". Typing a dot, or a third digit, moves to the next field;
// Backspace in an empty field moves back.
class IpAddressField : public QWidget {
  Q_OBJECT

 public:
  explicit IpAddressField(QWidget* parent = nullptr);

  // "a.b.c.d".
  QString Text() const;
  // Fills the fields from dotted text; false (fields cleared) when it is not
  // four numbers of 0 to 255.
  bool SetText(const QString& text);
  void Clear();
  bool IsBlank() const;
  QLineEdit* Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLineEdit*, 4> fields_{};
};

// The host selector: a drop-down list kept sorted without regard to case
// (as a sorted Windows combo box is), whose entries are found and removed by
// their exact text, so Sim:ip and SIM:ip stay two entries.
//
// Its width does not follow its entries: a text too long for it is painted
// cut in the middle with an ellipsis, in the field and in the drop-down list
// (which is no wider than kPopupWidth, or the selector when that is wider),
// with the whole text as the tooltip. The entries' texts stay whole.
class HostSelector : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kPopupWidth = 480;

  explicit HostSelector(QWidget* parent = nullptr);

  void AddEntry(const QString& text);
  // Removes the entry with exactly this text; when it was the current one,
  // none is current afterwards. False when there is none.
  bool RemoveEntry(const QString& text);
  int FindExact(const QString& text) const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Tooltips that stay within the screen. A host's text (a name of up to 255
// bytes, without blanks, and its address) can be far wider than the screen:
// the tip shows it broken into lines, anywhere, each no wider than
// kMostTipWidth or the screen's room, whichever is less. The widgets' tooltip
// texts stay whole. Installed on a widget (its own tooltip) or on an item
// view's viewport (the items' tooltips).
class ScreenTips : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMostTipWidth = 600;
  // Room kept free on each side of the screen.
  static constexpr int kScreenMargin = 16;

  explicit ScreenTips(QObject* parent = nullptr) : QObject(parent) {}
  // Shows the tooltips of each widget through one filter owned by the first.
  static void Install(std::initializer_list<QWidget*> widgets);

  // `text` in lines no wider than `width` pixels in `metrics` (a line holds
  // at least one character), as the tip shows it: escaped rich text whose
  // lines break only where given.
  static QString Fit(const QString& text, const QFontMetrics& metrics, int width);
  // The lines' plain text (tests).
  static QStringList Lines(const QString& text, const QFontMetrics& metrics, int width);
  // The widest line the tip may have at `globalPos`.
  static int RoomAt(const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ios
