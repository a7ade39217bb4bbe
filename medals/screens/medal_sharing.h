#pragma once
// How the medal list hands a medal to the share kit: the texts, the pictures and the link of one
// share, and the answer (whether it went out, and through which target operation). The medal
// screens' module joins it to the share kit's port at start-up; unlinked, nothing is shown and no
// answer comes.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ViewController;
}  // namespace platform

struct MedalShareData {
  std::string body;
  std::string title;
  std::string strTitle;
  std::string strDescription;
  std::string appName;
  std::string url;
  std::string siteName;
  std::string siteFromUrl;
  std::shared_ptr<platform::Image> iconImage;
  std::shared_ptr<platform::Image> thumbImage;
  std::shared_ptr<platform::Image> image;
};

class MedalSharing {
 public:
  // succeed, and the operation name of the chosen target ("WeiXin", ...).
  using Result = std::function<void(bool succeed, const std::string& opName)>;

  virtual ~MedalSharing() = default;
  // CvnShare exShowWithData:inController:callback:tag:.
  virtual void exShowWithData(const MedalShareData& data, platform::ViewController& controller, Result result) = 0;

  // Joins the share kit; null goes back to showing nothing.
  static void link(std::shared_ptr<MedalSharing> sharing);
  static MedalSharing* linked();
};
