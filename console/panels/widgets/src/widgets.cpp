/*
 * Draws coloured state labels and bars, and builds panel pages whose widgets keep their design
 * proportions as the page is resized. Register files a widget under its id and Place stores its
 * design rectangle, from which Layout later computes the real geometry. Status flows inwards:
 * BindLabels creates the labels from a LabelSet, and RefreshLabels passes each status record to
 * that set and redraws the labels whose ids it returns. Commands flow outwards through Send and
 * SendPlain, which use the page context's client.
 */
#include "panels/widgets.h"
#include "skelvar/host_client.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace panels {

QColor ToQColor(Colour colour) {
  const Rgb c = ColourRgb(colour);
  return QColor(c.r, c.g, c.b);
}

// ---- StateLabel -----------------------------------------------------------------

StateLabel::StateLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  // A word wider than the label is broken where it must (paintEvent).
  setProperty("breaksLongWords", true);
}

bool StateLabel::HasLongWord() const {
  const QFontMetrics fm = fontMetrics();
  const int width = contentsRect().width();
  for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // Only spaces separate words here, so a caption like "AAA_BBB" is measured as one word. A word
    // exactly as wide as the label still fits.
    if (fm.horizontalAdvance(word) > width) return true;
  }
  return false;
}

void StateLabel::Show(const QString& text, Colour colour) {
  colour_ = colour;
  FitTextColour();
  setText(text);
  // Needed for a change of colour alone, since setText does not repaint when the text stays the
  // same.
  update();
}

void StateLabel::SetColour(Colour colour) {
  if (colour_ == colour) return;
  colour_ = colour;
  FitTextColour();
  update();
}

void StateLabel::FitTextColour() {
  // Dark text stays readable on every fill but the darkest (blue, red):
  // there the text is white.
  const Rgb c = ColourRgb(colour_);
  // The weights add up to 1000, so the limit is a brightness of 80 out of 255. Full red gives 299
  // * 255 = 76245 and gets white text; full green gives 149685 and keeps the normal text. Default
  // has no fill and so never counts as dark.
  const bool dark = colour_ != Colour::Default && 299 * c.r + 587 * c.g + 114 * c.b < 80000;
  if (dark == whiteText_) return;
  whiteText_ = dark;
  QPalette p = palette();
  // The normal colour comes from the application's palette because the label's own may still hold
  // the white set earlier.
  p.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : QApplication::palette(this).color(QPalette::WindowText));
  setPalette(p);
}

void StateLabel::paintEvent(QPaintEvent* event) {
  ++paints;
  if (colour_ != Colour::Default) {
    // This painter must be gone before QLabel::paintEvent opens its own on the same widget, so it
    // lives only in this block.
    QPainter p(this);
    p.fillRect(rect(), ToQColor(colour_));
  }
  if (!HasLongWord()) {
    QLabel::paintEvent(event);
    return;
  }
  // Between words where it can, after a "_" or "/" inside the long word
  // (else anywhere) where it must: the whole caption stays readable in its
  // fixed box.
  QString shown = text();
  // The zero-width space allows a line break without showing anything. It goes into a local copy,
  // so text() stays as it was set.
  shown.replace(QLatin1Char('_'), QStringLiteral("_\u200B")).replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
  QPainter p(this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  QTextOption option(alignment());
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  p.drawText(QRectF(contentsRect()), shown, option);
}

void StateLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A press that is dragged off the label and released outside does not count as a click.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

// ---- PanelBar ---------------------------------------------------------------------

PanelBar::PanelBar(Qt::Orientation orientation, QWidget* parent) : QProgressBar(parent) {
  setOrientation(orientation);
  setTextVisible(false);
  Show();
}

void PanelBar::SetBarRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  // The bounds may come in either order, but std::clamp needs the lower one first. With bounds 100
  // and 0, a position of 130 becomes 100.
  pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
  Show();
}

void PanelBar::SetPos(int position) {
  pos_ = std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_));
  Show();
}

void PanelBar::Show() {
  const int lo = std::min(lower_, upper_);
  const int hi = std::max(lower_, upper_);
  // An empty range shows an empty bar rather than Qt's busy indicator.
  if (lo == hi) {
    setRange(0, 1);
    setValue(0);
    return;
  }
  // The range goes first because QProgressBar ignores a value outside its current range.
  setRange(lo, hi);
  setValue(pos_);
}

// ---- PanelSlider ----------------------------------------------------------------------

PanelSlider::PanelSlider(Qt::Orientation orientation, int lower, int upper, int start, QWidget* parent)
    : QSlider(orientation, parent) {
  // The range must precede the value: QSlider would otherwise clamp start to its default range of
  // 0 to 99.
  setRange(lower, upper);
  setValue(start);
  setTracking(true);
  // Qt puts a vertical slider's minimum at the bottom; inverted, it is at the top.
  if (orientation == Qt::Vertical) setInvertedAppearance(true);
}

// ---- PanelPage ---------------------------------------------------------------------------

PanelPage::PanelPage(const char* name, instruments::PageContext& context, QSize design, QWidget* parent)
    : instruments::Page(parent), context_(context), design_(design) {
  setObjectName(name);
}

void PanelPage::Register(int id, QWidget* w, QRect at) {
  // Id 0 marks a widget that is placed but cannot be found through Control. A repeated id makes
  // Control return the later widget, while both stay in the layout.
  if (id != 0) {
    w->setObjectName(QString::number(id));
    controls_[id] = w;
  }
  Place(w, at);
}

void PanelPage::Place(QWidget* w, QRect at) {
  // Layout uses this pointer unchecked, so a placed widget must not be deleted while the page can
  // still be resized.
  places_.emplace_back(w, at);
  w->setProperty("designed", at);
  w->setGeometry(at);
}

QWidget* PanelPage::Control(int id) const {
  auto it = controls_.find(id);
  return it != controls_.end() ? it->second : nullptr;
}

QPushButton* PanelPage::Button(int id) const { return Get<QPushButton>(id); }

StateLabel* PanelPage::AddLabel(int id, const QString& text, QRect at) {
  return Add(id, new StateLabel(text, this), at);
}

QLabel* PanelPage::AddCaption(int id, const QString& text, QRect at) {
  auto* l = new QLabel(text, this);
  l->setWordWrap(true);
  return Add(id, l, at);
}

QPushButton* PanelPage::AddButton(int id, const QString& text, QRect at, std::function<void()> onClick) {
  auto* b = Add(id, new QPushButton(text, this), at);
  // An empty onClick leaves the button unconnected, as calling an empty std::function would throw.
  if (onClick) connect(b, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
  return b;
}

QGroupBox* PanelPage::AddGroup(int id, const QString& text, QRect at) {
  auto* g = Add(id, new QGroupBox(text, this), at);
  // The framed controls are siblings of the box, not its children, so it goes to the bottom of the
  // stack to avoid covering those added before it.
  g->lower();
  return g;
}

PanelBar* PanelPage::AddBar(int id, Qt::Orientation orientation, QRect at) {
  return Add(id, new PanelBar(orientation, this), at);
}

PanelSlider* PanelPage::AddSlider(int id, Qt::Orientation orientation, int lower, int upper, int start, QRect at) {
  return Add(id, new PanelSlider(orientation, lower, upper, start, this), at);
}

void PanelPage::BindLabels(std::vector<LabelBinding> bindings, const std::function<QRect(int)>& at) {
  labels_ = LabelSet(std::move(bindings));
  // Reads the bindings back from labels_, because the parameter has been moved from.
  for (const LabelBinding& b : labels_.Bindings()) {
    StateLabel* l = AddLabel(b.control, QString::fromUtf8(b.startText), at(b.control));
    l->SetColour(labels_.ViewOf(b.control).colour);
  }
}

void PanelPage::ShowLabels(const std::vector<int>& controls) {
  for (int id : controls) {
    const LabelSet::View& v = labels_.ViewOf(id);
    if (StateLabel* l = Label(id)) l->Show(QString::fromUtf8(v.text), v.colour);
  }
}

void PanelPage::RefreshLabels(const instruments::HardwareStatus& status) {
  ShowLabels(labels_.Refresh(RecordSource(status.record)));
}

void PanelPage::Send(const instruments::ValueCommand& command, int64_t value) {
  // While the client is closed the command is dropped, not kept for later.
  if (!context_.client.IsOpen()) return;
  const std::string line = std::string(command.name) + " " + std::to_string(value);
  // Copied out so that the lambda holds no reference to command.
  const instruments::ValueFn call = command.call;
  context_.client.Call(line.c_str(), [call, value](ControlClient* h) { return call(h, value); });
}

void PanelPage::SendPlain(const char* name, int (*call)(ControlClient*)) {
  if (!context_.client.IsOpen()) return;
  context_.client.Call(name, [call](ControlClient* h) { return call(h); });
}

void PanelPage::Layout() {
  const double sx = static_cast<double>(width()) / design_.width();
  const double sy = static_cast<double>(height()) / design_.height();
  auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
  // Working from the design rectangle each time keeps rounding errors from adding up. For a design
  // of 800 x 600 shown at 1200 x 300, the scales are 1.5 and 0.5: a button at (100, 100) sized 80
  // x 40 moves to (150, 50) and becomes 80 x 20, while a group box of that size becomes 120 x 20.
  // No side drops below one pixel.
  for (auto& [w, r] : places_) {
    // Positions follow the page's size; sizes shrink with it but never grow,
    // but for the group boxes: they grow with the places of what they frame.
    const bool frame = qobject_cast<QGroupBox*>(w) != nullptr;
    const double fx = frame ? sx : std::min(sx, 1.0);
    const double fy = frame ? sy : std::min(sy, 1.0);
    w->setGeometry(t(r.x() * sx), t(r.y() * sy), std::max(1, t(r.width() * fx)), std::max(1, t(r.height() * fy)));
  }
}

void PanelPage::resizeEvent(QResizeEvent* event) {
  instruments::Page::resizeEvent(event);
  // Until initialised_ is set, the widgets keep the design geometry that Place gave them.
  if (initialised_) Layout();
}

}  // namespace panels
