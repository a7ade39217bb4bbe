// The rich and weather panels, the choice and cancel, hiding, and the action sheet.

#include <numbers>
#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "messages/share/share_panel_select_ui.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

const platform::Color kRichPanelGreen = platform::Color::fromRGB255(124, 190, 66);
// selectEX_Weather listens for this name, so it has to match the poster's spelling exactly.
constexpr const char* kWeatherPanelDismissNotification = "notificationPMWarningViewWillDismiss";

// The common look of the texts on both panels: white, centred, with a dark shadow one point above.
// Callers change what differs afterwards, such as the green, left-aligned caption over the
// targets.
std::shared_ptr<platform::Label> richPanelLabel(const platform::Rect& frame, const std::string& text,
                                                const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(platform::Color::whiteColor());
  label->setShadowColor(platform::Color::blackColor());
  label->setShadowOffset({0, -1});
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

// Builds the full-screen panel from the screen's size, not the view's. The targets stand at the
// bottom, and the content's texts and pictures above them. The order of adding is the order of
// depth: cells first, then texts, then the light and the icon, with the mask under the whole
// container.
void CvnSharePanelSelectUI::selectEX(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                                     const std::shared_ptr<CvnShareData>& data, CvnShareChooserCallback callback,
                                     std::any tag) {
  callback_ = std::move(callback);
  tag_ = std::move(tag);
  if (!view) return;
  const platform::Size screen = platform::Screen::main().bounds().size;
  // Screens shorter than 568 points get one point more, so 480 becomes 481.
  const double height = screen.height < 568 ? screen.height + 1 : screen.height;
  auto panel = createPanel(platform::Rect(0, 0, screen.width, height));
  panel->setUserInteractionEnabled(true);
  const bool tall = common::isIphone5orTouch5();
  const double rowStep = tall ? 102 : 73;
  const double lift = tall ? 200 : 150;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Rows are counted up from the bottom edge, and the lift makes room for two of them. Item 3,
    // the first of the second row, is at 568 + 102 - 200 = 470 on a tall screen and at 480 + 73 -
    // 150 = 403 on one 480 high.
    const platform::Rect cell(102.0 * static_cast<double>(i % 3),
                              screen.height + rowStep * static_cast<double>(i / 3) - lift, 102, rowStep);
    panel->addSubview(createItemView(items[i], cell, false, 0));
  }
  createMask(view);
  // Missing data is shown as empty data, so the two helpers below can take a plain reference and
  // need no null check.
  const CvnShareData shown = data ? *data : CvnShareData();
  addRichTexts(panel, shown, screen.width);
  addRichPictures(panel, shown, screen.width);
  if (framePanel_) framePanel_->removeFromSuperview();
  framePanel_ = std::make_shared<platform::View>(platform::Rect(0, 0, screen.width, height));
  view->addSubview(framePanel_);
  setPanel(panel);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  // A layer's animation does not survive the application's stay in the background, so the light is
  // set turning again on return. The observation lives in observations_ and ends with this object.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillEnterForegroundNotification, nullptr, [weakSelf](const platform::Notification&) {
        if (auto self = weakSelf.lock()) self->startLightTurning();
      }));
  showPanelEase();
}

void CvnSharePanelSelectUI::addRichTexts(const std::shared_ptr<platform::View>& panel, const CvnShareData& data, double width) {
  panel->addSubview(richPanelLabel(platform::Rect((width - 240) / 2, 225, 240, 30), data.strTitle,
                                   platform::Font::boldSystemFont(20)));
  // The box runs from 230 to 330 and so overlaps the headline's, which ends at 255; its one or two
  // lines are centred around 280 and come out below the headline.
  auto description = richPanelLabel(platform::Rect((width - 240) / 2, 230, 240, 100), data.strDescirption,
                                    platform::Font::boldSystemFont(15));
  description->setNumberOfLines(2);
  panel->addSubview(description);
  // The caption sits just over the first row of targets: it ends at 350 on a tall screen, where
  // the row starts at 368, and at 330 on one 480 high, where the row starts at 330. Change these
  // heights together with the lift in selectEX.
  auto share = richPanelLabel(platform::Rect(15, common::isIphone5orTouch5() ? 330 : 310, 95, 20),
                              platform::localizedString("shareToFriends"), platform::Font::boldSystemFont(15));
  share->setTextColor(kRichPanelGreen);
  share->setTextAlignment(platform::TextAlignment::Left);
  panel->addSubview(share);
}

// Puts the light, the icon over it and two invisible cancel buttons on the panel. The light and
// the buttons of an earlier showing are removed first, as the members are about to point to new
// ones.
void CvnSharePanelSelectUI::addRichPictures(const std::shared_ptr<platform::View>& panel, const CvnShareData& data,
                                            double width) {
  if (globalIvLight_) globalIvLight_->removeFromSuperview();
  globalIvLight_ = std::make_shared<platform::ImageView>(platform::Image::namedOrPlaceholder("share_light_bg.png"));
  // The view was made from the picture and has its size, so it can be centred without knowing the
  // picture's measures.
  const platform::Size light = globalIvLight_->frame().size;
  globalIvLight_->setFrame(platform::Rect((width - light.width) / 2, 0, light.width, light.height));
  globalIvLight_->setUserInteractionEnabled(true);
  panel->addSubview(globalIvLight_);
  auto icon = std::make_shared<platform::ImageView>(
      platform::Rect((width - 140) / 2 + (data.title == "memory" ? 10 : 0), 70, 140, 140));
  // The picture may be null. The view is added all the same, because it carries one of the cancel
  // buttons.
  icon->setImage(data.imgIcon);
  icon->setUserInteractionEnabled(true);
  panel->addSubview(icon);
  if (btnCancel_) btnCancel_->removeFromSuperview();
  if (globalBtnCancel2_) globalBtnCancel2_->removeFromSuperview();
  // Two buttons are needed because the icon lies over the light and takes the touches there: one
  // button sits in the icon, the other in the light around it.
  btnCancel_ = createInvisibleCancelButton();
  icon->addSubview(btnCancel_);
  globalBtnCancel2_ = createInvisibleCancelButton();
  globalIvLight_->addSubview(globalBtnCancel2_);
  // The title stands in for a missing icon, in the same part of the panel. With an icon, or with
  // an empty title, no such label is made.
  if (!data.imgIcon && !data.title.empty()) {
    auto title = richPanelLabel(platform::Rect((width - 240) / 2, 135, 240, 60), data.title,
                                data.titleFont.value_or(platform::Font::boldSystemFont(25)));
    title->setNumberOfLines(2);
    panel->addSubview(title);
  }
}

// The rich panel's counterpart of showPanel: it fades in on the spot, where the plain grid slides.
// Touches on the panel are off until showAnimationEnded, so no target can be chosen while it is
// still half visible.
void CvnSharePanelSelectUI::showPanelEase() {
  if (shown_ || animationExecution_) return;
  vPanel_->setUserInteractionEnabled(false);
  animationExecution_ = true;
  vPanel_->setFrame(platform::Rect(0, 0, vPanel_->frame().size.width, vPanel_->frame().size.height));
  vPanel_->setAlpha(0);
  framePanel_->addSubview(vPanel_);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  platform::View::animate(0.5, 0, options, [this] {
    vPanel_->setAlpha(1);
    framePanelMask_->setAlpha(0.5);
  }, [weakSelf](bool) {
    if (auto self = weakSelf.lock()) self->showAnimationEnded();
  });
}

// Ends both ways of showing. The null checks are there because the plain grid makes neither the
// light nor the invisible buttons. Until the flags are set here, hidePanelEase does nothing, as it
// needs a panel that is shown and at rest.
void CvnSharePanelSelectUI::showAnimationEnded() {
  startLightTurning();
  if (vPanel_) vPanel_->setUserInteractionEnabled(true);
  if (btnCancel_) btnCancel_->setUserInteractionEnabled(true);
  if (globalBtnCancel2_) globalBtnCancel2_->setUserInteractionEnabled(true);
  shown_ = true;
  animationExecution_ = false;
}

void CvnSharePanelSelectUI::startLightTurning() {
  if (!globalIvLight_) return;
  auto turn = platform::BasicAnimation::make("transform.rotation.z");
  // Three full turns in 15 seconds, so 5 seconds for each. A whole number of turns ends at the
  // angle where it began, which lets the repeats follow without a jump.
  turn->toValue = 6 * std::numbers::pi;
  turn->duration = 15;
  turn->cumulative = true;
  turn->repeatCount = platform::kRepeatForever;
  // Starting again under the same key replaces the former turn, so coming back to the foreground
  // does not pile one animation on another.
  globalIvLight_->layer().addAnimation(*turn, "cycleImage");
}

// Lays the panel straight into the given view, without a mask, a container or an animation, and
// leaves shown_ alone. For a panel opened this way hidePanelEase therefore returns at once: a
// choice or the dismiss notice just calls the callback, and the panel stays until setPanel
// replaces it or this object is destroyed. The share data is not used.
void CvnSharePanelSelectUI::selectEX_Weather(const std::vector<CvnShareItem>& items,
                                             const std::shared_ptr<platform::View>& view,
                                             const std::shared_ptr<CvnShareData>&, CvnShareChooserCallback callback,
                                             std::any tag) {
  callback_ = std::move(callback);
  tag_ = std::move(tag);
  if (!view) return;
  const double width = view->bounds().size.width;
  const bool tall = common::isIphone5orTouch5();
  const bool chinese = LanguageCheck::isChineseInForeignVersion();
  // In a view 568 high the tall layout runs from 270 for 268 points and leaves 30 free at the
  // bottom.
  const platform::Rect frame = tall ? platform::Rect(0, 270, width, view->bounds().size.height - 300)
                                    : platform::Rect(0, 182, width, 280);
  auto panel = std::make_shared<platform::View>(frame);
  const double top = tall ? (chinese ? 24 : 44) : (chinese ? 32 : 52);
  auto background = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("weatherShareBack.png"));
  // The height is what remains up to 300, so the background ends at the same place in all four
  // layouts: 24 + 276 or 52 + 248, for example.
  background->setFrame(platform::Rect(0, top, 320, 300 - top));
  panel->addSubview(background);
  auto separator = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("device_info_sep_line.png"));
  separator->setFrame(platform::Rect(0, top, 320, 1));
  panel->addSubview(separator);
  const double labelTop = chinese ? (tall ? 30 : 34) : 60;
  auto label = richPanelLabel(platform::Rect(20, labelTop, width, 20), platform::localizedString("shareToFriends"),
                              platform::Font::boldSystemFont(15));
  label->setTextColor(kRichPanelGreen);
  label->setShadowColor(platform::Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Left);
  panel->addSubview(label);
  const double start = chinese ? 54 : 84;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const double column = static_cast<double>(i % 3);
    const double y = start + 92.0 * static_cast<double>(i / 3);
    // Item 4 in the Chinese layout is at x = 102 + 5 = 107 on a tall screen and at 98 + 27 = 125
    // on a short one, with y = 54 + 92 = 146 on both. The tall cells are 102 high but stand 92
    // apart; the overlap is harmless to the eye, as a label ends at 87 and the next icon starts at
    // 92 + 5 = 97.
    const platform::Rect cell = tall ? platform::Rect(102 * column + 5, y, 102, 102) : platform::Rect(98 * column + 27, y, 73, 73);
    panel->addSubview(createItemView(items[i], cell, true, 5));
  }
  setPanel(panel);
  // Must come after setPanel, which takes an earlier panel out of its view and makes vPanel_ the
  // new one.
  view->addSubview(vPanel_);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kWeatherPanelDismissNotification, nullptr, [weakSelf](const platform::Notification&) {
        if (auto self = weakSelf.lock()) self->weatherPanelWillDismiss();
      }));
}

// The notice goes out before the hiding and before the callback, so its listeners learn of the
// choice first. It carries the name and the title, not the item's picture.
void CvnSharePanelSelectUI::onSelect(const CvnShareItem& item) {
  platform::NotificationCenter::defaultCenter().post(kShareMenuNotification, nullptr,
                                                     {{"shareItem", platform::Value(platform::Dictionary{
                                                                        {"opName", platform::Value(item.opName)},
                                                                        {"title", platform::Value(item.title)}})}});
  hidePanelAndCallback(item);
}

void CvnSharePanelSelectUI::onSelectFromLabel(const CvnShareItem& item) { hidePanelAndCallback(item); }

// The two invisible buttons are switched off first, so that a second tap on them during the
// fade-out does not report another cancel. showAnimationEnded turns them on at the next showing.
void CvnSharePanelSelectUI::onCancel() {
  if (btnCancel_) btnCancel_->setUserInteractionEnabled(false);
  if (globalBtnCancel2_) globalBtnCancel2_->setUserInteractionEnabled(false);
  hidePanelAndCallback(std::nullopt);
}

void CvnSharePanelSelectUI::weatherPanelWillDismiss() { hidePanelAndCallback(std::nullopt); }

// The common end of a choice, a cancel, a touch on the mask and the weather screen's dismissal; no
// item means nothing was chosen. The hiding is started first, so the callback runs while the fade
// is still under way, and it is called even when hidePanelEase had nothing to hide.
void CvnSharePanelSelectUI::hidePanelAndCallback(const std::optional<CvnShareItem>& item) {
  // The callback may release the last reference to this object, and tag_ has to live until it
  // returns. shared_from_this throws if no shared_ptr owns the object.
  auto keepAlive = shared_from_this();
  hidePanelEase();
  // Called through a copy, because the callback may start another selection, which would replace
  // callback_ while it is running.
  CvnShareChooserCallback callback = callback_;
  if (callback) callback(item, tag_);
}

// Fades out the mask and the panel and resets the flags at the end, which lets the next showing
// pass its guard. It returns at once when nothing is shown or an animation is running, so the
// notice goes out once per hiding.
void CvnSharePanelSelectUI::hidePanelEase() {
  if (!shown_ || animationExecution_) return;
  animationExecution_ = true;
  platform::NotificationCenter::defaultCenter().post(kShowChargeShareButtonNotification);
  // Held by the animation itself, so the fade can finish and hide the views even if this object is
  // gone by then. It also keeps the hiding on these two views if a new selection has put others in
  // the members.
  std::shared_ptr<platform::View> mask = framePanelMask_;
  std::shared_ptr<platform::View> container = framePanel_;
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  platform::View::animate(0.5, 0, options, [mask, container] {
    if (mask) mask->setAlpha(0);
    // The container's one subview is the panel, so it is the panel that fades. The check covers a
    // panel that has already been taken out.
    if (container && !container->subviews().empty()) container->subviews().front()->setAlpha(0);
  }, [weakSelf, mask, container](bool) {
    // The views are hidden, not removed. The next selection makes a new container and mask and
    // takes the old ones out.
    if (container) container->setHidden(true);
    if (mask) mask->setHidden(true);
    if (auto self = weakSelf.lock()) {
      self->shown_ = false;
      self->animationExecution_ = false;
    }
  });
}

// --- The action sheet -----------------------------------------------------------------------------

void CvnShareMenuSelectUI::select(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                                  CvnShareChooserCallback callback, std::any tag) {
  // Kept as a copy, since the answer comes by index after select has returned.
  items_ = items;
  callback_ = std::move(callback);
  tag_ = std::move(tag);
  std::vector<std::string> titles;
  for (const CvnShareItem& item : items_) titles.push_back(item.title);
  sheet_ = std::make_shared<platform::ActionSheet>("", shared_from_this(), std::nullopt, std::nullopt, std::move(titles));
  // Added after the items, so the cancel index equals their number: with 8 items they have 0 to 7
  // and cancel has 8, which clickedButtonAtIndex recognises as past the end.
  sheet_->setCancelButtonIndex(sheet_->addButtonWithTitle(platform::localizedString("cancel")));
  sheet_->setActionSheetStyle(platform::ActionSheetStyle::BlackOpaque);
  // Without a view the sheet is made and kept but not shown.
  if (view) sheet_->showInView(*view);
}

// Turns the index into an item. Cancel, and a negative index too, give the callback no item.
void CvnShareMenuSelectUI::clickedButtonAtIndex(platform::ActionSheet&, int index) {
  std::optional<CvnShareItem> item;
  if (index >= 0 && static_cast<std::size_t>(index) < items_.size()) item = items_[static_cast<std::size_t>(index)];
  // Callback and tag are moved out and the member cleared before the call, so one selection is
  // answered once. Clearing afterwards would wipe out the callback of a new selection started from
  // within this one.
  CvnShareChooserCallback callback = std::move(callback_);
  std::any tag = std::move(tag_);
  callback_ = nullptr;
  if (callback) callback(item, tag);
}

// Registers the action sheet and the panel, each under its own type. Both are made with
// make_shared because they call shared_from_this or weak_from_this on themselves. One object per
// type serves all selections, so each new selection overwrites the callback and tag of the last.
std::shared_ptr<CvnShareUIManager> CvnShareUIManager::createDefault() {
  auto manager = std::make_shared<CvnShareUIManager>();
  manager->addSelectUI(std::make_shared<CvnShareMenuSelectUI>(), kActionSheetType);
  manager->addSelectUI(std::make_shared<CvnSharePanelSelectUI>(), kPanelType);
  return manager;
}
