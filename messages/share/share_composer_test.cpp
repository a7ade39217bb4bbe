// The share composer: its counter, the send button's state with and without a login, the picture
// and its cache, the post outcomes of the three platforms and the status it reports on closing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "messages/share/share_composer_page.h"
#include "messages/share/share_composer_text.h"
#include "messages/share/share_data.h"
#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_operations.h"
#include "messages/share/share_test_support.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/text.h"
#include "platform/host/window_input.h"
#include "platform/services/open_platform.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_animation.h"

namespace {

using namespace sharetest;
using platform::OpenPlatformKind;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ShareComposerCounter, LinksCountElevenAndTheRestByCharacter) {
  const std::string longLink = "https://example.com/" + repeated("a", 80);
  const struct {
    std::string text;
    int left;
  } cases[] = {
      {repeated("a", 140), 0},
      {repeated("a", 141), -1},
      {repeated("电", 140), 0},
      {longLink + " " + longLink, 140 - 22 - 1},
      {"https:", 129},
      {"http://example.com/" + repeated("b", 20), 140 - 39},
      {"", 140},
      // A link ends at any white space: an ideographic space, a no-break space.
      {longLink + "\u3000" + repeated("字", 10), 140 - 11 - 1 - 10},
      {longLink + "\u00A0" + repeated("b", 10), 140 - 11 - 1 - 10},
  };
  for (const auto& c : cases) EXPECT_EQ(shareComposerCharactersLeft(c.text), c.left) << c.text;
  EXPECT_EQ(shareComposerCounterText(0), "还可输入0字");
  EXPECT_EQ(shareComposerCounterText(-1), "已经超过1字");
}

class ShareComposerTest : public ShareFixtureTest {
 protected:
  void SetUp() override {
    ShareFixtureTest::SetUp();
    startServers();
  }

  std::shared_ptr<kDailyAppSharePageViewController> openComposer(int kind, std::string body, std::string imageName = {},
                                                                 std::string imageUrl = {}) {
    ShareComposerInfo info;
    info.title = "新浪微博分享";
    info.microblogClass = kind;
    info.bodyText = std::move(body);
    if (!imageName.empty()) info.imageName = std::move(imageName);
    info.imageUrl = std::move(imageUrl);
    auto page = showComposer(std::move(info));
    EXPECT_TRUE(page->previewImageIsLoaded());
    return page;
  }

  // The simulated platforms answer a token "fail:A:B" with that failure, any other with success.
  static void logIn(OpenPlatformKind kind, const std::string& token = "token") {
    ShareLogins::store(kind, {token, "user", platform::nowSince1970() + 3600});
  }

};

// The caret is the text view's blue bar: opening, it stands before the first character; each
// character typed on the window's keys goes in where it stands and moves it on, and a backspace
// takes the character before it.
TEST_F(ShareComposerTest, TheCaretOpensAtTheStartAndMovesOnWithWhatIsTyped) {
  auto page = openComposer(1, "hello world");
  platform::TextView& text = page->bodyTextView();
  const double lineMiddle = platform::TextView::kTextInsets.top + text.font().lineHeight() / 2;
  auto caretAfter = [&](const std::string& typed) {
    return platform::Point{platform::TextView::kTextInsets.left + platform::measureText(typed, text.font()).width + 0.5,
                           lineMiddle};
  };
  auto isCaret = [&](platform::Point point) {
    const platform::Rgba8 pixel = platform::snapshot(text).at(point);
    return pixel.red == 66 && pixel.green == 107 && pixel.blue == 242;
  };
  EXPECT_EQ(text.selectedRange(), (platform::TextRange{0, 0}));
  EXPECT_TRUE(isCaret(caretAfter(""))) << "the caret opens at the start";
  EXPECT_FALSE(isCaret(caretAfter("hello world"))) << "and not at the end";

  platform::WindowInput keys(1, [](platform::HostAction) {});
  keys.text("A");
  keys.text("好");
  EXPECT_EQ(text.text(), "A好hello world");
  EXPECT_EQ(text.selectedRange(), (platform::TextRange{2, 0}));
  EXPECT_TRUE(isCaret(caretAfter("A好")));
  EXPECT_FALSE(isCaret(caretAfter("")));
  keys.backspace();
  EXPECT_EQ(text.text(), "Ahello world");
  EXPECT_TRUE(isCaret(caretAfter("A")));
}

// The text panel ends at the keyboard's top edge, moving as the keyboard moves: up with the
// keyboard the page takes at once, along a change of the keyboard's frame with that change's own
// curve and duration, and down to the screen's bottom when the keyboard hides.
TEST_F(ShareComposerTest, TheTextPanelFollowsTheKeyboardsTopEdge) {
  auto page = openComposer(1, "hello");
  ASSERT_TRUE(page->bodyTextView().isFirstResponder()) << "the text takes the keyboard as the page opens";
  ASSERT_TRUE(platform::Keyboard::shared().isVisible());
  const double screen = platform::Screen::main().bounds().size.height;
  platform::View& panel = page->bodyTextPanel();
  // Where the panel starts on the screen, below the bar.
  const double top = panel.superview()->convertPointToView(panel.frame().origin, nullptr).y;
  const double textTop = page->bodyTextView().frame().origin.y;
  EXPECT_DOUBLE_EQ(panel.frame().height(), screen - platform::Keyboard::kHeight - top);
  EXPECT_DOUBLE_EQ(page->bodyTextView().frame().height(), screen - platform::Keyboard::kHeight - top - textTop);
  EXPECT_TRUE(page->bodyTextView().frame().contains(page->remainPromptLabel().frame()))
      << "the counter keeps to the text's lower corner";

  const double taller = 252;
  platform::NotificationCenter::defaultCenter().post(
      platform::kKeyboardWillChangeFrameNotification, nullptr,
      {{platform::kKeyboardFrameEndUserInfoKey, platform::RectValue::make(platform::Rect(0, screen - taller, 320, taller))},
       {platform::kKeyboardAnimationDurationUserInfoKey, platform::Value(0.4)},
       {platform::kKeyboardAnimationCurveUserInfoKey, platform::Value(static_cast<int>(platform::AnimationCurve::EaseOut))}});
  const double from = screen - platform::Keyboard::kHeight - top, to = screen - taller - top;
  EXPECT_DOUBLE_EQ(panel.frame().height(), to);
  platform::RunLoop::main().advanceBy(0.2);
  const double shown = panel.layer().presentation().bounds.height();
  EXPECT_LT(shown, from);
  EXPECT_GT(shown, to);
  EXPECT_GT((from - shown) / (from - to), 0.6) << "eased out: more than half the way in half the time";
  platform::RunLoop::main().advanceBy(0.25);
  EXPECT_DOUBLE_EQ(panel.layer().presentation().bounds.height(), to);

  page->bodyTextView().resignFirstResponder();
  settle();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_DOUBLE_EQ(panel.frame().height(), screen - top) << "down to the screen's bottom";
  EXPECT_DOUBLE_EQ(page->bodyTextView().frame().height(), screen - top - textTop);
}

TEST_F(ShareComposerTest, TooLongATextDisablesSendingOnlyOnceLoggedIn) {
  auto page = openComposer(1, repeated("a", 141));
  EXPECT_EQ(page->remainPrompt(), "已经超过1字");
  EXPECT_TRUE(page->isConfirmEnabled());
  page->sendMicroblogging();
  ASSERT_TRUE(SDKUtility::openPage());
  EXPECT_EQ(SDKUtility::openPage()->nType(), OpenPlatformKind::SinaWeibo);

  logIn(OpenPlatformKind::SinaWeibo);
  page->bodyTextView().setText(repeated("a", 141));
  page->textViewDidChange(page->bodyTextView());
  EXPECT_FALSE(page->isConfirmEnabled());
  page->bodyTextView().setText(repeated("a", 140));
  page->textViewDidChange(page->bodyTextView());
  EXPECT_EQ(page->remainPrompt(), "还可输入0字");
  EXPECT_TRUE(page->isConfirmEnabled());

  // Whatever a login's outcome, the send button takes taps again, an over-long text or not.
  page->bodyTextView().setText(repeated("a", 141));
  page->textViewDidChange(page->bodyTextView());
  ASSERT_FALSE(page->isConfirmEnabled());
  SDKUtility::authWeiboFailed();
  EXPECT_TRUE(page->isConfirmEnabled());
}

// The send button is the pill of its picture at the button's size: square-cornered but for a
// 3-point rounding, not the small picture blown up into a blurred ellipse.
TEST_F(ShareComposerTest, TheSendButtonKeepsItsPicturesCorners) {
  auto page = openComposer(1, "hello");
  platform::Snapshot button = platform::snapshot(page->confirmButton());
  ASSERT_EQ(page->confirmButton().bounds().size, (platform::Size{60, 30}));
  for (platform::Point inside : {platform::Point{2, 4}, platform::Point{58, 26}, platform::Point{2, 15}}) {
    EXPECT_EQ(button.at(inside).alpha, 255) << inside.x << "," << inside.y;
  }
  EXPECT_LT(button.at({0.25, 0.25}).alpha, 255) << "the corner is rounded";
}

TEST_F(ShareComposerTest, TheDefaultPictureIsCopiedOnceIntoTheCacheAndAPictureAddressIsReadOnce) {
  auto page = openComposer(1, "hello");
  ASSERT_TRUE(page->previewImage());
  const std::string cached = platform::Sandbox::current().documentsPath() + "/localcache/sharebattery.jpg";
  EXPECT_TRUE(platform::files::exists(cached));

  const auto png = platform::Image::placeholder({20, 20})->pngData();
  server.route("/pictures/p1.png", platform::testing::Reply{200, {{"Content-Type", "image/png"}},
                                                            std::string(png->begin(), png->end())});
  auto first = openComposer(2, "hello", "p1.png", server.url("/pictures/p1.png"));
  auto second = openComposer(2, "hello", "p1.png", server.url("/pictures/p1.png"));
  EXPECT_TRUE(first->previewImage());
  EXPECT_TRUE(second->previewImage());
  EXPECT_EQ(server.hits("/pictures/p1.png"), 1);

  // An answer that is no picture is not cached: the next share asks the address again.
  server.route("/pictures/p2.png", platform::testing::Reply{200, {{"Content-Type", "image/png"}}, "not a picture"});
  for (int share = 1; share <= 2; ++share) {
    auto page = openComposer(2, "hello", "p2.png", server.url("/pictures/p2.png"));
    EXPECT_FALSE(page->previewImage());
    EXPECT_EQ(server.hits("/pictures/p2.png"), share);
  }
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().documentsPath() + "/localcache/p2.png"));
}

TEST_F(ShareComposerTest, APostThatWentOutClosesThePageWithZeroAndBackReportsOne) {
  logIn(OpenPlatformKind::SinaWeibo);
  auto page = openComposer(1, "hello");
  page->sendMicroblogging();
  EXPECT_TRUE(page->isSending());
  page->bodyTextView().insertText("!");
  EXPECT_FALSE(page->isConfirmEnabled()) << "an edit while the post is out leaves send off";
  settleFor(1);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().weiboClass, 2);
  EXPECT_EQ(statuses, std::vector<int>{0});

  auto other = openComposer(3, "hello");
  other->backwordButtonAction();
  other->backwordButtonAction();
  EXPECT_EQ(statuses, (std::vector<int>{0, 1}));
}

TEST_F(ShareComposerTest, TencentWeiboAnswersThatRemoveTheLoginAndOnesThatKeepIt) {
  const struct {
    int code;
    const char* token;
    bool keepsLogin;
    int errorCode;
  } cases[] = {
      {3, "fail:3:101", false, 0},
      {39, "fail:3:39", true, 0},
      {36, "fail:3:36", false, kShareTokenRejectedCode},
      {0, "token", true, 0},
  };
  for (const auto& c : cases) {
    logIn(OpenPlatformKind::TencentWeibo, c.token);
    notices.clear();
    statuses.clear();
    auto page = openComposer(2, "hello");
    page->sendMicroblogging();
    settleFor(1);
    ASSERT_EQ(notices.size(), 1u) << c.code;
    EXPECT_EQ(notices.back().succeeded, c.code == 0) << c.code;
    EXPECT_EQ(notices.back().errorCode, c.errorCode) << c.code;
    EXPECT_EQ(ShareLogins::isBound(OpenPlatformKind::TencentWeibo), c.keepsLogin) << c.code;
    EXPECT_EQ(statuses, std::vector<int>{c.code == 0 ? 0 : 2}) << c.code;
  }
  // After a rejected token the next send opens the login page.
  SDKUtility::closeOpenPlatform();
  logIn(OpenPlatformKind::TencentWeibo, "fail:3:36");
  openComposer(2, "hello")->sendMicroblogging();
  settleFor(1);
  openComposer(2, "hello")->sendMicroblogging();
  ASSERT_TRUE(SDKUtility::openPage());
  EXPECT_EQ(SDKUtility::openPage()->nType(), OpenPlatformKind::TencentWeibo);
}

TEST_F(ShareComposerTest, WithoutNetworkSendingChangesNothing) {
  logIn(OpenPlatformKind::QQSpace);
  auto page = openComposer(3, "hello");
  setNetwork(false);
  page->sendMicroblogging();
  settleFor(1);
  EXPECT_FALSE(page->isSending());
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(statuses.empty());
}

// Within a point: a picture scaled down keeps whole pixels.
void expectNear(const platform::Rect& actual, const platform::Rect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1.0);
  EXPECT_NEAR(actual.minY(), expected.minY(), 1.0);
  EXPECT_NEAR(actual.width(), expected.width(), 1.0);
  EXPECT_NEAR(actual.height(), expected.height(), 1.0);
}

// A picture of four coloured quarters, red, green, blue and white from the top left, the given size
// in points, with a black mark in its top left corner: a turn and a mirror that bring the same
// colours to the middles of the quarters still put the mark in different corners.
std::shared_ptr<platform::Image> quarteredPicture(platform::Size size, double scale) {
  platform::GraphicsContext context(size, scale);
  const double halfWidth = size.width / 2, halfHeight = size.height / 2;
  const struct {
    platform::Rect quarter;
    platform::Color colour;
  } quarters[] = {{{0, 0, halfWidth, halfHeight}, platform::Color::fromRGB255(255, 0, 0)},
                  {{halfWidth, 0, halfWidth, halfHeight}, platform::Color::fromRGB255(0, 255, 0)},
                  {{0, halfHeight, halfWidth, halfHeight}, platform::Color::fromRGB255(0, 0, 255)},
                  {{halfWidth, halfHeight, halfWidth, halfHeight}, platform::Color::whiteColor()}};
  for (const auto& q : quarters) {
    context.setFillColor(q.colour);
    context.fillRect(q.quarter);
  }
  context.setFillColor(platform::Color::blackColor());
  context.fillRect({0, 0, size.width / 8, size.height / 8});
  return context.takeImage();
}

// Which corner of the picture holds the black mark.
std::string markedCorner(const platform::Image& image) {
  const platform::PixelBuffer pixels = image.pixels();
  std::string found = "none";
  for (auto [x, y, name] : {std::tuple{0.04, 0.04, "top left"}, std::tuple{0.96, 0.04, "top right"},
                            std::tuple{0.04, 0.96, "bottom left"}, std::tuple{0.96, 0.96, "bottom right"}}) {
    const platform::Rgba8 p = pixels.at(static_cast<int>(x * pixels.width), static_cast<int>(y * pixels.height));
    if (p.red < 60 && p.green < 60 && p.blue < 60) found = found == "none" ? name : "more than one";
  }
  return found;
}

// The colour names of the picture's four quarters, read at their middles, from the top left.
std::vector<std::string> quarterColours(const platform::Image& image) {
  const platform::PixelBuffer pixels = image.pixels();
  std::vector<std::string> names;
  for (auto [x, y] : {std::pair{0.25, 0.25}, std::pair{0.75, 0.25}, std::pair{0.25, 0.75}, std::pair{0.75, 0.75}}) {
    const platform::Rgba8 p = pixels.at(static_cast<int>(x * pixels.width), static_cast<int>(y * pixels.height));
    names.push_back(p.red > 200 && p.green > 200 ? "white" : p.red > 200 ? "red" : p.green > 200 ? "green" : "blue");
  }
  return names;
}

// A landscape capture (as wide as the screen is high) is redrawn turned a quarter counter-clockwise
// and not mirrored: its top goes to the left, so the quarters red, green, blue and white read green,
// white, red and blue, and the mark of its top left corner stands at the bottom left. The preview
// shows a picture at most 320 points wide; over the whole screen a picture no taller than it stands in its middle, a taller one
// hangs from the top and scrolls its height. On the 4-inch screen the preview rises 19 points once
// its picture is shown, and comes back to that place.
TEST_F(ShareComposerTest, ThePreviewShowsEachShapeOfPictureOverTheWholeScreen) {
  const struct {
    const char* shape;
    double screen;
    platform::Size picture;
    bool byAddress;
    platform::Rect fullScreen;
    double contentHeight;
  } cases[] = {
      {"a landscape capture", 480, {480, 320}, false, {0, (480 - 640.0 / 3) / 2, 320, 640.0 / 3}, 480},
      {"a landscape capture of the 4-inch screen", 568, {568, 320}, false,
       {0, (568 - 320 * 320 / 568.0) / 2, 320, 320 * 320 / 568.0}, 568},
      {"taller than the page", 568, {200, 1000}, true, {60, 0, 200, 1000}, 1000},
      {"a short one", 480, {100, 50}, false, {110, 215, 100, 50}, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    useScreen(c.screen);
    showWindow();
    ShareComposerInfo info;
    info.microblogClass = 1;
    info.imageName = std::string("q") + std::to_string(static_cast<int>(c.picture.height)) + ".png";
    if (c.byAddress) {
      const auto png = quarteredPicture(c.picture, 2)->pngData();
      server.route("/pictures/" + info.imageName, platform::testing::Reply{200, {{"Content-Type", "image/png"}},
                                                                           std::string(png->begin(), png->end())});
      info.imageUrl = server.url("/pictures/" + info.imageName);
    } else {
      info.image = quarteredPicture(c.picture, 1);
    }
    auto page = showComposer(std::move(info));
    ASSERT_TRUE(page->previewImage());
    EXPECT_EQ(page->previewImage()->size(), c.picture) << "the picture keeps its size";
    const bool landscape = c.picture.width == c.screen;
    const std::vector<std::string> quarters = landscape ? std::vector<std::string>{"green", "white", "red", "blue"}
                                                        : std::vector<std::string>{"red", "green", "blue", "white"};
    EXPECT_EQ(quarterColours(*page->previewImage()), quarters);
    EXPECT_EQ(markedCorner(*page->previewImage()), landscape ? "bottom left" : "top left");
    EXPECT_LE(page->previewImageView().image()->size().width, 320);
    const platform::Rect laidOut = page->previewScrollView().frame();
    EXPECT_EQ(laidOut.minY(), 75) << "where the preview stands with its picture";

    platform::testing::UserPath person;
    ASSERT_EQ(person.tap(page->previewImageControlButton()).get(), &page->previewImageControlButton());
    settleFor(1);
    ASSERT_TRUE(page->isPreviewFullScreen());
    EXPECT_EQ(page->previewScrollView().frame(), platform::Rect(0, 0, 320, c.screen));
    expectNear(page->previewImageView().frame(), c.fullScreen);
    EXPECT_EQ(page->previewScrollView().contentSize(), (platform::Size{320, c.contentHeight}));
    EXPECT_EQ(page->previewImageControlButton().frame(), platform::Rect(0, 0, 320, c.contentHeight));
    EXPECT_FALSE(page->bodyTextView().isFirstResponder());

    ASSERT_EQ(person.tap(page->previewImageControlButton()).get(), &page->previewImageControlButton());
    settleFor(1);
    EXPECT_FALSE(page->isPreviewFullScreen());
    EXPECT_EQ(page->previewScrollView().frame(), laidOut);
    EXPECT_EQ(page->previewImageView().frame(), platform::Rect(platform::Point{}, laidOut.size));
    EXPECT_TRUE(page->bodyTextView().isFirstResponder());
    EXPECT_TRUE(page->confirmButton().isUserInteractionEnabled());
    page->backwordButtonAction();
    settleFor(1);
  }
}

// The composer a share opens and the sign-in page its send button opens both cover the whole
// screen, on either screen, with their bars' titles and back buttons just below the status bar's
// band, which is drawn over them.
TEST_F(ShareComposerTest, TheComposerAndItsSignInPageCoverTheScreenWithTheirBarsBelowTheBand) {
  for (double height : {480.0, 568.0}) {
    SCOPED_TRACE(height);
    useScreen(height);
    showWindow();
    const platform::Rect screen(0, 0, 320, height);
    CvnShareSinaWeiboOperation operation;
    operation.shareWithData(CvnShareData::dataWithBody("hello"), nullptr, [](int) {});
    settleFor(1);  // the page slides in
    platform::testing::UserPath person;
    auto title = person.find("新浪微博分享");
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->superview());
    EXPECT_EQ(title->superview()->frame(), screen);
    EXPECT_EQ(title->convertRectToView(title->bounds(), nullptr).minY(), platform::StatusBar::kHeight);
    person.tap("发送");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(SDKUtility::openPage()) << "sending without a login opens the sign-in page";
    auto signIn = person.find(platform::localizedString("share_to_title2"));
    ASSERT_TRUE(signIn);
    ASSERT_TRUE(signIn->superview());
    EXPECT_EQ(signIn->superview()->frame(), screen);
    EXPECT_EQ(signIn->convertRectToView(signIn->bounds(), nullptr).minY(), platform::StatusBar::kHeight);
    SDKUtility::closeOpenPlatform();
    ASSERT_TRUE(settle());
  }
}

struct ComposerSetUpCase {
  const char* model;
  const char* system;
  bool darkStatusBar;
  bool roundedPreview;
};

class ShareComposerSetUp : public ShareComposerTest, public ::testing::WithParamInterface<ComposerSetUpCase> {};

// On system 7 the composer gives the status bar its dark style as it is made, and its back button
// the light style again; the fourth iPod touch draws the preview with square corners.
TEST_P(ShareComposerSetUp, TheStatusBarAndThePreviewsCornersFollowTheSystemAndTheModel) {
  ASSERT_TRUE(platform::Device::setProfile(GetParam().model));
  platform::DeviceProfile profile = platform::Device::current().profile();
  profile.systemVersion = GetParam().system;
  platform::Device::setProfile(profile);
  platform::Application& application = platform::Application::shared();
  application.setStatusBarStyle(platform::StatusBarStyle::LightContent);
  auto page = openComposer(1, "hello");
  EXPECT_EQ(application.statusBarStyle(),
            GetParam().darkStatusBar ? platform::StatusBarStyle::Default : platform::StatusBarStyle::LightContent);
  EXPECT_EQ(page->previewImageView().layer().cornerRadius(), GetParam().roundedPreview ? 3 : 0);
  EXPECT_EQ(page->previewImageView().clipsToBounds(), GetParam().roundedPreview);
  page->backwordButtonAction();
  EXPECT_EQ(application.statusBarStyle(), platform::StatusBarStyle::LightContent);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShareComposerSetUp,
                         ::testing::Values(ComposerSetUpCase{"iPhone5,2", "7.0.4", true, true},
                                           ComposerSetUpCase{"iPod4,1", "7.0.4", true, false},
                                           ComposerSetUpCase{"iPhone3,1", "6.1.3", false, true}));

}  // namespace
