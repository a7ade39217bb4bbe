// The introduction's picture pager: pages by name around the one shown, each handed to its owner
// as made, the shown page's server picture over its cached small one, a missing picture tried
// again, pictures at half their pixels, taps, and no turning away from portrait.

#include "apps/screens/introduction_big_image_view_controller.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/net/image_cache.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"

namespace {

using platform::testing::Reply;

// Stands in for the pager's owner and records its calls: made keeps the indexes in the order the
// pages are handed over, and touched stays -1 until a page is pressed.
class IntroductionPagerOwner : public IntroductionBigImageViewControllerDelegate {
 public:
  void customImageViewItem(ImageWaitView& item, int index) override {
    made.push_back(index);
    // Checked at the handover itself, so the centring has to be set before the owner sees the
    // page.
    EXPECT_TRUE(item.isShowInCenter());
  }
  void IntroductionBigImageViewControllerDisappearAtIndex(int index) override { touched = index; }
  std::vector<int> made;
  int touched = -1;
};

// The names run round three pictures: five items ask for 1, 2, 3, 1, 2.
std::vector<IntroductionImageItem> introductionItems(int count) {
  std::vector<IntroductionImageItem> items;
  for (int page = 0; page < count; ++page) items.push_back({"IntroductionMaskLayer" + std::to_string(page % 3 + 1) + ".png"});
  return items;
}

// One status a page, in page order. In these tests 0 is a page not asked for or whose picture is
// missing, 2 a page waiting for its server, and 3 a page with its picture.
std::vector<int> introductionStatuses(const IntroductionBigImageViewController& pager) {
  std::vector<int> statuses;
  for (const auto& page : pager.waitViews()) statuses.push_back(page->imageStatus());
  return statuses;
}

// The pager comes back with its pages made and the pages around the start page asked for. Pictures
// loaded by name are in place without a turn of the run loop, so the tests read statuses at once.
std::shared_ptr<IntroductionBigImageViewController> openIntroductionPager(std::vector<IntroductionImageItem> items,
                                                                         int page,
                                                                         const std::shared_ptr<IntroductionPagerOwner>& owner) {
  auto pager = IntroductionBigImageViewController::create(std::move(items), page, owner);
  pager->view();
  pager->viewDidLoad();
  return pager;
}

TEST(IntroductionPagerTest, ItLoadsTheShownPageAndItsNeighboursByName) {
  platform::Screen::setMainBounds({320, 568});
  auto owner = std::make_shared<IntroductionPagerOwner>();
  auto pager = openIntroductionPager(introductionItems(5), 2, owner);
  // All five pages are made at opening, in order, though only the shown one and its two neighbours
  // load.
  EXPECT_EQ(owner->made, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(introductionStatuses(*pager), (std::vector<int>{0, 3, 3, 3, 0}));
  // The pitch is the page's 320 points and a gap of 20, so page 2 starts at 680.
  EXPECT_DOUBLE_EQ(pager->imageScrollView().contentOffset().x, 2 * 340.0);
  // Half the gap lies on each side of a page: 2 * 340 + 10 = 690. The height is 568 less the 20
  // points of the status bar.
  EXPECT_EQ(pager->waitViews()[2]->frame(), platform::Rect(690, 0, 320, 548)) << "below the status bar";
  // 640 x 920 pixels show at 320 x 460 points, centred from top to bottom.
  EXPECT_EQ(pager->waitViews()[2]->imageView().frame(), platform::Rect(0, 44, 320, 460));

  // Moving the strip is not enough here: the pager takes up the new page when it is told that the
  // scrolling has ended.
  pager->imageScrollView().setContentOffset(platform::Point(4 * 340.0, 0));
  pager->scrollViewDidEndDecelerating(pager->imageScrollView());
  EXPECT_EQ(pager->touchedPosition(), 4);
  EXPECT_EQ(pager->pageControl().currentPage(), 4);
  // Page 4 loads now. Pages 1 and 2 keep their pictures though the pager has moved on, and page 0
  // has not yet been a neighbour.
  EXPECT_EQ(introductionStatuses(*pager), (std::vector<int>{0, 3, 3, 3, 3}));

  // Page 4 is shown but page 3's button is pressed, so the index reported must be that of the
  // button's page, not of the current one.
  pager->waitViews()[3]->button().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(owner->touched, 3);
  EXPECT_FALSE(pager->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
  EXPECT_TRUE(pager->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait));

  auto sideways = IntroductionBigImageViewController::create(introductionItems(2), 0, owner, true);
  sideways->view();
  EXPECT_DOUBLE_EQ(sideways->pagePitch(), 568 + 20.0) << "on its side, the screen's height and the gap";
}

TEST(IntroductionPagerTest, AMissingPictureStopsItsIndicatorAndIsTriedAgain) {
  platform::Screen::setMainBounds({320, 480});
  auto owner = std::make_shared<IntroductionPagerOwner>();
  auto pager = openIntroductionPager({{"IntroductionMaskLayer1.png"}, {"NoSuchPicture.png"}}, 1, owner);
  // A missing picture ends at 0, the same status as a page not asked for yet.
  EXPECT_EQ(introductionStatuses(*pager), (std::vector<int>{3, 0}));
  EXPECT_FALSE(pager->waitViews()[1]->bIsAnimation());
  pager->showNumIndexImage(1);
  EXPECT_EQ(pager->waitViews()[0]->imageStatus(), 3) << "asked again as the page shows, and still missing";
  EXPECT_EQ(pager->waitViews()[1]->imageStatus(), 0);
}

TEST(IntroductionPagerTest, TheShownPageComesFromItsServerOverItsCachedSmallPicture) {
  platform::Screen::setMainBounds({320, 480});
  platform::testing::HttpTestServer server;
  // The raw bytes of a real picture, kept to be served as the big one later in the test.
  const std::string shot = *platform::files::readText(platform::testing::resourcesPath() + "/IntroductionMaskLayer2@2x.png");
  // The big picture fails at first, so that the small one is seen: it comes a turn after the ask.
  server.route("/intro/big.png", Reply{404, {}, "gone"});
  // A small picture larger than the page is decoded at the pixels it fills fitted inside the page.
  server.route("/intro/small.png", Reply{200, {{"Content-Type", "image/png"}}, platform::testing::greyPng(1280, 1920)});
  bool cached = false;
  // The small picture must be in the cache before the pager opens, since the pager shows it from
  // there while the big one is asked for.
  platform::ImageCache::shared().prefetch(server.url("/intro/small.png"), &cached, [&] { cached = true; });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(cached);

  // Three kinds of item: page 0 has a name alone, page 1 a name and both addresses, page 2 a name
  // and the big address without a small one.
  std::vector<IntroductionImageItem> items = introductionItems(3);
  items[1].url = server.url("/intro/big.png");
  items[1].smallUrl = server.url("/intro/small.png");
  items[2].url = server.url("/intro/big.png");
  auto owner = std::make_shared<IntroductionPagerOwner>();
  auto pager = openIntroductionPager(items, 1, owner);
  EXPECT_EQ(pager->waitViews()[1]->imageStatus(), 2);
  EXPECT_FALSE(pager->waitViews()[1]->imageView().image()) << "no file is decoded in the asking turn";
  ASSERT_TRUE(platform::testing::settle());
  std::shared_ptr<const platform::Image> small = pager->waitViews()[1]->imageView().image();
  ASSERT_TRUE(small) << "the small picture meanwhile";
  // The page is the application's frame, 320 x 460 points: fitted, the picture is 614 pixels wide,
  // and 921 tall in its ratio.
  EXPECT_EQ(small->pixelWidth(), 614);
  // The height is the tighter bound: 460 points are 920 pixels, 920 * 1280 / 1920 = 613.3 goes up
  // to 614, and 614 * 1.5 = 921.
  EXPECT_EQ(small->pixelHeight(), 921);
  // The size still tells the whole picture's measure, so layout that works from it does not change
  // with the smaller decoding.
  EXPECT_EQ(small->size(), (platform::Size{1280, 1920}));
  EXPECT_EQ(pager->waitViews()[2]->imageStatus(), 3) << "a neighbour comes by name";
  server.route("/intro/big.png", Reply{200, {{"Content-Type", "image/png"}}, shot});
  pager->showNumIndexImage(1);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(pager->waitViews()[1]->imageStatus(), 3);
  // Compared by address; small still holds the old picture, so a new one cannot have been given
  // the same place in memory.
  EXPECT_NE(pager->waitViews()[1]->imageView().image(), small);
  // Page 2 has the same address, so a count of two also shows that the neighbour did not ask the
  // server.
  EXPECT_EQ(server.hits("/intro/big.png"), 2) << "the failed ask, and the one as the page showed again";
}

}  // namespace
