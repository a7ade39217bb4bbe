#pragma once
// What the composer page is given for one post (the design's share dictionary): the target's class
// (1 Sina Weibo, 2 Tencent Weibo, 3 QQ Space), the page title and the share's texts and picture,
// every text empty when the share has none and the picture name "_AppSelfDefaultImage" by default.

#include <memory>
#include <string>

#include "messages/share/share_data.h"

struct ShareComposerInfo {
  std::string title;
  std::string imageName = kShareDefaultImageName;
  std::string imageUrl;
  std::string appName;
  int microblogClass = 0;
  std::string bodyText;
  std::string siteName;
  std::string siteFromUrl;
  std::string url;
  std::shared_ptr<const platform::Image> image;  // absent when the share has none

  // CvnShareOperationUtility assignDictForDailyAppShare:data:title:classType:.
  static ShareComposerInfo forShare(const CvnShareData& data, std::string title, int classType);
};
