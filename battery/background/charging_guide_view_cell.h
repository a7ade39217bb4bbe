#pragma once
// One step of the charging guide: an icon (or none) and the step's text, over a separator line.
// ChargingGuideItem is the step as the guide screen keeps it.
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

struct ChargingGuideItem {
  std::string titleText;
  std::string imageName;
  platform::Size imageSize;
  std::string headerText;  // on the first step of a group only
};

class ChargingGuideViewCell final : public platform::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "chargingGuideViewCell";
  static constexpr const char* kTitleKey = "chargingGuideCellTitleText";
  static constexpr const char* kImageNameKey = "chargingGuideCellImageName";
  static constexpr const char* kImageSizeKey = "chargingGuideCellImageSize";

  ChargingGuideViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

  // Takes the three entries above; the size as a dictionary of "width" and "height".
  void layoutWidget(const platform::Value& values);
  void prepareForReuse() override;

  platform::ImageView& iconView() const { return *icon_; }
  platform::Label& label() const { return *label_; }

 private:
  std::shared_ptr<platform::ImageView> icon_;
  std::shared_ptr<platform::Label> label_;
};
