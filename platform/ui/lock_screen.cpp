/*
 * Shows a lock screen in a window of its own, with a clock, the date, rows for arrived
 * notifications and a strip to slide for unlocking. Locking sends the application to the
 * background, saves the brightness and sets it to zero, then builds the window. A slide along the
 * strip or a tap on a row takes the window down and restores the brightness. One shared slot holds
 * the screen while it is up, and takeDown() empties it, so code that ends the lock must first hold
 * its own pointer to the screen.
 */
#include "platform/ui/lock_screen.h"

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch.h"

namespace platform {

namespace {

constexpr double kLockMargin = 12;
constexpr double kLockIconSize = 29;

// Labels take no touches themselves, so a touch on one reaches the lock screen, which works out
// what was hit.
std::shared_ptr<Label> lockLabel(const Font& font, const Color& color, TextAlignment alignment) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(Color::clearColor());
  label->setUserInteractionEnabled(false);
  return label;
}

// The template leaves the order of weekday, month and day to the locale; the fixed pattern serves
// when the locale yields no format.
std::string lockDateText(Date now) {
  DateFormatter formatter(dateFormatFromTemplate("EEEEMMMMd", Locale::current()).value_or("EEEE, MMMM d"));
  return formatter.stringFromDate(now);
}

// Five past three in the afternoon reads "15:05" or "3:05"; the 12-hour form carries no day-period
// mark.
std::string lockTimeText(Date now) {
  return DateFormatter(uses24HourClock(Locale::current()) ? "HH:mm" : "h:mm").stringFromDate(now);
}

}  // namespace

std::shared_ptr<LockScreen>& LockScreen::shown() {
  static auto* slot = [] {
    auto* made = new std::shared_ptr<LockScreen>;
    registerReset("ui.lock-screen", [made] {
      // Moving the pointer out empties the slot first and keeps the screen alive until takeDown()
      // has returned.
      if (std::shared_ptr<LockScreen> screen = std::move(*made)) screen->takeDown();
      made->reset();
    });
    return made;
  }();
  return *slot;
}

std::shared_ptr<LockScreen> LockScreen::current() { return shown(); }

LockScreen::LockScreen() : View(Screen::main().bounds()) {}

LockScreen::~LockScreen() = default;

void LockScreen::lock() {
  // A second lock would save the brightness of zero as the one to restore.
  if (isLocked()) return;
  Application::shared().enterBackground();
  std::shared_ptr<LockScreen> screen(new LockScreen());
  // The backlight goes off with the lock and comes back with the unlock.
  screen->brightnessBefore_ = Screen::main().brightness();
  Screen::main().setBrightness(0);
  shown() = screen;
  // Kept out of the constructor because build() calls shared_from_this(), which needs a shared
  // pointer to own the screen already.
  screen->build();
}

void LockScreen::unlock() {
  // This copy keeps the screen alive after takeDown() empties the slot, so its saved brightness
  // can still be read.
  std::shared_ptr<LockScreen> screen = current();
  if (!screen) return;
  screen->takeDown();
  Screen::main().setBrightness(screen->brightnessBefore_);
  Application::shared().enterForeground();
}

void LockScreen::build() {
  setBackgroundColor(Color::fromRGB255(16, 20, 30));
  time_ = lockLabel(Font::systemFont(64), Color::whiteColor(), TextAlignment::Center);
  date_ = lockLabel(Font::systemFont(17), Color::fromWhite(0.85), TextAlignment::Center);
  unlockHint_ = lockLabel(Font::systemFont(20), Color::fromWhite(0.75), TextAlignment::Center);
  unlockHint_->setText(localizedString("lock_screen_unlock", "slide to unlock"));
  for (const auto& part : {time_, date_, unlockHint_}) addSubview(part);
  window_ = std::make_shared<Window>(Screen::main().bounds());
  window_->setWindowLevel(kWindowLevel);
  window_->setBackgroundColor(Color::clearColor());
  // The window receives a shared pointer to the view that holds it, which is why takeDown() has to
  // release window_.
  window_->addSubview(shared_from_this());
  window_->setHidden(false);
  refreshClock();
  setNeedsLayout();
}

void LockScreen::refreshClock() {
  const Date now = Date::fromSince1970(nowSince1970());
  time_->setText(lockTimeText(now));
  date_->setText(lockDateText(now));
  const int second = Calendar().components(now).second;
  // Started anew each time to stay aligned with the minute: at 12:34:20 it waits 40 s, at second 0
  // a full 60. Fractions of a second are ignored, so the text can change up to a second late.
  clockTimer_.start(60 - second, false, [this](Timer&) { refreshClock(); });
}

std::shared_ptr<View> LockScreen::makeRow(const BannerContent& content) const {
  const double width = bounds().size.width - 2 * kLockMargin;
  // The y of 0 is provisional, as layoutSubviews() places the row. Rows are spaced by kRowHeight,
  // so a height 6 less leaves a gap between them.
  auto row = std::make_shared<View>(Rect(kLockMargin, 0, width, kRowHeight - 6));
  row->setBackgroundColor(Color::fromWhite(1, 0.12));
  row->layer().setCornerRadius(8);
  row->setUserInteractionEnabled(false);
  auto icon = std::make_shared<ImageView>(NotificationBanner::applicationIcon());
  icon->setFrame(Rect(10, 10, kLockIconSize, kLockIconSize));
  icon->layer().setCornerRadius(6);
  icon->setClipsToBounds(true);
  const double textLeft = 10 + kLockIconSize + 10;
  auto title = lockLabel(Font::boldSystemFont(14), Color::whiteColor(), TextAlignment::Left);
  title->setFrame(Rect(textLeft, 6, width - textLeft - 10, 18));
  title->setText(content.title);
  auto body = lockLabel(Font::systemFont(13), Color::whiteColor(), TextAlignment::Left);
  body->setFrame(Rect(textLeft, 24, width - textLeft - 10, 32));
  body->setNumberOfLines(2);
  body->setLineBreakMode(LineBreakMode::TruncateTail);
  body->setText(content.body);
  // The list type is spelled out because the parts have different pointer types, from which auto
  // could not deduce one.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{icon, title, body}) row->addSubview(part);
  return row;
}

void LockScreen::addNotification(BannerContent content, std::function<void()> opened) {
  std::shared_ptr<View> row = makeRow(content);
  addSubview(row);
  // Inserted at the front, so the newest notification is laid out at the top. The row was made
  // before the content is moved away.
  notifications_.insert(notifications_.begin(), Arrived{std::move(content), std::move(opened), row});
  setNeedsLayout();
}

void LockScreen::layoutSubviews() {
  const Size size = bounds().size;
  time_->setFrame(Rect(0, 40, size.width, 72));
  date_->setFrame(Rect(0, 112, size.width, 22));
  unlockHint_->setFrame(Rect(0, size.height - kUnlockStripHeight, size.width, kUnlockStripHeight));
  double y = kListTop;
  for (const Arrived& arrived : notifications_) {
    // Rows that would run into the unlock strip are left out of sight, as the phone scrolls them.
    arrived.row->setHidden(y + kRowHeight > size.height - kUnlockStripHeight);
    Rect frame = arrived.row->frame();
    frame.origin.y = y;
    arrived.row->setFrame(frame);
    // Advances for hidden rows too, so once one does not fit, the older ones below it are hidden
    // as well.
    y += kRowHeight;
  }
}

void LockScreen::touchesBegan(const TouchSet& touches, const Event&) {
  if (!touches.empty()) touchStart_ = touches.front()->locationInView(this);
}

void LockScreen::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.empty()) return;
  const Point end = touches.front()->locationInView(this);
  const double stripTop = bounds().size.height - kUnlockStripHeight;
  // Where the touch began decides: from the strip it can only unlock, and only by moving far
  // enough to the right. Elsewhere it must begin and end in the same visible row.
  if (touchStart_.y >= stripTop) {
    if (end.x - touchStart_.x >= kUnlockSlide) unlock();
    return;
  }
  for (const Arrived& arrived : notifications_) {
    if (arrived.row->isHidden() || !arrived.row->frame().contains(touchStart_) || !arrived.row->frame().contains(end)) {
      continue;
    }
    std::function<void()> opened = arrived.opened;
    // takeDown() empties the slot and releases the window, so this pointer keeps the screen alive
    // while the method still reads its members.
    std::shared_ptr<LockScreen> keep = current();
    takeDown();
    Screen::main().setBrightness(brightnessBefore_);
    // The application comes forward through the notification, as a tap on a banner brings it.
    if (opened) RunLoop::main().post(std::move(opened));
    return;
  }
}

// Leaves brightness and application state to the caller. It can run twice without harm, since it
// checks the window and clears the slot only if that still holds this screen.
void LockScreen::takeDown() {
  clockTimer_.stop();
  if (window_) window_->setHidden(true);
  window_.reset();
  std::shared_ptr<LockScreen>& slot = shown();
  if (slot.get() == this) slot.reset();
}

}  // namespace platform
