// The detail page's actions: the download with its report and medal notice, the chat app's return
// mode, the share, and the screenshot strip's switch to and from full screen.

#include "market/screens/detail/new_application_detail_view_controller.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/server_links.h"
#include "common/foundation/server_store_ids.h"
#include "common/helpers/common.h"
#include "market/data/outside/market_reports.h"
#include "messages/share/cvn_share.h"
#include "messages/share/share_data.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/reachability.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/services/chat_app.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view_animation.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

using platform::Rect;
using platform::Value;

namespace {

// Answers the detail page's taps and scroll events, working from the app record in dicAppDetail_
// and the page's own views. A download tap goes to the chat app when bIsShareWeixin_ is set;
// otherwise it is reported and leads to an in-app store page or an opened link, and both routes
// end in postDownloaded. Sharing packs the same record into a CvnShareData and posts a
// notification on success. Scrolling and gallery callbacks drive showBigAnimation and
// hideBigAnimation, which move the same three views and use isShowAnimationByPull_ to keep scroll
// handling out while the strip opens.
void detailShowTabBar() {
  CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  if (auto tabs = app ? app->appTabBarController() : nullptr) tabs->hiddenTabBar(false, true);
}

// The "cancel" button of the chat app's return mode, in the skin's navigation button pictures.
std::shared_ptr<platform::Button> detailCancelButton(std::weak_ptr<NewApplicationDetailViewController> page) {
  auto button = std::make_shared<platform::Button>(Rect(0, 0, 60, 30));
  // A picture the skin doesn't have leaves that state without a background; the button still
  // works.
  if (auto normal = UIImage_Skin::imageForName("kNavigationButton.png")) {
    button->setBackgroundImage(normal->stretchable(15, 1), platform::ControlState::kNormal);
  }
  if (auto highlighted = UIImage_Skin::imageForName("kNavigationButton1.png")) {
    button->setBackgroundImage(highlighted->stretchable(15, 1), platform::ControlState::kHighlighted);
  }
  button->setTitle(platform::localizedString("cancel"), platform::ControlState::kNormal);
  button->titleLabel().setFont(platform::Font::systemFont(14));
  const auto skinned =
      SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_rightButton_normal"));
  // The white shadow and its offset belong to the fallback alone, so a skin's own colour is drawn
  // without them.
  if (skinned) {
    button->setTitleColor(*skinned, platform::ControlState::kNormal);
  } else {
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
    button->setTitleShadowColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
    button->titleLabel().setShadowOffset({0, 0.5});
  }
  // The page holds this button through its navigation item, so the handler keeps a weak pointer; a
  // strong one would make a cycle and keep the page alive. A tap after the page is gone does
  // nothing.
  button->addTarget(platform::ActionTarget(button.get()), "cancelButtonClick:", [page](platform::Control&) {
    if (auto shown = page.lock()) shown->cancelButtonClick();
  }, platform::ControlEvent::kTouchUpInside);
  return button;
}

// The icon redrawn inside corners of radius 24, as the share kit's icon.
std::shared_ptr<const platform::Image> detailRoundedIcon(const std::shared_ptr<const platform::Image>& image,
                                                         platform::Size size) {
  // An app whose icon isn't there yet gives a null result, which shareData stores as it is.
  if (!image) return nullptr;
  platform::GraphicsContext context(size);
  context.beginPath();
  context.addRoundedRect(Rect(0, 0, size.width, size.height), 24);
  // The clip has to be set before the image is drawn, since it affects later drawing and not what
  // is already in the context.
  context.clip();
  context.drawImage(*image, Rect(0, 0, size.width, size.height));
  return context.makeImage();
}

// The first characters of a UTF-8 text (whole characters, never a split one).
std::string detailFirstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
    // Steps over the lead byte, then over the continuation bytes, which have the form 10xxxxxx.
    // With "a中b" and a count of 2, end goes to 1 after "a", then to 2 and on to 4 past the three
    // bytes of "中", so the result is "a中". A text shorter than count comes back whole. Code points
    // are counted, so a combining mark counts as a character of its own.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

// --- Download ---------------------------------------------------------------------------------------------

Value NewApplicationDetailViewController::downloadReport(const Value& record, const std::string& reportPos) {
  // A record without "e" reports an empty "r.su" here, while postDownloadCountByAppId sends "0" in
  // the same case.
  const Value flag = record["e"];
  return Value(platform::Dictionary{{"r.s", 1},
                                    {"r.a", record["id"].stringValue()},
                                    {"r.su", flag.isNil() ? std::string() : flag.stringValue()},
                                    {"r.pos", reportPos}});
}

// The id comes from the caller but the "e" flag from the record on show, so appId should be that
// of the displayed app. This report carries no "r.pos".
void NewApplicationDetailViewController::postDownloadCountByAppId(const std::string& appId) {
  const Value flag = dicAppDetail_["e"];
  ReportManager::sharedSingleton().addDownloadReportItem(
      Value(platform::Dictionary{{"r.s", 1}, {"r.a", appId}, {"r.su", flag.isNil() ? std::string("0") : flag.stringValue()}}));
}

// Order matters here: the tap is counted in the statistics first, then the chat app's mode takes
// over, and a download report is made just for a normal download with a link.
void NewApplicationDetailViewController::userSelectedDownloadApp() {
  CvnApp::currentApp().logEvent("APPDetail.downApp");
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "应用详情.下载应用", 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("APPDetail.downApp");
  if (bIsShareWeixin_) return answerChatApp();
  const std::string url = dicAppDetail_["u"].stringValue();
  if (url.empty()) return;
  const Value report = downloadReport(dicAppDetail_, strReportPos_);
  // The report is built before the thread starts and is the one thing captured, so the thread
  // reads none of the page's fields and may outlive the page.
  platform::detachThread([report] { ReportManager::sharedSingleton().addDownloadReportItemPos(report); });
  const std::string id = appId();
  // The in-app store page needs both iOS 6 or later and a "ju" of "0"; any other record goes on to
  // the link below.
  if (common::isIos6Later() && dicAppDetail_["ju"].stringValue() == "0") {
    // Without a store id to open, the tap ends here: no store page, no fallback to the link and no
    // download notification.
    const std::optional<std::uint64_t> storeId = server_store_ids::storeIdToOpen(id, "market");
    if (!storeId) return;
    // Kept for productPageDidFinish, which gets just the page object and reads the app's id from
    // this field.
    currentShowAppStoreViewWithAppId_ = id;
    common::ShowAppStoreViewWithAppId(*storeId, this, false);
    return;
  }
  // A link from the server is opened only when it leads to the web or the store.
  if (!server_links::isWebOrStoreLink(url)) {
    platform::log("market", "download link not opened: " + platform::loggableUrl(url));
    return;
  }
  platform::Application::shared().openURL(url);
  // There is no store page to wait for on this route, so the notification goes out at once.
  postDownloaded(id);
}

void NewApplicationDetailViewController::postDownloaded(const std::string& id) {
  platform::NotificationCenter::defaultCenter().post(kDownloadNotification, nullptr,
                                                     platform::Dictionary{{"downloadApp_id", id}});
}

void NewApplicationDetailViewController::productPageDidFinish(platform::StoreProductPage&) {
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // Copied into a local so that another download started within the half second can't change which
  // id is posted.
  const std::string id = currentShowAppStoreViewWithAppId_;
  platform::performAfterDelay(weakSelf, "postDownloaded", Value(id), 0.5, [this, id] { postDownloaded(id); });
}

// --- The chat app's return mode ------------------------------------------------------------------------

void NewApplicationDetailViewController::setWeixinShare(bool share) {
  // userSelectedDownloadApp reads this flag to choose between downloading and answering the chat
  // app.
  bIsShareWeixin_ = share;
  if (commonToolbar_) commonToolbar_->setHidden(share);
  if (!share) {
    navigationItem().setRightBarButtonItem(nullptr);
    return;
  }
  priceView_->setButtonLabelTitle("分享");
  // shared_from_this needs the page to be owned by a shared_ptr already, so the mode can't be
  // switched on from the constructor.
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(detailCancelButton(
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this()))));
}

// The chat app asked for an app and the user gave up: back to the chat app, which ends the flow.
void NewApplicationDetailViewController::cancelButtonClick() {
  // This route sends no response and so opens the chat app itself; answerChatApp sends one
  // instead. Both then bring the tab bar back and finish the sharing.
  platform::ChatApp::shared().openApp();
  detailShowTabBar();
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->finishSharing();
}

// A one-off check: the notifier runs just while the flag is read, and the Reachability object is
// destroyed on return.
bool NewApplicationDetailViewController::checkNetEnable() {
  std::unique_ptr<platform::Reachability> internet = platform::Reachability::forInternetConnection();
  internet->startNotifier();
  const bool reachable = internet->isReachable();
  internet->stopNotifier();
  return reachable;
}

void NewApplicationDetailViewController::answerChatApp() {
  platform::ChatApp& chat = platform::ChatApp::shared();
  // If the chat app is missing or doesn't support the API, no message is built, but the steps
  // after this block still run, so the page leaves the sharing flow either way.
  if (chat.isAppInstalled() && chat.isAPISupported()) {
    platform::ChatMediaMessage message;
    message.title = platform::localizedString("weixin_share_title");
    message.description =
        platform::format(platform::localizedString("weixin_share_body"), {dicAppDetail_["n"].stringValue()});
    // No icon leaves the thumbnail at its default, and an icon that can't be encoded as PNG gives
    // empty data; the answer is sent in both cases.
    if (auto icon = iconImageView_->image()) message.thumbnail = icon->pngData().value_or(platform::Data{});
    message.object = platform::ChatAppExtendObject{.url = dicAppDetail_["u"].stringValue(), .extInfo = {}, .fileData = {}};
    platform::ChatContentResponse response;
    response.message = message;
    if (!chat.sendResponse(response)) platform::log("market", "share answer not taken by the chat app");
  }
  detailShowTabBar();
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->finishSharing();
}

// --- Share -------------------------------------------------------------------------------------------------

std::string NewApplicationDetailViewController::shareBody(const Value& record) {
  const std::string name = record["n"].stringValue();
  std::string intro = record["in"].stringValue();
  // The short introduction wins; failing that, the description is cut to 14 characters, so a
  // description of 30 gives its first 14.
  if (intro.empty()) intro = detailFirstCharacters(record["di"].stringValue(), 14);
  const std::string url = record["u"].stringValue();
  // The long text needs both an introduction and a link. If either is empty, the short text with
  // just the name is used, so no gap is left in the sentence.
  if (!intro.empty() && !url.empty()) {
    return platform::format(platform::localizedString("appsharecontent"), {name, intro, url});
  }
  return platform::format(platform::localizedString("appsharecontentShort"), {name});
}

// Reads the icon and the name from the views as well as the record, so iconImageView_ and
// nameLabel_ must exist by the time it is called.
std::shared_ptr<CvnShareData> NewApplicationDetailViewController::shareData() const {
  std::shared_ptr<CvnShareData> data = CvnShareData::dataWithBody(shareBody(dicAppDetail_));
  const std::shared_ptr<const platform::Image> icon = iconImageView_->image();
  // The thumbnail is the icon as shown, while imgIcon below is a separate copy redrawn at 156 by
  // 156 with rounded corners.
  data->thumbImage = icon;
  data->appName = dicAppDetail_["n"].stringValue();
  data->imgIcon = detailRoundedIcon(icon, {156, 156});
  data->title = platform::format("%@ %@ %@", {platform::localizedString("weixin_share_title"),
                                              dicAppDetail_["n"].stringValue(), dicAppDetail_["in"].stringValue()});
  data->url = dicAppDetail_["u"].stringValue();
  data->appId = dicAppDetail_["id"].integerValue();
  data->strTitle = nameLabel_->text();
  data->strDescirption = dicAppDetail_["in"].stringValue();
  data->siteName = platform::localizedString("qqspace_site_name");
  data->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  const Value shots = dicAppDetail_["im"];
  // The first screenshot is the shared picture, named after the app. With no array or an empty
  // one, the link is cleared and the default image name takes its place.
  if (shots.isArray() && shots.count() > 0) {
    data->imageUrl = shots[std::size_t{0}].stringValue();
    data->imageName = dicAppDetail_["n"].stringValue();
  } else {
    data->imageUrl.clear();
    data->imageName = kShareDefaultImageName;
  }
  return data;
}

void NewApplicationDetailViewController::showShareMenu() {
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "详情页.分享App", 1);
  CvnApp::currentApp().logEvent("Market.ShareApp");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("Market.ShareApp");
  std::shared_ptr<CvnShareData> data = shareData();
  // The callback captures nothing from the page and posts to the default centre, so it doesn't
  // depend on the page's state when the share ends. Cancelled or failed shares post nothing, and a
  // result without a share item posts an empty "sharetype".
  CvnShare::exShowWithData(data, shared_from_this(), [](const CvnShareResult& result) {
    if (!result.succeed()) return;
    platform::NotificationCenter::defaultCenter().post(
        NewApplicationDetailViewController::kShareNotification, nullptr,
        platform::Dictionary{{"wherebeshare", 1}, {"sharetype", result.shareItem() ? result.shareItem()->opName : ""}});
  });
}

// --- Screenshot strip and full screen ----------------------------------------------------------------------

void NewApplicationDetailViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // While the flag is set, the opening animation owns these frames; handling a scroll then would
  // put topView_ back near -140. Other scroll views that report here are ignored.
  if (isShowAnimationByPull_ || &scrollView != baseScrollView_.get()) return;
  const double y = scrollView.contentOffset().y;
  if (y > 0) {
    navTopView_->setHidden(true);
    return;
  }
  // The top of the view follows the pull: at offset 0 it stands at -140, the folded position
  // hideBigAnimation also uses, and at -30 it stands at -170.
  topView_->setFrame(Rect(0, y - 140, 320, topView_->frame().size.height));
  navTopView_->setHidden(false);
  platform::View::animate(0.2, [this] { navTopView_->setFrame(Rect(0, 10, 320, 44)); });
  if (y <= kPullToFullScreen) {
    // Set before the gallery is called, so the scroll callbacks that follow return at the first
    // line and the switch is started once per pull. showBigAnimation clears it after the
    // animation.
    isShowAnimationByPull_ = true;
    gallery_->makeImageViewFullFrame();
  }
}

void NewApplicationDetailViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  // Settles the strip when the scroll comes to rest at or above the top; at a positive offset it
  // stays as scrollViewDidScroll left it.
  if (scrollView.contentOffset().y <= 0) navTopView_->setHidden(false);
}

// isBigImage tells which way to go: true leaves full screen and folds the strip, false opens it.
// The index and the last argument aren't used.
void NewApplicationDetailViewController::BigImageViewControllerDisappearAtIndex(int, bool isBigImage, bool) {
  gallery_->reSetIsFullImage();
  if (isBigImage) {
    gallery_->roateImageViewWhenHorizontalToNormal();
    // hideBigAnimation turns touches off too, but starts 0.2 seconds later; doing it here covers
    // the gap. Its completion turns them on again.
    topView_->setUserInteractionEnabled(false);
    std::weak_ptr<NewApplicationDetailViewController> weakSelf =
        std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
    platform::performAfterDelay(weakSelf, "hideBigAnimation", Value(), 0.2, [this] { hideBigAnimation(); });
    return;
  }
  showBigAnimation();
  gallery_->showHorizontalImage();
}

void NewApplicationDetailViewController::resetuserInteractionEnabled() { topView_->setUserInteractionEnabled(true); }

void NewApplicationDetailViewController::showBigAnimation() {
  const double height = common::screenHeight();
  isShowingAnimation_ = true;
  // Set here as well as in scrollViewDidScroll, because a switch that didn't begin with a pull
  // needs the same guard while the content offset is moved.
  isShowAnimationByPull_ = true;
  isFullScreen_ = true;
  // Touches are off on both views until the completion block, so a tap or drag can't start a
  // second switch halfway.
  topView_->setUserInteractionEnabled(false);
  baseScrollView_->setUserInteractionEnabled(false);
  platform::ViewAnimationOptions options;
  options.allowUserInteraction = true;
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // From where the strip stands: a pull has already brought it 10 points up.
  const double stripY = navTopView_->frame().origin.y - (common::isIos7() ? 55 : 44);
  // stripY was read before this block moves the strip. From its resting place at 20, iOS 7 gives
  // 20 - 55 = -35 and earlier systems 20 - 44 = -24; after a pull, which leaves it at 10, the
  // results are -45 and -34.
  platform::View::animate(0.5, 0, options, [this, height, stripY] {
    baseScrollView_->setContentOffset({baseScrollView_->contentOffset().x, 0});
    downView_->setFrame(Rect(0, height, 320, downView_->frame().size.height));
    topView_->setFrame(Rect(0, 0, 320, height));
    navTopView_->setFrame(Rect(0, stripY, 320, 44));
  }, [weakSelf, height](bool) {
    // The page may have been closed during the half second, so the completion locks the weak
    // pointer and stops if it is gone.
    auto self = weakSelf.lock();
    if (!self) return;
    self->baseScrollView_->setContentOffset({0, 0});
    self->topView_->setFrame(Rect(0, 0, 320, height));
    // The lower part and the strip are hidden only after they have slid away, so that the movement
    // is seen. hideBigAnimation has to unhide them before sliding them back.
    self->downView_->setHidden(true);
    self->navTopView_->setHidden(true);
    self->topView_->setUserInteractionEnabled(true);
    self->baseScrollView_->setUserInteractionEnabled(true);
    // With the content as tall as the screen, nothing is left to scroll below the picture.
    self->baseScrollView_->setContentSize({320, height});
    self->isShowingAnimation_ = false;
    // The guard outlasts the animation by 0.2 seconds, so late scroll callbacks from the offset
    // change are still ignored.
    platform::performAfterDelay(weakSelf, "resetPull", Value(), 0.2, [weakSelf] {
      if (auto page = weakSelf.lock()) page->isShowAnimationByPull_ = false;
    });
  });
}

void NewApplicationDetailViewController::hideBigAnimation() {
  const double height = common::screenHeight();
  // On the other screens the content is made 50 points taller than the screen for the length of
  // the animation, 530 for a height of 480; the completion then sets the real folded height.
  if (!common::isIphone5orTouch5()) baseScrollView_->setContentSize({320, height + 50});
  // showBigAnimation left both views hidden, so they must be visible before their frames are
  // animated.
  downView_->setHidden(false);
  navTopView_->setHidden(false);
  isShowingAnimation_ = true;
  isFullScreen_ = false;
  topView_->setUserInteractionEnabled(false);
  baseScrollView_->setUserInteractionEnabled(false);
  downView_->setUserInteractionEnabled(false);
  platform::ViewAnimationOptions options;
  options.allowUserInteraction = true;
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // Puts the three views at their folded places: the strip's view 140 points above the top, the
  // lower part at 175 and the navigation strip at 20, from which the next opening measures.
  platform::View::animate(0.5, 0, options, [this, height] {
    topView_->setFrame(Rect(0, -140, 320, height));
    downView_->setFrame(Rect(0, 175, 320, downView_->frame().size.height));
    navTopView_->setFrame(Rect(0, 20, 320, 44));
  }, [weakSelf](bool) {
    auto self = weakSelf.lock();
    if (!self) return;
    // Undoes what was set before the animation. The content height is asked for now, so it fits
    // the folded page as it stands at the end.
    self->isShowingAnimation_ = false;
    self->topView_->setUserInteractionEnabled(true);
    self->downView_->setUserInteractionEnabled(true);
    self->baseScrollView_->setUserInteractionEnabled(true);
    self->baseScrollView_->setContentSize({320, self->foldedContentHeight()});
  });
}
