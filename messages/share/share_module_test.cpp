// The share kit's module: the delegate's share port is the kit's.

#include "messages/share/share_module.h"

#include <gtest/gtest.h>

#include "messages/share/share_test_support.h"
#include "messages/share/weixin_share_page.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

using ShareModuleTest = sharetest::ShareTest;

TEST_F(ShareModuleTest, TheDelegatesSharePortMakesTheChatAppsSharePage) {
  installShareModule();
  EXPECT_TRUE(std::dynamic_pointer_cast<WeixinSharePage>(appServices::share()->weixinSharePage_make()));
}

}  // namespace
