// What the screen shows of a tree row: the row cut from the window as the
// platform last got it (QScreen::grabWindow: under the offscreen platform
// the window's flushed backing store, under X the server's pixels), not a
// fresh rendering of the model. So a row whose colour changed but that was
// never repainted still shows its old colour here.
#pragma once
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

namespace skelvar::testing {

enum class Ink { None, Red, Green, Blue };

inline const char* InkName(Ink ink) {
  switch (ink) {
    case Ink::Red: return "red";
    case Ink::Green: return "green";
    case Ink::Blue: return "blue";
    case Ink::None: break;
  }
  return "none";
}

// The text colour the row of `item` shows on screen: the pure red, green or
// blue of the status colours that most of its coloured pixels have (None
// when the row shows none of them, or is not on screen).
inline Ink ShownInk(const QTreeWidget& tree, const QTreeWidgetItem* item) {
  const QWidget* window = tree.window();
  if (item == nullptr || !tree.isVisible() || window->screen() == nullptr) return Ink::None;
  QRect row = tree.visualItemRect(item);
  row = row.intersected(tree.viewport()->rect());
  if (row.isEmpty()) return Ink::None;
  const QPoint at = tree.viewport()->mapTo(window, row.topLeft());
  const QImage shot =
      window->screen()->grabWindow(window->winId(), at.x(), at.y(), row.width(), row.height()).toImage();
  int red = 0, green = 0, blue = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // Glyph pixels blend with the white background: the two other
      // channels drop together, the ink's own stays high.
      if (c.red() > 200 && c.green() < 140 && c.blue() < 140) ++red;
      if (c.green() > 200 && c.red() < 140 && c.blue() < 140) ++green;
      if (c.blue() > 200 && c.red() < 140 && c.green() < 140) ++blue;
    }
  }
  const int most = std::max({red, green, blue});
  if (most < 5) return Ink::None;
  return most == red ? Ink::Red : most == green ? Ink::Green : Ink::Blue;
}

}  // namespace skelvar::testing
