#include "tools/deviceinfo/my_device_table_view_cell.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

std::shared_ptr<platform::Label> deviceCellLabel(const platform::Rect& frame, const platform::Color& color,
                                                 const platform::Font& font, int tag) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(color);
  label->setFont(font);
  label->setTag(tag);
  return label;
}

}  // namespace

MyDeviceTableViewCell::MyDeviceTableViewCell(int kind, std::string reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, std::move(reuseIdentifier)), kind_(kind) {
  setBackgroundColor(platform::Color::clearColor());
  const platform::Color color = SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_cell"))
                                    .value_or(platform::Color::whiteColor());
  if (kind >= kFirstSectionKind && kind <= kValueKind) {
    contentView()->addSubview(deviceCellLabel(platform::Rect(15, 14.5, 305, 16), color, platform::Font::systemFont(14), kTitleTag));
    if (kind == kProcessorShareKind || kind == kMemoryShareKind) addShareBar(kind == kProcessorShareKind ? 200 : 150);
    auto value = deviceCellLabel(platform::Rect(-4, 14.5, 310, 16), color,
                                 kind == kFirstSectionKind ? platform::Font::named("Arial", 14) : platform::Font::systemFont(14),
                                 kValueTag);
    value->setTextAlignment(platform::TextAlignment::Right);
    contentView()->addSubview(value);
  }
  if (kind == kMemoryShareKind) {
    auto percent = deviceCellLabel(platform::Rect(-4, 14.5, 255, 16), color, platform::Font::systemFont(14), kPercentTag);
    percent->setTextAlignment(platform::TextAlignment::Right);
    contentView()->addSubview(percent);
  }
  // At the foot of the cell as it is made, below the table's shorter row.
  auto line = std::make_shared<platform::ImageView>(platform::Rect(0, frame().size.height, 320, 1));
  line->setImage(platform::Image::named("device_info_sep_line.png"));
  if (common::isIos7() && !subviews().empty()) {
    subviews().front()->setClipsToBounds(false);
    subviews().front()->addSubview(line);
  } else {
    addSubview(line);
  }
}

void MyDeviceTableViewCell::setTitleAndValue(const std::string& title, const std::string& value) {
  if (auto label = std::dynamic_pointer_cast<platform::Label>(contentView()->viewWithTag(kTitleTag))) label->setText(title);
  if (auto label = std::dynamic_pointer_cast<platform::Label>(contentView()->viewWithTag(kValueTag))) label->setText(value);
}

void MyDeviceTableViewCell::addShareBar(double trackWidth) {
  auto holder = std::make_shared<platform::View>(platform::Rect(60, 19, 150, 9));
  holder->setBackgroundColor(platform::Color::clearColor());
  auto track = std::make_shared<platform::ImageView>(platform::Rect(6, 0, trackWidth, 9));
  track->setImage(platform::Image::named("process_bg.png"));
  holder->addSubview(track);
  auto bar = std::make_shared<platform::ImageView>(platform::Rect());
  bar->setTag(kBarTag);
  holder->addSubview(bar);
  contentView()->addSubview(holder);
}

void MyDeviceTableViewCell::setBar(double share, const std::string& imageName) {
  auto bar = std::dynamic_pointer_cast<platform::ImageView>(contentView()->viewWithTag(kBarTag));
  if (!bar) return;
  const double length = kind_ == kProcessorShareKind ? 199 : 149;
  bar->setFrame(platform::Rect(7, 1.5, share * length, 6));
  bar->setImage(platform::Image::named(imageName));
}

void MyDeviceTableViewCell::setPercent(const std::string& text) {
  if (auto label = std::dynamic_pointer_cast<platform::Label>(contentView()->viewWithTag(kPercentTag))) label->setText(text);
}
