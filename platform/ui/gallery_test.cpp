// A gallery of whole screens for people to look at: the controls, a table, pickers and a web page
// under a navigation bar and over a tab bar, then an alert, an action sheet and a progress overlay
// over them, with Chinese and Latin text. The bars, tab icons, buttons and marks are the
// application's own pictures from resources/ (drawn by artgen/), so the gallery shows the look the
// screens get; a picture missing from the resources fails the test instead of showing the
// placeholder. The pictures go to gallery/screen_*.png under the folder the tests run in (the
// build folder under ctest). The checks stay on a few pixels: the size, that text was drawn where a
// label is, that an alert darkens what it covers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/switch.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/web_view.h"

namespace platform {
namespace {

// The application's picture of that name; a missing one fails the test and would otherwise show
// as the placeholder.
std::shared_ptr<const Image> art(const std::string& name) {
  std::shared_ptr<Image> image = Image::named(name);
  // EXPECT lets the test go on and report further missing pictures; the fallback below keeps
  // callers, which use the result at once, from meeting null.
  EXPECT_NE(image, nullptr) << name << " is not among the resources";
  return image ? image : Image::placeholder();
}

// A tab's item with the application's icon and its selected form.
void useTabIcon(ViewController& page, const std::string& icon) {
  // One base name gives both pictures: "tab_icon_state" asks for tab_icon_state.png and
  // tab_icon_state_selected.png.
  page.tabBarItem().setImage(art(icon + ".png"));
  page.tabBarItem().setSelectedImage(art(icon + "_selected.png"));
}

// A button on the application's plates: its picture for normal and for pressed.
void usePlates(Button& button, const std::string& normal, const std::string& pressed) {
  // Both states get the same stretch settings, so a press changes the picture and not how it is
  // fitted to the button.
  button.setBackgroundImage(art(normal)->stretchable(8, 0), ControlState::kNormal);
  button.setBackgroundImage(art(pressed)->stretchable(8, 0), ControlState::kHighlighted);
}

// Answers the view with its own type rather than as a plain View, so a caller can go on to set it
// up in the same statement, as with the switch and the progress view.
template <class T>
std::shared_ptr<T> place(View& parent, std::shared_ptr<T> view, const Rect& frame) {
  view->setFrame(frame);
  parent.addSubview(view);
  return view;
}

std::shared_ptr<Label> label(View& parent, const std::string& text, const Rect& frame, const Font& font) {
  auto made = place(parent, std::make_shared<Label>(), frame);
  made->setText(text);
  made->setFont(font);
  // Zero sets no fixed number of lines, so longer mixed text can wrap within the height of its
  // frame.
  made->setNumberOfLines(0);
  return made;
}

// The first tab. Title and tab icon are set in the constructor, since the tab bar needs them
// before this page's view is loaded; the controls come in viewDidLoad.
class ControlsPage : public ViewController {
 public:
  ControlsPage() {
    setTitle("控件 Controls");
    useTabIcon(*this, "tab_icon_state");
  }

  // Lays the controls out from top to bottom at fixed positions for a page 320 points wide. A
  // control that grows taller needs the ones below it moved by hand.
  void viewDidLoad() override {
    View& page = *view();
    page.setBackgroundColor(Color::whiteColor());
    heading = label(page, "电池保养 Battery care", Rect(12, 8, 296, 24), Font::boldSystemFont(20));
    label(page, "充电到 80% 后进入涓流阶段。The trickle stage follows at 80 %.", Rect(12, 34, 296, 40),
          Font::systemFont(14));

    auto ok = place(page, Button::make(ButtonType::Custom), Rect(12, 80, 140, 37));
    ok->setTitle("确定 OK", ControlState::kNormal);
    ok->setTitleColor(Color::fromRGB255(34, 36, 42), ControlState::kNormal);
    usePlates(*ok, "confirmback.png", "confirmback_selected.png");
    auto pressed = place(page, Button::make(ButtonType::Custom), Rect(168, 80, 140, 37));
    pressed->setTitle("Pressed 按下", ControlState::kNormal);
    // Pairs the cancel plate for normal with the confirm plate for pressed, so the picture shows
    // at a glance which state was drawn.
    usePlates(*pressed, "cancelback.png", "confirmback_selected.png");
    // Holds the pressed look without a touch, which a still picture could not otherwise show.
    pressed->setHighlighted(true);

    place(page, std::make_shared<Switch>(), Rect(12, 128, 79, 27))->setOn(true);
    auto segments = std::make_shared<SegmentedControl>(std::vector<SegmentItem>{"日 Day", "周 Week", "月 Month"});
    // Index 1 is the middle segment, the week.
    place(page, segments, Rect(104, 126, 204, 30))->setSelectedSegmentIndex(1);

    auto field = place(page, std::make_shared<TextField>(), Rect(12, 168, 296, 31));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("输入城市 Enter a city");
    auto search = place(page, std::make_shared<SearchBar>(), Rect(0, 208, 320, 44));
    search->setPlaceholder("搜索应用 Search apps");

    place(page, std::make_shared<ProgressView>(), Rect(12, 266, 240, 9))->setProgress(0.6);
    auto spinner = place(page, std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray),
                         Rect(280, 258, 20, 20));
    spinner->startAnimating();

    // A dark strip shared by two groups: the page dots take the right end from x = 224, and
    // marks() fills it from the left.
    auto strip = place(page, std::make_shared<View>(), Rect(0, 290, 320, 36));
    strip->setBackgroundColor(Color::fromRGB255(48, 50, 58));
    auto dots = place(*strip, std::make_shared<PageControl>(), Rect(224, 0, 96, 36));
    dots->setNumberOfPages(5);
    dots->setCurrentPage(2);
    place(page, std::make_shared<ImageView>(art("batteryloadingke.png")), Rect(12, 332, 29, 38));
    // Lies within the picture before it: that one spans 12 to 41 across and 332 to 370 down, this
    // one 17 to 36 and 344 to 363. It is added second so that it is drawn on top.
    place(page, std::make_shared<ImageView>(art("batteryloadingnei.png")), Rect(17, 344, 19, 19));
    label(page, "剩余时间 4 小时 12 分 · 4 h 12 min left", Rect(50, 336, 258, 30), Font::systemFont(15));
    marks(*strip);

    auto messages = Button::make(ButtonType::Custom);
    messages->setFrame(Rect(0, 0, 34, 30));
    messages->setImage(art("buttonMessageCenter.png"), ControlState::kNormal);
    auto badge = std::make_shared<ImageView>(art("newMessageBg.png"));
    // Hangs over the button's corner on purpose: it starts 2 points above the top and ends at x =
    // 40, 6 points past the button's width of 34.
    badge->setFrame(Rect(22, -2, 18, 18));
    messages->addSubview(badge);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(messages));
    auto share = Button::make(ButtonType::Custom);
    share->setFrame(Rect(0, 0, 50, 30));
    share->setBackgroundImage(art("market_nav_sharebtn_normal_50_30.png"), ControlState::kNormal);
    share->setBackgroundImage(art("market_nav_sharebtn_selected_50_30.png"), ControlState::kHighlighted);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(share));
  }

  // The widget kit's small marks, on the night screen's slate.
  void marks(View& strip) {
    // The names go to art() as written, some with an extension and some without, so both ways of
    // naming a picture are tried.
    const char* const kMarks[] = {"checkbox_yes.png", "checkbox_no.png", "state_switcher_1_1.png",
                                  "state_switcher_2_2.png", "SearchBarButton", "home_s", "accessory.png"};
    double x = 12;
    for (const char* name : kMarks) {
      std::shared_ptr<const Image> image = art(name);
      // Each mark keeps its picture's own size and is centred in the strip's height of 36: one 20
      // points high starts at y = 8.
      place(strip, std::make_shared<ImageView>(image), Rect(x, (36 - image->size().height) / 2, image->size().width,
                                                            image->size().height));
      // The next mark starts 9 points after this one. The row has to end before x = 224, where the
      // page dots begin, so a further mark needs its width checked.
      x += image->size().width + 9;
    }
  }

  // Null until the view is loaded; the test measures the text drawn in it.
  std::shared_ptr<Label> heading;
};

// Feeds the table with two sections of 3 and 6 rows, whose texts come from one list of nine names.
class Rows : public TableViewDataSource {
 public:
  int numberOfSectionsInTableView(TableView&) override { return 2; }
  int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 3 : 6; }
  std::string titleForHeaderInSection(TableView&, int section) override {
    return section == 0 ? "充电记录 Charge history" : "耗电排行 Power drain";
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    // A reused cell still carries the texts of its earlier row, so everything that varies is set
    // below for new and reused cells alike.
    std::shared_ptr<TableViewCell> cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
    static const char* const kNames[] = {"完整循环 Full cycle", "正常充电 Normal", "过度充电 Overcharge",
                                         "微信 WeChat", "地图 Maps", "Safari", "相机 Camera", "音乐 Music",
                                         "天气 Weather"};
    // Numbers the rows through both sections. The 3 is the row count of the first section: section
    // 1, row 0 is name 3 and its row 5 is name 8, the last. Changing a count means changing this
    // and the names together.
    int index = path.section * 3 + path.row;
    cell->textLabel()->setText(kNames[index]);
    // Falls by one with each row, from 12 to 4, so every row reads differently.
    cell->detailTextLabel()->setText(std::to_string(12 - index) + " 次 times");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
};

class TablePage : public ViewController {
 public:
  TablePage() {
    setTitle("记录 History");
    useTabIcon(*this, "tab_icon_history");
    tabBarItem().setBadgeValue("3");
  }
  // Makes the table itself the page's view, instead of placing it in a plain one.
  void loadView() override {
    table = std::make_shared<TableView>(Rect(0, 0, 320, 367));
    // The frame above is only a starting size; the table follows the page when the bars leave it
    // more or less room.
    table->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
    table->setDataSource(rows);
    setView(table);
  }

  // Held by the page, so that the data source lives as long as the table that asks it for rows.
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<TableView> table;
};

// A single column. The row count and the list of names have to agree, because the title is looked
// up without a range check.
class Cities : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(const PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(const PickerView&, int) override { return 4; }
  std::string pickerViewTitleForRow(const PickerView&, int row, int) override {
    static const char* const kCities[] = {"北京 Beijing", "上海 Shanghai", "东京 Tokyo", "London"};
    return kCities[row];
  }
};

class PickersPage : public ViewController {
 public:
  PickersPage() {
    setTitle("计划 Plans");
    useTabIcon(*this, "tab_icon_alarmclock");
  }
  // Shows a date picker above a plain picker view, each in a frame lower than the space its rows
  // would fill.
  void viewDidLoad() override {
    View& page = *view();
    page.setBackgroundColor(Color::fromWhite(0.85));
    auto date = place(page, std::make_shared<DatePicker>(), Rect(0, 0, 320, 170));
    // Locale, zone and instant are all fixed so that the picture does not depend on the machine or
    // the day. Chinese uses the 24-hour clock here, so the wheels are day, hour and minute.
    date->setLocale(Locale("zh_CN"));
    date->setTimeZone(TimeZone::gmt());
    date->setDatePickerMode(DatePickerMode::DateAndTime);
    // Set last, after the columns are settled. The instant is 22:13:20 in GMT.
    date->setDate(Date::fromSince1970(1700000000));
    auto picker = place(page, std::make_shared<PickerView>(), Rect(0, 176, 320, 140));
    picker->setDataSource(cities);
    picker->setDelegate(cities);
    // Belong to the page but are seen only once the fixture unhides this tab's toolbar. The
    // flexible space between the two buttons pushes them to opposite ends.
    setToolbarItems({BarButtonItem::withSystemItem(BarButtonSystemItem::Action),
                     BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
                     BarButtonItem::withTitle("保存 Save", BarButtonItemStyle::Done)});
  }

  // Data source and delegate in one, kept by the page for as long as the picker view needs it.
  std::shared_ptr<Cities> cities = std::make_shared<Cities>();
};

class WebPage : public ViewController {
 public:
  WebPage() {
    setTitle("帮助 Help");
    useTabIcon(*this, "tab_icon_maintenance");
  }
  void loadView() override {
    web = std::make_shared<WebView>(Rect(0, 0, 320, 367));
    // The page is given as text, with the address serving as its base, so the picture does not
    // wait for a server.
    web->loadHTMLString("<title>充电指南 Charging guide</title>", "http://help.example.test/guide.html");
    setView(web);
  }
  std::shared_ptr<WebView> web;
};

// Puts each page in a navigation controller of its own and all of them under one tab bar. Tab
// numbers, pages_ and navigations_ share one order: controls 0, table 1, pickers 2, web 3.
class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (const std::shared_ptr<ViewController>& page : pages_) {
      auto navigation = std::make_shared<NavigationController>(page);
      navigation->navigationBar().setTintColor(Color::fromRGB255(62, 66, 77));
      navigation->navigationBar().setBackgroundImage(art("navigationviewbackground.png"), BarMetrics::Default);
      navigations_.push_back(navigation);
      tabs.push_back(navigation);
    }
    tabs_->setViewControllers(tabs);
    tabs_->tabBar().setBackgroundImage(art("tabbar_bg.png"));
    tabs_->tabBar().setSelectionIndicatorImage(art("TabSelected.png"));
    window_->setBackgroundColor(Color::blackColor());
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    // Index 2 is the pickers page, the one that has toolbar items.
    navigations_[2]->setToolbarHidden(false);
    // Lets work queued by the set-up finish, so that the first picture shows a settled screen.
    RunLoop::main().runUntilIdle();
  }

  void select(std::size_t tab) {
    tabs_->setSelectedIndex(tab);
    // Without this a picture taken straight after could still miss work the change of tab has
    // queued.
    RunLoop::main().runUntilIdle();
  }

  // Writes the screen under gallery/ and answers its picture.
  Snapshot write(const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    // Does nothing when the folder is there already, so each picture can ask for it.
    std::filesystem::create_directories(folder);
    // The file and the answered snapshot are two renderings of the same screen; the run loop is
    // not advanced between them, so no animation moves on.
    EXPECT_TRUE(renderScreenToPNG((folder / ("screen_" + name + ".png")).string()));
    return snapshotScreen();
  }

  // How many pixels of the view's rectangle differ from the colour at its top-left corner.
  static int inkIn(const Snapshot& shot, const View& view) {
    // The view's frame is relative to its parent, while the snapshot is read in screen positions,
    // hence the conversion.
    Rect rect = view.convertRectToView(view.bounds(), nullptr);
    // Relies on the corner being bare background. Were it covered by text or a border, the count
    // would be of everything else.
    Rgba8 background = shot.at(rect.origin);
    int ink = 0;
    // Half a point is one pixel at two pixels per point. The heading of 296 by 24 points is read
    // at 592 * 48 = 28416 places.
    for (double y = rect.minY(); y < rect.maxY(); y += 0.5) {
      for (double x = rect.minX(); x < rect.maxX(); x += 0.5) ink += shot.at({x, y}) == background ? 0 : 1;
    }
    return ink;
  }

  std::shared_ptr<ControlsPage> controls_ = std::make_shared<ControlsPage>();
  std::shared_ptr<TablePage> table_ = std::make_shared<TablePage>();
  std::shared_ptr<PickersPage> pickers_ = std::make_shared<PickersPage>();
  std::shared_ptr<WebPage> web_ = std::make_shared<WebPage>();
  // Must stay declared after the four pages, because members are initialised in order of
  // declaration and this list copies their pointers.
  std::vector<std::shared_ptr<ViewController>> pages_{controls_, table_, pickers_, web_};
  std::vector<std::shared_ptr<NavigationController>> navigations_;
  std::shared_ptr<TabBarController> tabs_ = std::make_shared<TabBarController>();
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

TEST_F(Gallery, EveryKindOfScreenUnderItsBars) {
  Snapshot controls = write("controls");
  EXPECT_EQ(controls.width(), 640);
  EXPECT_EQ(controls.height(), 960);
  // A low bar beside the 28416 places read: it tells drawn text from an empty label without tying
  // the test to one font's shapes.
  EXPECT_GT(inkIn(controls, *controls_->heading), 200);
  EXPECT_GT(inkIn(controls, navigations_[0]->navigationBar().titleLabel()), 100);

  auto detail = std::make_shared<ViewController>();
  detail->setTitle("详情 Detail");
  detail->view()->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  detail->navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done));
  // Set before the push, which is when the tab bar's place is decided.
  detail->setHidesBottomBarWhenPushed(true);
  // Pushed without animation, so the picture can be taken at once with the page in its final
  // place.
  navigations_[0]->pushViewController(detail, false);
  Snapshot pushed = write("pushed");
  EXPECT_GT(inkIn(pushed, *navigations_[0]->navigationBar().backButton()), 100);
  // Puts the controls page back on top of the first tab.
  navigations_[0]->popViewControllerAnimated(false);

  select(1);
  Snapshot table = write("table");
  std::shared_ptr<TableViewCell> first = table_->table->cellForRowAtIndexPath(IndexPath{0, 0});
  // ASSERT, not EXPECT, because the cell is used on the next line.
  ASSERT_NE(first, nullptr);
  EXPECT_GT(inkIn(table, *first->textLabel()), 100);

  select(2);
  // Written for people to look at only; no pixel of it is checked.
  write("pickers");
  select(3);
  Snapshot web = write("web");
  EXPECT_GT(inkIn(web, *web_->web), 100);
}

TEST_F(Gallery, AnAlertDimsTheScreenItCovers) {
  // A spot near the left edge, read before and after, so the check compares the same piece of page
  // with itself and needs no exact colour.
  Point covered{20, 120};
  Snapshot before = snapshotScreen();
  // The empty weak pointer means no delegate: the alert is only looked at here.
  auto alert = std::make_shared<AlertView>("充电完成 Charged", "电池已充满。The battery is full.", std::weak_ptr<AlertViewDelegate>(),
                                           "稍后 Later", std::vector<std::string>{"好 OK"});
  alert->show();
  // Moves the clock over the whole fade; a picture taken sooner would show the dimming only in
  // part.
  RunLoop::main().advanceBy(AlertView::kFadeDuration);
  Snapshot after = write("alert");
  EXPECT_LT(after.at(covered).red, before.at(covered).red);
  EXPECT_LT(after.at(covered).green, before.at(covered).green);
}

TEST_F(Gallery, ASheetAndAProgressOverlay) {
  select(1);
  auto sheet = std::make_shared<ActionSheet>("预览壁纸 Preview the wallpaper", std::weak_ptr<ActionSheetDelegate>(), "取消 Cancel",
                                             "删除 Delete", std::vector<std::string>{"锁屏 Lock screen"});
  sheet->showFromTabBar(tabs_->tabBar());
  // As with the alert's fade, the sheet is pictured once it has come to rest.
  RunLoop::main().advanceBy(ActionSheet::kSlideDuration);
  write("sheet");
  // Taken away at once, without animation, so that it does not lie over the progress overlay
  // pictured next.
  sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);

  select(0);
  // Added to the navigation controller's view rather than the page's, so it covers the navigation
  // bar as well.
  std::shared_ptr<ProgressHUD> hud = ProgressHUD::showHUDAddedTo(*navigations_[0]->view(), false);
  hud->setLabelText("正在应用 Applying");
  hud->setDetailsLabelText("夜间主题 Night theme");
  hud->setDimBackground(true);
  Snapshot shot = write("progress");
  // The box is known in the overlay's own coordinates and has to be turned into screen positions
  // first.
  Rect box = hud->convertRectToView(hud->boxRect(), nullptr);
  // Read 3 points in from the corner, past the box's edge and clear of the texts. A red value
  // under 60 of 255 shows that the box is dark.
  EXPECT_LT(shot.at({box.minX() + 3, box.minY() + 3}).red, 60);
}

}  // namespace
}  // namespace platform
