// CColorTreeCtrl, CMButton, PLAYCButton, the confirmer and the main window,
// offscreen.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <thread>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "consolecontrols/color_tree.h"
#include "consolecontrols/qt_confirmer.h"
#include "skelvar/ui.h"

namespace {

// Checks the Qt controls offscreen in three ways: asking the tree which look it would use for an
// item, searching a grabbed image for a colour, and counting paint events through a filter. The
// tree tests share a fixture with one coloured and one plain row. The message box test arms timers
// before it asks, because a modal box blocks its caller and only the event loop can still press a
// button. Waits run the event loop with a time limit, since exposure, focus and paints arrive as
// events.
bool HasColorNear(const QImage& image, const QRect& area, QColor wanted) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each channel may differ by up to 39, so blended text edges still count: for (255,0,0), a
      // pixel of (216,39,39) matches and (215,0,0) does not. Pure white is excluded, so a very
      // light wanted colour cannot match a white background. One matching pixel is enough.
      if (std::abs(c.red() - wanted.red()) < 40 && std::abs(c.green() - wanted.green()) < 40 &&
          std::abs(c.blue() - wanted.blue()) < 40 && c != QColor(Qt::white)) {
        return true;
      }
    }
  }
  return false;
}

// Counts the paint events of the widgets it filters.
struct PaintCounter : QObject {
  // Points at the test's own counter, which must live as long as the filter is installed.
  int* n;
  explicit PaintCounter(int* count) : n(count) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++*n;
    // False passes the event on, so the widget still paints while it is being counted.
    return false;
  }
};

class ColorTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.resize(300, 200);
    // An item built with the tree as its parent belongs to the tree, so these pointers are never
    // deleted here.
    red_ = new QTreeWidgetItem(&tree_, QStringList{QStringLiteral("Switch panel")});
    plain_ = new QTreeWidgetItem(&tree_, QStringList{QStringLiteral("Yoke")});
    tree_.SetItemColor(red_, qRgb(255, 0, 0));
  }
  CColorTreeCtrl tree_;
  QTreeWidgetItem* red_ = nullptr;
  QTreeWidgetItem* plain_ = nullptr;
};

TEST_F(ColorTreeTest, ItemsWithAColourAreDrawnInIt) {
  tree_.show();
  QCoreApplication::processEvents();
  const QImage image = tree_.grab().toImage();
  // Item rectangles are relative to the viewport, but the grabbed image covers the whole widget
  // with its header and frame. Without the shift, the search would look at the wrong rows.
  const QRect redRow = tree_.visualItemRect(red_).translated(tree_.viewport()->pos());
  const QRect plainRow = tree_.visualItemRect(plain_).translated(tree_.viewport()->pos());
  EXPECT_TRUE(HasColorNear(image, redRow, QColor(255, 0, 0)));
  EXPECT_FALSE(HasColorNear(image, plainRow, QColor(255, 0, 0)));
  EXPECT_FALSE(tree_.LookOf(plain_).ownColors);
}

TEST_F(ColorTreeTest, WindowTextColourAndEmptyFontFallBackToTheTrees) {
  // The item counts as having its own look once these are set, even though each value resolves to
  // the tree's palette or font.
  tree_.SetItemColor(plain_, CColorTreeCtrl::kWindowText);
  tree_.SetItemFont(plain_, QFont(QString()));
  const auto look = tree_.LookOf(plain_);
  ASSERT_TRUE(look.ownColors);
  EXPECT_EQ(look.text, tree_.palette().color(QPalette::Text));
  EXPECT_EQ(look.background, tree_.palette().color(QPalette::Base));
  EXPECT_EQ(look.font, tree_.font());
}

TEST_F(ColorTreeTest, BoldItemsAreDrawnWithWeight700WhateverTheirFontSays) {
  QFont light(QStringLiteral("WenQuanYi Micro Hei"));
  light.setWeight(QFont::Light);
  tree_.SetItemFont(red_, light);
  EXPECT_EQ(tree_.LookOf(red_).font.weight(), QFont::Light);
  tree_.SetItemBold(red_, true);
  // Bold replaces the weight alone: Light gives way to 700, while the family set before stays.
  EXPECT_EQ(tree_.LookOf(red_).font.weight(), 700);
  EXPECT_EQ(tree_.LookOf(red_).font.family(), QStringLiteral("WenQuanYi Micro Hei"));
}

TEST_F(ColorTreeTest, SelectedItemKeepsTheHighlightOnlyWhileTheTreeHasFocus) {
  tree_.show();
  QApplication::setActiveWindow(&tree_);
  red_->setSelected(true);
  tree_.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree_.hasFocus(); }, 5000));
  EXPECT_FALSE(tree_.LookOf(red_).ownColors) << "focused: the default highlight stays";
  tree_.clearFocus();
  // The item stays selected while the focus goes, so focus is the only thing that differs between
  // the two looks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tree_.hasFocus(); }, 5000));
  EXPECT_TRUE(tree_.LookOf(red_).ownColors) << "unfocused: drawn in its own colour";
  const QImage image = tree_.grab().toImage();
  const QRect row = tree_.visualItemRect(red_).translated(tree_.viewport()->pos());
  EXPECT_TRUE(HasColorNear(image, row, QColor(255, 0, 0)));
}

TEST_F(ColorTreeTest, SetItemColorDoesNotRepaintByItself) {
  tree_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_, 10000));
  // Gives the paints of the first showing time to finish before counting starts; a late one would
  // spoil the expected zero.
  QTest::qWait(100);
  int paints = 0;
  PaintCounter counter(&paints);
  // The rows are painted on the viewport, a child widget with paint events of its own, so the
  // filter has to sit there and not on the tree.
  tree_.viewport()->installEventFilter(&counter);
  tree_.SetItemColor(plain_, qRgb(0, 128, 0));
  QTest::qWait(50);
  EXPECT_EQ(paints, 0);
  plain_->setText(0, QStringLiteral("Yoke (1)"));  // the owner's next change shows it
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 5000));
  tree_.viewport()->removeEventFilter(&counter);
}

TEST(CMButton, MarkIsDrawnTopRightAndRepaintsOnlyOnChange) {
  CMButton button(QStringLiteral("Update"));
  button.resize(120, 40);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button, 10000));
  QTest::qWait(100);
  // The top right square of a button 120 wide: x from 104 to 119, y from 0 to 15.
  const QRect corner(120 - 16, 0, 16, 16);
  EXPECT_FALSE(HasColorNear(button.grab().toImage(), corner, QColor(0xF2, 0x5C, 0x05)));
  int paints = 0;
  PaintCounter counter(&paints);
  button.installEventFilter(&counter);
  button.SetMark(false);
  QTest::qWait(50);
  EXPECT_EQ(paints, 0) << "the same mark repainted";
  button.SetMark(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 5000));
  EXPECT_TRUE(button.Mark());
  button.removeEventFilter(&counter);
  EXPECT_TRUE(HasColorNear(button.grab().toImage(), corner, QColor(0xF2, 0x5C, 0x05)));
  PLAYCButton play;
  play.setText(QStringLiteral("Play"));
  EXPECT_EQ(play.text(), QStringLiteral("Play"));
}

// Clicks `button` in the next message box that opens with that button.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text, QString* caption) {
  // The timer fires inside the loop that the modal box runs, so this must be called before the box
  // opens. The pointers are captured by value, and the strings behind them must outlive the poll.
  QTimer* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box without the wanted button is left alone and the poll goes on, so several polls can
    // wait at once, each for its own kind of box.
    if (box == nullptr || box->button(button) == nullptr) return;
    *text = box->text();
    *caption = box->windowTitle();
    // Text and caption are already copied, because the click closes the box. The timer stops first
    // so that it cannot answer a second box, and is deleted later because its own handler is still
    // running.
    poll->stop();
    poll->deleteLater();
    box->button(button)->click();
  });
  poll->start(10);
}

TEST(QtConfirmer, AsksOnTheGuiThreadAndCarriesWorkerMessagesThere) {
  QtConfirmer confirmer;
  QString text, caption;
  AnswerNextBox(QMessageBox::No, &text, &caption);
  EXPECT_EQ(confirmer.Ask("Exit Skelvar?", "Warning", skelvar::MessageButtons::YesNo), skelvar::MessageAnswer::No);
  EXPECT_EQ(text, QStringLiteral("Exit Skelvar?"));
  EXPECT_EQ(caption, QStringLiteral("Warning"));

  // From a worker: a question waits for the answer given on the GUI thread;
  // an OK box does not hold the worker.
  QString question, questionCaption, told, toldCaption;
  // Both polls are armed before the worker starts. The question has no OK button and the notice
  // has no Yes button, so each poll finds its own box.
  AnswerNextBox(QMessageBox::Yes, &question, &questionCaption);
  AnswerNextBox(QMessageBox::Ok, &told, &toldCaption);
  // Atomic because the GUI thread reads it while the worker runs. The two answers are plain
  // variables, read only after the join.
  std::atomic<bool> done{false};
  skelvar::MessageAnswer okAnswer = skelvar::MessageAnswer::Cancel, yesAnswer = skelvar::MessageAnswer::Cancel;
  std::thread worker([&] {
    yesAnswer = confirmer.Ask("\xE5\x85\xB3\xE6\x9C\xBA?", "Warning", skelvar::MessageButtons::YesNo);
    okAnswer = confirmer.Ask("Save failed", "error", skelvar::MessageButtons::Ok);
    done = true;
  });
  // Waiting has to keep the event loop turning: a bare join here would block the GUI thread that
  // must show the question the worker is waiting on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
  worker.join();
  EXPECT_EQ(yesAnswer, skelvar::MessageAnswer::Yes);
  EXPECT_EQ(okAnswer, skelvar::MessageAnswer::Ok);
  EXPECT_EQ(question, QString::fromUtf8("\xE5\x85\xB3\xE6\x9C\xBA?"));
  // The worker can be done before its OK box has been answered, so the text is waited for
  // separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 30000));
  EXPECT_EQ(told, QStringLiteral("Save failed"));
  EXPECT_EQ(toldCaption, QStringLiteral("error"));
}

TEST(SkelvarWindow, OpensCaptionedSkelvar) {
  char a0[] = "Skelvar", a1[] = "--folder", a2[] = "/tmp/console/";
  char* argv[] = {a0, a1, a2, nullptr};
  skelvar::ConsolePaths paths;
  // The trailing slash of the folder is dropped, so File joins with exactly one slash.
  ASSERT_TRUE(skelvar::ParseConsoleFolder(3, argv, paths));
  EXPECT_EQ(paths.workDir, "/tmp/console");
  EXPECT_EQ(paths.File("Save/Data"), "/tmp/console/Save/Data");
  char* bad[] = {a0, a1, nullptr};
  // The option without a folder after it is refused.
  EXPECT_FALSE(skelvar::ParseConsoleFolder(2, bad, paths));
  skelvar::SkelvarWindow window(skelvar::ConsolePaths::At("/tmp/console"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("SKELVAR"));
  EXPECT_EQ(window.objectName(), QStringLiteral("IDD_SKELVAR_DIALOG"));
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
