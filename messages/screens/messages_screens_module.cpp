#include "messages/screens/messages_screens_module.h"

#include "messages/center/message_center_links.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "messages/screens/top_tip_view_manage.h"
#include "shell/tabs/k_page_directory.h"

void installMessagesScreensModule() {
  KPageDirectory::shared().registerPage(NewMessageCenterViewController::kPageClass,
                                        [] { return NewMessageCenterViewController::create(); });
  MessageCenterLinks::linkTopTipHide([] { TopTipViewManage::sharedSingleton().topViewHide(); });
}
