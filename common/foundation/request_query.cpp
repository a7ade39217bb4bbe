// The common request query of NSString_MyExtension (string_my_extension.h), kept apart because it
// is the one text operation that reads the runtime context.

#include "common/foundation/string_extensions.h"
#include "common/foundation/string_my_extension.h"
#include "common/helpers/common.h"
#include "shell/context/cvn_app.h"

namespace NSString_MyExtension {

std::string appendRequestArgs(std::string_view url) {
  using NSString_CvnExtension::urlEncode;
  CvnApp& app = CvnApp::currentApp();
  std::string query(url);
  query += url.find('?') == std::string_view::npos ? '?' : '&';
  query += "ver=" + urlEncode(app.appInternalVersion());
  query += "&lang=" + urlEncode(app.currentLanguage());
  query += "&product=corvane";
  query += "&token=" + urlEncode(common::deviceToken(""));
  query += "&channel=" + std::to_string(app.appChannel());
  query += "&jb=" + std::string(app.isJailBreakDevice() ? "1" : "0");
  return query;
}

}  // namespace NSString_MyExtension
