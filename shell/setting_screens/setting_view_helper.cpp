#include "shell/setting_screens/setting_view_helper.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/context/cvn_app.h"

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kSettingArrowInset = 11;

}  // namespace

std::shared_ptr<platform::TableView> SettingViewHelper::addSlateTable(
    platform::View& pageView, std::shared_ptr<platform::TableViewDataSource> dataSource,
    std::shared_ptr<platform::TableViewDelegate> delegate) {
  const Color slate = Color::fromRGB255(48, 50, 58);
  pageView.setBackgroundColor(slate);
  auto table = std::make_shared<platform::TableView>(pageView.bounds());
  table->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table->setSeparatorColor(Color::fromRGB255(17, 17, 21));
  table->setBackgroundColor(Color::clearColor());
  auto background = std::make_shared<platform::View>(table->bounds());
  background->setBackgroundColor(slate);
  table->setBackgroundView(background);
  table->setDataSource(std::move(dataSource));
  table->setDelegate(std::move(delegate));
  pageView.addSubview(table);
  return table;
}

std::shared_ptr<platform::View> SettingViewHelper::getHeaderView(platform::TableView& table, int section,
                                                                 const platform::Array& contentArray) {
  if (table.isEditing() || section < 0 || section >= static_cast<int>(contentArray.size())) return nullptr;
  auto label = std::make_shared<platform::Label>(Rect(0, 5.5, 120, 25));
  label->setFont(platform::Font::named("Arial", 16));
  label->setBackgroundColor(Color::fromRGB255(38, 40, 46));
  const Value style = SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_headTitle");
  label->setTextColor(SkinColorValue::colorIn(style).value_or(Color::fromRGB255(161, 227, 1)));
  label->setText(contentArray[section]["title"].text());
  return label;
}

Value SettingViewHelper::row(const char* titleKey, int type, const char* key, const char* operation) {
  platform::Dictionary row{{"title", Value(platform::localizedString(titleKey))}, {"type", Value(type)}};
  if (key && operation) row[key] = Value(operation);
  return Value(std::move(row));
}

SettingViewHelper::AlarmSoundRowChange SettingViewHelper::syncAlarmSoundRow(platform::Array& sections,
                                                                           bool alarmBySound) {
  AlarmSoundRowChange change;
  if (sections.empty()) return change;
  platform::Array list = sections[0]["list"].arrayItems();
  const auto hasId = [&list](std::size_t index, std::string_view id) {
    return index < list.size() && list[index]["id"].text() == id;
  };
  std::size_t soundRow = 0;
  while (soundRow < list.size() && !hasId(soundRow, "bAlarmBySound")) ++soundRow;
  if (soundRow == list.size()) return change;
  const std::size_t chooser = soundRow + 1;
  if (alarmBySound && !hasId(chooser, "AlertSoundSelect")) {
    Value row = SettingViewHelper::row("choose_alert_sound", kSettingActionRow, "action", "onAction_AlertSoundSelect");
    row.mutableDictionary()["id"] = Value("AlertSoundSelect");
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(chooser), std::move(row));
    change.inserted = static_cast<int>(chooser);
  } else if (!alarmBySound && hasId(chooser, "AlertSoundSelect")) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(chooser));
    change.removed = static_cast<int>(chooser);
  } else {
    return change;
  }
  sections[0].set("list", Value(std::move(list)));
  return change;
}

Value SettingViewHelper::rowAt(const platform::Array& sections, int section, int row) {
  if (section < 0 || section >= static_cast<int>(sections.size())) return {};
  const Value list = sections[section]["list"];
  if (row < 0 || row >= static_cast<int>(list.count())) return {};
  return list[row];
}

std::optional<Color> SettingViewHelper::cellTextColor() {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_cell"));
}

void SettingViewHelper::styleCell(platform::TableViewCell& cell, const Value& row) {
  if (auto separator = UIImage_Skin::imageForName("state_cell_separator.png")) {
    cell.setBackgroundView(std::make_shared<platform::ImageView>(separator->stretchable(10, 10)));
  }
  cell.textLabel()->setFont(platform::Font::named("Arial", 14));
  cell.textLabel()->setTextColor(cellTextColor().value_or(Color::whiteColor()));
  cell.textLabel()->setBackgroundColor(Color::clearColor());
  cell.textLabel()->setText(row["title"].text());
  const std::string image = row["image"].text();
  if (!image.empty()) cell.imageView()->setImage(UIImage_Skin::imageForName(image));
}

std::shared_ptr<platform::View> SettingViewHelper::textWithArrow(const std::string& text, double x, double width,
                                                                 double height, bool skinArrow) {
  auto holder = std::make_shared<platform::View>(Rect(x, 0, width, height));
  std::shared_ptr<platform::Image> arrow =
      skinArrow ? UIImage_Skin::imageForName("accessory.png") : platform::Image::named("accessory.png");
  const platform::Size arrowSize = arrow ? arrow->size() : platform::Size();
  auto arrowView = std::make_shared<platform::ImageView>(arrow);
  arrowView->setFrame(
      Rect(width - kSettingArrowInset - arrowSize.width, (height - arrowSize.height) / 2, arrowSize.width, arrowSize.height));
  holder->addSubview(arrowView);
  auto label = std::make_shared<platform::Label>(Rect(0, (height - 30) / 2, width - arrowSize.width - 15, 30));
  label->setFont(platform::Font::named("Arial", 13));
  label->setTextAlignment(platform::TextAlignment::Right);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(cellTextColor().value_or(Color::fromWhite(0.6)));
  label->setText(text);
  holder->addSubview(label);
  return holder;
}

std::shared_ptr<platform::View> SettingViewHelper::arrowOnly(bool skinArrow) {
  std::shared_ptr<platform::Image> arrow =
      skinArrow ? UIImage_Skin::imageForName("accessory.png") : platform::Image::named("accessory.png");
  auto arrowView = std::make_shared<platform::ImageView>(arrow);
  arrowView->setFrame(Rect(platform::Point(), arrow ? arrow->size() : platform::Size()));
  arrowView->setUserInteractionEnabled(false);
  return arrowView;
}

void SettingViewHelper::reportAction(const std::string& eventName, const std::string& action, const std::string& label,
                                     const std::string& statName) {
  CvnApp::currentApp().logEvent(eventName);
  kGATracker::sharedTracker().trackEvent("Operation", action, label, 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) {
    stat->trackFuncUsingOnlyV5(statName.empty() ? eventName : statName);
  }
}
