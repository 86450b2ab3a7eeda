// Buttons shared by the console's pages and the instructor station.
#pragma once
#include <QPixmap>
#include <QPushButton>

// A push button that can show a 16 x 16 mark in its top-right corner (a newer
// firmware or console version is available).
class CMButton : public QPushButton {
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
