#include "medals/engine/medal_request_query.h"

#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "platform/foundation/format.h"
#include "shell/context/cvn_app.h"

std::string medalRequestWithQuery(const std::string& url) {
  CvnApp& app = CvnApp::currentApp();
  auto escaped = [](const std::string& text) { return platform::Value(NSString_CvnExtension::urlEncode(text)); };
  return platform::format("%@?ver=%@&lang=%@&product=%@&token=%@&jb=%d",
                          {platform::Value(url), escaped(app.appInternalVersion()), escaped(app.currentLanguage()),
                           platform::Value("corvane"), escaped(common::deviceToken("")),
                           platform::Value(app.isJailBreakDevice() ? 1 : 0)});
}
