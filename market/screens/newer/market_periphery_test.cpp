// The edition pop-up and the plain app list screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/newer/app_list_view_controller.h"
#include "market/screens/widgets/recommend_jd_version_pop_view.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

bool windowHolds(const platform::Window& window, const platform::View* view) {
  const auto& views = window.subviews();
  return std::any_of(views.begin(), views.end(), [&](const auto& shown) { return shown.get() == view; });
}

struct EditionPopupCase {
  double height;
  const char* device;
  double top;
};

// One screen a test: the screen's geometry is read once a process run, as on the phone.
class EditionPopup : public ::testing::TestWithParam<EditionPopupCase> {};

TEST_P(EditionPopup, ThePictureIsCentredWithItsCloseButtonAtItsCornerAndEitherButtonClosesIt) {
  {
    const EditionPopupCase& c = GetParam();
    ASSERT_TRUE(platform::Device::setProfile(c.device));
    platform::Screen::setMainBounds({320, c.height});
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    for (bool closeButton : {true, false}) {
      auto popup = RecommendJDVersionPopView::create(platform::Rect(0, 0, 320, c.height));
      EXPECT_EQ(popup->imageView().frame(), platform::Rect(17, c.top, 285, 420)) << c.height;
      EXPECT_EQ(popup->buttonClose().frame().origin, platform::Point(263, c.top - 5)) << c.height;
      EXPECT_EQ(popup->button().frame(), platform::Rect(30, 360, 260, 39));
      popup->updatePopView(99);  // no such picture: the green shows
      EXPECT_FALSE(popup->imageView().image());
      EXPECT_EQ(popup->imageView().backgroundColor(), platform::Color::greenColor());
      popup->updatePopView(1);
      EXPECT_TRUE(popup->imageView().image());
      popup->showView();
      EXPECT_TRUE(windowHolds(*window, popup.get()));
      EXPECT_TRUE(windowHolds(*window, &popup->mongoliaView()));
      platform::RunLoop::main().advanceBy(0.5);
      platform::Button& pressed = closeButton ? popup->buttonClose() : popup->button();
      pressed.sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
      EXPECT_FALSE(windowHolds(*window, popup.get()));
      EXPECT_FALSE(windowHolds(*window, &popup->mongoliaView()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EditionPopup,
                         ::testing::Values(EditionPopupCase{568, "iPhone5,2", 74}, EditionPopupCase{480, "iPhone3,1", 30}),
                         [](const ::testing::TestParamInfo<EditionPopupCase>& info) {
                           return "h" + std::to_string(static_cast<int>(info.param.height));
                         });

class PlainAppList : public ::testing::Test {
 protected:
  void show(const std::shared_ptr<AppListViewController>& screen) {
    navigation_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(screen, false);
    platform::RunLoop::main().advanceBy(1);
  }

  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::Window> window_;
};

TEST_F(PlainAppList, HandedInAppsAreRowsAndTheIndicatorStopsWhileAListOfATypeKeepsTurning) {
  auto fromApps = AppListViewController::initWithAppArray(platform::Value(marketfixture::apps(1, 4)), "Apps", true);
  show(fromApps);
  EXPECT_EQ(fromApps->tableView()->numberOfRowsInSection(0), 4);
  EXPECT_TRUE(fromApps->batteryLoadingView()->isHidden());
  EXPECT_FALSE(fromApps->showsSegmentControl()) << "the three-argument form leaves the flag";
  EXPECT_TRUE(AppListViewController::initWithAppArray(platform::Value(platform::Array{}), true)->showsSegmentControl());

  auto fromType = AppListViewController::initWithType(5);
  show(fromType);
  EXPECT_EQ(fromType->listPage(), 1);
  EXPECT_EQ(fromType->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(fromType->batteryLoadingView()->isHidden());
  platform::NotificationCenter::defaultCenter().post(AppItemDataSource::kReturnNotification, nullptr,
                                                                    {{"status", 0}, {"type", 5}});
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(fromType->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(fromType->batteryLoadingView()->isHidden());
  fromType->reloadAlbumView(std::nullopt);
  EXPECT_TRUE(fromType->batteryLoadingView()->isHidden());
  EXPECT_FALSE(fromType->tableView()->isHidden());
  EXPECT_TRUE(fromType->loadingIconView()->isHidden());
}

}  // namespace
