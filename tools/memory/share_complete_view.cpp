/*
 * Builds the panel that ends a memory boost, in coordinates for a 320-point wide screen. It holds
 * two alternative contents, a box of result figures with a share row and a notice that no cleaning
 * is needed; both start hidden, and the owner picks one with showContentView or
 * showNoNeedClearView. The figures arrive separately through configViewWithArrayData, and the
 * closing buttons and the tip are added on request. The panel reports back through notifications,
 * a share callback and a tab switch, and holds no reference to the page that shows it.
 */
#include "tools/memory/share_complete_view.h"

#include <algorithm>
#include <cctype>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"

namespace {

// The box leaves a margin of 23.75 on both sides of 320 points. The columns share 8 points less
// than the box, which with the 4-point inset of the titles leaves 4 free at each end.
constexpr double kShareBoxWidth = 272.5;
constexpr double kShareBoxHeight = 86.5;
constexpr double kShareColumnsWidth = 264.5;
const platform::Color kShareGrey = platform::Color::fromRGB255(128, 128, 128);
const platform::Color kShareGreen = platform::Color::fromRGB255(123, 193, 60);

platform::Font lightFont(double size) {
  return common::isIos5Later() ? platform::Font::named("HelveticaNeue-Light", size) : platform::Font::systemFont(size);
}

// Works byte by byte. The cast to unsigned char matters, because toupper is undefined for negative
// values; in the default C locale the bytes of non-ASCII letters pass through unchanged.
std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The label is sized to its text, so callers can read the frame as the measured width and height
// before they place it.
std::shared_ptr<platform::Label> shareLabel(const std::string& text, const platform::Font& font, const platform::Color& color) {
  auto label = std::make_shared<platform::Label>();
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(font);
  label->setTextColor(color);
  label->setText(text);
  label->setFrame(platform::Rect(platform::Point{0, 0}, label->sizeThatFits({1000, 100})));
  return label;
}

}  // namespace

ShareCompleteView::ShareCompleteView(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  configContentView();
  configNoNeedView();
}

// The box must exist before addShareRow runs, as the row and its button are placed from the box's
// frame.
void ShareCompleteView::configContentView() {
  contentView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 160));
  contentView_->setHidden(true);
  addSubview(contentView_);
  const double top = common::isIphone5orTouch5() ? 56 : 6.5;
  bgView_ = std::make_shared<platform::ImageView>(platform::Rect(23.75, top, kShareBoxWidth, kShareBoxHeight));
  if (auto box = UIImage_Skin::imageForName("shareBgView.png")) bgView_->setImage(box->stretchable(10, 10));
  bgView_->setTag(kShareBoxTag);
  contentView_->addSubview(bgView_);
  flashImageView_ = std::make_shared<platform::ImageView>(platform::Rect(bgView_->frame().origin, platform::Size(78, 1)));
  flashImageView_->setImage(platform::Image::named("btnlight.png"));
  flashImageView_->setHidden(true);
  contentView_->addSubview(flashImageView_);
  addShareRow();
}

void ShareCompleteView::addShareRow() {
  const double bottom = bgView_->frame().origin.y + kShareBoxHeight;
  auto text = shareLabel(platform::localizedString("sharecomplete_share"), lightFont(16), kShareGreen);
  const double textWidth = text->frame().size.width;
  // Centres the icon, an 8-point gap and the text as one group. For a text 50 wide the icon starts
  // at (320 - 50 - 30) / 2 + 4 = 124 and the text runs from 148 to 198.
  auto icon = std::make_shared<platform::ImageView>(platform::Rect((320 - textWidth - 30) / 2 + 4, bottom - 24.5, 16, 16));
  icon->setImage(UIImage_Skin::imageForName("share.png"));
  text->setFrame(platform::Rect(icon->frame().origin.x + 16 + 8, bottom - 30, textWidth, 25));
  contentView_->addSubview(icon);
  contentView_->addSubview(text);
  // The button covers the whole box and is added last, so a tap anywhere on the figures shares.
  // Pressing dims the box together with the figures, which are its subviews; the icon and share
  // text are its siblings and keep their brightness.
  auto button = std::make_shared<platform::Button>(bgView_->frame());
  button->setTag(kShareButtonTag);
  button->addTarget(this, "shareClearMemory", [this](platform::Control&) { shareClearMemory(); },
                    platform::ControlEvent::kTouchUpInside);
  button->addTarget(this, "selectAlpha", [this](platform::Control&) { bgView_->setAlpha(0.4); }, platform::ControlEvent::kTouchDown);
  button->addTarget(this, "resetAlpha", [this](platform::Control&) { bgView_->setAlpha(1); },
                    platform::ControlEvent::kTouchUpOutside);
  contentView_->addSubview(button);
}

void ShareCompleteView::shareClearMemory() {
  // Lifting the finger inside the button reaches only this handler, so the dimming from the press
  // is undone here.
  bgView_->setAlpha(1);
  // The notification goes out only when isMemoryClean_ is set, while the callback runs in either
  // case if there is one.
  if (isMemoryClean_) platform::NotificationCenter::defaultCenter().post("shareClearMemory");
  if (shareAction_) shareAction_();
}

void ShareCompleteView::configNoNeedView() {
  noNeedView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 120));
  noNeedView_->setHidden(true);
  addSubview(noNeedView_);
  auto box = std::make_shared<platform::ImageView>(
      platform::Rect(23.75, common::isIphone5orTouch5() ? 107 : 57, kShareBoxWidth, 56));
  if (auto image = UIImage_Skin::imageForName("suggestion.png")) box->setImage(image->stretchable(10, 10));
  noNeedView_->addSubview(box);
  auto text = shareLabel(platform::localizedString("memoryclean_noNeedClean_phone"), lightFont(14), kShareGrey);
  text->setNumberOfLines(2);
  text->setFrame(platform::Rect(10, 0, kShareBoxWidth - 20, 56));
  box->addSubview(text);
}

// Replaces the figures, so it can be called again with new ones. Each item becomes an equal
// column, 132.25 points wide when there are two. An empty list just clears the box and returns
// before the width is divided by the count.
void ShareCompleteView::configViewWithArrayData(const std::vector<platform::Value>& items) {
  for (const auto& view : itemViews_) view->removeFromSuperview();
  itemViews_.clear();
  if (items.empty()) return;
  const bool japanese = LanguageCheck::isJanpanese();
  const double width = kShareColumnsWidth / static_cast<double>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const platform::Value& item = items[i];
    const double left = static_cast<double>(i) * width;
    auto title = shareLabel(item["key_title"].stringValue(), lightFont(japanese ? 12 : 13), kShareGrey);
    title->setFrame(platform::Rect(left + 4, 8, width, 20));
    auto number = shareLabel(item["key_number"].stringValue(), lightFont(japanese ? 19 : 20), platform::Color::whiteColor());
    auto unit = shareLabel(item["key_unit"].stringValue(), lightFont(japanese ? 11 : 12), kShareGrey);
    const platform::Size unitSize{unit->frame().size.width, unit->frame().size.height - (japanese ? 0 : 3) + 2};
    // Half of what the number and unit leave free in the column, which centres the pair. It turns
    // negative when they are wider than the column, and they then start further left.
    const double spare = (width - number->frame().size.width - unitSize.width) / 2;
    const bool hasImage = !item["key_image"].stringValue().empty();
    // With an image the number moves 10 points to the right. The image starts at left + spare - 6
    // and is 20 wide, so it ends exactly where the number begins.
    const double numberX = left + spare + (hasImage ? 14 : 4);
    // Number and unit are placed by their bottom edges, so the small unit sits near the foot of
    // the large number whatever the font heights are.
    number->setFrame(platform::Rect(numberX, 47.5 - number->frame().size.height, number->frame().size.width, number->frame().size.height));
    unit->setFrame(platform::Rect(numberX + number->frame().size.width, (hasImage ? 45 : 45.5) - unitSize.height, unitSize.width,
                                  unitSize.height));
    std::vector<std::shared_ptr<platform::View>> views{title, number, unit};
    if (hasImage) {
      auto image = std::make_shared<platform::ImageView>(platform::Rect(left + spare - 6, 26.5, 20, 16));
      image->setImage(UIImage_Skin::imageForName(item["key_image"].stringValue()));
      views.push_back(image);
    }
    for (const auto& view : views) {
      bgView_->addSubview(view);
      // Remembered so that the next call removes just these views.
      itemViews_.push_back(view);
    }
  }
}

void ShareCompleteView::showContentView() {
  contentView_->setHidden(false);
  noNeedView_->setHidden(true);
}

void ShareCompleteView::showNoNeedClearView() {
  contentView_->setHidden(true);
  noNeedView_->setHidden(false);
}

// Adds a button straight to the panel, outside both contents, so it stays visible whichever of
// them is shown. The title key also serves as the name of the touch action.
std::shared_ptr<platform::Button> ShareCompleteView::closingButton(const platform::Rect& frame, const char* titleKey,
                                                                   const char* background, double fontSize,
                                                                   std::function<void()> action) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setTitle(upperCased(platform::localizedString(titleKey)), platform::ControlState::kNormal);
  button->titleLabel().setFont(lightFont(fontSize));
  button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  button->setTitleShadowColor(platform::Color::fromWhite(0, 0.2), platform::ControlState::kNormal);
  button->titleLabel().setShadowOffset({0, 1});
  button->setBackgroundImage(UIImage_Skin::imageForName(background), platform::ControlState::kNormal);
  button->addTarget(this, titleKey, [action](platform::Control&) { action(); }, platform::ControlEvent::kTouchUpInside);
  addSubview(button);
  closingButtons_.push_back(button);
  return button;
}

// Meant to run once for a panel: each call lifts the notice by another 20 points and adds new
// buttons. On the short screen the lift moves the bottom of the notice from 113 to 93, clear of
// the buttons that start at 106 or 108.
void ShareCompleteView::showButton() {
  platform::Rect noNeed = noNeedView_->frame();
  noNeed.origin.y -= 20;
  noNeedView_->setFrame(noNeed);
  const bool tall = common::isIphone5orTouch5();
  // One wide button is enough when there is no storage page to suggest: the setting isStorageClean
  // is on, or the system is older than iOS 5.
  if (CAppSetting::sharedInstance().isStorageClean() || !common::isIos5Later()) {
    closingButton(platform::Rect((320 - kShareBoxWidth) / 2, tall ? 161 : 106, kShareBoxWidth, 45), "setting_introduce_finish_title",
                  "cl_btn_bg_gray.png", 19, [this] { resetClear(); });
    return;
  }
  // The pair fills the row evenly: 24 to 153 and 167 to 296, with 14 points between them and 24 at
  // each side.
  closingButton(platform::Rect(24, tall ? 163 : 108, 129, 42), "storageClean_cleanComplete", "cl_btn_bg_gray_back.png", 16,
                [this] { resetClear(); });
  closingButton(platform::Rect(167, tall ? 163 : 108, 129, 42), "setting_introduce_storage_clean_title", "cl_btn_clear_little.png",
                16, [this] { jumpToStorageClean(); });
}

void ShareCompleteView::resetClear() { platform::NotificationCenter::defaultCenter().post("kResetClear"); }

void ShareCompleteView::jumpToStorageClean() {
  // Without a statistics object the click goes uncounted, but the tab still switches.
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("JumpToStorageClean", std::optional<std::string_view>("ClickButton"));
  AppTabBar::switchTo("storage");
}

std::shared_ptr<platform::Label> ShareCompleteView::addTipView() {
  const platform::Rect frame(23.75, common::isIphone5orTouch5() ? 98 : 93, kShareBoxWidth, 52);
  auto tip = std::make_shared<platform::Label>(frame);
  tip->setBackgroundColor(platform::Color::clearColor());
  tip->setTextColor(platform::Color::whiteColor());
  tip->setFont(platform::Font::systemFont(14));
  tip->setNumberOfLines(0);
  tip->setTextAlignment(platform::TextAlignment::Center);
  // The remainder is 0 to 2, so the keys run from tip_memoryTip1 to tip_memoryTip3, and all three
  // must be in the string table.
  const int which = static_cast<int>(platform::random::arc4random() % 3) + 1;
  tip->setText(platform::localizedString(platform::format("tip_memoryTip%d", {platform::Value(which)})));
  // Wider than two lines of the label: a third line would show, so the label makes room below.
  if (platform::measureText(tip->text(), tip->font()).width > 2 * kShareBoxWidth) tip->setFrame(frame.offsetBy(0, 15));
  addSubview(tip);
  return tip;
}
