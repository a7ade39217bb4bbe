/*
 * Lays out and slides in the plain grid of share targets, and makes the panel, cells, cancel
 * buttons and mask that the rich and weather panels also draw on. A selection stores the callback
 * and tag, builds the views and hands them to a show step; taps then come back through handlers
 * that hide the panel and pass the choice, or nothing, to the callback. Two flags, shown_ and
 * animationExecution_, keep one showing or hiding from starting on top of another. The object must
 * be owned by a shared_ptr, since every handler reaches it through weak_from_this.
 */
#include "messages/share/share_panel_select_ui.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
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
#include "platform/ui/view_animation.h"

namespace {

// Side of a square cell of the plain grid. Three of them take 306 points across.
constexpr double kPanelCell = 102;

std::shared_ptr<platform::Label> panelLabel(const platform::Rect& frame, const std::string& text, const platform::Font& font,
                                            const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

CvnSharePanelSelectUI::~CvnSharePanelSelectUI() { clearViews(); }

// The view tree holds its own references, so the views would stay on screen after this object is
// gone unless they are taken out here. The observations go first, so that no notice arrives during
// the removal. Views that were not made for the variant in use are null and skipped.
void CvnSharePanelSelectUI::clearViews() {
  observations_.clear();
  for (auto* view : {static_cast<platform::View*>(btnCancel_.get()), static_cast<platform::View*>(globalBtnCancel2_.get()),
                     vPanel_.get(), framePanel_.get(), static_cast<platform::View*>(framePanelMask_.get()),
                     static_cast<platform::View*>(globalIvLight_.get())}) {
    if (view) view->removeFromSuperview();
  }
}

// Adding 2 before the whole-number division rounds the rows up: 8 items give 10 / 3 = 3 rows, so 3
// * 102 + 97 = 403 points, and no items give just the 97 for title and cancel button.
double CvnSharePanelSelectUI::plainPanelHeight(std::size_t items) {
  return kPanelCell * static_cast<double>((items + 2) / 3) + 97;
}

std::shared_ptr<platform::View> CvnSharePanelSelectUI::createPanel(const platform::Rect& frame) {
  auto panel = std::make_shared<platform::View>(frame);
  auto background = std::make_shared<platform::ImageView>(
      platform::Rect(0, 0, frame.size.width, frame.size.height));
  if (auto image = platform::Image::namedOrPlaceholder("detail_wx_bg_img.png")) {
    background->setImage(image->stretchable(4, 30));
  }
  // The transparency is set on the background alone. Set on the panel, it would fade the icons and
  // labels as well.
  background->setAlpha(0.6);
  panel->addSubview(background);
  return panel;
}

// Builds one cell: an icon button and, under it, a label with a clear button of the same size laid
// inside. Both buttons are also added to iconButtons_ and labelButtons_, so their order follows
// the order in which the callers make the cells. In a cell 102 wide the icon starts at (102 - 57)
// / 2 = 22.5.
std::shared_ptr<platform::View> CvnSharePanelSelectUI::createItemView(const CvnShareItem& item, const platform::Rect& frame,
                                                                      bool halfScreen, double iconTop) {
  auto cell = std::make_shared<platform::View>(frame);
  const double width = frame.size.width;
  auto icon = std::make_shared<platform::Button>(platform::Rect((width - 57) / 2, iconTop, 57, 57));
  icon->setImage(item.image ? item.image : platform::Image::placeholder({57, 57}), platform::ControlState::kNormal);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  // The item is captured by value because the button outlives the caller's vector. The panel
  // object is captured weakly because it owns the button; a strong reference would keep both alive
  // for ever.
  icon->addTarget(platform::ActionTarget(this), "_on_select:", [weakSelf, item](platform::Control&) {
    if (auto self = weakSelf.lock()) self->onSelect(item);
  }, platform::ControlEvent::kTouchUpInside);
  cell->addSubview(icon);
  iconButtons_.push_back(icon);
  // On a short screen the full-screen panel has rows of 73 points instead of 102, so the label
  // moves up from 62 to 50 and ends at 75 instead of 87.
  const double drop = common::isIphone5orTouch5() || halfScreen ? 0 : 12;
  auto label = panelLabel(platform::Rect((width - 67) / 2, 62 - drop, 67, 25), item.title, platform::Font::systemFont(13),
                          platform::Color::whiteColor());
  label->setShadowColor(platform::Color::blackColor());
  label->setShadowOffset({1, 1});
  label->setTextAlignment(platform::TextAlignment::Center);
  // The label has to take touches itself for them to get through to the button inside it.
  label->setUserInteractionEnabled(true);
  auto labelButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 67, 25));
  labelButton->addTarget(platform::ActionTarget(this), "_on_select1:", [weakSelf, item](platform::Control&) {
    if (auto self = weakSelf.lock()) self->onSelectFromLabel(item);
  }, platform::ControlEvent::kTouchUpInside);
  label->addSubview(labelButton);
  labelButtons_.push_back(labelButton);
  cell->addSubview(label);
  return cell;
}

std::shared_ptr<platform::Button> CvnSharePanelSelectUI::createCancelButton(const platform::Rect& frame) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setBackgroundImage(platform::Image::namedOrPlaceholder("detail_wx_cancel_img"), platform::ControlState::kNormal);
  button->setTitle(platform::localizedString("cancel"), platform::ControlState::kNormal);
  button->titleLabel().setFont(platform::Font::systemFont(21));
  button->setTitleShadowColor(platform::Color::blackColor(), platform::ControlState::kNormal);
  button->titleLabel().setShadowOffset({1, 1});
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  button->addTarget(platform::ActionTarget(this), "_on_cancel:", [weakSelf](platform::Control&) {
    if (auto self = weakSelf.lock()) self->onCancel();
  }, platform::ControlEvent::kTouchUpInside);
  return button;
}

// A large button without picture or title, laid over the rich panel's pictures. It starts switched
// off; showAnimationEnded turns it on, so a tap during the fade-in does not cancel.
std::shared_ptr<platform::Button> CvnSharePanelSelectUI::createInvisibleCancelButton() {
  auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, 320, 320));
  button->setUserInteractionEnabled(false);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  button->addTarget(platform::ActionTarget(this), "_on_cancel:", [weakSelf](platform::Control&) {
    if (auto self = weakSelf.lock()) self->onCancel();
  }, platform::ControlEvent::kTouchUpInside);
  return button;
}

// Covers the whole view and starts fully clear; the show steps fade it to half black. Callers must
// create it before adding the container, so that it lies under the panel and catches just the
// touches beside it. A touch there closes the panel with no choice, already on touch down.
void CvnSharePanelSelectUI::createMask(const std::shared_ptr<platform::View>& view) {
  if (framePanelMask_) framePanelMask_->removeFromSuperview();
  framePanelMask_ = std::make_shared<platform::Control>(view->bounds());
  framePanelMask_->setBackgroundColor(platform::Color::blackColor());
  framePanelMask_->setAlpha(0);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  framePanelMask_->addTarget(platform::ActionTarget(this), "_onFramePanelMask_touchDown:", [weakSelf](platform::Control&) {
    if (auto self = weakSelf.lock()) self->hidePanelAndCallback(std::nullopt);
  }, platform::ControlEvent::kTouchDown);
  view->addSubview(framePanelMask_);
}

// Takes the former panel off the screen and keeps the new one, without adding it anywhere: that is
// left to the show steps or, for the weather panel, to its caller.
void CvnSharePanelSelectUI::setPanel(std::shared_ptr<platform::View> panel) {
  if (vPanel_) vPanel_->removeFromSuperview();
  vPanel_ = std::move(panel);
}

void CvnSharePanelSelectUI::select(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                                   CvnShareChooserCallback callback, std::any tag) {
  callback_ = std::move(callback);
  tag_ = std::move(tag);
  // Without a view nothing is built or shown and the callback is not called from here, though it
  // and the tag have been stored.
  if (!view) return;
  const double width = view->bounds().size.width;
  const double height = plainPanelHeight(items.size());
  auto panel = createPanel(platform::Rect(0, 0, width, height));
  auto title = panelLabel(platform::Rect(0, 8, width, 20), platform::localizedString("choice_share_style"),
                          platform::Font::systemFont(19), platform::Color::whiteColor());
  title->setTextAlignment(platform::TextAlignment::Center);
  panel->addSubview(title);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Item 4, for example, is in column 1 of row 1, at x = 102 and y = 102 + 44 = 146. The 44
    // points leave room for the title.
    const platform::Rect cell(kPanelCell * static_cast<double>(i % 3), kPanelCell * static_cast<double>(i / 3) + 44,
                              kPanelCell, kPanelCell);
    panel->addSubview(createItemView(items[i], cell, true, 0));
  }
  // The button's top lies 11 points inside the last row of cells, but the labels end 87 points
  // down their 102-point cells, so they stay clear of it by 4 points.
  cancelButton_ = createCancelButton(platform::Rect(17, height - 64, width - 34, 47));
  panel->addSubview(cancelButton_);
  createMask(view);
  if (framePanel_) framePanel_->removeFromSuperview();
  // The container stands at the bottom edge: 8 items in a view 568 high put its top at 568 - 403 =
  // 165. The panel moves inside it.
  framePanel_ = std::make_shared<platform::View>(platform::Rect(0, view->bounds().size.height - height, width, height));
  view->addSubview(framePanel_);
  setPanel(panel);
  showPanel(height);
}

// Slides the panel up inside its container. It does nothing while a panel is up or an animation is
// running. select must have set vPanel_, framePanel_ and the mask before, as they are used here
// without a check.
void CvnSharePanelSelectUI::showPanel(double height) {
  if (shown_ || animationExecution_) return;
  animationExecution_ = true;
  // Starts one full panel height down, just below the container and so below the edge of the view.
  vPanel_->setFrame(platform::Rect(0, height, vPanel_->frame().size.width, height));
  framePanel_->addSubview(vPanel_);
  std::weak_ptr<CvnSharePanelSelectUI> weakSelf = weak_from_this();
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  // The platform's default length of an animation.
  platform::View::animate(platform::kDefaultViewAnimationDuration, 0, options, [this, height] {
    vPanel_->setFrame(platform::Rect(0, 0, vPanel_->frame().size.width, height));
    framePanelMask_->setAlpha(0.5);
  }, [weakSelf](bool) {
    // The object may be gone before the animation ends; then there are no flags left to set.
    if (auto self = weakSelf.lock()) self->showAnimationEnded();
  });
}
