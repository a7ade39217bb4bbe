#pragma once
// What the settings-like screens share: the section header, the row descriptions and the look of a
// row's cell. A section description is {"title", "list"}; a row description holds "title" (the
// shown text), "type" (1 action row with an arrow, 2 switch, 3 value, 4 custom) and the names of
// the operations the screen runs for it ("action", "switchAction", "getTextAction"). Main thread
// only.

#include <memory>
#include <optional>
#include <string>

#include "common/widgets/k_switch.h"
#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/view_controller.h"

namespace platform {
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class View;
}  // namespace platform

enum SettingRowType { kSettingActionRow = 1, kSettingSwitchRow = 2, kSettingValueRow = 3, kSettingCustomRow = 4 };

class SettingViewHelper {
 public:
  // The slate page of the settings-like screens: the page's view coloured (48, 50, 58) and a table
  // without separators filling it, fed by the page. Returns the table, already added to the view.
  static std::shared_ptr<platform::TableView> addSlateTable(platform::View& pageView,
                                                            std::shared_ptr<platform::TableViewDataSource> dataSource,
                                                            std::shared_ptr<platform::TableViewDelegate> delegate);
  // The header of a section: nil while the table is editing, else a label with the section's title.
  static std::shared_ptr<platform::View> getHeaderView(platform::TableView& table, int section,
                                                       const platform::Array& contentArray);

  // A row description with a localised title; key/operation is the one operation it names.
  static platform::Value row(const char* titleKey, int type, const char* key = nullptr,
                             const char* operation = nullptr);
  // Keeps the sound chooser's row ("choose_alert_sound", id "AlertSoundSelect") right after the
  // first section's row with id "bAlarmBySound" while alerts sound, and removes it otherwise.
  // Answers the row of the first section put in or taken out; nothing when the list is as it
  // should be or has no alert-sound row.
  struct AlarmSoundRowChange {
    int inserted = -1;
    int removed = -1;
  };
  static AlarmSoundRowChange syncAlarmSoundRow(platform::Array& sections, bool alarmBySound);
  // The row at a path of a list of section descriptions; nil outside it.
  static platform::Value rowAt(const platform::Array& sections, int section, int row);

  // The three reports of a user's action: the event log, the analytics event in "Operation" with
  // value 1, and the statistics recorder (under statName when given, else the event name).
  static void reportAction(const std::string& eventName, const std::string& action, const std::string& label,
                           const std::string& statName = {});

  // The text colour the skin gives settings cells, if any.
  static std::optional<platform::Color> cellTextColor();
  // Separator background, the clear Arial 14 label in the skin's colour (white without one), the
  // row's title and icon.
  static void styleCell(platform::TableViewCell& cell, const platform::Value& row);
  // The arrow with a right-aligned label of the given text, width wide, placed at x in its row.
  static std::shared_ptr<platform::View> textWithArrow(const std::string& text, double x, double width, double height,
                                                       bool skinArrow);
  // The arrow alone, a row's accessory at the right of its cell.
  static std::shared_ptr<platform::View> arrowOnly(bool skinArrow);

  // The switch of a row whose "switchAction" is `action`: the page's `run` sets it at once (refresh
  // true) and runs each flip the user makes; the switch holds the page weakly.
  template <class Page>
  static std::shared_ptr<ListUI_Switch> actionSwitch(Page& page,
                                                     void (Page::*run)(const std::string&, ListUI_Switch&, bool),
                                                     const std::string& action) {
    auto toggle = std::make_shared<ListUI_Switch>(platform::Rect(0, 0, 80, 40));
    (page.*run)(action, *toggle, true);
    std::weak_ptr<platform::ViewController> weak = page.weak_from_this();
    toggle->setUserTarget(platform::ActionTarget(page.shared_from_this()));
    toggle->setUserAction([weak, run, action](ListUI_Switch& sender, bool refresh) {
      if (auto owner = std::static_pointer_cast<Page>(weak.lock())) ((*owner).*run)(action, sender, refresh);
    });
    return toggle;
  }
};
