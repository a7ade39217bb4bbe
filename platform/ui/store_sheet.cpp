#include "platform/ui/store_sheet.h"

#include <cctype>
#include <utility>

#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/url_opener.h"

namespace platform {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The digits right after `marker` where it begins a path segment or a query field; empty otherwise.
std::string digitsAfter(std::string_view url, std::string_view marker) {
  for (std::size_t at = url.find(marker); at != std::string_view::npos; at = url.find(marker, at + 1)) {
    const char before = at == 0 ? '\0' : url[at - 1];
    const bool opensAField = marker.front() == '/' || before == '?' || before == '&';
    std::size_t end = at + marker.size();
    while (end < url.size() && isDigit(url[end])) ++end;
    if (opensAField && end > at + marker.size()) return std::string(url.substr(at + marker.size(), end - at - marker.size()));
  }
  return {};
}

std::shared_ptr<Label> contentLabel(const Rect& frame, const Font& font, const Color& color, std::string text) {
  auto label = std::make_shared<Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  label->setText(std::move(text));
  return label;
}

}  // namespace

std::optional<StoreItem> storeLinkItem(std::string_view url) {
  const std::string scheme = urlScheme(url);
  if (scheme != "itms-apps" && scheme != "itms") return std::nullopt;
  std::string id = digitsAfter(url, "/id");
  if (id.empty()) id = digitsAfter(url, "id=");
  if (id.empty()) return std::nullopt;
  return StoreItem{id, url.find("Reviews") != std::string_view::npos};
}

std::shared_ptr<StoreSheet> StoreSheet::create(StoreItem link, std::function<void()> done) {
  return std::make_shared<StoreSheet>(std::move(link), std::move(done));
}

StoreSheet::StoreSheet(StoreItem link, std::function<void()> done)
    : SheetController(localizedString("store_sheet_title", "App Store"), "", localizedString("store_sheet_done", "Done")),
      link_(std::move(link)),
      done_(std::move(done)) {}

void StoreSheet::buildContent() {
  const Rect area = contentFrame();
  auto card = std::make_shared<View>(Rect(0, area.minY() + 20, area.width(), 96));
  card->setBackgroundColor(Color::whiteColor());
  card->setAutoresizingMask(Autoresizing::kFlexibleWidth);
  view()->addSubview(card);
  auto icon = std::make_shared<View>(Rect(15, 13, 70, 70));
  icon->setBackgroundColor(Color::fromRGB255(200, 204, 212));
  icon->layer().setCornerRadius(14);
  card->addSubview(icon);
  const double textWidth = area.width() - 110;
  card->addSubview(contentLabel(Rect(100, 20, textWidth, 22), Font::boldSystemFont(17), Color::blackColor(),
                                format(localizedString("store_sheet_item", "Item %@"), {Value(link_.itemId)})));
  const std::string part = link_.reviews ? localizedString("store_sheet_reviews", "Ratings and Reviews")
                                         : localizedString("store_sheet_details", "Details");
  card->addSubview(contentLabel(Rect(100, 50, textWidth, 20), Font::systemFont(15), Color::fromRGB255(142, 142, 147), part));
}

void StoreSheet::rightButtonTapped() {
  if (done_) {
    done_();
  } else {
    dismissSheet(true);
  }
}

}  // namespace platform
