// The shared controls that keep long texts whole in fixed sizes, offscreen:
// a button caption that takes a second line, and a tree whose long item
// texts take more lines beside their indentation.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "consolecontrols/color_tree.h"

namespace {

// The bounding box of the dark pixels (text) of a rendered widget.
QRect Ink(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The grey limit of 110 leaves out lighter pixels such as the background and the soft edges
      // of the letters.
      if (qGray(image.pixel(x, y)) < 110) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(CaptionButton, ALongCaptionTakesASecondLineInsideTheButton) {
  QWidget parent;
  parent.setStyleSheet(QString());
  CaptionButton button(QStringLiteral("Start Simulation"), &parent);
  button.setGeometry(0, 0, 100, 50);
  QFont font = button.font();
  font.setPointSize(9);
  button.setFont(font);
  parent.resize(100, 50);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  const QFontMetrics fm(font);
  // Guards the test itself: with a narrow font the caption would fit on one line and the checks
  // below would say nothing about wrapping.
  ASSERT_GT(fm.horizontalAdvance(button.text()), 100 - 2 * CaptionButton::kCaptionSpace - 4)
      << "the caption must be too long for one line here";
  EXPECT_TRUE(button.CaptionWraps());
  EXPECT_TRUE(button.CaptionFits());
  const QRect ink = Ink(button.grab().toImage());
  ASSERT_TRUE(ink.isValid());
  EXPECT_GE(ink.left(), CaptionButton::kCaptionSpace);
  // QRect::right() is the last column inside the box. In a button 100 wide the last column is 99,
  // hence the 1 taken off.
  EXPECT_LE(ink.right(), button.width() - 1 - CaptionButton::kCaptionSpace);
  // The ink of a single line cannot be taller than the font's line height, so more than that means
  // two lines were drawn.
  EXPECT_GT(ink.height(), fm.height()) << "two lines of text";

  button.setText(QStringLiteral("Start"));
  EXPECT_FALSE(button.CaptionWraps());
  EXPECT_TRUE(button.CaptionFits());
  EXPECT_LE(Ink(button.grab().toImage()).height(), fm.height());

  button.setText(QStringLiteral("One caption far too long for a short button of its size"));
  button.resize(100, 24);
  // A height of 24 leaves too little room for this text even when it wraps, and CaptionFits must
  // say so.
  EXPECT_FALSE(button.CaptionFits());
}

TEST(CColorTreeCtrl, WithWordWrapALongNameTakesMoreLinesBesideItsIndentation) {
  CColorTreeCtrl tree;
  tree.setHeaderHidden(true);
  tree.setWordWrap(true);
  tree.setIndentation(10);
  // Fixed scroll bars keep the width of the viewport the same. One that came and went with the row
  // heights would change the wrapping under test.
  tree.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Simulator ID:")});
  auto* list = new QTreeWidgetItem(root, QStringList{QStringLiteral("Hardware List")});
  auto* item = new QTreeWidgetItem(list, QStringList{QStringLiteral("Q.N CESSNA 172 Throttle Panel:hardware conflict")});
  auto* after = new QTreeWidgetItem(list, QStringList{QStringLiteral("Q.N CESSNA 172 Yoke")});
  tree.SetItemColor(item, qRgb(255, 0, 0));
  tree.expandAll();
  tree.resize(180, 200);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  // Lets pending layout work finish before row positions are read. The resize further down needs
  // the same.
  QApplication::processEvents();
  const int line = QFontMetrics(tree.font()).height();
  const QRect wrapped = tree.visualItemRect(item);
  // The row must grow for the extra line. Drawing wrapped text in a row of one line would cut it
  // off.
  EXPECT_GE(wrapped.height(), 2 * line);
  EXPECT_LE(wrapped.right(), tree.viewport()->width());
  EXPECT_GE(tree.visualItemRect(after).top(), wrapped.bottom()) << "the next row starts below both lines";
  // Its red text lies inside the viewport, on more than one line.
  const QImage shot = tree.viewport()->grab().toImage();
  QRect red;
  // A row can reach below the visible part of the viewport, so the loop also stops at the image's
  // edge.
  for (int y = wrapped.top(); y <= wrapped.bottom() && y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // Wide limits, because smoothing at the edges of letters mixes the red with the background.
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) red |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_TRUE(red.isValid());
  // Checks the drawn text and not just the row, which could be tall while the text stays on one
  // line.
  EXPECT_GT(red.height(), line);
  EXPECT_LT(red.right(), tree.viewport()->width());

  // Wide enough, the name goes back to one line.
  tree.resize(600, 200);
  QApplication::processEvents();
  EXPECT_LT(tree.visualItemRect(item).height(), 2 * line);
}

}  // namespace
