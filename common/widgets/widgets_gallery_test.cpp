// A gallery of the widget kit for people to look at, in Chinese and in English: a settings screen
// built from the table-cell framework under a themed navigation bar, the pull-to-refresh header
// while pulling and while loading, progress rings and counting labels part-way and at their
// values, digit numbers and page controls. The pictures go to gallery/widgets_*_<language>.png
// under the folder the tests run in (the build folder under ctest). The checks stay on a few
// pixels; the pictures are for the eye.

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/cvn_table_view_cell_collection.h"
#include "common/widgets/cvn_table_view_cells.h"
#include "common/widgets/digit_helper.h"
#include "common/widgets/k_switch.h"
#include "common/widgets/number_labels.h"
#include "common/widgets/orbix_circular_progress_view.h"
#include "common/widgets/page_controls.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

using platform::Color;
using platform::Rect;

const Color kGallerySlate = Color::fromRGB255(48, 50, 58);

// A list screen that last refreshed at the test's clock time.
class GalleryRefreshScreen : public PleoRefreshTableHeaderDelegate {
 public:
  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override {}
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return false; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override {
    return platform::Date::fromSince1970(platform::nowSince1970() - 3600);
  }
};

struct GalleryLanguage {
  const char* code;
  bool chinese;
  const char* pick(const char* zh, const char* en) const { return chinese ? zh : en; }
};

const GalleryLanguage kGalleryLanguages[] = {{"zh-Hans", true}, {"en", false}};

class WidgetsGallery : public ::testing::TestWithParam<GalleryLanguage> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam().code});
    platform::dropLocalizedStringCache();
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    UINavigationBar_Additions::initImageDictionary();
    window_->setBackgroundColor(kGallerySlate);
    window_->makeKeyAndVisible();
  }

  const char* pick(const char* zh, const char* en) const { return GetParam().pick(zh, en); }

  // A bar at the top with the title, themed by the skin.
  void addBar(const std::string& title) {
    auto bar = std::make_shared<platform::NavigationBar>(Rect(0, 20, 320, 44));
    auto item = std::make_shared<platform::NavigationItem>();
    item->setTitle(title);
    bar->pushNavigationItem(item);
    window_->addSubview(bar);
  }

  std::shared_ptr<platform::Label> caption(const std::string& text, const Rect& frame) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::systemFont(13));
    label->setTextColor(Color::fromWhite(0.85));
    window_->addSubview(label);
    return label;
  }

  platform::Snapshot write(const std::string& name) {
    platform::RunLoop::main().runUntilIdle();
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    std::string file = "widgets_" + name + "_" + GetParam().code + ".png";
    EXPECT_TRUE(platform::renderScreenToPNG((folder / file).string()));
    return platform::snapshotScreen();
  }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
};

TEST_P(WidgetsGallery, SettingsScreenFromTheCellFramework) {
  addBar(pick("充电设置", "Charging settings"));
  auto collection = std::make_shared<CvnTableViewCellCollection>();
  auto general = collection->addGroupWithName("general", pick("提醒", "Reminders"), {});
  auto reminder = CvnTableViewCell::createWithTitle<CvnTableViewSwitchCell>(pick("充电完成提醒", "Charge-complete alert"));
  reminder->setOn(true);
  general->addCell(reminder);
  auto sound = CvnTableViewCell::createWithTitle<CvnTableViewSwitchCell>(pick("提示音", "Sound"));
  sound->setOn(false);
  general->addCell(sound);
  auto time = CvnTableViewCell::createWithTitle<CvnTableViewTextCell>(pick("夜间时段", "Night"));
  time->setValue(platform::Value("22:30 - 07:00"));
  general->addCell(time);
  auto days = collection->addGroupWithName("days", pick("重复", "Repeat"), {});
  const char* names[] = {pick("周一", "Monday"), pick("周二", "Tuesday")};
  for (int day = 0; day < 2; ++day) {
    auto box = CvnTableViewCell::createWithTitle<CvnTableViewCheckBoxCell>(names[day]);
    box->setOn(day == 0);
    days->addCell(box);
  }
  auto buttons = collection->addGroup();
  auto restore = CvnTableViewCell::createWithTitle<CvnTableViewButtonCell>(pick("恢复默认设置", "Restore defaults"));
  buttons->addCell(restore);
  auto table = std::make_shared<platform::TableView>(Rect(0, 64, 320, 416));
  table->setBackgroundColor(kGallerySlate);
  table->setSeparatorColor(Color::fromRGB255(70, 73, 82));
  table->setDataSource(collection);
  table->setDelegate(collection);
  window_->addSubview(table);
  platform::RunLoop::main().runUntilIdle();
  time->setSelected(true);  // the dark selected background of the background rule

  platform::Snapshot shot = write("settings");
  EXPECT_EQ(shot.width(), 640);
  Rect knob = reminder->switchView()->buttonView()->convertRectToView(reminder->switchView()->buttonView()->bounds(), nullptr);
  EXPECT_GT(shot.at({knob.midX(), knob.midY()}).alpha, 200);
}

TEST_P(WidgetsGallery, PullToRefreshPullingAndLoading) {
  addBar(pick("应用推荐", "Recommended apps"));
  auto screen = std::make_shared<platform::View>(Rect(0, 64, 320, 416));
  window_->addSubview(screen);
  auto refreshScreen = std::make_shared<GalleryRefreshScreen>();
  // Above: pulled beyond the trigger; below: loading under its inset.
  for (int i = 0; i < 2; ++i) {
    auto list = std::make_shared<platform::ScrollView>(Rect(0, i * 208, 320, 200));
    list->setContentSize({320, 800});
    list->setBackgroundColor(Color::fromRGB255(58, 61, 70));
    auto header = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -416, 320, 416));
    header->setDelegate(refreshScreen);
    header->refreshLastUpdatedDate();
    list->addSubview(header);
    for (int row = 0; row < 6; ++row) {
      auto label = std::make_shared<platform::Label>(Rect(10, row * 44 + 12, 300, 20));
      label->setText(pick("应用 ", "App ") + std::to_string(row + 1));
      label->setTextColor(Color::whiteColor());
      list->addSubview(label);
    }
    if (i == 0) {
      header->setState(PleoRefreshTableHeaderView::kPulling);
      list->setContentOffset({0, -70});
    } else {
      header->setState(PleoRefreshTableHeaderView::kLoading);
      list->setContentInset({60, 0, 0, 0});
      list->setContentOffset({0, -60});
    }
    screen->addSubview(list);
  }
  platform::RunLoop::main().advanceBy(0.2);
  write("refresh");
}

TEST_P(WidgetsGallery, ProgressRingsAndCountingLabels) {
  addBar(pick("充电进度", "Charging progress"));
  struct Ring {
    Rect frame;
    float progress;
    bool rounded;
    bool remainder;
  } rings[] = {{Rect(20, 84, 120, 120), 0.8f, false, false},
               {Rect(180, 84, 120, 120), 0.35f, true, false},
               {Rect(20, 224, 80, 80), 0.25f, false, true},
               {Rect(120, 224, 80, 80), 0.0f, false, false}};
  std::shared_ptr<OrbixCircularProgressView> animated;
  for (const Ring& r : rings) {
    auto ring = std::make_shared<OrbixCircularProgressView>(r.frame);
    ring->setTrackTintColor(Color::fromRGB255(70, 73, 82));
    ring->setProgressTintColor(Color::fromRGB255(123, 193, 60));
    ring->setThicknessRatio(0.22f);
    ring->setRoundedCorners(r.rounded ? 1 : 0);
    ring->setDisplayWithClockwise(r.remainder);
    ring->setProgress(r.progress);
    window_->addSubview(ring);
    if (!animated) animated = ring;
  }
  auto moving = std::make_shared<OrbixCircularProgressView>(Rect(220, 224, 80, 80));
  moving->setTrackTintColor(Color::fromRGB255(70, 73, 82));
  moving->setProgressTintColor(Color::fromRGB255(80, 170, 230));
  moving->setThicknessRatio(0.3f);
  window_->addSubview(moving);

  auto freed = std::make_shared<TextScrollingLabel>(Rect(20, 320, 140, 40));
  freed->setAfterText(std::string("MB"));
  freed->setFont(platform::Font::named("Gotham Rounded", 30));
  freed->setTextColor(Color::whiteColor());
  freed->setText("0MB");
  window_->addSubview(freed);
  auto percent = std::make_shared<NumberLabel>(Rect(180, 320, 120, 40));
  percent->setFont(platform::Font::named("Gotham Rounded", 30));
  percent->setTextColor(Color::fromRGB255(123, 193, 60));
  percent->setAnimationDuration(1.0);
  percent->setMinAnimationDuration(0.1);
  percent->setText("0");
  window_->addSubview(percent);
  auto clock = std::make_shared<KLabel>(Rect(20, 370, 140, 40));
  clock->setFont(platform::Font::named("Roboto-Light", 30));
  clock->setTextColor(Color::whiteColor());
  window_->addSubview(clock);
  auto copy = UICopyLabel::create(Rect(20, 420, 280, 40));
  copy->setFont(platform::Font::systemFont(15));
  copy->setTextColor(Color::fromWhite(0.85));
  copy->setNumberOfLines(2);
  copy->setMarkup(pick("电量 <font color=\"#7BC13C\" size=\"22\">80%</font>，约 <font color=\"#50AAE6\">35 分钟</font>充满",
                       "Level <font color=\"#7BC13C\" size=\"22\">80%</font>, full in <font color=\"#50AAE6\">35 min</font>"));
  window_->addSubview(copy);

  moving->setProgressFromZero(0.9f);  // 1.8 s
  freed->setNumber(256, true);        // 1 s
  percent->setNumber(100, true);      // 1 s
  clock->changeTimeFrom(0, 8 * 3600 + 30 * 60, 1.0);
  platform::RunLoop::main().advanceBy(0.45);
  write("progress_midway");
  EXPECT_NE(percent->text(), "100");

  platform::RunLoop::main().advanceBy(1.4);
  EXPECT_EQ(freed->text(), "256MB");
  EXPECT_EQ(percent->text(), "100");
  EXPECT_EQ(clock->text(), "08  30");
  EXPECT_FLOAT_EQ(moving->progress(), 0.9f);
  write("progress_done");
}

TEST_P(WidgetsGallery, DigitsPageControlsAndSwitches) {
  addBar(pick("存储空间", "Storage"));
  auto megabytes = std::make_shared<platform::View>(Rect(0, 74, 320, 141));
  window_->addSubview(megabytes);
  DigitHelper::layoutMBThreeDigitsView(*megabytes, "512", std::nullopt);
  megabytes->addSubview(DigitHelper::getUnitLabel(Rect(250, 95, 70, 40), "MB"));
  auto gigabytes = std::make_shared<platform::View>(Rect(0, 220, 320, 141));
  window_->addSubview(gigabytes);
  DigitHelper::layoutGBTwoDigitsView(*gigabytes, "7.5");
  gigabytes->addSubview(DigitHelper::getUnitLabel(Rect(255, 95, 65, 40), "GB"));
  caption(pick("约 ", "About ") + DigitHelper::getSongsCount(7680) + pick(" 首歌曲", " songs") + " · " +
              DigitHelper::getTextWithMB(7680),
          Rect(20, 362, 280, 20));

  auto dots = std::make_shared<UIPageControlEx>(Rect(0, 390, 160, 20));
  dots->setNumberOfPages(5);
  dots->setCurrentPage(1);
  window_->addSubview(dots);
  auto platformDots = std::make_shared<UIPageControlEX2>(Rect(160, 382, 160, 36));
  UIPageControl_CvnExtension::assignWithNumberOfPages(*platformDots, 4, 3);
  window_->addSubview(platformDots);

  auto on = std::make_shared<kSwitch>();
  on->setFrame(Rect(40, 425, 76, 33));
  window_->addSubview(on);
  auto off = std::make_shared<ListUI_Switch>();
  off->setFrame(Rect(200, 425, 76, 33));
  off->setOn(false);
  window_->addSubview(off);
  write("digits");
}

INSTANTIATE_TEST_SUITE_P(Languages, WidgetsGallery, ::testing::ValuesIn(kGalleryLanguages),
                         [](const ::testing::TestParamInfo<GalleryLanguage>& info) {
                           return std::string(info.param.chinese ? "Chinese" : "English");
                         });

}  // namespace
