#include "plans/night/night_settings_cells.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"

namespace night_settings {

platform::Color slate() { return platform::Color::fromRGB255(48, 50, 58); }

std::shared_ptr<platform::TableView> makeTable(const platform::Rect& frame) {
  auto table = std::make_shared<platform::TableView>(frame, platform::TableViewStyle::Plain);
  table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(platform::Color::clearColor());
  auto background = std::make_shared<platform::View>(frame);
  background->setBackgroundColor(slate());
  table->setBackgroundView(background);
  return table;
}

platform::Color cellTextColor(const platform::Color& fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_cell"))
      .value_or(fallback);
}

std::shared_ptr<platform::View> separatorBackground() {
  auto view = std::make_shared<platform::ImageView>();
  auto image = platform::Image::named("state_cell_separator.png");
  view->setImage(image ? image->stretchable(10, 10) : nullptr);
  return view;
}

std::shared_ptr<platform::View> checkMark(bool checked) {
  auto image = platform::Image::named(checked ? "checkbox_yes.png" : "checkbox_no.png");
  auto view = std::make_shared<platform::ImageView>(image);
  if (image) view->setFrame(platform::Rect(0, 0, image->size().width, image->size().height));
  return view;
}

}  // namespace night_settings
