/*
 * Turns a skin record's state into what one tile shows. setObject() empties or fills the tile and
 * starts the observation; after that observed() refreshes just the part that the changed key
 * concerns. A change of state leads to showDownloading() or showUnpacking(), which lay the cover
 * over the icon, or to showAtRest(), which takes it off and lets showByState() set the button and
 * the name again. Presses go straight to the delegate, and the tile changes nothing by itself on a
 * press.
 */
#include "appearance/skins/skin_view.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "common/helpers/utility_helper.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_view.h"

using platform::Color;
using platform::ControlState::kNormal;
using platform::Rect;

namespace {

// The icon is 57 points square, centred in the tile's width; its picture is decoded for that square.
constexpr double kSkinIconSide = SkinOnlineObject::kIconSide;
// With the 57-point icon this is (64.5 - 57) / 2 = 3.75 points on either side.
constexpr double kSkinIconLeft = (SkinView::kWidth - kSkinIconSide) / 2;
constexpr double kSkinIconTop = 10;

// The first installed skin counts as the default one. The list of installed skins must not be
// empty here, as front() of an empty vector is undefined.
bool isDefaultOrCurrentSkin(const SkinOnlineObject& skin) {
  SkinManager& registry = SkinManager::sharedManager();
  return registry.currentSkin()->isEqual(skin) || registry.localSkins().front()->isEqual(skin);
}

// The lock keeps the tile alive for the whole call, so a press handler that makes the cell drop
// the tile cannot destroy it midway. A press that comes after the tile is gone does nothing.
template <class Tile>
void sendPress(const std::weak_ptr<Tile>& weak, void (SkinView::*press)()) {
  if (auto tile = weak.lock()) (tile.get()->*press)();
}

}  // namespace

SkinView::SkinView() : platform::View(Rect(0, 0, kWidth, kHeight)) {
  setBackgroundColor(Color::clearColor());
  buildParts();
}

void SkinView::buildParts() {
  const Rect icon(kSkinIconLeft, kSkinIconTop, kSkinIconSide, kSkinIconSide);
  iconView_ = std::make_shared<platform::Button>(icon, platform::ButtonType::Custom);
  iconView_->setAdjustsImageWhenHighlighted(false);
  // The name lies over the lowest 17 points of the icon, from y 50 to 67 in the tile.
  titleLabel_ = std::make_shared<platform::Label>(Rect(icon.minX(), icon.maxY() - 17, kSkinIconSide, 17));
  titleLabel_->setFont(platform::Font::systemFont(10));
  titleLabel_->setTextColor(Color::whiteColor());
  titleLabel_->setTextAlignment(platform::TextAlignment::Center);
  maskView_ = std::make_shared<platform::View>(icon);
  maskView_->setBackgroundColor(Color::fromWhite(0, 0.55));
  maskView_->layer().setCornerRadius(5);
  // The cover lets touches through, so the icon under it can still be pressed during a download.
  maskView_->setUserInteractionEnabled(false);
  // The bar and the spinner are placed in the cover's own coordinates: the bar is 57 - 12 = 45
  // points wide at y 43, and the spinner starts at (57 - 20) / 2 = 18.5 both ways.
  progressView_ = std::make_shared<platform::ProgressView>(Rect(6, kSkinIconSide - 14, kSkinIconSide - 12, 9));
  activityView_ = std::make_shared<platform::ActivityIndicatorView>(
      Rect((kSkinIconSide - 20) / 2, (kSkinIconSide - 20) / 2, 20, 20), platform::ActivityIndicatorStyle::White);
  maskView_->addSubview(progressView_);
  maskView_->addSubview(activityView_);
  bottomButton_ = std::make_shared<platform::Button>(Rect(0, 76, kWidth, 26), platform::ButtonType::Custom);
  bottomButton_->titleLabel().setFont(platform::Font::boldSystemFont(11));
  closeButton_ = std::make_shared<platform::Button>(Rect(-3, 2, 24, 24), platform::ButtonType::Custom);
  selectedView_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("selected.png"));
  // The mark hangs over the icon's lower right corner by 4 points: it starts 18 points inside and
  // is 22 wide.
  selectedView_->setFrame(Rect(icon.maxX() - 18, icon.maxY() - 18, 22, 22));
  // The order is the stacking order: the cover goes over the icon and the name, and the mark of
  // the current skin and the two buttons stay above the cover.
  for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
           iconView_, titleLabel_, maskView_, selectedView_, bottomButton_, closeButton_}) {
    addSubview(part);
  }
  setObject(nullptr);
}

// The presses are wired here and not in the constructor, because a weak pointer to the tile exists
// only once a shared_ptr owns it. A tile made with the bare constructor has buttons that call
// nothing.
std::shared_ptr<SkinView> SkinView::make() {
  auto tile = std::make_shared<SkinView>();
  std::weak_ptr<SkinView> weak = tile;
  const std::pair<platform::Button*, void (SkinView::*)()> presses[] = {
      {tile->iconView_.get(), &SkinView::iconButtonPressed},
      {tile->bottomButton_.get(), &SkinView::bottomButtonPressed},
      {tile->closeButton_.get(), &SkinView::closeButtonPressed}};
  for (const auto& [button, press] : presses) {
    // The block holds the tile weakly: the tile owns the button, so a strong pointer in the
    // button's block would keep both alive for good.
    button->addTarget(tile, "skinViewPress", [weak, press](platform::Control&) { sendPress(weak, press); },
                      platform::ControlEvent::kTouchUpInside);
  }
  return tile;
}

void SkinView::setObject(const std::shared_ptr<SkinOnlineObject>& object) {
  // The old observation ends before anything is changed, so news of the former record cannot land
  // in a tile that is being refilled.
  observation_.reset();
  titleLabel_->setBackgroundColor(Color::clearColor());
  titleLabel_->setText("");
  object_ = object;
  if (!object_) {
    iconView_->setBackgroundImage(nullptr, kNormal);
    bottomButton_->setTitle(std::nullopt, kNormal);
    bottomButton_->setBackgroundImage(nullptr, kNormal);
    closeButton_->setBackgroundImage(nullptr, kNormal);
    for (platform::View* part : {static_cast<platform::View*>(maskView_.get()), static_cast<platform::View*>(progressView_.get()),
                                 static_cast<platform::View*>(activityView_.get()), static_cast<platform::View*>(selectedView_.get()),
                                 static_cast<platform::View*>(closeButton_.get()), static_cast<platform::View*>(bottomButton_.get())}) {
      part->setHidden(true);
    }
    progressView_->setProgress(0);
    activityView_->stopAnimating();
    return;
  }
  bottomButton_->setHidden(false);
  closeButton_->setBackgroundImage(UIImage_Skin::imageForName("btn_close.png"), kNormal);
  closeButton_->setHidden(true);
  // The mark is worked out here and not in observed(), so when the current skin changes the tile
  // must be given its record again, as a reload of the list does.
  selectedView_->setHidden(!SkinManager::sharedManager().currentSkin()->isEqual(*object_));
  observation_ = object_->observe([this](std::string_view key) { observed(key); });
  showByState();
}

// Sets the button, the name and the bar, but leaves the cover and the spinner alone. The unpacking
// and failed states match neither branch and change nothing here.
void SkinView::showByState() {
  const std::int32_t state = object_->skinState();
  if (state == kSkinStateOffered || state == kSkinStateDownloading || state == kSkinStatePaused) {
    const char* title = state == kSkinStateOffered ? "免费下载" : state == kSkinStateDownloading ? "暂停下载" : "继续下载";
    setActionButton(title, "btn_skin_1.png", true);
    bottomButton_->setTitleColor(Color::blackColor(), kNormal);
    if (state == kSkinStateOffered) {
      titleLabel_->setText(object_->name());
      if (auto band = UIImage_Skin::imageForName("skin_title_bg.png")) titleLabel_->setBackgroundColor(Color::fromPatternImage(band));
    }
    progressView_->setProgress(shownProgress());
  } else if (state == kSkinStateInstalled) {
    // An installed skin carries its name on the button, where a downloadable one has its action.
    setActionButton(object_->name(), nullptr, true);
    bottomButton_->setTitleColor(Color::whiteColor(), kNormal);
    showCloseButton(object_->isEditing());
  }
}

// A null background takes the button's picture away. The title colour is left to the caller, since
// it depends on the background chosen.
void SkinView::setActionButton(const std::string& title, const char* background, bool enabled) {
  bottomButton_->setTitle(title, kNormal);
  bottomButton_->setTitleShadowColor(UtilityHelper::marketGetAppBtnTitleShadowColorFree(), kNormal);
  bottomButton_->setBackgroundImage(background ? UIImage_Skin::imageForName(background) : nullptr, kNormal);
  bottomButton_->setEnabled(enabled);
}

// The record's value is used as a fraction, not as 0 to 100: 0.4 fills four tenths of the bar, and
// 1.3 is cut to 1.
double SkinView::shownProgress() const { return std::clamp(static_cast<double>(object_->downloadPercent()), 0.0, 1.0); }

// Even in edit mode the current skin and the default one get no delete mark.
void SkinView::showCloseButton(bool editing) {
  closeButton_->setHidden(!editing || isDefaultOrCurrentSkin(*object_));
}

void SkinView::observed(std::string_view key) {
  if (!object_) return;
  if (key == "icon") {
    iconView_->setBackgroundImage(object_->icon(), kNormal);
  } else if (key == "isEditing") {
    if (object_->skinState() == kSkinStateInstalled) showCloseButton(object_->isEditing());
  } else if (key == "downloadPercent") {
    const std::int32_t state = object_->skinState();
    // Progress reported in other states is ignored, so a late report cannot move the bar once
    // unpacking has begun.
    if (state == kSkinStateDownloading || state == kSkinStatePaused) progressView_->setProgress(shownProgress());
  } else if (key == "skinState") {
    switch (object_->skinState()) {
      case kSkinStateDownloading: showDownloading("暂停下载"); break;
      case kSkinStatePaused: showDownloading("继续下载"); break;
      case kSkinStateUnpacking: showUnpacking(); break;
      case kSkinStateFailed: {
        // Shown as paused at once, so that the user can resume from the partial file.
        std::shared_ptr<SkinOnlineObject> failed = object_;
        // The copy in failed keeps the record alive and is what the delegate gets, even if the
        // pause leads to another record being set on this tile.
        SkinDownloads::shared().downloadFor(failed)->pauseDownloadSkinZip();
        if (delegate_) delegate_->skinViewFailedToDownloadSkin(*this, failed);
        break;
      }
      default: showAtRest(); break;
    }
  }
}

// Serves both running and paused downloads, which differ only in the button's title. The bar keeps
// the fraction reached, so a download paused at 0.4 still shows 0.4.
void SkinView::showDownloading(const char* title) {
  setActionButton(title, "btn_skin_1.png", true);
  bottomButton_->setTitleColor(Color::blackColor(), kNormal);
  maskView_->setHidden(false);
  activityView_->setHidden(true);
  activityView_->stopAnimating();
  titleLabel_->setHidden(true);
  progressView_->setHidden(false);
  progressView_->setProgress(shownProgress());
}

void SkinView::showUnpacking() {
  // The button is disabled because unpacking can be neither paused nor resumed from the tile; the
  // next state that calls setActionButton() with true enables it again.
  setActionButton("解压中", "btn_skin_2.png", false);
  bottomButton_->setTitleColor(Color::blackColor(), kNormal);
  maskView_->setHidden(false);
  activityView_->setHidden(false);
  activityView_->startAnimating();
  titleLabel_->setHidden(true);
  progressView_->setHidden(true);
}

void SkinView::showAtRest() {
  maskView_->setHidden(true);
  activityView_->stopAnimating();
  activityView_->setHidden(true);
  progressView_->setHidden(true);
  // The name was hidden while the cover was up and has to be brought back before showByState()
  // fills in the resting look.
  titleLabel_->setHidden(false);
  showByState();
}

void SkinView::iconButtonPressed() {
  if (delegate_) delegate_->skinViewIconButtonPressed(*this);
}

void SkinView::closeButtonPressed() {
  if (delegate_) delegate_->skinViewCloseButtonPressed(*this);
}

void SkinView::bottomButtonPressed() {
  if (delegate_) delegate_->skinViewBottomButtonPressed(*this);
}
