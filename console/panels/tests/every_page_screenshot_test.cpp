// Every page of the console at its window's default size, under a virtual X
// display, built as the program builds them: the hardware test window's menu
// and each page it opens (the pages of its sub-menus included), the main
// window with its status tree, its pages and the dialogs of its
// configuration page. The hardware test window's pages are also pictured at
// the window's smallest size (small_<name>), where every control must still
// be reachable: scrolled as far as its page's ranges let it, each lies
// wholly inside the view beside the bars. Each picture goes to the build folder
// (screenshots/pages/) for a person to look at, and each is checked for what
// a technician would call broken: a text its control cuts, a control outside
// its page (on a page that scrolls: one its scroll bars cannot bring whole
// into view), two controls drawn over each other. A page that scrolls is
// also pictured where its bars' end commands take it (<name>_end); a page on
// a canvas of fixed size keeps that canvas, holds every control inside it,
// and is pictured whole in a window large enough for it (<name>_canvas).
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "consolecontrols/color_tree.h"
#include "instruments/scroll_view.h"
#include "instruments/window_tables.h"
#include "panels/breaker_pages.h"
#include "panels/calibration_page.h"
#include "screenshot_support.h"
#include "skelvar/about_pages.h"
#include "skelvar/network_dialogs.h"
#include "skelvar/networkinfo_page.h"
#include "skelvar/settings.h"
#include "skelvar/testing/host_computer.h"
#include "skelvar/testing/layout_check.h"
#include "skelvar/testing/peer_hub.h"
#include "skelvar/ui.h"
#include "skelvar/testing/fake_host_client.h"

namespace {

using skelvar::testing::LayoutFaults;
using skelvar::testing::Lines;

// The pictures of this test and their checks.
class Album {
 public:
  explicit Album(std::string folder) : folder_(std::move(folder)) { std::filesystem::create_directories(folder_); }

  // `window` as drawn now, saved as <name>.png, and its layout checked.
  void Take(QWidget* window, const std::string& name) {
    QCoreApplication::processEvents();
    const QString path = QString::fromStdString(folder_ + "/" + name + ".png");
    EXPECT_TRUE(skelvar::testing::SaveRenderedShot(window, path)) << name;
    const std::vector<std::string> faults = LayoutFaults(window);
    EXPECT_TRUE(faults.empty()) << name << ":\n" << Lines(faults);
  }

 private:
  std::string folder_;
};

// A window whose title bar a window manager draws: wide enough for the whole
// caption beside the bar's three buttons.
void ExpectTitleFits(const QWidget* window) {
  QFont bold = window->font();
  bold.setBold(true);
  const int need = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 3 * 28 + 30;
  EXPECT_GE(window->width(), need) << window->windowTitle().toStdString();
}

// Every text a calibration page's sections can show fits where the page
// shows it.
void ExpectEveryPromptFits(QWidget* window) {
  for (panels::PanelCalibrationWidget* page : window->findChildren<panels::PanelCalibrationWidget*>()) {
    if (!page->isVisible()) continue;
    for (const gaugecal::SectionDescriptor& d : page->Spec().sections) {
      auto* prompt = page->findChild<QLabel*>(QString::number(d.prompt));
      ASSERT_NE(prompt, nullptr) << page->objectName().toStdString() << " " << d.prompt;
      std::vector<std::string> texts{d.idlePrompt,        d.returnIdlePrompt,   d.savePrompt,        d.successText,
                                     gaugecal::kTimeoutText, gaugecal::kRangeText, gaugecal::kFlashText, d.status3Text};
      texts.insert(texts.end(), d.pointPrompts.begin(), d.pointPrompts.end());
      texts.insert(texts.end(), d.status3Texts.begin(), d.status3Texts.end());
      const QString shown = prompt->text();
      for (const std::string& text : texts) {
        if (text.empty()) continue;
        prompt->setText(QString::fromStdString(text));
        const std::vector<std::string> faults = LayoutFaults(page);
        EXPECT_TRUE(faults.empty()) << page->objectName().toStdString() << ": " << text << "\n" << Lines(faults);
      }
      prompt->setText(shown);
    }
  }
}

std::shared_ptr<instruments::HardwareStatus> EveryDevicePresent() {
  auto status = std::make_shared<instruments::HardwareStatus>();
  for (const skelvar::DeviceBlockInfo& b : skelvar::kDeviceBlocks) {
    status->record.SetCount(b.type, 1);
    uint8_t* block = status->record.Block(b.type);
    if (block == nullptr || b.size < 44) continue;
    std::snprintf(reinterpret_cast<char*>(block + 4), 20, "SN-%d-0042", b.type);
    std::snprintf(reinterpret_cast<char*>(block + 24), 20, "1.07");
  }
  status->hostAddress = "127.0.0.1";
  status->g1000Address = "127.0.0.2";
  return status;
}

// The buttons a sub-menu shows (its own, not those of its pages).
std::vector<QPushButton*> MenuButtons(QWidget* menu) {
  std::vector<QPushButton*> buttons;
  for (QPushButton* b : menu->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
  }
  return buttons;
}

// The scroll bars that move a page's content (not those of its lists).
std::vector<QScrollBar*> ContentBars(QWidget* page) {
  std::vector<QScrollBar*> bars;
  for (QScrollBar* bar : page->findChildren<QScrollBar*>()) {
    bool inList = false;
    for (QWidget* p = bar->parentWidget(); p != nullptr && p != page; p = p->parentWidget()) {
      inList = inList || qobject_cast<QAbstractItemView*>(p) != nullptr;
    }
    if (!inList && bar->isVisible()) bars.push_back(bar);
  }
  return bars;
}

// A page whose content scrolls, also where its bars' end commands take it
// (right and bottom, as a technician's End would): pictured as <name>_end,
// checked, and back at the start.
void TakeScrolledToTheEnd(Album& album, QWidget* window, QWidget* page, const std::string& name) {
  const std::vector<QScrollBar*> bars = ContentBars(page);
  if (bars.empty()) return;
  for (QScrollBar* bar : bars) bar->triggerAction(QAbstractSlider::SliderToMaximum);
  album.Take(window, name + "_end");
  for (QScrollBar* bar : bars) bar->triggerAction(QAbstractSlider::SliderToMinimum);
}

// The pages drawn on a canvas of a fixed size that their scroll bars move
// (0: the page does not scroll that way).
struct Canvas {
  const char* page;
  QSize extent;
};
const Canvas kCanvases[] = {
    {instruments::page::kDa40Test, QSize(850, 650)},
    {instruments::page::kDa42Test, QSize(1100, 750)},
    {instruments::page::kDa40Cal, QSize(0, 1250)},
    {instruments::page::kDa42Cal, QSize(0, 1250)},
};

// A canvas page keeps its canvas: its bars reach exactly its ends, and every
// control of it lies inside it (looked at with the page scrolled to its
// start). Then the page is pictured whole, in a window large enough for the
// canvas, as <name>_canvas.
void CheckCanvas(Album& album, QWidget* window, QWidget* page, const std::string& name) {
  for (const Canvas& c : kCanvases) {
    if (page->objectName() != c.page) continue;
    using namespace skelvar::testing::layout_detail;
    const OwnBars bars = OwnScrollBars(page);
    const QRect reach = ReachOf(page, bars);
    if (c.extent.width() > 0) {
      ASSERT_NE(bars.horizontal, nullptr) << name << ": wider than its place, it scrolls sideways";
      EXPECT_EQ(reach.width(), c.extent.width()) << name;
    } else {
      EXPECT_EQ(bars.horizontal, nullptr) << name;
    }
    if (bars.vertical != nullptr) {
      EXPECT_EQ(reach.height(), c.extent.height()) << name;
    }
    const QRect canvas(0, 0, c.extent.width() > 0 ? c.extent.width() : reach.width(), c.extent.height());
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (!w->isVisible() || !IsControl(w)) continue;
      const QRect at = InContent(w, bars).translated(w->parentWidget()->mapTo(page, QPoint(0, 0)));
      EXPECT_TRUE(canvas.contains(at)) << name << ": " << NameOf(w).toStdString() << " at " << at.x() << ","
                                       << at.y() << " " << at.width() << " x " << at.height()
                                       << ", beyond the canvas";
    }
    const QSize before = window->size();
    window->resize(before + (c.extent - page->size()).expandedTo(QSize(0, 0)) + QSize(20, 20));
    album.Take(window, name + "_canvas");
    window->resize(before);
  }
}

// The page's scroll view that moves `w`: the nearest one on the way up to
// `page`, with the widget it scrolls; none when nothing scrolls `w`.
std::pair<instruments::ScrollView*, QWidget*> ViewOf(QWidget* w, QWidget* page) {
  for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (auto* view = p->findChild<instruments::ScrollView*>(QString(), Qt::FindDirectChildrenOnly)) {
      return {view, p};
    }
    if (p == page) break;
  }
  return {nullptr, page};
}

// The position of a range [0, limit] that brings [from, from + size) into a
// view `view` wide, as near the start as it can.
int Towards(int from, int size, int view, int limit) {
  return std::clamp(std::max(0, from + size - view), 0, std::max(0, limit));
}

// Every control shown on `page` can be seen whole: on a page that scrolls,
// after its bars went as far towards the control as their ranges let them,
// the control lies inside the view beside the bars; elsewhere inside the
// page. The bars are back at the start afterwards.
void ExpectEveryControlReachable(QWidget* page, const std::string& name) {
  using skelvar::testing::layout_detail::IsControl;
  using skelvar::testing::layout_detail::NameOf;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisible() || !IsControl(w)) continue;
    // (Controls inside lists and other views scroll with those.)
    bool inList = false;
    for (QWidget* p = w->parentWidget(); p != nullptr && p != page; p = p->parentWidget()) {
      inList = inList || qobject_cast<QAbstractItemView*>(p) != nullptr;
    }
    if (inList) continue;
    auto [view, host] = ViewOf(w, page);
    QRect viewRect = host->rect();
    if (view != nullptr) {
      const QRect at(w->mapTo(host, QPoint(0, 0)) + view->Origin(), w->size());
      const QSize size = view->ViewSize();
      view->Horizontal()->setValue(Towards(at.x(), at.width(), size.width(), view->Horizontal()->maximum()));
      view->Vertical()->setValue(Towards(at.y(), at.height(), size.height(), view->Vertical()->maximum()));
      viewRect = QRect(QPoint(0, 0), size);
    }
    const QRect seen(w->mapTo(host, QPoint(0, 0)), w->size());
    EXPECT_TRUE(viewRect.adjusted(-1, -1, 1, 1).contains(seen))
        << name << ": " << NameOf(w).toStdString() << " at " << seen.x() << "," << seen.y() << " " << seen.width()
        << " x " << seen.height() << " cannot be brought whole into the " << viewRect.width() << " x "
        << viewRect.height() << " view of " << host->objectName().toStdString();
    if (view != nullptr) {
      view->Horizontal()->setValue(0);
      view->Vertical()->setValue(0);
    }
  }
}

// Opens every page of the hardware test window in turn (the pages of its
// sub-menus included) and hands each to `visit`, shown and refreshed, with
// its name; `group` tells a page opened from a group's button.
void VisitEveryPage(instruments::HardwareTestWindow& window,
                    const std::shared_ptr<instruments::HardwareStatus>& status,
                    const std::function<void(QWidget* page, const std::string& name, bool group)>& visit) {
  for (const instruments::DeviceOpener& row : instruments::DeviceOpeners()) {
    window.ButtonById(row.button)->click();
    window.Refresh(status);
    visit(window.PageByName(row.page), std::string("hardware_") + row.page, false);
    window.Back();
  }
  window.ButtonById(1078)->click();
  window.Refresh(status);
  visit(window.PageByName(instruments::page::kEltHobbs), std::string("hardware_") + instruments::page::kEltHobbs,
        false);
  window.Back();

  for (const instruments::GroupOpener& row : instruments::GroupOpeners()) {
    window.ButtonById(row.button)->click();
    window.Refresh(status);
    QWidget* page = window.PageByName(row.page);
    ASSERT_NE(page, nullptr) << row.page;
    visit(page, std::string("hardware_") + row.page, true);
    if (qobject_cast<instruments::SubContainer*>(page) != nullptr) {
      for (QPushButton* b : MenuButtons(page)) {
        b->click();
        window.Refresh(status);
        visit(page, std::string("hardware_") + row.page + "_" + b->objectName().toStdString(), false);
        window.Back();
      }
    }
    window.Back();
  }
  // (The hardware protocol data page has no button that shows it.)
}

// The pixels of `page` inside `window` are the page's own: it is drawn
// whole on top of whatever else the window shows there.
bool DrawnWholeOnTop(QWidget* window, QWidget* page) {
  const QImage all = window->grab().toImage();
  const QImage own = page->grab().toImage();
  const QPoint at = page->mapTo(window, QPoint(0, 0));
  return all.copy(QRect(at, own.size())) == own.convertToFormat(all.format());
}

TEST(EveryPage, AtTheDefaultSize) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  panels::testing::ScreenshotBench bench;
  ASSERT_TRUE(bench.Start("panels_every_page_screenshot_test"));
  Album album(bench.Folder() + "/pages");

  // ---- the hardware test window, every device present ----
  instruments::HardwareTestWindow& window = *bench.window;
  bench.client.SetCommandResult("HLMK_GetEltHobbsDevice", 1002);
  const std::shared_ptr<instruments::HardwareStatus> status = EveryDevicePresent();
  window.Refresh(status);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  EXPECT_EQ(window.size(), QSize(1024, 720)) << "the window's default size";
  album.Take(&window, "hardware_menu");

  VisitEveryPage(window, status, [&](QWidget* page, const std::string& name, bool group) {
    if (group) {
      // A page with a canvas opens at its top.
      for (QScrollBar* bar : page->findChildren<QScrollBar*>()) {
        if (bar->isVisible()) {
          EXPECT_EQ(bar->value(), 0) << name;
        }
      }
    }
    album.Take(&window, name);
    TakeScrolledToTheEnd(album, &window, page, name);
    if (group) CheckCanvas(album, &window, page, name);
    ExpectEveryPromptFits(&window);
  });

  // ---- the same at the window's smallest size: every control reachable ----
  window.resize(window.minimumSize());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(800, 600); }, 10000))
      << "the window's smallest size";
  album.Take(&window, "small_hardware_menu");
  VisitEveryPage(window, status, [&](QWidget* page, const std::string& name, bool) {
    album.Take(&window, "small_" + name);
    TakeScrolledToTheEnd(album, &window, page, "small_" + name);
    ExpectEveryControlReachable(page, "small_" + name);
    ExpectEveryPromptFits(&window);
  });
  window.resize(1024, 720);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(1024, 720); }, 10000));
  window.hide();

  // ---- the main window of a host computer, as the program builds it ----
  const std::string console = bench.Folder() + "/pages/console";
  std::filesystem::create_directories(console + "/Save");
  std::filesystem::create_directories(console + "/Strandel");
  std::ofstream(console + "/Save/PlaneMode.ini") << "[MachineMode]\r\nSelection=C172_G1000\r\n";
  ASSERT_TRUE(skelvar::testing::SaveHostComputerSettings(console + "/Save/Data"));
  skelvar::testing::FakeHostClient& client = bench.client;
  client.SetState({1, 0, 0, 0});
  for (const skelvar::DeviceBlockInfo& b : skelvar::kDeviceBlocks) {
    if (b.type == 1034 || b.type >= 1038) continue;
    std::vector<uint8_t> block(b.size, 0);
    const size_t count = b.type >= 1035 && b.type <= 1037 ? 45 : 47;  // where the block counts its devices
    ASSERT_LT(count, block.size()) << b.type;
    block[count] = b.type == 1002 ? 2 : 1;  // two throttle panels
    client.SetBlock(b.type, block);
  }
  skelvar::testing::FakeClock clock;
  skelvar::SettingsRecord settings;
  skelvar::ConsoleServices services;
  services.client = &client;
  services.processes = &bench.processes;
  services.clock = &clock;
  services.confirmer = &bench.confirmer;
  services.settings = &settings;
  services.interfaceVersion = [] { return 0x01030400u; };
  services.hardware = bench.window.get();
  services.makeBreakerPage = [&client](int dialog, skelvar::SkelvarWindow& w) {
    return panels::MakeBreakerPage(dialog, w, client);
  };
  services.peerLink = skelvar::testing::HostComputerLink();
  skelvar::SkelvarWindow main(skelvar::ConsolePaths::At(console), std::move(services));
  ASSERT_TRUE(main.Start());
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 20000));
  EXPECT_EQ(main.size(), QSize(1025, 769)) << "the window's default size";
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QTreeWidgetItem* throttle = main.TreeItem(10);
    return main.StatusTree()->isVisible() && throttle != nullptr && throttle->text(0).contains("conflict");
  }, 20000));
  album.Take(&main, "main");
  // The tree's lower part: the gauges and the G1000 computer.
  main.StatusTree()->verticalScrollBar()->setValue(main.StatusTree()->verticalScrollBar()->maximum());
  album.Take(&main, "main_tree_bottom");
  main.StatusTree()->verticalScrollBar()->setValue(0);

  // The about page and the configuration page, each drawn whole over the
  // other when it was shown last.
  main.OnAboutSetting();
  album.Take(&main, "main_about");
  main.OnSimulatorConfiguration();
  album.Take(&main, "main_about_configuration");
  EXPECT_TRUE(DrawnWholeOnTop(&main, main.NetworkPage())) << "the configuration page shown last";
  main.OnAboutSetting();
  main.OnAboutSetting();
  album.Take(&main, "main_configuration_about");
  EXPECT_TRUE(DrawnWholeOnTop(&main, main.AboutPage())) << "the about page shown last";
  main.OnAboutSetting();
  main.OnSimulatorConfiguration();

  // The breaker trip pages.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.Control(skelvar::kIdBreakerControl)->isEnabled(); }, 10000));
  main.OnBreakerControl();
  album.Take(&main, "main_c172_breaker");
  main.OnBreakerControl();
  main.Pass()->SetMachineMode(3);
  main.OnBreakerControl();
  album.Take(&main, "main_da42_breaker");
  main.OnBreakerControl();

  // The hardware test window as the console opens it: centred on the main
  // window (frames, title bars included, in integer halves).
  main.OnHardwareTest();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  album.Take(&window, "main_hardware_test");
  // What the screen shows at the main window's place: the test window over it.
  EXPECT_TRUE(skelvar::testing::SaveWindowShot(
      &main, QString::fromStdString(bench.Folder() + "/pages/main_hardware_test_screen.png")));
  const QRect mainFrame = main.frameGeometry();
  const QSize testFrame = window.frameGeometry().size();
  EXPECT_EQ(window.frameGeometry().topLeft(),
            mainFrame.topLeft() + QPoint((mainFrame.width() - testFrame.width()) / 2,
                                         (mainFrame.height() - testFrame.height()) / 2))
      << "main window at " << main.frameGeometry().x() << "," << main.frameGeometry().y() << ", test window at "
      << window.frameGeometry().x() << "," << window.frameGeometry().y();
  // No window manager runs here, so the test window has no close box and
  // covers "Hardware Test&Set", the way to close it: a press on what shows
  // of the main window brings that to the front, and the button closes the
  // test window.
  QWidget* hardwareButton = main.Control(skelvar::kIdHardwareTest);
  const QPoint buttonAt = hardwareButton->mapToGlobal(hardwareButton->rect().center());
  EXPECT_NE(QApplication::widgetAt(buttonAt), hardwareButton) << "the test window lies over the button";
  std::optional<QPoint> shows;
  for (int y = 0; y < main.height() && !shows; y += 4) {
    const QPoint p = main.mapToGlobal(QPoint(main.width() / 2, y));
    if (!window.frameGeometry().contains(p)) shows = p;
  }
  ASSERT_TRUE(shows.has_value()) << "the test window covers the whole main window";
  QWidget* uncovered = QApplication::widgetAt(*shows);
  ASSERT_NE(uncovered, nullptr);
  ASSERT_EQ(uncovered->window(), &main);
  // A click as the display delivers it, to the main window's surface.
  QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, main.mapFromGlobal(*shows));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(buttonAt) == hardwareButton; }, 5000))
      << "the button stays covered";
  QTest::mouseClick(hardwareButton, Qt::LeftButton);
  EXPECT_FALSE(window.IsVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
  // The main window's own page windows stay over it when it comes forward.
  main.OnModuleControl();
  QWidget* instructor = main.InstructorPage();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(instructor, 20000));
  const QPoint onInstructor = instructor->mapToGlobal(instructor->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QWidget* at = QApplication::widgetAt(onInstructor);
    return at != nullptr && at->window() == instructor;
  }, 5000));
  QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, main.mapFromGlobal(*shows));
  // (The display takes the stacking requests in order, before it answers
  // the look at what lies where.)
  QWidget* stillOnTop = QApplication::widgetAt(onInstructor);
  EXPECT_TRUE(stillOnTop != nullptr && stillOnTop->window() == instructor) << "the instructor page went under";
  main.OnModuleControl();

  // ---- the dialogs of the configuration page, on a peer link of their own ----
  skelvar::testing::PeerHub hub;
  skelvar::testing::FakeClock hubClock;
  skelvar::testing::HubConsole me(hub, hubClock, "hangar-host", "127.0.3.1", 1);
  skelvar::NetworkSetup setup{*me.link,  *me.control, me.client, me.processes, me.settings,
                              skelvar::ConsolePaths::At(me.root), [] {}, [] {}};
  skelvar::StatusWorker worker([] { return std::shared_ptr<skelvar::StatusSnapshot>(); });
  auto dialogShot = [&album](QDialog& dialog, const std::string& name) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 20000));
    album.Take(&dialog, name);
    ExpectTitleFits(&dialog);
    dialog.hide();
  };
  {
    skelvar::CreateSimulatorDialog create(*me.link, setup, worker);
    dialogShot(create, "dialog_create_simulator");
  }
  {
    skelvar::JoinSimulatorDialog join(*me.link, hubClock, setup, worker, me.confirmer, false);
    for (const auto& [address, sim, name] :
         {std::tuple{"127.0.3.7", "vm_Simulator", "hangar-host-vm"}, std::tuple{"127.0.3.8", "C172 trainer", "PC004"}}) {
      hub.Inject(address, me.Address(), skelvar::EncodeHostCall(skelvar::kPeerHostCallsG1000, name, sim,
                                                               skelvar::testing::Mac(7)));
      me.link->PollPeerLink();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return join.findChild<QTableWidget*>("1045")->rowCount() == 2; }, 5000));
    dialogShot(join, "dialog_join_simulator");
  }
  {
    skelvar::ClearWarningDialog clear(setup, worker);
    dialogShot(clear, "dialog_clear_warning");
  }
  {
    skelvar::SimSoftwareDialog software(skelvar::testing::HostSimSoftwareForm(), {});
    dialogShot(software, "dialog_simulator_software");
  }
  {
    skelvar::G1000SoftwareDialog software(skelvar::testing::HostG1000SoftwareForm(), {});
    dialogShot(software, "dialog_g1000_software");
  }
  {
    main.AboutPage()->OnShortcutKeySetting();
    QWidget* shortcut = main.AboutPage()->ShortcutPage();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shortcut, 20000));
    album.Take(shortcut, "dialog_shortcut_keys");
    main.AboutPage()->OnShortcutKeySetting();
  }
  {
    skelvar::COptimization suggestion;
    dialogShot(suggestion, "dialog_power_plan");
  }
  {
    main.InstructorPage()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.InstructorPage(), 20000));
    album.Take(main.InstructorPage(), "dialog_instructor");
    main.InstructorPage()->hide();
  }

  QSignalSpy ended(&main, &skelvar::SkelvarWindow::ended);
  main.close();
  ASSERT_TRUE(ended.wait(10000));
}

}  // namespace
