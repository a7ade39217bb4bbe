#pragma once
// The look the night screen's settings pages share: the slate behind their tables, the cells'
// separator background, the skin's text colour for settings cells and the check marks.

#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

namespace platform {
class TableView;
class View;
}  // namespace platform

class KTableViewCell;

namespace night_settings {

// (48, 50, 58).
platform::Color slate();
// A transparent table without separators over a slate background view.
std::shared_ptr<platform::TableView> makeTable(const platform::Rect& frame);
// The "color" of the skin's "KEY_TEXT_SETTING_cell" style, or the fallback.
platform::Color cellTextColor(const platform::Color& fallback);
// "state_cell_separator.png" stretched with caps of 10 and 10.
std::shared_ptr<platform::View> separatorBackground();
// A check mark accessory: "checkbox_yes.png" or "checkbox_no.png".
std::shared_ptr<platform::View> checkMark(bool checked);

}  // namespace night_settings
