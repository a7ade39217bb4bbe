#include "medals/screens/medal_header_view.h"

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "battery/core/charging_history.h"
#include "common/foundation/date_helper.h"
#include "medals/engine/medal_environment_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Rect;

namespace {

constexpr double kColumnWidth = 107;
constexpr double kStripY = 80;
constexpr double kStripHeight = 60;
constexpr double kOneDecimalLimit = 0.95;

std::shared_ptr<platform::Label> headerLabel(const Rect& frame, const platform::Font& font, platform::Color color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  return label;
}

}  // namespace

MedalHeaderVIew::MedalHeaderVIew(const Rect& frame) : View(frame) {
  auto back = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("MedalHeaderBackNewImage.png"));
  back->setFrame(bounds());
  addSubview(back);
  auto strip = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("medal_header_NewbgImage.png"));
  strip->setFrame(Rect(0, kStripY, 320, kStripHeight));
  addSubview(strip);
  MedalEnvironmentMgr& counters = MedalEnvironmentMgr::sharedSingleton();
  const int daysInARow = counters.count(medal_counter::useContinous_day);
  addColumn(0, "medal_login_time_heighest_title", useContinuousDayText(daysInARow), dayUnitKey(daysInARow));
  addColumn(1, "medal_use_time_title", useTimeText(counters.seconds(medal_counter::useTimes)), "medal_unit_hour");
  addColumn(2, "medal_charge_time_time", chargeDaysText(getProgress()), "medal_unit_time");
}

void MedalHeaderVIew::addColumn(int column, const std::string& titleKey, const std::string& value,
                                const std::string& unitKey) {
  const double x = column * kColumnWidth;
  addSubview(headerLabel(Rect(x, kStripY + 6, kColumnWidth, 16), platform::Font::systemFont(13),
                         platform::Color::fromRGB255(165, 233, 0)));
  std::static_pointer_cast<platform::Label>(subviews().back())->setText(platform::localizedString(titleKey));
  values_[column] = headerLabel(Rect(x, kStripY + 26, kColumnWidth, 26), platform::Font::systemFont(20),
                                platform::Color::whiteColor());
  values_[column]->setText(value);
  addSubview(values_[column]);
  // The unit stands just right of the value's text.
  const double textWidth = values_[column]->sizeThatFits({kColumnWidth, 26}).width;
  auto unit = headerLabel(Rect(x + (kColumnWidth + textWidth) / 2 + 1, kStripY + 32, 40, 16),
                          platform::Font::systemFont(13), platform::Color::grayColor());
  unit->setTextAlignment(platform::TextAlignment::Left);
  unit->setText(platform::localizedString(unitKey));
  units_[column] = unit;
  addSubview(unit);
}

std::string MedalHeaderVIew::useContinuousDayText(int days) {
  return days == 0 ? "--" : platform::format("%d", {platform::Value(days)});
}

std::string MedalHeaderVIew::dayUnitKey(int days) { return days == 1 ? "medal_unit_day_one" : "medal_unit_day"; }

std::string MedalHeaderVIew::useTimeText(double seconds) {
  const double hours = std::max(0.1, seconds / 3600);
  if (hours <= kOneDecimalLimit) return platform::format("%.1f", {platform::Value(hours)});
  return platform::format("%d", {platform::Value(static_cast<int>(std::ceil(hours)))});
}

std::string MedalHeaderVIew::chargeDaysText(int days) {
  return days == 0 ? "--" : platform::format("%d/7", {platform::Value(days)});
}

int MedalHeaderVIew::getProgress() {
  const platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  // Weekdays Monday 1 to Sunday 7.
  const int sundayFirst = NSDateHelper::getComponents(now).weekday;
  const int weekday = sundayFirst == 1 ? 7 : sundayFirst - 1;
  ChargingHistory& history = ChargingHistory::sharedInstance();
  platform::Date end = now;
  int count = 0;
  for (int day = weekday; day >= 1; --day) {
    const platform::Date start = NSDateHelper::getWeekOfDay(day, now);
    std::optional<platform::Array> records = history.selectRecordsInDateRange(start, end);
    if (records && !records->empty()) ++count;
    end = start;
  }
  return count;
}
