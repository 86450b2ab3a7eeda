// The scroll view of the pages on a plain page of its own: bars only where
// the content does not fit beside them, the steps, ranges and ends of each
// direction, the wheel as configured, the resize, and both kinds of content.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "instruments/scroll_view.h"

namespace instruments {
namespace {

constexpr int kBar = ScrollView::kBarThickness;

// A page shown (offscreen), so that a resize reaches it at once.
struct ShownPage : QWidget {
  ShownPage() { show(); }
};

// Turns the wheel over `target` by `delta` eighths of a degree (down: negative).
bool TurnWheel(QWidget* target, QPoint delta) {
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(target, &wheel);
  return wheel.isAccepted();
}

TEST(ScrollViewTest, BarsOnlyWhereTheContentDoesNotFitBesideThem) {
  ShownPage page;
  new QPushButton("far", &page);
  ScrollView view(&page, {{ScrollSteps{}, 500}, {ScrollSteps{}, 400}});
  view.Adopt();
  struct Case {
    QSize page;
    bool horizontal, vertical;
    int hMax, vMax;
  } cases[] = {
      {{500, 400}, false, false, 0, 0},
      {{499, 400}, true, true, 500 - (499 - kBar), 400 - (400 - kBar)},  // one bar takes room for the other
      {{600, 300}, false, true, 0, 100},
      {{400, 500}, true, false, 100, 0},
      {{500 + kBar, 399}, false, true, 0, 1},
  };
  for (const Case& c : cases) {
    page.resize(c.page);
    EXPECT_EQ(view.Horizontal()->isVisibleTo(&page), c.horizontal) << c.page.width() << " x " << c.page.height();
    EXPECT_EQ(view.Vertical()->isVisibleTo(&page), c.vertical) << c.page.width() << " x " << c.page.height();
    EXPECT_EQ(view.Horizontal()->maximum(), c.hMax) << c.page.width() << " x " << c.page.height();
    EXPECT_EQ(view.Vertical()->maximum(), c.vMax) << c.page.width() << " x " << c.page.height();
    // What the bars reach is the content, whole.
    EXPECT_EQ(view.ViewSize() + QSize(c.hMax, c.vMax), QSize(500, 400).expandedTo(view.ViewSize()));
  }
}

TEST(ScrollViewTest, EachDirectionMovesByItsOwnStepsAndEnds) {
  ShownPage page;
  auto* button = new QPushButton("b", &page);
  button->setGeometry(300, 250, 80, 30);
  // Sideways: arrows 2, page areas 1 back and 2 forward; down: a fixed
  // range whose ends are 1 and 100, the position kept on a resize.
  ScrollConfig config{{ScrollSteps{2, 2, 1, 2}, 850}, {ScrollSteps{1, 1, 10, 10, 0, 1, 100}, 0, 200, 60}};
  config.originOnResize = false;
  ScrollView view(&page, config);
  view.Adopt();
  page.resize(400, 300);
  QScrollBar* h = view.Horizontal();
  QScrollBar* v = view.Vertical();
  EXPECT_EQ(v->maximum(), 200);
  EXPECT_EQ(v->pageStep(), 60);
  for (auto [action, value] : {std::pair{QAbstractSlider::SliderSingleStepAdd, 2},
                               {QAbstractSlider::SliderPageStepAdd, 4}, {QAbstractSlider::SliderPageStepSub, 3},
                               {QAbstractSlider::SliderSingleStepSub, 1}, {QAbstractSlider::SliderSingleStepSub, 0},
                               {QAbstractSlider::SliderToMaximum, 850 - (400 - kBar)}}) {
    h->triggerAction(action);
    EXPECT_EQ(h->value(), value) << action;
  }
  for (auto [action, value] : {std::pair{QAbstractSlider::SliderToMaximum, 100},
                               {QAbstractSlider::SliderPageStepSub, 90}, {QAbstractSlider::SliderSingleStepAdd, 91},
                               {QAbstractSlider::SliderToMinimum, 1}, {QAbstractSlider::SliderPageStepAdd, 11}}) {
    v->triggerAction(action);
    EXPECT_EQ(v->value(), value) << action;
  }
  EXPECT_EQ(button->pos(), QPoint(300, 250) - QPoint(h->value(), 11));
  view.Move(Qt::Vertical, ScrollMove::Bottom);
  EXPECT_EQ(view.Origin(), QPoint(h->value(), 100));
  // A resize keeps the vertical position and clamps the horizontal one.
  page.resize(700, 300);
  EXPECT_EQ(view.Origin(), QPoint(850 - (700 - kBar), 100));
}

TEST(ScrollViewTest, TheWheelScrollsAsConfiguredOrPassesOn) {
  ShownPage outer;
  auto* page = new QWidget(&outer);
  page->show();
  auto* canvas = new QWidget(page);
  canvas->resize(300, 1000);
  ScrollView view(page, {{ScrollSteps{}, 300}, {ScrollSteps{1, 1, 1, 1, 25}, 1000}});
  view.SetCanvas(canvas);
  page->resize(300 + kBar, 400);
  EXPECT_TRUE(TurnWheel(page, QPoint(0, -240)));
  EXPECT_EQ(view.Vertical()->value(), 50);
  EXPECT_EQ(canvas->pos(), QPoint(0, -50));
  // Half a notch twice make one; a turn over the bar or the canvas counts alike.
  TurnWheel(view.Vertical(), QPoint(0, -60));
  TurnWheel(canvas, QPoint(0, -60));
  EXPECT_EQ(view.Vertical()->value(), 75);
  TurnWheel(page, QPoint(0, 10 * 120));
  EXPECT_EQ(view.Vertical()->value(), 0);
  // A resize returns to the origin.
  TurnWheel(page, QPoint(0, -120));
  page->resize(300 + kBar, 410);
  EXPECT_EQ(view.Origin(), QPoint(0, 0));

  // A page whose wheel does not scroll leaves the turn to the page, its bar too.
  ShownPage still;
  new QLabel("tall", &still);
  ScrollView fixed(&still, {{}, {ScrollSteps{}, 1000}});
  fixed.Adopt();
  still.resize(200, 300);
  EXPECT_FALSE(TurnWheel(&still, QPoint(0, -120)));
  EXPECT_FALSE(TurnWheel(fixed.Vertical(), QPoint(0, -120)));
  EXPECT_EQ(fixed.Vertical()->value(), 0);
}

TEST(ScrollViewTest, ContentOnACanvasOrEachControlFromItsPlace) {
  ShownPage page;
  auto* a = new QLabel("a", &page);
  a->setGeometry(10, 700, 50, 20);
  auto* b = new QPushButton("b", &page);
  b->setGeometry(500, 20, 60, 30);
  b->hide();
  ScrollView view(&page, {{ScrollSteps{}, 600}, {ScrollSteps{}, 800}});
  view.AdoptOnCanvas();
  ASSERT_NE(view.Canvas(), nullptr);
  EXPECT_EQ(a->parentWidget(), view.Canvas());
  EXPECT_EQ(view.Canvas()->size(), QSize(600, 800));
  EXPECT_EQ(a->geometry(), QRect(10, 700, 50, 20));
  EXPECT_TRUE(b->isHidden()) << "a hidden control stays hidden";
  page.resize(300, 300);
  view.Move(Qt::Vertical, ScrollMove::Bottom);
  EXPECT_EQ(view.Canvas()->pos(), QPoint(0, -(800 - (300 - kBar))));

  // Set off the corner: every control moved by the offset, scrolled or not.
  ShownPage other;
  auto* c = new QLabel("c", &other);
  c->setGeometry(10, 10, 50, 20);
  ScrollView each(&other, {{ScrollSteps{}, 100}, {ScrollSteps{}, 100}});
  each.Adopt();
  EXPECT_EQ(each.Canvas(), nullptr);
  other.resize(400, 400);
  each.SetOffset(QPoint(20, 30));
  EXPECT_EQ(c->pos(), QPoint(30, 40));
  other.resize(50, 400);
  each.SetOffset(QPoint(0, 0));
  each.Move(Qt::Horizontal, ScrollMove::PageForward);
  EXPECT_EQ(c->pos(), QPoint(9, 10));
}

}  // namespace
}  // namespace instruments
