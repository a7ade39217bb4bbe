#include "messages/share/plv_preview.h"

#include <utility>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

struct PlvPreviewState {
  std::shared_ptr<PlvPreview> preview;
  platform::Rect startRect;
};

PlvPreviewState& plvPreviewState() { return platform::Singleton<PlvPreviewState>::get("share.PlvPreview"); }

}  // namespace

PlvPreview::PlvPreview(const platform::Rect& frame) : platform::ScrollView(frame) {
  imageViewToDisplay_ = std::make_shared<platform::ImageView>(frame);
  imageViewToDisplay_->setContentMode(platform::ContentMode::ScaleToFill);
  addSubview(imageViewToDisplay_);
  setUserInteractionEnabled(true);
}

std::shared_ptr<PlvPreview> PlvPreview::sharedInstance() {
  PlvPreviewState& state = plvPreviewState();
  if (!state.preview) {
    state.preview = std::make_shared<PlvPreview>(platform::Screen::main().bounds());
    state.preview->setDelegate(state.preview);
  }
  return state.preview;
}

std::shared_ptr<platform::View> PlvPreview::viewForZoomingInScrollView(platform::ScrollView&) { return imageViewToDisplay_; }

platform::Rect PlvPreview::rememberedRect() { return plvPreviewState().startRect; }

void PlvPreview::showPreview(std::shared_ptr<const platform::Image> image, const platform::Rect& fromPosition) {
  std::shared_ptr<PlvPreview> preview = sharedInstance();
  if (auto window = platform::Window::keyWindow()) window->addSubview(preview);
  preview->imageViewToDisplay_->setImage(std::move(image));
  preview->setFrame(fromPosition);
  preview->imageViewToDisplay_->setFrame(preview->bounds());
  plvPreviewState().startRect = fromPosition;
  const platform::Size screen = platform::Screen::main().bounds().size;
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::Linear;
  platform::View::animate(0.3, 0, options, [preview, screen] {
    preview->setFrame(platform::Rect(0, 0, screen.width, screen.height));
    preview->imageViewToDisplay_->setFrame(preview->bounds());
  }, [](bool) { platform::Application::shared().setStatusBarHidden(true); });
}

void PlvPreview::hidePreview() {
  std::shared_ptr<PlvPreview> preview = sharedInstance();
  const platform::Rect back = plvPreviewState().startRect;
  // The status bar comes back as the preview starts to shrink.
  platform::Application::shared().setStatusBarHidden(false);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::Linear;
  platform::View::animate(0.3, 0, options, [preview, back] {
    preview->setFrame(back);
    preview->imageViewToDisplay_->setFrame(preview->bounds());
  }, [preview](bool) {
    preview->removeFromSuperview();
    platform::NotificationCenter::defaultCenter().post(kPlvTextViewFocusNotification);
  });
}

void PlvPreview::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  hidePreview();
  platform::ScrollView::touchesEnded(touches, event);
}

PlvShareSheet& PlvShareSheet::sharedInstance() { return platform::Singleton<PlvShareSheet>::get("share.PlvShareSheet"); }

const std::shared_ptr<platform::ActionSheet>& PlvShareSheet::sheet() {
  if (!sheet_) {
    sheet_ = std::make_shared<platform::ActionSheet>("分享给好友", this, std::string("取消"), std::nullopt,
                                                     std::vector<std::string>{"新浪微博", "腾讯微博"});
  }
  return sheet_;
}

bool PlvSheetValue::isEqual(const platform::ValueObject& other) const {
  const auto* value = dynamic_cast<const PlvSheetValue*>(&other);
  return value && value->sheet_ == sheet_;
}

void PlvShareSheet::clickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  auto shown = std::static_pointer_cast<platform::ActionSheet>(sheet.shared_from_this());
  platform::NotificationCenter::defaultCenter().post(
      kPlvSheetNotification, notifyTarget_,
      {{"plavenda_sheet_press_button_index", platform::Value(index)},
       {"plavenda_sheet_press_action_sheet", platform::Value(std::make_shared<PlvSheetValue>(std::move(shown)))}});
}
