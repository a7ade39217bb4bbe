// Building the history page: the views its layout holds (title band, arrows, the hidden calendar
// area with its weekday labels, counts, type names and the tip), then the pager with the three
// month grids and the group of type buttons, in fixed frames for the 3.5- and 4-inch screens.

#include <string>
#include <vector>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "battery/history/history_view_controller.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/navigation_item.h"

namespace {

// The fallback covers a skin whose attributes for the key hold no colour.
platform::Color historySkinColor(const char* key, const platform::Color& fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(key)).value_or(fallback);
}

std::shared_ptr<platform::Label> historyLayoutLabel(const platform::Font& font, platform::TextAlignment alignment) {
  auto label = std::make_shared<platform::Label>();
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(font);
  label->setTextAlignment(alignment);
  return label;
}

// The colours the layout gives the counts before a skin says otherwise: those of the day rings.
platform::Color historyFullCycleColor() { return platform::Color::fromRGB255(86, 156, 224); }
platform::Color historyNormalColor() { return platform::Color::fromRGB255(161, 227, 1); }
platform::Color historyOverchargeColor() { return platform::Color::fromRGB255(229, 83, 75); }

// The names of a ";"-separated list.
std::vector<std::string> historyWeekdayNames(const std::string& list) {
  // "a;b" gives "a" from the loop, which moves start to 2, and "b" from the tail. An empty list
  // gives one empty name, and a trailing ";" adds an empty one at the end.
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
    names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  names.push_back(list.substr(start));
  return names;
}

}  // namespace

// The order matters: buildStaticViews makes the labels that the following steps dereference, and
// the grids must exist before configScrollFormView copies them. The view can load more than once,
// as a skin change unloads it.
void HistoryViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Makes form1_ the centre grid again on each load, to match the order in which aryCalendarForms_
  // is refilled.
  nCurrentPage_ = 0;
  buildStaticViews();
  applySkinColors();
  view()->setBackgroundColor(platform::Color::fromRGB255(47, 50, 57));
  navigationItem().setTitle(platform::localizedString("charging_history_title2"));
  labelTextFullCycle_->setText(platform::localizedString("charging_history_chargingtypename_full"));
  labelTextNormalCharging_->setText(platform::localizedString("charging_history_chargingtypename_normal"));
  labelTextOverCharging_->setText(platform::localizedString("charging_history_chargingtypename_overcharging"));
  labelTip_->setText(platform::localizedString("charging_history_tip"));
  labelTip_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  labelTip_->setNumberOfLines(0);
  // Finds its labels by tag through view(), so it has to follow the attaching of viewCalendar_ in
  // buildStaticViews.
  configWeekdayLabels();

  // A weak reference, because the controller owns the grids and a strong one back would keep both
  // alive. shared_from_this also requires the controller itself to be held by a shared_ptr.
  std::weak_ptr<HistoryCalendarFormDelegate> self =
      std::dynamic_pointer_cast<HistoryCalendarFormDelegate>(shared_from_this());
  // Every load makes new grids. They start 30 points down, the height of a weekday label, and span
  // x 10 to 310 as the seven labels do.
  for (std::shared_ptr<HistoryCalendarForm>* form : {&form1_, &form2_, &form3_}) {
    *form = std::make_shared<HistoryCalendarForm>(platform::Rect(10, 30, 300, 240));
    (*form)->setDelegate(self);
  }
  for (const std::shared_ptr<platform::Label>& count :
       {labelCountFullCycle_, labelCountNormalCharging_, labelCountOverCharging_}) {
    count->setText("0");
  }
  _invalidate();
  scheduleDelayLoadingDate();
  // The observation outlives an unloaded view, so a second load keeps the one it has and updates
  // are not delivered twice.
  if (!historyObservation_) historyObservation_ = ChargingHistoryUpdater::sharedInstance().observe(this);
  configScrollFormView();
  configButtonsGroup();
  auto swipeBack = UtilityHelper::swipLeft(this, "swipeRight", [this](platform::GestureRecognizer&) { swipeRight(); });
  // The delegate's shouldReceiveTouch turns down touches over the calendar, so this recogniser
  // works on the rest of the page.
  swipeBack->setDelegate(std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(shared_from_this()));
  platform::addGestureRecognizer(*view(), swipeBack);
}

// Creates the views and leaves the frames of the tip, the counts, the type names and the buttons
// to configButtonsGroup. Sibling views are stacked in the order they are added, later ones on top.
void HistoryViewController::buildStaticViews() {
  platform::View& root = *view();
  labelCalendarFormTitle_ = historyLayoutLabel(platform::Font::boldSystemFont(17), platform::TextAlignment::Center);
  labelCalendarFormTitle_->setFrame(platform::Rect(50, 6, 220, 30));
  if (!common::isIos5Later()) labelCalendarFormTitle_->setFont(platform::Font::systemFont(14));
  root.addSubview(labelCalendarFormTitle_);
  leftArrowButton_ = std::make_shared<platform::Button>(platform::Rect(10, 6, 30, 30));
  // Mirrors the left arrow on a 320-point width: 320 - 280 - 30 leaves the same margin of 10.
  rightArrowButton_ = std::make_shared<platform::Button>(platform::Rect(280, 6, 30, 30));
  leftArrowButton_->setImage(UIImage_Skin::imageForName("history_arrow_left.png"), platform::ControlState::kNormal);
  rightArrowButton_->setImage(UIImage_Skin::imageForName("history_arrow_right.png"), platform::ControlState::kNormal);
  leftArrowButton_->addTarget(
      this, "onButtonLeftArrow:", [this](platform::Control&) { onButtonLeftArrow(); },
      platform::ControlEvent::kTouchUpInside);
  rightArrowButton_->addTarget(
      this, "onButtonRightArrow:", [this](platform::Control&) { onButtonRightArrow(); },
      platform::ControlEvent::kTouchUpInside);
  root.addSubview(leftArrowButton_);
  root.addSubview(rightArrowButton_);

  // The height chosen here must equal the pager's in configScrollFormView, or swipes would be
  // recognised over a different area from the one the user sees.
  const bool tall = common::isIphone5orTouch5();
  // The calendar area: hidden behind the pager, its bounds are where the swipe recogniser listens.
  viewCalendar_ = std::make_shared<platform::View>(platform::Rect(0, 42, 320, tall ? 280 : 230));
  viewCalendar_->layer().setBorderWidth(2);
  // The 89.0 and 15.0 keep the divisions in floating point; as integers both would come to 0.
  viewCalendar_->layer().setBorderColor(platform::Color::fromWhite(89.0 / 255, 15.0 / 255));
  for (int day = 0; day < 7; ++day) {
    weekdayLabels_[day] = historyLayoutLabel(platform::Font::named("Arial", 11), platform::TextAlignment::Center);
    // Seven columns share 300 points, about 42.86 each: day 3 starts at 10 + 128.57 = 138.57 and
    // day 6 ends at 310.
    weekdayLabels_[day]->setFrame(platform::Rect(10 + day * 300.0 / 7, 0, 300.0 / 7, 30));
    weekdayLabels_[day]->setTag(kWeekdayLabelFirstTag + day);
    viewCalendar_->addSubview(weekdayLabels_[day]);
  }
  root.addSubview(viewCalendar_);
  calenderBgView_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("history_calendar_bottom.png"));
  root.addSubview(calenderBgView_);

  labelTip_ = historyLayoutLabel(platform::Font::systemFont(13), platform::TextAlignment::Center);
  root.addSubview(labelTip_);
  const platform::Font countFont = platform::Font::named("Gotham Rounded", 25);
  const platform::Font nameFont = platform::Font::systemFont(13);
  labelCountFullCycle_ = historyLayoutLabel(countFont, platform::TextAlignment::Center);
  labelCountNormalCharging_ = historyLayoutLabel(countFont, platform::TextAlignment::Center);
  labelCountOverCharging_ = historyLayoutLabel(countFont, platform::TextAlignment::Center);
  // Set before applySkinColors runs, which replaces a count's colour just when the skin has one
  // for it.
  labelCountFullCycle_->setTextColor(historyFullCycleColor());
  labelCountNormalCharging_->setTextColor(historyNormalColor());
  labelCountOverCharging_->setTextColor(historyOverchargeColor());
  labelTextFullCycle_ = historyLayoutLabel(nameFont, platform::TextAlignment::Center);
  labelTextNormalCharging_ = historyLayoutLabel(nameFont, platform::TextAlignment::Center);
  labelTextOverCharging_ = historyLayoutLabel(nameFont, platform::TextAlignment::Center);
  // The labels must exist by now, since makeTypeButton puts them inside the button. The buttons
  // themselves join the page later, in configButtonsGroup.
  buttonFullCycle_ = makeTypeButton(kButtonFullCycleTag, labelCountFullCycle_, labelTextFullCycle_);
  buttonNormalCharging_ = makeTypeButton(kButtonNormalTag, labelCountNormalCharging_, labelTextNormalCharging_);
  buttonOverCharging_ = makeTypeButton(kButtonOverChargingTag, labelCountOverCharging_, labelTextOverCharging_);
}

std::shared_ptr<platform::Button> HistoryViewController::makeTypeButton(int tag,
                                                                        const std::shared_ptr<platform::Label>& count,
                                                                        const std::shared_ptr<platform::Label>& name) {
  auto button = std::make_shared<platform::Button>();
  button->setTag(tag);
  // A tapped button stays down while its tip shows.
  button->setBackgroundImage(UIImage_Skin::imageForName("history_type_button_selected.png"),
                             platform::ControlState::kDisabled);
  button->addSubview(count);
  button->addSubview(name);
  button->addTarget(
      this, "onTypeButton:",
      [this, tag](platform::Control& sender) {
        // The cast holds because this closure is registered on the button made above and nowhere
        // else.
        auto& pressed = static_cast<platform::Button&>(sender);
        // The tag was captured when the button was made, so one shared closure form serves three
        // buttons and at most one of these tests succeeds.
        if (tag == kButtonFullCycleTag) onButtonFullCycle(pressed);
        if (tag == kButtonNormalTag) onButtonNormal(pressed);
        if (tag == kButtonOverChargingTag) onButtonOverCharging(pressed);
      },
      platform::ControlEvent::kTouchUpInside);
  return button;
}

// Works on labels that already exist and changes nothing but their text colours. The title colour
// also serves the three type names, while the weekday labels are black under any skin.
void HistoryViewController::applySkinColors() {
  const platform::Color title = historySkinColor("KEY_TEXT_HISTORY_FormTitleColor", platform::Color::whiteColor());
  const platform::Color tip = historySkinColor("KEY_TEXT_HISTORY_TipColor", platform::Color::whiteColor());
  labelCalendarFormTitle_->setTextColor(title);
  for (const std::shared_ptr<platform::Label>& weekday : weekdayLabels_) {
    weekday->setTextColor(platform::Color::blackColor());
  }
  for (const std::shared_ptr<platform::Label>& name :
       {labelTextFullCycle_, labelTextNormalCharging_, labelTextOverCharging_}) {
    name->setTextColor(title);
  }
  labelTip_->setTextColor(tip);
  // Pairs a skin key with its label for the loop below. The bare pointers last for this call, as
  // the members keep the labels alive.
  const struct {
    const char* key;
    platform::Label* label;
  } counts[] = {{"KEY_TEXT_HISTORY_LabelCountFullCycle", labelCountFullCycle_.get()},
                {"KEY_TEXT_HISTORY_LabelCountNormalCharging", labelCountNormalCharging_.get()},
                {"KEY_TEXT_HISTORY_LabelCountOverCharging", labelCountOverCharging_.get()}};
  for (const auto& count : counts) {
    const std::optional<platform::Color> skinned =
        SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(count.key));
    // No fallback here, unlike historySkinColor: a count without a skin colour keeps the one
    // buildStaticViews gave it.
    if (skinned) count.label->setTextColor(*skinned);
  }
}

void HistoryViewController::configWeekdayLabels() {
  const std::vector<std::string> names = historyWeekdayNames(platform::localizedString("calendar_weekdays"));
  // Stops at the shorter of seven labels and the names found, so a short translation leaves the
  // last labels unset and surplus names are ignored.
  for (int day = 0; day < 7 && day < static_cast<int>(names.size()); ++day) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kWeekdayLabelFirstTag + day))) {
      label->setText(names[day]);
      label->setFont(platform::Font::named("Arial", 11));
    }
  }
}

void HistoryViewController::configScrollFormView() {
  // Index 0 is the centre grid at the start, 1 holds the next month and 2 the previous one.
  // Turning a month moves nCurrentPage_ round these three.
  aryCalendarForms_ = {form1_, form2_, form3_};
  const bool tall = common::isIphone5orTouch5();
  svForm_ = std::make_shared<CalendarFormScrollView>(platform::Rect(0, 42, 320, tall ? 280 : 230));
  std::shared_ptr<HistoryViewController> self = std::dynamic_pointer_cast<HistoryViewController>(shared_from_this());
  svForm_->setDataource(std::static_pointer_cast<CalendarFormScrollViewDatasource>(self));
  svForm_->setDelegate(std::static_pointer_cast<CalendarFormScrollViewDelegate>(self));
  // The weekday labels inside are hidden with it. Its frame stays in place, and that is what the
  // touch tests measure against.
  viewCalendar_->setHidden(true);
  view()->addSubview(svForm_);
  // On the short screen the pager ends at 42 + 230 = 272, so this strip starts 17 points above
  // that edge; on the tall one, 310 against 322. The pager was added later and lies over it.
  calenderBgView_->setFrame(platform::Rect(0, tall ? 310 : 255, common::screenWidth(), 35));
}

void HistoryViewController::configButtonsGroup() {
  const bool tall = common::isIphone5orTouch5();
  const double height = tall ? 82 : 61;
  // For a height of 480 the group starts at 480 - 61 - 64 = 355. The tip is placed from this value
  // below, so moving the group moves both.
  vButtonsGroup_ = std::make_shared<platform::View>(
      platform::Rect(0, common::screenHeight() - height - 64, common::screenWidth(), height));
  // The widths 107, 106 and 107 add up to 320, so the buttons meet without a gap or a fraction of
  // a point.
  buttonFullCycle_->setFrame(platform::Rect(0, 0, 107, height));
  buttonNormalCharging_->setFrame(platform::Rect(107, 0, 106, height));
  buttonOverCharging_->setFrame(platform::Rect(213, 0, 107, height));
  for (const std::shared_ptr<platform::Label>& count :
       {labelCountFullCycle_, labelCountNormalCharging_, labelCountOverCharging_}) {
    // Given in the button's own coordinates: 23 + 60 / 2 = 53 is about the middle of a 107-point
    // button. The lower edge, 71 of 82 or 59 of 61, must stay within the button's height.
    count->setFrame(platform::Rect(23, tall ? 35 : 23, 60, 36));
  }
  for (const std::shared_ptr<platform::Label>& name :
       {labelTextFullCycle_, labelTextNormalCharging_, labelTextOverCharging_}) {
    name->setFrame(platform::Rect(12, tall ? 10 : 5, 83, 21));
  }
  for (const std::shared_ptr<platform::Button>& button :
       {buttonFullCycle_, buttonNormalCharging_, buttonOverCharging_}) {
    button->setEnabled(true);
    vButtonsGroup_->addSubview(button);
  }
  view()->addSubview(vButtonsGroup_);
  // With the group at 355 the tip runs from 295 to 331, just under the calendar's bottom strip,
  // which ends at 255 + 35 = 290.
  labelTip_->setFrame(platform::Rect(5, vButtonsGroup_->frame().origin.y - 60, 311, 36));
  vLine_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 320, 1));
  vLine_->setImage(UIImage_Skin::imageForName("device_info_sep_line.png"));
  // Added after the buttons so that it is drawn over their top edge.
  vButtonsGroup_->addSubview(vLine_);
}
