/*
 * Checks the exact text of the common request query and of the mail link. The query tests build a
 * runtime context from an information file and user defaults, then compare whole URLs, so the
 * order of the parameters is checked as well. Languages, defaults and the context are
 * process-wide, so each query test sets the values it depends on.
 */
#include <gtest/gtest.h>

#include "common/foundation/mail_functions.h"
#include "common/foundation/string_my_extension.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

using platform::Value;

// A resources root of the test's own, whose information file names the channel or none, and a
// started runtime context on it.
void startContext(const Value& channel, bool jailbroken) {
  Value info = Value::dictionary({{"appid", 604327811}, {"appversion", "4.2.1"}});
  // A nil channel leaves the key out altogether, which is the case that must give "channel=0".
  if (!channel.isNil()) info.set("appchannel", channel);
  shell_testing::useInformationFile(info);
  platform::UserDefaults::standard().setBool(jailbroken, platform::Device::kJailbrokenDefault);
  // Initialization comes last, once the information file and the jailbreak default are in place.
  CvnApp::currentApp().initialize();
}

TEST(RequestQueryTest, AppendsTheCommonQueryInItsFormat) {
  platform::Languages::setPreferred({"zh-Hans"});
  startContext(Value(), false);
  EXPECT_EQ(NSString_MyExtension::appendRequestArgs("http://h/p"),
            "http://h/p?ver=4.2.1.0&lang=zh-Hans&product=corvane&token=&channel=0&jb=0");
  // The address already has a "?", so the common part must be joined with "&".
  EXPECT_EQ(NSString_MyExtension::appendRequestArgs("http://h/p?a=1"),
            "http://h/p?a=1&ver=4.2.1.0&lang=zh-Hans&product=corvane&token=&channel=0&jb=0");
}

TEST(RequestQueryTest, ValuesAreReadAnewAndEscapedAsQueryComponents) {
  startContext(Value(7), true);
  // Set after the context has started: the new language must still show in the query.
  platform::Languages::setPreferred({"en"});
  // Unescaped, this token would add a second "jb" parameter to the query.
  platform::UserDefaults::standard().setObject(Value("ab&jb=0 c"), "General.DeviceToken");
  EXPECT_EQ(NSString_MyExtension::appendRequestArgs("http://h/p"),
            "http://h/p?ver=4.2.1.0&lang=en&product=corvane&token=ab%26jb%3D0%20c&channel=7&jb=1");
  platform::Languages::setPreferred({"ja&x=y"});
  platform::UserDefaults::standard().setObject(Value("0123abcd"), "General.DeviceToken");
  EXPECT_EQ(NSString_MyExtension::appendRequestArgs("http://h/p"),
            "http://h/p?ver=4.2.1.0&lang=ja%26x%3Dy&product=corvane&token=0123abcd&channel=7&jb=1");
}

TEST(MailFunctionsTest, SubjectAndBodyAreEscaped) {
  OpenMailtoURL("feedback@example.com", "电池 反馈", "line 1\nok");
  std::vector<std::string> opened = platform::UrlOpener::shared().openedURLs();
  // Stops the test here when nothing was opened, since the next check reads the first entry.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            "mailto:feedback@example.com?subject=%E7%94%B5%E6%B1%A0%20%E5%8F%8D%E9%A6%88&body=line%201%0Aok");
}

}  // namespace
