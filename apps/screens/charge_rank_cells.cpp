/*
 * Builds and fills the rows of the rank list. ChargeRankCell makes its views once, in its
 * constructor, and fillCellWithAppRankItem overwrites them for whichever app the reused row shows
 * next, using static helpers that turn record fields into texts, a level and an icon name. The
 * running time has to be set before the views to its right, because their positions follow its
 * measured width. NotifyMessageCell gets its texts through setters, while LoadingMessageCell is
 * complete once constructed. The rows share the helpers for labels and skin backgrounds.
 */
#include "apps/screens/charge_rank_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/object_extensions.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/web_image_views.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/net/image_cache.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/rich_text_label.h"

namespace {

constexpr double kRankCellWidth = 320;
constexpr double kRankCellIconRadius = 7.5;
constexpr int kRankCellMaxMinutes = 59940;  // 999 hours
constexpr int kRankCellMaxHours = 999;

// This is white at reduced opacity, not a grey tone: 142 gives 142 / 255, about 0.56, so the
// skin's background shows through the text.
platform::Color rankCellGrey(int white) { return platform::Color::fromRGB255(255, 255, 255, white / 255.0); }

std::shared_ptr<platform::Label> rankCellLabel(const platform::Rect& frame, const platform::Font& font,
                                               const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(font);
  label->setTextColor(color);
  return label;
}

// Without a name the view starts empty, for pictures that come from the skin or change with each
// app.
std::shared_ptr<platform::ImageView> rankCellImage(const platform::Rect& frame, const char* name = nullptr) {
  auto view = std::make_shared<platform::ImageView>(frame);
  if (name) view->setImage(platform::Image::namedOrPlaceholder(name));
  return view;
}

// A picture the skin does not have leaves that background unset. The fixed 10-point caps keep a
// picture's edges undistorted when it is stretched over the row, and the cell's own colour is
// cleared so that it does not tint the picture.
void setSkinBackgrounds(platform::TableViewCell& cell, const char* normal, const char* selected) {
  if (auto image = UIImage_Skin::imageForName(normal)) {
    cell.setBackgroundView(std::make_shared<platform::ImageView>(image->stretchable(10, 10)));
  }
  if (auto image = UIImage_Skin::imageForName(selected)) {
    cell.setSelectedBackgroundView(std::make_shared<platform::ImageView>(image->stretchable(10, 10)));
  }
  cell.setBackgroundColor(platform::Color::clearColor());
}

// Width of a text in a font plus 6 points of air.
double rankCellTextWidth(const std::string& text, const platform::Font& font) {
  return text.empty() ? 6 : platform::measureText(text, font).width + 6;
}

}  // namespace

ChargeRankCell::ChargeRankCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kRankCellWidth, kRowHeight));
  setSkinBackgrounds(*this, "state_cell_separator.png", "list_cell_bg_selected.png");
  buildViews();
}

void ChargeRankCell::buildViews() {
  upFlag_ = rankCellImage(platform::Rect(0, 65, kRankCellWidth, 11));
  // This picture belongs to the skin, so it is set here rather than by name through rankCellImage,
  // which looks among the application's images.
  upFlag_->setImage(UIImage_Skin::imageForName("up.png"));
  upFlag_->setContentMode(platform::ContentMode::Center);
  iconView_ = rankCellImage(platform::Rect(10, 12, 44, 44));
  nameLabel_ = rankCellLabel(platform::Rect(62, 13, 140, 18), platform::Font::boldSystemFont(16), platform::Color::whiteColor());
  timeIcon_ = rankCellImage(platform::Rect(62, 40, 17, 17), "AppRankTimeIcon.png");
  timeLabel_ = rankCellLabel(platform::Rect(82, 43, 100, 17), platform::Font::systemFont(12), rankCellGrey(142));
  capIcon_ = rankCellImage(platform::Rect(160, 39, 17, 17), "AppRankCapIcon.png");
  drainLabel_ = rankCellLabel(platform::Rect(176, 43, 98, 17), platform::Font::systemFont(12), rankCellGrey(142));
  levelBg_ = rankCellImage(platform::Rect(231.5, 20, 80, 8), "level_bg.png");
  levelBar_ = rankCellImage(platform::Rect(233, 21.25, 77, 5));
  levelLabel_ = rankCellLabel(platform::Rect(214.5, 43, 90, 17), platform::Font::boldSystemFont(12), rankCellGrey(118));
  levelLabel_->setTextAlignment(platform::TextAlignment::Right);
  // The views with tag 0 are fixed decoration that no fill changes; the others carry a tag from
  // the Tag enum.
  const std::pair<std::shared_ptr<platform::View>, int> views[] = {
      {upFlag_, kUpFlagTag}, {iconView_, kIconTag},     {nameLabel_, kNameTag},   {timeIcon_, 0},
      {timeLabel_, kTimeTag}, {capIcon_, kCapIconTag},  {drainLabel_, kDrainTag}, {levelBg_, 0},
      {levelBar_, kLevelBarTag}, {levelLabel_, kLevelTextTag}};
  for (const auto& [view, tag] : views) {
    view->setTag(tag);
    contentView()->addSubview(view);
  }
}

// Repeating this changes nothing, whereas each DisplayUpFlag call flips the flag. To be sure the
// flag ends up shown, hide it first and then call DisplayUpFlag.
void ChargeRankCell::HideUpFlag() { upFlag_->setHidden(true); }

void ChargeRankCell::DisplayUpFlag() { upFlag_->setHidden(!upFlag_->isHidden()); }

// The results are keys into the app record, so their spelling and mixed case must match the data.
// The first preferred language is lowercased before comparing, so "zh-Hans" gives "Cn". The list
// of preferred languages must not be empty, as front() is read unchecked.
std::string ChargeRankCell::getPreferredLanguageSimple() {
  if (LanguageCheck::isJanpanese()) return "ja";
  std::string first = platform::Languages::preferred().front();
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (first == "zh-hans") return "Cn";
  if (first == "zh-hant") return "tw";
  return "en";
}

std::string ChargeRankCell::_getLabelText(const platform::Value& record) {
  std::string name = record[getPreferredLanguageSimple()].stringValue();
  return name.empty() ? record["en"].stringValue() : name;
}

// Below an hour the figure is at least 1, so a process that has just started, or whose start lies
// ahead of the clock, reads 1 minute. From 60 minutes on there are two figures: 125 minutes give 2
// and 5, and 120 give 2 and 1, since the minutes never drop below 1 there either. From 59940
// minutes on the text stays at 999 hours.
std::string ChargeRankCell::_getRunningTime(const platform::Value& process) {
  const platform::Value start = process["ProcessStartTime"];
  if (!start.isDate()) return platform::localizedString("proc_running_time3");
  const int minutes = static_cast<int>((platform::nowSince1970() - start.date().since1970()) / 60);
  if (minutes < 60) return platform::format(platform::localizedString("proc_running_time2"), {std::max(minutes, 1)});
  if (minutes < kRankCellMaxMinutes) {
    return platform::format(platform::localizedString("proc_running_time"), {minutes / 60, std::max(minutes % 60, 1)});
  }
  return platform::format(platform::localizedString("proc_running_time4"), {kRankCellMaxHours});
}

// The result becomes part of a picture name, AppRankLevel1 to AppRankLevel5, so it must stay in
// that range: 7 gives 5, 3 stays 3 and 0 gives 2.
int ChargeRankCell::displayLevel(const platform::Value& record) {
  const int level = NSObject_CvnExtension::toInt(record["l"], 0);
  return level > 5 ? 5 : level < 1 ? 2 : level;
}

// The unit key follows the figure as "%.2f" prints it, read back in single precision: 1.5 is 150
// hundredths (one decimal), 1.0 is 100 (none), 1.67 is 166 (two).
std::string ChargeRankCell::drainText(const platform::Value& record) {
  double figure = record["ph"].doubleValue();
  if (!NSObject_CvnExtension::toBool(record["sys"])) figure /= 60;
  // Figures below 1 are raised to 1: a user app's "ph" of 30 gives 30 / 60 = 0.5 and shows as 1,
  // while 90 gives 1.5.
  const double shown = figure < 1.0 ? 1.0 : figure;
  char printed[64];
  // A figure too long for the buffer is cut to 63 characters. The digits left still read as more
  // than a float can hold, so 1e300 arrives at the bound below as infinity.
  std::snprintf(printed, sizeof printed, "%.2f", shown);
  const float scaled = std::strtof(printed, nullptr) * 100;
  // A figure past what an int holds (a server's 1e300) counts as whole.
  const int hundredths = scaled < 2e9f ? static_cast<int>(scaled) : 0;
  // The test for whole figures must come first, since every multiple of 100 is also one of 10: 100
  // takes the first key, 150 the second and 166 the last.
  const char* key = hundredths % 100 == 0 ? "proc_running_ma3" : hundredths % 10 == 0 ? "proc_running_ma2" : "proc_running_ma";
  return platform::format(platform::localizedString(key), {shown});
}

// The shipped system-app list gives its apps no icon address: their pictures are the
// application's own, under the process name.
std::string ChargeRankCell::systemAppIconName(const AppRankItem& item) {
  // The running process's own name comes first; the record's "p" serves when that is empty. A
  // process named Foo gives AppRankSystemIcon_Foo.png.
  std::string process = item.runningInfo()["ProcessName"].stringValue();
  if (process.empty()) process = item.info()["p"].stringValue();
  return process.empty() ? std::string() : "AppRankSystemIcon_" + process + ".png";
}

void ChargeRankCell::fillIcon(const AppRankItem& item, bool systemApp) {
  const platform::Value& record = item.info();
  // A load still under way for the app this row showed before must not land on this one.
  platform::ImageCache::shared().cancel(iconView_.get());
  // Cleared at once, so a reused row does not show the previous app's icon while the new one
  // loads, or when there is none to load.
  iconView_->setImage(nullptr);
  // A reused cell may come from a user app: every fill sets the icon's layer afresh.
  platform::Layer& layer = iconView_->layer();
  // A user app's icon gets its rounded corners here, with masking to cut the picture to them; a
  // system app's picture is shown uncut.
  layer.setCornerRadius(systemApp ? 0 : kRankCellIconRadius);
  layer.setMasksToBounds(!systemApp);
  layer.setShadowColor(platform::Color::blackColor());
  layer.setShadowOffset(systemApp ? platform::Size(0, 0) : platform::Size(0, 2));
  const std::string* url = record["lo"].asText();
  // The application's own picture is used only for a system app without an address, with the
  // skin's iconMask.png if there is no such picture. A system app that has an address loads it as
  // a user app does. A user app whose "lo" is not text keeps an empty icon.
  if (systemApp && (!url || url->empty())) {
    std::shared_ptr<platform::Image> icon = platform::Image::named(systemAppIconName(item));
    iconView_->setImage(icon ? icon : UIImage_Skin::imageForName("iconMask.png"));
  } else if (url) {
    UIImageView_MyWebCache::setImageWithURL(iconView_, *url, UIImage_Skin::imageForName("iconMask.png"));
  }
}

void ChargeRankCell::fillCellWithAppRankItem(const AppRankItem& item) {
  const platform::Value& record = item.info();
  const int level = displayLevel(record);
  std::string name = _getLabelText(record);
  // A record whose name is the text "0" shows a localized text in its place.
  nameLabel_->setText(name == "0" ? platform::localizedString("APPRank_showAppName") : name);
  timeLabel_->setText(_getRunningTime(item.runningInfo()));
  platform::Rect cap = capIcon_->frame();
  // Must follow the setText above, as it measures the label's current text. If that is 60 points
  // wide, the icon goes to 82 + 60 + 6 = 148 and the drain label to 148 + 17 + 3 = 168.
  cap.origin.x = timeLabel_->frame().origin.x + rankCellTextWidth(timeLabel_->text(), timeLabel_->font());
  capIcon_->setFrame(cap);
  platform::Rect drain = drainLabel_->frame();
  drain.origin.x = cap.origin.x + cap.size.width + 3;
  drainLabel_->setFrame(drain);
  // Kept as a member because levelBarImageName reports which picture the bar shows.
  levelBarImageName_ = "AppRankLevel" + std::to_string(level);
  levelBar_->setImage(platform::Image::namedOrPlaceholder(levelBarImageName_));
  levelLabel_->setText(platform::format(platform::localizedString("usage_level"), {level}));
  fillIcon(item, NSObject_CvnExtension::toBool(record["sys"]));
  drainLabel_->setText(drainText(record));
}

NotifyMessageCell::NotifyMessageCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kRankCellWidth, ChargeRankCell::kRowHeight));
  // The normal and selected backgrounds are the same picture, so touching the tip row does not
  // change its look.
  setSkinBackgrounds(*this, "apprank_list_bg.png", "apprank_list_bg.png");
  labelTitle_ = std::make_shared<platform::RichTextLabel>(platform::Rect(10, 5, 200, 20));
  labelTitle_->setBackgroundColor(platform::Color::clearColor());
  labelTitle_->setFont(platform::Font::boldSystemFont(15));
  labelTitle_->setTextColor(platform::Color::whiteColor());
  labelDes_ = rankCellLabel(platform::Rect(10, 28, 300, 40), platform::Font::systemFont(13), platform::Color::whiteColor());
  labelDes_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  labelDes_->setNumberOfLines(2);
  contentView()->addSubview(labelTitle_);
  contentView()->addSubview(labelDes_);
}

void NotifyMessageCell::setTitle(const std::string& markup) { labelTitle_->setMarkup(markup); }

void NotifyMessageCell::setTitleColor(const platform::Color& color) { labelTitle_->setTextColor(color); }

void NotifyMessageCell::setDes(const std::string& text) { labelDes_->setText(text); }

// Hands the base class no reuse identifier, unlike the other two cells. Everything the row shows
// is set here, so it needs no fill step.
LoadingMessageCell::LoadingMessageCell() {
  setFrame(platform::Rect(0, 0, kRankCellWidth, ChargeRankCell::kRowHeight));
  setSkinBackgrounds(*this, "state_cell_separator.png", "kAppMarketCellBackgroundForListSelected.png");
  // The indicator spans 90 to 110, so both starting points leave the text clear of it: 7 points
  // away, or 30 in Japanese.
  const double x = LanguageCheck::isJanpanese() ? 140 : 117;
  label_ = rankCellLabel(platform::Rect(x, 28, 85, 21), platform::Font::systemFont(17), platform::Color::whiteColor());
  UtilityHelper::marketSetCommonLabelTextColorAndShadowColor(*label_);
  // Comes after the common helper so that the skin's own title colour wins; white is used when no
  // colour can be read from the skin.
  label_->setTextColor(SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_LastTableViewCell_title"))
                           .value_or(platform::Color::whiteColor()));
  label_->setText(platform::localizedString("now_loading"));
  // 85 points hold the text in the phone's font, not in every language in ours: the label grows
  // to the right, where the row is empty, rather than cutting its text.
  platform::Rect frame = label_->frame();
  // Needs the font and text already set. The width only ever grows: a text of 92.3 points widens
  // the label to 93, and one of 60 leaves it at 85. Rounding up keeps a fraction of a point from
  // cutting the last letter.
  frame.size.width = std::max(frame.size.width, std::ceil(platform::measureText(label_->text(), label_->font()).width));
  label_->setFrame(frame);
  indicator_ = std::make_shared<platform::ActivityIndicatorView>(platform::Rect(90, 29, 20, 20),
                                                                 platform::ActivityIndicatorStyle::White);
  indicator_->startAnimating();
  contentView()->addSubview(label_);
  contentView()->addSubview(indicator_);
}
