#include "market/screens/widgets/daily_app_image_view.h"

#include "common/helpers/web_image_views.h"
#include "market/screens/widgets/market_loading_image_view.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view_animation.h"

using platform::Color;
using platform::Rect;

// The spinner stays stopped and hidden until a load starts.
std::shared_ptr<kDailyAppImageView> kDailyAppImageView::create(const Rect& frame) {
  auto view = std::make_shared<kDailyAppImageView>(frame);
  view->addSpinner(platform::ActivityIndicatorStyle::Gray);
  return view;
}

std::shared_ptr<kDailyAppImageView> kDailyAppImageView::create(const std::string& url, const Rect& frame,
                                                               platform::OperationQueue& queue,
                                                               platform::ActivityIndicatorStyle style) {
  auto view = create(frame);
  view->loadImageUrl(url, queue, style);
  return view;
}

kDailyAppImageView::kDailyAppImageView(const Rect& frame) : platform::ImageView(frame) {
  setBackgroundColor(Color::lightGrayColor());
}

void kDailyAppImageView::addSpinner(platform::ActivityIndicatorStyle style) {
  activityIndicatorView_ = std::make_shared<platform::ActivityIndicatorView>(style);
  const platform::Size spinner = activityIndicatorView_->frame().size;
  const platform::Size size = bounds().size;
  activityIndicatorView_->setFrame(
      Rect((size.width - spinner.width) / 2, (size.height - spinner.height) / 2, spinner.width, spinner.height));
  activityIndicatorView_->stopAnimating();
  activityIndicatorView_->setHidden(true);
  addSubview(activityIndicatorView_);
}

void kDailyAppImageView::showSpinner(platform::ActivityIndicatorStyle style) {
  if (!activityIndicatorView_) addSpinner(style);
  activityIndicatorView_->setHidden(false);
  activityIndicatorView_->startAnimating();
}

void kDailyAppImageView::loadImageUrl(const std::string& url, platform::OperationQueue& queue,
                                      platform::ActivityIndicatorStyle style) {
  auto operation = std::make_shared<kDailyAppGetImageOperation>();
  operation->setUrl(url);
  operation->setDrawn(MarketLoadingImageView::pixelsShownEitherWay(*this));
  operation->setDelegate(std::shared_ptr<kDailyAppGetImageOperationDelegate>(shared_from_this(), this));
  queue.addOperation([operation] { operation->main(); });
  showSpinner(style);
  imageUrl_ = url;
  queue_ = &queue;
  style_ = style;
}

void kDailyAppImageView::imageLoaded(const platform::Value& info, const std::shared_ptr<platform::Image>& image) {
  if (info.isNil() || !image) return;
  setAlpha(0);
  setImage(MarketLoadingImageView::orientedFor(image, bounds().size));
  setContentMode(platform::ContentMode::ScaleToFill);
  if (activityIndicatorView_) {
    activityIndicatorView_->stopAnimating();
    activityIndicatorView_->setHidden(true);
  }
  platform::View::animate(0.3, 0, {.curve = platform::AnimationCurve::EaseOut}, [this] { setAlpha(1); });
}

void kDailyAppImageView::loadFaild() {
  if (activityIndicatorView_) {
    activityIndicatorView_->stopAnimating();
    activityIndicatorView_->setHidden(true);
  }
  const Rect whole(0, 0, bounds().size.width, bounds().size.height);
  auto label = std::make_shared<platform::Label>(whole);
  label->setBackgroundColor(Color::clearColor());
  label->setText("图片加载失败\r\n点击重新载入");
  label->setFont(platform::Font::systemFont(17));
  label->setTextColor(Color::whiteColor());
  label->setNumberOfLines(2);
  label->setLineBreakMode(platform::LineBreakMode::Clip);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setTag(kFailedLabelTag);
  addSubview(label);
  auto button = std::make_shared<platform::Button>(whole);
  button->setTag(kReloadButtonTag);
  // The button takes itself away: the reload runs after its touch has been handled.
  std::weak_ptr<platform::View> weakSelf = weak_from_this();
  button->addTarget(this, "reload",
                    [weakSelf](platform::Control&) {
                      platform::RunLoop::main().post([weakSelf] {
                        if (auto self = std::static_pointer_cast<kDailyAppImageView>(weakSelf.lock())) {
                          self->reloadButtonDidClicked(true);
                        }
                      });
                    },
                    platform::ControlEvent::kTouchUpInside);
  addSubview(button);
  setUserInteractionEnabled(true);
}

void kDailyAppImageView::reloadButtonDidClicked(bool fromButton) {
  if (!fromButton && !viewWithTag(kFailedLabelTag)) return;
  for (int tag : {kFailedLabelTag, kReloadButtonTag}) {
    if (auto view = viewWithTag(tag)) view->removeFromSuperview();
  }
  setUserInteractionEnabled(false);
  if (queue_) loadImageUrl(imageUrl_, *queue_, style_);
}
