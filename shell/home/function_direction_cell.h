#pragma once
// One row of the guidance list: a vertical line, an icon with its content image that grows from a
// dot, the title, the explanation in the row's colour and an arrow. A row in a warning colour
// pulses its content image (the monthly charging row never does). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/graphics/color.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class FunctionDirectionCell : public platform::TableViewCell {
 public:
  static constexpr const char* kPulseAnimationKey = "cycleImage";

  explicit FunctionDirectionCell(std::string reuseIdentifier);
  ~FunctionDirectionCell() override;

  void updateCell(std::shared_ptr<const platform::Image> image, std::shared_ptr<const platform::Image> contentImage,
                  const std::string& name, const std::string& description,
                  const std::optional<platform::Color>& explainColor, const std::string& action);
  // The icon, the two texts and the explanation's colour (white when none); the content image and
  // the pulse stay as they are.
  void updateCell(std::shared_ptr<const platform::Image> image, const std::string& name, const std::string& description,
                  const std::optional<platform::Color>& explainColor);
  // The platform's did-enter-background notice: the pulse stops.
  void applicationDidEnterBackground();
  // Icon and content at their dot frame, both labels hidden: the look before the fade-in.
  void setHiddenState();
  void restoreNormalState();
  void showBubbleAndTextAnimated(double seconds);
  void startContentAnimation();
  void stopContentAnimation();
  bool isPulsing() const;
  platform::Color colorForDescriptionLabel() const;

  void prepareForReuse() override;
  void setHighlighted(bool highlighted, bool animated = false) override;

  platform::Label& nameLabel() const { return *nameLabel_; }
  platform::Label& descriptionLabel() const { return *descriptionLabel_; }
  platform::ImageView& iconImageView() const { return *iconImageView_; }
  platform::ImageView& iconContentImageView() const { return *iconContentImageView_; }
  // Whether a touch shows the selected background; the pattern it shows, made on the first touch.
  bool canHightBackground() const { return canHightBackground_; }
  void setCanHightBackground(bool can) { canHightBackground_ = can; }
  const std::optional<platform::Color>& selectedBackgroundColor() const { return selectedBackgroundColor_; }
  void setSelectedBackgroundColor(std::optional<platform::Color> color) { selectedBackgroundColor_ = std::move(color); }

 private:
  std::shared_ptr<platform::ImageView> iconImageView_;
  std::shared_ptr<platform::ImageView> iconContentImageView_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::Label> descriptionLabel_;
  bool canHightBackground_ = true;
  std::optional<platform::Color> selectedBackgroundColor_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
