/*
 * Checks the navigation bar, and the toolbar beside it, through what a caller can observe: frames,
 * superviews, button titles, tap counts and snapshot pixels. The layout tests build a bar at its
 * default 320 by 44 points, give it items and read back where the views landed. The tests that
 * draw or tap put the bar in a key, visible window first. The language test changes a preference
 * shared by the whole process, so it sets English again at its end.
 */
#include "platform/ui/navigation_bar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// The origin is zero, so a different origin seen later was set by the bar or toolbar under test.
std::shared_ptr<View> box(double width, double height) {
  return std::make_shared<View>(Rect(0, 0, width, height));
}

struct BackCase {
  const char* previousTitle;
  const char* previousBackItemTitle;  // null: no back item
  bool hidesBackButton;
  bool hasLeftItem;
  std::optional<std::string> shown;  // the back button's title, or no back button
};

TEST(NavigationBar, TheBackButtonIsMadeFromThePreviousItem) {
  // The rows walk through the choice of title: the previous item's title, its back item's title
  // instead, the system's word when the title is empty, and the title again when the back item's
  // title is empty. The last two rows suppress the button, first by flag and then by a left item.
  const BackCase cases[] = {
      {"设置", nullptr, false, false, "设置"},
      {"Settings", "Back", false, false, "Back"},
      {"", nullptr, false, false, "Back"},
      {"Settings", "", false, false, "Settings"},
      {"Settings", nullptr, true, false, std::nullopt},
      {"Settings", nullptr, false, true, std::nullopt},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.previousTitle);
    auto bar = std::make_shared<NavigationBar>();
    auto previous = std::make_shared<NavigationItem>(c.previousTitle);
    // An empty string still makes a back item, which keeps the "" row distinct from the null rows.
    if (c.previousBackItemTitle) {
      previous->setBackBarButtonItem(BarButtonItem::withTitle(c.previousBackItemTitle, BarButtonItemStyle::Bordered));
    }
    auto top = std::make_shared<NavigationItem>("Detail");
    top->setHidesBackButton(c.hidesBackButton);
    if (c.hasLeftItem) top->setLeftBarButtonItem(BarButtonItem::withCustomView(box(40, 30)));
    bar->setItems({previous, top});
    bar->layoutIfNeeded();
    std::shared_ptr<Button> back = bar->backButton();
    if (!c.shown) {
      EXPECT_EQ(back, nullptr);
      continue;
    }
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), *c.shown);
    EXPECT_EQ(back->frame().minX(), 5);
  }
}

// Under an untitled page the back button carries the system's own title, in the person's language.
TEST(NavigationBar, TheBackTitleOfAnUntitledPageIsInThePersonsLanguage) {
  for (const auto& [language, title] : {std::pair{"zh-Hans", "返回"}, std::pair{"ja", "戻る"}, std::pair{"en", "Back"}}) {
    Languages::setPreferred({language});
    // Strings cached under the previous language have to go, or the new bar could show the last
    // round's title.
    dropLocalizedStringCache();
    auto bar = std::make_shared<NavigationBar>();
    bar->setItems({std::make_shared<NavigationItem>(""), std::make_shared<NavigationItem>("Detail")});
    bar->layoutIfNeeded();
    ASSERT_NE(bar->backButton(), nullptr) << language;
    EXPECT_EQ(bar->backButton()->currentTitle(), title) << language;
  }
  // Other tests in this process expect the English "Back" and "Save".
  Languages::setPreferred({"en"});
  dropLocalizedStringCache();
}

TEST(NavigationBar, ItemsSitAtTheEdgesAndTheTitleInTheMiddle) {
  auto bar = std::make_shared<NavigationBar>();
  auto item = std::make_shared<NavigationItem>("电量 Battery");
  std::shared_ptr<View> left = box(54, 30);
  std::shared_ptr<View> right = box(34, 30);
  item->setLeftBarButtonItem(BarButtonItem::withCustomView(left));
  item->setRightBarButtonItem(BarButtonItem::withCustomView(right));
  bar->pushNavigationItem(item);
  // The margin is 5 points at both ends, so the right box starts at 320 - 5 - 34 = 281; the height
  // is centred, (44 - 30) / 2 = 7. No layoutIfNeeded() comes before this, so the push itself has
  // to place the views.
  EXPECT_EQ(left->frame(), Rect(5, 7, 54, 30));
  EXPECT_EQ(right->frame(), Rect(281, 7, 34, 30));
  EXPECT_EQ(bar->titleLabel().text(), "电量 Battery");
  // The middle of the bar, not of the free space between the items, which would be (59 + 281) / 2
  // = 170.
  EXPECT_NEAR(bar->titleLabel().frame().midX(), 160, 1);

  // A later change of the item shows on the bar, and a title view takes the label's place.
  std::shared_ptr<View> titleView = box(100, 44);
  item->setTitleView(titleView);
  item->setRightBarButtonItem(nullptr);
  bar->layoutIfNeeded();
  // Centred again: (320 - 100) / 2 = 110, and a 44-point view fills the bar's height.
  EXPECT_EQ(titleView->frame(), Rect(110, 0, 100, 44));
  EXPECT_EQ(right->superview(), nullptr);
  EXPECT_EQ(bar->titleLabel().superview(), nullptr);
}

TEST(NavigationBar, TheBackgroundImageAndTitleAttributesChangeTheLook) {
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto bar = std::make_shared<NavigationBar>();
  window->addSubview(bar);
  bar->pushNavigationItem(std::make_shared<NavigationItem>("W"));
  Snapshot plain = snapshot(*bar);
  // Two pixels to the point, while at() below takes points.
  EXPECT_EQ(plain.width(), 640);
  EXPECT_EQ(plain.height(), 88);
  // The default gloss is blue-grey.
  Rgba8 corner = plain.at({2, 40});
  EXPECT_GT(corner.blue, corner.red);

  GraphicsContext red({1, 1});
  red.setFillColor(Color::redColor());
  red.fillRect(Rect(0, 0, 1, 1));
  bar->setBackgroundImage(red.makeImage(), BarMetrics::Default);
  TitleTextAttributes attributes;
  attributes.textColor = Color::greenColor();
  attributes.font = Font::boldSystemFont(30);
  bar->setTitleTextAttributes(attributes);
  Snapshot themed = snapshot(*bar);
  // The image is one point square, yet it has to cover the bar as far as this corner.
  EXPECT_EQ(themed.at({2, 40}).red, 255);
  EXPECT_EQ(themed.at({2, 40}).green, 0);
  EXPECT_EQ(bar->titleLabel().textColor(), Color::greenColor());
  // Some of the title's pixels are green.
  Rect title = bar->titleLabel().frame();
  bool green = false;
  // Half a point is one pixel here, so the scan skips none; the loose thresholds allow for blended
  // glyph edges.
  for (double x = title.minX(); x < title.maxX() && !green; x += 0.5) {
    for (double y = title.minY(); y < title.maxY() && !green; y += 0.5) {
      Rgba8 pixel = themed.at({x, y});
      green = pixel.green > 200 && pixel.red < 50;
    }
  }
  EXPECT_TRUE(green);
}

TEST(NavigationBar, ABarButtonItemRunsItsActionWhenTappedAndNotWhenDisabled) {
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto bar = std::make_shared<NavigationBar>();
  window->addSubview(bar);
  int taps = 0;
  auto save = BarButtonItem::withSystemItem(BarButtonSystemItem::Save, [&](BarButtonItem&) { ++taps; });
  auto item = std::make_shared<NavigationItem>("Edit");
  item->setRightBarButtonItem(save);
  bar->pushNavigationItem(item);
  TouchDispatcher::shared().tap(*save->view());
  save->setEnabled(false);
  TouchDispatcher::shared().tap(*save->view());
  // The second tap must leave the count at 1.
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(save->title(), "Save");
  EXPECT_EQ(save->style(), BarButtonItemStyle::Done);
}

TEST(Toolbar, FlexibleSpacesShareTheWidthLeftAndFixedSpacesKeepTheirs) {
  auto toolbar = std::make_shared<Toolbar>();
  auto first = BarButtonItem::withCustomView(box(18, 30));
  auto second = BarButtonItem::withCustomView(box(18, 30));
  auto third = BarButtonItem::withCustomView(box(30, 30));
  auto fixed = BarButtonItem::withSystemItem(BarButtonSystemItem::FixedSpace);
  fixed->setWidth(5);
  auto flexible = [] { return BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace); };
  toolbar->setItems({fixed, first, flexible(), second, flexible(), third});
  // 320 less margins (24), items (5 + 18 + 18 + 30) and gaps between the four fixed ones (30)
  // leaves 195 for the two flexible spaces.
  EXPECT_EQ(first->customView()->frame(), Rect(27, 7, 18, 30));
  // 27 + 18 + 195 / 2 + 10 = 152.5, which lands on the whole point 153. The third box starts from
  // the unrounded sum: 152.5 + 18 + 97.5 + 10 = 278.
  EXPECT_EQ(second->customView()->frame().minX(), 153);
  EXPECT_EQ(third->customView()->frame(), Rect(278, 7, 30, 30));

  toolbar->setItems({first});
  // Replacing the items takes the old views off, and the one kept moves to the 12-point margin.
  EXPECT_EQ(second->customView()->superview(), nullptr);
  EXPECT_EQ(first->customView()->frame().minX(), 12);
}

}  // namespace
}  // namespace platform
