/*
 * Lays out and animates one row of the message list: an icon on a vertical line, a title, a time
 * and a wrapped text. A row is filled by configCellWithMessageItem, which leaves it in a closed
 * look, and becomes visible through restoreNormalState or its animated form. Measuring and layout
 * share contentWidth, so the height the table is told and the frames in the row agree, in editing
 * mode as well. Deletion is a chain of steps, from a cover sweeping the row to an icon flying off,
 * and it ends with a notification.
 */
#include "messages/screens/message_item_cell.h"

#include <cmath>
#include <memory>
#include <string>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "messages/center/messages_item.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/net/image_cache.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/home/function_direction_table_view.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kMessageRowTitleTop = 6;
constexpr double kMessageRowLineHeight = 18;
constexpr double kMessageRowTimeWidth = 100;
// The title and the time share this width: resizeUi gives the title what the time's text leaves,
// less one point.
constexpr double kMessageRowTitleSpan = 252;
constexpr double kMessageRowDotSide = 4.4;
constexpr double kSecondsPerMessageDay = 86400;
// How far the flying icon's curve bows out to the left, and how small the icon ends.
constexpr double kFlightBow = 100;
constexpr double kFlightEndScale = 0.1;

Color messageRowSlate() { return Color::fromRGB255(48, 50, 58); }

// The rows' two date formats, made again only when the zone or the locale changed: an ICU
// formatter costs more to make than a whole row to lay out.
struct MessageRowFormatters {
  std::string zoneName;
  std::string localeIdentifier;
  std::unique_ptr<platform::DateFormatter> clock;
  std::unique_ptr<platform::DateFormatter> date;
};

// Both formatters are replaced together, and the names they were made for are kept beside them for
// the next comparison. The returned reference stays valid, but the formatters in it may be
// replaced by a later call, so callers use them at once.
MessageRowFormatters& messageRowFormatters() {
  static auto* formatters = new MessageRowFormatters();  // never destroyed: used until exit
  const std::string zone = platform::TimeZone::local().name();
  const std::string locale = platform::Locale::current().identifier();
  if (!formatters->clock || formatters->zoneName != zone || formatters->localeIdentifier != locale) {
    formatters->zoneName = zone;
    formatters->localeIdentifier = locale;
    formatters->clock = std::make_unique<platform::DateFormatter>("HH:mm");
    formatters->date = std::make_unique<platform::DateFormatter>("yy-M-d");
  }
  return *formatters;
}

// Centres a square on the vertical line, one point below the row's middle. In a row 60 high the
// centre is at 31, so the dot of side 4.4 starts at y 28.8.
Rect iconFrameAt(double side, double rowHeight) {
  const double centerY = rowHeight / 2 + 1;
  return Rect(MessageItemCell::kIconCenterX - side / 2, centerY - side / 2, side, side);
}

}  // namespace

// Builds the views once; a reused cell only gets new contents and frames. The frames here assume a
// row 60 high and are corrected by resizeUi. The order of adding matters: the cover for deletion
// lies above the line but below the icon, so the icon stays visible while the cover sweeps the
// row.
MessageItemCell::MessageItemCell()
    : TableViewCell(platform::TableViewCellStyle::Subtitle, kReuseIdentifier) {
  setFrame(Rect(0, 0, 320, 60));
  setBackgroundView(std::make_shared<platform::ImageView>(
      platform::Image::named("state_cell_separator.png")->stretchable(12, 4)));
  setSelectedBackgroundView(std::make_shared<platform::ImageView>(
      platform::Image::named("list_cell_bg_selected.png")->stretchable(12, 4)));
  setBackgroundColor(messageRowSlate());
  line_ = std::make_shared<platform::ImageView>(Rect(kIconCenterX - 0.5, 0, 1, 60));
  line_->setImage(platform::Image::named("longstring.png"));
  line_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  contentView()->addSubview(line_);
  deleteShaddowView_ = std::make_shared<platform::View>(Rect(0, 0, 58, 59));
  deleteShaddowView_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(deleteShaddowView_);
  messageIcon_ = std::make_shared<platform::ImageView>(iconFrameAt(kMessageRowDotSide, 60));
  contentView()->addSubview(messageIcon_);
  titleLabel_ = std::make_shared<platform::Label>(Rect(kTextLeft, kMessageRowTitleTop, 150, kMessageRowLineHeight));
  titleLabel_->setFont(platform::Font::systemFont(kTitleFontSize));
  messageLabel_ = std::make_shared<platform::Label>(Rect(kTextLeft, kContentTop, kContentWidth, 20));
  messageLabel_->setFont(platform::Font::systemFont(kContentFontSize));
  // No limit on lines: font, width and wrapping match those in caleMessageSize, so the label needs
  // just the height measured there.
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  messageLabel_->setShadowColor(Color::blackColor());
  messageLabel_->setShadowOffset(platform::Size(0.8, 0.8));
  messageTimeLabel_ = std::make_shared<platform::Label>(Rect(206, kMessageRowTitleTop, kMessageRowTimeWidth,
                                                             kMessageRowLineHeight));
  messageTimeLabel_->setFont(platform::Font::systemFont(kContentFontSize));
  messageTimeLabel_->setTextAlignment(platform::TextAlignment::Right);
  for (const auto& label : {titleLabel_, messageLabel_, messageTimeLabel_}) {
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(Color::whiteColor());
    contentView()->addSubview(label);
  }
}

// Loads are registered under this cell's address, so a pending one is withdrawn before the address
// becomes invalid.
MessageItemCell::~MessageItemCell() { platform::ImageCache::shared().cancel(this); }

// Gives the clock time for today, a number of days for earlier dates, the plain date for times in
// the future, and nothing for a value that is not a date. At 10:00 local time 36000 seconds of the
// day have passed: an age of 30000 shows the clock, 40000 gives 1 day and 100000 gives 2, since
// each started span of 24 hours counts.
std::string MessageItemCell::timeToString(const platform::Value& date) {
  if (!date.isDate()) return "";
  const platform::Date when = date.date();
  const double now = platform::nowSince1970();
  // Shifted by the zone's offset so that the remainder after whole days counts from local
  // midnight, not from midnight in GMT.
  const double local = now + platform::TimeZone::local().secondsFromGMT(platform::Date::fromSince1970(now));
  const double secondsToday = std::floor(local - std::floor(local / kSecondsPerMessageDay) * kSecondsPerMessageDay);
  const double age = now - when.since1970();
  if (age < 0) return messageRowFormatters().date->stringFromDate(when);
  if (age <= secondsToday) return messageRowFormatters().clock->stringFromDate(when);
  const long days = static_cast<long>(std::ceil(age / kSecondsPerMessageDay));
  return platform::format(platform::localizedString("timerformatBeforeDay"), {days});
}

// Editing narrows the text, by an amount that depends on the language. The row's height follows
// from this width, so the same message can need a taller row while editing.
double MessageItemCell::contentWidth() const {
  if (!isEditing()) return kContentWidth;
  return LanguageCheck::isChinese() ? 205 : 185;
}

platform::Size MessageItemCell::caleMessageSize(const platform::Value& message) const {
  const std::string content = MessagesItem::getMessageContent(message);
  if (content.empty()) return platform::Size(0, 0);
  return platform::measureText(content, platform::Font::systemFont(kContentFontSize),
                               platform::Size(contentWidth(), 0), platform::LineBreakMode::WordWrap);
}

double MessageItemCell::caleCellHeight(const platform::Value& message) const {
  // Rounded up so that a fraction of a point does not cut the last line: a text 32.2 high gets 33.
  // A message without text has only the fixed part.
  return std::ceil(caleMessageSize(message).height) + kHeightBesideContent;
}

// The order matters: resizeUi measures the time label's text, so the texts are set first, and the
// icon is centred by the content view's height, which resizeUi sets. Afterwards the texts are
// transparent, and the row shows them only once restoreNormalState has run.
void MessageItemCell::configCellWithMessageItem(const platform::Value& message) {
  message_ = message;
  titleLabel_->setText(MessagesItem::getMessageTitle(message));
  messageLabel_->setText(MessagesItem::getMessageContent(message));
  messageTimeLabel_->setText(timeToString(MessagesItem::date(message)));
  messageIcon_->setImage(MessagesItem::icon(message));
  if (MessagesItem::type(message) == MessageType::Push) loadPushIcon(message);
  resizeUi(message);
  // The look before the entrance: a dot of an icon and no texts, which restoreNormalState opens up.
  messageIcon_->setFrame(iconFrameAt(kMessageRowDotSide, contentView()->frame().size.height));
  for (const auto& label : {titleLabel_, messageLabel_, messageTimeLabel_}) label->setAlpha(0);
}

void MessageItemCell::loadPushIcon(const platform::Value& message) {
  // Withdraws the load for the message shown before, even if the new one turns out to have no
  // usable address.
  platform::ImageCache::shared().cancel(this);
  const platform::Value url = MessagesItem::iconUrl(message);
  if (!url.isText() || url.text().find("://") == std::string::npos) return;
  std::weak_ptr<platform::View> alive = weak_from_this();
  // Decoded for the icon's side once open, not the dot it starts as.
  const platform::PixelSides drawn =
      platform::ImageCache::pixelsDrawn({kIconSide, kIconSide}, platform::Screen::main().scale());
  platform::ImageCache::shared().load(url.text(), drawn, this, [this, alive](std::shared_ptr<platform::Image> image) {
    // The block holds a bare `this`, so the weak pointer is tested before any member is touched. A
    // failed load brings no picture and leaves the present icon.
    if (!alive.expired() && image) messageIcon_->setImage(std::move(image));
  });
}

// Sets all frames that depend on the message or on editing, except the icon's, whose size depends
// on whether the row is closed or open. The time must already be in its label: with a time 30
// wide, the title gets 252 - 30 - 1 = 221.
void MessageItemCell::resizeUi(const platform::Value& message) {
  const double width = contentWidth();
  const double rowHeight = caleCellHeight(message);
  const double timeWidth =
      platform::measureText(messageTimeLabel_->text(), platform::Font::systemFont(kContentFontSize),
                            platform::Size(300, 100), platform::LineBreakMode::WordWrap)
          .width;
  titleLabel_->setFrame(Rect(kTextLeft, kMessageRowTitleTop, kMessageRowTitleSpan - timeWidth - 1, kMessageRowLineHeight));
  messageLabel_->setFrame(Rect(kTextLeft, kContentTop, width, rowHeight - kHeightBesideContent));
  const double shift = isEditing() && !LanguageCheck::isChinese() ? 5 : 0;
  // The label keeps its fixed width and its text is right-aligned, so the time ends at the text
  // column's right edge, or 5 points before it when editing in a language other than Chinese.
  messageTimeLabel_->setFrame(Rect(kTextLeft + width - kMessageRowTimeWidth - shift, kMessageRowTitleTop,
                                   kMessageRowTimeWidth, kMessageRowLineHeight));
  // iconFrameAt is later given this height, so it has to be current before the icon is placed.
  Rect content = contentView()->frame();
  content.size.height = rowHeight;
  contentView()->setFrame(content);
  line_->setFrame(Rect(kIconCenterX - 0.5, 0, 1, rowHeight));
  // Also brings the cover back to its narrow width after a deletion stretched it across the row.
  // The last point of the row's height stays uncovered.
  deleteShaddowView_->setFrame(Rect(0, 0, 58, rowHeight - 1));
}

void MessageItemCell::setEditing(bool editing, bool animated) {
  // The base class comes first, since contentWidth asks isEditing and would otherwise lay the row
  // out for the old mode.
  TableViewCell::setEditing(editing, animated);
  if (!animated) {
    resizeUi(message_);
    return;
  }
  View::animate(0.3, [this] { resizeUi(message_); });
}

// Opens the closed look: the icon grows from a dot to full size around the same centre, and the
// texts appear. It relies on the height resizeUi gave the content view, so the row must have been
// configured first.
void MessageItemCell::restoreNormalState() {
  messageIcon_->setFrame(iconFrameAt(kIconSide, contentView()->frame().size.height));
  for (platform::View* view : {static_cast<platform::View*>(messageIcon_.get()), static_cast<platform::View*>(titleLabel_.get()),
                               static_cast<platform::View*>(messageLabel_.get()),
                               static_cast<platform::View*>(messageTimeLabel_.get())}) {
    view->setAlpha(1);
  }
}

void MessageItemCell::showBubbleAndTextAnimated(double seconds) { View::animate(seconds, [this] { restoreNormalState(); }); }

// First the cover spreads over the row while the icon slides towards its end; after `delay`
// seconds the icon flies off in flyIcon. Rows deleted together can be given growing delays so that
// their icons leave one after another.
void MessageItemCell::deleteCellWithNextAnimationDelay(double delay) {
  deleteShaddowView_->setBackgroundColor(messageRowSlate());
  std::weak_ptr<platform::View> alive = weak_from_this();
  const double rowWidth = frame().size.width;
  // The icon's centre ends 27 points short of the row's end; from system 7 on, 27 points past it.
  const double iconEnd = common::isIos7Later() ? rowWidth + kIconCenterX : rowWidth - kIconCenterX;
  View::animate(
      kSweepSeconds,
      [this, rowWidth, iconEnd] {
        Rect cover = deleteShaddowView_->frame();
        cover.size.width = rowWidth;
        deleteShaddowView_->setFrame(cover);
        messageIcon_->setCenter(platform::Point(iconEnd, messageIcon_->center().y));
      },
      [this, alive, delay](bool) {
        platform::performAfterDelay(alive, "flyIcon", {}, delay, [this] { flyIcon(); });
      });
}

// The flight uses a copy of the icon placed in the window, because a view inside the row could be
// clipped by it or vanish with it. The picture is fetched before the row's own icon is emptied.
// With no window or no picture there is no flight, but the closing step below still runs.
void MessageItemCell::flyIcon() {
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  std::shared_ptr<const platform::Image> picture = messageIcon_->image();
  messageIcon_->setImage(nullptr);
  std::shared_ptr<platform::ImageView> flying;
  if (window && picture) {
    const Rect start = messageIcon_->convertRectToView(messageIcon_->bounds(), window.get());
    flying = std::make_shared<platform::ImageView>(start);
    flying->setImage(picture);
    window->addSubview(flying);
    // From system 7 on the icon has slid off the row: the copy sets out from x 290 at its height.
    const platform::Point from = common::isIos7Later() ? platform::Point(kIconTargetX, start.midY()) : start.center();
    flyAlongCurve(*flying, from);
  }
  std::weak_ptr<platform::View> alive = weak_from_this();
  // Runs on the main run loop, not on the cell, so the copy is removed and the notification posted
  // even when the cell is gone; whoever waits for the end of the deletion would otherwise wait
  // forever. The block keeps the copy alive until then, but holds the cell only weakly.
  platform::performAfterDelay(&platform::RunLoop::main(), "deleteAnimationFinished", {}, kFinishAfterTakeOffSeconds,
                              [alive, flying] {
                                if (flying) flying->removeFromSuperview();
                                if (auto cell = std::dynamic_pointer_cast<MessageItemCell>(alive.lock())) {
                                  cell->deleteShaddowView_->setBackgroundColor(Color::clearColor());
                                }
                                platform::NotificationCenter::defaultCenter().post(
                                    FunctionDirectionTableView::kAnimationFinishedNotification);
                              });
}

// The copy arcs to the top right of the window, bowing out to the left of the straight way there,
// and shrinks to a tenth, easing out; it stays where it ends.
void MessageItemCell::flyAlongCurve(platform::View& flying, platform::Point from) {
  const platform::Point to(kIconTargetX, kIconTargetY);
  platform::Path path;
  path.moveTo(from);
  // The control point is halfway between start and end, moved left by the bow. From x 290 to x 290
  // it lies at x 190, so the path curves even when start and end are one above the other.
  path.quadCurveTo(platform::Point((from.x + to.x) / 2 - kFlightBow, (from.y + to.y) / 2), to);
  auto flight = platform::KeyframeAnimation::make("position");
  flight->path = std::move(path);
  flight->duration = kFlightSeconds;
  flight->timingFunction = platform::TimingFunction::easeOut();
  auto shrink = platform::BasicAnimation::make("transform.scale");
  shrink->fromValue = platform::LayerValue(1.0);
  shrink->toValue = platform::LayerValue(kFlightEndScale);
  shrink->duration = kFlightSeconds;
  shrink->timingFunction = platform::TimingFunction::easeOut();
  // The view itself takes the final position and scale before the animations start. They change
  // only what is drawn and are removed when finished; without these two lines the icon would jump
  // back to its start at full size.
  flying.setCenter(to);
  flying.setTransform(platform::AffineTransform::scale(kFlightEndScale, kFlightEndScale));
  flying.layer().addAnimation(*flight, "flight");
  flying.layer().addAnimation(*shrink, "shrink");
}

// Withdraws the pending load so that the old message's picture does not land in the row's next
// message, and clears a cover that a deletion left opaque.
void MessageItemCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  platform::ImageCache::shared().cancel(this);
  deleteShaddowView_->setBackgroundColor(Color::clearColor());
}
