/*
 * Builds a guide row once in the constructor and refills it for each step. layoutWidget takes the
 * picture's size from the step and gives the text the width that is left, so rows with wide, small
 * or no pictures share one cell class. prepareForReuse returns the row to its starting frames
 * without content.
 */
#include "battery/background/charging_guide_view_cell.h"

#include "appearance/skin/skin_manager.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

using platform::Rect;

const Rect kGuideIconFrame(10, 10, 30, 35);
const Rect kGuideLabelFrame(55, 10, 255, 35);

}  // namespace

ChargingGuideViewCell::ChargingGuideViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(platform::Color::clearColor());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  const double height = contentView()->bounds().size.height;
  auto line = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("device_info_sep_line.png"));
  line->setFrame(Rect(0, height - 1, 320, 1));
  line->setBackgroundColor(platform::Color::clearColor());
  // The top margin gives way when the content view changes height, which keeps the line on the
  // bottom edge.
  line->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  contentView()->addSubview(line);
  icon_ = std::make_shared<platform::ImageView>(kGuideIconFrame);
  icon_->setBackgroundColor(platform::Color::clearColor());
  contentView()->addSubview(icon_);
  label_ = std::make_shared<platform::Label>(kGuideLabelFrame);
  label_->setBackgroundColor(platform::Color::clearColor());
  label_->setTextColor(platform::Color::whiteColor());
  label_->setFont(platform::Font::systemFont(14));
  // Beside the wide pictures of the notification steps the label is 152.5 points wide: the longer
  // steps need a second line there, which the label's 35 points hold.
  label_->setNumberOfLines(2);
  contentView()->addSubview(label_);
}

// The layout assumes a row 320 points wide, with 10 points left, between and right. A picture 35
// wide puts the text at 55 with 255 points, and one 137.5 wide puts it at 157.5 with 152.5. Width
// 0 means no picture, and the text takes 300 points from the left margin.
void ChargingGuideViewCell::layoutWidget(const platform::Value& values) {
  const std::string imageName = values[kImageNameKey].stringValue();
  icon_->setImage(imageName.empty() ? nullptr : UIImage_Skin::imageForName(imageName));
  const platform::Value& size = values[kImageSizeKey];
  const double width = size["width"].doubleValue();
  icon_->setFrame(Rect(10, 10, width, size["height"].doubleValue()));
  label_->setText(values[kTitleKey].stringValue());
  label_->setFrame(width > 0 ? Rect(width + 20, 10, 320 - (width + 20) - 10, 35) : Rect(10, 10, 300, 35));
}

void ChargingGuideViewCell::prepareForReuse() {
  platform::TableViewCell::prepareForReuse();
  icon_->setImage(nullptr);
  icon_->setFrame(kGuideIconFrame);
  label_->setText("");
  label_->setFrame(kGuideLabelFrame);
}
