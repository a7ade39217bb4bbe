// A gallery of the widget kit for people to look at, in Chinese and in English: the loading and
// failure views, the toast, the queued alert, the date-picker sheet, the segmented controls and the
// tab header, the folder effect, the rounded web picture and the market's bar buttons, borders and
// tips, each laid out as the screens use them. The pictures go to gallery/widgets_*_<language>.png
// under the folder the tests run in (the build folder under ctest). The checks stay on a few
// pixels: that the screen is drawn and that what should darken or show does.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/foundation/view_extensions.h"
#include "common/helpers/custom_ui_segment_view.h"
#include "common/helpers/k_c_segemented_control.h"
#include "common/helpers/k_folder.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/web_image_views.h"
#include "common/widgets/image_badge_view.h"
#include "common/widgets/k_app_toast_view.h"
#include "common/widgets/loading_header_view.h"
#include "common/widgets/loading_view.h"
#include "common/widgets/ui_alert_view2.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

class WidgetGallery : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam()});
    platform::Locale::setCurrent(std::string(GetParam()) == "en" ? "en_US" : "zh_CN");
    showScreen({320, 480});
  }

  // The device's profile sets the screen, so the profile is chosen first.
  void showScreen(platform::Size size) {
    ASSERT_TRUE(platform::Device::setProfile(size.height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds(size);
    window_ = std::make_shared<platform::Window>();
    window_->setBackgroundColor(UtilityHelper::marketBgColor());
    window_->makeKeyAndVisible();
  }

  // Writes the screen under gallery/ and answers its pixels.
  platform::Snapshot save(const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("widgets_" + name + "_" + GetParam() + ".png")).string();
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    return platform::snapshotScreen();
  }
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> view, platform::View* parent = nullptr) {
    (parent ? *parent : static_cast<platform::View&>(*window_)).addSubview(view);
    return view;
  }
  static std::shared_ptr<platform::Label> caption(const std::string& text, const platform::Rect& frame) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::systemFont(12));
    label->setTextColor(platform::Color::fromWhite(1, 0.6));
    return label;
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

  std::shared_ptr<platform::Window> window_;
};

TEST_P(WidgetGallery, LoadingHeaderBadgeAndMarketPieces) {
  add(UtilityHelper::mainViewBorderHeader());
  auto loading = add(std::make_shared<LoadingView>(platform::Rect(80, 20, 160, 80)));
  loading->startAnimation();
  for (int type = 0; type < 3; ++type) {
    auto header = add(std::make_shared<LoadingHeaderView>(platform::Rect(0, 100 + type * 45, 320, 45)));
    header->setType(type);
  }
  auto badge = add(ImageBadgeView::badgeWithImage("newMessageBg.png"));
  badge->setCenter({40, 60});
  badge->titleLabel()->setText("3");

  auto bar = add(std::make_shared<platform::View>(platform::Rect(0, 245, 320, 44)));
  bar->setBackgroundColor(platform::Color::fromWhite(0, 0.3));
  add(std::dynamic_pointer_cast<platform::Button>(UtilityHelper::marketNavBackButton(this, "back", {})->customView()),
      bar.get())
      ->setCenter({30, 22});
  add(UtilityHelper::marketNavSearchButton(), bar.get())->setCenter({150, 22});
  add(UtilityHelper::marketNavRankButton(), bar.get())->setCenter({205, 22});
  add(UtilityHelper::marketNavShareButton(), bar.get());  // at its own frame, 18 points from the right
  add(UtilityHelper::tableViewBorderHeader())->setFrame(platform::Rect(0, 295, 320, 53));

  auto note = add(UtilityHelper::noteLabe());
  note->setFrame(platform::Rect(0, 350, 320, 25));
  note->setText(platform::localizedString("network_unavailable").substr(0, platform::localizedString("network_unavailable").find('\n')));
  note->setAlpha(1);
  auto tip = add(UtilityHelper::marketAlertNetWorkBadTipsLabel());
  tip->setFrame(platform::Rect(56, 382, 208, 85));
  tip->setAlpha(1);
  advance(0.45);  // the indicator is turning
  platform::Snapshot shot = save("loading");
  EXPECT_EQ(shot.width(), 640);
  loading->stopAnimation();
}

TEST_P(WidgetGallery, FailureViewOverAList) {
  // The lists that show it are light.
  window_->setBackgroundColor(platform::Color::fromWhite(0.94));
  auto fail = add(std::make_shared<WifiFailView>(platform::Rect(0, 0, 320, 367)));
  fail->loadFailed();
  save("failure");
  window_->setBackgroundColor(UtilityHelper::marketBgColor());
  auto loadingOnly = add(std::make_shared<WifiFailView>(platform::Rect(0, 0, 320, 367)));
  fail->removeFromSuperview();
  loadingOnly->loading();
  advance(0.4);
  save("failure_loading");
  loadingOnly->loadFailed();
}

// A failed list retried, on both screens: the loading view shown again turns at once.
TEST_P(WidgetGallery, AFailedListRetriedTurnsAtOnce) {
  for (const platform::Size screen : {platform::Size(320, 480), platform::Size(320, 568)}) {
    showScreen(screen);
    auto fail = add(std::make_shared<WifiFailView>(platform::Rect(0, 0, 320, screen.height - 113)));
    fail->loading();
    advance(0.5);
    fail->loadFailed();
    advance(2);
    fail->loading();
    const std::string height = std::to_string(static_cast<int>(screen.height));
    save("failure_retry_" + height);
    EXPECT_TRUE(fail->loadingView().batteryIndicator().isAnimating()) << height;
    fail->loadFailed();
  }
}

TEST_P(WidgetGallery, ToastWithTwoLines) {
  add(caption(platform::localizedString("loading"), platform::Rect(20, 40, 280, 20)));
  kAppToastView::showText(std::string(GetParam()) == "en" ? "The wallpaper was saved.\nFind it in your photos."
                                                          : "壁纸已保存\n可以在相册中找到");
  advance(0.6);
  platform::Snapshot shot = save("toast");
  const platform::Rgba8 box = shot.at({160, 256});
  EXPECT_LT(box.red, 40) << "the dark box lies 230 points down the application frame";
  advance(5);
}

TEST_P(WidgetGallery, QueuedAlertOverTheScreen) {
  auto alert = std::make_shared<UIAlertView2>("",
                                              platform::localizedString("appmarketnonetconnectionfailednew"), nullptr,
                                              platform::localizedString("cancel"),
                                              std::vector<std::string>{platform::localizedString("ok")});
  alert->queue();
  advance(0.5);
  save("alert");
  alert->dismissWithClickedButtonIndex(0, false);
}

TEST_P(WidgetGallery, DatePickerSheetOnBothScreens) {
  for (platform::Size screen : {platform::Size{320, 480}, platform::Size{320, 568}}) {
    showScreen(screen);
    std::shared_ptr<ActionSheetWithDateOicker> sheet = UIView_CvnExtension::showDatePickerWithInitDate(
        platform::Date::fromSince1970(1500000000), nullptr, platform::DatePickerMode::Time, {}, {});
    advance(1);
    save(screen.height > 480 ? "datepicker_568" : "datepicker_480");
    sheet->cancelButtonWasClicked();
    advance(1);
  }
}

TEST_P(WidgetGallery, SegmentedControlsAndTheTabHeader) {
  const bool english = std::string(GetParam()) == "en";
  std::vector<std::string> three = english ? std::vector<std::string>{"New", "Hot", "Random"}
                                           : std::vector<std::string>{"最新", "最热", "随机"};
  std::vector<std::string> four = english ? std::vector<std::string>{"Day", "Week", "Month", "Year"}
                                          : std::vector<std::string>{"日", "周", "月", "年"};
  auto first = add(std::make_shared<kCSegementedControl>(three));
  first->setCenter({160, 40});
  auto second = add(std::make_shared<kCSegementedControl>(four));
  second->setCenter({160, 90});
  auto ex = add(std::make_shared<kCSegementedControlEx>(std::vector<std::string>{"", ""}));
  ex->setCenter({100, 140});
  auto exRight = add(std::make_shared<kCSegementedControlEx>(std::vector<std::string>{"", ""}));
  exRight->setCenter({220, 140});
  exRight->setSelection(1);
  auto left = add(std::make_shared<CustomUISegmentView>(platform::Point{71, 180}));
  auto right = add(std::make_shared<CustomUISegmentView>(platform::Point{71, 230}));
  platform::TouchDispatcher::shared().tap(right->rightImage());
  // A finger dragging the thumb halfway to the second item: it shows across both.
  auto dragged = add(std::make_shared<kCSegementedControl>(three));
  dragged->setCenter({160, 300});
  advance(1);
  platform::TouchDispatcher::shared().touch({50, 300}, platform::TouchPhase::Began);
  platform::TouchDispatcher::shared().touch({100, 300}, platform::TouchPhase::Moved);
  EXPECT_EQ(dragged->segementedSwitchView().frame().origin.x, 51);
  platform::Snapshot shot = save("segmented");
  platform::TouchDispatcher::shared().touch({100, 300}, platform::TouchPhase::Ended);
  EXPECT_EQ(left->getSelectedIndex(), 0);
  EXPECT_EQ(right->getSelectedIndex(), 1);
}

TEST_P(WidgetGallery, FolderOpenOverAListAndARoundedWebPicture) {
  auto base = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 460));
  base->setBackgroundColor(UtilityHelper::marketBgColor());
  for (int row = 0; row < 8; ++row) {
    add(caption(platform::localizedString(row % 2 ? "detail_device_infomation" : "detail_process_infomation"),
                platform::Rect(20, 10 + row * 55, 280, 40)),
        base.get())
        ->setFont(platform::Font::systemFont(17));
    add(UtilityHelper::mainViewBorderHeader(), base.get())->setFrame(platform::Rect(0, 50 + row * 55, 320, 17));
  }
  auto content = std::make_shared<platform::View>();
  content->setBackgroundColor(platform::Color::fromWhite(0.12));
  auto web = std::make_shared<UIView_WebCache>(platform::Rect(20, 15, 90, 90));
  web->webImageManagerDidFinishWithImage(platform::Image::named("Default@2x.png"));
  content->addSubview(web);
  auto placeholderView = std::make_shared<platform::ImageView>(platform::Rect(130, 15, 90, 90));
  UIImageView_MyWebCache::setImageWithURL(placeholderView, std::nullopt, platform::Image::named("wifi.png"));
  content->addSubview(placeholderView);
  std::shared_ptr<KFolder> folder = KFolder::folderWithBaseView(base, content, {0, 165}, 120);
  add(folder)->setFrame(platform::Rect(0, 20, 320, 460));  // below the status bar
  folder->open();
  advance(1);
  save("folder");
}

INSTANTIATE_TEST_SUITE_P(Languages, WidgetGallery, ::testing::Values("zh-Hans", "en"),
                         [](const auto& info) { return std::string(info.param) == "en" ? "English" : "Chinese"; });

}  // namespace
