// What the detail page shows of its record: the header, the detail, the countdown, the folding
// description and the guess-you-like apps, and the switch to a guessed app.

#include "market/screens/detail/new_application_detail_view_controller.h"

#include <algorithm>
#include <cmath>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/web_image_views.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/stored_time.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/net/image_cache.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view_animation.h"
#include "shell/context/cvn_app.h"

using platform::Rect;
using platform::Value;

namespace {

// Gives an address only for a text that is not empty; a missing key, a value of another type and
// an empty text all become nullopt. Callers can then fall back from one key to the next with a
// plain test.
std::optional<std::string> detailUrlOf(const Value& record, const char* key) {
  const Value value = record[key];
  if (!value.isText() || value.text().empty()) return std::nullopt;
  return value.text();
}

// The cast drops the fraction, so the countdown compares and subtracts whole seconds, the unit
// countdownText splits up.
std::int64_t detailNowSeconds() { return static_cast<std::int64_t>(platform::Clock::current().now()); }

// The key of the delayed end of a fold's touch block: the application's, not the page's, so that a
// page closed during its fold cannot leave every touch of the application blocked.
constexpr char kFoldTouchBlock = 0;

// No touch reaches the application while the description folds or unfolds.
void ignoreTouchesFor(double seconds) {
  // Each begin needs its end, or touches stay blocked. The end is scheduled right here, and its
  // block captures nothing, so it needs no living page to run.
  platform::TouchDispatcher::shared().beginIgnoringInteractionEvents();
  platform::performAfterDelay(&kFoldTouchBlock, "endIgnoringInteractionEvents", {}, seconds,
                              [] { platform::TouchDispatcher::shared().endIgnoringInteractionEvents(); });
}

// An operation of the page the statistics count: the analytics label, and the event the event log
// and the usage statistics know it by.
void countDetailOperation(const char* analyticsLabel, const char* event) {
  // The first service takes the readable label and the other two take the event name. The usage
  // statistics may have no instance, hence the test before the call.
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", analyticsLabel, 1);
  CvnApp::currentApp().logEvent(event);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

}  // namespace

// --- Worked out apart ----------------------------------------------------------------------------------

std::optional<std::string> NewApplicationDetailViewController::ratingImageName(const Value& rating) {
  // Only "0" says "no rating"; a record without one (an app opened by its id alone) takes the empty
  // row of stars until the detail brings its rating.
  if (rating.stringValue() == "0") return std::nullopt;
  // Kept to the table before it becomes a whole number: a server's 1e300 is ten half stars.
  const int stars = static_cast<int>(std::clamp(std::floor(rating.doubleValue() * 2), 0.0, 10.0));
  return platform::format("Star%d", {stars});
}

// Counts above 100000 are given in whole units of ten thousand, rounded down: 234567 becomes "23w+
// downloads". Exactly 100000 is still written out in full.
std::string NewApplicationDetailViewController::downloadsText(std::int64_t downloads, bool chinese) {
  if (downloads > 100000) return platform::format(chinese ? "%dw+人使用" : "%dw+ downloads", {downloads / 10000});
  return platform::format(chinese ? "%d人使用" : "%d downloads", {downloads});
}

// Expects a count that is not negative; refreshCountDownTimeLabel hides the strip before it would
// pass one. For example, 363725 seconds give 101 hours with 125 seconds over, so the text is
// "101:02:05".
std::string NewApplicationDetailViewController::countdownText(std::int64_t secondsLeft) {
  // Whole hours: a period of more than 100 hours shows all of them rather than wrapping to 00.
  return platform::format("%02lld:%02lld:%02lld", {secondsLeft / 3600, (secondsLeft % 3600) / 60, secondsLeft % 60});
}

// Seconds for a fold, growing with the text at 480 points a second but not below half a second:
// 480 points take 1 second, 100 points take 0.5. A text above 624 points would pass 1.3 seconds
// and gets a flat 0.8 instead.
double NewApplicationDetailViewController::foldDuration(double textHeight) {
  const double duration = std::max(0.5, textHeight / 480);
  return duration > 1.3 ? 0.8 : duration;
}

// --- Header ---------------------------------------------------------------------------------------------

// Before a fill: the name and the download address wait for the record.
void NewApplicationDetailViewController::clearData() {
  nameLabel_->setText("");
  strAppDownloadURL_.clear();
}

// Fills the header from whatever record the page has, which may be the short one of a list. It
// returns before touching a view when there is no dictionary. The countdown is started here only
// while bIsRefreshAllInfo_ is false; refreshDataOnMainThread calls this method with the flag set
// and tests the flag again for itself.
void NewApplicationDetailViewController::updateUIDataInMainThread() {
  if (!dicAppDetail_.isDictionary()) return;
  showHeaderIcon();
  showPrice();
  nameLabel_->setText(dicAppDetail_["n"].stringValue());
  strAppDownloadURL_ = dicAppDetail_["u"].stringValue();
  showRating();
  if (!bIsRefreshAllInfo_) startCountdownIfAny();
}

// The detail icon, else the list icon: the cache's picture of it at once, else its download.
void NewApplicationDetailViewController::showHeaderIcon() {
  std::optional<std::string> url = detailUrlOf(dicAppDetail_, "dic");
  if (!url) url = detailUrlOf(dicAppDetail_, "lic");
  std::shared_ptr<platform::ImageView> icon = iconImageView_;
  if (url) {
    // The cache is asked for the picture at the pixel size the icon view shows, so the view has to
    // have its frame by now. A hit returns at once and no placeholder is set.
    auto cached = platform::ImageCache::shared().cachedImage(*url, UIImageView_MyWebCache::pixelsShown(*icon));
    if (cached) return icon->setImage(cached);
  }
  UIImageView_MyWebCache::setImageWithURL(icon, url, platform::Image::named("detail_icon_place"));
}

// With the detail: a cached detail icon, else a cached list icon, else the detail icon's download
// (the list icon's without one).
void NewApplicationDetailViewController::showDetailIcon() {
  std::optional<std::string> url = detailUrlOf(dicAppDetail_, "dic");
  if (!url) url = detailUrlOf(dicAppDetail_, "lic");
  std::shared_ptr<platform::ImageView> icon = iconImageView_;
  // Unlike showHeaderIcon, which looks up a single address, this tries both in the cache, so a
  // list icon already held is shown rather than a placeholder while the larger one loads. The
  // order of the keys decides which wins when both are cached.
  for (const char* key : {"dic", "lic"}) {
    const std::optional<std::string> cachedUrl = detailUrlOf(dicAppDetail_, key);
    if (!cachedUrl) continue;
    auto cached = platform::ImageCache::shared().cachedImage(*cachedUrl, UIImageView_MyWebCache::pixelsShown(*icon));
    if (cached) return icon->setImage(cached);
  }
  UIImageView_MyWebCache::setImageWithURL(icon, url, platform::Image::named("detail_icon_place"));
}

// Keeps one of two views in the header: the row of stars or the "norating" text. Neither is placed
// by the layout code, so this call is what puts one there. The view taken out lives on through its
// member and can return when another record is shown, and repeated calls are harmless because each
// branch removes the other's view first.
void NewApplicationDetailViewController::showRating() {
  const std::optional<std::string> stars = ratingImageName(dicAppDetail_["r"]);
  if (!stars) {
    startImageView_->removeFromSuperview();
    myScoreLabel_->setText(platform::localizedString("norating"));
    detailInfoView_->addSubview(myScoreLabel_);
    return;
  }
  myScoreLabel_->removeFromSuperview();
  startImageView_->setImage(platform::Image::named(*stars + ".png"));
  detailInfoView_->addSubview(startImageView_);
}

void NewApplicationDetailViewController::showPrice() {
  bIsFree_ = dicAppDetail_["lf"].boolValue();
  priceView_->refreshViewWithPrice(dicAppDetail_["p"].stringValue(), dicAppDetail_["pp"].stringValue(), bIsFree_);
  // Set after the refresh, so that the share title is the last one written to the button.
  if (bIsShareWeixin_) priceView_->setButtonLabelTitle("分享");
}

void NewApplicationDetailViewController::showSize() {
  sizeLabel_->setText(platform::format(platform::localizedString("NewfileSizeanddownloads"), {dicAppDetail_["s"].stringValue()}));
}

// Only with the detail's data: an app opened from a list has no size to show before it.
void NewApplicationDetailViewController::refreshPriceView() {
  // Both tests are needed: bIsEnable_ is lowered while the page changes to another app, and the
  // record may not be a dictionary yet.
  if (!bIsEnable_ || !dicAppDetail_.isDictionary()) return;
  showSize();
  showPrice();
}

// --- Countdown ------------------------------------------------------------------------------------------

void NewApplicationDetailViewController::startCountdownIfAny() {
  const Value mode = dicAppDetail_["itm"];
  if (mode.isNil()) return hiddenCountDown();
  const std::int64_t kind = mode.integerValue();
  if (kind == 0) return hiddenCountDown();
  if (kind == 2 && dicAppDetail_["ent"].integerValue() < detailNowSeconds()) return hiddenCountDown();
  if (kind == 1 || kind == 2) refreshCountDownTimeLabel();
}

// Writes the time left and keeps itself going: the first call starts a one-second repeating timer
// that calls this method again. At 0 seconds the strip still reads 00:00:00; the next tick finds a
// negative remainder, hides the strip and stops the timer.
void NewApplicationDetailViewController::refreshCountDownTimeLabel() {
  // The end time comes from the server: a wild one must not overflow the subtraction.
  const std::int64_t remaining = platform::saturatingSubtract(dicAppDetail_["ent"].integerValue(), detailNowSeconds());
  if (remaining < 0) return hiddenCountDown();
  labelCountDown_->setText(countdownText(remaining));
  viewShowCountDown_->setHidden(false);
  // The ticks come through here too, so without this test each second would start the timer
  // afresh.
  if (countdownTimer_.isRunning()) return;
  countdownTimer_.start(1, true, [this](platform::Timer&) { refreshCountDownTimeLabel(); });
}

// Stops the timer as well as hiding the strip, because a tick left running would show the strip
// again for a record whose end lies ahead.
void NewApplicationDetailViewController::hiddenCountDown() {
  viewShowCountDown_->setHidden(true);
  countdownTimer_.stop();
}

// --- Detail -------------------------------------------------------------------------------------------

void NewApplicationDetailViewController::refreshData() {
  // bIsEnable_ is lowered by clearForAnotherApp and switchToGuessedApp, so a refresh that comes
  // before it is raised again does not write into the emptied page.
  if (bIsEnable_) refreshDataOnMainThread();
}

// Shows the full detail and does nothing for a record without an id. With bIsRefreshAllInfo_ set
// the header is filled again first. The description is measured after its text is set, which
// decides whether it can be unfolded at all.
void NewApplicationDetailViewController::refreshDataOnMainThread() {
  if (dicAppDetail_["id"].isNil()) return;
  if (bIsRefreshAllInfo_) updateUIDataInMainThread();
  // The detail brings the name and rating an opener passing only the id could not give.
  nameLabel_->setText(dicAppDetail_["n"].stringValue());
  showRating();
  if (!bIsRefreshAllInfo_) startCountdownIfAny();
  showSize();
  showGenre(dicAppDetail_["gn"].stringValue());
  updateLabel_->setText(downloadsText(dicAppDetail_["d"].integerValue(), LanguageCheck::isChinese()));
  textLabel_->setText(dicAppDetail_["di"].stringValue());
  showDetailIcon();
  measureDescription();
  // Two lists of the same screenshots' addresses, small and big, copied out as texts in the
  // record's order and then moved into the gallery; they are empty after that call.
  std::vector<std::string> small, big;
  for (const Value& url : dicAppDetail_["it"].arrayItems()) small.push_back(url.stringValue());
  for (const Value& url : dicAppDetail_["im"].arrayItems()) big.push_back(url.stringValue());
  gallery_->updateViewWithSmallImageURLArray(std::move(small), std::move(big), 0, appId());
  showPlugInInfoBarAnimation();
}

// Measures with the same 300-point width and 14-point font as textLabel_; if the label changes and
// this does not, the unfolded text is cut or leaves a gap. fullTextHeight_ holds a height only
// when the text is taller than the folded label. A value that is not text counts as height 0 and
// hides the control.
void NewApplicationDetailViewController::measureDescription() {
  const Value text = dicAppDetail_["di"];
  const double height =
      text.isText() ? platform::measureText(text.text(), platform::Font::systemFont(14), {300, 20000}).height : 0;
  bIsNeedPull_ = height > kFoldedTextHeight;
  fullTextHeight_ = bIsNeedPull_ ? height : 0;
  showMoreButton_->setHidden(!bIsNeedPull_);
}

// --- Folding ---------------------------------------------------------------------------------------------

void NewApplicationDetailViewController::showDetailTextView() {
  if (!bIsEnable_ || !bIsNeedPull_) return;
  const double height = fullTextHeight_;
  const double duration = foldDuration(height);
  ignoreTouchesFor(duration);
  // The screenshots' view is switched off separately and comes back when the animation reports its
  // end, whether it finished or not.
  topView_->setUserInteractionEnabled(false);
  auto touchesBack = [this](bool) { topView_->setUserInteractionEnabled(true); };
  if (bIsPick_) {
    moreLabel_->setText(platform::localizedString("more"));
    showMoreButton_->imageView().setTransform(platform::AffineTransform::identity());
    platform::ViewAnimationOptions options;
    options.curve = platform::AnimationCurve::EaseOut;
    platform::View::animate(duration, 0, options, [this] {
      detailTextView_->setFrame(Rect(0, 130, 320, 120));
      recommendView_->setFrame(Rect(0, 250, 320, 133));
      baseScrollView_->setContentOffset({0, 0});
      baseScrollView_->setContentSize({320, foldedContentHeight()});
    }, [this, touchesBack](bool finished) {
      touchesBack(finished);
      resetTextLabelFrame();
    });
  } else {
    countDetailOperation("应用详情.展开更多", "APPDetail.showMoreInfo");
    moreLabel_->setText(platform::localizedString("descriptionUpfold"));
    showMoreButton_->imageView().setTransform(platform::AffineTransform::rotation(M_PI));
    // The label gets its full height before the animation starts. The block around it clips its
    // contents, so the growing frame uncovers text already laid out. Zero lifts the three-line
    // limit that resetTextLabelFrame puts back.
    textLabel_->setNumberOfLines(0);
    textLabel_->setFrame(Rect(10, 40, 300, height));
    showTextButton_->setFrame(textLabel_->frame());
    const bool shortEnglish = LanguageCheck::isEnglish() && !common::isIphone5orTouch5();
    platform::ViewAnimationOptions options;
    options.curve = platform::AnimationCurve::EaseIn;
    platform::View::animate(duration, 0, options, [this, height, shortEnglish] {
      // The label begins 40 points down in its block, hence height + 40. A 200-point text makes
      // the block 240 high and puts the guessed apps at 130 + 200 + 40 = 370, or 390 in English on
      // the shorter screen.
      detailTextView_->setFrame(Rect(0, 130, 320, height + 40));
      recommendView_->setFrame(Rect(0, 130 + height + 40 + (shortEnglish ? 20 : 0), 320, 133));
      baseScrollView_->setContentSize({320, 315 + height + 133 + 20 + (shortEnglish ? 40 : 0)});
      // On the shorter screen the page scrolls to bring the opened text into view. A 100-point
      // text gives a bottom of 315 + 100 + 143 = 558 and an offset of 558 - 472 = 86; once the
      // bottom passes 647 the offset is 285. The longer screen goes to the top.
      const double bottom = 315 + height + 133 + 10;
      const double offset = common::isIphone5orTouch5() ? 0 : (bottom <= 647 ? bottom - 472 : 285);
      baseScrollView_->setContentOffset({0, std::max(0.0, offset)});
    }, touchesBack);
  }
  downView_->setFrame(Rect(0, downView_->frame().origin.y, 320,
                           detailTextView_->frame().size.height + recommendView_->frame().size.height + 130));
  bIsPick_ = !bIsPick_;
}

void NewApplicationDetailViewController::resetTextLabelFrame() {
  textLabel_->setFrame(Rect(10, 40, 300, kFoldedTextHeight));
  textLabel_->setNumberOfLines(3);
  showTextButton_->setFrame(textLabel_->frame());
}

// Puts the page into the folded state without animation or touch block, for a change of app. Its
// frames repeat those of the folding branch of showDetailTextView and of the layout code, so all
// three must be changed together.
void NewApplicationDetailViewController::foldAtOnce() {
  moreLabel_->setText(platform::localizedString("more"));
  showMoreButton_->imageView().setTransform(platform::AffineTransform::identity());
  resetTextLabelFrame();
  detailTextView_->setFrame(Rect(0, 130, 320, 120));
  recommendView_->setFrame(Rect(0, 250, 320, 133));
  baseScrollView_->setContentSize({320, foldedContentHeight()});
  bIsPick_ = false;
}

// Empties what belongs to the old app and lowers both flags, so that refreshData waits until the
// page is enabled again. An unfolded description is closed, since its height was measured for the
// old text.
void NewApplicationDetailViewController::clearForAnotherApp() {
  bIsRefreshAllInfo_ = false;
  bIsEnable_ = false;
  sizeLabel_->setText("");
  updateLabel_->setText("");
  textLabel_->setText("");
  baseScrollView_->setContentOffset({0, 0});
  startImageView_->setImage(nullptr);
  iconImageView_->setImage(platform::Image::named("detail_icon_place"));
  if (bIsPick_) foldAtOnce();
}

// --- Guess you like ---------------------------------------------------------------------------------------

void NewApplicationDetailViewController::getCommendAppsInfo() {
  recommendLabel_->setTextColor(platform::Color::whiteColor());
  refreshRecommendAppsButton_->setHidden(true);
  refreshWaitActivityView_->setHidden(false);
  refreshWaitActivityView_->startAnimating();
  DataSource::sharedSingleton().getAppCommendAppArrayWithAppInfo(dicAppDetail_);
}

void NewApplicationDetailViewController::getCommendAppsDown() { recommendLabel_->setTextColor(platform::Color::blackColor()); }

void NewApplicationDetailViewController::getCommendAppsUpOutSide() {
  recommendLabel_->setTextColor(platform::Color::whiteColor());
}

void NewApplicationDetailViewController::refreshCommendApps() { refreshCommendAppsUIInMainThread(); }

void NewApplicationDetailViewController::refreshCommendAppsUIInMainThread() {
  const auto& guessed = arrCommendApps_.arrayItems();
  // The smaller of the two counts ends the loop, so a list longer than the icons is cut and a
  // shorter one is not read past its end.
  for (std::size_t slot = 0; slot < guessed.size() && slot < recommendIcons_.size(); ++slot) {
    const Value& app = guessed[slot];
    UIImageView_MyWebCache::setImageWithURL(
        std::shared_ptr<platform::ImageView>(recommendIcons_[slot], &recommendIcons_[slot]->imageView()),
        detailUrlOf(app, "lic"), platform::Image::named("detail_icon_place"));
    const std::string shortName = app["nn"].stringValue();
    recommendTitles_[slot]->setText(shortName.empty() ? app["n"].stringValue() : shortName);
  }
}

// Reads back the marks buildRecommendBlock put on each icon. The touch is counted before any test,
// so touches that lead nowhere are counted too. The index is checked against the present list,
// which may hold fewer apps than there are icons, and an app with the id of the one on show is
// passed over.
void NewApplicationDetailViewController::tipViewWasTouched(TipView& tip) {
  countDetailOperation("应用详情.猜你喜欢", "AppDetail.guessYouLikeAPPShow");
  if (tip.userInfo()["t.i"].stringValue() != "iconView") return;
  const std::int64_t index = tip.userInfo()["index"].integerValue();
  if (index < 0 || index >= static_cast<std::int64_t>(arrCommendApps_.count())) return;
  const Value guessed = arrCommendApps_[static_cast<std::size_t>(index)];
  if (!guessed.isDictionary() || guessed["id"].integerValue() == dicAppDetail_["id"].integerValue()) return;
  switchToGuessedApp(guessed);
}

// Turns this same page over to another app instead of opening a new one. The transition goes on
// the layer first, so the changes after it slide in together from the right. The old app's texts,
// pictures and unfolded description are cleared before the new record is set, and the request for
// further guesses comes after it because it passes dicAppDetail_.
void NewApplicationDetailViewController::switchToGuessedApp(const Value& guessed) {
  auto moveIn = platform::TransitionAnimation::make(platform::TransitionType::MoveIn, platform::TransitionSubtype::FromRight);
  moveIn->duration = kSwitchSeconds;
  moveIn->timingFunction = platform::TimingFunction::linear();
  view()->layer().addAnimation(*moveIn, kSwitchTransitionKey);
  bIsEnable_ = false;
  startImageView_->setImage(nullptr);
  sizeLabel_->setText("");
  updateLabel_->setText("");
  textLabel_->setText("");
  iconImageView_->setImage(platform::Image::named("detail_icon_place"));
  gallery_->clearData();
  baseScrollView_->setContentOffset({0, 0});
  if (bIsPick_) foldAtOnce();
  HiddenPlugInInfoBarAnimation();
  setAppInfoModel(guessed, -1);
  DataSource::sharedSingleton().getAppCommendAppArrayWithAppInfo(dicAppDetail_);
  updateUIDataRefreshCommend(false);
}
