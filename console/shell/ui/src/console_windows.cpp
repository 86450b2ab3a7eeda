// The countdown window, the logo strip and the instructor page.
#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

#include "consolecontrols/buttons.h"
#include "skelvar/about_pages.h"
#include "skelvar/host_client.h"

namespace skelvar {

// ---- icons -------------------------------------------------------------------

QIcon PowerIcon(bool restart) {
  QPixmap icon(32, 32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = restart ? QColor(0x1E, 0x6E, 0xC8) : QColor(0xC8, 0x1E, 0x1E);
  p.setPen(QPen(color, 3.5, Qt::SolidLine, Qt::RoundCap));
  const QRectF ring(5, 5, 22, 22);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
  // restart arc runs from 60 degrees over 290 to 350, which leaves a gap of 70 degrees at the
  // right; the power arc runs from 120 over 300 to 60, which leaves the top open for the bar at x
  // = 16.
  if (restart) {
    // A circular arrow.
    p.drawArc(ring, 60 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(23.5, 2.5);
    head.lineTo(25.5, 11.5);
    head.lineTo(16.5, 9.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
  } else {
    // The power sign: an open ring and a bar.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 3), QPointF(16, 15));
  }
  return QIcon(icon);
}

// ---- countdown (161) -------------------------------------------------------

CDesktopHint::CDesktopHint(const SettingsRecord& settings, Clock& clock, Power& power, Confirmer& confirmer)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      confirmer_(confirmer),
      check_(settings, clock, power, *this) {
  setObjectName(QStringLiteral("161"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  // UpdateMask below renders this number, so it has to be set first.
  number_ = static_cast<int>(settings.powerOffDelay());
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The window is 800 by 240 and centred: a 1920 by 1080 screen puts its corner at 560, 420, and
  // the fallback size without a screen puts it at 112, 264.
  const QSize size = screen != nullptr ? screen->size() : QSize(1024, 768);
  setGeometry(size.width() / 2 - 400, size.height() / 2 - 120, 800, 240);
  UpdateMask();
}

// Both the mask and the painting come from this one picture, so the cut-out shape and the drawn
// text match as long as number_ is the same for both.
QImage CDesktopHint::Render() const {
  QImage image(800, 240, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font;
  // The console's face, where there is one; else the installed CJK face.
  font.setFamilies({QString::fromUtf8("\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91"),
                    QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  p.setPen(QColor(255, 0, 0));
  font.setPixelSize(50);
  p.setFont(font);
  p.drawText(QRect(0, 0, 800, 80), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Simulator will power off"));
  font.setPixelSize(100);
  p.setFont(font);
  p.drawText(QRect(70, 80, 730, 160), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("%1 Secends").arg(number_.load()));
  return image;
}

void CDesktopHint::UpdateMask() {
  // Only what is not white shows: the white pixels are cut out of the
  // window.
  const QImage image = Render();
  // Only pixels of exactly this white are cut; the blended pixels at the edges of the letters stay
  // in the window.
  setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
}

void CDesktopHint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

// The number is stored at once on the calling thread, and the step given to RunOnGui reads number_
// when it runs instead of carrying the seconds along. If another value arrives before that, the
// newer one is drawn. The mask is renewed before the window shows, since a mask cut for older
// digits would clip the new ones.
void CDesktopHint::ShowHint(int seconds) {
  shown_ = true;
  number_ = seconds;
  RunOnGui(this, [this] {
    UpdateMask();
    show();
    raise();
    update();
  });
}

void CDesktopHint::HideHint() {
  shown_ = false;
  RunOnGui(this, [this] { hide(); });
}

// Changes the digits without calling show(), so a hidden window stays hidden.
void CDesktopHint::ShowSeconds(int seconds) {
  number_ = seconds;
  RunOnGui(this, [this] {
    UpdateMask();
    update();
  });
}

void CDesktopHint::PostFailure(const std::string& text) {
  // Posted from the status thread: the box does not hold it up.
  confirmer_.Tell(text, "error");
}

// ---- logo strip (154) --------------------------------------------------------

CSPixel::CSPixel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("154")); }

// Any result but Ok drops the logo held so far, so a failed load does not leave an old one on
// screen; only a wrong size is reported to the user here.
bool CSPixel::LoadUserLogo(const std::string& path, Confirmer& confirmer) {
  LogoCheck logo = ReadLogo(path);
  if (logo.result == LogoCheck::WrongSize) confirmer.Tell(kLogoFormatMessage, "Waring");
  logoPixels_ = logo.result == LogoCheck::Ok ? std::move(logo.pixels) : std::vector<uint8_t>();
  update();
  return HasLogo();
}

namespace {

// The console's own picture: its name, a rule and the device line.
void DrawBuiltInPicture(QPainter& p) {
  QFont name;
  name.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
  name.setBold(true);
  name.setPixelSize(30);
  p.setFont(name);
  p.setPen(QColor(20, 20, 20));
  p.drawText(QRect(4, 0, 162, 36), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("SKELVAR"));
  p.setPen(QColor(200, 0, 0));
  p.drawText(QRect(178, 0, 220, 36), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("FTD"));
  p.setPen(QPen(QColor(150, 150, 150), 2));
  p.drawLine(170, 0, 170, 38);
  QFont small = name;
  small.setBold(false);
  small.setPixelSize(13);
  p.setFont(small);
  p.setPen(QColor(90, 90, 90));
  p.drawText(QRect(4, 49, 392, 15), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FLIGHT TRAINING DEVICE"));
  p.drawText(QRect(4, 64, 392, 15), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("MAINTENANCE CONSOLE  V") + QString::fromUtf8(kConsoleVersion));
}

}  // namespace

void CSPixel::paintEvent(QPaintEvent*) {
  if (window()->isMinimized()) return;
  QPainter p(this);
  DrawBuiltInPicture(p);
  // An empty or differently sized buffer ends the painting with the built-in picture; the row
  // arithmetic below relies on the full size.
  if (logoPixels_.size() != kLogoPixelBytes) return;
  // File rows from the first to the last at y = 126 down to 91; pixels blue,
  // green, red.
  QImage logo(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
  for (int row = 0; row < kLogoHeight; ++row) {
    const uint8_t* src = logoPixels_.data() + static_cast<size_t>(row) * kLogoWidth * 3;
    // The file's first row is the bottom one: row 0 lands on the last scan line, which the
    // drawImage offset puts at y = 126.
    auto* dst = reinterpret_cast<QRgb*>(logo.scanLine(kLogoHeight - 1 - row));
    for (int x = 0; x < kLogoWidth; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
  }
  p.drawImage(0, 126 - (kLogoHeight - 1), logo);
}

// ---- instructor page (171) -------------------------------------------------

IOS_System::IOS_System(HostClient* client, QWidget* parent) : ConsolePage(parent), client_(client) {
  setObjectName(QStringLiteral("171"));
  setWindowTitle(QStringLiteral("IOS"));
  // The multiplication comes before the division because this is integer arithmetic: 493 * 3 / 2
  // gives 739 and 309 * 13 / 8 gives 502, whereas 3 / 2 on its own would be 1.
  resize(493 * 3 / 2, 309 * 13 / 8);
  pause_ = new PLAYCButton(this);
  pause_->setObjectName(QStringLiteral("1368"));
  pause_->setGeometry(22 * 3 / 2, 17 * 13 / 8, 91 * 3 / 2, 22 * 13 / 8);
  pause_->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  // ShowRunning does nothing while its argument equals showingPause_, so this first face of the
  // button has to agree with that flag's starting value.
  pause_->setText(QStringLiteral("PAUSE"));
  reset_ = new QPushButton(QStringLiteral("RESET"), this);
  reset_->setObjectName(QStringLiteral("1369"));
  reset_->setGeometry(131 * 3 / 2, 17 * 13 / 8, 91 * 3 / 2, 22 * 13 / 8);
  reset_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  for (QPushButton* b : {static_cast<QPushButton*>(pause_), reset_}) b->setAutoDefault(false);
  connect(pause_, &QPushButton::clicked, this, &IOS_System::OnPausePlay);
  connect(reset_, &QPushButton::clicked, this, &IOS_System::OnReset);
}

void IOS_System::ShowRunning(bool running) {
  if (running == showingPause_) return;
  showingPause_ = running;
  pause_->setIcon(style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  pause_->setText(running ? QStringLiteral("PAUSE") : QStringLiteral("PLAY"));
}

void IOS_System::OnPausePlay() {
  // Pause when the host reports running, resume when it reports paused;
  // the button follows the host's report in the next status pass.
  if (client_ == nullptr || !client_->IsOpen()) return;
  // A status of 0 asks for 1 and any other asks for 0. The button is changed by ShowRunning and
  // not here, so its label does not run ahead of the host.
  client_->SetP3DPauseStatus(client_->P3DPauseStatus() == 0 ? 1 : 0);
}

void IOS_System::OnReset() {
  if (client_ != nullptr && client_->IsOpen()) client_->SetP3DReload();
}

}  // namespace skelvar
