#include "tools/storage/storage_clean_result_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/widgets/digit_helper.h"
#include "net/config/commom_url.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/async_report_result_helper.h"
#include "net/stats/report_manager.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/url_opener.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"
#include "tools/memory/share_complete_view.h"
#include "tools/memory/touch_pause.h"
#include "tools/storage/storage_clean_rules.h"
#include "tools/storage/storage_helper.h"

namespace {

const platform::Color kResultGrey = platform::Color::fromRGB255(128, 128, 128);
// What the suggestion in the no-gain box keeps clear of its sides.
constexpr double kResultBoxInset = 5;
// The maker's cleaning app in the App Store.
constexpr std::uint64_t kSweeporaAppStoreId = 714185826;
constexpr double kFinishTouchPauseSeconds = 0.5;

platform::Font resultFont(double size) {
  return common::isIos5Later() ? platform::Font::named("HelveticaNeue-Light", size) : platform::Font::systemFont(size);
}

std::shared_ptr<platform::Label> resultLabel(const platform::Rect& frame, const std::string& text, const platform::Font& font,
                                             const platform::Color& color, platform::TextAlignment alignment) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setText(text);
  return label;
}

std::string resultUpperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

StorageCleanResultView::StorageCleanResultView(const platform::Rect& frame) : View(frame) {}

void StorageCleanResultView::resetContent() {
  for (const auto& child : std::vector<std::shared_ptr<platform::View>>(subviews())) child->removeFromSuperview();
  shareView_ = nullptr;
}

void StorageCleanResultView::addCheckmark() {
  auto tick = std::make_shared<platform::ImageView>(platform::Rect(94, common::isIphone5orTouch5() ? 40 : 30, 142, 101));
  tick->setImage(UIImage_Skin::imageForName("storageCleanTick.png"));
  addSubview(tick);
}

void StorageCleanResultView::addFigure(const std::string& number, const char* unit, const FigureLayout& layout) {
  // The short screen lifts the row by 10 points from iOS 7 on, by 8 before.
  const double top = common::isIphone5orTouch5() ? 151 : common::isIos7Later() ? 141 : 143;
  auto numberLabel = resultLabel(platform::Rect(layout.numberX, top - 5, std::min(layout.unitX - layout.numberX, 310 - layout.numberX), 54),
                                 number, platform::Font::named(DigitHelper::kFontName, 49), DigitHelper::defaultDigitColor(),
                                 platform::TextAlignment::Left);
  addSubview(numberLabel);
  addSubview(resultLabel(platform::Rect(layout.unitX, top + 6, 310 - layout.unitX, 16), unit, resultFont(layout.unitFontSize),
                         kResultGrey, platform::TextAlignment::Left));
  addSubview(resultLabel(platform::Rect(layout.unitX, top + 26, 310 - layout.unitX, 16),
                         platform::localizedString("storageClean_wasCleanCount"), resultFont(14), kResultGrey,
                         platform::TextAlignment::Left));
}

void StorageCleanResultView::showSpaceCleanedInMB(std::int32_t megabytes) {
  resetContent();
  addCheckmark();
  digitsStr_ = platform::format("%dMB", {megabytes});
  addFigure(platform::format("%d", {megabytes}), "MB", megabytes >= 100 ? FigureLayout{79.5, 164.5, 16} : FigureLayout{104.5, 164.5, 16});
  addShareLines(megabytes);
  addGuideButtons();
}

void StorageCleanResultView::showSpaceCleanedInGB(float gigabytes) {
  resetContent();
  addCheckmark();
  digitsStr_ = platform::format("%.1fGB", {static_cast<double>(gigabytes)});
  // The layout follows the value, not its text: 9.96 is written 10.0 in the two-character layout.
  const FigureLayout layout = gigabytes >= 100  ? FigureLayout{80, 206, 16}
                              : gigabytes >= 10 ? FigureLayout{69.5, 164.5, 16}
                                                : FigureLayout{99.5, 169.5, 17};
  addFigure(platform::format("%.1f", {static_cast<double>(gigabytes)}), "GB", layout);
  addShareLines(static_cast<std::int32_t>(std::ceil(static_cast<double>(gigabytes) * 1024)));
  addGuideButtons();
}

void StorageCleanResultView::addShareLines(std::int32_t megabytes) {
  shareView_ = std::make_shared<ShareCompleteView>(platform::Rect(0, common::isIphone5orTouch5() ? 232 : 202, 320, 210));
  shareView_->setIsMemoryClean(false);
  shareView_->setTag(111);
  shareView_->setShareAction([this] {
    platform::NotificationCenter::defaultCenter().post("knotification_share_storageClean", nullptr,
                                                       {{"alreadyClean", platform::Value(digitsStr_)}});
  });
  platform::Value first;
  switch (platform::random::arc4random() % 3) {
    case 2:
      first = platform::Value::dictionary({{"key_title", platform::localizedString("boost_finished_space_equalto")},
                                           {"key_number", DigitHelper::getPicsCount(megabytes)},
                                           {"key_unit", platform::localizedString("boost_finished_pickture")}});
      break;
    case 1:
      first = platform::Value::dictionary({{"key_title", platform::localizedString("boost_finished_space_equalto")},
                                           {"key_number", DigitHelper::getSongsCount(megabytes)},
                                           {"key_unit", platform::localizedString("boost_finished_music_a")}});
      break;
    default:
      first = platform::Value::dictionary({{"key_title", platform::localizedString("boost_finished_beat_users")},
                                           {"key_number", platform::format("%d", {StorageCleanRules::getBeatPercent(megabytes)})},
                                           {"key_unit", "%"}});
  }
  const std::string total = StorageCleanRules::getTotalCleanedMB(AsyncReportResultHelper::storedTotalMB(AsyncReportResultHelper::kTotalStorageKey));
  const std::size_t unitAt = total.size() - 2;
  platform::Value second = platform::Value::dictionary({{"key_title", platform::localizedString("boost_finished_total_MB")},
                                                        {"key_number", total.substr(0, unitAt)},
                                                        {"key_unit", total.substr(unitAt)}});
  shareView_->configViewWithArrayData({first, second});
  shareView_->showContentView();
  addSubview(shareView_);
}

platform::Rect StorageCleanResultView::noNeedBox() {
  return platform::Rect(23.75, common::isIphone5orTouch5() ? 288 : 208.5, 272.5, 86.5);
}

void StorageCleanResultView::addNoNeedTexts(const char* firstKey, const char* secondKey) {
  const bool tall = common::isIphone5orTouch5();
  const double boxTop = noNeedBox().origin.y;
  addSubview(resultLabel(platform::Rect(10, boxTop - (tall ? 95 : 60), 300, 18), platform::localizedString(firstKey),
                         resultFont(16), kResultGrey, platform::TextAlignment::Center));
  addSubview(resultLabel(platform::Rect(10, boxTop - (tall ? 70 : 35), 300, 18), platform::localizedString(secondKey),
                         resultFont(16), kResultGrey, platform::TextAlignment::Center));
}

void StorageCleanResultView::addSuggestionBox(bool suggestion) {
  auto box = std::make_shared<platform::View>(noNeedBox());
  box->setTag(kSuggestionBoxTag);
  // The picture is 20 points shorter than the box; it moves down 7 to frame the suggestion.
  auto background = std::make_shared<platform::ImageView>(
      platform::Rect(0, suggestion ? 7 : 0, box->frame().size.width, box->frame().size.height - 20));
  if (auto image = UIImage_Skin::imageForName("suggestion.png")) background->setImage(image->stretchable(10, 10));
  box->addSubview(background);
  if (suggestion) {
    auto text = resultLabel(platform::Rect(kResultBoxInset, 20, box->frame().size.width - 2 * kResultBoxInset, 40),
                            platform::localizedString("storageClean_deleteSomeAppToGetMoreSpace"),
                            resultFont(15), kResultGrey, platform::TextAlignment::Center);
    text->setNumberOfLines(0);
    box->addSubview(text);
  }
  addSubview(box);
}

void StorageCleanResultView::showNoFileNeedCleanWithSuggestion(bool suggestion) {
  resetContent();
  addCheckmark();
  addNoNeedTexts("storageClean_notHaveRubbishFile", "storageClean_noNeedCleanKeepGoodHabit");
  addSuggestionBox(suggestion);
  addGuideButtons();
  // The tip and the suggestion stand in the same box; the suggestion comes with little free space,
  // when the tip stays away anyway, but the volume may have changed since the clean was judged.
  if (suggestion || !isShowTip_ || !RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule() ||
      StorageHelper::getFreeSpacePercentage() < 0.2f) {
    return;
  }
  const bool tall = common::isIphone5orTouch5();
  const platform::Rect box = noNeedBox();
  auto tip = resultLabel(platform::Rect(box.minX(), tall ? 294 : 215, box.width(), 52),
                         platform::localizedString(platform::random::arc4random() % 2 ? "tip_storageTip2" : "tip_storageTip1"),
                         platform::Font::systemFont(14), kResultGrey, platform::TextAlignment::Center);
  tip->setNumberOfLines(0);
  addSubview(tip);
}

void StorageCleanResultView::showCleanFailed() {
  resetContent();
  addNoNeedTexts("storageClean_fillFailed", "storageClean_fillFailedRetry");
  addGuideButtons();
}

void StorageCleanResultView::addGuideButtons() {
  const bool tall = common::isIphone5orTouch5();
  auto button = [this](const platform::Rect& frame, const std::string& title, const char* background, double size,
                       std::function<void()> action) {
    auto made = std::make_shared<platform::Button>(frame);
    made->setTitle(resultUpperCased(title), platform::ControlState::kNormal);
    made->titleLabel().setFont(resultFont(size));
    made->setTitleShadowColor(platform::Color::fromWhite(0, 0.2), platform::ControlState::kNormal);
    made->titleLabel().setShadowOffset({0, 1});
    made->setBackgroundImage(UIImage_Skin::imageForName(background), platform::ControlState::kNormal);
    made->addTarget(this, background, [action](platform::Control&) { action(); }, platform::ControlEvent::kTouchUpInside);
    addSubview(made);
    return made;
  };
  const std::string finish = platform::localizedString("storageClean_cleanComplete");
  if (CAppSetting::sharedInstance().isMemoryClean()) {
    button(platform::Rect(23.75, tall ? 393 : 308, 272.5, 45), finish, "cl_btn_bg_gray.png", 19, [this] { storageFinished(); });
    return;
  }
  button(platform::Rect(24, tall ? 395 : 310, 129, 42), finish, "cl_btn_bg_gray_back.png", 16, [this] { storageFinished(); });
  const bool deepClean = common::isIos5Later() && !platform::UrlOpener::shared().canOpenURL(kSweeporaScheme);
  auto right = button(platform::Rect(167, tall ? 395 : 310, 129, 42), platform::localizedString(deepClean ? "deepClean" : "clearNameTitle"),
                      "cl_btn_clear_little.png", 16, [this, deepClean] { deepClean ? downloadSweepora() : jumpToMemClean(); });
  right->titleLabel().setAdjustsFontSizeToFitWidth(deepClean);
}

void StorageCleanResultView::storageFinished() {
  // The page turns back to its start meanwhile; a second tap would land on the half-turned page.
  pauseTouchesFor(kFinishTouchPauseSeconds);
  platform::NotificationCenter::defaultCenter().post("finishedStorage");
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("finishedStorage", std::optional<std::string_view>("ClickButton"));
}

void StorageCleanResultView::downloadSweepora() {
  const std::string link = CommomURL::sharedMyURL().get_Sweepora_DownloadUrl();
  if (!common::isIos6Later()) {
    // No in-application store sheet before iOS 6: the report link itself leads to the store.
    platform::UrlOpener::shared().openURL(kReportManager::buildReportUrl(link, false));
    return;
  }
  common::ShowAppStoreViewWithAppId(kSweeporaAppStoreId);
  kReportManager::sharedSingleton().addAppModulesPopularizeReport(link, true);
}

void StorageCleanResultView::jumpToMemClean() {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("JumpToMemoryClean", std::optional<std::string_view>("ClickButton"));
  AppTabBar::switchTo("clear");
}

std::shared_ptr<platform::Label> StorageCleanResultView::getBeatLineLabel(const std::string& text, platform::Point origin) {
  auto label = std::make_shared<platform::Label>(platform::Rect(origin.x, origin.y, 0, 0));
  label->setText(text);
  label->setTextColor(platform::Color::whiteColor());
  label->setFont(platform::Font::systemFont(14));
  label->setTextAlignment(platform::TextAlignment::Left);
  label->sizeToFit();
  return label;
}
