// Buttons shared by the console's pages and the instructor station.
#pragma once
#include <QPixmap>
#include <QPushButton>

class QStyleOptionButton;

// A push button whose caption, when it does not fit on one line with a
// little space on each side, is broken between words onto more lines (the
// console's buttons have fixed sizes: a long caption stays whole and at the
// button's text size).
class CaptionButton : public QPushButton {
  Q_OBJECT

 public:
  // Pixels kept free on each side of the caption.
  static constexpr int kCaptionSpace = 3;

  explicit CaptionButton(QWidget* parent = nullptr) : QPushButton(parent) {}
  CaptionButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

  // Every line of the caption lies whole inside the button.
  bool CaptionFits() const;
  // The caption takes more than one line.
  bool CaptionWraps() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect CaptionArea(const QStyleOptionButton& option) const;
};

// A push button that can show a 16 x 16 mark in its top-right corner (a newer
// firmware or console version is available).
class CMButton : public CaptionButton {
  Q_OBJECT

 public:
  explicit CMButton(QWidget* parent = nullptr);
  CMButton(const QString& text, QWidget* parent = nullptr);

  // Repaints only when the mark changes.
  void SetMark(bool mark);
  bool Mark() const { return m_bShowMark; }
  // The mark's picture.
  static QPixmap MarkIcon();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_hIcon;
  bool m_bShowMark = false;
};

// The play and pause button of the instructor pages: an ordinary button whose
// owner sets its icon and caption.
class PLAYCButton : public QPushButton {
  Q_OBJECT

 public:
  explicit PLAYCButton(QWidget* parent = nullptr) : QPushButton(parent) {}
  ~PLAYCButton() override = default;
};
