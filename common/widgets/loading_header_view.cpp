#include "common/widgets/loading_header_view.h"

#include <numbers>

#include "platform/graphics/image.h"

bool isEqualAffineTransform(const platform::AffineTransform& a, const platform::AffineTransform& b) {
  auto same = [](double x, double y) { return static_cast<float>(x) == static_cast<float>(y); };
  return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.tx, b.tx) &&
         same(a.ty, b.ty);
}

LoadingHeaderView::LoadingHeaderView(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);
  loadingArrowImageView_ = std::make_shared<platform::ImageView>(platform::Rect(99, 20, 12, 21));
  loadingArrowImageView_->setImage(platform::Image::named("kAppMarketLoadingArrow@2x.png"));
  addSubview(loadingArrowImageView_);

  loadingLabel_ = std::make_shared<platform::Label>(platform::Rect(119, 20, 90, 21));
  loadingLabel_->setBackgroundColor(platform::Color::clearColor());
  loadingLabel_->setFont(platform::Font::systemFont(14));
  loadingLabel_->setTextColor(platform::Color::whiteColor());
  addSubview(loadingLabel_);

  activitiyIndicatorView_ =
      std::make_shared<platform::ActivityIndicatorView>(platform::Rect(95, 20, 20, 20), platform::ActivityIndicatorStyle::White);
  addSubview(activitiyIndicatorView_);
}

void LoadingHeaderView::showArrowTurnedBy(double radians, const char* text) {
  activitiyIndicatorView_->setHidden(true);
  loadingLabel_->setText(text);
  loadingArrowImageView_->setHidden(false);
  const platform::AffineTransform turned = platform::AffineTransform::rotation(static_cast<float>(radians));
  View::beginAnimations("arrowAnimation");
  View::setAnimationDuration(kArrowTurnDuration);
  if (!isEqualAffineTransform(loadingArrowImageView_->transform(), turned)) loadingArrowImageView_->setTransform(turned);
  View::commitAnimations();
}

void LoadingHeaderView::setType(int type) {
  switch (type) {
    case 0: showArrowTurnedBy(0, "下拉可以刷新"); break;
    case 1: showArrowTurnedBy(-std::numbers::pi_v<float>, "松开即可刷新"); break;
    case 2:
      loadingArrowImageView_->setHidden(true);
      activitiyIndicatorView_->setHidden(false);
      activitiyIndicatorView_->startAnimating();
      loadingLabel_->setText("  载入中...");
      break;
    default: break;
  }
}
