#include "shell/home/function_direction_cell.h"

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/timing_function.h"

using platform::Color;
using platform::Rect;

namespace {

const Rect kCellDotFrame(20, 25, 10, 10);
const Rect kCellIconFrame(3.5, 8, 43, 44);

Color cellSlate() { return Color::fromRGB255(48, 50, 58); }

}  // namespace

FunctionDirectionCell::FunctionDirectionCell(std::string reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setFrame(Rect(0, 0, 320, 60));
  setBackgroundView(std::make_shared<platform::ImageView>(platform::Image::named("state_cell_separator.png")));
  setBackgroundColor(cellSlate());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  auto line = std::make_shared<platform::ImageView>(Rect(25, 0, 1, 60));
  line->setImage(platform::Image::named("longstring.png"));
  contentView()->addSubview(line);
  iconImageView_ = std::make_shared<platform::ImageView>(kCellDotFrame);
  iconContentImageView_ = std::make_shared<platform::ImageView>(kCellDotFrame);
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(iconContentImageView_);
  nameLabel_ = std::make_shared<platform::Label>(Rect(50, 15, 150, 30));
  descriptionLabel_ = std::make_shared<platform::Label>(Rect(186, 15, 113, 30));
  for (const auto& label : {nameLabel_, descriptionLabel_}) {
    label->setFont(platform::Font::named("Arial", 15));
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(Color::whiteColor());
    label->setAlpha(0);
    contentView()->addSubview(label);
  }
  descriptionLabel_->setTextAlignment(platform::TextAlignment::Right);
  auto arrow = std::make_shared<platform::ImageView>(Rect(305, 25, 7, 11));
  arrow->setImage(platform::Image::named("chargeStageArrow.png"));
  contentView()->addSubview(arrow);
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationDidEnterBackgroundNotification, nullptr,
      [this](const platform::Notification&) { applicationDidEnterBackground(); }));
}

void FunctionDirectionCell::applicationDidEnterBackground() { stopContentAnimation(); }

FunctionDirectionCell::~FunctionDirectionCell() = default;

void FunctionDirectionCell::updateCell(std::shared_ptr<const platform::Image> image,
                                       std::shared_ptr<const platform::Image> contentImage, const std::string& name,
                                       const std::string& description, const std::optional<Color>& explainColor,
                                       const std::string& action) {
  updateCell(std::move(image), name, description, explainColor);
  iconContentImageView_->setImage(std::move(contentImage));
  const bool warns = explainColor && *explainColor != Color::whiteColor();
  if (warns && action != "onAction_chargingConditionMonthly") {
    startContentAnimation();
  } else {
    stopContentAnimation();
  }
}

void FunctionDirectionCell::updateCell(std::shared_ptr<const platform::Image> image, const std::string& name,
                                       const std::string& description, const std::optional<Color>& explainColor) {
  nameLabel_->setText(name);
  descriptionLabel_->setText(description);
  iconImageView_->setImage(std::move(image));
  descriptionLabel_->setTextColor(explainColor.value_or(Color::whiteColor()));
}

void FunctionDirectionCell::setHiddenState() {
  iconImageView_->setFrame(kCellDotFrame);
  iconContentImageView_->setFrame(kCellDotFrame);
  nameLabel_->setAlpha(0);
  descriptionLabel_->setAlpha(0);
}

void FunctionDirectionCell::restoreNormalState() {
  iconImageView_->setFrame(kCellIconFrame);
  iconContentImageView_->setFrame(kCellIconFrame);
  nameLabel_->setAlpha(1);
  descriptionLabel_->setAlpha(1);
}

void FunctionDirectionCell::showBubbleAndTextAnimated(double seconds) {
  View::animate(seconds, [this] { restoreNormalState(); });
}

void FunctionDirectionCell::startContentAnimation() {
  platform::Layer& layer = iconContentImageView_->layer();
  if (layer.animationForKey(kPulseAnimationKey)) return;
  auto pulse = platform::BasicAnimation::make("transform.scale");
  pulse->toValue = 0.7;
  pulse->timingFunction = platform::TimingFunction::easeInEaseOut();
  pulse->autoreverses = true;
  pulse->duration = 0.8;
  pulse->repeatCount = platform::kRepeatForever;
  pulse->removedOnCompletion = true;
  layer.addAnimation(*pulse, kPulseAnimationKey);
}

void FunctionDirectionCell::stopContentAnimation() { iconContentImageView_->layer().removeAllAnimations(); }

bool FunctionDirectionCell::isPulsing() const {
  return iconContentImageView_->layer().animationForKey(kPulseAnimationKey) != nullptr;
}

Color FunctionDirectionCell::colorForDescriptionLabel() const { return descriptionLabel_->textColor(); }

void FunctionDirectionCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  stopContentAnimation();
  iconImageView_->setImage(nullptr);
}

void FunctionDirectionCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  if (highlighted && selectionStyle() == platform::TableViewCellSelectionStyle::None && canHightBackground_) {
    if (!selectedBackgroundColor_) {
      selectedBackgroundColor_ =
          Color::fromPatternImage(UIImage_Skin::imageForName("kAppMarketCellBackgroundForListSelected"));
    }
    setBackgroundColor(*selectedBackgroundColor_);
  } else if (!highlighted) {
    setBackgroundColor(cellSlate());
  }
}
