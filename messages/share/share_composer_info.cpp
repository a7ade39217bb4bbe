#include "messages/share/share_composer_info.h"

#include <utility>

ShareComposerInfo ShareComposerInfo::forShare(const CvnShareData& data, std::string title, int classType) {
  ShareComposerInfo info;
  info.title = std::move(title);
  info.imageName = data.imageName.empty() ? kShareDefaultImageName : data.imageName;
  info.imageUrl = data.imageUrl;
  info.appName = data.appName.value_or("");
  info.microblogClass = classType;
  info.bodyText = data.body;
  info.siteName = data.siteName;
  info.siteFromUrl = data.siteFromUrl;
  info.url = data.url.value_or("");
  info.image = data.image;
  return info;
}
