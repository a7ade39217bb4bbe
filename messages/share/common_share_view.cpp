/*
 * Builds one shared overlay and refills it for each use. The constructor lays down the fixed
 * parts: the dimming view, the light picture and the target cells. The icon and labels join when a
 * caller supplies their content. Both static methods return the same object, so an icon, a text or
 * the hidden flag set by one caller stays until another call changes it. Showing clears that flag
 * and attaches the view to a window, while hiding leaves it attached.
 */
#include "messages/share/common_share_view.h"

#include <utility>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"

namespace {

// The view is held by shared_ptr because showWithImageName calls shared_from_this, which needs an
// object already under shared ownership.
struct CommonShareViewHolder {
  std::shared_ptr<CommonShareView> view;
};

std::shared_ptr<platform::Label> commonShareLabel(const platform::Rect& frame, double size) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setShadowColor(platform::Color::blackColor());
  label->setShadowOffset({0, -1});
  label->setFont(platform::Font::systemFont(size));
  label->setTextAlignment(platform::TextAlignment::Center);
  return label;
}

}  // namespace

std::shared_ptr<CommonShareView> CommonShareView::sharedSingleton() {
  CommonShareViewHolder& holder = platform::Singleton<CommonShareViewHolder>::get("share.CommonShareView");
  if (!holder.view) holder.view = std::make_shared<CommonShareView>();
  return holder.view;
}

CommonShareView::CommonShareView() : platform::View(platform::Screen::main().bounds()) {
  auto dim = std::make_shared<platform::View>(bounds());
  dim->setBackgroundColor(platform::Color::fromWhite(0, 0.6));
  // Goes in first so that it lies behind the parts added after it.
  addSubview(dim);
  ivLight_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("share_light_bg.png"));
  const platform::Size light = ivLight_->frame().size;
  ivLight_->setFrame(platform::Rect(0, 0, light.width, light.height));
  ivLight_->setUserInteractionEnabled(true);
  ivLight_->setBackgroundColor(platform::Color::clearColor());
  addSubview(ivLight_);
  addShareTargets();
}

void CommonShareView::addShareTargets() {
  // Detaching comes before clearing: the superview holds the cells too, so cells that were only
  // cleared from the list would stay on screen.
  for (auto& item : aryShareItems_) item->removeFromSuperview();
  aryShareItems_.clear();
  const struct {
    const char* title;
    const char* image;
    void (CommonShareView::*selection)();
  } targets[] = {{"share_to_title2", "detail_share_sina.png", &CommonShareView::onSinaWeiboSelected},
                 {"share_to_title1", "detail_share_wx.png", &CommonShareView::onWeixinSelected},
                 {"share_to_title4", "detail_share_wxf.png", &CommonShareView::onWXFSelected}};
  for (std::size_t n = 0; n < std::size(targets); ++n) {
    // Cells run three to a row: n = 0, 1 and 2 give x = 17.5, 112.5 and 207.5 at y 380, and a
    // fourth entry would start a new row at 17.5, 480. Three cells and the two margins fill 320
    // points, whatever the screen width.
    auto item = std::make_shared<platform::View>(platform::Rect(95.0 * static_cast<double>(n % 3) + 17.5,
                                                                100.0 * static_cast<double>(n / 3) + 380, 95, 100));
    auto image = std::make_shared<platform::ImageView>(platform::Rect(17.5, 1, 60, 60));
    image->setImage(UIImage_Skin::imageForName(targets[n].image));
    item->addSubview(image);
    auto title = commonShareLabel(platform::Rect(0, 82, 95, 18), 14);
    title->setText(platform::localizedString(targets[n].title));
    item->addSubview(title);
    auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, 95, 100));
    auto selection = targets[n].selection;
    // Captures a plain this, since the constructor is still running and shared_from_this cannot
    // work yet. An owning pointer would also tie the view and its button into a cycle.
    button->addTarget(platform::ActionTarget(this), targets[n].title,
                      [this, selection](platform::Control&) { (this->*selection)(); }, platform::ControlEvent::kTouchUpInside);
    item->addSubview(button);
    addSubview(item);
    aryShareItems_.push_back(item);
  }
}

std::shared_ptr<CommonShareView> CommonShareView::initWithImageName(const std::string& imageName, const std::string&) {
  std::shared_ptr<CommonShareView> view = sharedSingleton();
  view->setFrame(platform::Rect(platform::Point{}, platform::Screen::main().bounds().size));
  // The previous icon is taken off first, or its picture would stay on the shared view beside the
  // new one.
  if (view->ivIcon_) view->ivIcon_->removeFromSuperview();
  view->ivIcon_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName(imageName));
  const platform::Size icon = view->ivIcon_->frame().size;
  // On a 320-point view a 120-point icon starts at x 100. An icon wider than the view gets a
  // negative x and overhangs both sides equally.
  view->ivIcon_->setFrame(platform::Rect((view->bounds().size.width - icon.width) / 2, 100, icon.width, icon.height));
  view->addSubview(view->ivIcon_);
  return view;
}

void CommonShareView::showWithImageName(const std::string& imageName, const std::string&, platform::ViewController*) {
  setHidden(false);
  CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
  std::shared_ptr<platform::Window> window = delegate && delegate->window() ? delegate->window() : platform::Window::keyWindow();
  if (window) window->addSubview(shared_from_this());
  // An empty name still shows the overlay, with the icon left as the last call set it.
  if (imageName.empty()) return;
  if (!ivIcon_) {
    ivIcon_ = std::make_shared<platform::ImageView>();
    ivIcon_->setUserInteractionEnabled(true);
    ivIcon_->setBackgroundColor(platform::Color::clearColor());
  }
  ivIcon_->setImage(UIImage_Skin::imageForName(imageName));
  // With no picture the size falls back to zero, so the icon takes no space.
  const platform::Size icon = ivIcon_->image() ? ivIcon_->image()->size() : platform::Size{0, 0};
  ivIcon_->setFrame(platform::Rect((bounds().size.width - icon.width) / 2, 100, icon.width, icon.height));
  addSubview(ivIcon_);
}

void CommonShareView::configLabelsWithTitle(const std::string& title, const std::string& description) {
  const double width = bounds().size.width;
  if (!lblTitle_) {
    // The texts stack without overlap: title from 240 to 270, description to 330, caption from 350
    // to 370, then the target cells at 380.
    lblTitle_ = commonShareLabel(platform::Rect((width - 220) / 2, 240, 220, 30), 20);
    addSubview(lblTitle_);
  }
  if (!lblDescription_) {
    lblDescription_ = commonShareLabel(platform::Rect((width - 220) / 2, 270, 220, 60), 15);
    lblDescription_->setNumberOfLines(2);
    addSubview(lblDescription_);
  }
  if (!lblShare_) {
    lblShare_ = commonShareLabel(platform::Rect(45, 350, 95, 20), 15);
    lblShare_->setText(platform::localizedString("shareToFriends"));
    lblShare_->setTextColor(platform::Color::fromRGB255(124, 190, 66));
    lblShare_->setTextAlignment(platform::TextAlignment::Left);
    addSubview(lblShare_);
  }
  // Set on each call, outside the creation blocks, so the shared view does not keep the last
  // caller's texts.
  lblTitle_->setText(title);
  lblDescription_->setText(description);
}
