// The picture views: the wait view's layout and its loads (a failed one is tried again), the
// screenshot gallery's loading of a page and its neighbours, its rotation and taps, and the module
// preview's buttons, results, auto-close and pager offset.

#include <gtest/gtest.h>

#include <zlib.h>

#include "apps/screens/app_module_preview_view_controller.h"
#include "apps/screens/big_image_view_controller.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/image_cache.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

using platform::testing::Reply;

std::string resourceBytes(const char* name) {
  return *platform::files::readText(platform::testing::resourcesPath() + "/" + name);
}

// A PNG whose header claims 5000 x 5000 pixels, more than any picture may have.
std::string oversizedPng() {
  // The chunk's type comes first because the checksum below covers type and data together, but not
  // the length in front of them.
  std::string header("IHDR", 4);
  for (std::uint32_t side : {5000u, 5000u}) {
    // PNG stores its numbers with the highest byte first, so 5000, which is 0x1388, is written as
    // 00 00 13 88.
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((side >> shift) & 0xff);
  }
  // The length is given because the text holds zero bytes: without it the string would end at the
  // first of them.
  header += std::string("\x08\x06\x00\x00\x00", 5);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), static_cast<uInt>(header.size()));
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // The length field counts the data alone: 4 bytes of width, 4 of height and the 5 above make 13,
  // or 0x0d, while the four letters of the type are left out. The signature, length, header and
  // checksum come to 8 + 4 + 17 + 4 = 33 bytes, and no pixel data follows.
  png += std::string("\x00\x00\x00\x0d", 4) + header;
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((crc >> shift) & 0xff);
  return png;
}

// Each test gets its own local server, whose routes stand for a good picture, a small one and
// three ways to fail, and a window that is already key and visible.
class PictureViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bounds are set on the Screen class and outlast a test. One test below changes the height
    // to 568, so each test starts by putting back the 320 x 480 its expected frames are worked out
    // from.
    platform::Screen::setMainBounds({320, 480});
    server_.route("/shot/big.png", Reply{200, {{"Content-Type", "image/png"}}, resourceBytes("Default@2x.png")});
    server_.route("/shot/small.png", Reply{200, {{"Content-Type", "image/png"}}, resourceBytes("appModulePreviewViewClose@2x.png")});
    server_.route("/shot/text.png", Reply{200, {{"Content-Type", "image/png"}}, "not a picture"});
    server_.route("/shot/broken.png", Reply{500, {}, ""});
    server_.route("/shot/huge.png", Reply{200, {{"Content-Type", "image/png"}}, oversizedPng()});
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>()));
    window_->makeKeyAndVisible();
  }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<platform::Window> window_;
};

// The view is 300 x 400. Fitting takes the smaller of 300 / 30 = 10 and 400 / 30 = 13.3, so the
// picture becomes 300 x 300 with (400 - 300) / 2 = 50 above it. Kept at its own size it lies at
// (300 - 30) / 2 = 135 and (400 - 30) / 2 = 185.
TEST_F(PictureViewsTest, SmallPicturesAreFittedOrKeptAndATipLiftsThem) {
  ImageWaitView view(platform::Rect(0, 0, 300, 400));
  auto small = platform::Image::named("appModulePreviewViewClose.png");  // 30 x 30 points
  ASSERT_TRUE(small);
  view.setImage(small, "", false);
  EXPECT_EQ(view.imageView().frame(), platform::Rect(0, 50, 300, 300)) << "enlarged to fit";
  view.setImage(small, "", true);
  EXPECT_EQ(view.imageView().frame(), platform::Rect(135, 185, 30, 30)) << "kept and centred";
  // The tip lifts the picture by the label's height, from 185 to 165. The picture then ends at
  // 195, and the label begins 5 points lower, at 200.
  view.setImage(small, "Tip", true);
  EXPECT_EQ(view.imageView().frame(), platform::Rect(135, 165, 30, 30));
  EXPECT_EQ(view.tipLabel().frame(), platform::Rect(0, 200, 300, 20)) << "5 points under the picture";
  // With no picture to sit under, the label is centred by itself and raised by 3 points: (400 -
  // 20) / 2 - 3 = 187.
  view.setImage(nullptr, "Tip", false);
  EXPECT_EQ(view.tipLabel().frame().origin.y, (400 - 20) / 2.0 - 3);
}

TEST_F(PictureViewsTest, AFailedLoadStopsTheIndicatorAndIsTriedAgain) {
  // The three failures differ in kind: a good status with bytes that are no picture, a server
  // error with an empty body, and a PNG whose header asks for too many pixels. All have to end in
  // the same state.
  for (const char* path : {"/shot/text.png", "/shot/broken.png", "/shot/huge.png"}) {
    ImageWaitView view(platform::Rect(0, 0, 320, 480));
    view.setBIsEnable(true);
    // The status is set by hand before the load is asked for, so the idle status checked below can
    // only come from the failure itself.
    view.setImageStatus(ImageWaitView::kLoading);
    view.startActivityAnimation();
    view.setImageWithURL(server_.url(path));
    ASSERT_TRUE(platform::testing::settle()) << path;
    EXPECT_FALSE(view.bIsAnimation()) << path;
    EXPECT_EQ(view.imageStatus(), ImageWaitView::kIdle) << path;
    EXPECT_FALSE(view.imageView().image()) << path;
  }
  // The same steps with a good picture end in kLoaded, which shows that the failures above come
  // from the answers and not from how the view was prepared.
  ImageWaitView view(platform::Rect(0, 0, 320, 480));
  view.setBIsEnable(true);
  view.setImageStatus(ImageWaitView::kLoading);
  view.startActivityAnimation();
  view.setImageWithURL(server_.url("/shot/big.png"));
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(view.imageStatus(), ImageWaitView::kLoaded);
  EXPECT_FALSE(view.bIsAnimation());
}

// A load cancelled before its answer shows nothing; a load without placeholder replaces it.
TEST_F(PictureViewsTest, ACancelledLoadShowsNothingAndTheNetworkAnswerIsThreeOrMinusOne) {
  // No other test asks for these two addresses, so neither picture can be in the shared cache
  // because of another test.
  server_.route("/shot/cancelled.png", Reply{200, {{"Content-Type", "image/png"}}, resourceBytes("Default@2x.png")});
  server_.route("/shot/plain.png", Reply{200, {{"Content-Type", "image/png"}}, resourceBytes("Default@2x.png")});
  ImageWaitView view(platform::Rect(0, 0, 320, 480));
  view.setBIsEnable(true);
  view.setImageStatus(ImageWaitView::kLoading);
  view.setImageWithURL(server_.url("/shot/cancelled.png"));
  view.cancelCurrentImageLoad();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(view.imageView().image());
  // Cancelling leaves the status as it was: the view still says kLoading although nothing is on
  // its way. Code that waits for the status to change after a cancel would wait in vain.
  EXPECT_EQ(view.imageStatus(), ImageWaitView::kLoading);
  view.setImageWithURLWithoutDefaultImage(server_.url("/shot/plain.png"));
  EXPECT_FALSE(view.imageView().image()) << "no placeholder meanwhile";
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(view.imageStatus(), ImageWaitView::kLoaded);
  EXPECT_TRUE(view.imageView().image());

  // The override holds for the whole process, so it is taken away at the end. The checks in
  // between are EXPECT and not ASSERT, so a failing one doesn't leave the test before that
  // happens.
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  EXPECT_EQ(ImageWaitView::checkNetInfo(), -1);
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(ImageWaitView::checkNetInfo(), 3);
  platform::Reachability::setOverride(std::nullopt);
}

// A page cleared for another app (the detail page's screenshots, as a guessed app takes the page's
// place) shows nothing of what it had asked for: the cached picture it showed meanwhile, its own
// address still downloading or another read from disk, came in after the clear.
TEST_F(PictureViewsTest, AClearedPageShowsNothingOfThePicturesItWasWaitingFor) {
  const std::string onDisk = server_.url("/shot/small.png");
  bool kept = false;
  // The picture has to be kept before the cases begin, since the second one needs it ready to be
  // read. The flag is checked as well as the settling, because a failed prefetch would settle too.
  platform::ImageCache::shared().prefetch(onDisk, &kept, [&kept] { kept = true; });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(kept);
  const struct {
    const char* what;
    std::string own;
    // The numbers after the question mark make two addresses out of one route. The second case
    // therefore can't find its own picture already cached by the download of the first.
    std::string meanwhile;
  } cases[] = {{"its own address, downloading", server_.url("/shot/big.png?1"), server_.url("/shot/big.png?1")},
               {"another address, on disk", server_.url("/shot/big.png?2"), onDisk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = std::make_shared<ImageWaitView>(platform::Rect(0, 0, 320, 480));
    page->setBIsEnable(true);
    page->setImageStatus(ImageWaitView::kLoading);
    page->startActivityAnimation();
    page->setImageWithURL(c.own);
    page->showCachedPictureFitted(c.meanwhile);
    // The clear comes before the run loop has had a turn, while both requests are still open.
    // Settling afterwards gives their late answers the chance to arrive, and they must change
    // nothing.
    page->clear();
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(page->imageView().image());
    EXPECT_FALSE(page->bIsAnimation());
  }
}

// Remembers the last page reported. It starts at -1, which is no page's index, so a tap that was
// never reported can't pass for one on page 0.
class GalleryDelegate : public BigImageViewControllerDelegate {
 public:
  void BigImageViewControllerDisappearAtIndex(int page) override { touched = page; }
  int touched = -1;
};

TEST_F(PictureViewsTest, GalleryLoadsThePageAndItsNeighboursAndKeepsThePageOnRotation) {
  std::vector<std::string> big;
  // Each page gets an address of its own through the number after the question mark, and the
  // single route answers them all.
  for (int page = 0; page < 5; ++page) big.push_back(server_.url("/shot/big.png?" + std::to_string(page)));
  server_.route("/shot/big.png", Reply{200, {{"Content-Type", "image/png"}}, resourceBytes("Default@2x.png")});
  auto gallery = BigImageViewController::create({}, big, 2, "1");
  auto delegate = std::make_shared<GalleryDelegate>();
  gallery->setDelegate(delegate);
  gallery->view();
  gallery->viewDidLoad();
  // The statuses are read before the loop runs, so they show what was asked for and not what has
  // arrived: 0 is idle, 2 is asked for, and 3, further down, is loaded.
  std::vector<int> statuses;
  for (const auto& view : gallery->waitViews()) statuses.push_back(view->imageStatus());
  EXPECT_EQ(statuses, (std::vector<int>{0, 2, 2, 2, 0})) << "pages 1, 2 and 3";
  // A page takes the screen's 320 points and a gap of 20, so page 2 starts at 680.
  EXPECT_DOUBLE_EQ(gallery->imageScrollView().contentOffset().x, 2 * 340.0);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(gallery->waitViews()[2]->imageStatus(), 3);
  EXPECT_EQ(gallery->waitViews()[1]->imageStatus(), 3);
  // Page 3 is set back to idle by hand, so that it can show whether the call for page 2 reaches a
  // neighbour. It also leaves the call for page 3 after it something to load.
  gallery->waitViews()[3]->setImageStatus(ImageWaitView::kIdle);
  gallery->showNumIndexImage(2);
  EXPECT_EQ(gallery->waitViews()[3]->imageStatus(), 0) << "a shown page loads nothing";
  gallery->showNumIndexImage(3);
  // Page 2 had been loaded, status 3, and still goes back to 2: asking for a page asks for its
  // neighbours whatever they already hold.
  EXPECT_EQ(gallery->waitViews()[2]->imageStatus(), 2) << "its neighbours are asked again";
  EXPECT_EQ(gallery->waitViews()[4]->imageStatus(), 2);

  gallery->willRotateTo(platform::InterfaceOrientation::LandscapeLeft);
  // The page can't be worked out again from the old offset once the width has changed: 680 / 500
  // is 1.36, which would be page 1. The gallery has to hold on to the index and derive the new
  // offset from it.
  EXPECT_EQ(gallery->touchedPosition(), 2) << "the offsets change, the page does not";
  EXPECT_DOUBLE_EQ(gallery->imageScrollView().contentOffset().x, 2 * (480.0 + 20));
  // The page starts at 2 x 500 = 1000 but is only 480 wide: the gap of 20 belongs to the step
  // between pages and not to the page.
  EXPECT_EQ(gallery->waitViews()[2]->frame(), platform::Rect(1000, 0, 480, 320));
  gallery->willRotateTo(platform::InterfaceOrientation::PortraitUpsideDown);
  EXPECT_TRUE(gallery->isLandscape()) << "never upside down";
  gallery->willRotateTo(platform::InterfaceOrientation::Portrait);
  EXPECT_EQ(gallery->touchedPosition(), 2);
  EXPECT_DOUBLE_EQ(gallery->imageScrollView().contentOffset().x, 2 * 340.0);

  // The tapped button is that of page 1 while the gallery stands at page 2, so the number reported
  // has to come from the tapped page.
  gallery->waitViews()[1]->button().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(delegate->touched, 1);
}

// A page whose big address does not form a URL is not asked for; its neighbours are. The gallery
// answers the turns it follows: portrait and both landscapes, never upside down.
TEST_F(PictureViewsTest, GallerySkipsAPageWithoutAURLAndAnswersItsOrientations) {
  const std::string url = server_.url("/shot/big.png");
  // A space, braces and characters outside ASCII are three different reasons why a text forms no
  // URL. The gallery opens on that very page, so both its neighbours are within reach and must
  // still be asked for.
  for (const std::string& notURL : {std::string("shot 1.png"), std::string("shot{1}.png"), std::string("截图.png")}) {
    auto gallery = BigImageViewController::create({}, {url, notURL, url}, 1, "1");
    gallery->view();
    std::vector<int> statuses;
    for (const auto& view : gallery->waitViews()) statuses.push_back(view->imageStatus());
    EXPECT_EQ(statuses, (std::vector<int>{2, 0, 2})) << notURL;
  }
  EXPECT_TRUE(BigImageViewController::formsURL(url));
  auto gallery = BigImageViewController::create({}, {url}, 0, "1");
  using platform::InterfaceOrientation;
  for (auto [orientation, answer] : {std::pair{InterfaceOrientation::Portrait, true}, std::pair{InterfaceOrientation::LandscapeLeft, true},
                                     std::pair{InterfaceOrientation::LandscapeRight, true},
                                     std::pair{InterfaceOrientation::PortraitUpsideDown, false}}) {
    EXPECT_EQ(gallery->shouldAutorotateToInterfaceOrientation(orientation), answer) << static_cast<int>(orientation);
  }
  EXPECT_EQ(gallery->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::kPortrait |
                                                           platform::InterfaceOrientationMask::kLandscapeLeft |
                                                           platform::InterfaceOrientationMask::kLandscapeRight);
  // The galleries above have started loads that nobody waited for. They end here, while the
  // fixture's server is still there to answer.
  ASSERT_TRUE(platform::testing::settle());
}

// The small picture shown while a page's own loads is fitted inside the page, and decoded at the
// pixels it fills there: it was decoded whole, 1280 x 1920 for 640 x 960 on either screen.
TEST_F(PictureViewsTest, GalleryShowsTheSmallPictureAtThePagesPixelsWhileItsOwnLoads) {
  // Both heights give the same result because the width sets the limit: 320 / 1280 = 0.25 is below
  // 480 / 1920 = 0.25 or 568 / 1920 = 0.296 at neither height. The picture fills 320 x 480 points,
  // which at two pixels a point is 640 x 960.
  for (double height : {480.0, 568.0}) {
    platform::Screen::setMainBounds({320, height});
    // The height is part of the address, so the second round can't be given the picture cached in
    // the first.
    const std::string path = "/shot/large-small-" + std::to_string(static_cast<int>(height)) + ".png";
    server_.route(path, Reply{200, {{"Content-Type", "image/png"}}, platform::testing::greyPng(1280, 1920)});
    const std::string small = server_.url(path);
    bool kept = false;
    platform::ImageCache::shared().prefetch(small, &kept, [&kept] { kept = true; });
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(kept);
    // No route is set for the page's own picture, so its load fails and the small one has to stay.
    auto gallery = BigImageViewController::create({small}, {server_.url("/shot/missing.png")}, 0, "1");
    window_->setRootViewController(gallery);
    ASSERT_TRUE(platform::testing::settle());
    std::shared_ptr<const platform::Image> shown = gallery->waitViews()[0]->imageView().image();
    ASSERT_TRUE(shown) << height;
    EXPECT_EQ(shown->pixelWidth(), 640) << height;
    EXPECT_EQ(shown->pixelHeight(), 960) << height;
    // The size still names the whole picture although fewer pixels were decoded, so a layout
    // worked out from it comes out the same.
    EXPECT_EQ(shown->size(), (platform::Size{1280, 1920})) << "placed as the whole picture is";
    ASSERT_TRUE(platform::testing::settle());
    // The pointers are compared: it must be the very same picture object, not one decoded anew.
    EXPECT_EQ(gallery->waitViews()[0]->imageView().image(), shown) << "kept while its own picture fails";
  }
}

// Keeps every result in order instead of the last one, so a result sent twice, or one sent when
// none is due, shows up in the comparison.
class PreviewDelegate : public AppModulePreviewViewControllerDelegate {
 public:
  void AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController&, int result) override { results.push_back(result); }
  std::vector<int> results;
};

TEST_F(PictureViewsTest, PreviewButtonsAndTheirResults) {
  struct Case {
    bool installed;
    bool keepUsing;  // press keep-using rather than the main button
    double useNowX, useNowWidth;
    // Without an installed module the main button runs from 30 to 290. With one, that space is
    // shared: keep-using takes 30 to 150 and the main button 170 to 290, with 20 points between
    // them.
    int result;
  } cases[] = {{false, false, 30, 260, 1}, {true, false, 170, 120, 1}, {true, true, 170, 120, 2}};
  for (const Case& c : cases) {
    auto preview = AppModulePreviewViewController::create({"Default.png"}, 0, true, c.installed);
    auto delegate = std::make_shared<PreviewDelegate>();
    preview->setDelegate(delegate);
    preview->view();
    preview->viewDidLoad();
    preview->showView();
    platform::RunLoop::main().advanceBy(0.5);
    EXPECT_EQ(preview->buttonUseNow()->frame().origin.x, c.useNowX);
    EXPECT_EQ(preview->buttonUseNow()->frame().size.width, c.useNowWidth);
    EXPECT_EQ(preview->buttonUseNow()->alpha(), 1) << "a resource picture shows at once with its buttons";
    EXPECT_EQ(preview->waitViews()[0]->imageStatus(), ImageWaitView::kLoaded);
    if (c.installed) {
      EXPECT_EQ(preview->buttonUnUpdate()->frame(), platform::Rect(30, preview->buttonUseNow()->frame().origin.y, 120, 39));
    }
    // The button is fetched before the test gives up its own reference. The bare pointer stays
    // good only because the shown preview holds itself; the press ends that, so the pointer must
    // not be used afterwards.
    std::weak_ptr<AppModulePreviewViewController> alive = preview;
    platform::Button* pressed = c.keepUsing ? preview->buttonUnUpdate() : preview->buttonUseNow();
    preview.reset();
    EXPECT_FALSE(alive.expired()) << "it keeps itself while shown";
    pressed->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    EXPECT_EQ(delegate->results, std::vector<int>{c.result});
    EXPECT_TRUE(alive.expired());
  }
}

TEST_F(PictureViewsTest, PreviewClosesSilentlyOnATabJumpAndStartsAtItsPosition) {
  auto preview = AppModulePreviewViewController::create({"Default.png", "Default.png", "Default.png"}, 2, false, false);
  auto delegate = std::make_shared<PreviewDelegate>();
  preview->setDelegate(delegate);
  preview->setAutoCloseWhenJumpToOtherController(true);
  preview->view();
  preview->viewDidLoad();
  // Position 2 at an offset of 612 means the pager moves 306 points a page.
  EXPECT_DOUBLE_EQ(preview->pager().contentOffset().x, 612);
  EXPECT_EQ(preview->waitViews()[2]->imageStatus(), ImageWaitView::kLoaded);
  preview->showView();
  std::weak_ptr<AppModulePreviewViewController> alive = preview;
  preview.reset();
  // The preview is gone as soon as the post returns, with no turn of the run loop in between. The
  // empty results then show that closing this way tells the delegate nothing, unlike a press on a
  // button.
  platform::NotificationCenter::defaultCenter().post("onTabBarControllerWillJumpToViewController.notification");
  EXPECT_TRUE(alive.expired());
  EXPECT_TRUE(delegate->results.empty());
}

}  // namespace
