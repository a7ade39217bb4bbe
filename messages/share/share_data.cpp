#include "messages/share/share_data.h"

#include <utility>

#include "platform/graphics/image.h"

namespace {

std::string_view trimmedShareText(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> splitShareText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::shared_ptr<CvnShareData> CvnShareData::dataWithTitle(std::string title, std::string body,
                                                          std::optional<std::string> url) {
  auto data = std::make_shared<CvnShareData>();
  data->title = std::move(title);
  data->body = std::move(body);
  data->url = std::move(url);
  return data;
}

std::shared_ptr<CvnShareData> CvnShareData::dataWithBody(std::string body) {
  auto data = std::make_shared<CvnShareData>();
  data->body = std::move(body);
  return data;
}

std::optional<CvnShareItem> CvnShareItem::itemFromString(std::string_view piece) {
  std::optional<std::string> name, title, image, setting, settingImage;
  for (std::string_view part : splitShareText(piece, ',')) {
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmedShareText(part.substr(0, equals));
    std::string value(trimmedShareText(part.substr(equals + 1)));
    if (key == "name") name = std::move(value);
    else if (key == "title") title = std::move(value);
    else if (key == "image") image = std::move(value);
    else if (key == "showInShareSetting") setting = std::move(value);
    else if (key == "shareSettingImage") settingImage = std::move(value);
  }
  if (!name) return std::nullopt;
  CvnShareItem item;
  item.opName = *name;
  item.title = title.value_or(*name);
  item.imageName = image.value_or(*name);
  item.image = platform::Image::named(item.imageName);
  item.showInShareSetting = setting == "1";
  if (settingImage) {
    item.shareSettingImageName = *settingImage;
    item.shareSettingImage = platform::Image::named(*settingImage);
  }
  return item;
}

std::vector<CvnShareItem> CvnShareItem::itemsFromList(std::string_view list) {
  std::vector<CvnShareItem> items;
  for (std::string_view piece : splitShareText(list, ';')) {
    if (auto item = itemFromString(piece)) items.push_back(std::move(*item));
  }
  return items;
}
