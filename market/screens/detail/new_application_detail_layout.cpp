// The detail page's views, built once for a 320-point wide screen.

#include "market/screens/detail/new_application_detail_view_controller.h"

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

namespace {

// Used for both the scroll view and the panel of the lower part, so no edge shows where one ends
// and the other begins.
const Color kDetailPageColor = Color::fromRGB(0.188, 0.196, 0.227);
const Color kDetailGreyText = Color::fromRGB(0.604, 0.604, 0.604);

const Color kDetailOrange = Color::fromRGB(1.0, 0.643, 0.102);

// The three blocks stand one below the other: information to 130, description to 250, then the
// guessed apps. The folding code in the fill file writes 120, 133, 130 and 250 as plain numbers,
// so a change here must be made there as well.
constexpr double kInfoBlockHeight = 130;
constexpr double kTextBlockHeight = 120;
constexpr double kRecommendBlockHeight = 133;
// The header's size and downloads lines: from x 98 to the price view at x 200.
constexpr double kFigureWidth = 102;
constexpr double kFigureMinimumFontSize = 10;
// The genre badge is the icon's width, and grows up to the figures' right edge (x 200, where the
// price view begins) for a genre that needs more; the label keeps 12 points from each end.
constexpr double kGenreBadgeWidth = 78;
// The badge starts at x 10, so 190 points take it exactly to x 200.
constexpr double kGenreBadgeMaxWidth = 190;
constexpr double kGenreBadgePadding = 24;
// The width at the left end of the badge picture that is kept unstretched.
constexpr double kGenreBadgeCap = 13;

// The clear background lets the block's colour or picture show through, which the badge and the
// orange strips rely on.
std::shared_ptr<platform::Label> detailLabel(const Rect& frame, const platform::Font& font, const Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// The picture may be null: the star row is made without one and gets it when a rating is shown.
std::shared_ptr<platform::ImageView> detailImage(const Rect& frame, std::shared_ptr<platform::Image> image) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setImage(std::move(image));
  return view;
}

// Takes both pictures through the skin, so the back and share buttons follow the chosen
// appearance.
std::shared_ptr<platform::Button> detailImageButton(const Rect& frame, const char* normal, const char* highlighted) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setImage(UIImage_Skin::imageForName(normal), platform::ControlState::kNormal);
  button->setImage(UIImage_Skin::imageForName(highlighted), platform::ControlState::kHighlighted);
  return button;
}

}  // namespace

// The scroll height while the description is folded: 130 + 145 + 120 + 133 + 45 = 573 points. The
// first layout and both ways of folding use it, so they agree on where the page ends.
double NewApplicationDetailViewController::foldedContentHeight() const {
  return kInfoBlockHeight + 145 + kTextBlockHeight + kRecommendBlockHeight + 45;
}

// Builds the tree from the outside in. The page must already be owned by a shared_ptr, since
// shared_from_this is used for the delegates, so this cannot be called from the constructor. The
// order of adding is the order of drawing: the gallery lies lowest, the information slides over
// it, and the navigation strip comes last.
void NewApplicationDetailViewController::initSubViews() {
  const double height = common::screenHeight();
  container_ = std::make_shared<platform::View>(Rect(0, 0, 320, height));
  container_->setBackgroundColor(Color::clearColor());
  view()->addSubview(container_);
  baseScrollView_ = std::make_shared<FullAppDetailView>(Rect(0, 0, 320, height));
  baseScrollView_->setBackgroundColor(kDetailPageColor);
  baseScrollView_->setShowsVerticalScrollIndicator(false);
  auto self = std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  baseScrollView_->setDelegate(self);
  baseScrollView_->setAppDetailViewDelegate(self);
  baseScrollView_->setContentSize({320, foldedContentHeight()});
  container_->addSubview(baseScrollView_);
  // Starts 140 points above the scroll view's origin, so that the top of the gallery lies out of
  // sight while the page is at rest.
  topView_ = std::make_shared<platform::View>(Rect(0, -140, 320, height));
  topView_->setBackgroundColor(Color::clearColor());
  gallery_ = NewBigImageViewController::create();
  gallery_->view()->setFrame(Rect(0, 0, 320, height));
  gallery_->setDelegate(self);
  topView_->addSubview(gallery_->view());
  baseScrollView_->addSubview(topView_);
  buildDownView();
  buildNavigationStrip();
}

// Makes the part that lies over the gallery. The mask picture reaches 20 points above it, and the
// plain panel begins at 50 and covers the mask's lower 30 points. Both are added before the three
// blocks, which would otherwise be hidden behind them.
void NewApplicationDetailViewController::buildDownView() {
  const double height = common::screenHeight();
  downView_ = std::make_shared<platform::View>(Rect(0, 175, 320, height - 145));
  downView_->addSubview(detailImage(Rect(0, -20, 320, 100), platform::Image::named("appdetail_mask.png")));
  auto panel = std::make_shared<platform::View>(Rect(0, 50, 320, height));
  panel->setBackgroundColor(kDetailPageColor);
  downView_->addSubview(panel);
  baseScrollView_->addSubview(downView_);
  buildInfoBlock();
  buildDescriptionBlock();
  buildRecommendBlock();
}

// Lays out the header: the icon at the left, the texts from x 98 and the price view from x 200.
// The views made here are empty and are filled by the update methods, so this must run before any
// of them.
void NewApplicationDetailViewController::buildInfoBlock() {
  detailInfoView_ = std::make_shared<platform::View>(Rect(0, 10, 320, kInfoBlockHeight));
  // This backing is 81 points wide against the icon's 78 and starts 1.5 points further out on both
  // axes, which leaves an even rim around the icon.
  detailInfoView_->addSubview(detailImage(Rect(8.5, 1.5, 81, 81), platform::Image::named("kAppMarketIconBackground")));
  iconImageView_ = detailImage(Rect(10, 3, 78, 78), platform::Image::named("kAppMarketIconBackground"));
  iconImageView_->layer().setCornerRadius(14);
  // Cuts the picture to the rounded corners, and the countdown strip with it, since the strip is a
  // child of the icon.
  iconImageView_->setClipsToBounds(true);
  iconImageView_->setUserInteractionEnabled(true);
  detailInfoView_->addSubview(iconImageView_);
  // Needs iconImageView_, which the strip is added to, so it comes after the icon is made.
  buildCountdownStrip();
  std::shared_ptr<platform::Image> badge = UIImage_Skin::imageForName("appdetail_type");
  // The badge's rounded ends keep their shape when a long genre widens it.
  appTypeBadge_ = detailImage(Rect(10, 88, kGenreBadgeWidth, 22), badge ? badge->stretchable(kGenreBadgeCap, 0) : nullptr);
  appType_ = detailLabel(Rect(0, 0, kGenreBadgeWidth, 22), platform::Font::boldSystemFont(14), kDetailGreyText);
  appType_->setTextAlignment(platform::TextAlignment::Center);
  appType_->setAdjustsFontSizeToFitWidth(true);
  appType_->setMinimumFontSize(kFigureMinimumFontSize);
  appTypeBadge_->addSubview(appType_);
  detailInfoView_->addSubview(appTypeBadge_);
  nameLabel_ = detailLabel(Rect(98, 4, 222, 20), platform::Font::systemFont(16), Color::whiteColor());
  detailInfoView_->addSubview(nameLabel_);
  // Size and downloads end where the price view begins, and a long figure ("234w+ downloads")
  // shrinks to the room left of it rather than being cut.
  sizeLabel_ = detailLabel(Rect(98, 48, kFigureWidth, 18), platform::Font::systemFont(14), kDetailGreyText);
  detailInfoView_->addSubview(sizeLabel_);
  updateLabel_ = detailLabel(Rect(98, 70, kFigureWidth, 18), platform::Font::systemFont(14), kDetailGreyText);
  detailInfoView_->addSubview(updateLabel_);
  for (platform::Label* figure : {sizeLabel_.get(), updateLabel_.get()}) {
    figure->setAdjustsFontSizeToFitWidth(true);
    figure->setMinimumFontSize(kFigureMinimumFontSize);
  }
  // The stars and the score text are made but not added to the header; they share one place, and
  // showRating adds the one that fits the rating.
  startImageView_ = detailImage(Rect(98, 29, 72, 14), nullptr);
  myScoreLabel_ = detailLabel(Rect(98, 27, 110, 18), platform::Font::systemFont(14), kDetailGreyText);
  priceView_ = PriceView::create(Rect(200, 44, 120, 57));
  priceView_->setDelegate(std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this()));
  detailInfoView_->addSubview(priceView_);
  buildPlugInBar();
  detailInfoView_->addSubview(detailImage(Rect(0, 120, 320, 1), UIImage_Skin::imageForName("device_info_sep_line")));
  downView_->addSubview(detailInfoView_);
}

// The bar that would tell of an app's built-in paid plug-ins: made fully transparent, and nothing
// raises it (the page's plug-in height stays 0).
void NewApplicationDetailViewController::buildPlugInBar() {
  viewPlugIn_ = std::make_shared<platform::View>(Rect(0, 103, 320, 22));
  viewPlugIn_->setBackgroundColor(kDetailOrange);
  viewPlugIn_->setAlpha(0);
  viewPlugIn_->addSubview(detailImage(Rect(10, 4, 14, 14), platform::Image::named("detail_plugin_img")));
  auto text = detailLabel(Rect(0, 0, 320, 22), platform::Font::systemFont(12), Color::whiteColor());
  text->setTextAlignment(platform::TextAlignment::Center);
  text->setText("内置增值服务插件");
  viewPlugIn_->addSubview(text);
  detailInfoView_->addSubview(viewPlugIn_);
}

// A band along the foot of the icon. It is wider than the icon and reaches 3 points below it (64 +
// 17 = 81 against 78), so the icon's clipping trims it to the rounded corners. It stays hidden
// until refreshCountDownTimeLabel has a time to show.
void NewApplicationDetailViewController::buildCountdownStrip() {
  viewShowCountDown_ = std::make_shared<platform::View>(Rect(-1.5, 64, 81, 17));
  auto backing = std::make_shared<platform::View>(Rect(0, 0, 81, 17));
  // The see-through orange is a view of its own because alpha also applies to subviews: set on the
  // strip itself, it would fade the clock and the digits too.
  backing->setBackgroundColor(kDetailOrange);
  backing->setAlpha(0.85);
  viewShowCountDown_->addSubview(backing);
  viewShowCountDown_->addSubview(detailImage(Rect(4, 3, 11, 11), platform::Image::named("detail_countdown_clock")));
  labelCountDown_ = detailLabel(Rect(14, 0, 67, 17), platform::Font::boldSystemFont(12), Color::whiteColor());
  labelCountDown_->setTextAlignment(platform::TextAlignment::Center);
  // Whole hours can run to thousands: such a countdown shrinks to stay whole on the strip.
  labelCountDown_->setAdjustsFontSizeToFitWidth(true);
  labelCountDown_->setMinimumFontSize(6);
  // Only fills the label until the first countdown text replaces it; the strip is hidden until
  // then.
  labelCountDown_->setText("52:52:52");
  viewShowCountDown_->addSubview(labelCountDown_);
  viewShowCountDown_->setHidden(true);
  iconImageView_->addSubview(viewShowCountDown_);
}

// Builds the description in its folded state, with three lines of text and a hidden "more" control
// that measureDescription shows when the text is too tall. Taps on the control and on the text
// lead to the same method.
void NewApplicationDetailViewController::buildDescriptionBlock() {
  detailTextView_ = std::make_shared<platform::View>(Rect(0, 130, 320, kTextBlockHeight));
  // The fold depends on this clipping: unfolding sets the label to its full height at once, and
  // the block's growing frame uncovers it.
  detailTextView_->setClipsToBounds(true);
  auto title = detailLabel(Rect(10, 10, LanguageCheck::isChinese() ? 50 : 90, 22), platform::Font::systemFont(16),
                           Color::whiteColor());
  title->setText(platform::localizedString("appdescriptionn"));
  detailTextView_->addSubview(title);
  showMoreButton_ = std::make_shared<platform::Button>(Rect(260, 8, 85, 28));
  showMoreButton_->setImage(platform::Image::named("appdetail_more"), platform::ControlState::kNormal);
  // The control runs off the page's right edge; only its first 60 points are on the page: the
  // label, then the arrow.
  showMoreButton_->setImageEdgeInsets({0, 41, 0, 32});
  moreLabel_ = detailLabel(Rect(7, 0, 34, 28), platform::Font::systemFont(14), Color::whiteColor());
  moreLabel_->setText(platform::localizedString("more"));
  showMoreButton_->addSubview(moreLabel_);
  showMoreButton_->setHidden(true);
  showMoreButton_->addTarget(this, "showDetailTextView", [this](platform::Control&) { showDetailTextView(); },
                             platform::ControlEvent::kTouchUpInside);
  detailTextView_->addSubview(showMoreButton_);
  textLabel_ = detailLabel(Rect(10, 40, 300, kFoldedTextHeight), platform::Font::systemFont(14), kDetailGreyText);
  textLabel_->setNumberOfLines(3);
  detailTextView_->addSubview(textLabel_);
  // Has no picture or title and lies over the text to catch taps. Its frame has to follow the
  // label's, which is why the folding code sets it again each time the label changes.
  showTextButton_ = std::make_shared<platform::Button>(textLabel_->frame());
  showTextButton_->addTarget(this, "showDetailTextView", [this](platform::Control&) { showDetailTextView(); },
                             platform::ControlEvent::kTouchUpInside);
  detailTextView_->addSubview(showTextButton_);
  downView_->addSubview(detailTextView_);
}

// Builds the row of guessed apps with its refresh button and spinner. It appends to
// recommendIcons_ and recommendTitles_, so it may run only once for a page; a second run would
// double the slots.
void NewApplicationDetailViewController::buildRecommendBlock() {
  recommendView_ = std::make_shared<platform::View>(Rect(0, 250, 320, kRecommendBlockHeight));
  recommendView_->setClipsToBounds(true);
  recommendView_->addSubview(detailImage(Rect(0, 0, 320, 2), UIImage_Skin::imageForName("appdetail_break")));
  auto title = detailLabel(Rect(10, 8, 160, 22), platform::Font::systemFont(16), Color::whiteColor());
  title->setText(platform::localizedString("guessyoulike"));
  recommendView_->addSubview(title);
  refreshRecommendAppsButton_ = std::make_shared<platform::Button>(Rect(250, 4, 60, 30));
  refreshRecommendAppsButton_->setImage(platform::Image::named("appdetail_refresh"), platform::ControlState::kNormal);
  // Begins 60 points left of its button and ends 30 points into it, so the right-aligned words
  // stand before the picture and run out to the left when a language needs more room.
  recommendLabel_ = detailLabel(Rect(-60, 0, 90, 30), platform::Font::systemFont(13), Color::whiteColor());
  recommendLabel_->setTextAlignment(platform::TextAlignment::Right);
  recommendLabel_->setText(platform::localizedString("seemoreapp"));
  refreshRecommendAppsButton_->addSubview(recommendLabel_);
  refreshRecommendAppsButton_->addTarget(this, "getCommendAppsInfo", [this](platform::Control&) { getCommendAppsInfo(); },
                                         platform::ControlEvent::kTouchUpInside);
  // Pressing turns the words black. Leaving the button turns them white again, and so does
  // getCommendAppsInfo when the press ends inside.
  refreshRecommendAppsButton_->addTarget(this, "getCommendAppsDown", [this](platform::Control&) { getCommendAppsDown(); },
                                         platform::ControlEvent::kTouchDown);
  refreshRecommendAppsButton_->addTarget(
      this, "getCommendAppsUpOutSide", [this](platform::Control&) { getCommendAppsUpOutSide(); },
      platform::ControlEvent::kTouchUpOutside | platform::ControlEvent::kTouchDragOutside);
  recommendView_->addSubview(refreshRecommendAppsButton_);
  refreshWaitActivityView_ =
      std::make_shared<platform::ActivityIndicatorView>(Rect(280, 4, 30, 30), platform::ActivityIndicatorStyle::Gray);
  refreshWaitActivityView_->setHidden(true);
  recommendView_->addSubview(refreshWaitActivityView_);
  auto self = std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // Slots are 81 points apart, so the icons begin at x 10, 91, 172 and 253, and the last ends at
  // 310, as far from the right edge as the first is from the left.
  for (int slot = 0; slot < 4; ++slot) {
    recommendView_->addSubview(
        detailImage(Rect(9.5 + 81 * slot, 38.5, 60, 60), platform::Image::named("kAppMarketIconBackground.png")));
    auto icon = TipView::create(Rect(10 + 81 * slot, 39, 57, 57));
    icon->layer().setCornerRadius(10.5);
    icon->setClipsToBounds(true);
    // tipViewWasTouched reads these two entries: the first says that an icon was touched, the
    // second which app of the list it stands for. Both keys must stay the same in the two places.
    icon->setUserInfo(platform::Value(platform::Dictionary{{"t.i", "iconView"}, {"index", slot}}));
    icon->setDelegate(self);
    recommendView_->addSubview(icon);
    recommendIcons_.push_back(icon);
    // Each title is as wide as a slot and centred under its icon: -2 + 81/2 and 10 + 57/2 are both
    // 38.5.
    auto name = detailLabel(Rect(-2 + 81 * slot, 103, 81, 20), platform::Font::systemFont(14), kDetailGreyText);
    name->setTextAlignment(platform::TextAlignment::Center);
    recommendView_->addSubview(name);
    // Added in step with the icon above, because the two lists are read with the same slot number
    // and only the icons' count is checked.
    recommendTitles_.push_back(name);
  }
  downView_->addSubview(recommendView_);
}

// Goes into the container and not into the scroll view, so the back and share buttons stay in
// place while the page scrolls under them.
void NewApplicationDetailViewController::buildNavigationStrip() {
  navTopView_ = std::make_shared<platform::View>(Rect(0, 20, 320, 44));
  auto back = detailImageButton(Rect(10, 5, 50, 50), "appdetail_back_button.png", "appdetail_back_button-.png");
  back->addTarget(this, "gobackButton", [this](platform::Control&) { gobackButton(); },
                  platform::ControlEvent::kTouchUpInside);
  navTopView_->addSubview(back);
  auto share = detailImageButton(Rect(274, 5, 50, 50), "appdetail_share_button.png", "appdetail_share_button-.png");
  share->addTarget(this, "showShareMenu", [this](platform::Control&) { showShareMenu(); },
                   platform::ControlEvent::kTouchUpInside);
  navTopView_->addSubview(share);
  container_->addSubview(navTopView_);
}

// Fits the badge to its text. A text 40 points wide needs 64 and keeps the 78-point badge; one of
// 100.2 is rounded up to 101 and gets 125; one of 180 would need 204 and is held at 190, where the
// label may shrink its font down to 10 points.
void NewApplicationDetailViewController::showGenre(const std::string& genre) {
  appType_->setText(genre);
  const double needed = std::ceil(platform::measureText(genre, appType_->font()).width) + kGenreBadgePadding;
  const double width = std::clamp(needed, kGenreBadgeWidth, kGenreBadgeMaxWidth);
  // Both frames are set on every call, also for a short genre, so a badge widened for one app
  // returns to its normal width for the next.
  appTypeBadge_->setFrame(Rect(10, 88, width, 22));
  appType_->setFrame(Rect(0, 0, width, 22));
}
